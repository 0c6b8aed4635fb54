#pragma once
// One kind of bill of materials: the information table that supplies the detail rows, the filter
// that admits them, how they are grouped (by field values or by user classes), the sums per group
// and the columns, separator and sorting of the summary. Stored as one file of a configuration
// set's "BOMs" folder and, as the project's copy, inside the project file.
#include "core/extraction/CBOMFilter.h"
#include "core/extraction/CSumExpressionDefine.h"
#include "core/extraction/CTablePrototype.h"
#include "core/extraction/CUserClassifyDefine.h"
#include "core/model/CQuorelObject.h"

#include <QString>
#include <QStringList>
#include <vector>

// Difference bits of CBomDefine::Compare; BOMDEF_DIFF_COSMETIC collects the changes that leave a
// generated BOM as it is.
enum : unsigned long {
    BOMDEF_DIFF_COSMETIC = 0x1,
    BOMDEF_DIFF_SOURCE = 0x2,
    BOMDEF_DIFF_FILTER = 0x4,
    BOMDEF_DIFF_MODE = 0x8,
    BOMDEF_DIFF_CLASSIFY_FIELD = 0x10,
    BOMDEF_DIFF_CLASS_COUNT = 0x20,
    BOMDEF_DIFF_CLASS = 0x40,
    BOMDEF_DIFF_SUM_COUNT = 0x80,
    BOMDEF_DIFF_SUM = 0x100,
    BOMDEF_DIFF_TABLE_FIELDS = 0x200,
    BOMDEF_DIFF_ADD_NO = 0x400,
    BOMDEF_DIFF_COUNT_INDIVIDUAL = 0x800,
    BOMDEF_DIFF_SORT_FIELD = 0x1000,
    BOMDEF_DIFF_ASCEND = 0x2000,
    BOMDEF_DIFF_SORT_DICT = 0x4000,
    BOMDEF_DIFF_SEPARATOR = 0x8000,
};

// One bracketed item of TableFields: "label/name", or the whole item as the name when it has no
// "/" or begins with one.
struct BomTableItem {
    QString label;
    QString name;
};

class CBomDefine : public CQuorelObject {
    QD_DECLARE_RUNTIME_CLASS(CBomDefine)
public:
    CBomDefine() = default;
    explicit CBomDefine(const QString& name) : Name(name) {}
    CBomDefine(const CBomDefine&) = default;
    CBomDefine& operator=(const CBomDefine&) = default;
    ~CBomDefine() override = default;

    // The items of a TableFields text in order; an "[" without a "]" after it ends the walk.
    static std::vector<BomTableItem> ParseTableFields(const QString& tableFields);

    CTablePrototype* GetBillPrototype() { return &m_cBillPrototype; }
    CTablePrototype* GetSummarizePrototype() { return &m_cSummarizePrototype; }
    const CTablePrototype* GetBillPrototype() const { return &m_cBillPrototype; }
    const CTablePrototype* GetSummarizePrototype() const { return &m_cSummarizePrototype; }
    int IsScriptsInitialised() const { return m_bScriptsInitialised; }

    // Prepares the definition for generating a BOM: the detail prototype from the table
    // configuration named DetailSourceName in the context's project, then every script, then the
    // summary prototype. 1 on success; 0 without a context, for a source table the project's
    // extraction configuration lacks (a record in the report), or when a script cannot be prepared.
    int InitialScript(CDelvanContex* contex);
    // Appends every system field the definition refers to.
    void GetReferedSysFields(std::vector<CDrawingInfoField>& fields) const;
    // Rebuilds the summary prototype from TableFields.
    void InitialSummarizePrototype();
    // The index of the default sort column in the summary prototype; -1 when there is none.
    int GetDefaultSortFieldIndex() const;
    // 0 when equal, else the BOMDEF_DIFF_* bits.
    unsigned long Compare(const CBomDefine& other) const;
    // Resets the contents; Name, the filter's Declare, the prototypes and the prepared mark stay.
    void Clear();

    int SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level) override;
    // Reads the definition; it is no longer prepared, so its scripts are prepared again before use.
    int LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data) override;

    QString Name = QStringLiteral("汇总表");
    QString Declare;
    QString DetailSourceName;
    CBOMFilter Filter;
    int SubClassifyMode = 0; // 1: the user classes; 0: the values of ClassifyField
    QString ClassifyField;
    std::vector<CUserClassifyDefine> UserClassifyDefines;
    std::vector<CSumExpressionDefine> SumExpressionDefines;
    QString TableFields;
    QString SumTableMergeSeparator = QStringLiteral(" ");
    int AddNoToAhead = 1;
    int CountForIndividual = 1;
    QString DefaultSortField;
    int AscendSort = 0;
    QStringList SortDict;

private:
    int m_bScriptsInitialised = 0;
    CTablePrototype m_cBillPrototype;
    CTablePrototype m_cSummarizePrototype;
};

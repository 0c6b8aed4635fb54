#pragma once
// The result of summing detail rows under one BOM definition: the rows its filter admits, filed
// into groups (subtotals) by its classification, and one summary record per group.
//
// A summary run: BeginSum with the definition, AddDetail for the rows (or the product-structure
// nodes that supply them), EndSum; then read the subtotals. A table read from a project holds
// names, prototypes, bills and summaries but no definition: it is for showing, not for summing.
#include "core/extraction/CSubtotal.h"
#include "core/extraction/CTablePrototype.h"
#include "core/model/CQuorelObject.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class CBomDefine;
class CDelvanContex;
class CProductStructureNode;

class CBOMTable : public CQuorelObject {
    QD_DECLARE_RUNTIME_CLASS(CBOMTable)
public:
    CBOMTable() = default;
    CBOMTable(const CBOMTable&) = delete;
    CBOMTable& operator=(const CBOMTable&) = delete;
    ~CBOMTable() override;

    void GetName(QString& name) const { name = m_strName; }
    const QString& GetName() const { return m_strName; }
    void SetName(const QString& name) { m_strName = name; }
    const QString& GetBomDefName() const { return m_strBomDefName; }

    CTablePrototype* GetBillPrototype() { return &m_cDetailPrototype; }
    CTablePrototype* GetSummarizePrototype() { return &m_cSumPrototype; }

    int GetSubtotalCount() const { return static_cast<int>(m_cSubtotals.size()); }
    // Subtotal i, or null outside the list.
    CSubtotal* GetSubtotalAt(int index) const;
    // The first subtotal whose name equals name by MeaningCompare with letter case, or null.
    // Subtotals are found through an index of their names as they were filed.
    CSubtotal* FindSubtotal(const QString& name) const;
    // The subtotal of that name, created at the end of the list when missing; null (last error
    // code 3) when it cannot be allocated.
    CSubtotal* GetSubtotal(const QString& name);
    // Deletes every subtotal; names, definition and prototypes stay.
    void Clear();

    // Prepares the definition and takes its prototypes: 1, or 0 when it cannot be prepared.
    int BeginSum(CBomDefine* definition, CDelvanContex* contex);
    // Files the rows of the detail-source table of the node's design drawing, then, with recurse
    // nonzero, those of every node below, a node's own rows before its children's. 1; 0 when a row
    // could not be filed (the walk stops there).
    int AddDetail(CProductStructureNode* node, int recurse, CDelvanContex* contex);
    // Files one row: 1 (also for a row the filter rejects or no group takes); 0 without a
    // definition or when a subtotal cannot be allocated.
    int AddDetail(const CTableRecord* record, const CInfoHandle& handle, CDelvanContex* contex);
    // Computes every subtotal's summary record. 1; 0 for a table without a definition.
    int EndSum(CDelvanContex* contex);

    int SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level) override;
    int LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data) override;

private:
    // Appends a copy of the row to the subtotal of that name: false when it cannot be allocated.
    bool File(const QString& group, const CTableRecord& record, const CInfoHandle& handle, CDelvanContex* contex);

    CBomDefine* m_pBomDefine = nullptr; // not owned
    QString m_strName;
    QString m_strBomDefName;
    CTablePrototype m_cDetailPrototype;
    CTablePrototype m_cSumPrototype;
    std::vector<std::unique_ptr<CSubtotal>> m_cSubtotals;
    // The first subtotal of each name with its blanks folded, as MeaningCompare sees it; rows are
    // filed by a look-up here instead of a comparison with every group.
    QHash<QString, CSubtotal*> m_cSubtotalIndex;

    void IndexSubtotal(CSubtotal* subtotal);
    void RebuildIndex();
};

#pragma once
// One sheet of a drawing document: a recognised drawing frame, or a layout or page setup of the
// drawing. It holds the sheet's outer and inner frame corners in drawing units, its scale, its
// orientation, the information tables extraction found in it and a flag word, and answers the
// sheet questions of the rest of the system: key, declaration, properties, system fields and the
// size of the drawing window that shows it. Drawing, extraction and signing are left to the
// drawing module's viewport.
#include "core/config/CDrawingProportion.h"
#include "core/extraction/CQuorelTable.h"
#include "core/model/CQuorelObject.h"
#include "core/model/ZPPoint.h"
#include "core/model/ZPSize.h"
#include "platform/Variant.h"

#include <QString>
#include <memory>
#include <vector>

class CDrawingDoc;
class CDrawingWindow;
class CQuorelDelvanConfig;
class CQuorelTableConfig;
class CTableRecord;
class CViewContex;
class QPainter;
class QRect;
namespace config {
template <class Owner>
struct ConfigField;
}

enum eOrientation : int {
    ORIENTATION_0 = 0,
    ORIENTATION_1 = 1,
};

// Bits of the flag word.
enum : unsigned long {
    VIEWPORT_SIGNED = 0x01,
};

class CViewPort : public CQuorelObject {
    QD_DECLARE_RUNTIME_CLASS(CViewPort)
public:
    CViewPort() = default;
    // Copies the document link, corners, proportion and orientation; the copy has no tables and
    // the flag word 0.
    CViewPort(const CViewPort& other);
    CViewPort& operator=(const CViewPort&) = delete;
    ~CViewPort() override;

    CDrawingDoc* GetDrawingDoc() const { return m_pDrawingDoc; }
    void SetDrawingDoc(CDrawingDoc* doc) { m_pDrawingDoc = doc; }

    ZPPoint& GetLowerLeft() { return m_ptLowerLeft; }
    ZPPoint& GetUpperRight() { return m_ptUpperRight; }
    ZPPoint& GetInnerLowerLeft() { return m_ptInnerLowerLeft; }
    ZPPoint& GetInnerUpperRight() { return m_ptInnerUpperRight; }
    const ZPPoint& GetLowerLeft() const { return m_ptLowerLeft; }
    const ZPPoint& GetUpperRight() const { return m_ptUpperRight; }
    const ZPPoint& GetInnerLowerLeft() const { return m_ptInnerLowerLeft; }
    const ZPPoint& GetInnerUpperRight() const { return m_ptInnerUpperRight; }
    void SetLowerLeft(const ZPPoint& p) { m_ptLowerLeft = p; }
    void SetUpperRight(const ZPPoint& p) { m_ptUpperRight = p; }
    void SetInnerLowerLeft(const ZPPoint& p) { m_ptInnerLowerLeft = p; }
    void SetInnerUpperRight(const ZPPoint& p) { m_ptInnerUpperRight = p; }

    // The sheet's scale: a frame size times numerator / denominator is its size on paper.
    CDrawingProportion& GetProportion() { return m_cProportion; }
    const CDrawingProportion& GetProportion() const { return m_cProportion; }
    void SetProportion(const CDrawingProportion& p) { m_cProportion = p; }
    const QString& GetScaleName() const { return m_cProportion.Name; }
    void SetScaleName(const QString& name) { m_cProportion.Name = name; }
    double GetScaleNumerator() const { return m_cProportion.Paper; }
    void SetScaleNumerator(double value) { m_cProportion.Paper = value; }
    double GetScaleDenominator() const { return m_cProportion.Drawing; }
    void SetScaleDenominator(double value) { m_cProportion.Drawing = value; }

    eOrientation GetOrientation() const { return m_eOrientation; }
    void SetOrientation(eOrientation orientation) { m_eOrientation = orientation; }
    unsigned long GetFlage() const { return m_nFlage; }
    void SetFlage(unsigned long flag) { m_nFlage = flag; }

    // Tables, owned by the viewport.
    int GetQuorelTableCount() const { return static_cast<int>(m_cQuorelTables.size()); }
    // Table i, or null for an index outside the array.
    CQuorelTable* GetQuorelTableAt(int index) const
    {
        return index >= 0 && index < GetQuorelTableCount() ? m_cQuorelTables[static_cast<std::size_t>(index)].get()
                                                            : nullptr;
    }
    void AddQuorelTable(std::unique_ptr<CQuorelTable> table);
    // The table array itself, for extraction to merge its results into.
    std::vector<std::unique_ptr<CQuorelTable>>& GetQuorelTables() { return m_cQuorelTables; }
    // The first table of that name (letter case ignored), or null.
    CQuorelTable* GetQuorelTableFromName(const QString& name) const;
    // The number of records of table index; 0 for an index outside the array.
    int GetQuorelTableSize(int index) const;
    // One value per prototype field: record recordIndex of table tableIndex in the table's field of
    // the same name (letter case ignored), empty where the table has no such field or the record
    // is too short. 0 when at least one value was found, else -1 (also for indexes outside the
    // tables or records).
    int GetTableRecordAt(const CTablePrototype& prototype, int tableIndex, int recordIndex,
                         std::vector<platform::Variant>& values) const;
    // The index of the table named after the first active detail list of the configuration; -1
    // when there is none.
    int GetSubListTableIndex(const CQuorelDelvanConfig* config) const;
    void ClearQuorelTables(CDelvanContex* contex);

    // Sheet answers. A null configuration means the user preferences' one.
    // The values of the active title block's key fields, joined by single blanks (empty values
    // left out). 0; -1 without tables or when the title block's table or its record is missing.
    int GetDrawingKey(QString& key, const CQuorelDelvanConfig* config) const;
    // The value of the active title block's first declaration field. 0; 0 with the text unchanged
    // when the title block's table is missing; -1 without tables, declaration field or record.
    int GetDrawingDeclare(QString& declare, const CQuorelDelvanConfig* config) const;
    // The first record of the title block (else of the first active property table): one value
    // per prototype field, or, for an empty prototype, the record's own values. 0 when at least one
    // value was found, else -1.
    int GetDrawingProperties(const CTablePrototype& prototype, std::vector<platform::Variant>& values,
                             const CQuorelDelvanConfig* config) const;
    // Five texts: the file path, the sheet size name, the longer and the shorter frame side at
    // scale, and the scale's name.
    void GetGeneralProperties(CTableRecord& record, CDelvanContex* contex) const;
    // The text value of a system field (names compared exactly). 0; -1 and the value unchanged
    // for a name that is no system field.
    int GetSysProperty(const QString& name, platform::Variant& value, CDelvanContex* contex) const;
    // The frame at scale in millimetres (from inches when unitsSystem is 0); (0, 0) when the
    // denominator is not above 1e-10.
    ZPSize GetRecomendDrawingWindowSize(int unitsSystem) const;

    // Frees display data kept between drawings. The base keeps none.
    virtual void ReleaseDispCach();
    // Draws the sheet into target (the window less its margins; outer includes them). angle is
    // the window's rotation in degrees; the margins are millimetres. The base draws nothing: 0.
    virtual int OnDraw(QPainter* painter, const QRect& outer, const QRect& target, double angle,
                       double unitsPerMillimetre, double lineweightFactor, int colourMode, double leftMargin,
                       double topMargin, double rightMargin, double bottomMargin, CViewContex* contex);
    // A new drawing window showing this viewport, owned by the caller: the frame's size on paper
    // in millimetres (from inches when unitsSystem is 0); null when it cannot be allocated.
    virtual CDrawingWindow* CreateDefaultDrawingWindow(int unitsSystem);
    // Fills the tables from the drawing. The base has no drawing: 0.
    virtual int DelvInformation(int mode, CQuorelDelvanConfig* config, CDelvanContex* contex);
    // Writes a signature into the cells of the table in the drawing. The base has no drawing: 0.
    virtual int Sign(int flag, CQuorelTableConfig* table, const QString& value, CDelvanContex* contex);

    int SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level) override;
    int LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data) override;

    // The numerator / denominator factor; 1 when the denominator is not above 1e-10.
    double ScaleFactor() const;
    // The name of the sheet's form, with its lengthening ("-FormSize-").
    QString FormSizeText(CDelvanContex* contex) const;
    // The sheet's area in multiples of the base paper, to eighths ("-NormalFormSize-").
    QString NormalFormSizeText(CDelvanContex* contex) const;

private:
    // The viewport's values in the project file: the corners ahead of the scale, the orientation
    // ahead of the information tables, the flags behind them.
    static const config::ConfigField<CViewPort> kStoredCorners[];
    static const config::ConfigField<CViewPort> kStoredOrientation[];
    static const config::ConfigField<CViewPort> kStoredFlags[];

    // The frame size on paper in millimetres, with 420 x 297 standing in for a vanishing side.
    void FormSizeMillimetres(CDelvanContex* contex, double& width, double& height) const;

    CDrawingDoc* m_pDrawingDoc = nullptr;
    ZPPoint m_ptLowerLeft{0.0, 0.0};
    ZPPoint m_ptUpperRight{420.0, 297.0};
    ZPPoint m_ptInnerLowerLeft{0.0, 0.0};
    ZPPoint m_ptInnerUpperRight{0.0, 0.0};
    CDrawingProportion m_cProportion;
    eOrientation m_eOrientation = ORIENTATION_0;
    std::vector<std::unique_ptr<CQuorelTable>> m_cQuorelTables;
    unsigned long m_nFlage = 0;
};

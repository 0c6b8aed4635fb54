#pragma once
// The catch area of one field of one table inside one drawing frame, with copies of the texts it
// caught. It answers the field's value: all its texts joined (property tables), or the texts of
// one row band (list tables).
//
// Terms: a table lies horizontally or stands upright. The row coordinate is y for a horizontal
// table and x for an upright one; the texts of one cell are joined in cell order, ascending x
// (horizontal) or ascending y (upright). A table grows from its header upward (horizontal) or
// leftward (upright) when forward, the other way when reversed. The list operations expect the
// texts in growth order (CQuorelTableFilter::Sort).
#include "core/extraction/CText.h"
#include "core/model/ZPPoint.h"
#include "core/model/ZPRect.h"
#include "platform/Variant.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// Bits of the options of a field filter.
enum : int {
    FIELD_FILTER_NO_SEPARATOR = 0x01, // the texts of a cell are joined without separator
};

class CQuorelFieldFilter {
public:
    CQuorelFieldFilter() = default;
    // Copies description, area, options and separator; the copy holds its own copies of the texts.
    CQuorelFieldFilter(const CQuorelFieldFilter& other);
    CQuorelFieldFilter& operator=(const CQuorelFieldFilter& other);
    CQuorelFieldFilter(CQuorelFieldFilter&&) noexcept = default;
    CQuorelFieldFilter& operator=(CQuorelFieldFilter&&) noexcept = default;
    ~CQuorelFieldFilter() = default;

    const QString& GetName() const { return m_strName; }
    void SetName(const QString& name) { m_strName = name; }
    const QString& GetLabel() const { return m_strLabel; }
    void SetLabel(const QString& label) { m_strLabel = label; }
    int GetType() const { return m_nType; }
    void SetType(int type) { m_nType = type; }
    int GetFlag() const { return m_nFlag; }
    void SetFlag(int flag) { m_nFlag = flag; }
    // A system field takes its value from the sheet and never catches texts.
    bool IsSysField() const;

    // The catch area (left, top, right, bottom; top is the larger y).
    ZPRect GetRect() const { return ZPRect(m_dLeft, m_dTop, m_dRight, m_dBottom); }
    void SetRect(double left, double top, double right, double bottom);
    double& Left() { return m_dLeft; }
    double& Top() { return m_dTop; }
    double& Right() { return m_dRight; }
    double& Bottom() { return m_dBottom; }

    int GetOptions() const { return m_nOptions; }
    void SetOptions(int options) { m_nOptions = options; }
    const QString& GetSeparator() const { return m_strSeparator; }
    void SetSeparator(const QString& separator) { m_strSeparator = separator; }

    int GetTextCount() const { return static_cast<int>(m_cTexts.size()); }
    // The caught text at index, in the current order; an index outside is a programming error.
    CText& GetTextAt(int index) { return *m_cTexts.at(static_cast<std::size_t>(index)); }

    // This filter when p lies in the catch area, edges included; else null.
    CQuorelFieldFilter* HitTest(const ZPPoint& p);
    // Mode 0 takes any text (the caller hit-tested it); any other mode takes a text whose words,
    // in order, occur in the field's name one after the other. Keeps a copy of a taken text.
    // 1 taken, 0 refused, -1 no memory.
    int Accept(const CText& text, int mode);
    // Orders the texts by attach x (byX nonzero) or y.
    void Sort(int byX, int ascending);

    // The value of a property-table field: every text in cell order, joined and trimmed. Sorts
    // the texts in cell order.
    void SortOut(int upright, QString& value);
    // The values of a list-table column cut into rows of height rowHeight from start onward. The
    // number of rows; -1 with no rows when the height is not positive, every text lies before
    // start or the rows would run into the millions (a broken configuration); 0 without texts.
    // A text on a row bound belongs to the next row, but never beyond the last one.
    int SortOut(int upright, double start, double rowHeight, int forward, QStringList& rows);
    // The value of the list-table cell between a and b: the band includes the bound on the header
    // side and excludes the far one.
    QString SortOutCell(int upright, int forward, double a, double b);
    // The values of the cells between consecutive bounds (bounds[r - 1] to bounds[r] is row r),
    // as SortOutCell gives them one by one; texts already in growth order are found by bisection,
    // so that a long list costs about one pass.
    std::vector<QString> SortOutColumn(int upright, int forward, const std::vector<double>& bounds);
    // The texts of that cell, in cell order.
    void GetCellConents(int upright, int forward, double a, double b, std::vector<CText*>& texts);
    // Every text, in cell order (the filter's own texts are sorted so).
    void GetCellConents(int upright, std::vector<CText*>& texts);

    void Clear() { m_cTexts.clear(); }
    // Move or turn the catch area; texts already caught stay where they are.
    void Offset(double dx, double dy);
    // A quarter turn counter-clockwise about centre.
    void Rotate(const ZPPoint& centre);

private:
    // The caught texts in the band between a and b, in their stored order.
    void CollectBand(int upright, int forward, double a, double b, std::vector<CText*>& texts) const;
    // Whether the texts lie in growth order, every row coordinate a number.
    bool InGrowthOrder(int upright, int forward) const;
    // The texts joined in order with the separator (unless switched off), trimmed.
    QString Join(const std::vector<CText*>& texts) const;

    QString m_strName;
    QString m_strLabel;
    int m_nType = platform::VT_BSTR;
    int m_nFlag = 0;
    double m_dLeft = 0.0;
    double m_dTop = 0.0;
    double m_dRight = 0.0;
    double m_dBottom = 0.0;
    std::vector<std::unique_ptr<CText>> m_cTexts;
    int m_nOptions = 0;
    QString m_strSeparator = QStringLiteral(" ");
};

// How far apart two coordinates near c may lie and still mean the same edge. A catch area's
// corners are computed (frame corner plus scaled offsets) while a text's insertion point was
// snapped to the drawn line, so the two differ in the last places; the more so the farther the
// drawing lies from its origin.
double EdgeTolerance(double c);
// The tolerance for a point's coordinates.
double EdgeTolerance(const ZPPoint& p);

// The row coordinate of a point for an upright (x) or horizontal (y) table.
inline double RowCoordinate(const ZPPoint& p, int upright) { return upright ? p.x : p.y; }
// True when a table of that orientation and direction grows toward larger row coordinates.
inline bool GrowsAscending(int upright, int forward) { return (forward != 0) != (upright != 0); }
// Sorts texts in cell order: ascending x (horizontal table) or ascending y (upright table).
void SortInCellOrder(std::vector<CText*>& texts, int upright);

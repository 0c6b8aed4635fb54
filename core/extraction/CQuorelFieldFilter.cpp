#include "core/extraction/CQuorelFieldFilter.h"

#include "core/extraction/CDrawingInfoField.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

const QChar kBlank(0x20);

// True when every word of the text, in order, occurs in name, each after the previous match.
bool WordsFollowInName(const QString& text, const QString& name)
{
    const QStringList words = text.split(kBlank, Qt::SkipEmptyParts);
    qsizetype from = 0;
    for (const QString& word : words) {
        const qsizetype at = name.indexOf(word, from, Qt::CaseSensitive);
        if (at < 0)
            return false;
        from = at + word.size();
    }
    return !words.isEmpty();
}

// Relative to the coordinate: many units in the last place of a double, far below any distance
// drawn on a sheet.
constexpr double kRelativeEdgeTolerance = 1e-10;

} // namespace

double EdgeTolerance(double c)
{
    return kRelativeEdgeTolerance * std::max(1.0, std::fabs(c));
}

double EdgeTolerance(const ZPPoint& p)
{
    return kRelativeEdgeTolerance * std::max({1.0, std::fabs(p.x), std::fabs(p.y)});
}

void SortInCellOrder(std::vector<CText*>& texts, int upright)
{
    std::stable_sort(texts.begin(), texts.end(), [upright](const CText* a, const CText* b) {
        return upright ? a->GetAttachPoint().y < b->GetAttachPoint().y
                       : a->GetAttachPoint().x < b->GetAttachPoint().x;
    });
}

CQuorelFieldFilter::CQuorelFieldFilter(const CQuorelFieldFilter& other)
{
    *this = other;
}

CQuorelFieldFilter& CQuorelFieldFilter::operator=(const CQuorelFieldFilter& other)
{
    if (this == &other)
        return *this;
    std::vector<std::unique_ptr<CText>> texts;
    texts.reserve(other.m_cTexts.size());
    for (const std::unique_ptr<CText>& text : other.m_cTexts)
        texts.push_back(std::make_unique<CText>(*text));
    m_strName = other.m_strName;
    m_strLabel = other.m_strLabel;
    m_nType = other.m_nType;
    m_nFlag = other.m_nFlag;
    m_dLeft = other.m_dLeft;
    m_dTop = other.m_dTop;
    m_dRight = other.m_dRight;
    m_dBottom = other.m_dBottom;
    m_cTexts = std::move(texts);
    m_nOptions = other.m_nOptions;
    m_strSeparator = other.m_strSeparator;
    return *this;
}

bool CQuorelFieldFilter::IsSysField() const
{
    return (m_nFlag & FIELD_SYSTEM) != 0;
}

void CQuorelFieldFilter::SetRect(double left, double top, double right, double bottom)
{
    m_dLeft = left;
    m_dTop = top;
    m_dRight = right;
    m_dBottom = bottom;
}

CQuorelFieldFilter* CQuorelFieldFilter::HitTest(const ZPPoint& p)
{
    // The bounds belong to the area, also when rounding put the point just outside them.
    const double e = EdgeTolerance(p);
    const bool inside = m_dLeft - e <= p.x && p.x <= m_dRight + e && m_dBottom - e <= p.y && p.y <= m_dTop + e;
    return inside ? this : nullptr;
}

int CQuorelFieldFilter::Accept(const CText& text, int mode)
{
    if (text.GetContents().isEmpty())
        return 0;
    if (mode != 0) {
        const QString trimmed = text.GetContents().trimmed();
        if (trimmed.isEmpty() || !WordsFollowInName(trimmed, m_strName))
            return 0;
    }
    try {
        m_cTexts.push_back(std::make_unique<CText>(text));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return 1;
}

void CQuorelFieldFilter::Sort(int byX, int ascending)
{
    std::stable_sort(m_cTexts.begin(), m_cTexts.end(),
                     [byX, ascending](const std::unique_ptr<CText>& a, const std::unique_ptr<CText>& b) {
                         const double pa = byX ? a->GetAttachPoint().x : a->GetAttachPoint().y;
                         const double pb = byX ? b->GetAttachPoint().x : b->GetAttachPoint().y;
                         return ascending ? pa < pb : pb < pa;
                     });
}

QString CQuorelFieldFilter::Join(const std::vector<CText*>& texts) const
{
    const bool separated = (m_nOptions & FIELD_FILTER_NO_SEPARATOR) == 0;
    QString value;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0 && separated)
            value += m_strSeparator;
        value += texts[i]->GetContents();
    }
    return value.trimmed();
}

void CQuorelFieldFilter::SortOut(int upright, QString& value)
{
    value.clear();
    if (m_cTexts.empty())
        return;
    std::vector<CText*> texts;
    GetCellConents(upright, texts);
    value = Join(texts);
}

void CQuorelFieldFilter::CollectBand(int upright, int forward, double a, double b, std::vector<CText*>& texts) const
{
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    // Ascending growth: [lo, hi), the header at lo. Descending growth: (lo, hi], the header at hi.
    const bool ascending = GrowsAscending(upright, forward);
    for (const std::unique_ptr<CText>& text : m_cTexts) {
        const double p = RowCoordinate(text->GetAttachPoint(), upright);
        // A text on a bound (within rounding) counts as lying exactly on it.
        const double e = EdgeTolerance(p);
        const bool beforeBand = ascending ? p < lo - e : p > hi + e;
        const bool beyondBand = ascending ? p >= hi - e : p <= lo + e;
        if (beforeBand)
            continue;
        if (beyondBand)
            break;
        texts.push_back(text.get());
    }
}

bool CQuorelFieldFilter::InGrowthOrder(int upright, int forward) const
{
    const bool ascending = GrowsAscending(upright, forward);
    double previous = 0.0;
    for (std::size_t i = 0; i < m_cTexts.size(); ++i) {
        const double p = RowCoordinate(m_cTexts[i]->GetAttachPoint(), upright);
        if (std::isnan(p) || (i > 0 && (ascending ? p < previous : p > previous)))
            return false;
        previous = p;
    }
    return true;
}

std::vector<QString> CQuorelFieldFilter::SortOutColumn(int upright, int forward, const std::vector<double>& bounds)
{
    std::vector<QString> values(bounds.empty() ? 0 : bounds.size() - 1);
    if (values.empty())
        return values;
    if (!InGrowthOrder(upright, forward)) {
        for (std::size_t r = 1; r < bounds.size(); ++r)
            values[r - 1] = SortOutCell(upright, forward, bounds[r - 1], bounds[r]);
        return values;
    }
    // In growth order the texts before a band form a prefix, and the band ends at the first text
    // beyond it: what CollectBand finds scanning from the start. Rows follow each other, so the
    // search for a band's first text goes on from the previous band's.
    const bool ascending = GrowsAscending(upright, forward);
    std::vector<CText*> texts;
    auto start = m_cTexts.begin();
    for (std::size_t r = 1; r < bounds.size(); ++r) {
        const double lo = std::min(bounds[r - 1], bounds[r]);
        const double hi = std::max(bounds[r - 1], bounds[r]);
        auto before = [&](const std::unique_ptr<CText>& text) {
            const double p = RowCoordinate(text->GetAttachPoint(), upright);
            const double e = EdgeTolerance(p);
            return ascending ? p < lo - e : p > hi + e;
        };
        if (start != m_cTexts.begin() && !before(*(start - 1)))
            start = std::partition_point(m_cTexts.begin(), start, before);
        while (start != m_cTexts.end() && before(*start))
            ++start;
        auto at = start;
        texts.clear();
        for (; at != m_cTexts.end(); ++at) {
            const double p = RowCoordinate((*at)->GetAttachPoint(), upright);
            const double e = EdgeTolerance(p);
            if (ascending ? p >= hi - e : p <= lo + e)
                break;
            texts.push_back(at->get());
        }
        SortInCellOrder(texts, upright);
        values[r - 1] = Join(texts);
    }
    return values;
}

QString CQuorelFieldFilter::SortOutCell(int upright, int forward, double a, double b)
{
    std::vector<CText*> texts;
    GetCellConents(upright, forward, a, b, texts);
    return Join(texts);
}

void CQuorelFieldFilter::GetCellConents(int upright, int forward, double a, double b, std::vector<CText*>& texts)
{
    texts.clear();
    CollectBand(upright, forward, a, b, texts);
    SortInCellOrder(texts, upright);
}

void CQuorelFieldFilter::GetCellConents(int upright, std::vector<CText*>& texts)
{
    texts.clear();
    Sort(upright ? 0 : 1, 1);
    for (const std::unique_ptr<CText>& text : m_cTexts)
        texts.push_back(text.get());
}

int CQuorelFieldFilter::SortOut(int upright, double start, double rowHeight, int forward, QStringList& rows)
{
    rows.clear();
    if (m_cTexts.empty())
        return 0;
    // A height of zero would never leave the first row; a negative one would run the other way.
    if (!(rowHeight > 0.0) || !std::isfinite(rowHeight))
        return -1;
    const double d = GrowsAscending(upright, forward) ? 1.0 : -1.0;
    const double farthest = RowCoordinate(m_cTexts.back()->GetAttachPoint(), upright);
    const double farE = EdgeTolerance(farthest);
    if (d * (farthest - start) < -farE)
        return -1;
    // A text within rounding of a row bound lies on it, and so in the row it opens.
    const double count = std::trunc(std::max(0.0, d * (farthest - start) + farE) / rowHeight) + 1.0;
    // A row count that does not fit the sheet comes from a broken configuration, not a drawing.
    if (!(count <= 1e6))
        return -1;
    const int n = static_cast<int>(count);

    std::vector<std::vector<CText*>> cells(static_cast<std::size_t>(n));
    int k = 0;
    double bound = start + d * rowHeight;
    for (const std::unique_ptr<CText>& text : m_cTexts) {
        const double p = RowCoordinate(text->GetAttachPoint(), upright);
        const double e = EdgeTolerance(p);
        if (d * (p - start) < -e)
            continue;
        while (d * (p - bound) >= -e && k < n - 1) {
            ++k;
            bound = start + d * rowHeight * (k + 1);
        }
        // Rounding can put the farthest text on the bound past the last row: it stays in that row.
        cells[static_cast<std::size_t>(k)].push_back(text.get());
    }
    for (std::vector<CText*>& cell : cells) {
        SortInCellOrder(cell, upright);
        rows.append(Join(cell));
    }
    return n;
}

void CQuorelFieldFilter::Offset(double dx, double dy)
{
    m_dLeft += dx;
    m_dRight += dx;
    m_dTop += dy;
    m_dBottom += dy;
}

void CQuorelFieldFilter::Rotate(const ZPPoint& centre)
{
    // (x, y) turns to (c.x - (y - c.y), c.y + (x - c.x)).
    const double left = centre.x - (m_dTop - centre.y);
    const double right = centre.x - (m_dBottom - centre.y);
    const double bottom = centre.y + (m_dLeft - centre.x);
    const double top = centre.y + (m_dRight - centre.x);
    SetRect(left, top, right, bottom);
}

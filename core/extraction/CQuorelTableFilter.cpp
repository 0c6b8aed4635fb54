#include "core/extraction/CQuorelTableFilter.h"

#include "core/extraction/CQuorelTableConfig.h"
#include "geometry/CLine.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Lines whose row coordinates differ by no more than this lie on one row.
constexpr double kSameRow = 0.0001;
// A ruling line drawn twice, or in pieces, by hand is seldom snapped to the very same coordinate:
// copies a few ten-thousandths apart must not close an empty row of their own. Within this share
// of the line tolerance (0.015 mm on millimetre drawings) lines lie on one row; a second line
// half a millimetre off still rules a row.
constexpr double kSameRowShareOfTolerance = 0.01;

double SameRowTolerance(double lineTolerance)
{
    return std::max(kSameRow, kSameRowShareOfTolerance * lineTolerance);
}
// Below this difference of coordinates a line counts as horizontal or vertical.
constexpr double kAxisParallel = 0.0001;

CLine* LineAt(const CGeoObjectArray& lines, int index)
{
    return static_cast<CLine*>(lines[index]);
}

// Coordinates of a row line: across the table (row) and along the line.
struct LineAxes {
    int upright;
    double Row(const C3Point& p) const { return upright ? p.x : p.y; }
    double Along(const C3Point& p) const { return upright ? p.y : p.x; }
};

} // namespace

CQuorelTableFilter::CQuorelTableFilter(const CQuorelTableFilter& other)
{
    *this = other;
}

CQuorelTableFilter& CQuorelTableFilter::operator=(const CQuorelTableFilter& other)
{
    if (this == &other)
        return *this;
    m_strName = other.m_strName;
    m_nFlags = other.m_nFlags;
    m_nAlignMode = other.m_nAlignMode;
    m_nRotateAngle = other.m_nRotateAngle;
    m_dTitleHeight = other.m_dTitleHeight;
    m_dItemHeight = other.m_dItemHeight;
    m_nFixItemNum = other.m_nFixItemNum;
    m_cFieldFilters = other.m_cFieldFilters;
    m_dBoxLeft = other.m_dBoxLeft;
    m_dBoxBottom = other.m_dBoxBottom;
    m_dBoxRight = other.m_dBoxRight;
    m_dBoxTop = other.m_dBoxTop;
    m_bSorted = other.m_bSorted;
    m_dLineTolerance = other.m_dLineTolerance;
    return *this;
}

int CQuorelTableFilter::IsSwitchedOff() const
{
    return (m_nFlags & TABLE_SWITCHED_OFF) ? 1 : 0;
}

int CQuorelTableFilter::IsPropertyTable() const
{
    return (m_nFlags & TABLE_PROPERTY) ? 1 : 0;
}

int CQuorelTableFilter::IsForward() const
{
    return (m_nFlags & TABLE_ROWS_DOWNWARD) ? 0 : 1;
}

void CQuorelTableFilter::AddFieldFilter(const CQuorelFieldFilter& filter)
{
    m_cFieldFilters.push_back(filter);
    if (filter.IsSysField())
        return;
    const ZPRect area = filter.GetRect();
    m_dBoxLeft = std::min(m_dBoxLeft, area.left);
    m_dBoxRight = std::max(m_dBoxRight, area.right);
    m_dBoxBottom = std::min(m_dBoxBottom, area.bottom);
    m_dBoxTop = std::max(m_dBoxTop, area.top);
}

void CQuorelTableFilter::SetBox(const ZPRect& box)
{
    m_dBoxLeft = box.left;
    m_dBoxTop = box.top;
    m_dBoxRight = box.right;
    m_dBoxBottom = box.bottom;
}

CQuorelFieldFilter* CQuorelTableFilter::HitTest(const ZPPoint& p)
{
    const double e = EdgeTolerance(p);
    if (!(m_dBoxLeft - e <= p.x && p.x <= m_dBoxRight + e && m_dBoxBottom - e <= p.y && p.y <= m_dBoxTop + e))
        return nullptr;
    for (CQuorelFieldFilter& filter : m_cFieldFilters)
        if (!filter.IsSysField() && filter.HitTest(p))
            return &filter;
    return nullptr;
}

int CQuorelTableFilter::Accept(const CText& text, int mode)
{
    if (text.GetContents().isEmpty())
        return 0;
    int result = 0;
    if (mode == 0) {
        CQuorelFieldFilter* filter = HitTest(text.GetAttachPoint());
        if (!filter)
            return 0;
        result = filter->Accept(text, 0);
    } else {
        for (CQuorelFieldFilter& filter : m_cFieldFilters) {
            const int r = filter.Accept(text, mode);
            if (r == -1)
                return -1;
            result = std::max(result, r);
        }
    }
    if (result == 1)
        m_bSorted = 0;
    return result;
}

int CQuorelTableFilter::Accept(const ZPPoint& p1, const ZPPoint& p2)
{
    const double t = m_dLineTolerance;
    if (std::fabs(p1.x - p2.x) < t && std::fabs(p1.y - p2.y) < t)
        return 0;
    for (const ZPPoint* p : {&p1, &p2})
        if (p->x < m_dBoxLeft - t || p->x > m_dBoxRight + t || p->y < m_dBoxBottom - t || p->y > m_dBoxTop + t)
            return 0;
    CGeoObjectArray* lines = nullptr;
    if (std::fabs(p1.y - p2.y) < kAxisParallel)
        lines = &m_cHorizontalLines;
    else if (std::fabs(p1.x - p2.x) < kAxisParallel)
        lines = &m_cVerticalLines;
    else
        return 0;
    try {
        auto line = std::make_unique<CLine>(C3Point(p1.x, p1.y, 0.0), C3Point(p2.x, p2.y, 0.0));
        if (lines->AddDoubling(line.get()) != GEO_OK)
            return -1;
        line.release();
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return 1;
}

double CQuorelTableFilter::StartEdge() const
{
    if (IsUpright())
        return IsForward() ? m_dBoxRight : m_dBoxLeft;
    return IsForward() ? m_dBoxBottom : m_dBoxTop;
}

double& CQuorelTableFilter::FarEdgeOfBox()
{
    if (IsUpright())
        return IsForward() ? m_dBoxLeft : m_dBoxRight;
    return IsForward() ? m_dBoxTop : m_dBoxBottom;
}

double& CQuorelTableFilter::FarEdgeOf(CQuorelFieldFilter& filter, int upright, int forward)
{
    if (upright)
        return forward ? filter.Left() : filter.Right();
    return forward ? filter.Top() : filter.Bottom();
}

int CQuorelTableFilter::AnalysisRowDivides()
{
    const int upright = IsUpright();
    const LineAxes axes{upright};
    const bool ascending = GrowsAscending(upright, IsForward());
    const double t = m_dLineTolerance;
    const double sameRow = SameRowTolerance(t);
    CGeoObjectArray& array = RowLines();

    // 1. Every line runs toward the larger line coordinate.
    std::vector<CLine*> lines;
    for (int i = 0; i < array.Size(); ++i) {
        CLine* line = LineAt(array, i);
        if (!line)
            continue;
        if (axes.Along(line->StartPoint()) > axes.Along(line->EndPoint()))
            line->Reverse();
        lines.push_back(line);
    }

    // 2. From the start edge outward; lines on one row (within sameRow of the row's first line)
    // by their start. Sorting exactly first keeps the ordering a strict one.
    auto outward = [&](const CLine* a, const CLine* b) {
        const double ra = axes.Row(a->StartPoint());
        const double rb = axes.Row(b->StartPoint());
        if (ra != rb)
            return ascending ? ra < rb : ra > rb;
        return axes.Along(a->StartPoint()) < axes.Along(b->StartPoint());
    };
    std::stable_sort(lines.begin(), lines.end(), outward);
    for (std::size_t first = 0; first < lines.size();) {
        const double row = axes.Row(lines[first]->StartPoint());
        std::size_t last = first + 1;
        while (last < lines.size() && std::fabs(axes.Row(lines[last]->StartPoint()) - row) <= sameRow)
            ++last;
        std::stable_sort(lines.begin() + static_cast<std::ptrdiff_t>(first),
                         lines.begin() + static_cast<std::ptrdiff_t>(last), [&](const CLine* a, const CLine* b) {
                             return axes.Along(a->StartPoint()) < axes.Along(b->StartPoint());
                         });
        first = last;
    }
    CGeoObject** data = array.GetData();
    for (int i = 0; i < array.Size(); ++i)
        data[i] = i < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(i)] : nullptr;

    // 3. Collinear pieces that touch or overlap become one line; a piece lying inside the line
    // leaves its end where it is.
    for (int i = 0; i < array.Size(); ++i) {
        CLine* line = LineAt(array, i);
        if (!line)
            continue;
        for (int j = i + 1; j < array.Size(); ++j) {
            CLine* next = LineAt(array, j);
            if (!next)
                continue;
            if (std::fabs(axes.Row(next->StartPoint()) - axes.Row(line->StartPoint())) >= sameRow)
                break;
            if (axes.Along(next->StartPoint()) > axes.Along(line->EndPoint()) + sameRow)
                continue;
            if (axes.Along(next->EndPoint()) > axes.Along(line->EndPoint()))
                line->SetEndPoint(next->EndPoint());
            array.DeleteObject(j);
        }
    }

    // 4. Only lines across the whole box rule rows.
    const double lower = upright ? m_dBoxBottom : m_dBoxLeft;
    const double upper = upright ? m_dBoxTop : m_dBoxRight;
    for (int i = 0; i < array.Size(); ++i) {
        const CLine* line = LineAt(array, i);
        if (line && (axes.Along(line->StartPoint()) > lower + t || axes.Along(line->EndPoint()) < upper - t))
            array.DeleteObject(i);
    }

    // 5. A gap of more than two rows ends the list: what lies beyond belongs to the drawing.
    if (m_dItemHeight > t) {
        double prev = StartEdge();
        bool ended = false;
        for (int i = 0; i < array.Size(); ++i) {
            const CLine* line = LineAt(array, i);
            if (!line)
                continue;
            const double row = axes.Row(line->StartPoint());
            if (!ended && std::fabs(row - prev) > 2.0 * m_dItemHeight)
                ended = true;
            if (ended)
                array.DeleteObject(i);
            else
                prev = row;
        }
    }

    // 6. The columns end at the last row line.
    double far = StartEdge();
    for (int i = array.Size() - 1; i >= 0; --i)
        if (const CLine* line = LineAt(array, i)) {
            far = axes.Row(line->StartPoint());
            break;
        }
    FarEdgeOfBox() = far;
    for (CQuorelFieldFilter& filter : m_cFieldFilters)
        FarEdgeOf(filter, upright, IsForward()) = far;
    return 0;
}

void CQuorelTableFilter::Sort()
{
    if (m_bSorted)
        return;
    const int upright = IsUpright();
    const int ascending = GrowsAscending(upright, IsForward()) ? 1 : 0;
    for (CQuorelFieldFilter& filter : m_cFieldFilters)
        if (!filter.IsSysField())
            filter.Sort(upright, ascending);
    m_bSorted = 1;
}

std::vector<double> CQuorelTableFilter::RowBoundsByLines()
{
    const LineAxes axes{IsUpright()};
    CGeoObjectArray& array = RowLines();
    std::vector<double> bounds{StartEdge()};
    int i = 0;
    // The header's upper border lies within the tolerance of the start edge and closes no row.
    for (; i < array.Size(); ++i) {
        const CLine* line = LineAt(array, i);
        if (line && std::fabs(axes.Row(line->StartPoint()) - bounds.front()) > m_dLineTolerance)
            break;
    }
    for (; i < array.Size(); ++i)
        if (const CLine* line = LineAt(array, i))
            bounds.push_back(axes.Row(line->StartPoint()));
    return bounds;
}

void CQuorelTableFilter::FillPrototype(CTablePrototype& prototype) const
{
    prototype.clear();
    for (const CQuorelFieldFilter& filter : m_cFieldFilters)
        prototype.emplace_back(filter.GetName(), filter.GetLabel(), filter.GetType(), filter.GetFlag());
}

CTableRecord CQuorelTableFilter::MakeRecord(const std::vector<QString>& values) const
{
    CTableRecord record;
    record.reserve(values.size());
    for (const QString& value : values)
        record.emplace_back(value);
    return record;
}

std::unique_ptr<CQuorelTable> CQuorelTableFilter::SortOut(int mode)
{
    try {
        auto table = std::make_unique<CQuorelTable>();
        table->Name = m_strName;
        Sort();
        FillPrototype(table->Prototype);
        const int upright = IsUpright();
        const int forward = IsForward();
        const std::size_t fields = m_cFieldFilters.size();

        if (IsPropertyTable()) {
            std::vector<QString> values(fields);
            for (std::size_t f = 0; f < fields; ++f)
                if (!m_cFieldFilters[f].IsSysField())
                    m_cFieldFilters[f].SortOut(upright, values[f]);
            table->Records.push_back(MakeRecord(values));
        } else if (mode == 0) {
            const std::vector<double> bounds = RowBoundsByLines();
            std::vector<std::vector<QString>> columns(fields);
            for (std::size_t f = 0; f < fields; ++f)
                if (!m_cFieldFilters[f].IsSysField())
                    columns[f] = m_cFieldFilters[f].SortOutColumn(upright, forward, bounds);
            for (std::size_t r = 1; r < bounds.size(); ++r) {
                std::vector<QString> values(fields);
                for (std::size_t f = 0; f < fields; ++f)
                    if (!columns[f].empty())
                        values[f] = std::move(columns[f][r - 1]);
                table->Records.push_back(MakeRecord(values));
            }
        } else {
            std::vector<QStringList> columns(fields);
            qsizetype rows = 0;
            for (std::size_t f = 0; f < fields; ++f) {
                CQuorelFieldFilter& filter = m_cFieldFilters[f];
                if (filter.IsSysField())
                    continue;
                const double start = upright ? (forward ? filter.Right() : filter.Left())
                                             : (forward ? filter.Bottom() : filter.Top());
                filter.SortOut(upright, start, m_dItemHeight, forward, columns[f]);
                rows = std::max(rows, columns[f].size());
            }
            for (qsizetype r = 0; r < rows; ++r) {
                std::vector<QString> values(fields);
                for (std::size_t f = 0; f < fields; ++f)
                    if (r < columns[f].size())
                        values[f] = columns[f][r];
                table->Records.push_back(MakeRecord(values));
            }
        }
        return table;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int CQuorelTableFilter::GetCell(int row, int column, CQuorelCell& cell, int byItemHeight)
{
    if (column < 0 || column >= static_cast<int>(m_cFieldFilters.size()))
        return 0;
    Sort();
    const int upright = IsUpright();
    const int forward = IsForward();
    CQuorelFieldFilter& filter = m_cFieldFilters[static_cast<std::size_t>(column)];

    if (IsPropertyTable()) {
        const ZPRect area = filter.GetRect();
        cell.left = area.left;
        cell.top = area.top;
        cell.right = area.right;
        cell.bottom = area.bottom;
        filter.GetCellConents(upright, cell.texts);
        cell.horizontal = upright ? 0 : 1;
        return 1;
    }

    if (row < 0)
        return 0;
    double a = 0.0;
    double b = 0.0;
    if (byItemHeight) {
        const double h = m_dItemHeight;
        const double start = upright ? (forward ? filter.Right() : filter.Left())
                                     : (forward ? filter.Bottom() : filter.Top());
        const double d = GrowsAscending(upright, forward) ? 1.0 : -1.0;
        a = start + d * row * h;
        b = start + d * (row + 1) * h;
    } else {
        const std::vector<double> bounds = RowBoundsByLines();
        if (static_cast<std::size_t>(row) + 1 >= bounds.size())
            return 0;
        a = bounds[static_cast<std::size_t>(row)];
        b = bounds[static_cast<std::size_t>(row) + 1];
    }
    const ZPRect area = filter.GetRect();
    if (upright) {
        cell.left = std::min(a, b);
        cell.right = std::max(a, b);
        cell.top = area.top;
        cell.bottom = area.bottom;
    } else {
        cell.left = area.left;
        cell.right = area.right;
        cell.top = std::max(a, b);
        cell.bottom = std::min(a, b);
    }
    filter.GetCellConents(upright, forward, a, b, cell.texts);
    cell.horizontal = upright ? 0 : 1;
    return 1;
}

void CQuorelTableFilter::Offset(double dx, double dy)
{
    for (CQuorelFieldFilter& filter : m_cFieldFilters)
        filter.Offset(dx, dy);
    m_dBoxLeft += dx;
    m_dBoxRight += dx;
    m_dBoxTop += dy;
    m_dBoxBottom += dy;
}

void CQuorelTableFilter::Rotate(const ZPPoint& centre)
{
    for (CQuorelFieldFilter& filter : m_cFieldFilters)
        filter.Rotate(centre);
    CQuorelFieldFilter box;
    box.SetRect(m_dBoxLeft, m_dBoxTop, m_dBoxRight, m_dBoxBottom);
    box.Rotate(centre);
    SetBox(box.GetRect());
}

void CQuorelTableFilter::Clear()
{
    for (CQuorelFieldFilter& filter : m_cFieldFilters)
        filter.Clear();
    m_cHorizontalLines.Purge();
    m_cVerticalLines.Purge();
}

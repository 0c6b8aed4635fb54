#include "geometry/BoxGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// About this many boxes per cell on average, and no box entered in more cells than this: a box
// that spans more is tested on every query instead.
constexpr double kBoxesPerCell = 2.0;
constexpr long kMaxCellsPerBox = 64;
constexpr double kMaxCells = 4.0e6;

bool Meets(double aMinX, double aMinY, double aMaxX, double aMaxY, double bMinX, double bMinY, double bMaxX,
           double bMaxY)
{
    return aMinX <= bMaxX && bMinX <= aMaxX && aMinY <= bMaxY && bMinY <= aMaxY;
}

} // namespace

void BoxGrid::Add(double x1, double y1, double x2, double y2)
{
    m_boxes.push_back({std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
    if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2))
        m_boxes.back().minX = NAN;
}

bool BoxGrid::Finite(const Box& box)
{
    return std::isfinite(box.minX) && std::isfinite(box.minY) && std::isfinite(box.maxX) && std::isfinite(box.maxY);
}

int BoxGrid::Column(double x) const
{
    const double c = std::floor((x - m_originX) / m_cellWidth);
    return static_cast<int>(std::clamp(c, 0.0, static_cast<double>(m_columns - 1)));
}

int BoxGrid::Row(double y) const
{
    const double r = std::floor((y - m_originY) / m_cellHeight);
    return static_cast<int>(std::clamp(r, 0.0, static_cast<double>(m_rows - 1)));
}

BoxGrid::CellRange BoxGrid::CellsOf(double minX, double minY, double maxX, double maxY) const
{
    return {Column(minX), Row(minY), Column(maxX), Row(maxY)};
}

void BoxGrid::Build()
{
    m_everywhere.clear();
    m_cellStart.clear();
    m_cellItems.clear();
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    std::size_t finite = 0;
    for (const Box& box : m_boxes) {
        if (!Finite(box))
            continue;
        ++finite;
        minX = std::min(minX, box.minX);
        minY = std::min(minY, box.minY);
        maxX = std::max(maxX, box.maxX);
        maxY = std::max(maxY, box.maxY);
    }
    m_columns = m_rows = 1;
    m_originX = finite ? minX : 0.0;
    m_originY = finite ? minY : 0.0;
    const double width = finite ? maxX - minX : 0.0;
    const double height = finite ? maxY - minY : 0.0;
    const double cells = std::min(kMaxCells, std::max(1.0, static_cast<double>(finite) / kBoxesPerCell));
    if (width > 0 && height > 0 && std::isfinite(width * height)) {
        const double side = std::sqrt(width * height / cells);
        m_columns = static_cast<int>(std::clamp(std::ceil(width / side), 1.0, cells));
        m_rows = static_cast<int>(std::clamp(std::ceil(height / side), 1.0, cells));
    } else if (width > 0 && std::isfinite(width)) {
        m_columns = static_cast<int>(cells);
    } else if (height > 0 && std::isfinite(height)) {
        m_rows = static_cast<int>(cells);
    }
    m_cellWidth = width > 0 && std::isfinite(width) ? width / m_columns : 1.0;
    m_cellHeight = height > 0 && std::isfinite(height) ? height / m_rows : 1.0;

    // Counting pass, then filling pass (boxes ascend within each cell).
    const std::size_t cellCount = static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows);
    m_cellStart.assign(cellCount + 1, 0);
    std::vector<char> spread(m_boxes.size(), 0);
    m_firstColumn.assign(m_boxes.size(), 0);
    m_firstRow.assign(m_boxes.size(), 0);
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        const Box& box = m_boxes[i];
        if (!Finite(box)) {
            spread[i] = 1;
            continue;
        }
        const CellRange r = CellsOf(box.minX, box.minY, box.maxX, box.maxY);
        m_firstColumn[i] = r.x0;
        m_firstRow[i] = r.y0;
        const long cellsSpanned = static_cast<long>(r.x1 - r.x0 + 1) * static_cast<long>(r.y1 - r.y0 + 1);
        if (r.x1 < r.x0 || r.y1 < r.y0 || cellsSpanned > kMaxCellsPerBox) {
            spread[i] = 1;
            continue;
        }
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x)
                ++m_cellStart[static_cast<std::size_t>(y) * m_columns + x + 1];
    }
    for (std::size_t c = 0; c < cellCount; ++c)
        m_cellStart[c + 1] += m_cellStart[c];
    m_cellItems.resize(m_cellStart[cellCount]);
    std::vector<int> next(m_cellStart.begin(), m_cellStart.end() - 1);
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        if (spread[i]) {
            m_everywhere.push_back(static_cast<int>(i));
            continue;
        }
        const Box& box = m_boxes[i];
        const CellRange r = CellsOf(box.minX, box.minY, box.maxX, box.maxY);
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x)
                m_cellItems[next[static_cast<std::size_t>(y) * m_columns + x]++] = static_cast<int>(i);
    }
}

template <class Test>
void BoxGrid::Collect(double minX, double minY, double maxX, double maxY, const Test& test, std::vector<int>& found) const
{
    found.clear();
    for (int i : m_everywhere) {
        const Box& box = m_boxes[static_cast<std::size_t>(i)];
        if (!Finite(box) || test(box))
            found.push_back(i);
    }
    // A query with no number for a bound meets no box of the grid.
    const bool cells = !m_cellStart.empty() && !std::isnan(minX) && !std::isnan(minY) && !std::isnan(maxX)
        && !std::isnan(maxY);
    if (cells) {
        const std::size_t spread = found.size();
        const CellRange r = CellsOf(minX, minY, maxX, maxY);
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x) {
                const std::size_t c = static_cast<std::size_t>(y) * m_columns + x;
                for (int k = m_cellStart[c]; k < m_cellStart[c + 1]; ++k) {
                    const int i = m_cellItems[static_cast<std::size_t>(k)];
                    const std::size_t at = static_cast<std::size_t>(i);
                    // A box in several cells is taken in the first of them that the query reaches.
                    if (x != std::max(m_firstColumn[at], r.x0) || y != std::max(m_firstRow[at], r.y0))
                        continue;
                    if (test(m_boxes[at]))
                        found.push_back(i);
                }
            }
        // One cell lists its boxes in ascending order; several cells need merging.
        if (spread > 0 || r.x0 != r.x1 || r.y0 != r.y1)
            std::sort(found.begin(), found.end());
    }
}

void BoxGrid::Query(double minX, double minY, double maxX, double maxY, std::vector<int>& found) const
{
    Collect(minX, minY, maxX, maxY,
            [&](const Box& box) { return Meets(box.minX, box.minY, box.maxX, box.maxY, minX, minY, maxX, maxY); },
            found);
}

void BoxGrid::QueryInside(double minX, double minY, double maxX, double maxY, std::vector<int>& found) const
{
    Collect(minX, minY, maxX, maxY,
            [&](const Box& box) {
                return minX <= box.minX && box.maxX <= maxX && minY <= box.minY && box.maxY <= maxY;
            },
            found);
}

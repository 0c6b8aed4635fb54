#pragma once
// A uniform grid over axis-parallel boxes in the plane, for finding the few boxes that meet a
// query box among many without testing them all. Boxes are numbered from 0 in the order they are
// added; the grid is built once, after the last box, and then only read (several threads may
// query one grid).
#include <cstddef>
#include <vector>

class BoxGrid {
public:
    void Reserve(std::size_t boxes) { m_boxes.reserve(boxes); }
    // Adds the box with opposite corners (x1, y1) and (x2, y2). A box with a coordinate that is
    // not a finite number is taken to meet every query.
    void Add(double x1, double y1, double x2, double y2);
    std::size_t Size() const { return m_boxes.size(); }
    // Sorts the boxes into the grid's cells; call after the last Add and before any Query.
    void Build();
    // Sets found to the numbers of the boxes that meet the query box (edges included), ascending.
    // A query side may be open: a very large or infinite bound reaches every box on that side.
    void Query(double minX, double minY, double maxX, double maxY, std::vector<int>& found) const;
    // The same for the boxes that lie inside the query box (edges included); boxes without
    // finite corners are found as well.
    void QueryInside(double minX, double minY, double maxX, double maxY, std::vector<int>& found) const;

private:
    struct Box {
        double minX, minY, maxX, maxY;
    };
    struct CellRange {
        int x0, y0, x1, y1;
    };
    CellRange CellsOf(double minX, double minY, double maxX, double maxY) const;
    template <class Test>
    void Collect(double minX, double minY, double maxX, double maxY, const Test& test, std::vector<int>& found) const;
    int Column(double x) const;
    int Row(double y) const;
    static bool Finite(const Box& box);

    std::vector<Box> m_boxes;
    // The lowest column and row of each box in the grid (filled by Build).
    std::vector<int> m_firstColumn;
    std::vector<int> m_firstRow;
    // Boxes that span too many cells, or have no finite corners: tested on every query.
    std::vector<int> m_everywhere;
    double m_originX = 0, m_originY = 0, m_cellWidth = 1, m_cellHeight = 1;
    int m_columns = 0, m_rows = 0;
    // The boxes of cell c are m_cellItems[m_cellStart[c] .. m_cellStart[c + 1]).
    std::vector<int> m_cellStart;
    std::vector<int> m_cellItems;
};

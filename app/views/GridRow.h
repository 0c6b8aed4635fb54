#pragma once
// One row of a grid: its cells, left to right, and its height. A row lives on the heap so that
// its address stays the same while rows are inserted, deleted or reordered around it.
#include <memory>
#include <vector>

class GridCell;

struct GridRow {
    std::vector<std::unique_ptr<GridCell>> cells;
    int height = 0;   // pixels; 0 hides the row
};

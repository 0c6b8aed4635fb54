#pragma once
// The rows of a drawing's properties that both property panes show, in this order: file name,
// original sheet, frame width, frame height and scale (the node-properties pane shows these five),
// then output sheet and output scale (the drawing-properties pane shows all seven). Each pane
// numbers the rows from an item id of its own.
class PropertyGrid;

inline constexpr int kDrawingFramePropertyRows = 5;
inline constexpr int kDrawingPropertyRows = 7;

// Adds the first `count` rows to the grid's group (-1: none), row i as item firstItem + i, with
// their names and descriptions from the string tables; the rows that cannot be edited disabled.
void AddDrawingPropertyRows(PropertyGrid& grid, int group, int firstItem, int count);

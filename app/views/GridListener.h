#pragma once
// What a grid tells the view that owns it. The views implement the calls they need.
#include <QPoint>

#include <cstdint>

class GridCtrl;
class QMimeData;

// Message numbers the views know these calls by.
constexpr unsigned kGridDropMessage = 0x467;  // something was dropped on the grid
constexpr unsigned kGridSortMessage = 0x468;  // a column header was clicked: sort by it
// Notification code: the focus cell moved.
constexpr int GVN_SELCHANGED = -101;

class GridListener {
public:
    virtual ~GridListener() = default;

    // A notification with the cell it concerns. For the "-ing" notifications of a tree grid a
    // negative answer cancels the change.
    virtual int OnGridNotify(GridCtrl& grid, int code, int row, int column)
    {
        (void)grid, (void)code, (void)row, (void)column;
        return 0;
    }
    // kGridSortMessage: sort by column; ascending is 1 or 0. The grid does not sort by itself.
    virtual void OnGridSort(GridCtrl& grid, int column, int ascending)
    {
        (void)grid, (void)column, (void)ascending;
    }
    // kGridDropMessage: data from outside the grid was dropped at point (control coordinates).
    virtual int OnGridDrop(GridCtrl& grid, const QMimeData& data, QPoint point)
    {
        (void)grid, (void)data, (void)point;
        return 0;
    }
};

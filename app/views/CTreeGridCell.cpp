/*
 * Joins the plain text cell with the tree part, which adjusts the rectangle or the size that the
 * text cell's drawing, measuring and editing work with.
 */
#include "app/views/CTreeGridCell.h"

#include "app/views/GridCtrl.h"

CTreeGridCell::CTreeGridCell() : CTreeCell(static_cast<GridCell&>(*this))
{
    SetState(kTreeCellExpanded);
}

void CTreeGridCell::SetCoords(int row, int col)
{
    (void)col;
    SetRowIndex(row);
}

bool CTreeGridCell::Draw(QPainter& painter, int row, int col, QRect rect, bool erase)
{
    if (erase)
        FillBackground(painter, row, col, rect);
    // The tree part moves this method's own copy of rect past its area, so the text starts behind
    // it.
    if (CTreeCell::Draw(painter, row, col, rect, erase))
        DrawImageAndText(painter, row, col, rect);
    return true;
}

QSize CTreeGridCell::CellExtent(const QFontMetrics& metrics) const
{
    QSize size = GridCell::CellExtent(metrics);
    AddTreeExtent(size);
    return size;
}

bool CTreeGridCell::StartEdit(int row, int col, QRect rect, const GridEditRequest& request)
{
    OffsetTextRect(rect);
    return GridCell::StartEdit(row, col, rect, request);
}

void CTreeGridCell::CopyExtra(const GridCell& other)
{
    if (const CTreeCell* tree = other.TreePart())
        CopyTreePart(*tree);
}

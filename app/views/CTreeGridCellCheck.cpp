/*
 * Joins a check-box cell with the tree part, so that the box and the text start right of the
 * indentation. The two mouse paths, OnClick and StartEdit, meet in FlipAt, which changes this cell
 * and then passes the new check on to the subtree through the grid.
 */
#include "app/views/CTreeGridCellCheck.h"

#include "app/views/CTreeGridCtrl.h"

CTreeGridCellCheck::CTreeGridCellCheck() : CTreeCell(static_cast<GridCell&>(*this))
{
    SetState(kTreeCellExpanded);
}

void CTreeGridCellCheck::SetCoords(int row, int col)
{
    (void)col;
    SetRowIndex(row);
}

bool CTreeGridCellCheck::Draw(QPainter& painter, int row, int col, QRect rect, bool erase)
{
    if (erase)
        FillBackground(painter, row, col, rect);
    if (CTreeCell::Draw(painter, row, col, rect, erase))
        DrawCheckAndText(painter, row, col, rect);
    return true;
}

QSize CTreeGridCellCheck::CellExtent(const QFontMetrics& metrics) const
{
    QSize size = GridCellCheck::CellExtent(metrics);
    AddTreeExtent(size);
    return size;
}

// Repeats the shift that the tree part's Draw makes, so the clickable box matches the painted one.
// At level 1 in a cell starting at x 0, the content starts at 42 + 6 = 48.
QRect CTreeGridCellCheck::CheckBoxInCell(const QRect& cellRect) const
{
    QRect content = cellRect;
    if (Level() >= 0)
        content.setLeft(content.left() + GetTreeRect(cellRect).width() + GetTextGap());
    return CheckBoxRect(content);
}

bool CTreeGridCellCheck::FlipAt(int row, int col, const QRect& cellRect, QPoint point)
{
    if (!CheckBoxInCell(cellRect).contains(point))
        return false;
    const bool checked = !GetCheck();
    SetCheck(checked);
    if (auto* grid = dynamic_cast<CTreeGridCtrl*>(Grid())) {
        grid->RedrawCell(row, col);
        grid->SetSubtreeCheck(Node(), col, checked);
    }
    return true;
}

void CTreeGridCellCheck::OnClick(int row, int col, const QRect& rect, QPoint point)
{
    // The click counts only if the cell holds the focus and is selected at the time of this call.
    const GridCtrl* grid = Grid();
    if (!grid || !(grid->GetFocusCell() == GridCellId{row, col}) || !IsSelected())
        return;
    FlipAt(row, col, rect, point);
}

bool CTreeGridCellCheck::StartEdit(int row, int col, QRect rect, const GridEditRequest& request)
{
    if (request.byMouse) {
        // The mouse only works the check box; the text is edited from the keyboard.
        if (IsSelected())
            FlipAt(row, col, rect, request.point);
        return false;
    }
    // The editor starts just right of the check box, so the box stays visible during the edit.
    rect.setLeft(CheckBoxInCell(rect).right() + 1);
    return GridCell::StartEdit(row, col, rect, request);
}

void CTreeGridCellCheck::CopyExtra(const GridCell& other)
{
    GridCellCheck::CopyExtra(other);
    if (const CTreeCell* tree = other.TreePart())
        CopyTreePart(*tree);
}

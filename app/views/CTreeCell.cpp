/*
 * Computes and paints the indentation, the fold box and the connector lines of one grid cell.
 * CalcTreeRect turns a level into a width and GetBoxRect puts the box at the right end of that
 * area; drawing and hit testing share both, so what is painted and what reacts to the mouse stay
 * in step. The node supplies children and siblings, the owner cell supplies the fold state and the
 * grid.
 */
#include "app/views/CTreeCell.h"

#include "app/views/CTreeGridCtrl.h"
#include "app/views/CTreeNode.h"
#include "app/views/GridCell.h"

#include <QPainter>

CTreeGridCtrl* CTreeCell::TreeGrid() const
{
    return dynamic_cast<CTreeGridCtrl*>(m_owner.Grid());
}

bool CTreeCell::IsExpanded() const
{
    return (m_owner.State() & kTreeCellExpanded) != 0;
}

// With the default indent unit one step is 12 + 9 = 21 pixels, so level 0 gives a width of 21 and
// level 2 gives 63.
QRect CTreeCell::CalcTreeRect(const QRect& rect, int level) const
{
    if (level < 0)
        return {};
    return {rect.left(), rect.top(), (level + 1) * IndentStep(), rect.height()};
}

QRect CTreeCell::GetTreeRect(const QRect& rect) const
{
    return CalcTreeRect(rect, m_level);
}

// For a tree area at 0, 0 that is 21 wide and 20 high, the box covers x 12 to 20 and y 6 to 14. In
// a row lower than the box, the intersection trims it to the area.
QRect CTreeCell::GetBoxRect(const QRect& treeRect) const
{
    const int right = treeRect.left() + treeRect.width();
    const int centre = treeRect.top() + treeRect.height() / 2;
    return QRect(right - kBoxSize, centre - 4, kBoxSize, kBoxSize).intersected(treeRect);
}

void CTreeCell::OffsetTextRect(QRect& rect) const
{
    rect.setLeft(rect.left() + GetTreeRect(rect).width());
}

void CTreeCell::AddTreeExtent(QSize& size) const
{
    const QRect tree = CalcTreeRect(QRect(0, 0, 0, size.height()), m_level);
    if (tree.isNull() && m_level < 0)
        return;
    size.setWidth(size.width() + tree.width() + GetTextGap());
    size.setHeight(std::max(size.height(), tree.height()));
}

int CTreeCell::HitTest(QPoint point, const QRect& cellRect, bool* onBox) const
{
    if (onBox)
        *onBox = false;
    const QRect tree = GetTreeRect(cellRect);
    if (tree.isEmpty() || !tree.contains(point))
        return 0;
    if (onBox)
        *onBox = m_node && m_node->ChildCount() > 0 && GetBoxRect(tree).contains(point);
    return 1;
}

void CTreeCell::DrawBox(QPainter& painter, const QRect& box) const
{
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    // With a one-pixel pen Qt draws a rectangle one pixel wider and higher than its size, so it is
    // shrunk by one to stay inside the box.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setBrush(Qt::NoBrush);
    const int centreX = box.left() + 4;
    const int centreY = box.top() + 4;
    painter.drawLine(centreX - 2, centreY, centreX + 2, centreY);
    if (!IsExpanded())
        painter.drawLine(centreX, centreY - 2, centreX, centreY + 2);
}

void CTreeCell::DrawConnectors(QPainter& painter, const QRect& cellRect, const QRect& treeRect,
                               const QRect& box) const
{
    CTreeGridCtrl* grid = TreeGrid();
    if (!grid || !m_node)
        return;
    const int step = IndentStep();
    const int treeRight = treeRect.left() + treeRect.width();   // first x right of the tree area
    const int cellRight = cellRect.left() + cellRect.width();
    const int midY = box.top() + 4;
    const int centreX = box.left() + 4;
    // The parent's box lies one indent step to the left. At level 1 in a cell starting at x 0,
    // centreX is 37 and this is 16, the same x that a level 0 row gets for its own box.
    const int parentCentreX = centreX - step;
    const bool hasChildren = m_node->ChildCount() > 0;
    const auto horizontal = [&](int from, int to) {   // from .. to - 1, kept inside the cell
        to = std::min(to, cellRight - 1);
        if (from < to)
            painter.drawLine(from, midY, to - 1, midY);
    };

    // Vertical lines, drawn from the tree itself so that any part of the grid can be repainted
    // alone: the line from the parent's box down to this row, on to the next sibling, and the
    // lines of ancestors that still have siblings below.
    painter.setPen(grid->GetVerticalLineColour());
    if (m_level > 0) {
        painter.drawLine(parentCentreX, cellRect.top(), parentCentreX, midY);
        if (m_node->NextSibling())
            painter.drawLine(parentCentreX, midY, parentCentreX, cellRect.bottom());
        // An ancestor's sibling line runs below the box of that ancestor's own parent, hence one
        // step further left per generation. Level 0 ancestors are left out, as they have no parent
        // box to hang from.
        int x = parentCentreX - step;
        for (const CTreeNode* ancestor = m_node->Parent(); ancestor && ancestor->Level() > 0;
             ancestor = ancestor->Parent(), x -= step) {
            if (ancestor->NextSibling())
                painter.drawLine(x, cellRect.top(), x, cellRect.bottom());
        }
    }
    if (hasChildren && IsExpanded())
        painter.drawLine(centreX, box.top() + box.height(), centreX, cellRect.bottom());

    painter.setPen(grid->GetHorizontalLineColour());
    if (m_level == 0) {
        if (hasChildren)
            horizontal(treeRight, treeRight + 3);
    } else if (hasChildren) {
        horizontal(parentCentreX, box.left());
        horizontal(treeRight, treeRight + 3);
    } else {
        horizontal(parentCentreX, treeRight + 3);
    }
}

int CTreeCell::Draw(QPainter& painter, int row, int col, QRect& rect, bool erase)
{
    (void)row, (void)erase;
    CTreeGridCtrl* grid = TreeGrid();
    // Cells outside the tree column and cells with a negative level leave rect as it is, and the
    // caller draws its content in the full cell.
    if (!grid || col != grid->GetTreeColumn() || m_level < 0)
        return 1;
    const QRect tree = GetTreeRect(rect);
    if (rect.width() < tree.width() || rect.height() < tree.height())
        return 0;
    const QRect box = GetBoxRect(tree);
    DrawConnectors(painter, rect, tree, box);
    if (m_node && m_node->ChildCount() > 0)
        DrawBox(painter, box);
    rect.setLeft(rect.left() + tree.width() + GetTextGap());
    return 1;
}

void CTreeCell::CopyTreePart(const CTreeCell& other)
{
    // Both cells then point at the same node, which neither of them owns. The row index is not
    // taken over, because it tells a cell's own place.
    m_node = other.m_node;
    m_level = other.m_level;
}

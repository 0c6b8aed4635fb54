#pragma once
// The tree part of a tree grid's cell: in the tree column it draws the row's indentation, the
// plus/minus box of a node with children and the connector lines, and it tells where a point lies
// in that area. Every cell of a tree row points at the row's node; the tree-column cell also
// keeps the node's level and its own row index.
#include <QPoint>
#include <QRect>
#include <QSize>

class CTreeGridCtrl;
class CTreeNode;
class GridCell;
class QPainter;

// Cell states of tree cells, beside the grid's own.
constexpr unsigned kTreeCellExpanded = 0x400;
constexpr unsigned kTreeCellCollapsed = 0x800;

class CTreeCell {
public:
    explicit CTreeCell(GridCell& owner) : m_owner(owner) {}
    virtual ~CTreeCell() = default;
    CTreeCell(const CTreeCell&) = delete;
    CTreeCell& operator=(const CTreeCell&) = delete;

    // Nonzero when point lies in the tree area of the cell at cellRect; *onBox tells whether it
    // also lies in the plus/minus box of a node with children.
    virtual int HitTest(QPoint point, const QRect& cellRect, bool* onBox) const;
    // Widens a cell extent by the tree area and the gap after it, and raises it to the area's height.
    virtual void AddTreeExtent(QSize& size) const;
    // Draws the tree part; 1 when the caller shall draw the content, in rect moved right past the
    // tree area, 0 when the cell is too narrow for any text.
    virtual int Draw(QPainter& painter, int row, int col, QRect& rect, bool erase);
    virtual void OffsetTextRect(QRect& rect) const;
    virtual QRect GetTreeRect(const QRect& rect) const;
    virtual int GetIndentUnit() const { return 12; }
    virtual int GetBoxMargin() const { return 2; }
    virtual int GetTextGap() const { return 6; }
    virtual void DrawBox(QPainter& painter, const QRect& box) const;
    virtual QRect GetBoxRect(const QRect& treeRect) const;
    // The tree area of a cell at the given level: (level + 1) indent steps wide from the cell's
    // left edge; empty for a negative level.
    virtual QRect CalcTreeRect(const QRect& rect, int level) const;
    virtual void CopyTreePart(const CTreeCell& other);

    CTreeNode* Node() const { return m_node; }
    void SetNode(CTreeNode* node) { m_node = node; }
    int Level() const { return m_level; }
    void SetLevel(int level) { m_level = static_cast<short>(level); }
    int RowIndex() const { return m_rowIndex; }
    void SetRowIndex(int row) { m_rowIndex = row; }
    GridCell& OwnerCell() const { return m_owner; }
    // Width of one indent step: the indent unit plus the box.
    int IndentStep() const { return GetIndentUnit() + kBoxSize; }

    static constexpr int kBoxSize = 9;

protected:
    CTreeGridCtrl* TreeGrid() const;
    bool IsExpanded() const;

private:
    void DrawConnectors(QPainter& painter, const QRect& cellRect, const QRect& treeRect, const QRect& box) const;

    GridCell& m_owner;
    CTreeNode* m_node = nullptr;
    short m_level = -2;
    int m_rowIndex = -1;
};

#pragma once
// A grid whose non-fixed rows are the nodes of a tree. The cells of the tree column are drawn
// indented by the node's depth, with a plus/minus box that folds the node's subtree and connector
// lines; folded rows stay in the grid with height 0. Sorting works level by level: the children
// of each node are sorted among themselves and every child keeps its subtree under it.
//
// The owner view listens (GridListener) for the fold notifications TGN_*, for header clicks
// (kGridSortMessage: the view sorts) and for drops (kGridDropMessage).
#include "app/views/CTreeNode.h"
#include "app/views/GridCell.h"
#include "app/views/GridCtrl.h"
#include "office/reports/ReportTableSource.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class CTreeCell;
class CTreeGridCellCheck;

// Notifications to the owner around a fold; a negative answer to an "-ing" one cancels it.
constexpr int TGN_COLLAPSING = -110;
constexpr int TGN_COLLAPSED = -109;
constexpr int TGN_EXPANDING = -112;
constexpr int TGN_EXPANDED = -111;

// Insertion positions, as the tree views of the platform spell them.
inline CTreeNode* const TVI_ROOT = reinterpret_cast<CTreeNode*>(static_cast<std::uintptr_t>(0xFFFF0000u));
inline CTreeNode* const TVI_FIRST = reinterpret_cast<CTreeNode*>(static_cast<std::uintptr_t>(0xFFFF0001u));
inline CTreeNode* const TVI_LAST = reinterpret_cast<CTreeNode*>(static_cast<std::uintptr_t>(0xFFFF0002u));

class CTreeGridCtrl : public GridCtrl, public ReportTableSource {
    Q_OBJECT
public:
    // Compares two cells for sorting: negative, 0 or positive.
    using CellCompare = std::function<int(const GridCell& a, const GridCell& b)>;
    // Compares two cell texts for sorting: negative, 0 or positive.
    using TextCompare = std::function<int(const QString& a, const QString& b)>;

    explicit CTreeGridCtrl(QWidget* parent = nullptr);
    ~CTreeGridCtrl() override;

    // Tree structure.
    CTreeNode* GetRootNode() const { return m_root.get(); }
    int GetTreeColumn() const { return m_treeColumn; }
    // The class of the tree column's non-fixed cells created from now on (none: the default class).
    void SetTreeColumnCellType(CellFactory factory) { m_treeColumnCellFactory = std::move(factory); }
    template <class Cell>
    void SetTreeColumnCellType()
    {
        SetTreeColumnCellType([] { return std::unique_ptr<GridCell>(std::make_unique<Cell>()); });
    }

    // Creates a node and its row under parent (a node or TVI_ROOT), after `after` (a child of
    // parent, TVI_FIRST or TVI_LAST); the new node, or null with *row = -1.
    CTreeNode* InsertTreeNode(CTreeNode* parent, CTreeNode* after, int* row = nullptr);
    // InsertTreeNode, then writes item into the tree-column cell of the new row.
    CTreeNode* InsertTreeItem(const GridItem& item, CTreeNode* parent = TVI_ROOT, CTreeNode* after = TVI_LAST,
                              bool redraw = true);
    // Deletes the node, its subtree and their rows; 1, or 0 for no node or the root.
    int DeleteTreeNode(CTreeNode* node);
    // Frees every node and empties the grid: no rows, no columns, no fixed rows or columns.
    int DeleteAllTreeRows();

    // ReportTableSource: the grid as a report writes it. The header is the text of row 0; the rows are
    // the tree's data rows in tree order, numbered as the grid's rows.
    int ReportColumnCount() const override { return GetColumnCount(); }
    // What a cell holds as data: a stand-in text gives an empty cell.
    QString ReportText(int row, int col) const override
    {
        const GridCell* cell = GetCell(row, col);
        return cell && !cell->IsStandIn() ? cell->Text() : QString();
    }
    void ForEachReportRow(const RowVisitor& visit) const override;

    // Row and node lookup.
    CTreeNode* GetRowTreeNode(int row) const;
    CTreeCell* GetNodeTreeCell(const CTreeNode* node) const;
    // The node's row; fixed rows - 1 for no node or the root (just above the first data row).
    int GetNodeRow(const CTreeNode* node) const;
    // Rows of the node's descendants; 0 when it has none.
    int GetSubtreeRowRange(const CTreeNode* node, int* first, int* last) const;
    // The check cell of the tree column in row, or null.
    CTreeGridCellCheck* GetRowCheckCell(int row) const;

    // Folding.
    int Expand(CTreeNode* node);
    int Collapse(CTreeNode* node);
    // The left-button logic of the tree area: 1 when point hit a tree area (a hit on a box folds
    // or unfolds the node); 0 otherwise, and the grid handles the press itself.
    virtual int ToggleAt(Qt::KeyboardModifiers modifiers, QPoint point);

    // Sorting.
    // Sorts the children of node by column (and, recursively, their children). Without a compare
    // function the grid's compare function is used, or else the plain text order.
    virtual int SortChildren(CTreeNode* node, const CellCompare& compare, int column, bool ascending, bool recursive);
    // Sorts the whole tree by column with the tree's text order (TreeTextComparison), or with the
    // view's text comparison when one is given.
    int SortTree(int column, bool ascending, const TextCompare& viewCompare = {});
    // The grid's sort entry points, sorting the tree.
    bool SortItems(const CellCompare& compare, int column, bool ascending);
    bool SortTextItems(int column, bool ascending);
    void SetCompareFunction(CellCompare compare) { m_compare = std::move(compare); }

    // Checks.
    // Gives the check cells of column col in the rows of node's subtree the check.
    void SetSubtreeCheck(const CTreeNode* node, int col, bool checked);
    // Sets every check cell of the tree column.
    void SetAllChecks(bool checked);
    // Flips the check of the focus row and gives the selected rows and their subtrees the same.
    void FlipFocusRowCheck();

    // Connector colours; an invalid colour means the inverse of the grid background.
    void SetVerticalLineColour(const QColor& colour) { m_verticalLine = colour; }
    void SetHorizontalLineColour(const QColor& colour) { m_horizontalLine = colour; }
    QColor GetVerticalLineColour() const;
    QColor GetHorizontalLineColour() const;

    // When set, a node's row is read from its tree cell instead of being searched for.
    void SetKeepRowIndexes(bool keep) { m_keepRowIndexes = keep; }
    bool GetKeepRowIndexes() const { return m_keepRowIndexes; }
    bool IsDeleting() const { return m_deleting; }

protected:
    std::unique_ptr<GridCell> CreateCell(int row, int col) override;
    bool GetTitleTip(int row, int col, QRect& textRect, QString& text) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    using NodeLess = std::function<bool(const CTreeNode&, const CTreeNode&)>;

    void AttachRow(CTreeNode* node, int row);
    void HideRow(CTreeNode* node);
    void ShowRow(CTreeNode* node);
    void SetCellFoldState(CTreeNode* node, bool expanded);
    void Toggle(CTreeNode* node, int row, int col);
    int LastRowOfSubtree(const CTreeNode* node) const;
    void RestampFrom(int row);
    // Sorts the children arrays below node, then lays the subtree's rows out again in tree order.
    int SortSubtree(CTreeNode* node, bool recursive, const NodeLess& less);
    static void RelinkChildren(CTreeNode& node);

    std::unique_ptr<CTreeNode> m_root;
    QColor m_verticalLine;
    QColor m_horizontalLine;
    bool m_keepRowIndexes = true;
    bool m_deleting = false;
    int m_boxClick = 0;
    CellFactory m_treeColumnCellFactory;
    int m_treeColumn = 1;
    CellCompare m_compare;
};

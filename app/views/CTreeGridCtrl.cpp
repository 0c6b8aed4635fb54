/*
 * Keeps a tree of nodes in step with the flat rows of a grid. A node points at its row, and the
 * tree cells of that row point back at the node. Rows stand in depth-first order, so a node's
 * subtree fills the block right below its row; insertion, deletion, subtree checks and sorting
 * rely on that. Folding leaves the rows in the grid and sets their height to zero. Parents own
 * their children through the child list, while the previous and next links are plain pointers that
 * must be updated with it. The root has no row.
 */
#include "app/views/CTreeGridCtrl.h"

#include "app/views/CTreeCell.h"
#include "app/views/CTreeGridCell.h"
#include "app/views/CTreeGridCellCheck.h"
#include "app/views/TreeTextComparison.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace {
// Connector colours (0x00BBGGRR).
constexpr std::uint32_t kVerticalLineColour = 0x3200DC;
// Read in that byte order, 0xFA0000 is blue 250 without green or red; the value above is red 220
// and blue 50.
constexpr std::uint32_t kHorizontalLineColour = 0xFA0000;

QColor InverseOf(const QColor& colour)
{
    return QColor(255 - colour.red(), 255 - colour.green(), 255 - colour.blue());
}

// The nodes below node, parents before children, in display order.
template <class Visit>
void ForEachDescendant(const CTreeNode& node, Visit visit)
{
    // The stack holds nodes still to be visited. Children are pushed last to first, so the first
    // child is popped first and the order matches the rows. The start node itself is not visited.
    // The visitor must not delete the node it gets, as its children are read afterwards.
    std::vector<const CTreeNode*> pending;
    for (int i = node.ChildCount() - 1; i >= 0; --i)
        pending.push_back(node.Child(i));
    while (!pending.empty()) {
        const CTreeNode* current = pending.back();
        pending.pop_back();
        visit(const_cast<CTreeNode*>(current));
        for (int i = current->ChildCount() - 1; i >= 0; --i)
            pending.push_back(current->Child(i));
    }
}
} // namespace

CTreeGridCtrl::CTreeGridCtrl(QWidget* parent)
    : GridCtrl(parent),
      m_root(std::make_unique<CTreeNode>()),
      m_verticalLine(ColorFromColorRef(kVerticalLineColour)),
      m_horizontalLine(ColorFromColorRef(kHorizontalLineColour))
{
    m_root->m_level = CTreeNode::kRootLevel;
    SetDefaultCellType(&CTreeGridCell::CreateCell);
}

CTreeGridCtrl::~CTreeGridCtrl()
{
    // The cells hold plain pointers to nodes, and the root member would be destroyed before the
    // base class with its rows. Emptying the grid here removes the rows while their nodes still
    // exist.
    DeleteAllTreeRows();
}

std::unique_ptr<GridCell> CTreeGridCtrl::CreateCell(int row, int col)
{
    // The special factory serves only data rows of the tree column. When it is not set or returns
    // null, the grid's default cell type is used.
    if (col == m_treeColumn && row >= GetFixedRowCount() && m_treeColumnCellFactory)
        if (auto cell = m_treeColumnCellFactory())
            return cell;
    return GridCtrl::CreateCell(row, col);
}

QColor CTreeGridCtrl::GetVerticalLineColour() const
{
    // An invalid colour stands for no choice; the line then gets the inverse of the background,
    // for example black on white.
    return m_verticalLine.isValid() ? m_verticalLine : InverseOf(GetGridBkColour());
}

QColor CTreeGridCtrl::GetHorizontalLineColour() const
{
    return m_horizontalLine.isValid() ? m_horizontalLine : InverseOf(GetGridBkColour());
}

// ---------------------------------------------------------------- lookup

CTreeNode* CTreeGridCtrl::GetRowTreeNode(int row) const
{
    const GridCell* cell = GetCell(row, m_treeColumn);
    const CTreeCell* tree = cell ? cell->TreePart() : nullptr;
    return tree ? tree->Node() : nullptr;
}

CTreeCell* CTreeGridCtrl::GetNodeTreeCell(const CTreeNode* node) const
{
    // The column test covers rows that have fewer cells than the tree column needs.
    if (!node || !node->m_row || m_treeColumn >= static_cast<int>(node->m_row->cells.size()))
        return nullptr;
    return node->m_row->cells[static_cast<size_t>(m_treeColumn)]->TreePart();
}

// Tree order, depth first, without recursion: a deep tree cannot exhaust the stack. Nodes whose row
// is no data row of the grid are passed over.
void CTreeGridCtrl::ForEachReportRow(const RowVisitor& visit) const
{
    // Folded rows are reported too, since neither the fold flags nor the heights are looked at.
    // For a top node A with child B, followed by a top node C, the depths come out as 0, 1, 0. A
    // visitor that returns false ends the walk.
    const CTreeNode* root = GetRootNode();
    const CTreeNode* node = root->FirstChild();
    int depth = 0;
    while (node) {
        const int row = GetNodeRow(node);
        if (row >= GetFixedRowCount() && row < GetRowCount()
            && !visit(Row{.number = row, .depth = depth, .hasChildren = node->ChildCount() > 0}))
            return;
        if (const CTreeNode* child = node->FirstChild()) {
            node = child;
            ++depth;
            continue;
        }
        // Climbs from the last child until some ancestor has a next sibling, taking one off the
        // depth per step. Reaching the root means the whole tree is done.
        while (node != root && !node->NextSibling()) {
            node = node->Parent();
            --depth;
        }
        node = node == root ? nullptr : node->NextSibling();
    }
}

// A node without a row, as the root is, yields the row before the first data row, so callers can
// add 1 to get where its children begin. With one fixed row that is 0, and the first child belongs
// in row 1.
int CTreeGridCtrl::GetNodeRow(const CTreeNode* node) const
{
    if (!node || !node->m_row)
        return GetFixedRowCount() - 1;
    // The row index kept in the cell is a shortcut and may be out of date. It is used only if that
    // row is still the node's own; otherwise the row is searched for.
    if (m_keepRowIndexes) {
        const CTreeCell* cell = GetNodeTreeCell(node);
        if (cell && RowAt(cell->RowIndex()) == node->m_row)
            return cell->RowIndex();
    }
    const int row = FindRow(node->m_row);
    return row >= 0 ? row : GetFixedRowCount() - 1;
}

int CTreeGridCtrl::LastRowOfSubtree(const CTreeNode* node) const
{
    // In depth-first order the last row belongs to the last child of the last child, and so on
    // down; a leaf gives its own row.
    while (node->ChildCount() > 0)
        node = node->LastChild();
    return GetNodeRow(node);
}

// The block ends just above the next sibling, or at the subtree's last row when there is none. A
// node in row 3 whose next sibling is in row 7 gives 4 to 6. For a null node or a leaf it returns
// 0 and leaves the outputs untouched.
int CTreeGridCtrl::GetSubtreeRowRange(const CTreeNode* node, int* first, int* last) const
{
    if (!node || node->ChildCount() == 0)
        return 0;
    const int firstRow = GetNodeRow(node) + 1;
    const int lastRow = node->m_next ? GetNodeRow(node->m_next) - 1 : LastRowOfSubtree(node);
    if (first)
        *first = firstRow;
    if (last)
        *last = lastRow;
    return 1;
}

CTreeGridCellCheck* CTreeGridCtrl::GetRowCheckCell(int row) const
{
    return dynamic_cast<CTreeGridCellCheck*>(GetCell(row, m_treeColumn));
}

// ---------------------------------------------------------------- insertion and deletion

void CTreeGridCtrl::AttachRow(CTreeNode* node, int row)
{
    node->m_row = RowAt(row);
    if (!node->m_row)
        return;
    // All tree cells of the row learn their node, so it can be reached from them. Only the cell in
    // the tree column gets a level and a row index, which GetNodeRow later uses as its shortcut.
    for (size_t col = 0; col < node->m_row->cells.size(); ++col) {
        CTreeCell* tree = node->m_row->cells[col]->TreePart();
        if (!tree)
            continue;
        tree->SetNode(node);
        if (static_cast<int>(col) == m_treeColumn) {
            tree->SetLevel(node->m_level);
            tree->SetRowIndex(row);
        }
    }
}

// Adds the grid row first and the node second, so a failed row insertion leaves the tree
// unchanged. On failure it returns null and *row stays -1. A null parent means the root, and a
// null after means the end of the child list.
CTreeNode* CTreeGridCtrl::InsertTreeNode(CTreeNode* parent, CTreeNode* after, int* row)
{
    if (row)
        *row = -1;
    if (!parent || parent == TVI_ROOT)
        parent = m_root.get();
    auto& children = parent->m_children;
    size_t index = children.size();
    // TVI_FIRST and TVI_LAST are markers and not real nodes, so they are sorted out before after
    // is dereferenced. A real node has to be a child of the same parent.
    if (after == TVI_FIRST) {
        index = 0;
    } else if (after && after != TVI_LAST) {
        if (after->m_parent != parent)
            return nullptr;
        index = static_cast<size_t>(after->IndexInParent()) + 1;
    }
    CTreeNode* previous = index > 0 ? children[index - 1].get() : nullptr;
    CTreeNode* next = index < children.size() ? children[index].get() : nullptr;

    // The new row goes below the whole subtree of the previous sibling: if that one is in row 4
    // and its last descendant in row 6, the new row is 7. Without a previous sibling it goes right
    // below the parent.
    int gridRow = previous ? LastRowOfSubtree(previous) + 1 : GetNodeRow(parent) + 1;
    if (GetRowCount() <= GetFixedRowCount())
        gridRow = GetFixedRowCount();
    const int inserted = InsertRow(QString(), gridRow);
    if (inserted < 0)
        return nullptr;

    // The list stores owning pointers, so nodes keep their address when the list grows or shifts,
    // and the plain links and the cells' pointers stay valid.
    auto owned = std::make_unique<CTreeNode>();
    CTreeNode* node = owned.get();
    node->m_parent = parent;
    node->m_level = static_cast<short>(parent->m_level + 1);
    node->m_prev = previous;
    node->m_next = next;
    if (previous)
        previous->m_next = node;
    if (next)
        next->m_prev = node;
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));

    AttachRow(node, inserted);
    // A child added below a folded node, or below one hidden under a folded ancestor, must start
    // hidden too, or its row would show up alone in the grid.
    if (parent->IsCollapsed() || parent->IsHidden()) {
        HideRow(node);
        RowsChanged();
    }
    if (row)
        *row = inserted;
    return node;
}

CTreeNode* CTreeGridCtrl::InsertTreeItem(const GridItem& item, CTreeNode* parent, CTreeNode* after, bool redraw)
{
    int row = -1;
    CTreeNode* node = InsertTreeNode(parent, after, &row);
    if (!node)
        return nullptr;
    GridItem written = item;
    if (written.state) {
        // The fold state of the tree cell belongs to the tree, not to the caller's item.
        const unsigned fold = GetItemState(row, m_treeColumn) & (kTreeCellExpanded | kTreeCellCollapsed);
        // If the item brings 0x801 and the new cell is expanded, the fold bits are taken out and
        // the cell's own bit is put in, which gives 0x401.
        written.state = (*written.state & ~(kTreeCellExpanded | kTreeCellCollapsed)) | fold;
    }
    SetItem(row, m_treeColumn, written);
    if (redraw && IsRedrawAllowed())
        RedrawRow(row);
    return node;
}

// Removes the node with its whole subtree. The root, a null node and a node without a parent are
// refused with 0.
int CTreeGridCtrl::DeleteTreeNode(CTreeNode* node)
{
    if (!node || node == m_root.get() || !node->m_parent)
        return 0;
    const bool hasRow = node->m_row != nullptr;
    // Both ends of the row block are read before the node leaves the tree.
    const int first = GetNodeRow(node);
    const int last = node->ChildCount() > 0 ? LastRowOfSubtree(node) : first;

    CTreeNode* parent = node->m_parent;
    if (node->m_prev)
        node->m_prev->m_next = node->m_next;
    if (node->m_next)
        node->m_next->m_prev = node->m_prev;
    const int index = node->IndexInParent();
    // Ownership moves to a local pointer, so the subtree lives on while its rows are deleted. The
    // cells in those rows still point at these nodes, which are freed only after the rows are
    // gone.
    std::unique_ptr<CTreeNode> owned = std::move(parent->m_children[static_cast<size_t>(index)]);
    parent->m_children.erase(parent->m_children.begin() + index);

    // The subtree's rows lie together under the node's row: they go in one step.
    if (hasRow && first >= GetFixedRowCount() && last >= first)
        DeleteRows(first, last - first + 1);
    owned.reset();
    return 1;
}

int CTreeGridCtrl::DeleteAllTreeRows()
{
    // The flag marks the time of the mass deletion. The rows go before the nodes, for the same
    // reason as in DeleteTreeNode; the root itself is kept for new insertions.
    m_deleting = true;
    SetRedraw(false);
    DeleteAllItems();
    m_root->m_children.clear();
    SetRedraw(true, true);
    m_deleting = false;
    return 1;
}

// ---------------------------------------------------------------- folding

void CTreeGridCtrl::HideRow(CTreeNode* node)
{
    if (!node->m_row)
        return;
    // A row hidden already keeps the height stored when it was first hidden.
    if (!node->IsHidden()) {
        // A row of height 20 stores 20 here and becomes 0. Doing this a second time would store
        // the 0 and lose the real height, which the flag prevents.
        node->m_hiddenHeight = node->m_row->height;
        node->m_row->height = 0;
        node->m_flags |= CTreeNode::kHidden;
    }
}

void CTreeGridCtrl::ShowRow(CTreeNode* node)
{
    if (!node->m_row)
        return;
    // Only a row that is still at height 0 gets the stored height back; one that was given a
    // height meanwhile keeps it. The stored value is -1 when nothing is kept, hence the lower
    // limit of 0.
    if (node->m_row->height == 0)
        node->m_row->height = std::max(node->m_hiddenHeight, 0);
    node->m_hiddenHeight = -1;
    node->m_flags &= static_cast<std::uint16_t>(~CTreeNode::kHidden);
}

void CTreeGridCtrl::SetCellFoldState(CTreeNode* node, bool expanded)
{
    CTreeCell* tree = GetNodeTreeCell(node);
    if (!tree)
        return;
    GridCell& cell = tree->OwnerCell();
    // Both bits are cleared first, so that exactly one of them is set afterwards. The cell's other
    // state bits are kept.
    unsigned state = cell.State() & ~(kTreeCellExpanded | kTreeCellCollapsed);
    cell.SetState(state | (expanded ? kTreeCellExpanded : kTreeCellCollapsed));
}

// Hides the descendants at every depth but marks only this node as collapsed. Folded nodes further
// down keep their own mark, so Expand can bring back the earlier picture.
int CTreeGridCtrl::Collapse(CTreeNode* node)
{
    if (!node)
        return 0;
    // Redrawing is switched on again only if it was on before, so a caller that folds many nodes
    // with redraw off gets no repaint in between.
    const bool drawing = IsRedrawAllowed();
    SetRedraw(false);
    node->m_flags |= CTreeNode::kCollapsed;
    SetCellFoldState(node, false);
    ForEachDescendant(*node, [this](CTreeNode* descendant) { HideRow(descendant); });
    RowsChanged();
    if (drawing)
        SetRedraw(true, true);
    return 1;
}

int CTreeGridCtrl::Expand(CTreeNode* node)
{
    if (!node)
        return 0;
    const bool drawing = IsRedrawAllowed();
    SetRedraw(false);
    node->m_flags &= static_cast<std::uint16_t>(~CTreeNode::kCollapsed);
    SetCellFoldState(node, true);
    // A node folded away under a collapsed ancestor shows its children when that ancestor opens.
    if (!node->IsHidden()) {
        std::vector<CTreeNode*> pending{node};
        while (!pending.empty()) {
            CTreeNode* current = pending.back();
            pending.pop_back();
            for (auto& child : current->m_children) {
                ShowRow(child.get());
                // A collapsed child is shown but not entered. If A holds the collapsed B, and B
                // holds C, expanding A shows B and leaves C at height 0.
                if (!child->IsCollapsed())
                    pending.push_back(child.get());
            }
        }
    }
    RowsChanged();
    if (drawing)
        SetRedraw(true, true);
    return 1;
}

// The direction comes from the state bit of the cell, which SetCellFoldState keeps equal to the
// node's mark. A negative answer to the first notification cancels the change; the second one is
// sent after the rows have changed.
void CTreeGridCtrl::Toggle(CTreeNode* node, int row, int col)
{
    const GridCell* cell = GetCell(row, col);
    const bool expanded = cell && (cell->State() & kTreeCellExpanded);
    if (expanded) {
        if (SendNotify(TGN_COLLAPSING, row, col) < 0)
            return;
        Collapse(node);
        SendNotify(TGN_COLLAPSED, row, col);
    } else {
        if (SendNotify(TGN_EXPANDING, row, col) < 0)
            return;
        Expand(node);
        SendNotify(TGN_EXPANDED, row, col);
    }
}

// Returns 1 for a point anywhere in the tree area, so that the caller takes the click away from
// the grid, but folds only when the point is on the box. With Shift or Ctrl held it returns 0, and
// the click stays an ordinary grid click.
int CTreeGridCtrl::ToggleAt(Qt::KeyboardModifiers modifiers, QPoint point)
{
    if (!hasFocus())
        setFocus();
    const GridCellId cell = GetCellFromPt(point);
    if (!cell.IsValid() || cell.col != m_treeColumn || cell.row < GetFixedRowCount())
        return 0;
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier))
        return 0;
    const CTreeCell* tree = GetCell(cell.row, cell.col)->TreePart();
    QRect rect;
    GetCellRect(cell.row, cell.col, rect);
    bool onBox = false;
    if (!tree || !tree->HitTest(point, rect, &onBox))
        return 0;
    if (onBox && tree->Node())
        Toggle(tree->Node(), cell.row, cell.col);
    return 1;
}

void CTreeGridCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The result is kept so that the release belonging to this press is swallowed as well; the
        // grid would otherwise see a release without its press.
        m_boxClick = ToggleAt(event->modifiers(), event->position().toPoint());
        if (m_boxClick) {
            CancelMousePress();
            return;
        }
    }
    GridCtrl::mousePressEvent(event);
}

void CTreeGridCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_boxClick) {
        CancelMousePress();
        m_boxClick = 0;
        return;
    }
    GridCtrl::mouseReleaseEvent(event);
}

void CTreeGridCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends the second press of a fast pair as a double click. Handling it here lets quick
    // clicks on the box fold and unfold each time.
    if (event->button() == Qt::LeftButton && ToggleAt(event->modifiers(), event->position().toPoint())) {
        CancelMousePress();
        return;
    }
    GridCtrl::mouseDoubleClickEvent(event);
}

// ---------------------------------------------------------------- keyboard and checks

void CTreeGridCtrl::keyPressEvent(QKeyEvent* event)
{
    const bool control = (event->modifiers() & Qt::ControlModifier) != 0;
    // Ctrl+A checks every row; Space flips the check of the focus row (the selected rows follow
    // it); no other key touches the checks.
    if (control && event->key() == Qt::Key_A) {
        SetAllChecks(true);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Space && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        FlipFocusRowCheck();
        event->accept();
        return;
    }
    // Other keys are first offered to the focus cell as the start of an edit. If the cell does not
    // take the key, the event goes on to the grid, which also gets Escape, Tab and the keys held
    // with Ctrl.
    const bool startsEdit = !control && !IsMouseOperationInProgress() && event->key() != Qt::Key_Escape &&
                            event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab;
    if (startsEdit) {
        GridEditRequest request;
        request.key = event->key();
        request.text = event->text();
        const GridCellId focus = GetFocusCell();
        if (StartCellEdit(focus.row, focus.col, request)) {
            event->accept();
            return;
        }
    }
    GridCtrl::keyPressEvent(event);
}

void CTreeGridCtrl::FlipFocusRowCheck()
{
    const CTreeGridCellCheck* focus = GetRowCheckCell(GetFocusCell().row);
    if (!focus)
        return;
    // The new check is taken once from the focus cell and then set on all rows, not flipped row by
    // row. Mixed selections thus end up equal, and a row that appears twice or lies in another
    // row's subtree does no harm.
    const bool checked = !focus->GetCheck();
    std::vector<int> rows = GetSelectedRows();
    rows.push_back(GetFocusCell().row);
    for (const int row : rows) {
        CTreeGridCellCheck* cell = GetRowCheckCell(row);
        if (!cell)
            continue;
        if (cell->SetCheck(checked) != checked)
            RedrawCell(row, m_treeColumn);
        SetSubtreeCheck(cell->Node(), m_treeColumn, checked);
    }
}

void CTreeGridCtrl::SetAllChecks(bool checked)
{
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row)
        if (CTreeGridCellCheck* cell = GetRowCheckCell(row); cell && cell->SetCheck(checked) != checked)
            RedrawCell(row, m_treeColumn);
}

// Works by row numbers, so folded rows are set along with the visible ones. Cells in the column
// that are no check cells are skipped, and a leaf changes nothing.
void CTreeGridCtrl::SetSubtreeCheck(const CTreeNode* node, int col, bool checked)
{
    int first = 0;
    int last = -1;
    if (!GetSubtreeRowRange(node, &first, &last))
        return;
    for (int row = first; row <= last; ++row)
        if (auto* cell = dynamic_cast<GridCellCheck*>(GetCell(row, col)); cell && cell->SetCheck(checked) != checked)
            RedrawCell(row, col);
}

// ---------------------------------------------------------------- sorting

void CTreeGridCtrl::RelinkChildren(CTreeNode& node)
{
    // The child list is the source of truth after a sort. The links must follow it, because
    // GetSubtreeRowRange finds the end of a block through the next sibling.
    auto& children = node.m_children;
    for (size_t i = 0; i < children.size(); ++i) {
        children[i]->m_prev = i > 0 ? children[i - 1].get() : nullptr;
        children[i]->m_next = i + 1 < children.size() ? children[i + 1].get() : nullptr;
    }
}

// Sorts the children lists and then lays the rows out in the new tree order. It returns 0 for a
// null node or when the rows do not form one block, and 1 for a leaf, which needs no work.
int CTreeGridCtrl::SortSubtree(CTreeNode* node, bool recursive, const NodeLess& less)
{
    if (!node)
        return 0;
    if (node->ChildCount() == 0)
        return 1;
    // The subtree's rows must fill the block under the node's row; they are laid out again there.
    const int first = GetNodeRow(node) + 1;
    std::vector<int> oldRows;
    ForEachDescendant(*node, [&](CTreeNode* descendant) { oldRows.push_back(GetNodeRow(descendant)); });
    const int count = static_cast<int>(oldRows.size());
    if (first < GetFixedRowCount() || first + count > GetRowCount())
        return 0;
    // Checks that the descendants' rows fill the block without gaps or duplicates: four
    // descendants of a node in row 3 must be rows 4 to 7 in some order. This runs before anything
    // is changed, so a refusal leaves tree and grid as they were.
    std::vector<char> seen(static_cast<size_t>(count), 0);
    for (int row : oldRows) {
        if (row < first || row >= first + count || seen[static_cast<size_t>(row - first)])
            return 0;
        seen[static_cast<size_t>(row - first)] = 1;
    }

    std::vector<CTreeNode*> pending{node};
    while (!pending.empty()) {
        CTreeNode* current = pending.back();
        pending.pop_back();
        // The stable sort keeps children that compare as equal in their present order. Whole
        // subtrees move with their top node, as the list holds the owning pointers.
        std::stable_sort(current->m_children.begin(), current->m_children.end(),
                         [&less](const std::unique_ptr<CTreeNode>& a, const std::unique_ptr<CTreeNode>& b) {
                             return less(*a, *b);
                         });
        RelinkChildren(*current);
        // Without recursion only the direct children are ordered; the deeper levels keep their
        // order and travel along.
        if (recursive)
            for (auto& child : current->m_children)
                if (child->ChildCount() > 0)
                    pending.push_back(child.get());
    }

    std::vector<std::unique_ptr<GridRow>> newRows;
    newRows.reserve(static_cast<size_t>(count));
    auto& rows = Rows();
    // The walk now follows the sorted lists, so the rows are collected in their new order. Each
    // row is looked up just before it is moved out. The row objects keep their addresses, so the
    // nodes' row pointers stay valid, and ReorderRows gets the whole block back.
    ForEachDescendant(*node, [&](CTreeNode* descendant) {
        newRows.push_back(std::move(rows[static_cast<size_t>(GetNodeRow(descendant))]));
    });
    ReorderRows(first, std::move(newRows));
    return 1;
}

int CTreeGridCtrl::SortChildren(CTreeNode* node, const CellCompare& compare, int column, bool ascending,
                                bool recursive)
{
    // The comparison passed in comes first, then the one set on the grid, then a plain comparison
    // of the cell texts.
    CellCompare order = compare ? compare : m_compare;
    if (!order)
        order = [](const GridCell& a, const GridCell& b) { return QString::compare(a.Text(), b.Text()); };
    const NodeLess less = [&](const CTreeNode& a, const CTreeNode& b) {
        // When a row or the column is missing, neither node counts as smaller, so the pair is
        // treated as equal.
        if (!a.m_row || !b.m_row || column < 0 || column >= static_cast<int>(a.m_row->cells.size()) ||
            column >= static_cast<int>(b.m_row->cells.size()))
            return false;
        const int result = order(*a.m_row->cells[static_cast<size_t>(column)], *b.m_row->cells[static_cast<size_t>(column)]);
        // Descending order tests for greater instead of negating the ascending result. With a
        // negation, equal cells would each come before the other, which breaks the rule
        // std::stable_sort depends on.
        return ascending ? result < 0 : result > 0;
    };
    return SortSubtree(node, recursive, less);
}

int CTreeGridCtrl::SortTree(int column, bool ascending, const TextCompare& viewCompare)
{
    setFocus();
    // The focus is dropped because the rows are about to move, and the old row number could then
    // name a different node.
    SetFocusCell(-1, -1);
    CellCompare compare;
    // The lambda refers to the caller's comparison without copying it, which is fine as the sort
    // ends before this method returns.
    if (viewCompare)
        compare = [&viewCompare](const GridCell& a, const GridCell& b) { return viewCompare(a.Text(), b.Text()); };
    else
        compare = [](const GridCell& a, const GridCell& b) { return TreeTextComparison::Compare(a.Text(), b.Text()); };
    SortChildren(m_root.get(), compare, column, ascending, true);
    return 1;
}

bool CTreeGridCtrl::SortItems(const CellCompare& compare, int column, bool ascending)
{
    // Sorting starts at the root and goes through all levels, but only siblings are compared, so
    // children stay below their parent.
    return SortChildren(m_root.get(), compare, column, ascending, true) != 0;
}

bool CTreeGridCtrl::SortTextItems(int column, bool ascending)
{
    const bool drawing = IsRedrawAllowed();
    SetRedraw(false);
    // Selection and focus are tied to row numbers, so both are cleared before the rows are
    // rearranged.
    ResetSelectedRange();
    SetFocusCell(-1, -1);
    // The empty comparison makes SortChildren use the one set on the grid, or the plain text
    // order.
    const int result = SortChildren(m_root.get(), {}, column, ascending, true);
    if (drawing)
        SetRedraw(true);
    return result != 0;
}

// ---------------------------------------------------------------- title tips

bool CTreeGridCtrl::GetTitleTip(int row, int col, QRect& textRect, QString& text) const
{
    if (!GridCtrl::GetTitleTip(row, col, textRect, text))
        return false;
    const GridCell* cell = GetCell(row, col);
    const CTreeCell* tree = cell->TreePart();
    if (col != m_treeColumn || !tree || !tree->Node())
        return true;
    QRect cellRect;
    GetCellRect(row, col, cellRect);
    // Adds up what stands left of the text. At level 1 in a cell starting at x 0 that is 42 + 6 =
    // 48 plus the cell margin, and a check cell adds the width of its box.
    int left = cellRect.left() + tree->GetTreeRect(cellRect).width() + tree->GetTextGap() + GridCell::kMargin;
    if (const auto* check = dynamic_cast<const GridCellCheck*>(cell))
        left += check->CheckWidth();
    textRect.setLeft(left);
    // With two pixels or less left for the text no tip is shown. Otherwise the tip appears only if
    // the text is wider than the space that remains after the tree part.
    if (cellRect.left() + cellRect.width() - left <= 2)
        return false;
    return fontMetrics().horizontalAdvance(text) > textRect.width();
}

/*
 * Keeps a tree of checkable items in step with the selection of the active sheet view. AddItem
 * stamps each item with its kind, image and, where given, a handle, and the pane turns items back
 * into windows or drawings. A mouse release or a double click that toggles a box raises
 * m_bUserAction and calls CheckItemAndSelect, which picks one of three routines by the pane's list
 * kind. Those routines spread a check downwards, clear the checks above that no longer hold, and
 * pass the change to the sheet view. Without the flag, no window is added to the selection.
 */
#include "app/shell/CViewTree.h"

#include "app/shell/CDrawingView.h"
#include "app/shell/PaneIcons.h"
#include "app/shell/SheetSelectionInterface.h"
#include "core/model/CDrawingWindow.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>

CViewTree::CViewTree(CDrawingView& pane, QWidget* parent) : QTreeWidget(parent), m_pane(pane)
{
    setObjectName(QStringLiteral("DrawingTree"));
    setColumnCount(1);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(true);
    setIconSize(QSize(16, 16));
}

// ---------------------------------------------------------------------------------------------
// Items

CViewTree::Kind CViewTree::KindOf(const QTreeWidgetItem* item)
{
    // A null item reads as Root, and so does an item without a stored kind, because an empty
    // variant converts to 0.
    return item ? static_cast<Kind>(item->data(0, KindRole).toInt()) : Kind::Root;
}

std::int64_t CViewTree::HandleOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, HandleRole).toLongLong() : 0;
}

int CViewTree::ImageOf(const QTreeWidgetItem* item)
{
    // Only a null item gives -1; an item whose image was never set gives 0.
    return item ? item->data(0, ImageRole).toInt() : -1;
}

bool CViewTree::IsChecked(const QTreeWidgetItem* item)
{
    return item && item->checkState(0) == Qt::Checked;
}

void CViewTree::SetChecked(QTreeWidgetItem* item, bool checked)
{
    if (item)
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void CViewTree::SetImage(QTreeWidgetItem* item, int image)
{
    item->setData(0, ImageRole, image);
    item->setIcon(0, PaneIcons::TreeImage(image));
}

QTreeWidgetItem* CViewTree::AddItem(QTreeWidgetItem* parent, Kind kind, const QString& text, int image,
                                    std::int64_t handle)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, text);
    item->setData(0, KindRole, static_cast<int>(kind));
    // A zero handle is not stored, yet HandleOf still returns 0 for such an item because the
    // missing role converts to 0.
    if (handle)
        item->setData(0, HandleRole, QVariant::fromValue<qlonglong>(handle));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    SetImage(item, image);
    return item;
}

// ---------------------------------------------------------------------------------------------
// Checks and the sheet view's selection

void CViewTree::CheckItemAndSelect(QTreeWidgetItem* item, bool check)
{
    // This early return leaves m_bUserAction as it was, so the mouse handlers reset the flag
    // themselves after the call. The routines below rely on this test and use the active view
    // without a null check of their own.
    if (!item || !m_pane.ActivePrintView())
        return;
    SetChecked(item, check);
    switch (m_pane.ListKind()) {
    case CDrawingView::ID_LIST_BY_FORMAT:
        CheckInFormatList(item, check);
        break;
    case CDrawingView::ID_LIST_BY_PAGE:
        CheckInPageList(item, check);
        break;
    case CDrawingView::ID_LIST_BY_FILE:
        CheckInFileList(item, check);
        break;
    default:
        break;
    }
    m_bUserAction = false;
}

void CViewTree::CheckBelow(QTreeWidgetItem* item, bool check)
{
    for (int i = 0; i < item->childCount(); ++i) {
        SetChecked(item->child(i), check);
        CheckBelow(item->child(i), check);
    }
}

// Walks down to the window items at whatever depth they lie: under a paper group it passes through
// the pages, checking them on the way, before it reaches the drawings.
void CViewTree::ReselectBelow(QTreeWidgetItem* item, bool check)
{
    SheetSelectionInterface* view = m_pane.ActivePrintView();
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        SetChecked(child, check);
        if (KindOf(child) != Kind::Window) {
            ReselectBelow(child, check);
            continue;
        }
        CDrawingWindow* window = m_pane.WindowOf(child);
        if (!window || !view)
            continue;
        // Each window leaves the selection first, whichever way the check goes. Only a user's
        // check puts it back, so a program call with check true marks the boxes but leaves the
        // windows unselected.
        view->DeselectWindow(window);
        if (m_bUserAction && check)
            view->SelectWindow(window, false);
    }
}

// Last step for a single drawing: the item's window is selected or deselected, and only when the
// user made the change. The tree-driven mark is dropped before that test, so it is off after
// program calls too.
void CViewTree::SelectByUser(QTreeWidgetItem* item, bool check)
{
    SheetSelectionInterface* view = m_pane.ActivePrintView();
    view->SetTreeDriven(false);
    if (!m_bUserAction)
        return;
    if (CDrawingWindow* window = m_pane.WindowOf(item)) {
        if (check)
            view->SelectWindow(window, false);
        else
            view->DeselectWindow(window);
    }
}

void CViewTree::CheckInFormatList(QTreeWidgetItem* item, bool check)
{
    SheetSelectionInterface* view = m_pane.ActivePrintView();
    QTreeWidgetItem* root = topLevelItem(0);
    if (item == root) {
        CheckBelow(root, check);
        SetChecked(root, check);
        if (m_bUserAction) {
            if (check)
                view->SelectAll();
            else
                view->ClearSelection();
        }
        return;
    }
    // Depth tells the cases apart here: a direct child of the root is a group, and anything deeper
    // is taken as a drawing.
    if (item->parent() == root) {
        // A format group.
        SetChecked(root, false);
        // The mark stays up while the windows change one by one, and the properties are refreshed
        // once at the end instead of after each window.
        view->SetTreeDriven(true);
        ReselectBelow(item, check);
        view->RefreshSelectionProperties();
        view->SetTreeDriven(false);
        return;
    }
    // A drawing: only the user's check reaches the selection.
    if (!m_bUserAction)
        return;
    SetChecked(root, false);
    SetChecked(item->parent(), false);
    SelectByUser(item, check);
}

// Unlike the format list, the depth varies here, so the item's kind decides. With root, paper
// group, page and drawing, a click on the drawing clears the page, the paper group and the root,
// even when the click checks it; sibling drawings keep their checks.
void CViewTree::CheckInPageList(QTreeWidgetItem* item, bool check)
{
    SheetSelectionInterface* view = m_pane.ActivePrintView();
    QTreeWidgetItem* root = topLevelItem(0);
    if (item == root) {
        CheckBelow(root, check);
        if (m_bUserAction) {
            if (check)
                view->SelectAll();
            else
                view->ClearSelection();
        }
        return;
    }
    SetChecked(root, false);
    if (KindOf(item) != Kind::Window) {
        // A paper group or a page, under the root or under a paper group.
        if (item->parent() != root)
            SetChecked(item->parent(), false);
        view->SetTreeDriven(true);
        ReselectBelow(item, check);
        view->RefreshSelectionProperties();
        view->SetTreeDriven(false);
        return;
    }
    // A drawing: its page and (in the paper mode) its paper group lose their checks.
    for (QTreeWidgetItem* above = item->parent(); above && above != root; above = above->parent())
        SetChecked(above, false);
    SelectByUser(item, check);
}

void CViewTree::CheckInFileList(QTreeWidgetItem* item, bool check)
{
    SheetSelectionInterface* view = m_pane.ActivePrintView();
    QTreeWidgetItem* root = topLevelItem(0);
    if (item == root) {
        CheckBelow(root, check);
        SetChecked(root, check);
        if (m_bUserAction) {
            if (check)
                view->SelectAll();
            else
                view->ClearSelection();
        }
        return;
    }
    // For a program call the work ends here: the file's own box has been set already, and neither
    // the root's check nor the selection is touched.
    if (!m_bUserAction)
        return;
    SetChecked(root, false);
    if (CDrawingDoc* drawing = m_pane.DrawingOf(item))
        view->SelectWindowsOfDrawing(drawing, check);
}

// ---------------------------------------------------------------------------------------------
// Mouse and keys

QRect CViewTree::CheckBoxRect(const QTreeWidgetItem* item) const
{
    // The rectangle comes from the style, given an option filled in by hand to describe the item.
    // Hidden or foreign items yield no usable area, so a hit test on them fails.
    const QModelIndex index = indexFromItem(item);
    if (!index.isValid())
        return QRect();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    option.index = index;
    // The style lays out the check box, icon and text according to these features, so they have to
    // match what the item really shows or the rectangle would be off.
    option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    if (!item->icon(0).isNull())
        option.features |= QStyleOptionViewItem::HasDecoration;
    option.checkState = item->checkState(0);
    option.text = item->text(0);
    option.icon = item->icon(0);
    option.decorationSize = iconSize();
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
}

bool CViewTree::OnCheckBox(const QPoint& point) const
{
    const QTreeWidgetItem* item = itemAt(point);
    return item && CheckBoxRect(item).contains(point);
}

void CViewTree::mousePressEvent(QMouseEvent* event)
{
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    // Item and check state are recorded before the base class sees the press, so that the release
    // can compare against the state from before any toggle.
    m_pressed = item ? QPersistentModelIndex(indexFromItem(item)) : QPersistentModelIndex();
    m_bPressedChecked = IsChecked(item);
    QTreeWidget::mousePressEvent(event);
}

void CViewTree::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_bSwallowRelease) {
        m_bSwallowRelease = false;
        event->accept();
        return;
    }
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    if (item && event->button() == Qt::LeftButton)
        setCurrentItem(item);
    // The item view toggles a check box when the button goes up over it.
    QTreeWidget::mouseReleaseEvent(event);
    // A persistent index turns invalid when its item is removed, so a tree refilled between press
    // and release gives null here. Example: pressed unchecked and released checked on the same
    // item counts as a user's change; a release over another item, or one that leaves the state
    // alone, does not.
    QTreeWidgetItem* pressed = m_pressed.isValid() ? itemFromIndex(m_pressed) : nullptr;
    m_pressed = QPersistentModelIndex();
    if (event->button() != Qt::LeftButton || !pressed || pressed != item || IsChecked(item) == m_bPressedChecked)
        return;
    // The sheet view may fill the tree again meanwhile: the item is found again afterwards.
    const QPersistentModelIndex index(indexFromItem(item));
    m_bUserAction = true;
    CheckItemAndSelect(item, IsChecked(item));
    m_bUserAction = false;
    if (index.isValid())
        setCurrentItem(itemFromIndex(index));
}

void CViewTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    QTreeWidgetItem* item = itemAt(point);
    if (event->button() == Qt::LeftButton && item && OnCheckBox(point)) {
        const QPersistentModelIndex index(indexFromItem(item));
        m_bUserAction = true;
        // The first click of the pair has already toggled the box, and this toggles it back:
        // unchecked, checked by the first release, unchecked here. The sheet view follows both
        // steps.
        CheckItemAndSelect(item, !IsChecked(item));
        m_bUserAction = false;
        if (index.isValid())
            setCurrentItem(itemFromIndex(index));
        // The second release is still to come, and the base class would toggle the box a third
        // time.
        m_bSwallowRelease = true;
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton)
        m_pane.ScrollToItemWindow(currentItem());
    QTreeWidget::mouseDoubleClickEvent(event);
}

void CViewTree::keyPressEvent(QKeyEvent* event)
{
    // Check boxes are not toggled from the keyboard.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Select) {
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

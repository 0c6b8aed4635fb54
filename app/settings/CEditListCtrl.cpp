/*
 * Makes a table widget editable in place, while a host owns the data behind the rows and is told
 * of each insert, delete, swap and flag toggle. A click or key sets the target cell (m_nItem,
 * m_nSubItem), ends the edit still open, opens a box or the host's chooser, and then moves the
 * recorded cell (m_nLastItem, m_nLastSubItem) to the target. EndEdit writes to the recorded cell,
 * so it has to run before that cell changes and before rows are inserted, removed or swapped.
 * Losing the focus and scrolling end an open edit in the same way.
 */
#include "app/settings/CEditListCtrl.h"

#include "app/shell/CommandTexts.h"
#include "core/model/CResourceString.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

// Fields inserted through the menu in this run of the program, on every page and dialog.
int s_nInsertedFields = 0;

// Draws a cell's image from the list's image list in the middle of the cell.
class CentredImageDelegate : public QStyledItemDelegate {
public:
    explicit CentredImageDelegate(CEditListCtrl* list) : QStyledItemDelegate(list), m_pList(list) {}

    // The base class draws background, selection and text first, and the picture goes on top. The
    // number is looked up at each paint, so one outside the current image list draws nothing.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const QVariant image = index.data(CEditListCtrl::kImageRole);
        const QList<QPixmap>& images = m_pList->ImageList();
        // A cell without the role gives an invalid variant whose toInt() is 0; without the
        // isValid() test such cells would show image 0.
        if (!image.isValid() || image.toInt() < 0 || image.toInt() >= images.size())
            return;
        const QPixmap& picture = images[image.toInt()];
        // A picture larger than the cell is scaled into the bounded rectangle: 32 x 32 in a cell
        // of 60 x 20 is drawn 32 x 20.
        QRect place(QPoint(), picture.deviceIndependentSize().toSize().boundedTo(option.rect.size()));
        place.moveCenter(option.rect.center());
        painter->drawPixmap(place, picture);
    }

private:
    CEditListCtrl* m_pList;
};

bool IsEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

// Qt's own editing stays off because BeginEdit places its own box. The columns are fixed because
// SetColumnWidths computes them from the shares.
CEditListCtrl::CEditListCtrl(QWidget* parent) : QTableWidget(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setItemDelegate(new CentredImageDelegate(this));
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CEditListCtrl::OnBeginScroll);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &CEditListCtrl::OnBeginScroll);
}

CEditListCtrl::~CEditListCtrl() = default;

int CEditListCtrl::InsertedFieldCount()
{
    return s_nInsertedFields;
}

void CEditListCtrl::SetColumnShares(const QList<int>& shares)
{
    m_shares = shares;
    if (columnCount() < shares.size())
        setColumnCount(static_cast<int>(shares.size()));
    for (int column = 0; column < shares.size(); ++column)
        setColumnHidden(column, shares[column] == 0);
    SetColumnWidths();
}

// Example: shares 1, 0, 1, 1 at a width of 100 give a total of 3 and 33 pixels per shown column;
// used is 99, so the last shown column grows to 34. Before shares are set the total is 0, and the
// early return avoids the division.
void CEditListCtrl::SetColumnWidths()
{
    // The shares are those of the whole width, so that every column stays in sight.
    const int total = std::accumulate(m_shares.begin(), m_shares.end(), 0);
    if (total <= 0)
        return;
    const int width = viewport()->width();
    int used = 0;
    int lastShown = -1;
    for (int column = 0; column < m_shares.size(); ++column) {
        if (m_shares[column] == 0)
            continue;
        const int columnWidth = width * m_shares[column] / total;
        setColumnWidth(column, columnWidth);
        used += columnWidth;
        lastShown = column;
    }
    // What the divisions leave goes to the last column.
    if (lastShown >= 0)
        setColumnWidth(lastShown, columnWidth(lastShown) + std::max(0, width - used));
}

void CEditListCtrl::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    SetColumnWidths();
}

void CEditListCtrl::SetItemImage(int row, int column, int image)
{
    QTableWidgetItem* cell = item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(row, column, cell);
    }
    cell->setData(kImageRole, image);
}

int CEditListCtrl::GetItemImage(int row, int column) const
{
    const QTableWidgetItem* cell = item(row, column);
    const QVariant image = cell ? cell->data(kImageRole) : QVariant();
    return image.isValid() ? image.toInt() : -1;
}

QString CEditListCtrl::GetItemText(int row, int column) const
{
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

void CEditListCtrl::SetItemText(int row, int column, const QString& text)
{
    if (QTableWidgetItem* cell = item(row, column)) {
        cell->setText(text);
        return;
    }
    auto* cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    cell->setTextAlignment(Qt::AlignCenter);
    setItem(row, column, cell);
}

// The caller has set the target cell and ended an earlier edit: m_wndEdit is overwritten here, so
// a box still open would stay over the list with nothing to close it. The box is a child of the
// viewport because visualRect gives viewport coordinates.
void CEditListCtrl::BeginEdit()
{
    const QRect cell = visualRect(model()->index(m_nItem, m_nSubItem));
    m_wndEdit = new QLineEdit(viewport());
    m_wndEdit->setObjectName(QString::number(IDC_EDIT));
    m_wndEdit->setFrame(true);
    m_wndEdit->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    m_wndEdit->setGeometry(cell);
    m_wndEdit->setText(GetItemText(m_nItem, m_nSubItem));
    m_wndEdit->installEventFilter(this);
    m_wndEdit->show();
    m_wndEdit->setFocus(Qt::OtherFocusReason);
    m_wndEdit->selectAll();
}

// The text goes to the recorded cell, not to m_nItem, which may already name the next target. With
// no recorded cell the box is left open, so callers run this before ForgetLastCell.
void CEditListCtrl::EndEdit()
{
    if (m_nLastItem == -1 || m_nLastSubItem == -1 || !m_wndEdit)
        return;
    // The box leaves before anything else happens, so that the focus it loses on the way ends no
    // second edit.
    QLineEdit* box = std::exchange(m_wndEdit, nullptr);
    box->removeEventFilter(this);
    const QString text = box->text();
    if (box->hasFocus())
        setFocus(Qt::OtherFocusReason);
    box->hide();
    // The call may come from inside the box's own focus or key event, so deletion waits until
    // control is back in the event loop.
    box->deleteLater();
    SetItemText(m_nLastItem, m_nLastSubItem, text);
}

// The cell is not touched while the box is open, so closing the box is enough to keep the old
// text.
void CEditListCtrl::CancelEdit()
{
    QLineEdit* box = std::exchange(m_wndEdit, nullptr);
    if (!box)
        return;
    box->removeEventFilter(this);
    if (box->hasFocus())
        setFocus(Qt::OtherFocusReason);
    box->hide();
    box->deleteLater();
}

int CEditListCtrl::GetSelectionMark() const
{
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    return ranges.isEmpty() ? -1 : ranges.front().topRow();
}

void CEditListCtrl::mousePressEvent(QMouseEvent* event)
{
    // The list's own handling first: it selects the row.
    QTableWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // The second press of a double click belongs to the double click alone (a flag toggled by
    // the first press is not toggled back).
    const QPoint pos = event->position().toPoint();
    // Example with an interval of 400 ms: presses at 1000 and 1200 on one spot are 200 apart, so
    // the second is skipped. The time then becomes 0, and a third quick press counts as a first
    // one again.
    const bool secondOfDouble = m_nLastPressTime != 0
                                && event->timestamp() - m_nLastPressTime < static_cast<quint64>(QApplication::doubleClickInterval())
                                && (pos - m_lastPressPos).manhattanLength() <= QApplication::startDragDistance();
    m_nLastPressTime = secondOfDouble ? 0 : event->timestamp();
    m_lastPressPos = pos;
    if (!secondOfDouble)
        OnLButtonDown(pos);
}

// A flag click toggles at once and leaves the recorded cell alone. For text, with a filled (2, 3)
// recorded, a click on (2, 3) opens the box, while a click on a filled (4, 3) merely records (4,
// 3).
void CEditListCtrl::OnLButtonDown(const QPoint& pos)
{
    const QModelIndex hit = indexAt(pos);
    if (!hit.isValid()) {
        setFocus(Qt::MouseFocusReason);
        return;
    }
    m_nItem = hit.row();
    m_nSubItem = hit.column();
    if (!m_pHost || !(IsTextColumn(m_nSubItem) || IsFlagColumn(m_nSubItem)))
        return;
    if (IsFlagColumn(m_nSubItem)) {
        m_pHost->ToggleFieldFlag(m_nItem, m_nSubItem);
        return;
    }
    // A filled cell opens its editor on the second click, an empty one at once.
    const bool secondClick = m_nItem == m_nLastItem && m_nSubItem == m_nLastSubItem;
    if (GetItemText(m_nItem, m_nSubItem).isEmpty() || secondClick) {
        // Column 1 opens in the last row too, because a field is added by choosing a name there;
        // columns 2 to 4 stay closed in that row.
        if (m_nSubItem == 1) {
            m_pHost->ShowFieldChooser();
            m_bEditing = true;
        } else if (!IsLastRow(m_nItem)) {
            // EndEdit still needs the old recorded cell, so the record is updated below, after
            // both calls. Updated earlier, it would send the old box's text into the new cell.
            EndEdit();
            BeginEdit();
            m_bEditing = true;
        }
    }
    m_nLastItem = m_nItem;
    m_nLastSubItem = m_nSubItem;
}

// On a flag column OpenEditorAt just sets the target, so a double click keeps the one toggle made
// by its first press.
void CEditListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The list's own double-click handling does not run.
    EndEdit();
    const QModelIndex hit = indexAt(event->position().toPoint());
    if (!hit.isValid() || event->button() != Qt::LeftButton)
        return;
    OpenEditorAt(hit.row(), hit.column());
}

void CEditListCtrl::OpenEditorAt(int row, int column)
{
    m_nItem = row;
    m_nSubItem = column;
    if (!m_pHost || !IsTextColumn(column))
        return;
    if (column == 1) {
        m_pHost->ShowFieldChooser();
        m_bEditing = true;
    } else if (!IsLastRow(row)) {
        EndEdit();
        BeginEdit();
        m_bEditing = true;
    }
    m_nLastItem = row;
    m_nLastSubItem = column;
}

void CEditListCtrl::OnBeginScroll()
{
    EndEdit();
    m_bEditing = false;
}

void CEditListCtrl::keyPressEvent(QKeyEvent* event)
{
    const int row = currentRow();
    const int column = currentColumn();
    if (row >= 0 && column >= 0 && event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_F2) {
            EndEdit();
            OpenEditorAt(row, column);
            return;
        }
        // The key is consumed on a flag column even without a host, so the base class does not
        // apply its own handling of Space.
        if (event->key() == Qt::Key_Space && IsFlagColumn(column)) {
            m_nItem = row;
            m_nSubItem = column;
            if (m_pHost)
                m_pHost->ToggleFieldFlag(row, column);
            return;
        }
    }
    QTableWidget::keyPressEvent(event);
}

// EndEdit and CancelEdit clear m_wndEdit, so a box on its way out no longer matches. Enter and
// Escape are consumed, which keeps them from a surrounding dialog; FocusOut is passed on to the
// box.
bool CEditListCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_wndEdit)
        return QTableWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        EndEdit();
        m_bEditing = false;
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (IsEnter(key)) {
            if (m_pHost)
                m_pHost->CommitEditors();
            else
                EndEdit();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            CancelEdit();
            m_bEditing = false;
            return true;
        }
    }
    return false;
}

// A keyboard request takes the current row and opens at the centre of the current cell. The event
// is accepted even when no menu follows, so it does not travel to the parent.
void CEditListCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    int row = -1;
    QPoint globalPos = event->globalPos();
    if (event->reason() == QContextMenuEvent::Mouse) {
        row = indexAt(event->pos()).row();
    } else {
        row = currentRow();
        globalPos = viewport()->mapToGlobal(visualRect(currentIndex()).center());
    }
    event->accept();
    if (row < 0 || IsLastRow(row))
        return;
    ShowMenuAt(row, globalPos);
}

// The row is selected first because the commands find their row through GetSelectionMark. The menu
// is built once; later calls just set the two move actions anew.
void CEditListCtrl::ShowMenuAt(int row, const QPoint& globalPos)
{
    SelectRow(row);
    if (!m_pMenu) {
        m_pMenu = new QMenu(QStringLiteral("配置选项卡列表控制"), this);
        m_pMenu->setObjectName(QString::number(IDR_MENU));
        const struct {
            int id;
            const char16_t* text;
            void (CEditListCtrl::*command)();
        } commands[] = {
            {ID_INSERT_ITEM, u"插入新子项", &CEditListCtrl::OnInsertItem},
            {ID_DELETE_ITEM, u"删除", &CEditListCtrl::OnDeleteItem},
            {ID_MOVE_UP, u"上移", &CEditListCtrl::OnMoveUp},
            {ID_MOVE_DOWN, u"下移", &CEditListCtrl::OnMoveDown},
        };
        for (const auto& command : commands) {
            const CResourceString text(CommandTexts::kMenuTextBase + command.id, QString::fromUtf16(command.text));
            QAction* action = m_pMenu->addAction(text.Text());
            action->setObjectName(QString::number(command.id));
            connect(action, &QAction::triggered, this, command.command);
        }
    }
    // A row moves only among the field rows, never past the empty last row.
    const QList<QAction*> actions = m_pMenu->actions();
    // Indexes 2 and 3 follow the order of the table above. With 5 rows, row 4 is the empty one:
    // row 2 may move down (4 < 5), row 3 may not (5 < 5 fails).
    actions[2]->setEnabled(row > 0);
    actions[3]->setEnabled(row + 2 < rowCount());
    m_pMenu->popup(globalPos);
    setFocus(Qt::PopupFocusReason);
}

// Keeps the current column, so that F2 and Space go on in the same column of the new row.
void CEditListCtrl::SelectRow(int row)
{
    const int column = currentColumn() >= 0 ? currentColumn() : 1;
    setCurrentCell(row, column, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CEditListCtrl::ForgetLastCell()
{
    // Rows moved under the recorded cell: the next click on a filled cell only selects it.
    m_nLastItem = -1;
    m_nLastSubItem = -1;
}

// The new row goes above the selected one, so on the empty last row it becomes the last field row.
// Deleting a field does not lower the counter, so the numbers in the names run on.
void CEditListCtrl::OnInsertItem()
{
    const int row = GetSelectionMark();
    if (row < 0 || !m_pHost)
        return;
    const QString name = QStringLiteral("属性名") + QString::number(++s_nInsertedFields);
    EndEdit();
    insertRow(row);
    SetItemText(row, 0, name);
    ForgetLastCell();
    m_pHost->InsertField(row, name);
    SelectRow(row);
}

void CEditListCtrl::OnDeleteItem()
{
    const int row = GetSelectionMark();
    if (row < 0 || !m_pHost || IsLastRow(row))
        return;
    EndEdit();
    removeRow(row);
    ForgetLastCell();
    m_pHost->RemoveField(row);
}

// SwapRows takes the upper row of the pair: from row 3 it exchanges 2 and 3, and the selection
// follows the field to row 2.
void CEditListCtrl::OnMoveUp()
{
    const int row = GetSelectionMark();
    if (!m_pHost || row < 1 || IsLastRow(row))
        return;
    SwapRows(row - 1);
    SelectRow(row - 1);
}

void CEditListCtrl::OnMoveDown()
{
    const int row = GetSelectionMark();
    if (!m_pHost || row < 0 || row + 2 >= rowCount())
        return;
    SwapRows(row);
    SelectRow(row + 1);
}

// The callers have checked the host and that row + 1 exists. Both items are taken out before
// either is set, because setItem deletes an item it replaces. An empty cell stays empty in its new
// place.
void CEditListCtrl::SwapRows(int row)
{
    EndEdit();
    for (int column = 0; column < columnCount(); ++column) {
        QTableWidgetItem* upper = takeItem(row, column);
        QTableWidgetItem* lower = takeItem(row + 1, column);
        if (lower)
            setItem(row, column, lower);
        if (upper)
            setItem(row + 1, column, upper);
    }
    ForgetLastCell();
    m_pHost->SwapFields(row);
}

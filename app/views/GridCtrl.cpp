#include "app/views/GridCtrl.h"

#include "app/views/GridListener.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

namespace {
// Background of a header cell whose column the grid is sorted by (0x00BBGGRR).
constexpr std::uint32_t kSortHeaderColour = 0x25B0FF;
constexpr int kDefaultColumnWidth = 80;
// How close to a header border a press starts resizing the column.
constexpr int kResizeGrip = 3;
const QColor kGridLineColour(0xC0, 0xC0, 0xC0);
} // namespace

GridCtrl::GridCtrl(QWidget* parent)
    : QAbstractScrollArea(parent),
      m_defaultCellFactory([] { return std::make_unique<GridCell>(); }),
      m_defaultBack(Qt::white)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    m_defaultRowHeight = std::max(fontMetrics().height() + 2 * GridCell::kMargin + 2, 20);
}

GridCtrl::~GridCtrl()
{
    // The editor is a child widget; it must not call back into a half-destroyed grid.
    if (m_editor)
        m_editor->removeEventFilter(this);
}

// ---------------------------------------------------------------- shape

std::unique_ptr<GridCell> GridCtrl::CreateCell(int row, int col)
{
    (void)row, (void)col;
    return m_defaultCellFactory();
}

void GridCtrl::SetDefaultCellType(CellFactory factory)
{
    if (factory)
        m_defaultCellFactory = std::move(factory);
}

std::unique_ptr<GridRow> GridCtrl::MakeRow(int row)
{
    auto made = std::make_unique<GridRow>();
    made->height = DefaultRowHeight();
    made->cells.reserve(m_columnWidths.size());
    for (int col = 0; col < GetColumnCount(); ++col) {
        auto cell = CreateCell(row, col);
        cell->SetGrid(this);
        made->cells.push_back(std::move(cell));
    }
    return made;
}

int GridCtrl::InsertRow(const QString& heading, int before)
{
    if (before < 0 || before > GetRowCount())
        before = GetRowCount();
    EndEditing(false);
    auto row = MakeRow(before);
    if (!row->cells.empty())
        row->cells[0]->SetText(heading);
    m_rows.insert(m_rows.begin() + before, std::move(row));
    ShiftFocusForInsert(before);
    StampRows(before);
    InvalidateLayout();
    UpdateScrollBarsIfAllowed();
    return before;
}

int GridCtrl::InsertColumn(const QString& heading, int before)
{
    if (before < 0 || before > GetColumnCount())
        before = GetColumnCount();
    EndEditing(false);
    ResetSelectedRange();
    m_columnWidths.insert(m_columnWidths.begin() + before, kDefaultColumnWidth);
    InvalidateColumns();
    for (int row = 0; row < GetRowCount(); ++row) {
        auto cell = CreateCell(row, before);
        cell->SetGrid(this);
        auto& cells = m_rows[static_cast<size_t>(row)]->cells;
        cells.insert(cells.begin() + before, std::move(cell));
        // Only the cells from the new one on changed their column: an appended column costs one
        // cell per row, so that a grid of many columns is built in time linear in its cells.
        for (size_t col = static_cast<size_t>(before); col < cells.size(); ++col)
            cells[col]->SetCoords(row, static_cast<int>(col));
    }
    if (GetRowCount() > 0)
        m_rows[0]->cells[static_cast<size_t>(before)]->SetText(heading);
    if (m_focus.col >= before)
        ++m_focus.col;
    UpdateScrollBarsIfAllowed();
    return before;
}

bool GridCtrl::DeleteRows(int first, int count)
{
    if (first < 0 || count <= 0 || first + count > GetRowCount())
        return false;
    EndEditing(false);
    ResetSelectedRange();
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + first + count);
    if (m_focus.row >= first + count)
        m_focus.row -= count;
    else if (m_focus.row >= first)
        m_focus = {};
    m_fixedRows = std::min(m_fixedRows, GetRowCount());
    StampRows(first);
    InvalidateLayout();
    UpdateScrollBarsIfAllowed();
    return true;
}

bool GridCtrl::DeleteRow(int row)
{
    return DeleteRows(row, 1);
}

void GridCtrl::DeleteAllItems()
{
    EndEditing(false);
    ResetSelectedRange();
    m_rows.clear();
    m_columnWidths.clear();
    InvalidateColumns();
    m_fixedRows = 0;
    m_fixedColumns = 0;
    m_focus = {};
    m_anchor = {};
    InvalidateLayout();
    UpdateScrollBarsIfAllowed();
}

bool GridCtrl::SetRowCount(int rows)
{
    if (rows < 0)
        return false;
    if (rows < GetRowCount())
        return DeleteRows(rows, GetRowCount() - rows);
    while (GetRowCount() < rows)
        InsertRow(QString());
    return true;
}

bool GridCtrl::SetColumnCount(int columns)
{
    if (columns < 0)
        return false;
    if (columns < GetColumnCount()) {
        EndEditing(false);
        ResetSelectedRange();
        for (auto& row : m_rows)
            row->cells.resize(static_cast<size_t>(columns));
        m_columnWidths.resize(static_cast<size_t>(columns));
        InvalidateColumns();
        m_fixedColumns = std::min(m_fixedColumns, columns);
        if (m_focus.col >= columns)
            m_focus = {};
        UpdateScrollBarsIfAllowed();
        return true;
    }
    while (GetColumnCount() < columns)
        InsertColumn(QString());
    return true;
}

bool GridCtrl::SetFixedRowCount(int rows)
{
    if (rows < 0)
        return false;
    m_fixedRows = rows;
    if (GetRowCount() < rows)
        SetRowCount(rows);
    InvalidateLayout();
    UpdateScrollBarsIfAllowed();
    return true;
}

bool GridCtrl::SetFixedColumnCount(int columns)
{
    if (columns < 0)
        return false;
    m_fixedColumns = columns;
    if (GetColumnCount() < columns)
        SetColumnCount(columns);
    UpdateScrollBarsIfAllowed();
    return true;
}

GridRow* GridCtrl::RowAt(int row) const
{
    if (row < 0 || row >= GetRowCount())
        return nullptr;
    return m_rows[static_cast<size_t>(row)].get();
}

int GridCtrl::FindRow(const GridRow* row) const
{
    for (int i = 0; i < GetRowCount(); ++i)
        if (m_rows[static_cast<size_t>(i)].get() == row)
            return i;
    return -1;
}

void GridCtrl::StampRow(int row)
{
    GridRow* gridRow = RowAt(row);
    if (!gridRow)
        return;
    for (size_t col = 0; col < gridRow->cells.size(); ++col)
        gridRow->cells[col]->SetCoords(row, static_cast<int>(col));
}

void GridCtrl::StampRows(int first)
{
    for (int row = std::max(first, 0); row < GetRowCount(); ++row)
        StampRow(row);
}

void GridCtrl::RowsChanged()
{
    InvalidateLayout();
    UpdateScrollBarsIfAllowed();
    if (m_allowDraw)
        viewport()->update();
}

void GridCtrl::ReorderRows(int first, std::vector<std::unique_ptr<GridRow>> newRows)
{
    const int count = static_cast<int>(newRows.size());
    if (first < 0 || first + count > GetRowCount())
        return;
    EndEditing(false);
    const GridRow* focusRow = (m_focus.row >= first && m_focus.row < first + count) ? RowAt(m_focus.row) : nullptr;
    for (int i = 0; i < count; ++i)
        m_rows[static_cast<size_t>(first + i)] = std::move(newRows[static_cast<size_t>(i)]);
    if (focusRow) {
        for (int i = first; i < first + count; ++i)
            if (m_rows[static_cast<size_t>(i)].get() == focusRow)
                m_focus.row = i;
    }
    for (int row = first; row < first + count; ++row)
        StampRow(row);
    RowsChanged();
}

// ---------------------------------------------------------------- cells

bool GridCtrl::IsValid(int row, int col) const
{
    return row >= 0 && row < GetRowCount() && col >= 0 && col < GetColumnCount();
}

GridCell* GridCtrl::GetCell(int row, int col) const
{
    if (!IsValid(row, col))
        return nullptr;
    const auto& cells = m_rows[static_cast<size_t>(row)]->cells;
    return col < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(col)].get() : nullptr;
}

QString GridCtrl::GetItemText(int row, int col) const
{
    const GridCell* cell = GetCell(row, col);
    return cell ? cell->Text() : QString();
}

bool GridCtrl::SetItemText(int row, int col, const QString& text)
{
    GridCell* cell = GetCell(row, col);
    if (!cell)
        return false;
    cell->SetText(text);
    RedrawCell(row, col);
    return true;
}

QColor GridCtrl::GetItemBkColour(int row, int col) const
{
    const GridCell* cell = GetCell(row, col);
    return cell ? cell->BackColour() : QColor();
}

bool GridCtrl::SetItemBkColour(int row, int col, const QColor& colour)
{
    GridCell* cell = GetCell(row, col);
    if (!cell)
        return false;
    cell->SetBackColour(colour);
    RedrawCell(row, col);
    return true;
}

QColor GridCtrl::GetItemFgColour(int row, int col) const
{
    const GridCell* cell = GetCell(row, col);
    return cell ? cell->TextColour() : QColor();
}

bool GridCtrl::SetItemFgColour(int row, int col, const QColor& colour)
{
    GridCell* cell = GetCell(row, col);
    if (!cell)
        return false;
    cell->SetTextColour(colour);
    RedrawCell(row, col);
    return true;
}

int GridCtrl::GetItemImage(int row, int col) const
{
    const GridCell* cell = GetCell(row, col);
    return cell ? cell->Image() : -1;
}

bool GridCtrl::SetItemImage(int row, int col, int image)
{
    GridCell* cell = GetCell(row, col);
    if (!cell)
        return false;
    cell->SetImage(image);
    RedrawCell(row, col);
    return true;
}

unsigned GridCtrl::GetItemState(int row, int col) const
{
    const GridCell* cell = GetCell(row, col);
    return cell ? cell->State() : 0;
}

bool GridCtrl::SetItemState(int row, int col, unsigned state)
{
    GridCell* cell = GetCell(row, col);
    if (!cell)
        return false;
    cell->SetState(state);
    RedrawCell(row, col);
    return true;
}

bool GridCtrl::SetItem(int row, int col, const GridItem& item)
{
    GridCell* cell = GetCell(row, col);
    if (!cell)
        return false;
    if (item.text)
        cell->SetText(*item.text);
    if (item.image)
        cell->SetImage(*item.image);
    if (item.bkColour)
        cell->SetBackColour(*item.bkColour);
    if (item.fgColour)
        cell->SetTextColour(*item.fgColour);
    if (item.state)
        cell->SetState(*item.state);
    if (item.standIn)
        cell->SetStandIn(*item.standIn);
    RedrawCell(row, col);
    return true;
}

bool GridCtrl::SetCellType(int row, int col, const CellFactory& factory)
{
    GridCell* old = GetCell(row, col);
    if (!old || !factory)
        return false;
    auto cell = factory();
    if (!cell)
        return false;
    if (old->IsSelected())
        ResetSelectedRange();
    cell->SetGrid(this);
    cell->Assign(*old);
    cell->SetCoords(row, col);
    m_rows[static_cast<size_t>(row)]->cells[static_cast<size_t>(col)] = std::move(cell);
    RedrawCell(row, col);
    return true;
}

// ---------------------------------------------------------------- sizes

int GridCtrl::DefaultRowHeight() const
{
    return m_defaultRowHeight;
}

int GridCtrl::GetRowHeight(int row) const
{
    const GridRow* gridRow = RowAt(row);
    return gridRow ? gridRow->height : -1;
}

bool GridCtrl::SetRowHeight(int row, int height)
{
    GridRow* gridRow = RowAt(row);
    if (!gridRow || height < 0)
        return false;
    gridRow->height = height;
    InvalidateLayout();
    UpdateScrollBarsIfAllowed();
    if (m_allowDraw)
        viewport()->update();
    return true;
}

int GridCtrl::GetColumnWidth(int col) const
{
    if (col < 0 || col >= GetColumnCount())
        return -1;
    return m_columnWidths[static_cast<size_t>(col)];
}

bool GridCtrl::SetColumnWidth(int col, int width)
{
    if (col < 0 || col >= GetColumnCount() || width < 0)
        return false;
    m_columnWidths[static_cast<size_t>(col)] = width;
    InvalidateColumns();
    UpdateScrollBarsIfAllowed();
    if (m_allowDraw)
        viewport()->update();
    return true;
}

bool GridCtrl::AutoSizeColumn(int col)
{
    if (col < 0 || col >= GetColumnCount())
        return false;
    const QFontMetrics metrics(font());
    const auto column = static_cast<size_t>(col);
    std::vector<int> rough(m_rows.size());
    m_roughTextWidths = true;
    for (size_t row = 0; row < m_rows.size(); ++row)
        rough[row] = m_rows[row]->cells[column]->CellExtent(metrics).width();
    m_roughTextWidths = false;
    // Kerning and shaping make a text at most a little narrower than its characters side by side:
    // the roughly widest cells are measured exactly (a bounded number of them: in a column of
    // codes of one length every text is roughly as wide as the widest).
    constexpr size_t kExactlyMeasured = 64;
    std::vector<size_t> order(rough.size());
    for (size_t row = 0; row < order.size(); ++row)
        order[row] = row;
    const size_t measured = std::min(kExactlyMeasured, order.size());
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(measured), order.end(),
                      [&rough](size_t a, size_t b) { return rough[a] > rough[b]; });
    // A cell roughly narrower than the widest measured so far (by more than shaping can add) is
    // no wider exactly: the measuring stops there, mostly after one cell.
    constexpr int kShapingRoom = 4;
    int width = 0;
    for (size_t i = 0; i < measured && rough[order[i]] + kShapingRoom > width; ++i)
        width = std::max(width, m_rows[order[i]]->cells[column]->CellExtent(metrics).width());
    return SetColumnWidth(col, width);
}

int GridCtrl::UserColumnWidth(int col) const
{
    if (col < 0 || col >= GetColumnCount() || GetRowCount() == 0)
        return -1;
    return m_userWidths.value(GetItemText(0, col), -1);
}

int GridCtrl::TextWidth(const QString& text, const QFontMetrics& metrics) const
{
    if (!m_roughTextWidths)
        return metrics.horizontalAdvance(text);
    int width = 0;
    for (const QChar c : text) {
        auto found = m_charAdvances.constFind(c.unicode());
        if (found == m_charAdvances.constEnd())
            found = m_charAdvances.insert(c.unicode(), metrics.horizontalAdvance(c));
        width += found.value();
    }
    return width;
}

void GridCtrl::AutoSizeColumns()
{
    for (int col = 0; col < GetColumnCount(); ++col)
        AutoSizeColumn(col);
}

void GridCtrl::SetDefCellBkColour(const QColor& colour)
{
    m_defaultBack = colour.isValid() ? colour : QColor(Qt::white);
    if (m_allowDraw)
        viewport()->update();
}

QColor GridCtrl::GetFixedBkColour() const
{
    return palette().color(QPalette::Button);
}

QColor GridCtrl::GetGridBkColour() const
{
    return palette().color(QPalette::Base);
}

void GridCtrl::EnableDragAndDrop(bool enable)
{
    m_dragAndDrop = enable;
    setAcceptDrops(enable);
    viewport()->setAcceptDrops(enable);
}

// ---------------------------------------------------------------- layout

void GridCtrl::InvalidateLayout()
{
    m_rowTopsValid = false;
}

void GridCtrl::EnsureRowTops() const
{
    if (m_rowTopsValid && m_rowTops.size() == m_rows.size() + 1)
        return;
    m_rowTops.resize(m_rows.size() + 1);
    int top = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        m_rowTops[i] = top;
        top += m_rows[i]->height;
    }
    m_rowTops[m_rows.size()] = top;
    m_rowTopsValid = true;
}

int GridCtrl::RowTop(int row) const
{
    EnsureRowTops();
    return m_rowTops[static_cast<size_t>(std::clamp(row, 0, GetRowCount()))];
}

void GridCtrl::EnsureColumnLefts() const
{
    if (m_columnLeftsValid && m_columnLefts.size() == m_columnWidths.size() + 1)
        return;
    m_columnLefts.resize(m_columnWidths.size() + 1);
    int left = 0;
    for (size_t i = 0; i < m_columnWidths.size(); ++i) {
        m_columnLefts[i] = left;
        left += m_columnWidths[i];
    }
    m_columnLefts[m_columnWidths.size()] = left;
    m_columnLeftsValid = true;
}

int GridCtrl::ColumnLeft(int col) const
{
    EnsureColumnLefts();
    return m_columnLefts[static_cast<size_t>(std::clamp(col, 0, GetColumnCount()))];
}

int GridCtrl::TotalHeight() const
{
    return RowTop(GetRowCount());
}

int GridCtrl::TotalWidth() const
{
    return ColumnLeft(GetColumnCount());
}

int GridCtrl::FixedHeight() const
{
    return RowTop(m_fixedRows);
}

int GridCtrl::FixedWidth() const
{
    return ColumnLeft(m_fixedColumns);
}

int GridCtrl::RowAtY(int y) const
{
    EnsureRowTops();
    if (y < 0 || y >= m_rowTops.back())
        return -1;
    // The last row starting at or above y: rows of height 0 before it share its top.
    const auto it = std::upper_bound(m_rowTops.begin(), m_rowTops.end(), y);
    return static_cast<int>(it - m_rowTops.begin()) - 1;
}

int GridCtrl::ColumnAtX(int x) const
{
    EnsureColumnLefts();
    if (x < 0 || x >= m_columnLefts.back())
        return -1;
    // The last column starting at or before x: columns of width 0 before it share its left edge.
    const auto it = std::upper_bound(m_columnLefts.begin(), m_columnLefts.end(), x);
    return static_cast<int>(it - m_columnLefts.begin()) - 1;
}

QScrollBar* GridCtrl::EffectiveHorizontalScrollBar() const
{
    return m_sharedHorizontal ? m_sharedHorizontal.data() : horizontalScrollBar();
}

int GridCtrl::ScrollX() const
{
    return EffectiveHorizontalScrollBar()->value();
}

int GridCtrl::ScrollY() const
{
    return verticalScrollBar()->value();
}

bool GridCtrl::GetCellRect(int row, int col, QRect& rect) const
{
    if (!IsValid(row, col))
        return false;
    int x = ColumnLeft(col);
    if (col >= m_fixedColumns)
        x -= ScrollX();
    int y = RowTop(row);
    if (row >= m_fixedRows)
        y -= ScrollY();
    rect = QRect(x, y, m_columnWidths[static_cast<size_t>(col)], m_rows[static_cast<size_t>(row)]->height);
    return true;
}

GridCellId GridCtrl::GetCellFromPt(QPoint point) const
{
    const int fixedWidth = FixedWidth();
    const int fixedHeight = FixedHeight();
    const int col = ColumnAtX(point.x() < fixedWidth ? point.x() : point.x() + ScrollX());
    const int row = RowAtY(point.y() < fixedHeight ? point.y() : point.y() + ScrollY());
    if (row < 0 || col < 0 || m_rows[static_cast<size_t>(row)]->height <= 0)
        return {};
    if ((point.y() >= fixedHeight && row < m_fixedRows) || (point.x() >= fixedWidth && col < m_fixedColumns))
        return {};
    return {row, col};
}

void GridCtrl::EnsureVisible(int row, int col)
{
    QRect rect;
    if (!GetCellRect(row, col, rect))
        return;
    if (row >= m_fixedRows) {
        const int top = FixedHeight();
        const int bottom = viewport()->height();
        QScrollBar* bar = verticalScrollBar();
        if (rect.top() < top)
            bar->setValue(bar->value() - (top - rect.top()));
        else if (rect.bottom() >= bottom)
            bar->setValue(bar->value() + (rect.bottom() - bottom + 1));
    }
    if (col >= m_fixedColumns) {
        const int left = FixedWidth();
        const int right = viewport()->width();
        QScrollBar* bar = EffectiveHorizontalScrollBar();
        if (rect.left() < left)
            bar->setValue(bar->value() - (left - rect.left()));
        else if (rect.right() >= right)
            bar->setValue(bar->value() + (rect.right() - right + 1));
    }
}

void GridCtrl::SetSharedHorizontalScrollBar(QScrollBar* bar)
{
    if (m_sharedHorizontal)
        disconnect(m_sharedHorizontal, nullptr, this, nullptr);
    m_sharedHorizontal = bar;
    setHorizontalScrollBarPolicy(bar ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (bar)
        connect(bar, &QScrollBar::valueChanged, this, [this] { viewport()->update(); });
    ResetScrollBars();
}

void GridCtrl::ResetScrollBars()
{
    m_scrollBarsPending = false;
    const int pageHeight = std::max(viewport()->height() - FixedHeight(), 0);
    const int contentHeight = TotalHeight() - FixedHeight();
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, std::max(contentHeight - pageHeight, 0));
    vertical->setPageStep(std::max(pageHeight, 1));
    vertical->setSingleStep(DefaultRowHeight());

    const int pageWidth = std::max(viewport()->width() - FixedWidth(), 0);
    const int contentWidth = TotalWidth() - FixedWidth();
    QScrollBar* horizontal = EffectiveHorizontalScrollBar();
    horizontal->setRange(0, std::max(contentWidth - pageWidth, 0));
    horizontal->setPageStep(std::max(pageWidth, 1));
    horizontal->setSingleStep(20);
}

void GridCtrl::UpdateScrollBarsIfAllowed()
{
    if (!m_allowDraw || m_scrollBarsPending)
        return;
    m_scrollBarsPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_scrollBarsPending && m_allowDraw)
                ResetScrollBars();
            m_scrollBarsPending = false;
        },
        Qt::QueuedConnection);
}

void GridCtrl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        m_charAdvances.clear();
    if (event->type() == QEvent::FontChange)
        m_defaultRowHeight = std::max(fontMetrics().height() + 2 * GridCell::kMargin + 2, 20);
    QAbstractScrollArea::changeEvent(event);
}

void GridCtrl::SetRedraw(bool allow, bool resetScrollBars)
{
    const bool wasOff = !m_allowDraw;
    m_allowDraw = allow;
    if (!allow)
        return;
    if (resetScrollBars || wasOff)
        ResetScrollBars();
    viewport()->update();
}

void GridCtrl::RedrawCell(int row, int col)
{
    QRect rect;
    if (m_allowDraw && GetCellRect(row, col, rect))
        viewport()->update(rect);
}

void GridCtrl::RedrawRow(int row)
{
    if (!m_allowDraw || row < 0 || row >= GetRowCount())
        return;
    QRect first;
    GetCellRect(row, 0, first);
    viewport()->update(QRect(0, first.top(), viewport()->width(), first.height()));
}

void GridCtrl::Refresh()
{
    if (m_allowDraw) {
        ResetScrollBars();
        viewport()->update();
    }
}

// ---------------------------------------------------------------- focus and selection

void GridCtrl::ShiftFocusForInsert(int row)
{
    if (m_focus.IsValid() && m_focus.row >= row)
        ++m_focus.row;
}

void GridCtrl::ResetSelectedRange()
{
    for (GridCell* cell : m_selected)
        cell->SetState(cell->State() & ~GridState::Selected);
    m_selected.clear();
    if (m_allowDraw)
        viewport()->update();
}

bool GridCtrl::IsCellSelected(int row, int col) const
{
    const GridCell* cell = GetCell(row, col);
    return cell && cell->IsSelected();
}

void GridCtrl::SetFocusCell(int row, int col)
{
    if (GridCell* old = GetCell(m_focus.row, m_focus.col))
        old->SetState(old->State() & ~GridState::Focused);
    ResetSelectedRange();
    m_focus = {};
    m_anchor = {};
    if (GridCell* cell = GetCell(row, col)) {
        cell->SetState(cell->State() | GridState::Focused | GridState::Selected);
        m_selected.push_back(cell);
        m_focus = {row, col};
        m_anchor = m_focus;
    }
}

void GridCtrl::SelectRange(GridCellId from, GridCellId to)
{
    ResetSelectedRange();
    if (!IsValid(from.row, from.col) || !IsValid(to.row, to.col))
        return;
    const int firstRow = std::max(std::min(from.row, to.row), m_fixedRows);
    const int lastRow = std::max(from.row, to.row);
    const int firstCol = std::max(std::min(from.col, to.col), m_fixedColumns);
    const int lastCol = std::max(from.col, to.col);
    for (int row = firstRow; row <= lastRow; ++row) {
        if (RowAt(row)->height <= 0)
            continue;
        for (int col = firstCol; col <= lastCol; ++col) {
            GridCell* cell = GetCell(row, col);
            cell->SetState(cell->State() | GridState::Selected);
            m_selected.push_back(cell);
        }
    }
}

std::vector<int> GridCtrl::GetSelectedRows() const
{
    std::vector<int> rows;
    for (int row = m_fixedRows; row < GetRowCount(); ++row) {
        const auto& cells = m_rows[static_cast<size_t>(row)]->cells;
        if (std::any_of(cells.begin(), cells.end(), [](const auto& cell) { return cell->IsSelected(); }))
            rows.push_back(row);
    }
    return rows;
}

void GridCtrl::ToggleCellSelection(GridCellId cell)
{
    GridCell* target = GetCell(cell.row, cell.col);
    if (!target)
        return;
    if (target->IsSelected()) {
        target->SetState(target->State() & ~GridState::Selected);
        m_selected.erase(std::remove(m_selected.begin(), m_selected.end(), target), m_selected.end());
    } else {
        target->SetState(target->State() | GridState::Selected);
        m_selected.push_back(target);
    }
    RedrawCell(cell.row, cell.col);
}

void GridCtrl::ChooseCell(GridCellId cell, bool extend, bool moveOnly)
{
    if (!IsValid(cell.row, cell.col))
        return;
    const bool moved = !(cell == m_focus);
    if (extend || moveOnly) {
        const GridCellId anchor = m_anchor.IsValid() ? m_anchor : (m_focus.IsValid() ? m_focus : cell);
        if (GridCell* old = GetCell(m_focus.row, m_focus.col))
            old->SetState(old->State() & ~GridState::Focused);
        m_focus = cell;
        GridCell* target = GetCell(cell.row, cell.col);
        target->SetState(target->State() | GridState::Focused);
        if (extend)
            SelectRange(anchor, cell);
        m_anchor = anchor;
    } else {
        SetFocusCell(cell);
    }
    EnsureVisible(cell.row, cell.col);
    if (m_allowDraw)
        viewport()->update();
    if (moved)
        SendNotify(GVN_SELCHANGED, cell.row, cell.col);
}

// ---------------------------------------------------------------- keyboard

int GridCtrl::ShownRowFrom(int from, int step) const
{
    for (int row = from; row >= m_fixedRows && row < GetRowCount(); row += step)
        if (m_rows[static_cast<size_t>(row)]->height > 0)
            return row;
    return -1;
}

int GridCtrl::ShownColumnFrom(int from, int step) const
{
    for (int col = from; col >= m_fixedColumns && col < GetColumnCount(); col += step)
        if (m_columnWidths[static_cast<size_t>(col)] > 0)
            return col;
    return -1;
}

int GridCtrl::RowAPageFrom(int row, int step) const
{
    const int page = std::max(viewport()->height() - FixedHeight(), 1);
    int reached = row;
    int travelled = 0;
    for (int next = ShownRowFrom(row + step, step); next >= 0; next = ShownRowFrom(next + step, step)) {
        travelled += m_rows[static_cast<size_t>(next)]->height;
        if (travelled > page && reached != row)
            break;
        reached = next;
    }
    return reached;
}

bool GridCtrl::MoveFocusByKey(const QKeyEvent& event)
{
    const bool control = (event.modifiers() & Qt::ControlModifier) != 0;
    const bool shift = (event.modifiers() & Qt::ShiftModifier) != 0;
    const GridCellId first{ShownRowFrom(m_fixedRows, 1), ShownColumnFrom(m_fixedColumns, 1)};
    if (first.row < 0 || first.col < 0)
        return false;
    const GridCellId from = IsValid(m_focus.row, m_focus.col) && m_focus.row >= m_fixedRows
                                    && m_focus.col >= m_fixedColumns
                                ? m_focus
                                : first;
    GridCellId to = from;
    const int lastRow = ShownRowFrom(GetRowCount() - 1, -1);
    const int lastCol = ShownColumnFrom(GetColumnCount() - 1, -1);
    switch (event.key()) {
    case Qt::Key_Up:
        to.row = ShownRowFrom(from.row - 1, -1);
        break;
    case Qt::Key_Down:
        to.row = ShownRowFrom(from.row + 1, 1);
        break;
    case Qt::Key_Left:
        to.col = ShownColumnFrom(from.col - 1, -1);
        break;
    case Qt::Key_Right:
        to.col = ShownColumnFrom(from.col + 1, 1);
        break;
    case Qt::Key_Home:
        (control ? to.row : to.col) = control ? first.row : first.col;
        break;
    case Qt::Key_End:
        (control ? to.row : to.col) = control ? lastRow : lastCol;
        break;
    case Qt::Key_PageUp:
        to.row = RowAPageFrom(from.row, -1);
        break;
    case Qt::Key_PageDown:
        to.row = RowAPageFrom(from.row, 1);
        break;
    default:
        return false;
    }
    // At an edge the focus stays where it is.
    if (to.row < 0)
        to.row = from.row;
    if (to.col < 0)
        to.col = from.col;
    const bool homeOrEnd = event.key() == Qt::Key_Home || event.key() == Qt::Key_End;
    ChooseCell(to, shift, control && !shift && !homeOrEnd);
    return true;
}

void GridCtrl::keyPressEvent(QKeyEvent* event)
{
    if (MoveFocusByKey(*event)) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Space && (event->modifiers() & Qt::ControlModifier) && m_focus.IsValid()) {
        ToggleCellSelection(m_focus);
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

int GridCtrl::SendNotify(int code, int row, int col)
{
    return m_listener ? m_listener->OnGridNotify(*this, code, row, col) : 0;
}

// ---------------------------------------------------------------- editing

bool GridCtrl::StartCellEdit(int row, int col, const GridEditRequest& request)
{
    GridCell* cell = GetCell(row, col);
    if (!m_editable || !cell || row < m_fixedRows || col < m_fixedColumns || (cell->State() & GridState::ReadOnly))
        return false;
    EnsureVisible(row, col);
    QRect rect;
    GetCellRect(row, col, rect);
    return cell->StartEdit(row, col, rect, request);
}

bool GridCtrl::OpenEditor(int row, int col, const QRect& rect, const QString& text, bool selectAll)
{
    if (!GetCell(row, col))
        return false;
    EndEditing(true);
    m_editor = new QLineEdit(viewport());
    m_editor->setFrame(false);
    m_editor->setGeometry(rect);
    m_editor->setText(text);
    if (selectAll)
        m_editor->selectAll();
    else
        m_editor->end(false);
    m_editor->installEventFilter(this);
    m_editCell = {row, col};
    m_editor->show();
    m_editor->setFocus();
    return true;
}

void GridCtrl::EndEditing(bool commit)
{
    if (!m_editor)
        return;
    QLineEdit* editor = m_editor;
    m_editor = nullptr;
    editor->removeEventFilter(this);
    const GridCellId cell = m_editCell;
    m_editCell = {};
    if (commit) {
        GridCell* edited = GetCell(cell.row, cell.col);
        if (edited && edited->Text() != editor->text()) {
            edited->SetText(editor->text());
            edited->SetState(edited->State() | GridState::Modified);
        }
    }
    const bool hadFocus = editor->hasFocus();
    editor->hide();
    editor->deleteLater();
    if (hadFocus)
        setFocus();
    RedrawCell(cell.row, cell.col);
}

bool GridCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape) {
                EndEditing(false);
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                EndEditing(true);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            EndEditing(true);
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

// ---------------------------------------------------------------- mouse

int GridCtrl::ColumnBorderAt(QPoint point) const
{
    if (point.y() < 0 || point.y() >= FixedHeight())
        return -1;
    for (int col = 0; col < GetColumnCount(); ++col) {
        QRect rect;
        GetCellRect(0, col, rect);
        if (col >= m_fixedColumns && rect.right() < FixedWidth())
            continue;
        if (std::abs(point.x() - (rect.left() + rect.width())) <= kResizeGrip)
            return col;
    }
    return -1;
}

void GridCtrl::CancelMousePress()
{
    m_mouseMode = MouseMode::None;
    m_pressCell = {};
    m_pressPoint = QPoint(-1, -1);
}

void GridCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    if (!hasFocus())
        setFocus();
    EndEditing(true);
    const QPoint point = event->position().toPoint();
    m_pressPoint = point;
    if (const int border = ColumnBorderAt(point); border >= 0) {
        m_mouseMode = MouseMode::ResizeColumn;
        m_resizeColumn = border;
        return;
    }
    const GridCellId cell = GetCellFromPt(point);
    m_pressCell = cell;
    if (!cell.IsValid()) {
        m_mouseMode = MouseMode::None;
        return;
    }
    if (cell.row < m_fixedRows) {
        m_mouseMode = MouseMode::FixedPress;
        return;
    }
    if (cell.col < m_fixedColumns) {
        m_mouseMode = MouseMode::None;
        return;
    }
    m_mouseMode = MouseMode::Select;
    if (event->modifiers() & Qt::ControlModifier) {
        ToggleCellSelection(cell);
        ChooseCell(cell, false, true);
        m_anchor = cell;
        return;
    }
    const bool extend = (event->modifiers() & Qt::ShiftModifier) != 0;
    // A click on the focus cell keeps the cell as it is: it starts no edit (a double click, F2 or
    // typing does) and leaves a cell of several selected to the release.
    if (m_focus == cell && IsCellSelected(cell.row, cell.col) && !extend)
        return;
    ChooseCell(cell, extend, false);
}

void GridCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_mouseMode == MouseMode::ResizeColumn) {
        QRect rect;
        GetCellRect(0, m_resizeColumn, rect);
        const int width = std::max(point.x() - rect.left(), 0);
        SetColumnWidth(m_resizeColumn, width);
        m_userWidths.insert(GetItemText(0, m_resizeColumn), width);
        return;
    }
    if (event->buttons() == Qt::NoButton) {
        if (ColumnBorderAt(point) >= 0)
            viewport()->setCursor(Qt::SplitHCursor);
        else
            viewport()->unsetCursor();
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void GridCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    const MouseMode mode = m_mouseMode;
    const GridCellId pressed = m_pressCell;
    CancelMousePress();
    const QPoint point = event->position().toPoint();
    const GridCellId cell = GetCellFromPt(point);
    if (mode == MouseMode::None || mode == MouseMode::ResizeColumn || !(cell == pressed))
        return;
    if (mode == MouseMode::FixedPress) {
        OnFixedRowClick(cell);
        return;
    }
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) && GetSelectedCount() > 1)
        SetFocusCell(cell);
    QRect rect;
    GetCellRect(cell.row, cell.col, rect);
    if (GridCell* target = GetCell(cell.row, cell.col))
        target->OnClick(cell.row, cell.col, rect, point);
}

void GridCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    CancelMousePress();
    const QPoint point = event->position().toPoint();
    const GridCellId cell = GetCellFromPt(point);
    if (!cell.IsValid() || cell.row < m_fixedRows || cell.col < m_fixedColumns)
        return;
    if (!(m_focus == cell)) {
        SetFocusCell(cell);
        SendNotify(GVN_SELCHANGED, cell.row, cell.col);
    }
    if (m_editable) {
        GridEditRequest request;
        request.byMouse = true;
        request.point = point;
        StartCellEdit(cell.row, cell.col, request);
        return;
    }
    QRect rect;
    GetCellRect(cell.row, cell.col, rect);
    GetCell(cell.row, cell.col)->OnClick(cell.row, cell.col, rect, point);
}

void GridCtrl::OnFixedRowClick(GridCellId cell)
{
    if (cell.row != 0 || cell.col == 0 || !m_headerSort)
        return;
    const int ascending = (cell.col != m_sortColumn || !m_sortAscending) ? 1 : 0;
    if (m_listener)
        m_listener->OnGridSort(*this, cell.col, ascending);
    if (GetColumnCount() > 1 && GetRowCount() > 2) {
        // Only the header of the column sorted by keeps the mark.
        if (m_sortColumn > 0 && m_sortColumn != cell.col && m_sortColumn < GetColumnCount())
            SetItemBkColour(0, m_sortColumn, QColor());
        SetItemBkColour(0, cell.col, ColorFromColorRef(kSortHeaderColour));
        m_sortColumn = cell.col;
        m_sortAscending = ascending != 0;
        Refresh();
    }
}

// ---------------------------------------------------------------- drops

void GridCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_dragAndDrop && event->source() != this && event->source() != viewport())
        event->acceptProposedAction();
    else
        event->ignore();
}

void GridCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_dragAndDrop && event->source() != this && event->source() != viewport())
        event->acceptProposedAction();
    else
        event->ignore();
}

void GridCtrl::dropEvent(QDropEvent* event)
{
    // Rows of this grid are never dragged, so any drop comes from outside: the view decides.
    if (!m_dragAndDrop || event->source() == this || event->source() == viewport()) {
        event->ignore();
        return;
    }
    if (m_listener && event->mimeData())
        m_listener->OnGridDrop(*this, *event->mimeData(), event->position().toPoint());
    viewport()->update();
    event->acceptProposedAction();
}

// ---------------------------------------------------------------- title tips

bool GridCtrl::GetTitleTip(int row, int col, QRect& textRect, QString& text) const
{
    const GridCell* cell = GetCell(row, col);
    if (!cell || cell->Text().isEmpty() || !GetCellRect(row, col, textRect))
        return false;
    textRect.adjust(GridCell::kMargin, 0, -GridCell::kMargin, 0);
    if (cell->Image() >= 0 && cell->Image() < static_cast<int>(m_images.size()))
        textRect.setLeft(textRect.left() + m_images[static_cast<size_t>(cell->Image())].width() + GridCell::kMargin);
    text = cell->Text();
    return textRect.width() > 0 && fontMetrics().horizontalAdvance(text) > textRect.width();
}

bool GridCtrl::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const GridCellId cell = GetCellFromPt(help->pos());
        QRect textRect;
        QString text;
        if (cell.IsValid() && !IsEditing() && GetTitleTip(cell.row, cell.col, textRect, text))
            QToolTip::showText(viewport()->mapToGlobal(textRect.topLeft()), text, viewport(), textRect);
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// ---------------------------------------------------------------- painting

void GridCtrl::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    ResetScrollBars();
}

void GridCtrl::scrollContentsBy(int dx, int dy)
{
    (void)dx, (void)dy;
    EndEditing(true);
    viewport()->update();
}

void GridCtrl::DrawRowCells(QPainter& painter, int row, int firstCol, int lastCol)
{
    GridRow* gridRow = RowAt(row);
    if (!gridRow || gridRow->height <= 0)
        return;
    for (int col = firstCol; col <= lastCol; ++col) {
        QRect rect;
        GetCellRect(row, col, rect);
        if (rect.width() <= 0)
            continue;
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
        GridCell* cell = gridRow->cells[static_cast<size_t>(col)].get();
        cell->Draw(painter, row, col, rect, true);
        painter.restore();
        painter.setPen(kGridLineColour);
        painter.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
        painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
        if (m_focus == GridCellId{row, col} && hasFocus())
            cell->DrawFocusFrame(painter, rect);
    }
}

void GridCtrl::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(viewport());
    const QRect area = viewport()->rect();
    painter.fillRect(area, GetGridBkColour());
    if (m_rows.empty() || m_columnWidths.empty())
        return;
    const int fixedWidth = FixedWidth();
    const int fixedHeight = FixedHeight();
    const int scrollX = ScrollX();
    const int scrollY = ScrollY();

    const int lastCol = GetColumnCount() - 1;
    int firstScrolledCol = m_fixedColumns;
    while (firstScrolledCol <= lastCol &&
           ColumnLeft(firstScrolledCol + 1) - scrollX <= fixedWidth)
        ++firstScrolledCol;
    int lastVisibleCol = firstScrolledCol;
    while (lastVisibleCol < lastCol && ColumnLeft(lastVisibleCol + 1) - scrollX < area.width())
        ++lastVisibleCol;

    int firstScrolledRow = std::max(RowAtY(fixedHeight + scrollY), m_fixedRows);
    if (RowAtY(fixedHeight + scrollY) < 0)
        firstScrolledRow = GetRowCount();

    const auto drawBand = [&](const QRect& clip, int rowFrom, int rowTo, int colFrom, int colTo) {
        if (clip.isEmpty() || colFrom > colTo)
            return;
        painter.save();
        painter.setClipRect(clip);
        for (int row = rowFrom; row < rowTo; ++row) {
            if (RowTop(row) - (row >= m_fixedRows ? scrollY : 0) >= area.height())
                break;
            DrawRowCells(painter, row, colFrom, colTo);
        }
        painter.restore();
    };
    const QRect scrolled(fixedWidth, fixedHeight, area.width() - fixedWidth, area.height() - fixedHeight);
    drawBand(scrolled, firstScrolledRow, GetRowCount(), firstScrolledCol, lastVisibleCol);
    drawBand(QRect(0, fixedHeight, fixedWidth, area.height() - fixedHeight), firstScrolledRow, GetRowCount(), 0,
             m_fixedColumns - 1);
    drawBand(QRect(fixedWidth, 0, area.width() - fixedWidth, fixedHeight), 0, m_fixedRows, firstScrolledCol,
             lastVisibleCol);
    drawBand(QRect(0, 0, fixedWidth, fixedHeight), 0, m_fixedRows, 0, m_fixedColumns - 1);
}

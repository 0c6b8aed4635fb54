#pragma once
// A grid of text cells with fixed header rows and columns, drawn and scrolled by itself. Every
// row holds one cell per column; the cells are created by CreateCell, so a derived grid decides
// their class. Rows may be hidden by giving them height 0. The grid tells its listener about
// focus changes, header clicks (kGridSortMessage) and drops from outside (kGridDropMessage).
#include "app/views/GridCell.h"
#include "app/views/GridRow.h"
#include "app/views/GridTypes.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QPixmap>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class GridListener;
class QKeyEvent;
class QLineEdit;
class QScrollBar;

class GridCtrl : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Makes the cells of a grid: the default class of every cell, or the class of one column.
    using CellFactory = std::function<std::unique_ptr<GridCell>()>;

    explicit GridCtrl(QWidget* parent = nullptr);
    ~GridCtrl() override;

    // Shape.
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    int GetColumnCount() const { return static_cast<int>(m_columnWidths.size()); }
    int GetFixedRowCount() const { return m_fixedRows; }
    int GetFixedColumnCount() const { return m_fixedColumns; }
    bool SetRowCount(int rows);
    bool SetColumnCount(int columns);
    // Fixed rows and columns are added when the grid has fewer rows or columns.
    bool SetFixedRowCount(int rows);
    bool SetFixedColumnCount(int columns);
    // Inserts a row before row `before` (-1 appends) with heading in column 0; the new row's
    // index, or -1.
    int InsertRow(const QString& heading, int before = -1);
    // Inserts a column before `before` (-1 appends) with heading in row 0; its index, or -1.
    int InsertColumn(const QString& heading, int before = -1);
    bool DeleteRow(int row);
    // Removes every row and column and sets the fixed counts to 0 and the focus cell to none.
    void DeleteAllItems();

    // Cells.
    GridCell* GetCell(int row, int col) const;
    bool IsValid(int row, int col) const;
    QString GetItemText(int row, int col) const;
    bool SetItemText(int row, int col, const QString& text);
    QColor GetItemBkColour(int row, int col) const;
    bool SetItemBkColour(int row, int col, const QColor& colour);
    QColor GetItemFgColour(int row, int col) const;
    bool SetItemFgColour(int row, int col, const QColor& colour);
    int GetItemImage(int row, int col) const;
    bool SetItemImage(int row, int col, int image);
    unsigned GetItemState(int row, int col) const;
    bool SetItemState(int row, int col, unsigned state);
    bool SetItem(int row, int col, const GridItem& item);
    // Replaces the cell at (row, col) by a new one of the factory's class with the same content.
    bool SetCellType(int row, int col, const CellFactory& factory);
    // The class of cells created from now on (default: GridCell).
    void SetDefaultCellType(CellFactory factory);

    // Sizes.
    int GetRowHeight(int row) const;
    bool SetRowHeight(int row, int height);
    int GetColumnWidth(int col) const;
    bool SetColumnWidth(int col, int width);
    int DefaultRowHeight() const;
    // Widens or narrows the column to its widest cell (header row included).
    bool AutoSizeColumn(int col);
    // The width the user gave the column by dragging its header border, remembered by the
    // header's text across rebuilds of the grid (DeleteAllItems); -1 when the user gave none.
    int UserColumnWidth(int col) const;
    void AutoSizeColumns();
    // The width of a cell's text in metrics' font, as the cells measure it for their extent.
    int TextWidth(const QString& text, const QFontMetrics& metrics) const;

    // Colours of cells that have none of their own.
    void SetDefCellBkColour(const QColor& colour);
    QColor GetDefCellBkColour() const { return m_defaultBack; }
    QColor GetFixedBkColour() const;
    QColor GetGridBkColour() const;

    // Behaviour switches.
    void SetEditable(bool editable) { m_editable = editable; }
    bool IsEditable() const { return m_editable; }
    void EnableDragAndDrop(bool enable);
    bool IsDragAndDropEnabled() const { return m_dragAndDrop; }
    void SetHeaderSort(bool sortOnClick) { m_headerSort = sortOnClick; }
    bool GetHeaderSort() const { return m_headerSort; }
    void SetSortColumn(int col) { m_sortColumn = col; }
    int GetSortColumn() const { return m_sortColumn; }
    void SetSortAscending(bool ascending) { m_sortAscending = ascending; }
    bool GetSortAscending() const { return m_sortAscending; }

    // Focus cell and selection, as item views have them: a click or a cursor key selects the
    // focus cell alone; with Shift the rectangle from the anchor (the cell last chosen without
    // Shift) to the focus cell; Ctrl+click and Ctrl+Space add or remove one cell, Ctrl with a
    // cursor key moves the focus alone. Setting the focus cell from code selects it, makes it the
    // anchor and sends no GVN_SELCHANGED; a click or a key that moves the focus does.
    GridCellId GetFocusCell() const { return m_focus; }
    void SetFocusCell(int row, int col);
    void SetFocusCell(GridCellId cell) { SetFocusCell(cell.row, cell.col); }
    GridCellId GetSelectionAnchor() const { return m_anchor; }
    void ResetSelectedRange();
    bool IsCellSelected(int row, int col) const;
    // Selects the rectangle of shown, non-fixed cells between the two corners, and nothing else.
    void SelectRange(GridCellId from, GridCellId to);
    int GetSelectedCount() const { return static_cast<int>(m_selected.size()); }
    // The rows that hold a selected cell, top to bottom.
    std::vector<int> GetSelectedRows() const;

    // Drawing.
    // While drawing is off nothing is repainted and the scroll bars are not recomputed;
    // switching it on again repaints (and recomputes the scroll bars when asked).
    void SetRedraw(bool allow, bool resetScrollBars = false);
    bool IsRedrawAllowed() const { return m_allowDraw; }
    void RedrawCell(int row, int col);
    void RedrawRow(int row);
    void Refresh();
    void SetImageList(std::vector<QPixmap> images) { m_images = std::move(images); }
    const std::vector<QPixmap>& ImageList() const { return m_images; }

    // Geometry in control coordinates. A cell scrolled out of sight still has a rectangle.
    bool GetCellRect(int row, int col, QRect& rect) const;
    GridCellId GetCellFromPt(QPoint point) const;
    void EnsureVisible(int row, int col);

    // The horizontal scroll bar shared with the host (a tab control's bar): when set, the grid
    // hides its own horizontal bar and scrolls with the shared one.
    void SetSharedHorizontalScrollBar(QScrollBar* bar);
    QScrollBar* EffectiveHorizontalScrollBar() const;
    void ResetScrollBars();

    void SetListener(GridListener* listener) { m_listener = listener; }
    GridListener* Listener() const { return m_listener; }

    // In-place editing.
    bool IsEditing() const { return m_editor != nullptr; }
    QLineEdit* Editor() const { return m_editor; }
    // Opens the editor over rect with text; selectAll selects it, else the cursor goes to the end.
    bool OpenEditor(int row, int col, const QRect& rect, const QString& text, bool selectAll);
    void EndEditing(bool commit);

protected:
    // The cell that goes at (row, col) of a new row or column.
    virtual std::unique_ptr<GridCell> CreateCell(int row, int col);
    // Starts an edit of (row, col) if the grid and the cell allow it.
    bool StartCellEdit(int row, int col, const GridEditRequest& request);
    // The header (fixed row) cell was clicked.
    virtual void OnFixedRowClick(GridCellId cell);
    // A left-button press is underway (pressed and not yet released).
    bool IsMouseOperationInProgress() const { return m_mouseMode != MouseMode::None; }
    // Forgets the press in progress, as if the button had not been pressed.
    void CancelMousePress();

    // Row storage for derived grids that move rows around.
    GridRow* RowAt(int row) const;
    int FindRow(const GridRow* row) const;
    std::vector<std::unique_ptr<GridRow>>& Rows() { return m_rows; }
    // Rows were reordered or heights changed directly: positions are measured again.
    void RowsChanged();
    // Deletes rows first .. first + count - 1.
    bool DeleteRows(int first, int count);
    // Tells every cell of rows from `first` on its coordinates.
    void StampRows(int first);
    void StampRow(int row);
    // Sends a notification to the listener; its answer (0 without a listener).
    int SendNotify(int code, int row, int col);
    // Moves the focus as the cursor key of the event says (arrows, Home, End, Page Up, Page Down;
    // Ctrl+Home and Ctrl+End go to the first and last row), extending the selection with Shift:
    // false when the key is none of these.
    bool MoveFocusByKey(const QKeyEvent& event);
    // Puts newRows in place of rows first .. first + newRows.size() - 1 (the same rows in another
    // order); the focus cell follows its row, and the rows are stamped again.
    void ReorderRows(int first, std::vector<std::unique_ptr<GridRow>> newRows);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The title tip for a cell: the text rectangle to show it over and the text; false for none.
    virtual bool GetTitleTip(int row, int col, QRect& textRect, QString& text) const;

private:
    enum class MouseMode { None, Select, FixedPress, ResizeColumn };

    std::unique_ptr<GridRow> MakeRow(int row);
    int FixedHeight() const;
    int FixedWidth() const;
    int RowTop(int row) const;        // content coordinates: rows stacked from 0
    int ColumnLeft(int col) const;
    int TotalHeight() const;
    int TotalWidth() const;
    void EnsureRowTops() const;
    void InvalidateLayout();
    void InvalidateColumns() { m_columnLeftsValid = false; }
    void EnsureColumnLefts() const;
    int RowAtY(int y) const;          // content y -> row, -1 outside
    int ColumnAtX(int x) const;
    int ScrollX() const;
    int ScrollY() const;
    int ColumnBorderAt(QPoint point) const;
    void ShiftFocusForInsert(int row);
    // The first shown row (height above 0) or column (width above 0) that is not fixed, from
    // `from` on in the direction of step; -1 when there is none.
    int ShownRowFrom(int from, int step) const;
    int ShownColumnFrom(int from, int step) const;
    // The shown row a page (the height of the scrolled area) above or below row.
    int RowAPageFrom(int row, int step) const;
    // The focus goes to cell: selected alone, added to the anchor's rectangle (extend) or moved
    // without touching the selection (moveOnly); GVN_SELCHANGED when the focus cell changed.
    void ChooseCell(GridCellId cell, bool extend, bool moveOnly);
    void ToggleCellSelection(GridCellId cell);
    void DrawRowCells(QPainter& painter, int row, int firstCol, int lastCol);
    // Scroll bars are measured once after a burst of changes, not after each one.
    void UpdateScrollBarsIfAllowed();
    void changeEvent(QEvent* event) override;

    std::vector<std::unique_ptr<GridRow>> m_rows;
    std::vector<int> m_columnWidths;
    // Left edges of the columns and the total width, measured again after a width changed.
    mutable std::vector<int> m_columnLefts;
    mutable bool m_columnLeftsValid = false;
    QHash<QString, int> m_userWidths;
    // While a column is sized, its texts are first measured roughly (the sum of their
    // characters' advances, kept per character) and then only the widest exactly: shaping every
    // text of a large grid costs seconds.
    mutable bool m_roughTextWidths = false;
    mutable QHash<char16_t, int> m_charAdvances;
    int m_fixedRows = 0;
    int m_fixedColumns = 0;
    CellFactory m_defaultCellFactory;

    mutable std::vector<int> m_rowTops;   // m_rows.size() + 1 entries when valid
    mutable bool m_rowTopsValid = false;

    QColor m_defaultBack;
    bool m_editable = false;
    bool m_dragAndDrop = false;
    bool m_headerSort = false;
    int m_sortColumn = -1;
    bool m_sortAscending = true;
    bool m_allowDraw = true;
    bool m_scrollBarsPending = false;
    int m_defaultRowHeight = 20;

    GridCellId m_focus;
    GridCellId m_anchor;
    std::vector<GridCell*> m_selected;

    std::vector<QPixmap> m_images;
    GridListener* m_listener = nullptr;
    QPointer<QScrollBar> m_sharedHorizontal;

    MouseMode m_mouseMode = MouseMode::None;
    GridCellId m_pressCell;
    QPoint m_pressPoint;
    int m_resizeColumn = -1;

    QLineEdit* m_editor = nullptr;
    GridCellId m_editCell;
};

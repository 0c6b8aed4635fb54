#pragma once
// What the product-structure view and the summary-BOM views share: their grid and how it is set
// up, their row images, the renumbering of their rows after a sort, their context menus and what
// they show in the node-properties pane.
//
// The row images of the product-structure and summary-BOM views: a strip of eleven 16 x 16
// images. The rows use 0 (top-level assembly), 2 (sub-assembly with a design drawing), 3
// (sub-assembly without one), 5 (part with a design drawing) and 6 (part without one).
#include "app/views/GridTypes.h"

#include <QPixmap>
#include <QString>

#include <functional>
#include <map>
#include <vector>

class CommandTarget;
class QAction;
class CQuorelDelvanDoc;
class CTreeGridCtrl;
class CTreeNode;
class Document;
class DocumentView;
class GridListener;
class QMenu;
class QPoint;
class QWidget;
class TableViewPanes;

std::vector<QPixmap> TableViewImages();

// The tree grid of a table view (object name "grid<gridId>", the row images, sorting by header
// clicks, listener told of its events), filling view. The document's updates sent by any other
// view than self call rebuild.
CTreeGridCtrl* CreateTableViewGrid(QWidget& view, DocumentView& self, Document& document, int gridId,
                                   GridListener& listener, std::function<void()> rebuild);

// Readies the emptied grid for new rows: editable, drag and drop on, background 0xE0FFFF, one
// fixed row and column, drawing off, check boxes in the tree column.
void PrepareTableViewGrid(CTreeGridCtrl& grid);
// Fits the shown columns to their texts (a column the user sized keeps its width) and draws the
// grid again once its rows are in.
void ShowBuiltTableViewGrid(CTreeGridCtrl& grid);

// Fills the node-properties pane's field options from the project and shows the first active
// title table of its configuration there (else the first active property table).
void ShowProjectInNodeProperties(TableViewPanes& panes, CQuorelDelvanDoc& document);

// Numbers the rows below node in tree order from start ("%d" in column 0) and gives every cell of
// each row the next background of the alternation (0xE0FFFF when alternate is set, else
// 0xFFC6C6; alternate flips per row). The next free number.
int RenumberTreeRows(CTreeGridCtrl& grid, const CTreeNode* node, int start, bool& alternate);

// The sort fields of a view: column (1 .. columns - 1) -> whether it is the current sort field.
using SortFieldMap = std::map<int, bool>;

// Fills the map, when it is empty, with columns 1 .. columns - 1 of the grid, sortColumn checked.
void FillSortFields(SortFieldMap& fields, const CTreeGridCtrl& grid, int sortColumn);
// The first checked column, or 0.
int CheckedSortField(const SortFieldMap& fields);
// Moves the check to column (nothing checked when column has no entry): true when it has one.
bool CheckSortField(SortFieldMap& fields, int column);

// Puts one item per grid column 1 .. columns - 1 at the top of menu (id firstId + column, the
// column's header as text), then a separator. Items beyond lastHandledId are disabled. Each item
// calls run with its id.
void AddSortFieldItems(QMenu& menu, const CTreeGridCtrl& grid, int firstId, int lastHandledId,
                       const std::function<void(int)>& run, const std::function<bool(int)>& checked);

// Context menus. A view's menu item runs target.OnCommand(id); its state comes from
// target.UpdateCommandUI (an item the target does not handle is disabled, never dead). The
// item's data is its id.
QAction* AddCommandItem(QMenu& menu, QWidget& view, CommandTarget& target, const QString& text, int id);
// The cell whose rectangle holds point (in the grid's viewport); an invalid id when none does.
GridCellId TableViewCellAt(const CTreeGridCtrl& grid, const QPoint& point);
// The header row's menu "全选": select all and select none.
QMenu* NewSelectAllMenu(QWidget& view, CommandTarget& target, int selectAllId, int selectNoneId);
// The submenu "排序方式(&O)" of menu: ascending, descending, then one item per sort column
// (firstFieldId + column, those past lastFieldId disabled).
void AddSortOrderMenu(QMenu& menu, QWidget& view, CommandTarget& target, const CTreeGridCtrl& grid,
                      int ascendingId, int descendingId, int firstFieldId, int lastFieldId);

// The command that changes the document's configuration: the dialog over the document alone.
void RunModifyConfig(QWidget* parent, CQuorelDelvanDoc& document);

// The report command of a table view: the report dialog over the tabs of the document's sheet
// view, the active tab's table checked at first.
void RunTableViewReport(QWidget* parent, CQuorelDelvanDoc& document);

#pragma once
// What the product-structure view and the summary-BOM views share: their row images, the
// renumbering of their rows after a sort and the sort popup of their context menus.
//
// The row images of the product-structure and summary-BOM views: a strip of eleven 16 x 16
// images. The rows use 0 (top-level assembly), 2 (sub-assembly with a design drawing), 3
// (sub-assembly without one), 5 (part with a design drawing) and 6 (part without one).
#include <QPixmap>
#include <QString>

#include <functional>
#include <map>
#include <vector>

class CQuorelDelvanDoc;
class CTreeGridCtrl;
class CTreeNode;
class QMenu;
class QWidget;

std::vector<QPixmap> TableViewImages();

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

// The report command of a table view: the report dialog over the tabs of the document's sheet
// view, the active tab's table checked at first.
void RunTableViewReport(QWidget* parent, CQuorelDelvanDoc& document);

/*
 * Sets up the tree grids of the table views and provides their row images, numbering, sort menus
 * and dialogs. A view creates its grid once, calls PrepareTableViewGrid before filling the rows
 * and ShowBuiltTableViewGrid afterwards; the first turns redrawing off and the second turns it on
 * again. Menu items carry command ids and ask the CommandTarget for their state, so the view
 * decides what is enabled or ticked. The sort choice lives in a map owned by the caller, with one
 * entry per column.
 */
#include "app/views/TableViewSupport.h"

#include "app/settings/CModifyCurConfig.h"
#include "app/settings/OpenProjects.h"
#include "app/shell/CGeneralProperViewBar.h"
#include "app/shell/CQuorelDelvanDoc.h"
#include "app/shell/PaneKey.h"
#include "app/shell/SheetViewInterface.h"
#include "app/shell/UserPrompts.h"
#include "app/views/CTreeGridCellCheck.h"
#include "app/views/CTreeGridCtrl.h"
#include "app/views/ReportOutputCommand.h"
#include "app/views/TableViewPanes.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/model/CResourceString.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace {

enum class Shape { Assembly, Part, Blank };

// A look without a drawing gets a red cross at the lower right; for a blank one the other two
// fields are not used.
struct ImageLook {
    Shape shape;
    QColor fill;
    bool withDrawing;
};

// One entry per image of the strip; the unused places are blank.
const ImageLook kImages[] = {
    {Shape::Assembly, QColor(0xD0, 0x40, 0x40), true},   // 0 top-level assembly
    {Shape::Blank, QColor(), false},
    {Shape::Assembly, QColor(0x30, 0x70, 0xC0), true},   // 2 sub-assembly with drawing
    {Shape::Assembly, QColor(0x90, 0x90, 0x90), false},  // 3 sub-assembly without drawing
    {Shape::Blank, QColor(), false},
    {Shape::Part, QColor(0x30, 0x90, 0x40), true},       // 5 part with drawing
    {Shape::Part, QColor(0x90, 0x90, 0x90), false},      // 6 part without drawing
    {Shape::Blank, QColor(), false},
    {Shape::Blank, QColor(), false},
    {Shape::Blank, QColor(), false},
    {Shape::Blank, QColor(), false},
};

QPixmap Draw(const ImageLook& look)
{
    QPixmap image(16, 16);
    // A new pixmap has undefined pixels, so it is cleared even when nothing else will be drawn.
    image.fill(Qt::transparent);
    if (look.shape == Shape::Blank)
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is one pixel wide and the block edges lie on half pixels, which keeps straight lines
    // sharp under antialiasing: an edge at 1.5 fills exactly pixel 1.
    painter.setPen(QPen(look.fill.darker(150), 1));
    painter.setBrush(look.fill);
    if (look.shape == Shape::Assembly) {
        // Three stacked blocks.
        painter.drawRect(QRectF(1.5, 9.5, 6, 5));
        painter.drawRect(QRectF(8.5, 9.5, 6, 5));
        painter.drawRect(QRectF(4.5, 2.5, 7, 6));
    } else {
        painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        // The white inner circle turns the disc into a ring.
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(6, 6, 4, 4));
    }
    if (!look.withDrawing) {
        painter.setPen(QPen(QColor(0xC0, 0, 0), 1.5));
        painter.drawLine(QPointF(11, 11), QPointF(15, 15));
        painter.drawLine(QPointF(15, 11), QPointF(11, 15));
    }
    return image;
}

} // namespace

// The position in the result is the image number, so blank entries are kept to leave the later
// images in place.
std::vector<QPixmap> TableViewImages()
{
    std::vector<QPixmap> images;
    for (const ImageLook& look : kImages)
        images.push_back(Draw(look));
    return images;
}

// The grid is a child of view, which destroys it. The connection uses view as its context object
// and therefore ends with the view or the document, whichever goes first. self is kept by address
// and must stay valid as long as that connection.
CTreeGridCtrl* CreateTableViewGrid(QWidget& view, DocumentView& self, Document& document, int gridId,
                                   GridListener& listener, std::function<void()> rebuild)
{
    auto* grid = new CTreeGridCtrl(&view);
    grid->setObjectName(QStringLiteral("grid%1").arg(gridId));
    grid->SetImageList(TableViewImages());
    grid->SetHeaderSort(true);
    grid->SetListener(&listener);
    // The document's updates (the end of a batch of drawings, among others) rebuild the rows.
    QObject::connect(&document, &Document::updateAllViews, &view,
                     [self = &self, rebuild = std::move(rebuild)](DocumentView* sender, int) {
                         // An update sent by this view itself does not rebuild its rows.
                         if (sender != self)
                             rebuild();
                     });
    // view must not have a layout yet, since Qt does not replace an existing one with this.
    auto* layout = new QVBoxLayout(&view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    return grid;
}

void PrepareTableViewGrid(CTreeGridCtrl& grid)
{
    grid.SetEditable(true);
    grid.EnableDragAndDrop(true);
    // A COLORREF has blue in its highest colour byte: 0xE0FFFF is red 255, green 255 and blue 224,
    // a light yellow.
    grid.SetDefCellBkColour(ColorFromColorRef(0xE0FFFF));
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    // Redrawing stays off while the rows are filled, so ShowBuiltTableViewGrid must follow on
    // every path.
    grid.SetRedraw(false);
    grid.SetTreeColumnCellType<CTreeGridCellCheck>();
}

void ShowBuiltTableViewGrid(CTreeGridCtrl& grid)
{
    for (int col = 0; col < grid.GetColumnCount(); ++col) {
        // Columns of width 0 are hidden, and sizing them would bring them back.
        if (grid.GetColumnWidth(col) <= 0)
            continue;
        // A column the user sized keeps its width when the rows are built again.
        if (const int width = grid.UserColumnWidth(col); width >= 0)
            grid.SetColumnWidth(col, width);
        else
            grid.AutoSizeColumn(col);
    }
    // Turned on only after the widths are set, so the grid is not painted with interim ones.
    grid.SetRedraw(true, true);
}

void ShowProjectInNodeProperties(TableViewPanes& panes, CQuorelDelvanDoc& document)
{
    CGeneralProperViewBar* properties = panes.NodeProperties();
    if (!properties)
        return;
    CInfoDelvanProject& project = document.GetProject();
    // Without a print configuration the units system is taken as 1.
    const int units = project.m_pPrintSettingConfig ? project.m_pPrintSettingConfig->UnitsSystem : 1;
    properties->FillFieldOptions(PaneKey::Of(&document), project.m_pProportionList.get(), units);
    const CQuorelTableConfig* shown = nullptr;
    if (const CQuorelDelvanConfig* config = project.m_pQuorelDelvanConfig.get()) {
        // Title tables take precedence: property tables are searched only when no active title was
        // found, wherever they stand in the list. Within each pass the first match wins, because a
        // set pointer blocks the later ones.
        for (const CQuorelTableConfig& table : config->TableConfigs())
            if (table.IsActive() && table.IsTitle() && !shown)
                shown = &table;
        for (const CQuorelTableConfig& table : config->TableConfigs())
            if (table.IsActive() && table.IsPropertyTable() && !shown)
                shown = &table;
    }
    // When no table qualifies, the pane has its field options filled but is given no title
    // properties.
    if (shown) {
        CTablePrototype prototype;
        shown->GetTablePrototype(prototype);
        properties->ShowTitleProperties(&prototype, PaneKey::Of(&document));
    }
}

// Numbers the rows below node depth first and returns the next free number. From start 1, two
// children of which the first has one child of its own get 1 and 3, the grandchild gets 2, and the
// result is 4. alternate is passed by reference so that the two colours keep alternating across
// levels.
int RenumberTreeRows(CTreeGridCtrl& grid, const CTreeNode* node, int start, bool& alternate)
{
    if (!node)
        return start;
    const QColor even = ColorFromColorRef(0xE0FFFF);
    // Read as a COLORREF this is red 198, green 198 and blue 255, a light blue.
    const QColor odd = ColorFromColorRef(0xFFC6C6);
    int number = start;
    for (int i = 0; i < node->ChildCount(); ++i) {
        const CTreeNode* child = node->Child(i);
        const int row = grid.GetNodeRow(child);
        // The cells are changed directly; the caller repaints the grid once.
        const QColor& back = alternate ? even : odd;
        for (int col = 0; col < grid.GetColumnCount(); ++col)
            if (GridCell* cell = grid.GetCell(row, col)) {
                cell->SetBackColour(back);
                // Column 0 shows the running number; the other cells change only their colour.
                if (col == 0)
                    cell->SetText(QString::number(number));
            }
        alternate = !alternate;
        // The + 1 accounts for this child, and the returned number for all its descendants.
        number = RenumberTreeRows(grid, child, number + 1, alternate);
    }
    return number;
}

void FillSortFields(SortFieldMap& fields, const CTreeGridCtrl& grid, int sortColumn)
{
    // A map that is already filled is left alone, so the choice made earlier survives another
    // call.
    if (!fields.empty())
        return;
    // Column 0 holds the row numbers and gets no entry. A sortColumn of 0 or outside the grid
    // leaves every field unticked.
    for (int col = 1; col < grid.GetColumnCount(); ++col)
        fields[col] = col == sortColumn;
}

int CheckedSortField(const SortFieldMap& fields)
{
    for (const auto& [column, checked] : fields)
        if (checked)
            return column;
    // 0 can stand for no choice because FillSortFields gives that column no entry.
    return 0;
}

bool CheckSortField(SortFieldMap& fields, int column)
{
    // All ticks are cleared first, so at most one field is ticked afterwards. An unknown column
    // leaves none ticked and returns false.
    for (auto& entry : fields)
        entry.second = false;
    const auto found = fields.find(column);
    if (found == fields.end())
        return false;
    found->second = true;
    return true;
}

void AddSortFieldItems(QMenu& menu, const CTreeGridCtrl& grid, int firstId, int lastHandledId,
                       const std::function<void(int)>& run, const std::function<bool(int)>& checked)
{
    // The first action is looked up once, before anything is inserted; putting each field in front
    // of it keeps them in column order at the top. In an empty menu it is null, and Qt then
    // appends.
    QAction* before = menu.actions().isEmpty() ? nullptr : menu.actions().front();
    int inserted = 0;
    for (int col = 1; col < grid.GetColumnCount(); ++col) {
        // The id counts from column 0, which is not offered: with firstId 100 and lastHandledId
        // 110, column 1 gets 101, and column 11 gets 111 and is disabled.
        const int id = firstId + col;
        auto* action = new QAction(grid.GetItemText(0, col), &menu);
        action->setData(id);
        action->setCheckable(true);
        action->setChecked(checked(id));
        // Columns past the handled ids cannot be sorted from the menu: offered, but disabled.
        action->setEnabled(id <= lastHandledId);
        // run and id are captured by value because the action is triggered long after this
        // function has returned.
        QObject::connect(action, &QAction::triggered, &menu, [run, id] { run(id); });
        menu.insertAction(before, action);
        ++inserted;
    }
    // The separator goes in front of the same action and so divides the fields from the older
    // items.
    if (inserted > 0)
        menu.insertSeparator(before);
}

// The target is captured by address and must stay alive while the item can be triggered. Its state
// is asked here once, so a menu shows the state at the time it was built.
QAction* AddCommandItem(QMenu& menu, QWidget& view, CommandTarget& target, const QString& text, int id)
{
    QAction* action = menu.addAction(text, &view, [target = &target, id] { target->OnCommand(id); });
    action->setData(id);
    // An item that the view does not handle is disabled, never dead.
    CommandState state;
    const bool handled = target.UpdateCommandUI(id, state);
    // An item is checkable only while its command is ticked, so ordinary commands are not shown as
    // check items.
    action->setCheckable(handled && state.checked);
    action->setChecked(handled && state.checked);
    action->setEnabled(handled && state.enabled);
    return action;
}

GridCellId TableViewCellAt(const CTreeGridCtrl& grid, const QPoint& point)
{
    const GridCellId cell = grid.GetCellFromPt(point);
    QRect rect;
    // The found cell counts only when its rectangle really contains the point; otherwise the
    // caller gets an empty id.
    if (!cell.IsValid() || !grid.GetCellRect(cell.row, cell.col, rect) || !rect.contains(point))
        return {};
    return cell;
}

QMenu* NewSelectAllMenu(QWidget& view, CommandTarget& target, int selectAllId, int selectNoneId)
{
    // The menu is a child of view and lives as long as view does unless it is deleted earlier.
    auto* menu = new QMenu(QStringLiteral("全选"), &view);
    AddCommandItem(*menu, view, target, QStringLiteral("全选(&S)"), selectAllId);
    AddCommandItem(*menu, view, target, QStringLiteral("取消全选(&C)"), selectNoneId);
    return menu;
}

void AddSortOrderMenu(QMenu& menu, QWidget& view, CommandTarget& target, const CTreeGridCtrl& grid,
                      int ascendingId, int descendingId, int firstFieldId, int lastFieldId)
{
    QMenu* order = menu.addMenu(QStringLiteral("排序方式(&O)"));
    AddCommandItem(*order, view, target, QStringLiteral("递增(&A)"), ascendingId);
    AddCommandItem(*order, view, target, QStringLiteral("递减(&D)"), descendingId);
    // The menu already holds the two directions, so the fields land above them, followed by a
    // separator. A field is ticked only when the target handles its id and reports it as checked.
    AddSortFieldItems(
        *order, grid, firstFieldId, lastFieldId, [target = &target](int id) { target->OnCommand(id); },
        [target = &target](int id) {
            CommandState state;
            return target->UpdateCommandUI(id, state) && state.checked;
        });
}

void RunModifyConfig(QWidget* parent, CQuorelDelvanDoc& document)
{
    // The dialog's project list holds just this document, which is also the active one.
    OpenProjects projects;
    projects.active = &document;
    projects.documents.push_back(&document);
    CModifyCurConfig dialog(projects, parent);
    UserPrompts::Current().RunDialog(dialog);
}

void RunTableViewReport(QWidget* parent, CQuorelDelvanDoc& document)
{
    ReportSource source = ReportSourceOf(document);
    // Without a sheet view the report dialog still runs, with no tables and no active tab.
    if (SheetViewInterface* sheet = document.GetSheetView()) {
        // The product grid is looked up by the same text that ReportTablesFromTabs compares the
        // labels with, so the two must use the same string.
        const CResourceString productLabel(kProductStructureTabStringId, QStringLiteral("产品结构树"));
        source.tables = ReportTablesFromTabs(sheet->TabLabels(), sheet->TabGrid(productLabel.Text()),
                                             [sheet](const QString& label) { return sheet->TabGrid(label); });
        source.activeTable = sheet->ActiveTabLabel();
    }
    RunReportOutput(parent, ReportOrigin::TableView, source);
}

/*
 * Shows a project's product structure as a tree of rows with check boxes and carries out the
 * commands that work on those rows. OnUpdate rebuilds the whole grid from the structure, and a row
 * carries a plain pointer to its node; sorting rearranges the rows and leaves the structure as it
 * is. Selecting a row fills the preview, property and table panes from its node. Rows and panes
 * must let go of the nodes before any are deleted, as DeleteNodes does. Checks survive a rebuild
 * through row identities, which are hashes and not pointers.
 */
#include "app/views/CProductStructureView.h"

#include "app/shell/CGeneralProperViewBar.h"
#include "app/shell/CQuorelDelvanDoc.h"
#include "app/shell/CQuorelTableViewBar.h"
#include "app/shell/MainFrameInterface.h"
#include "app/shell/PaneKey.h"
#include "app/shell/SheetViewInterface.h"
#include "app/shell/ShownFields.h"
#include "app/shell/UserPrompts.h"
#include "app/views/CTreeGridCellCheck.h"
#include "app/views/CTreeGridCtrl.h"
#include "app/views/ReportOutputCommand.h"
#include "app/views/TableViewPanes.h"
#include "app/views/TreeTextComparison.h"
#include "core/config/MainUserPreference.h"
#include "core/extraction/CDrawingInfoField.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/extraction/CQuorelTable.h"
#include "core/extraction/CTableRecord.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CProductStructure.h"
#include "core/model/CProductStructureNode.h"
#include "core/model/CProductUnit.h"
#include "core/model/CReport.h"
#include "core/model/CResourceString.h"
#include "host/CDelvanContex.h"
#include "office/project/MergedDrawings.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHashFunctions>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {

// Row colours (0x00BBGGRR).
constexpr std::uint32_t kAssemblyColour = 0xFF8080;
constexpr std::uint32_t kEvenColour = 0xE0FFFF;
constexpr std::uint32_t kOddColour = 0xFFC6C6;
constexpr std::uint32_t kNewUnitColour = 0xEE82EE;
constexpr int kNumberColumnWidth = 18;

bool IsVisibleField(const CDrawingInfoField& field)
{
    return (field.Flag & FIELD_HIDDEN) == 0;
}

QString HeaderOf(const CDrawingInfoField& field)
{
    return field.Label.isEmpty() ? field.Name : field.Label;
}

QString ValueText(const CTableRecord& record, int index)
{
    const platform::Variant* value = record.ValueAt(index);
    return value ? value->ToString() : QString();
}

// Every node below node, parents first.
template <class Visit>
void ForEachStructureNode(CProductStructureNode* node, Visit visit)
{
    for (CProductStructureNode* child = node ? node->m_pFirstChild : nullptr; child; child = child->m_pNextCousin) {
        visit(child);
        ForEachStructureNode(child, visit);
    }
}

} // namespace

CProductStructureView::CProductStructureView(CQuorelDelvanDoc& document, QWidget* parent) : TableViewWidget(parent)
{
    m_pGrid = CreateTableViewGrid(*this, *this, document, kGridId, *this, [this] { OnUpdate(); });
    // The grid's own right clicks come here (it has no menu of its own).
    m_pGrid->setContextMenuPolicy(Qt::DefaultContextMenu);
}

CProductStructureView::~CProductStructureView()
{
    // Detached first, so that the grid cannot call back into a view that is being destroyed.
    m_pGrid->SetListener(nullptr);
}

CQuorelDelvanDoc* CProductStructureView::Document() const
{
    return dynamic_cast<CQuorelDelvanDoc*>(GetDocument());
}

CProductStructure* CProductStructureView::Structure() const
{
    CQuorelDelvanDoc* doc = Document();
    return doc ? doc->GetProject().m_pProductStructure.get() : nullptr;
}

void CProductStructureView::OnInitialUpdate()
{
    // The rows come first: OnActivateView ends by showing the node under the focus cell, which it
    // looks up in the grid.
    OnUpdate();
    // The panes are set up for the project as it is now (its configuration read from its file).
    if (isVisible())
        OnActivateView(true);
}

void CProductStructureView::ResetTree()
{
    // Must run before the rows go, since it reads their check cells and finds the identities by
    // tree node.
    KeepChecks();
    m_pGrid->DeleteAllTreeRows();
    m_cRowIdentities.clear();
    m_pLastSelected = nullptr;
    m_pContextNode = nullptr;
    m_nContextRow = m_nContextCol = -1;
    m_nRowCounter = 0;
}

// ---------------------------------------------------------------------------------------------
// Building

void CProductStructureView::OnUpdate()
{
    CProductStructure* structure = Structure();
    if (!structure)
        return;
    ResetTree();
    CTreeGridCtrl& grid = *m_pGrid;
    PrepareTableViewGrid(grid);

    const CTablePrototype& prototype = structure->m_cPrototype;
    // Without fields there is nothing to show in rows, so just the headers are put up. Checks kept
    // by ResetTree stay in m_cKeptChecks for a later build that has rows.
    if (prototype.GetSize() == 0) {
        ShowConfigurationHeader();
        return;
    }
    InsertFieldColumns(prototype);
    grid.SetColumnWidth(0, kNumberColumnWidth);

    // Drawing stays off while the rows go in: each repaint of a cell would measure every row again.
    m_nRowCounter = 0;
    std::unordered_map<std::size_t, int> identities;
    for (CProductStructureNode* top = structure->m_cRootNode.m_pFirstChild; top; top = top->m_pNextCousin)
        BuildRows(top, nullptr, 0, identities);

    FillSortFields(m_cSortFields, grid, m_nSortColumn);
    // The header is row 0, so more than 2 rows means at least two rows to order; a single one
    // needs no sort.
    if (grid.GetRowCount() > 2 && m_nSortColumn > 0)
        Sort(m_nSortDirection);
    RestoreChecks();
    ShowBuiltTableViewGrid(grid);
}

// Names a row in a way that outlives a rebuild, which tree node pointers do not. The parent's
// identity is the seed of the hash, so one unit under two assemblies normally gets two different
// identities, and a row moved to another parent gets a new one.
std::size_t CProductStructureView::RowIdentity(const CProductStructureNode& node, std::size_t parentIdentity,
                                               std::unordered_map<std::size_t, int>& identities)
{
    // A unit's number names it; a unit without one goes by its drawing (or by the node).
    const QString key = node.m_pUnit ? node.m_pUnit->m_strKey.trimmed() : QString();
    // The first row of a unit keeps the plain hash; the second finds an earlier count of 1 and is
    // hashed once more with 1, the third with 2.
    std::size_t identity = 0;
    if (!key.isEmpty()) {
        identity = qHashMulti(parentIdentity, key);
    } else {
        const CDrawingWindow* design = node.GetDesignArchive();
        identity = qHashMulti(parentIdentity, u'#', design ? design->RetHandle().Value() : node.RetHandle().Value());
    }
    // Rows of one unit under one parent are told apart by their order.
    if (const int earlier = identities[identity]++; earlier > 0)
        identity = qHashMulti(identity, earlier);
    return identity;
}

void CProductStructureView::KeepChecks()
{
    // After a ResetTree there are no identities, and the checks already kept must not be cleared.
    // DeleteNodes relies on this: it resets the tree itself, and OnUpdate then resets it a second
    // time before the rows are built.
    if (m_cRowIdentities.empty())
        return;
    m_cKeptChecks.clear();
    for (int row = 1; row < m_pGrid->GetRowCount(); ++row) {
        const CTreeGridCellCheck* check = m_pGrid->GetRowCheckCell(row);
        const auto identity = m_cRowIdentities.find(m_pGrid->GetRowTreeNode(row));
        if (check && check->GetCheck() && identity != m_cRowIdentities.end())
            m_cKeptChecks.insert(identity->second);
    }
}

void CProductStructureView::RestoreChecks()
{
    for (int row = 1; row < m_pGrid->GetRowCount() && !m_cKeptChecks.isEmpty(); ++row) {
        CTreeGridCellCheck* check = m_pGrid->GetRowCheckCell(row);
        const auto identity = m_cRowIdentities.find(m_pGrid->GetRowTreeNode(row));
        if (check && identity != m_cRowIdentities.end() && m_cKeptChecks.contains(identity->second))
            check->SetCheck(true);
    }
    m_cKeptChecks.clear();
}

// Puts up the headers of the first table whose Flag is exactly TABLE_PROPERTY; a table with
// further bits set is passed over. The project's own configuration comes first, and the user's
// preferences serve when it has none.
void CProductStructureView::ShowConfigurationHeader()
{
    CQuorelDelvanDoc* doc = Document();
    const CQuorelDelvanConfig* config = doc ? doc->GetProject().m_pQuorelDelvanConfig.get() : nullptr;
    if (!config)
        config = &MainUserPreference::m_cQuorelDelvanConfig;
    for (const CQuorelTableConfig& table : config->TableConfigs()) {
        if (table.Flag != TABLE_PROPERTY)
            continue;
        CTablePrototype fields;
        table.GetTablePrototype(fields);
        InsertFieldColumns(fields);
        break;
    }
    m_pGrid->SetColumnWidth(0, kNumberColumnWidth);
    // OnUpdate returns straight after this without ShowBuiltTableViewGrid, so drawing is allowed
    // again here.
    m_pGrid->SetRedraw(true);
}

// Adds the first visible fields as columns, as many as ShownFieldCount allows. With fields A,
// hidden B, C and D and an allowed count of 2, A becomes the tree column 1 and C column 2; D gets
// none. BuildRows steps through the fields with the same visibility test, and the two must agree
// or values land under the wrong header.
void CProductStructureView::InsertFieldColumns(const CTablePrototype& prototype)
{
    int visible = 0;
    for (int i = 0; i < prototype.GetSize(); ++i)
        visible += IsVisibleField(prototype.GetAt(i)) ? 1 : 0;
    const CResourceString label(kProductStructureTabStringId, QStringLiteral("产品结构树"));
    const int shown = ShownFieldCount(label.Text(), visible);
    for (int i = 0, inserted = 0; i < prototype.GetSize() && inserted < shown; ++i) {
        if (!IsVisibleField(prototype.GetAt(i)))
            continue;
        m_pGrid->InsertColumn(HeaderOf(prototype.GetAt(i)));
        ++inserted;
    }
}

// Adds the row for one node and then, by recursion, the rows below it, so m_nRowCounter counts in
// the order shown: an assembly is 1, its first part 2. A structure must exist, which OnUpdate has
// checked.
void CProductStructureView::BuildRows(CProductStructureNode* node, CTreeNode* parent, std::size_t parentIdentity,
                                      std::unordered_map<std::size_t, int>& identities)
{
    CProductStructure* structure = Structure();
    const CTablePrototype& prototype = structure->m_cPrototype;
    CProductUnit* unit = node->m_pUnit;
    static const CTableRecord kNoValues;
    const CTableRecord& values = unit ? unit->m_cProperties : kNoValues;

    int firstVisible = 0;
    while (firstVisible < prototype.GetSize() && !IsVisibleField(prototype.GetAt(firstVisible)))
        ++firstVisible;

    const bool hasDrawing = node->GetDesignArchive() != nullptr;
    QColor back;
    int image = 0;
    if (node->IsAssembly()) {
        back = ColorFromColorRef(kAssemblyColour);
        // Restarts the banding, so the first part after an assembly row gets kOddColour and the
        // next kEvenColour, unless they are marked as new.
        m_bBuildAlternate = false;
        const bool topLevel = node->m_pParent == &structure->m_cRootNode || !node->m_pParent;
        // Image 0 is for a top-level assembly with or without a drawing; a lower one takes 2 with
        // a drawing and 3 without. Parts take 5 or 6 in the same way.
        image = topLevel ? 0 : (hasDrawing ? 2 : 3);
    } else {
        back = ColorFromColorRef(m_bBuildAlternate ? kEvenColour : kOddColour);
        // The value at index 1 is compared by its first three characters, so text after the mark
        // does not matter. The new colour replaces the banding colour, but the banding still
        // advances, so later rows alternate as usual.
        const QString mark = ValueText(values, 1).left(3);
        if (mark == QStringLiteral("新零件") || mark == QStringLiteral("新部件"))
            back = ColorFromColorRef(kNewUnitColour);
        m_bBuildAlternate = !m_bBuildAlternate;
        image = hasDrawing ? 5 : 6;
    }

    GridItem item;
    // The tree column sits under the first visible field's header: it shows that field's value.
    item.text = ValueText(values, firstVisible);
    // A drawing without a number is told apart from the others by its file, greyed.
    if (item.text->isEmpty() && hasDrawing && unit && unit->m_strKey.trimmed().isEmpty()) {
        item.text = QFileInfo(node->GetDesignArchive()->GetFileName()).fileName();
        item.fgColour = QColor(Qt::gray);
        item.standIn = true;
    }
    item.image = image;
    item.bkColour = back;
    CTreeNode* row = m_pGrid->InsertTreeItem(item, parent ? parent : TVI_ROOT, TVI_LAST, false);
    if (!row)
        return;
    // The link back from row to node that selection, checks and deletion read. The row does not
    // own the node, so the rows must be gone before a node is removed.
    row->SetItemData(node);
    const std::size_t identity = RowIdentity(*node, parentIdentity, identities);
    m_cRowIdentities[row] = identity;
    ++m_nRowCounter;
    const int gridRow = m_pGrid->GetNodeRow(row);
    // Column 1 already holds firstVisible, so column 2 starts at the visible field after it: with
    // field 1 hidden, column 1 shows field 0 and column 2 shows field 2.
    int field = firstVisible;
    for (int col = 2; col < m_pGrid->GetColumnCount(); ++col) {
        ++field;
        while (field < prototype.GetSize() && !IsVisibleField(prototype.GetAt(field)))
            ++field;
        if (GridCell* cell = m_pGrid->GetCell(gridRow, col)) {
            cell->SetText(ValueText(values, field));
            cell->SetBackColour(back);
        }
    }
    if (GridCell* number = m_pGrid->GetCell(gridRow, 0))
        number->SetText(QString::number(m_nRowCounter));
    for (CProductStructureNode* child = node->m_pFirstChild; child; child = child->m_pNextCousin)
        BuildRows(child, row, identity, identities);
}

// ---------------------------------------------------------------------------------------------
// Rows for other parts

std::vector<CProductStructureNode*> CProductStructureView::GetCheckedNodes() const
{
    std::vector<CProductStructureNode*> nodes;
    for (int row = 1; row < m_pGrid->GetRowCount(); ++row) {
        const CTreeGridCellCheck* check = m_pGrid->GetRowCheckCell(row);
        const CTreeNode* node = m_pGrid->GetRowTreeNode(row);
        if (check && check->GetCheck() && node)
            if (auto* structureNode = node->ItemData<CProductStructureNode>())
                nodes.push_back(structureNode);
    }
    return nodes;
}

std::vector<CDrawingWindow*> CProductStructureView::CheckedDesignWindows() const
{
    // Nodes without a drawing are left out. A drawing shared by two checked nodes appears twice,
    // as nothing here removes duplicates.
    std::vector<CDrawingWindow*> windows;
    for (CProductStructureNode* node : GetCheckedNodes())
        if (CDrawingWindow* window = node->GetDesignArchive())
            windows.push_back(window);
    return windows;
}

CDrawingWindow* CProductStructureView::GetSelectedDrawingWindow() const
{
    const int row = m_pGrid->GetFocusCell().row;
    if (row < 1 || row >= m_pGrid->GetRowCount())
        return nullptr;
    const CTreeNode* node = m_pGrid->GetRowTreeNode(row);
    const auto* structureNode = node ? node->ItemData<CProductStructureNode>() : nullptr;
    return structureNode ? structureNode->GetDesignArchive() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Sorting

void CProductStructureView::Sort(int direction)
{
    if (!Document())
        return;
    const int column = CheckedSortField(m_cSortFields);
    // OnUpdate sorts while drawing is still off; remembering the state keeps this from turning it
    // on before the build is done.
    const bool drawing = m_pGrid->IsRedrawAllowed();
    m_pGrid->SetRedraw(false);
    m_pGrid->SortTree(column, direction != 0);
    // The numbers in column 0 were written in building order, so they are written anew from 1.
    RenumberTreeRows(*m_pGrid, m_pGrid->GetRootNode(), 1, m_bRenumberAlternate);
    if (drawing)
        m_pGrid->SetRedraw(true);
    m_pGrid->SetSortColumn(column);
    m_pGrid->SetSortAscending(direction != 0);
    m_pGrid->Refresh();
}

void CProductStructureView::OnGridSort(GridCtrl& grid, int column, int ascending)
{
    static_cast<void>(grid);
    m_nSortDirection = ascending;
    if (CheckSortField(m_cSortFields, column))
        m_nSortColumn = column;
    m_pGrid->ResetSelectedRange();
    m_pGrid->setFocus();
    // The focus is a row and column position, so after the sort it could point at a different
    // node.
    m_pGrid->SetFocusCell(-1, -1);
    m_pGrid->SortChildren(
        m_pGrid->GetRootNode(),
        [](const GridCell& a, const GridCell& b) { return TreeTextComparison::Compare(a.Text(), b.Text()); }, column,
        ascending != 0, true);
    RenumberTreeRows(*m_pGrid, m_pGrid->GetRootNode(), 1, m_bRenumberAlternate);
    m_pGrid->Refresh();
}

void CProductStructureView::OnSortField(int id)
{
    // The command numbers map directly to columns: ID_SORT_FIELD + 3 is column 3. If
    // CheckSortField refuses the column, the present order stays.
    const int column = id - ID_SORT_FIELD;
    if (!CheckSortField(m_cSortFields, column))
        return;
    m_nSortColumn = column;
    Sort(m_nSortDirection);
}

// ---------------------------------------------------------------------------------------------
// Selection and activation

int CProductStructureView::OnGridNotify(GridCtrl& grid, int code, int row, int column)
{
    static_cast<void>(grid);
    static_cast<void>(column);
    if (code == GVN_SELCHANGED)
        OnSelectionUpdate(row);
    return 0;
}

int CProductStructureView::OnGridDrop(GridCtrl& grid, const QMimeData& data, QPoint point)
{
    // The grid takes the drop from the main window: files dropped on it go where files dropped on
    // the main window go (drawings join this project, which is the active one).
    static_cast<void>(grid);
    static_cast<void>(point);
    QStringList paths;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    if (TableViewPanes* panes = TableViewPanes::Current(); panes && !paths.isEmpty())
        panes->DropFiles(paths);
    return 1;
}

// Fills the panes for the node in the row, or empties them when the row is outside the tree, such
// as the header 0 or the -1 that DeleteNodes passes. A row in the tree whose node is missing or
// already shown leaves the panes as they are.
void CProductStructureView::OnSelectionUpdate(int row)
{
    TableViewPanes* panes = TableViewPanes::Current();
    CQuorelDelvanDoc* doc = Document();
    CProductStructureNode* node = nullptr;
    if (row > 0 && row < m_pGrid->GetRowCount())
        if (const CTreeNode* treeNode = m_pGrid->GetRowTreeNode(row))
            node = treeNode->ItemData<CProductStructureNode>();
    if (row > 0 && row < m_pGrid->GetRowCount()) {
        if (!node || node == m_pLastSelected)
            return;
        // Remembered so that a repeated notice for the same node does not fill the panes again;
        // ResetTree and OnActivateView clear it to force a refill.
        m_pLastSelected = node;
        if (!panes || !doc)
            return;
        panes->PreviewDrawingWindow(node->GetDesignArchive());
        if (CGeneralProperViewBar* properties = panes->NodeProperties()) {
            CDelvanContex contex;
            contex.SetProject(&doc->GetProject());
            contex.SetReport(std::make_unique<CReport>());
            CTableRecord general;
            node->GetGeneralProperties(general, &contex);
            properties->SetGeneralValues(&general);
            QStringList merged;
            if (node->m_pUnit)
                for (const CDrawingWindow* window : MergedDrawings(*node->m_pUnit))
                    merged << window->GetFileName();
            properties->SetMergedDrawings(merged);
            CTableRecord title;
            node->GetTitleProperties(title, &contex);
            properties->SetTitleValues(&title);
        }
        if (CQuorelTableViewBar* information = panes->VisibleInformation()) {
            // One entry for each table that is neither switched off nor a property table, in
            // configuration order. OnActivateView sets up the prototypes with the same filter, so
            // the entries line up by position. The filter stands in three places, which must
            // change together.
            std::vector<const CQuorelTable*> tables;
            if (const CQuorelDelvanConfig* config = doc->GetProject().m_pQuorelDelvanConfig.get())
                for (const CQuorelTableConfig& table : config->TableConfigs())
                    if ((table.Flag & (TABLE_SWITCHED_OFF | TABLE_PROPERTY)) == 0)
                        tables.push_back(node->GetQuorelTableFromName(table.Name));
            information->SetQuorelTables(PaneKey::Of(doc, node->RetHandle().Value()), tables);
        }
        return;
    }
    m_pLastSelected = nullptr;
    if (!panes)
        return;
    panes->PreviewDrawingWindow(nullptr);
    if (CGeneralProperViewBar* properties = panes->NodeProperties()) {
        properties->SetGeneralValues(nullptr);
        properties->SetMergedDrawings({});
        properties->SetTitleValues(nullptr);
    }
    if (CQuorelTableViewBar* information = panes->VisibleInformation()) {
        // Null entries keep the count equal to the number of prototypes: of four tables with one
        // switched off and one for properties, two nulls are passed.
        std::vector<const CQuorelTable*> empty;
        if (const CQuorelDelvanConfig* config = doc ? doc->GetProject().m_pQuorelDelvanConfig.get() : nullptr)
            for (const CQuorelTableConfig& table : config->TableConfigs())
                if ((table.Flag & (TABLE_SWITCHED_OFF | TABLE_PROPERTY)) == 0)
                    empty.push_back(nullptr);
        information->SetQuorelTables(PaneKey(), empty);
    }
}

void CProductStructureView::OnActivateView(bool activate)
{
    if (!activate) {
        m_pLastSelected = nullptr;
        return;
    }
    TableViewPanes* panes = TableViewPanes::Current();
    CQuorelDelvanDoc* doc = Document();
    const CQuorelDelvanConfig* config = doc ? doc->GetProject().m_pQuorelDelvanConfig.get() : nullptr;
    if (panes && doc) {
        ShowProjectInNodeProperties(*panes, *doc);
        if (CQuorelTableViewBar* information = panes->Information()) {
            std::vector<CQuorelTable> tables;
            if (config)
                for (const CQuorelTableConfig& table : config->TableConfigs())
                    if ((table.Flag & (TABLE_SWITCHED_OFF | TABLE_PROPERTY)) == 0) {
                        CQuorelTable& shownTable = tables.emplace_back();
                        shownTable.Name = table.Name;
                        table.GetTablePrototype(shownTable.Prototype);
                    }
            // The pointers are taken in a second pass, since emplace_back may move the elements
            // and leave earlier addresses dangling. They point into the local vector, which lives
            // until SetTablePrototypes has returned.
            std::vector<const CQuorelTable*> pointers;
            for (const CQuorelTable& table : tables)
                pointers.push_back(&table);
            information->SetTablePrototypes(pointers, PaneKey::Of(this));
        }
    }
    // Cleared so that OnSelectionUpdate does not stop at a node it showed before the panes were
    // set up anew. It runs last because the tables it passes belong to the prototypes set above.
    m_pLastSelected = nullptr;
    OnSelectionUpdate(m_pGrid->GetFocusCell().row);
}

// ---------------------------------------------------------------------------------------------
// Context menus

QMenu* CProductStructureView::ContextMenuAt(const QPoint& point)
{
    // The result is null, meaning no menu, for a point outside the cells or on the number column.
    // A menu that is returned stays with the view and is valid until the next call that builds the
    // same kind, which deletes it.
    const GridCellId cell = TableViewCellAt(*m_pGrid, point);
    if (!cell.IsValid())
        return nullptr;
    const auto addItem = [this](QMenu* menu, const QString& text, int id) {
        return AddCommandItem(*menu, *this, *this, text, id);
    };
    if (cell.row == 0) {
        delete m_pHeaderMenu;
        m_pHeaderMenu = NewSelectAllMenu(*this, *this, ID_SELECT_ALL, ID_SELECT_NONE);
        return m_pHeaderMenu;
    }
    if (cell.col == 0)
        return nullptr;
    m_pGrid->setFocus();
    // Raised to the first cell that is not fixed, so a click on a fixed row or column does not put
    // the focus there.
    m_pGrid->SetFocusCell(std::max(cell.row, m_pGrid->GetFixedRowCount()), std::max(cell.col, m_pGrid->GetFixedColumnCount()));
    // Noted for OnDelete, which acts on this row when no row is checked. Row and node are both
    // kept so that it can tell whether the row still holds that node.
    m_pContextNode = m_pGrid->GetRowTreeNode(cell.row);
    m_nContextRow = cell.row;
    m_nContextCol = cell.col;
    if (!Document())
        return nullptr;
    FillSortFields(m_cSortFields, *m_pGrid, m_nSortColumn);

    delete m_pRowMenu;
    m_pRowMenu = new QMenu(QStringLiteral("树状结构控制"), this);
    AddSortOrderMenu(*m_pRowMenu, *this, *this, *m_pGrid, ID_SORT_ASCENDING, ID_SORT_DESCENDING, ID_SORT_FIELD,
                     ID_SORT_FIELD_LAST);
    m_pRowMenu->addSeparator();
    addItem(m_pRowMenu, QStringLiteral("添加新零件(&P)"), ID_ADD_NEW_PART);
    addItem(m_pRowMenu, QStringLiteral("添加新部件(&A)"), ID_ADD_NEW_ASSEMBLY);
    addItem(m_pRowMenu, QStringLiteral("添加现有零部件(&E)"), ID_ADD_EXISTING);
    m_pRowMenu->addSeparator();
    addItem(m_pRowMenu, QStringLiteral("全选(&S)"), ID_SELECT_ALL);
    addItem(m_pRowMenu, QStringLiteral("取消选择(&C)"), ID_SELECT_NONE);
    addItem(m_pRowMenu, QStringLiteral("删除(&D)"), ID_DELETE);
    m_pRowMenu->addSeparator();
    addItem(m_pRowMenu, QStringLiteral("报表输出(&O)"), ID_REPORT_OUTPUT);
    addItem(m_pRowMenu, QStringLiteral("输出PDF(&F)"), ID_OUTPUT_PDF);
    addItem(m_pRowMenu, QStringLiteral("批量打印/输出PLT(&T)"), ID_OUTPUT_PLT);
    addItem(m_pRowMenu, QStringLiteral("图纸签名(&S)"), ID_SIGN);
    m_pRowMenu->addSeparator();
    addItem(m_pRowMenu, QStringLiteral("修改项目配置(M)"), ID_MODIFY_CONFIG);
    m_pGrid->ResetSelectedRange();
    return m_pRowMenu;
}

// ---------------------------------------------------------------------------------------------
// Commands

bool CProductStructureView::OnCommand(int id)
{
    // The field commands take a range of numbers, both ends included, so they are handled ahead of
    // the switch. A result of false says that the command was not handled here.
    if (id >= ID_SORT_FIELD && id <= ID_SORT_FIELD_LAST) {
        OnSortField(id);
        return true;
    }
    switch (id) {
    case ID_SORT_ASCENDING:
        m_nSortDirection = 1;
        Sort(m_nSortDirection);
        return true;
    case ID_SORT_DESCENDING:
        m_nSortDirection = 0;
        Sort(m_nSortDirection);
        return true;
    case ID_ADD_NEW_PART:
    case ID_ADD_NEW_ASSEMBLY:
        OnUpdate();
        return true;
    case ID_ADD_EXISTING:
        if (CQuorelDelvanDoc* doc = Document())
            doc->OnAddDrawings();
        return true;
    case ID_SELECT_ALL:
        SetChecks(true);
        return true;
    case ID_SELECT_NONE:
        SetChecks(false);
        return true;
    case ID_DELETE:
        OnDelete();
        return true;
    case ID_REPORT_OUTPUT:
        OnReportOutput();
        return true;
    case ID_OUTPUT_PDF:
        if (TableViewPanes* panes = TableViewPanes::Current())
            panes->BatchPdf();
        return true;
    case ID_OUTPUT_PLT:
        if (TableViewPanes* panes = TableViewPanes::Current())
            panes->BatchPlt();
        return true;
    case ID_MODIFY_CONFIG:
        OnModifyConfig();
        return true;
    default:
        return false;
    }
}

bool CProductStructureView::UpdateCommandUI(int id, CommandState& state)
{
    if (id >= ID_SORT_FIELD && id <= ID_SORT_FIELD_LAST) {
        const int column = id - ID_SORT_FIELD;
        const auto found = m_cSortFields.find(column);
        state.checked = found != m_cSortFields.end() && found->second && column == m_nSortColumn;
        return true;
    }
    switch (id) {
    case ID_SORT_ASCENDING:
        state.checked = m_nSortDirection == 1;
        return true;
    case ID_SORT_DESCENDING:
        state.checked = m_nSortDirection == 0;
        return true;
    case ID_ADD_NEW_PART:
    case ID_ADD_NEW_ASSEMBLY:
    case ID_ADD_EXISTING:
    case ID_SELECT_ALL:
    case ID_SELECT_NONE:
    case ID_DELETE:
    case ID_REPORT_OUTPUT:
    case ID_OUTPUT_PDF:
    case ID_OUTPUT_PLT:
    case ID_MODIFY_CONFIG:
        return true;
    default:
        return false;
    }
}

void CProductStructureView::SetChecks(bool checked)
{
    m_pGrid->SetAllChecks(checked);
}

void CProductStructureView::OnReportOutput()
{
    if (CQuorelDelvanDoc* doc = Document())
        RunTableViewReport(this, *doc);
}

void CProductStructureView::OnModifyConfig()
{
    if (CQuorelDelvanDoc* doc = Document())
        RunModifyConfig(this, *doc);
}

// ---------------------------------------------------------------------------------------------
// Deleting

void CProductStructureView::OnDelete()
{
    MainFrameInterface* frame = MainFrameInterface::Current();
    if (frame && !frame->CheckNotBusy())
        return;
    if (!Document())
        return;
    const std::vector<CProductStructureNode*> checked = GetCheckedNodes();
    if (!checked.empty()) {
        const CResourceString question(40758, QStringLiteral("确定要删除所有选中项？"));
        if (ShowMessage(question.Text(), QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Question,
                        QMessageBox::NoButton, this) != QMessageBox::Ok)
            return;
        DeleteNodes(checked);
        return;
    }
    // A sort or rebuild since the right click may have put another node in that row. ResetTree
    // sets the row to -1, and the comparison catches a moved row, so the question is asked about
    // the node that was clicked.
    if (m_nContextRow > 0 && m_pContextNode && m_pGrid->GetRowTreeNode(m_nContextRow) == m_pContextNode) {
        const CResourceString question(40759, QStringLiteral("确定要删除当前项？"));
        if (ShowMessage(question.Text(), QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Question,
                        QMessageBox::NoButton, this) != QMessageBox::Ok)
            return;
        if (auto* node = m_pContextNode->ItemData<CProductStructureNode>()) {
            DeleteNodes({node});
            return;
        }
    }
    OnUpdate();
}

void CProductStructureView::DeleteNodes(const std::vector<CProductStructureNode*>& nodes)
{
    CQuorelDelvanDoc* doc = Document();
    // The rows and panes point at the nodes: they let go first.
    OnSelectionUpdate(-1);
    ResetTree();
    // Drawings are gathered here and deleted after the last node is gone, because a later node may
    // refer to the same drawing and DeleteNode still reads it.
    std::vector<CDrawingWindow*> windows;
    for (CProductStructureNode* node : nodes)
        DeleteNode(node, windows);
    if (!windows.empty()) {
        doc->DeleteDrawingWindows(windows);
        doc->RemoveUnusedViewPorts();
    }
    doc->SetModifiedFlag(true);
    OnUpdate();
}

// Unlinks one node, frees it and removes its unit if nothing else shows it; its drawing is just
// added to windows. With siblings A, B, C and x, y under B, deleting B leaves A, x, y, C. Since
// the children move up and stay in the tree, a parent and its child can be deleted in turn, in
// either order.
void CProductStructureView::DeleteNode(CProductStructureNode* node, std::vector<CDrawingWindow*>& windows)
{
    CProductStructure* structure = Structure();
    CQuorelDelvanDoc* doc = Document();
    if (!structure || !doc || !node || node == &structure->m_cRootNode)
        return;
    // The children take the node's place among its siblings, in their order.
    CProductStructureNode* parent = node->m_pParent;
    CProductStructureNode* previous = node->m_pPrevCousin;
    CProductStructureNode* next = node->m_pNextCousin;
    CProductStructureNode* first = node->m_pFirstChild;
    CProductStructureNode* last = first;
    for (CProductStructureNode* child = first; child; child = child->m_pNextCousin) {
        child->m_pParent = parent;
        last = child;
    }
    // What now follows previous: when B goes, this is x, or C if B has no children, or null if B
    // was also the last sibling.
    CProductStructureNode* headOfPlace = first ? first : next;
    if (previous)
        previous->m_pNextCousin = headOfPlace;
    else if (parent && parent->m_pFirstChild == node)
        parent->m_pFirstChild = headOfPlace;
    // Joins both ends of the moved children: x back to A, y on to C, and C back to y.
    if (first) {
        first->m_pPrevCousin = previous;
        last->m_pNextCousin = next;
        if (next)
            next->m_pPrevCousin = last;
    } else if (next) {
        next->m_pPrevCousin = previous;
    }
    node->m_pParent = node->m_pPrevCousin = node->m_pNextCousin = node->m_pFirstChild = nullptr;

    // Two deleted nodes may share a drawing, and the list goes to DeleteDrawingWindows, so a
    // drawing is entered once.
    if (CDrawingWindow* window = node->GetDesignArchive();
        window && std::find(windows.begin(), windows.end(), window) == windows.end())
        windows.push_back(window);
    // Read before the node is freed. The node is already unlinked by now, so the search from the
    // root below finds just the other nodes that show this unit.
    CProductUnit* unit = node->m_pUnit;
    // Freed with the project: the node leaves the handle table.
    node->Free(&doc->GetProject());

    // The unit goes when no other node shows it; the assemblies that list it forget it.
    if (!unit || structure->m_cRootNode.FindNode(unit, 1))
        return;
    // Must come before the erase below: the lists drop the unit while it still exists, so none of
    // them is left pointing at a destroyed one.
    for (const auto& other : structure->m_cUnits)
        std::erase(other->m_cSubUnits, unit);
    const auto owned = std::find_if(structure->m_cUnits.begin(), structure->m_cUnits.end(),
                                    [unit](const auto& held) { return held.get() == unit; });
    // m_cUnits owns the units, so erasing the entry destroys this one; the pointer must not be
    // used past this point.
    if (owned != structure->m_cUnits.end())
        structure->m_cUnits.erase(owned);
}

/*
 * Shows a summed table as a grid with one top-level tree node per subtotal. Summarise fills the
 * table through BeginSum, AddDetail and EndSum, and OnUpdate then rebuilds columns and rows from
 * it. Menu commands and header clicks both sort through SortTree with the function CompareFor
 * supplies. Selecting a row copies that subtotal's bills into m_cSubtotalTable, which the
 * information pane displays. The nodes and m_pCurrentSubtotal only point at subtotals of m_pTable,
 * so they must be dropped before the table is cleared.
 */
#include "app/views/CUserBomView.h"

#include "app/shell/CQuorelDelvanDoc.h"
#include "app/shell/CQuorelTableViewBar.h"
#include "app/shell/PaneKey.h"
#include "app/shell/ShownFields.h"
#include "app/views/CProductStructureView.h"
#include "app/views/CTreeGridCtrl.h"
#include "app/views/TableViewPanes.h"
#include "app/views/TreeTextComparison.h"
#include "core/extraction/CBOMTable.h"
#include "core/extraction/CBomDefine.h"
#include "core/extraction/CDrawingInfoField.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/extraction/CSubtotal.h"
#include "core/model/CProductStructure.h"
#include "core/model/CReport.h"
#include "core/model/CResourceString.h"
#include "host/CDelvanContex.h"
#include "office/pool/MainWindowOutput.h"

#include <QContextMenuEvent>
#include <QMenu>

#include <memory>

namespace {

constexpr std::uint32_t kEvenColour = 0xE0FFFF;
constexpr std::uint32_t kOddColour = 0xFFC6C6;
constexpr int kNumberColumnWidth = 18;

QString SubtotalTableName()
{
    return CResourceString(186, QStringLiteral("小计凭证清单")).Text();
}

// The rank of a text: the index of the longest dictionary entry it starts with (the earlier one
// on equal length); the number of entries when none.
int Rank(const QString& text, const QStringList& dictionary)
{
    int rank = static_cast<int>(dictionary.size());
    // Starting at -1 lets even an empty entry match, with length 0, until a longer one replaces
    // it. With the entries "A" and "AB", the text "ABC" first gets rank 0 and then 1, while "X"
    // matches neither and keeps 2, behind every listed text.
    qsizetype longest = -1;
    for (int i = 0; i < dictionary.size(); ++i) {
        const QString& entry = dictionary.at(i);
        if (text.startsWith(entry) && entry.size() > longest) {
            longest = entry.size();
            rank = i;
        }
    }
    return rank;
}

} // namespace

CUserBomView::CUserBomView(CQuorelDelvanDoc& document, QWidget* parent) : TableViewWidget(parent)
{
    m_cSubtotalTable.Name = SubtotalTableName();
    m_pGrid = CreateTableViewGrid(*this, *this, document, kGridId, *this, [this] { OnUpdate(); });
}

CUserBomView::~CUserBomView()
{
    // The grid reports to this view, so it is detached first; a notification during the rest of
    // the teardown would reach a half-destroyed listener.
    m_pGrid->SetListener(nullptr);
}

CQuorelDelvanDoc* CUserBomView::Document() const
{
    return dynamic_cast<CQuorelDelvanDoc*>(GetDocument());
}

QString CUserBomView::BomTableName() const
{
    return m_pTable ? m_pTable->GetName() : QString();
}

void CUserBomView::OnInitialUpdate()
{
    OnUpdate();
}

// ---------------------------------------------------------------------------------------------
// Summing

int CUserBomView::Summarise()
{
    CQuorelDelvanDoc* doc = Document();
    // With no definition, table or document there is nothing to sum, and the answer is still 1; 0
    // is kept for a refused BeginSum or AddDetail.
    if (!m_pDefine || !m_pTable || !doc)
        return 1;
    CDelvanContex contex;
    contex.SetProject(&doc->GetProject());
    contex.SetReport(std::make_unique<CReport>());
    int result = 1;
    if (!m_pTable->BeginSum(m_pDefine, &contex)) {
        result = 0;
    } else {
        // Nodes checked in the structure view take precedence and are added one by one. With none
        // checked, or no such view, the whole structure is added from its root. Without a
        // structure either, added stays true and EndSum closes a sum with no details.
        std::vector<CProductStructureNode*> nodes;
        if (auto* structureView = dynamic_cast<CProductStructureView*>(doc->GetProductStructureView()))
            nodes = structureView->GetCheckedNodes();
        bool added = true;
        if (!nodes.empty()) {
            for (CProductStructureNode* node : nodes)
                if (!m_pTable->AddDetail(node, 0, &contex)) {
                    // The first refusal ends the loop, and EndSum is then skipped. Details added
                    // before it are not taken back here.
                    added = false;
                    break;
                }
        } else if (CProductStructure* structure = doc->GetProject().m_pProductStructure.get()) {
            added = m_pTable->AddDetail(&structure->m_cRootNode, 1, &contex) != 0;
        }
        if (!added)
            result = 0;
        if (added && m_pTable->EndSum(&contex)) {
            // Column 0 holds the row number, hence the + 1: index 2 gives column 3, and an index
            // of -1 gives 0. OnUpdate sorts only for a column above 0.
            m_nSortColumn = m_pDefine->GetDefaultSortFieldIndex() + 1;
            m_bAscending = m_pDefine->AscendSort != 0;
            CheckSortField(m_cSortFields, m_nSortColumn);
        }
    }
    // Whatever the sum came to, the grid shows what the table holds, and the definition's
    // columns at least: a sum that failed (its records are in the output pane) is no blank tab.
    OnUpdate();
    // The detail records that OnSelectionUpdate puts into this table come from the bills, so its
    // prototype is renewed from the table after each sum.
    m_cSubtotalTable.Prototype = *m_pTable->GetBillPrototype();
    m_cSubtotalTable.Name = SubtotalTableName();
    if (MainWindowOutput* output = MainWindowOutput::Current())
        output->OutputReport(*contex.GetReport());
    // Set after a failed sum too, because the table may have changed before the failure.
    doc->SetModifiedFlag(true);
    return result;
}

void CUserBomView::OnResummarise()
{
    CQuorelDelvanDoc* doc = Document();
    if (!doc || !m_pTable)
        return;
    CBOMConfig& definitions = doc->GetProject().m_cBomConfig;
    if (!m_pDefine) {
        // A table read from the project file: its definition by the name it was summed under.
        for (int i = 0; i < definitions.GetBomDefineCount() && !m_pDefine; ++i)
            if (definitions.GetBomDefineAt(i)->Name == m_pTable->GetBomDefName())
                m_pDefine = definitions.GetBomDefineAt(i);
    }
    // Leaving here keeps the old rows and totals, since without a definition they could not be
    // summed again.
    if (!m_pDefine)
        return;
    // The table is summed again where it is: the panes let go of its subtotals first.
    OnSelectionUpdate(-1);
    // The rows go before the table is cleared, because each node's item data points at one of its
    // subtotals.
    m_pGrid->DeleteAllTreeRows();
    m_pTable->Clear();
    Summarise();
}

// ---------------------------------------------------------------------------------------------
// Rows

void CUserBomView::OnUpdate()
{
    if (!m_pTable)
        return;
    // Forgotten so that the next selection is loaded afresh and not taken for the subtotal already
    // shown.
    m_pCurrentSubtotal = nullptr;
    CTreeGridCtrl& grid = *m_pGrid;
    // This removes the columns as well as the rows, so the whole layout is built again below.
    grid.DeleteAllTreeRows();
    PrepareTableViewGrid(grid);

    const CTablePrototype* prototype = m_pTable->GetSummarizePrototype();
    if (prototype->GetSize() == 0 && m_pDefine)
        prototype = m_pDefine->GetSummarizePrototype();
    std::vector<int> fields;   // the summary field of each column from 1 on
    // Hidden fields get no column, so column and field numbers can drift apart. If field 1 of 0 to
    // 2 is hidden, the list is 0, 2 and column 2 shows field 2.
    for (int i = 0; i < prototype->GetSize(); ++i)
        if (!(prototype->GetAt(i).Flag & FIELD_HIDDEN))
            fields.push_back(i);
    // Resized before any column is inserted, so that headings and cell values are taken from the
    // same list.
    fields.resize(static_cast<std::size_t>(ShownFieldCount(BomTableName(), static_cast<int>(fields.size()))));
    for (const int i : fields) {
        const CDrawingInfoField& field = prototype->GetAt(i);
        grid.InsertColumn(field.Label.isEmpty() ? field.Name : field.Label);
    }
    grid.SetColumnWidth(0, kNumberColumnWidth);

    for (int i = 0; i < m_pTable->GetSubtotalCount(); ++i) {
        CSubtotal* subtotal = m_pTable->GetSubtotalAt(i);
        int row = -1;
        CTreeNode* node = grid.InsertTreeNode(TVI_ROOT, TVI_LAST, &row);
        if (!node)
            break;
        // Only the pointer is stored, along with its type; OnSelectionUpdate must ask for a
        // CSubtotal to get it back.
        node->SetItemData(subtotal);
        const QColor back = ColorFromColorRef(m_bAlternate ? kEvenColour : kOddColour);
        m_bAlternate = !m_bAlternate;
        for (int col = 0; col < grid.GetColumnCount(); ++col) {
            GridCell* cell = grid.GetCell(row, col);
            if (!cell)
                continue;
            cell->SetBackColour(back);
            if (col == 0) {
                cell->SetText(QString::number(i + 1));
                continue;
            }
            // A total record shorter than the prototype leaves the missing cells empty.
            const platform::Variant* value = static_cast<std::size_t>(col - 1) < fields.size()
                                                 ? subtotal->TotalResult.ValueAt(fields[static_cast<std::size_t>(col - 1)])
                                                 : nullptr;
            cell->SetText(value ? value->ToString() : QString());
        }
    }

    // Has to come before Sort, which takes its column from the checked entry of this list.
    FillSortFields(m_cSortFields, grid, m_nSortColumn);
    // Row 0 is the header, so more than two rows means at least two subtotals to put in order.
    if (grid.GetRowCount() > 2 && m_nSortColumn > 0)
        Sort();
    ShowBuiltTableViewGrid(grid);
}

// ---------------------------------------------------------------------------------------------
// Sorting

int CUserBomView::DictionaryCompare(const QString& a, const QString& b, const QStringList& dictionary, bool ascending)
{
    // Blank texts come before all others, whatever the direction. Then the dictionary rank
    // decides, and ascending = false flips that result alone. With the dictionary "Plate", "Bolt",
    // comparing "Bolt M8" (rank 1) to "Plate 10" (rank 0) gives 1 ascending and -1 descending.
    // Texts of equal rank fall back to the value comparison.
    const QString first = a.trimmed();
    const QString second = b.trimmed();
    if (first.isEmpty())
        return second.isEmpty() ? 0 : -1;
    if (second.isEmpty())
        return 1;
    if (first == second)
        return 0;
    const int rankA = Rank(first, dictionary);
    const int rankB = Rank(second, dictionary);
    if (rankA != rankB) {
        const int result = rankA > rankB ? 1 : -1;
        return ascending ? result : -result;
    }
    return TreeTextComparison::CompareValues(first, second);
}

std::function<int(const QString&, const QString&)> CUserBomView::CompareFor(int column) const
{
    // An empty function makes SortTree use the tree's own text order. The dictionary applies only
    // to the definition's default sort column: with field index 2, that is column 3.
    if (!m_pDefine)
        return {};
    const int sortField = m_pDefine->GetDefaultSortFieldIndex();
    if (sortField < 0 || column != sortField + 1)
        return {};
    // Both values are copied into the function, so it does not depend on the view or the
    // definition afterwards. A later change of direction needs a new call.
    const QStringList dictionary = m_pDefine->SortDict;
    const bool ascending = m_bAscending;
    return [dictionary, ascending](const QString& a, const QString& b) {
        return DictionaryCompare(a, b, dictionary, ascending);
    };
}

void CUserBomView::Sort()
{
    if (!Document())
        return;
    const int column = CheckedSortField(m_cSortFields);
    // The earlier state is remembered so that a caller who had already switched drawing off does
    // not find it on again after the sort.
    const bool drawing = m_pGrid->IsRedrawAllowed();
    m_pGrid->SetRedraw(false);
    m_pGrid->SortTree(column, m_bAscending, CompareFor(column));
    // Must follow the sort, because the rows carry the numbers and colours they were filled with
    // to their new places.
    RenumberTreeRows(*m_pGrid, m_pGrid->GetRootNode(), 1, m_bAlternate);
    if (drawing)
        m_pGrid->SetRedraw(true);
    m_pGrid->SetSortColumn(column);
    m_pGrid->SetSortAscending(m_bAscending);
    m_pGrid->Refresh();
}

void CUserBomView::OnGridSort(GridCtrl& grid, int column, int ascending)
{
    static_cast<void>(grid);
    // Set before CompareFor is called, since that copies the direction into the function it
    // returns.
    m_bAscending = ascending != 0;
    // A column that CheckSortField turns down is still sorted by below, but m_nSortColumn keeps
    // its last value.
    if (CheckSortField(m_cSortFields, column))
        m_nSortColumn = column;
    m_pGrid->ResetSelectedRange();
    const auto compare = CompareFor(column);
    m_pGrid->setFocus();
    // After the sort a row number may stand for another subtotal, so the focus is given up
    // beforehand, like the selected range.
    m_pGrid->SetFocusCell(-1, -1);
    m_pGrid->SortTree(column, m_bAscending, compare);
    RenumberTreeRows(*m_pGrid, m_pGrid->GetRootNode(), 1, m_bAlternate);
    m_pGrid->Refresh();
}

void CUserBomView::OnSortField(int id)
{
    // The command ids run on from ID_SORT_FIELD by column, so ID_SORT_FIELD + 3 stands for column
    // 3.
    const int column = id - ID_SORT_FIELD;
    if (!CheckSortField(m_cSortFields, column))
        return;
    m_nSortColumn = column;
    Sort();
}

// ---------------------------------------------------------------------------------------------
// Selection and activation

int CUserBomView::OnGridNotify(GridCtrl& grid, int code, int row, int column)
{
    static_cast<void>(grid);
    static_cast<void>(column);
    if (code == GVN_SELCHANGED)
        OnSelectionUpdate(row);
    // The answer is 0 for every code; as it is not negative, it does not cancel a fold.
    return 0;
}

void CUserBomView::OnSelectionUpdate(int row)
{
    TableViewPanes* panes = TableViewPanes::Current();
    // Row 0 is the header. That row, a negative one or one past the end takes the path below,
    // which empties the detail table and the pane.
    if (row > 0 && row < m_pGrid->GetRowCount()) {
        const CTreeNode* node = m_pGrid->GetRowTreeNode(row);
        CSubtotal* subtotal = node ? node->ItemData<CSubtotal>() : nullptr;
        // A row without a subtotal leaves the pane as it is, and a move within the row already
        // shown does not load the same bills again.
        if (!subtotal || subtotal == m_pCurrentSubtotal)
            return;
        m_pCurrentSubtotal = subtotal;
        m_cSubtotalTable.Records.clear();
        for (const CBillRecord& bill : subtotal->Bills)
            m_cSubtotalTable.Records.push_back(bill.GetBillRecord());
        if (CQuorelTableViewBar* information = panes ? panes->VisibleInformation() : nullptr)
            information->SetQuorelTables(PaneKey::Of(this, row), {&m_cSubtotalTable});
        return;
    }
    m_pCurrentSubtotal = nullptr;
    m_cSubtotalTable.Records.clear();
    if (!panes)
        return;
    panes->PreviewDrawingWindow(nullptr);
    if (CQuorelTableViewBar* information = panes->VisibleInformation())
        information->SetQuorelTables(PaneKey(), {});
}

void CUserBomView::OnActivateView(bool activate)
{
    // Only the marker is dropped here; the detail records stay until the next selection update.
    if (!activate) {
        m_pCurrentSubtotal = nullptr;
        return;
    }
    TableViewPanes* panes = TableViewPanes::Current();
    CQuorelDelvanDoc* doc = Document();
    if (panes && doc) {
        ShowProjectInNodeProperties(*panes, *doc);
        if (CQuorelTableViewBar* information = panes->Information())
            information->SetTablePrototypes({&m_cSubtotalTable}, PaneKey::Of(this));
    }
    // Without this, OnSelectionUpdate would return early for an unchanged focus row, and the pane
    // would not get this view's bills again on activation.
    m_pCurrentSubtotal = nullptr;
    OnSelectionUpdate(m_pGrid->GetFocusCell().row);
}

// ---------------------------------------------------------------------------------------------
// Menus and commands

QMenu* CUserBomView::ContextMenuAt(const QPoint& point)
{
    const GridCellId cell = TableViewCellAt(*m_pGrid, point);
    if (!cell.IsValid())
        return nullptr;
    const auto addItem = [this](QMenu* menu, const QString& text, int id) {
        return AddCommandItem(*menu, *this, *this, text, id);
    };
    if (cell.row == 0) {
        // The menu stays in the member and is deleted at the next request, so the returned pointer
        // holds only until then. The row menu below works the same way.
        delete m_pHeaderMenu;
        m_pHeaderMenu = NewSelectAllMenu(*this, *this, ID_SELECT_ALL, ID_SELECT_NONE);
        return m_pHeaderMenu;
    }
    if (cell.col == 0)
        return nullptr;
    m_pGrid->setFocus();
    // Moving the focus away first makes the next call a real change even when the clicked cell
    // already had the focus.
    m_pGrid->SetFocusCell(-1, -1);
    m_pGrid->SetFocusCell(cell);
    if (!Document())
        return nullptr;
    // Filled again from the current columns, so that the sort field entries match the grid as it
    // stands.
    FillSortFields(m_cSortFields, *m_pGrid, m_nSortColumn);
    delete m_pRowMenu;
    m_pRowMenu = new QMenu(QStringLiteral("汇总清单控制"), this);
    AddSortOrderMenu(*m_pRowMenu, *this, *this, *m_pGrid, ID_SORT_ASCENDING, ID_SORT_DESCENDING, ID_SORT_FIELD,
                     ID_SORT_FIELD_LAST);
    m_pRowMenu->addSeparator();
    addItem(m_pRowMenu, QStringLiteral("全选(&S)"), ID_SELECT_ALL);
    addItem(m_pRowMenu, QStringLiteral("取消选择(&C)"), ID_SELECT_NONE);
    m_pRowMenu->addSeparator();
    addItem(m_pRowMenu, QStringLiteral("报表输出(&O)"), ID_REPORT_OUTPUT);
    addItem(m_pRowMenu, QStringLiteral("重新汇总(&R)"), ID_RESUMMARISE);
    m_pRowMenu->addSeparator();
    addItem(m_pRowMenu, QStringLiteral("修改项目配置(M)"), ID_MODIFY_CONFIG);
    m_pGrid->ResetSelectedRange();
    return m_pRowMenu;
}

bool CUserBomView::OnCommand(int id)
{
    // The sort fields form a run of ids, one per column, so they are tested as a range ahead of
    // the switch.
    if (id >= ID_SORT_FIELD && id <= ID_SORT_FIELD_LAST) {
        OnSortField(id);
        return true;
    }
    switch (id) {
    case ID_SORT_ASCENDING:
        // Only the direction changes; Sort then reads it together with the column still checked in
        // the list.
        m_bAscending = true;
        Sort();
        return true;
    case ID_SORT_DESCENDING:
        m_bAscending = false;
        Sort();
        return true;
    case ID_SELECT_ALL:
        m_pGrid->SetAllChecks(true);
        return true;
    case ID_SELECT_NONE:
        m_pGrid->SetAllChecks(false);
        return true;
    case ID_REPORT_OUTPUT:
        OnReportOutput();
        return true;
    case ID_RESUMMARISE:
        OnResummarise();
        return true;
    case ID_MODIFY_CONFIG:
        if (CQuorelDelvanDoc* doc = Document())
            RunModifyConfig(this, *doc);
        return true;
    default:
        return false;
    }
}

bool CUserBomView::UpdateCommandUI(int id, CommandState& state)
{
    // Mirrors the ids of OnCommand, so a command added there needs its state here too.
    if (id >= ID_SORT_FIELD && id <= ID_SORT_FIELD_LAST) {
        state.checked = id - ID_SORT_FIELD == m_nSortColumn;
        return true;
    }
    switch (id) {
    case ID_SORT_ASCENDING:
        state.checked = m_bAscending;
        return true;
    case ID_SORT_DESCENDING:
        state.checked = !m_bAscending;
        return true;
    case ID_SELECT_ALL:
    case ID_SELECT_NONE:
    case ID_REPORT_OUTPUT:
    case ID_MODIFY_CONFIG:
        return true;
    case ID_RESUMMARISE:
        // A table is enough to enable this, because OnResummarise looks for a missing definition
        // itself.
        state.enabled = m_pTable != nullptr;
        return true;
    default:
        return false;
    }
}

void CUserBomView::OnReportOutput()
{
    // Without a document nothing is run, though OnCommand still counts the command as handled.
    if (CQuorelDelvanDoc* doc = Document())
        RunTableViewReport(this, *doc);
}

/*
 * Sets up a shown tree grid with one fixed row and one fixed column, fills it through Add, and
 * turns nodes into cell texts, check states and click points. Add ties each node to a record owned
 * by the fixture, and BuildSample keeps the node pointers that tests name. Queries that take a
 * node look its row up afresh at each call instead of storing row numbers.
 */
#include "app/views/tests/TreeGridTestSupport.h"

#include <QTest>

TreeGridFixture::TreeGridFixture() : grid(std::make_unique<CTreeGridCtrl>())
{
    grid->SetListener(&listener);
    grid->SetEditable(true);
    grid->SetHeaderSort(true);
    grid->SetFixedRowCount(1);
    grid->SetFixedColumnCount(1);
    grid->SetTreeColumnCellType<CTreeGridCellCheck>();
    grid->InsertColumn(QStringLiteral("名称"));
    grid->InsertColumn(QStringLiteral("数量"));
    grid->InsertColumn(QStringLiteral("材料"));
    grid->SetColumnWidth(0, 30);
    grid->SetColumnWidth(1, 180);
    grid->resize(520, 320);
    grid->show();
    (void)QTest::qWaitForWindowExposed(grid.get());
}

CTreeNode* TreeGridFixture::Add(CTreeNode* parent, const QStringList& texts)
{
    int row = -1;
    CTreeNode* node = grid->InsertTreeNode(parent, TVI_LAST, &row);
    if (!node)
        return nullptr;
    // Column 0 is skipped: {"B2", "1.5", "HT200"} fills columns 1 to 3.
    for (int i = 0; i < texts.size(); ++i)
        grid->SetItemText(row, i + 1, texts[i]);
    // The node gets a raw pointer, so the record sits in its own allocation and keeps its address
    // when the vector grows.
    records.push_back(std::make_unique<PartRecord>(PartRecord{texts.value(0)}));
    node->SetItemData(records.back().get());
    return node;
}

void TreeGridFixture::BuildSample()
{
    a = Add(TVI_ROOT, {"A", "10", "Q235"});
    b1 = Add(a, {"B1", "2", "45"});
    b2 = Add(a, {"B2", "1.5", "HT200"});
    c1 = Add(b2, {"C1", "7", "Q235"});
    c2 = Add(b2, {"C2", "3", "45"});
    b3 = Add(a, {"B3", "10", "Q235"});
    d = Add(TVI_ROOT, {"D", "9", "45"});
    e = Add(TVI_ROOT, {"E", "x7", ""});
}

QStringList TreeGridFixture::Column(int col) const
{
    QStringList texts;
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
        texts << grid->GetItemText(row, col);
    return texts;
}

QPoint TreeGridFixture::BoxCentre(const CTreeNode* node) const
{
    const int row = grid->GetNodeRow(node);
    QRect rect;
    grid->GetCellRect(row, grid->GetTreeColumn(), rect);
    const CTreeCell* tree = grid->GetNodeTreeCell(node);
    return tree->GetBoxRect(tree->GetTreeRect(rect)).center();
}

QPoint TreeGridFixture::CheckCentre(const CTreeNode* node) const
{
    const int row = grid->GetNodeRow(node);
    QRect rect;
    grid->GetCellRect(row, grid->GetTreeColumn(), rect);
    return grid->GetRowCheckCell(row)->CheckBoxInCell(rect).center();
}

QPoint TreeGridFixture::CellCentre(int row, int col) const
{
    QRect rect;
    grid->GetCellRect(row, col, rect);
    return rect.center();
}

bool TreeGridFixture::IsChecked(const CTreeNode* node) const
{
    const CTreeGridCellCheck* cell = grid->GetRowCheckCell(grid->GetNodeRow(node));
    // A row without a check cell counts as unchecked.
    return cell && cell->GetCheck();
}

bool TreeGridFixture::RowIndexesAreCurrent() const
{
    // The stored index is compared first, then the lookup is repeated with the keep flag off. The
    // flag is put back before a mismatch can return, so the grid keeps the setting it came with.
    const bool keep = grid->GetKeepRowIndexes();
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row) {
        const CTreeNode* node = grid->GetRowTreeNode(row);
        if (!node || grid->GetNodeTreeCell(node)->RowIndex() != row)
            return false;
        grid->SetKeepRowIndexes(false);
        const bool found = grid->GetNodeRow(node) == row;
        grid->SetKeepRowIndexes(keep);
        if (!found)
            return false;
    }
    return true;
}

// Filling a tree grid with 20,000 nodes as the views do, and sorting it by a column.
#include "app/views/CTreeGridCellCheck.h"
#include "app/views/CTreeGridCtrl.h"

#include <QApplication>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

void EnsureApplication()
{
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "app_views_bench";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    (void)app;
}

constexpr int kNodes = 20000;

// Fills the grid with kNodes nodes: `top` top-level assemblies, the other nodes spread over them
// as parts. Columns: number, name (tree), quantity, material, weight, remark.
void Fill(CTreeGridCtrl& grid, int top)
{
    QRandomGenerator random(11);
    grid.DeleteAllTreeRows();
    grid.SetEditable(true);
    grid.SetDefCellBkColour(ColorFromColorRef(0xE0FFFF));
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    grid.SetRedraw(false);
    grid.SetTreeColumnCellType<CTreeGridCellCheck>();
    for (const char* heading : {"名称", "数量", "材料", "重量", "备注"})
        grid.InsertColumn(QString::fromUtf8(heading));
    grid.SetColumnWidth(0, 18);
    grid.SetRedraw(true);
    grid.SetRedraw(false);

    static const char* materials[] = {"Q235", "45", "HT200", "40Cr", "ZG270-500", "H62"};
    const int perAssembly = kNodes / top - 1;
    bool alternate = false;
    int number = 0;
    const auto addRow = [&](CTreeNode* parent, const QString& name, QColor colour) {
        GridItem item;
        item.text = name;
        item.bkColour = colour;
        CTreeNode* node = grid.InsertTreeItem(item, parent, TVI_LAST, false);
        const int row = grid.GetNodeRow(node);
        grid.SetItemText(row, 0, QString::number(++number));
        grid.SetItemText(row, 2, QString::number(random.bounded(1, 500)));
        grid.SetItemText(row, 3, QString::fromLatin1(materials[random.bounded(6)]));
        grid.SetItemText(row, 4, QString::number(random.bounded(100000) / 100.0));
        grid.SetItemText(row, 5, QStringLiteral("备注%1").arg(random.bounded(1000)));
        return node;
    };
    for (int a = 0; a < top; ++a) {
        CTreeNode* assembly = addRow(TVI_ROOT, QStringLiteral("QD-%1-00").arg(random.bounded(100000)),
                                     ColorFromColorRef(0xFF8080));
        for (int p = 0; p < perAssembly; ++p) {
            addRow(assembly, QStringLiteral("QD-%1-%2").arg(a).arg(random.bounded(1000)),
                   ColorFromColorRef(alternate ? 0xE0FFFF : 0xFFC6C6));
            alternate = !alternate;
        }
    }
    grid.SetRedraw(true);
    grid.AutoSizeColumns();
}

void BM_FillTree(benchmark::State& state)
{
    EnsureApplication();
    CTreeGridCtrl grid;
    for (auto _ : state) {
        Fill(grid, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(grid.GetRowCount());
    }
    state.counters["rows"] = grid.GetRowCount() - 1;
}

// Sorts by one column, ascending and descending in turn, so that every round moves rows.
void BM_SortTree(benchmark::State& state)
{
    EnsureApplication();
    CTreeGridCtrl grid;
    Fill(grid, static_cast<int>(state.range(0)));
    const int column = static_cast<int>(state.range(1));
    bool ascending = true;
    for (auto _ : state) {
        grid.SortTree(column, ascending);
        ascending = !ascending;
        benchmark::DoNotOptimize(grid.GetRowTreeNode(1));
    }
    state.counters["rows"] = grid.GetRowCount() - 1;
}

} // namespace

// Arguments: top-level nodes (400 assemblies of 50 nodes, or 20,000 flat rows); sort column
// (1 names, 2 whole numbers, 3 materials, 4 decimals).
BENCHMARK(BM_FillTree)->Arg(400)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortTree)
    ->Args({400, 1})
    ->Args({400, 2})
    ->Args({400, 3})
    ->Args({20000, 1})
    ->Args({20000, 4})
    ->Unit(benchmark::kMillisecond);

// Writing a report of 10,000 rows and 12 columns (100 assemblies of 99 parts each) into one
// workbook, as the report dialog does.
#include "app/views/CTreeGridCtrl.h"
#include "office/reports/ReportWorkbookWriter.h"
#include "host/CDelvanContex.h"
#include "office/pool/CDelvanReport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Makes the application at the first call and keeps it for the rest of the process; it is not
// deleted. The grid is a widget and needs it to exist first.
void EnsureApplication()
{
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "app_bench_report";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    (void)app;
}

constexpr int kRows = 10000;
constexpr int kColumns = 12;

void Fill(CTreeGridCtrl& grid)
{
    static const char* materials[] = {"Q235", "45", "HT200", "40Cr", "ZG270-500", "H62"};
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    // Drawing stays off until all rows are in, so that filling does not repaint per row.
    grid.SetRedraw(false);
    // Eleven headings for columns 1 to 11; column 0 takes the row number.
    for (const char* heading : {"名称", "代号", "数量", "材料", "单重", "总重", "比例", "幅面", "设计", "日期", "备注"})
        grid.InsertColumn(QString::fromUtf8(heading));
    CTreeNode* assembly = nullptr;
    for (int i = 0; i < kRows; ++i) {
        // Every hundredth row starts a new assembly at the root, and the 99 after it become its
        // children: row 250 goes below the assembly made at 200.
        CTreeNode* parent = i % 100 == 0 ? TVI_ROOT : assembly;
        int row = -1;
        CTreeNode* node = grid.InsertTreeNode(parent, TVI_LAST, &row);
        if (parent == TVI_ROOT)
            assembly = node;
        grid.SetItemText(row, 0, QString::number(row));
        grid.SetItemText(row, 1, QStringLiteral("零件%1").arg(i));
        // Assembly number, then place within it: i = 250 gives GB-2-50.
        grid.SetItemText(row, 2, QStringLiteral("GB-%1-%2").arg(i / 100).arg(i % 100));
        grid.SetItemText(row, 3, QString::number(i % 17 + 1));
        grid.SetItemText(row, 4, QString::fromLatin1(materials[i % 6]));
        grid.SetItemText(row, 5, QString::number((i % 500) / 10.0));
        grid.SetItemText(row, 6, QString::number((i % 500) / 5.0));
        grid.SetItemText(row, 7, QStringLiteral("1:%1").arg(i % 5 + 1));
        grid.SetItemText(row, 8, QStringLiteral("A%1").arg(i % 5));
        grid.SetItemText(row, 9, QStringLiteral("张三"));
        grid.SetItemText(row, 10, QStringLiteral("2024-03-05"));
        grid.SetItemText(row, 11, QStringLiteral("备注%1").arg(i % 1000));
    }
    grid.SetRedraw(true);
}

void BM_WriteReport10000x12(benchmark::State& state)
{
    EnsureApplication();
    CTreeGridCtrl grid;
    // The grid is filled once, outside the timed loop, so only the writing is measured.
    Fill(grid);
    QTemporaryDir folder;
    CDelvanContex contex;
    contex.SetReport(std::make_unique<CDelvanReport>());
    for (auto _ : state) {
        ReportWorkbookWriter writer(contex);
        const auto result = writer.WriteOneWorkbook("bench", {{"产品结构树", &grid}}, folder.path() + u'/');
        if (result != ReportWorkbookWriter::Result::Written) {
            state.SkipWithError("the report was not written");
            break;
        }
        state.PauseTiming();
        // Removed untimed, so that each iteration writes a new file. front() relies on the check
        // above: a path is expected only after Written.
        QFile::remove(writer.WrittenPaths().front());
        state.ResumeTiming();
    }
    // Lets the library report rows per second.
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_WriteReport10000x12)->Unit(benchmark::kMillisecond);

} // namespace

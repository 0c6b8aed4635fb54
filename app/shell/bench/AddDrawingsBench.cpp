// A user adds 500 drawings in one go (125 copies of each GB sample drawing) to a new project of
// the real program: from the chosen files to the last drawing filed into the project with its
// windows and product structure, on the main frame's pool with the system's workers.
// build/app/app_bench_add_drawings (offscreen; the user folders are temporary ones).
#include "app/shell/CMainFrame.h"
#include "app/shell/CQuorelDelvanApp.h"
#include "app/shell/CQuorelDelvanDoc.h"
#include "platform/testing/FreshHome.h"
#include "platform/testing/SharedDataLocator.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kDrawings = 500;

QStringList CopySamples(const QTemporaryDir& folder)
{
    const char* samples[] = {"assembly_a3_r2000_gbk.dxf", "part_a4_2018.dxf", "three_sheets_r2000_gbk.dxf",
                             "fixture_blocks_2010.dxf"};
    QStringList paths;
    for (int i = 0; i < kDrawings; ++i) {
        const QString sample = QString::fromLatin1(samples[i % 4]);
        const QString copy = folder.filePath(QStringLiteral("%1_%2").arg(i, 3, 10, QLatin1Char('0')).arg(sample));
        if (!QFile::copy(platform::testing::LocateSharedDataDir() + QStringLiteral("/drawings/gb/") + sample, copy))
            return {};
        paths << copy;
    }
    return paths;
}

void BM_AddFiveHundredDrawings(benchmark::State& state)
{
    QTemporaryDir folder;
    const QStringList files = CopySamples(folder);
    if (files.size() != kDrawings) {
        state.SkipWithError("the GB sample drawings are missing");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // The string tables of the "Language" folder beside the program, as the program reads them.
        CQuorelDelvanApp app;
        if (!app.InitInstance({QStringLiteral("QuorelDelvan")})) {
            state.SkipWithError("the program did not start");
            return;
        }
        CMainFrame& frame = *app.MainFrame();
        CQuorelDelvanDoc& doc = *frame.GetActiveDocument();
        bool ended = false;
        QObject::connect(&frame, &CMainFrame::tasksAllFinished, [&ended] { ended = true; });
        state.ResumeTiming();

        frame.PrepareProgressDialog();
        frame.GetPool()->BeginBatch(&doc);
        doc.AddDrawingFiles(files, true);
        frame.StartTasks();
        QDeadlineTimer patience(600000);
        while (!ended && !patience.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

        state.PauseTiming();
        state.counters["drawings"] = static_cast<double>(doc.GetProject().m_cDrawingDocs.size());
        state.counters["windows"] = static_cast<double>(doc.GetProject().m_cDrawingWindows.size());
        state.counters["workers"] = frame.GetPool()->GetWorkerCount();
        doc.SetModifiedFlag(false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddFiveHundredDrawings)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // A user of its own: the program's registry store and configuration sets go into a temporary
    // home.
    FreshHome home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

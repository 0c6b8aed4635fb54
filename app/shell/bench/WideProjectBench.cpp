// Opening a project whose tables have very many fields (a damaged or hostile file: no title block
// has more than a few dozen): the product structure's fields and the extraction configuration's
// title block each hold N fields, over three drawings. Timed: opening the file in the real program
// until its window shows the project (the product-structure grid built, the panes filled and the
// window painted once). build/app/app_bench_wide_project (offscreen; temporary user folders).
#include "app/shell/CMainFrame.h"
#include "app/shell/CQuorelDelvanApp.h"
#include "app/shell/CQuorelDelvanDoc.h"
#include "app/shell/DocumentManager.h"
#include "app/shell/SheetViewInterface.h"
#include "app/testing/ScriptedPrompts.h"
#include "app/views/CTreeGridCtrl.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/model/CProductStructure.h"
#include "core/model/DelvanRoot.h"
#include "office/testing/SyntheticProject.h"
#include "platform/testing/FreshHome.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Writes the project with `fields` fields into folder; its path, or an empty text on failure.
QString WriteWideProject(const QTemporaryDir& folder, int fields)
{
    CQuorelDelvanDoc document;
    SyntheticProject synthetic;
    synthetic.bomTables = false;
    synthetic.FillInto(document.GetProject());
    CInfoDelvanProject& project = document.GetProject();
    CTablePrototype& prototype = project.m_pProductStructure->m_cPrototype;
    while (prototype.GetSize() < fields)
        prototype.emplace_back(QStringLiteral("F%1").arg(prototype.GetSize()), QString(), 8, 0);
    if (project.m_pQuorelDelvanConfig) {
        for (CQuorelTableConfig& table : project.m_pQuorelDelvanConfig->TableConfigs()) {
            if (!table.IsTitle())
                continue;
            while (static_cast<int>(table.Fields.size()) < fields)
                table.Fields.emplace_back(QStringLiteral("T%1").arg(table.Fields.size()), QString(), 8, 0, ZPRect());
            break;
        }
    }
    const QString path = QDir(folder.path()).filePath(QStringLiteral("wide-%1.bom").arg(fields));
    return document.WriteProjectFile(path) ? path : QString();
}

void BM_OpenProjectWithManyFields(benchmark::State& state)
{
    const int fields = static_cast<int>(state.range(0));
    QTemporaryDir folder;
    const QString path = WriteWideProject(folder, fields);
    if (path.isEmpty()) {
        state.SkipWithError("the project could not be written");
        return;
    }
    int columns = 0;
    int messages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CQuorelDelvanApp::Options options;
        options.languageFolder = QStringLiteral(QD_SOURCE_DIR "/app/res/Language");
        CQuorelDelvanApp app(options);
        if (!app.InitInstance({QStringLiteral("QuorelDelvan")})) {
            state.SkipWithError("the program did not start");
            return;
        }
        CMainFrame& frame = *app.MainFrame();
        frame.resize(1280, 860);
        frame.show();
        QCoreApplication::processEvents();
        state.ResumeTiming();

        // A table beyond the reader's bound of fields is said in a message box: answered here.
        ScriptedPrompts prompts;
        Document* opened = app.Documents()->OpenDocument(path);
        // What the event loop does before the user sees the project: layouts, the panes, a paint.
        QCoreApplication::processEvents();
        frame.repaint();

        state.PauseTiming();
        auto* document = dynamic_cast<CQuorelDelvanDoc*>(opened);
        const SheetViewInterface* sheet = document ? document->GetSheetView() : nullptr;
        const CTreeGridCtrl* grid = sheet ? sheet->TabGrid(sheet->TabLabels().value(0)) : nullptr;
        if (!grid) {
            state.SkipWithError("the project did not open");
            return;
        }
        columns = grid->GetColumnCount();
        messages = static_cast<int>(prompts.messages.size());
        document->SetModifiedFlag(false);
        app.ExitInstance();
        state.ResumeTiming();
    }
    state.counters["fields"] = fields;
    state.counters["columns"] = columns;
    state.counters["messages"] = messages;
}
BENCHMARK(BM_OpenProjectWithManyFields)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    FreshHome home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    DelvanRootInitialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Saving and loading a large project: 2,000 drawing windows, each on a drawing with a title block
// and a detail list of 20 rows, with the product structure over them and the BOM tables of the
// built-in definitions. Counters give the file size and the number of records.
#include "app/shell/CQuorelDelvanDoc.h"
#include "core/model/DelvanRoot.h"
#include "office/project/ProjectFileReader.h"
#include "office/testing/SyntheticProject.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kDrawings = 2000;
constexpr int kRows = 20;

// The user's folders point into a temporary folder, so that the benchmark leaves the user's
// configuration alone.
struct Environment {
    Environment()
    {
        qputenv("XDG_DATA_HOME", QDir(folder.path()).filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", QDir(folder.path()).filePath(QStringLiteral("config")).toUtf8());
        DelvanRootInitialize();
        SyntheticProject spec;
        spec.drawings = kDrawings;
        spec.detailRows = kRows;
        spec.FillInto(document.GetProject());
        path = QDir(folder.path()).filePath(QStringLiteral("large.bom"));
    }

    QTemporaryDir folder;
    CQuorelDelvanDoc document;
    QString path;
};

Environment& Shared()
{
    static Environment environment;
    return environment;
}

void BM_SaveProject(benchmark::State& state)
{
    Environment& env = Shared();
    for (auto _ : state) {
        if (!env.document.WriteProjectFile(env.path))
            state.SkipWithError("save failed");
    }
    state.counters["file_bytes"] = static_cast<double>(QFile(env.path).size());
    state.counters["windows"] = kDrawings;
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);

void BM_LoadProject(benchmark::State& state)
{
    Environment& env = Shared();
    if (!QFile::exists(env.path))
        env.document.WriteProjectFile(env.path);
    std::size_t windows = 0;
    for (auto _ : state) {
        CQuorelDelvanDoc loaded;
        if (!loaded.OnOpenDocument(env.path))
            state.SkipWithError("load failed");
        windows = loaded.GetProject().m_cDrawingWindows.size();
    }
    state.counters["file_bytes"] = static_cast<double>(QFile(env.path).size());
    state.counters["windows"] = static_cast<double>(windows);
}
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond);

} // namespace

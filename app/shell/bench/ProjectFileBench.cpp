// Saving and loading a large project: 2,000 and 20,000 drawing windows, each on a drawing with a
// title block and a detail list of 20 rows, with the product structure over them and the BOM
// tables of the built-in definitions. Counters give the file size, the number of windows and, from
// one save and one load measured before the timed runs, the memory the project holds and the peak
// that saving or loading it adds (resident memory, after the allocator gave back what it had
// free).
#include "app/shell/CQuorelDelvanDoc.h"
#include "core/model/DelvanRoot.h"
#include "office/project/ProjectFileReader.h"
#include "office/testing/SyntheticProject.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kRows = 20;

// Resident memory of this process: now, and the peak since the last ResetPeak.
struct Resident {
    static double Bytes(const char* field)
    {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind(field, 0) == 0)
                return std::stod(line.substr(std::string(field).size())) * 1024.0;
        return 0;
    }
    static double Now() { return Bytes("VmRSS:"); }
    static double Peak() { return Bytes("VmHWM:"); }
    // Returns free heap to the system and starts a new peak from the present size.
    static void ResetPeak()
    {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
    }
};

// The user's folders point into a temporary folder, so that the benchmark leaves the user's
// configuration alone.
struct Environment {
    explicit Environment(int drawings) : windows(drawings)
    {
        Resident::ResetPeak();
        const double before = Resident::Now();
        SyntheticProject spec;
        spec.drawings = drawings;
        spec.detailRows = kRows;
        spec.FillInto(document.GetProject());
        Resident::ResetPeak();
        projectBytes = Resident::Now() - before;
        path = QDir(folder.path()).filePath(QStringLiteral("large-%1.bom").arg(drawings));
    }

    int windows;
    QTemporaryDir folder;
    CQuorelDelvanDoc document;
    QString path;
    double projectBytes = 0;
};

Environment& Shared(int drawings)
{
    static const bool initialised = [] {
        static QTemporaryDir home;
        qputenv("XDG_DATA_HOME", QDir(home.path()).filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral("config")).toUtf8());
        DelvanRootInitialize();
        return true;
    }();
    (void)initialised;
    static std::map<int, std::unique_ptr<Environment>> environments;
    std::unique_ptr<Environment>& environment = environments[drawings];
    if (!environment)
        environment = std::make_unique<Environment>(drawings);
    return *environment;
}

void BM_SaveProject(benchmark::State& state)
{
    Environment& env = Shared(static_cast<int>(state.range(0)));
    Resident::ResetPeak();
    const double before = Resident::Now();
    if (!env.document.WriteProjectFile(env.path))
        state.SkipWithError("save failed");
    const double peak = Resident::Peak() - before;
    for (auto _ : state) {
        if (!env.document.WriteProjectFile(env.path))
            state.SkipWithError("save failed");
    }
    state.counters["file_bytes"] = static_cast<double>(QFile(env.path).size());
    state.counters["windows"] = env.windows;
    state.counters["project_bytes"] = env.projectBytes;
    state.counters["peak_added_bytes"] = peak;
}
BENCHMARK(BM_SaveProject)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_LoadProject(benchmark::State& state)
{
    Environment& env = Shared(static_cast<int>(state.range(0)));
    if (!QFile::exists(env.path))
        env.document.WriteProjectFile(env.path);
    double loadedBytes = 0;
    double peak = 0;
    {
        Resident::ResetPeak();
        const double before = Resident::Now();
        CQuorelDelvanDoc loaded;
        if (!loaded.OnOpenDocument(env.path))
            state.SkipWithError("load failed");
        peak = Resident::Peak() - before;
        malloc_trim(0);
        loadedBytes = Resident::Now() - before;
    }
    std::size_t windows = 0;
    for (auto _ : state) {
        CQuorelDelvanDoc loaded;
        if (!loaded.OnOpenDocument(env.path))
            state.SkipWithError("load failed");
        windows = loaded.GetProject().m_cDrawingWindows.size();
    }
    state.counters["file_bytes"] = static_cast<double>(QFile(env.path).size());
    state.counters["windows"] = static_cast<double>(windows);
    // What the loaded project holds, and the peak while it was read (file bytes included).
    state.counters["project_bytes"] = loadedBytes;
    state.counters["peak_added_bytes"] = peak;
}
BENCHMARK(BM_LoadProject)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

// Saving and loading a large project: 2,000 and 20,000 drawing windows, each on a drawing with a
// title block and a detail list of 20 rows, with the product structure over them and the BOM
// tables of the built-in definitions. Counters give the file size, the number of windows and, from
// one save and one load measured before the timed runs, the memory the project holds and the peak
// that saving or loading it adds (resident memory, after the allocator gave back what it had
// free).
#include "app/shell/CQuorelDelvanDoc.h"
#include "core/model/DelvanRoot.h"
#include "host/CDelvanContex.h"
#include "core/model/CReport.h"
#include "office/project/ProjectFileFormat.h"
#include "office/project/ProjectFileReader.h"
#include "office/project/ProjectFileWriter.h"
#include "office/testing/SyntheticProject.h"
#include "platform/testing/FreshHome.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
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
        SyntheticProject synthetic;
        synthetic.drawings = drawings;
        synthetic.detailRows = kRows;
        synthetic.FillInto(document.GetProject());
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

void InitialiseOnce()
{
    static const bool initialised = [] {
        static FreshHome home;
        DelvanRootInitialize();
        return true;
    }();
    (void)initialised;
}

Environment& Shared(int drawings)
{
    InitialiseOnce();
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

// A file of the size given whose window records hold, inside their "Object", what the reader's
// limits allow a file of that size at most: blanks up to the XML it may inflate to, or empty
// elements ("<a/>", a thousand to a group) up to the nodes it may hold. Zero bytes fill it up to its size.
QByteArray HostileFile(std::int64_t fileBytes, bool nodes)
{
    const ProjectFileReader::Limits limits;
    const std::int64_t xmlTotal = std::clamp(fileBytes * limits.xmlPerFileByte, limits.minXmlBytes, limits.maxXmlBytes);
    const std::int64_t markupTotal = std::clamp(fileBytes * limits.markupPerFileByte, limits.minMarkup, limits.maxMarkup);
    const std::int64_t recordXml = std::min<std::int64_t>(limits.maxRecordXmlBytes, 64 << 20);
    const std::int64_t recordMarkup = std::min(limits.maxRecordMarkup, markupTotal);
    QByteArray file = ProjectFileFormat::Utf16(u"InfoDelvan1.0\n");
    std::vector<std::int64_t> offsets;
    std::int64_t xmlLeft = xmlTotal;
    std::int64_t markupLeft = markupTotal;
    for (int handle = 0x500; nodes ? markupLeft > 100 : xmlLeft > 1000; ++handle) {
        const QByteArray head = "<Item><ClassName>CDrawingWindow</ClassName><Object><CQuorelObject><ObjHandle>"
                                + QByteArray::number(handle, 16).toUpper() + "</ObjHandle></CQuorelObject>";
        const QByteArray tail = "</Object></Item>";
        QByteArray xml = head;
        if (nodes)   // in groups, within the elements one element may hold
            xml += ("<g>" + QByteArray("<a/>").repeated(999) + "</g>").repeated((std::min(recordMarkup, markupLeft) - 10) / 1001);
        else
            xml += QByteArray(std::min(recordXml, xmlLeft) - head.size() - tail.size() - 16, ' ');
        xml += tail;
        xmlLeft -= xml.size();
        markupLeft -= xml.count('<');
        const QByteArray compressed = ProjectFileWriter::Compress(xml);
        offsets.push_back(file.size());
        file += ProjectFileFormat::Utf16(QStringLiteral("obj%1 %2 %3\n")
                                             .arg(offsets.size())
                                             .arg(compressed.size())
                                             .arg(ProjectFileFormat::OutputBound(xml.size())));
        file += compressed + "\r\n";
    }
    const std::int64_t tableBytes = 16 + 36 * static_cast<std::int64_t>(offsets.size()) + 34;
    file += QByteArray(std::max<std::int64_t>(0, fileBytes - file.size() - tableBytes), '\0');
    const std::int64_t table = file.size();
    file += ProjectFileFormat::Utf16(u"objlist\n");
    for (std::size_t k = 0; k < offsets.size(); ++k)
        file += ProjectFileFormat::Utf16(QString::asprintf("%08llu %08lld\n", 0x500ULL + k, static_cast<long long>(offsets[k])));
    file += ProjectFileFormat::Utf16(QString::asprintf("startobj %08lld", static_cast<long long>(table)));
    return file;
}

// Reading a hostile file (range 0: its size in KB; range 1: nodes rather than blanks): the time,
// the records read and the peak memory the reading adds.
void BM_LoadHostileProject(benchmark::State& state)
{
    InitialiseOnce();
    const QByteArray file = HostileFile(state.range(0) << 10, state.range(1) != 0);
    double peak = 0;
    int read = 0;
    for (auto _ : state) {
        Resident::ResetPeak();
        const double before = Resident::Now();
        {
            CQuorelDelvanDoc loaded;
            CDelvanContex contex;
            contex.SetProject(&loaded.GetProject());
            contex.SetReport(std::make_unique<CReport>());
            ProjectFileReader reader(file, contex);
            reader.SetIndustryHandler([](const QString&) {});
            read = reader.Read(QStringLiteral("reading"), QStringLiteral("hostile.bom")).objectsRead;
        }
        peak = std::max(peak, Resident::Peak() - before);
    }
    state.counters["file_bytes"] = static_cast<double>(file.size());
    state.counters["records_read"] = read;
    state.counters["peak_added_bytes"] = peak;
}
BENCHMARK(BM_LoadHostileProject)
    ->ArgsProduct({{1024, 4096}, {0, 1}})
    ->ArgNames({"kb", "nodes"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

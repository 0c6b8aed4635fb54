// Time and peak memory of reading a DWG drawing into the database, and of reading the same
// drawing from its DXF twin, side by side.
//
// Peak memory ("peak_MB") is the growth of the process's resident set while one read runs and
// its database is alive: the allocator's free memory is handed back first and the kernel's
// high-water mark reset (/proc/self/clear_refs), so every case measures only its own read.
#include "kit/db/BlockRecord.h"
#include "kit/db/Database.h"
#include "kit/dwg/DwgReader.h"
#include "kit/dxf/DxfReader.h"
#include "kit/dxf/DxfWriter.h"
#include "platform/testing/SharedDataLocator.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace {

QByteArray ReadSample(const QString& relative)
{
    QFile file(platform::testing::LocateSharedDataDir() + QLatin1Char('/') + relative);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A field of /proc/self/status in kB (-1 when it cannot be read).
long StatusKb(const char* key)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long value = -1;
    const std::size_t keyLength = std::strlen(key);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, key, keyLength) == 0 && line[keyLength] == ':') {
            value = std::strtol(line + keyLength + 1, nullptr, 10);
            break;
        }
    std::fclose(status);
    return value;
}

// Megabytes the resident set grew by at most while `work` ran (-1 when the system cannot say).
double PeakGrowthMb(const std::function<void()>& work)
{
    malloc_trim(0);
    if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs); // resets the peak resident set to the current one
        std::fclose(refs);
    } else {
        return -1.0;
    }
    const long before = StatusKb("VmRSS");
    work();
    const long peak = StatusKb("VmHWM");
    if (before < 0 || peak < 0)
        return -1.0;
    return static_cast<double>(peak - before) / 1024.0;
}

// The drawing of a DWG sample written as DXF by the kit's writer (empty when it cannot be read).
QByteArray AsDxf(const QString& relative)
{
    const QByteArray dwg = ReadSample(relative);
    auto db = dwg.isEmpty() ? nullptr : kit::DwgReader::readBytes(dwg, nullptr);
    return db ? kit::DxfWriter::write(*db) : QByteArray();
}

using Reader = std::unique_ptr<kit::Database> (*)(QByteArrayView, kit::Error*, std::vector<kit::ReadWarning>*);

std::size_t EntityCount(const kit::Database& db)
{
    std::size_t count = 0;
    for (const auto& block : db.blocks.records())
        count += block->entityCount();
    return count;
}

void Read(benchmark::State& state, const QString& relative, Reader reader, const QByteArray& data)
{
    if (data.isEmpty()) {
        state.SkipWithError(("sample drawing not found or unreadable: " + relative.toStdString()).c_str());
        return;
    }
    // One read outside the timed loop: whether it works, its size and its memory.
    std::string failure;
    std::size_t entities = 0;
    const double peak = PeakGrowthMb([&] {
        kit::Error error;
        auto db = reader(data, &error, nullptr);
        if (!db)
            failure = error.description.toStdString();
        else
            entities = EntityCount(*db);
    });
    if (!failure.empty() || entities == 0) {
        state.SkipWithError((relative.toStdString() + ": " + (failure.empty() ? "no entities read" : failure)).c_str());
        return;
    }
    for (auto _ : state) {
        kit::Error error;
        auto db = reader(data, &error, nullptr);
        if (!db) {
            state.SkipWithError(error.description.toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(db.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * data.size());
    state.counters["file_MB"] = static_cast<double>(data.size()) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = peak;
    state.counters["entities"] = static_cast<double>(entities);
}

void ReadDwg(benchmark::State& state, const char* relative)
{
    const QString name = QString::fromUtf8(relative);
    Read(state, name, &kit::DwgReader::readBytes, ReadSample(name));
}

void ReadDxf(benchmark::State& state, const char* relative)
{
    const QString name = QString::fromUtf8(relative);
    Read(state, name, &kit::DxfReader::readBytes, ReadSample(name));
}

// The same drawing as a DWG sample, read from the DXF that the kit writes of it.
void ReadDxfOfDwg(benchmark::State& state, const char* relative)
{
    const QString name = QString::fromUtf8(relative);
    Read(state, name, &kit::DxfReader::readBytes, AsDxf(name));
}

} // namespace

// The largest sample: 47,000 entities, most of them in dynamic blocks.
BENCHMARK_CAPTURE(ReadDwg, Dynblocks2018, "pending/2018/Dynblocks.dwg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadDxfOfDwg, Dynblocks2018, "pending/2018/Dynblocks.dwg")->Unit(benchmark::kMillisecond);

// One drawing in every version, and its DXF twin beside it.
BENCHMARK_CAPTURE(ReadDwg, ExampleR14, "drawings/example_r14.dwg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadDxf, ExampleR14, "drawings/example_r14.dxf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadDwg, Example2000, "drawings/example_2000.dwg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadDxf, Example2000, "drawings/example_2000.dxf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadDwg, Example2004, "drawings/example_2004.dwg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadDxf, Example2004, "drawings/example_2004.dxf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadDwg, Example2007, "drawings/example_2007.dwg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadDxf, Example2007, "drawings/example_2007.dxf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadDwg, Example2010, "drawings/example_2010.dwg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadDxf, Example2010, "drawings/example_2010.dxf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadDwg, Example2013, "drawings/example_2013.dwg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadDxf, Example2013, "drawings/example_2013.dxf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadDwg, Example2018, "drawings/example_2018.dwg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadDxf, Example2018, "drawings/example_2018.dxf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadDwg, Leader2010, "drawings/2010/Leader.dwg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadDxf, Leader2010, "drawings/2010/Leader.dxf")->Unit(benchmark::kMillisecond);

// Drawings from practice, and the DXF the kit writes of them.
BENCHMARK_CAPTURE(ReadDwg, Reducer2010, "drawings/real/reducer_2010.dwg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadDxfOfDwg, Reducer2010, "drawings/real/reducer_2010.dwg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadDwg, Gearbox2018, "drawings/real/gearbox_assembly_2018.dwg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadDxfOfDwg, Gearbox2018, "drawings/real/gearbox_assembly_2018.dwg")->Unit(benchmark::kMillisecond);

// Files before R13.
BENCHMARK_CAPTURE(ReadDwg, R11, "pending/old/r11_entities-2d.dwg")->Unit(benchmark::kMicrosecond);

// Time to read a DWG drawing into the database, per file and per byte of file.
#include "kit/dwg/DwgReader.h"
#include "platform/testing/SharedDataLocator.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

QByteArray ReadDrawing(const char* name)
{
    QFile file(platform::testing::LocateSharedDataDir() + QStringLiteral("/drawings/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ReadDwg(benchmark::State& state, const char* name)
{
    const QByteArray data = ReadDrawing(name);
    if (data.isEmpty()) {
        state.SkipWithError("sample drawing not found");
        return;
    }
    for (auto _ : state) {
        kit::Error error;
        auto db = kit::DwgReader::readBytes(data, &error);
        if (!db) {
            state.SkipWithError(error.description.toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(db.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * data.size());
    state.counters["MB"] = static_cast<double>(data.size()) / (1024.0 * 1024.0);
}

void BM_DwgReadExample2000(benchmark::State& state) { ReadDwg(state, "example_2000.dwg"); }
void BM_DwgReadExampleR14(benchmark::State& state) { ReadDwg(state, "example_r14.dwg"); }
void BM_DwgReadExample2004(benchmark::State& state) { ReadDwg(state, "example_2004.dwg"); }
void BM_DwgReadExample2007(benchmark::State& state) { ReadDwg(state, "example_2007.dwg"); }
void BM_DwgReadExample2010(benchmark::State& state) { ReadDwg(state, "example_2010.dwg"); }
void BM_DwgReadExample2013(benchmark::State& state) { ReadDwg(state, "example_2013.dwg"); }
void BM_DwgReadExample2018(benchmark::State& state) { ReadDwg(state, "example_2018.dwg"); }
void BM_DwgReadR11(benchmark::State& state) { ReadDwg(state, "../pending/old/r11_entities-2d.dwg"); }

} // namespace

BENCHMARK(BM_DwgReadExample2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DwgReadExampleR14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DwgReadExample2004)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DwgReadExample2007)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DwgReadExample2010)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DwgReadExample2013)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DwgReadExample2018)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DwgReadR11)->Unit(benchmark::kMicrosecond);

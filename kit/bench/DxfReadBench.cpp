// Reading speed of the DXF reader, beside ezdxf reading the same files (when /usr/bin/python3 has
// it). Bytes per second are reported as MB/s by Google Benchmark.
#include "kit/db/Entities.h"
#include "kit/dxf/DxfReader.h"
#include "kit/dxf/DxfWriter.h"
#include "platform/testing/SharedDataLocator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <benchmark/benchmark.h>

namespace {

QString examplePath()
{
    return platform::testing::LocateSharedDataDir() + QStringLiteral("/drawings/example_2000.dxf");
}

// A drawing of about 50 MB: lines, texts, polylines and block references with attributes.
QString generatedPath()
{
    const QString path = QDir::temp().filePath(QStringLiteral("qd_kit_bench_50mb.dxf"));
    const qint64 existing = QFileInfo(path).size();
    if (existing > 45'000'000 && existing < 60'000'000)
        return path;
    auto db = kit::Database::createDefault();
    db->header.version = QStringLiteral("AC1032");
    kit::BlockRecord* block = db->addRecord(db->blocks, std::make_unique<kit::BlockRecord>());
    block->name = QStringLiteral("MXB");
    db->appendEntity(*block, std::make_unique<kit::Line>());
    kit::BlockRecord& model = *db->modelSpace();
    for (int i = 0; db->modelSpace()->entityCount() < 185'000; ++i) {
        const double x = i % 1000;
        const double y = i / 1000;
        auto line = std::make_unique<kit::Line>();
        line->start = {x, y, 0};
        line->end = {x + 0.75, y + 0.25, 0};
        line->layer = QStringLiteral("FRAME");
        db->appendEntity(model, std::move(line));
        auto text = std::make_unique<kit::Text>();
        text->text = QStringLiteral("零件 %1").arg(i);
        text->position = {x, y, 0};
        text->height = 2.5;
        db->appendEntity(model, std::move(text));
        auto polyline = std::make_unique<kit::LwPolyline>();
        polyline->vertices = {{x, y, 0, 0, 0}, {x + 1, y, 0.5, 0, 0}, {x + 1, y + 1, 0, 0, 0}};
        db->appendEntity(model, std::move(polyline));
        if (i % 10 == 0) {
            auto insert = std::make_unique<kit::BlockReference>();
            insert->blockName = QStringLiteral("MXB");
            insert->position = {x, y, 0};
            for (const char* tag : {"XH", "TH", "MC"}) {
                auto attribute = std::make_unique<kit::Attribute>();
                attribute->tag = QString::fromLatin1(tag);
                attribute->text = QStringLiteral("值 %1").arg(i);
                insert->attributes.push_back(std::move(attribute));
            }
            db->appendEntity(model, std::move(insert));
        }
    }
    kit::Error error;
    kit::DxfWriter::writeFile(*db, path, &error);
    return path;
}

void readWithKit(benchmark::State& state, const QString& path)
{
    const qint64 size = QFileInfo(path).size();
    if (size <= 0) {
        state.SkipWithError("drawing not found");
        return;
    }
    std::size_t entities = 0;
    for (auto _ : state) {
        kit::Error error;
        auto db = kit::DxfReader::readFile(path, &error);
        if (!db) {
            state.SkipWithError(qPrintable(error.description));
            return;
        }
        entities = db->modelSpace()->entityCount();
        benchmark::DoNotOptimize(db);
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["model_space_entities"] = static_cast<double>(entities);
}

// ezdxf's own time for readfile, measured inside Python (interpreter start-up left out).
void readWithEzdxf(benchmark::State& state, const QString& path)
{
    const qint64 size = QFileInfo(path).size();
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")) || size <= 0) {
        state.SkipWithError("python3 or drawing not found");
        return;
    }
    const QString script = QStringLiteral(
        "import sys, time\n"
        "import ezdxf\n"
        "t = time.perf_counter()\n"
        "ezdxf.readfile(sys.argv[1])\n"
        "print(time.perf_counter() - t)\n");
    for (auto _ : state) {
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
        if (!python.waitForFinished(600'000) || python.exitCode() != 0) {
            state.SkipWithError("ezdxf failed or is not installed");
            return;
        }
        state.SetIterationTime(python.readAllStandardOutput().trimmed().toDouble());
    }
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_KitReadExample2000(benchmark::State& state) { readWithKit(state, examplePath()); }
void BM_EzdxfReadExample2000(benchmark::State& state) { readWithEzdxf(state, examplePath()); }
void BM_KitReadGenerated50MB(benchmark::State& state) { readWithKit(state, generatedPath()); }
void BM_EzdxfReadGenerated50MB(benchmark::State& state) { readWithEzdxf(state, generatedPath()); }

BENCHMARK(BM_KitReadExample2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EzdxfReadExample2000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KitReadGenerated50MB)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EzdxfReadGenerated50MB)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

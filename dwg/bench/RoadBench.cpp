// The road from a drawing file to its tables on the sample assembly sheet: the whole road per
// drawing and per sheet, and its three parts apart (reading, frame recognition, extraction).
#include "core/config/MainUserPreference.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CReport.h"
#include "core/model/CViewPort.h"
#include "dwg/CDWGDrawingDoc.h"
#include "dwg/CDWGFileAcceptHelper.h"
#include "dwg/DWGUserPreference.h"
#include "dwg/FrameViewPorts.h"
#include "host/CDelvanContex.h"
#include "platform/testing/SharedDataLocator.h"

#include <benchmark/benchmark.h>

namespace {

QString SamplePath(const char* name)
{
    return platform::testing::LocateSharedDataDir() + QStringLiteral("/drawings/gb/") + QString::fromLatin1(name);
}

// Frame mode over the given spaces with the built-in forms, scales and extraction tables.
class RoadSetup {
public:
    explicit RoadSetup(int spaces)
    {
        DWGUserPreference::m_cDwgSettingConfig.CharacterizeMode = 1;
        DWGUserPreference::m_cDwgSettingConfig.SpaceToPrint = spaces;
        MainUserPreference::m_cPredefineDrawingFormList.Initial();
        MainUserPreference::m_cProportionList.Initial();
        config.Initial(1);
        contex.SetReport(std::make_unique<CReport>());
    }
    CQuorelDelvanConfig config;
    CDelvanContex contex;
    CDWGFileAcceptHelper helper;
};

// Reads the drawing, recognises its frames and extracts every sheet.
void RunRoad(benchmark::State& state, const char* name)
{
    RoadSetup road(3);
    const QString path = SamplePath(name);
    std::size_t sheets = 0;
    for (auto _ : state) {
        std::unique_ptr<CDrawingDoc> doc = road.helper.AcceptFile(path, &road.contex);
        if (!doc) {
            state.SkipWithError("the sample drawing cannot be read");
            return;
        }
        benchmark::DoNotOptimize(doc->DelvInformation(1, &road.config, &road.contex));
        sheets = doc->GetViewPorts()->size();
        road.contex.GetReport()->Empty();
    }
    state.counters["sheets"] = static_cast<double>(sheets);
    state.counters["per_sheet"] = benchmark::Counter(static_cast<double>(sheets) * state.iterations(),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RoadAssembly(benchmark::State& state)
{
    RunRoad(state, "assembly_a3_r2000_gbk.dxf");
}
BENCHMARK(BM_RoadAssembly)->Unit(benchmark::kMillisecond);

void BM_RoadThreeSheets(benchmark::State& state)
{
    RunRoad(state, "three_sheets_r2000_gbk.dxf");
}
BENCHMARK(BM_RoadThreeSheets)->Unit(benchmark::kMillisecond);

// Reading alone: no space is selected, so no frame is looked for.
void BM_RoadAssemblyRead(benchmark::State& state)
{
    RoadSetup road(0);
    const QString path = SamplePath("assembly_a3_r2000_gbk.dxf");
    for (auto _ : state) {
        std::unique_ptr<CDrawingDoc> doc = road.helper.AcceptFile(path, &road.contex);
        if (!doc) {
            state.SkipWithError("the sample drawing cannot be read");
            return;
        }
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_RoadAssemblyRead)->Unit(benchmark::kMillisecond);

std::unique_ptr<CDWGDrawingDoc> ReadSample(RoadSetup& road)
{
    std::unique_ptr<CDrawingDoc> doc = road.helper.AcceptFile(SamplePath("assembly_a3_r2000_gbk.dxf"), &road.contex);
    return std::unique_ptr<CDWGDrawingDoc>(dynamic_cast<CDWGDrawingDoc*>(doc.release()));
}

// Frame recognition alone, on the drawing read once.
void BM_RoadAssemblyFrames(benchmark::State& state)
{
    RoadSetup road(0);
    std::unique_ptr<CDWGDrawingDoc> doc = ReadSample(road);
    if (!doc) {
        state.SkipWithError("the sample drawing cannot be read");
        return;
    }
    DWGUserPreference::m_cDwgSettingConfig.SpaceToPrint = 3;
    for (auto _ : state) {
        doc->GetViewPorts()->clear();
        benchmark::DoNotOptimize(NewFrameViewPorts(*doc, &road.contex));
    }
}
BENCHMARK(BM_RoadAssemblyFrames)->Unit(benchmark::kMillisecond);

// Extraction alone, on the sheets recognised once.
void BM_RoadAssemblyExtraction(benchmark::State& state)
{
    RoadSetup road(3);
    std::unique_ptr<CDWGDrawingDoc> doc = ReadSample(road);
    if (!doc || doc->GetViewPorts()->empty()) {
        state.SkipWithError("the sample drawing gives no sheet");
        return;
    }
    for (auto _ : state) {
        doc->ClearQuorelTables(&road.contex);
        benchmark::DoNotOptimize(doc->DelvInformation(1, &road.config, &road.contex));
    }
}
BENCHMARK(BM_RoadAssemblyExtraction)->Unit(benchmark::kMillisecond);

} // namespace

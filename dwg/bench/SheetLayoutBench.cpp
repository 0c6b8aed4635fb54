// Large layouts of GB sheets, generated and written with the kit's DXF writer, then read back:
// frame recognition of one multiple insert of the GB A3 frame block (rows x columns frames), and
// extraction of every sheet of a model space of many GB A3 assembly sheets.
#include "core/config/MainUserPreference.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CReport.h"
#include "core/model/CViewPort.h"
#include "dwg/CDWGDrawingDoc.h"
#include "dwg/CDWGFileAcceptHelper.h"
#include "dwg/DWGUserPreference.h"
#include "dwg/FrameViewPorts.h"
#include "dwg/testing/GbSheetLayout.h"
#include "host/CDelvanContex.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

// Frame mode over the given spaces with the built-in forms, scales and extraction tables.
class SheetSetup {
public:
    explicit SheetSetup(int spaces)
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

// Writes the generated drawing to a DXF file and reads it back as the program does; null with
// the benchmark stopped when either fails.
std::unique_ptr<CDWGDrawingDoc> WriteAndRead(benchmark::State& state, SheetSetup& setup,
                                             const std::function<std::unique_ptr<kit::Database>()>& generate)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sheets.dxf"));
    kit::Error error;
    if (!folder.isValid() || !gbsheets::WriteDxf(*generate(), path, &error)) {
        state.SkipWithError("the generated drawing cannot be written");
        return nullptr;
    }
    std::unique_ptr<CDrawingDoc> doc = setup.helper.AcceptFile(path, &setup.contex);
    auto* dwg = dynamic_cast<CDWGDrawingDoc*>(doc.get());
    if (!dwg) {
        state.SkipWithError("the generated drawing cannot be read");
        return nullptr;
    }
    doc.release();
    return std::unique_ptr<CDWGDrawingDoc>(dwg);
}

// Frame recognition of a side x side multiple insert of the frame block.
void RunFrameArrayRecognition(benchmark::State& state, double columnSpacing, double rowSpacing)
{
    const int side = static_cast<int>(state.range(0));
    SheetSetup setup(0);
    std::unique_ptr<CDWGDrawingDoc> doc = WriteAndRead(
        state, setup, [&] { return gbsheets::FrameArray(side, side, columnSpacing, rowSpacing); });
    if (!doc)
        return;
    DWGUserPreference::m_cDwgSettingConfig.SpaceToPrint = 1;
    std::size_t frames = 0;
    for (auto _ : state) {
        doc->GetViewPorts()->clear();
        if (NewFrameViewPorts(*doc, &setup.contex) != 0) {
            state.SkipWithError("frame recognition failed");
            return;
        }
        frames = doc->GetViewPorts()->size();
    }
    if (frames != static_cast<std::size_t>(side) * side)
        state.SkipWithError("not every frame was recognised");
    state.counters["frames"] = static_cast<double>(frames);
}

void BM_FrameArrayRecognition(benchmark::State& state)
{
    RunFrameArrayRecognition(state, gbsheets::kSheetWidth + gbsheets::kSheetGap,
                             gbsheets::kSheetHeight + gbsheets::kSheetGap);
}
BENCHMARK(BM_FrameArrayRecognition)->Arg(10)->Arg(30)->Arg(60)->Arg(100)->Unit(benchmark::kMillisecond);

// The frames a millimetre apart: every frame's box overlaps every other.
void BM_OverlappingFrameArrayRecognition(benchmark::State& state)
{
    RunFrameArrayRecognition(state, 1.0, 1.0);
}
BENCHMARK(BM_OverlappingFrameArrayRecognition)->Arg(30)->Arg(60)->Arg(100)->Unit(benchmark::kMillisecond);

// The whole road of a side x side multiple insert of the frame block, as a worker adds the
// drawing: reading, frame recognition and extraction of every sheet. Spaced frames stand apart;
// overlapping ones are a millimetre apart, so that every frame's box overlaps every other.
void RunFrameArrayRoad(benchmark::State& state, double columnSpacing, double rowSpacing)
{
    const int side = static_cast<int>(state.range(0));
    SheetSetup setup(1);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("frames.dxf"));
    kit::Error error;
    if (!folder.isValid()
        || !gbsheets::WriteDxf(*gbsheets::FrameArray(side, side, columnSpacing, rowSpacing), path, &error)) {
        state.SkipWithError("the generated drawing cannot be written");
        return;
    }
    std::size_t frames = 0;
    for (auto _ : state) {
        std::unique_ptr<CDrawingDoc> doc = setup.helper.AcceptFile(path, &setup.contex);
        if (!doc) {
            state.SkipWithError("the generated drawing cannot be read");
            return;
        }
        benchmark::DoNotOptimize(doc->DelvInformation(1, &setup.config, &setup.contex));
        frames = doc->GetViewPorts()->size();
        setup.contex.GetReport()->Empty();
    }
    state.counters["frames"] = static_cast<double>(frames);
}

void BM_FrameArrayRoad(benchmark::State& state)
{
    RunFrameArrayRoad(state, gbsheets::kSheetWidth + gbsheets::kSheetGap, gbsheets::kSheetHeight + gbsheets::kSheetGap);
}
BENCHMARK(BM_FrameArrayRoad)->Arg(30)->Arg(60)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_OverlappingFrameArrayRoad(benchmark::State& state)
{
    RunFrameArrayRoad(state, 1.0, 1.0);
}
BENCHMARK(BM_OverlappingFrameArrayRoad)->Arg(30)->Arg(60)->Arg(100)->Unit(benchmark::kMillisecond);

// Extraction of every sheet of a model space of that many assembly sheets, recognised once.
void BM_SheetLayoutExtraction(benchmark::State& state)
{
    const int sheets = static_cast<int>(state.range(0));
    SheetSetup setup(1);
    std::unique_ptr<CDWGDrawingDoc> doc = WriteAndRead(state, setup, [&] { return gbsheets::SheetLayout(sheets); });
    if (!doc)
        return;
    if (doc->GetViewPorts()->size() != static_cast<std::size_t>(sheets)) {
        state.SkipWithError("not every sheet was recognised");
        return;
    }
    for (auto _ : state) {
        doc->ClearQuorelTables(&setup.contex);
        if (doc->DelvInformation(1, &setup.config, &setup.contex) < 0) {
            state.SkipWithError("extraction failed");
            return;
        }
        setup.contex.GetReport()->Empty();
    }
    state.counters["sheets"] = static_cast<double>(sheets);
    state.counters["per_sheet"] = benchmark::Counter(static_cast<double>(sheets) * state.iterations(),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SheetLayoutExtraction)->Arg(10)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

} // namespace

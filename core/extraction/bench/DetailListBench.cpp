// Extraction of one long detail list inside one frame: ruling lines, row analysis, texts caught
// by position and the table built row by row, as the drawing module runs a frame filter.
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/extraction/CQuorelFilter.h"
#include "core/extraction/CQuorelTable.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The built-in detail list's column centres, relative to the frame's right edge.
constexpr double kColumns[] = {-176, -152, -110, -84, -61, -10};

void ExtractDetailList(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    CQuorelDelvanConfig config;
    config.Initial(1);
    const double right = 831;
    const double height = 80 + 7.0 * rows + 20;
    std::vector<CText> texts;
    for (int r = 0; r < rows; ++r)
        for (double column : kColumns)
            texts.emplace_back(ZPPoint(right + column, 80 + 7.0 * r + 3.5), QString::number(r), 0, 0);

    std::size_t records = 0;
    for (auto _ : state) {
        CQuorelFilter filter;
        filter.InitUsingConfig(ZPPoint(10, 10), ZPPoint(right, height), 1.0, &config, FILTER_MODE_EXTRACT);
        for (int r = 0; r <= rows; ++r)
            filter.Accept(ZPPoint(right - 180, 80 + 7.0 * r), ZPPoint(right, 80 + 7.0 * r));
        filter.AnalysisTableDefine();
        for (const CText& text : texts)
            filter.Accept(text, 0);
        std::vector<std::unique_ptr<CQuorelTable>> tables;
        filter.SortOut(tables, 0);
        records = tables.size() > 1 ? tables[1]->Records.size() : 0;
        benchmark::DoNotOptimize(tables);
    }
    if (records != static_cast<std::size_t>(rows))
        state.SkipWithError("wrong number of rows extracted");
    state.SetItemsProcessed(state.iterations() * rows);
}

} // namespace

BENCHMARK(ExtractDetailList)->Arg(50)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

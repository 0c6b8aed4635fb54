// Throughput of generated BOM functions over detail rows, as the BOM table runs them: one
// RunProcedure per row with the row's condition results or field values.
#include "core/extraction/CScriptObject.h"

#include <benchmark/benchmark.h>

#include <vector>

using platform::Variant;

namespace {

constexpr int kRecords = 100000;

void RunOverRecords(benchmark::State& state, const QString& code, const QString& name,
                    const std::vector<std::vector<Variant>>& records)
{
    CScriptObject script;
    if (!script.AddScript(code)) {
        state.SkipWithError(script.GetErrorString().toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        int failures = 0;
        for (const std::vector<Variant>& record : records) {
            Variant result;
            if (!script.RunProcedure(name, record, result))
                ++failures;
            benchmark::DoNotOptimize(result);
        }
        if (failures != 0) {
            state.SkipWithError("a record failed");
            return;
        }
    }
    state.counters["records_per_second"] =
        benchmark::Counter(double(records.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_GeneratedFilter(benchmark::State& state)
{
    std::vector<std::vector<Variant>> records;
    records.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i)
        records.push_back({Variant(i % 2 == 0), Variant(i % 3 == 0), Variant(i % 5 == 0)});
    RunOverRecords(state,
                   QStringLiteral("Function FilterJudge1(varStatement1,varStatement2,varStatement3):FilterJudge1 = "
                                  "varStatement1 And (varStatement2 Or Not varStatement3): End Function"),
                   QStringLiteral("FilterJudge1"), records);
}
BENCHMARK(BM_GeneratedFilter)->Unit(benchmark::kMillisecond);

void BM_GeneratedSumExpression(benchmark::State& state)
{
    // Row values as an information table holds them: texts.
    std::vector<std::vector<Variant>> records;
    records.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i)
        records.push_back({Variant(QString::number(i % 50) + QStringLiteral(".5")), Variant(QString::number(i % 7 + 1))});
    RunOverRecords(state,
                   QStringLiteral("Function SumExp2(fieldVar0,fieldVar1):SumExp2 = fieldVar0*fieldVar1: End Function"),
                   QStringLiteral("SumExp2"), records);
}
BENCHMARK(BM_GeneratedSumExpression)->Unit(benchmark::kMillisecond);

} // namespace

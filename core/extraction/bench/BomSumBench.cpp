// Summing BOMs as the program does it: one filter decision per detail row, filing into groups, then
// the generated sum function per bill (weight x quantity per material; quantities per standard
// part).
#include "core/extraction/CBOMConfig.h"
#include "core/extraction/CBOMTable.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/model/CQuorelProject.h"
#include "core/model/CReport.h"
#include "host/CDelvanContex.h"

#include <benchmark/benchmark.h>

#include <vector>

using platform::Variant;

namespace {

constexpr int kRows = 100000;

std::vector<CTableRecord> DetailRows()
{
    static const char* const materials[] = {"45", "Q235", "HT200", "40Cr", "ZL102", "H62", "1Cr18Ni9Ti", "65Mn"};
    std::vector<CTableRecord> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        CTableRecord record;
        // 序号 代号 名称 数量 材料 备注 重量; every tenth row is a standard part the filter leaves out.
        record.push_back(Variant(QString::number(i % 30 + 1)));
        record.push_back(Variant(i % 10 == 0 ? QStringLiteral("GB/T %1").arg(5700 + i % 90)
                                             : QStringLiteral("QD.%1.%2").arg(i / 1000).arg(i % 1000)));
        record.push_back(Variant(QStringLiteral("零件")));
        record.push_back(Variant(QString::number(i % 7 + 1)));
        record.push_back(Variant(QString::fromUtf8(materials[i % std::size(materials)])));
        record.push_back(Variant(QString()));
        record.push_back(Variant(QString::number(i % 50) + QStringLiteral(".25")));
        rows.push_back(std::move(record));
    }
    return rows;
}

// Sums the built-in definition of that name over the rows, once per iteration.
void SumRows(benchmark::State& state, const QString& definitionName, const std::vector<CTableRecord>& rows)
{
    CQuorelProject project;
    project.m_pQuorelDelvanConfig = std::make_unique<CQuorelDelvanConfig>();
    project.m_pQuorelDelvanConfig->Initial(1);
    project.m_pQuorelDelvanConfig->GetQuorelTableConfig(QStringLiteral("明细表"))
        ->Fields.emplace_back(QStringLiteral("重量"), QString(), platform::VT_BSTR, 0, ZPRect(-42, 14, -20, 0));
    CDelvanContex contex;
    contex.SetProject(&project);
    contex.SetReport(std::make_unique<CReport>());
    CBOMConfig definitions;
    definitions.Initial(1);
    CBomDefine& definition = *definitions.GetBomDefineFromName(definitionName);

    for (auto _ : state) {
        CBOMTable table;
        if (!table.BeginSum(&definition, &contex)) {
            state.SkipWithError("the definition could not be prepared");
            return;
        }
        for (const CTableRecord& row : rows)
            table.AddDetail(&row, CInfoHandle(), &contex);
        table.EndSum(&contex);
        benchmark::DoNotOptimize(table.GetSubtotalAt(0));
    }
    if (contex.GetReport()->nRecords() != 0)
        state.SkipWithError("a row failed");
    state.counters["rows_per_second"] =
        benchmark::Counter(double(rows.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_MaterialsBomOverDetailRows(benchmark::State& state)
{
    SumRows(state, QStringLiteral("材料清单"), DetailRows());
}
BENCHMARK(BM_MaterialsBomOverDetailRows)->Unit(benchmark::kMillisecond);

// Standard parts grouped by number and name: 5,000 groups, so finding a row's group matters.
void BM_StandardPartsBomWithManyGroups(benchmark::State& state)
{
    std::vector<CTableRecord> rows = DetailRows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i][1] = Variant(QStringLiteral("GB/T %1").arg(i % 5000));
    SumRows(state, QStringLiteral("标准件清单"), rows);
}
BENCHMARK(BM_StandardPartsBomWithManyGroups)->Unit(benchmark::kMillisecond);

} // namespace

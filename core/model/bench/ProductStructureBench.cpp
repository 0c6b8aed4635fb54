// Building the product structure of a large project: 1,000 to 20,000 drawing windows, each with a
// title block and a detail list of 20 rows. Half of the rows name other drawings of the project (a
// ten-way assembly tree), the other half standard parts shared by every assembly. The drawings are
// added assemblies first, or parts first (as they come from the extraction pool, which finishes
// the small part drawings before their assemblies); the flat project's drawings have no detail
// lists. The time per drawing should stay the same from the smallest project to the largest.
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CProductStructure.h"
#include "core/model/CQuorelProject.h"
#include "core/model/CReport.h"
#include "core/model/CViewPort.h"
#include "core/model/DelvanRoot.h"
#include "host/CDelvanContex.h"

#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kRows = 20;

std::unique_ptr<CQuorelDelvanConfig> Config()
{
    auto config = std::make_unique<CQuorelDelvanConfig>();
    CQuorelTableConfig title("Title");
    title.Flag = TABLE_PROPERTY | TABLE_TITLE;
    title.Fields.emplace_back("Num", "", platform::VT_BSTR, FIELD_KEY, ZPRect());
    title.Fields.emplace_back("Name", "", platform::VT_BSTR, FIELD_DECLARE, ZPRect());
    config->TableConfigs().push_back(title);
    CQuorelTableConfig list("Parts");
    list.Flag = TABLE_DETAIL_LIST;
    config->TableConfigs().push_back(list);
    return config;
}

struct Project {
    Project(int drawings, bool detailLists)
    {
        DelvanRootInitialize();
        project.m_pQuorelDelvanConfig = Config();
        contex.SetProject(&project);
        contex.SetReport(std::make_unique<CReport>());
        for (int i = 0; i < drawings; ++i) {
            auto doc = std::make_unique<CDrawingDoc>();
            doc->SetFileName(QStringLiteral("/drawings/%1.dwg").arg(i));
            auto viewport = std::make_unique<CViewPort>();
            viewport->SetDrawingDoc(doc.get());
            auto title = std::make_unique<CQuorelTable>();
            title->Name = "Title";
            title->Add("Num", QStringLiteral("DWG-%1").arg(i));
            title->Add("Name", QStringLiteral("Drawing %1").arg(i));
            viewport->AddQuorelTable(std::move(title));
            if (detailLists) {
                auto list = std::make_unique<CQuorelTable>();
                list->Name = "Parts";
                for (int j = 0; j < kRows; ++j) {
                    const int child = 10 * i + j + 1;
                    const QString key = j < 10 ? (child < drawings ? QStringLiteral("DWG-%1").arg(child)
                                                                   : QStringLiteral("PART-%1-%2").arg(i).arg(j))
                                               : QStringLiteral("GB-%1").arg(j);
                    list->Add("Num", key);
                    list->Add("Name", QStringLiteral("Row %1").arg(j));
                }
                viewport->AddQuorelTable(std::move(list));
            }
            auto window = std::make_unique<CDrawingWindow>();
            window->SetViewPort(viewport.get());
            window->UpdateKey(project.m_pQuorelDelvanConfig.get());
            window->UpdateDeclare(project.m_pQuorelDelvanConfig.get());
            doc->AddViewPort(std::move(viewport), 0);
            doc->AssignHandle(&project, 0);
            window->AssignHandle(&project, 0);
            docs.push_back(std::move(doc));
            windows.push_back(std::move(window));
        }
    }

    CQuorelProject project;
    CDelvanContex contex;
    std::vector<std::unique_ptr<CDrawingDoc>> docs;
    std::vector<std::unique_ptr<CDrawingWindow>> windows;
};

// The projects, made once per size and kind.
Project& ProjectOf(int drawings, bool detailLists)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<Project>> made;
    std::unique_ptr<Project>& project = made[{drawings, detailLists}];
    if (!project)
        project = std::make_unique<Project>(drawings, detailLists);
    return *project;
}

void Build(benchmark::State& state, bool assembliesFirst, bool detailLists)
{
    const int drawings = static_cast<int>(state.range(0));
    Project& p = ProjectOf(drawings, detailLists);
    std::size_t units = 0;
    for (auto _ : state) {
        auto structure = std::make_unique<CProductStructure>();
        structure->InitUsingConfig(p.project.m_pQuorelDelvanConfig.get());
        for (int i = 0; i < drawings; ++i) {
            CDrawingWindow* window = p.windows[static_cast<std::size_t>(assembliesFirst ? i : drawings - 1 - i)].get();
            if (structure->AddArchive(CEngineerArchive(window, ARCHIVE_DESIGN), nullptr, &p.contex) < 0)
                state.SkipWithError("AddArchive failed");
        }
        units = structure->m_cUnits.size();
        state.PauseTiming();
        structure->Clear(1, &p.project);
        structure.reset();
        p.contex.GetReport()->Empty();
        state.ResumeTiming();
    }
    state.counters["units"] = static_cast<double>(units);
    state.counters["per_drawing"] = benchmark::Counter(static_cast<double>(drawings) * state.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void AssembliesFirst(benchmark::State& state)
{
    Build(state, true, true);
}
void PartsFirst(benchmark::State& state)
{
    Build(state, false, true);
}
void Flat(benchmark::State& state)
{
    Build(state, false, false);
}

} // namespace

BENCHMARK(AssembliesFirst)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(PartsFirst)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(Flat)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

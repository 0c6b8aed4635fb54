// Building the product structure of a large project: 2,000 drawing windows, each with a title block
// and a detail list of 20 rows. Half of the rows name other drawings of the project (a ten-way
// assembly tree), the other half standard parts shared by every assembly.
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
#include <memory>
#include <vector>

namespace {

constexpr int kDrawings = 2000;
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
    Project()
    {
        DelvanRootInitialize();
        project.m_pQuorelDelvanConfig = Config();
        contex.SetProject(&project);
        contex.SetReport(std::make_unique<CReport>());
        for (int i = 0; i < kDrawings; ++i) {
            auto doc = std::make_unique<CDrawingDoc>();
            doc->SetFileName(QStringLiteral("/drawings/%1.dwg").arg(i));
            auto viewport = std::make_unique<CViewPort>();
            viewport->SetDrawingDoc(doc.get());
            auto title = std::make_unique<CQuorelTable>();
            title->Name = "Title";
            title->Add("Num", QStringLiteral("DWG-%1").arg(i));
            title->Add("Name", QStringLiteral("Drawing %1").arg(i));
            viewport->AddQuorelTable(std::move(title));
            auto list = std::make_unique<CQuorelTable>();
            list->Name = "Parts";
            for (int j = 0; j < kRows; ++j) {
                const int child = 10 * i + j + 1;
                const QString key = j < 10 ? (child < kDrawings ? QStringLiteral("DWG-%1").arg(child)
                                                                : QStringLiteral("PART-%1-%2").arg(i).arg(j))
                                           : QStringLiteral("GB-%1").arg(j);
                list->Add("Num", key);
                list->Add("Name", QStringLiteral("Row %1").arg(j));
            }
            viewport->AddQuorelTable(std::move(list));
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

void Build(benchmark::State& state, bool assembliesFirst)
{
    Project p;
    std::size_t units = 0;
    for (auto _ : state) {
        auto structure = std::make_unique<CProductStructure>();
        structure->InitUsingConfig(p.project.m_pQuorelDelvanConfig.get());
        for (int i = 0; i < kDrawings; ++i) {
            CDrawingWindow* window = p.windows[static_cast<std::size_t>(assembliesFirst ? i : kDrawings - 1 - i)].get();
            if (structure->AddArchive(CEngineerArchive(window, ARCHIVE_DESIGN), nullptr, &p.contex) < 0)
                state.SkipWithError("AddArchive failed");
        }
        units = structure->m_cUnits.size();
        state.PauseTiming();
        structure->Clear(1, &p.project);
        structure.reset();
        state.ResumeTiming();
    }
    state.counters["units"] = static_cast<double>(units);
}

void AssembliesFirst(benchmark::State& state)
{
    Build(state, true);
}
void PartsFirst(benchmark::State& state)
{
    Build(state, false);
}

} // namespace

BENCHMARK(AssembliesFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(PartsFirst)->Unit(benchmark::kMillisecond);

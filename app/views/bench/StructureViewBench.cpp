// The product-structure view over a product structure of 20,000 units (SyntheticProject: every
// drawing a unit, the first tenth of them assemblies of the next ones, the others listing a
// standard part): building the view from the structure, and sorting it by a column.
#include "app/shell/CQuorelDelvanDoc.h"
#include "app/views/CProductStructureView.h"
#include "app/views/CTreeGridCtrl.h"
#include "core/model/CProductStructure.h"
#include "core/model/DelvanRoot.h"
#include "office/testing/SyntheticProject.h"
#include "platform/testing/FreshHome.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kUnits = 20000;

struct Environment {
    Environment()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "app_bench_structure_view";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        DelvanRootInitialize();
        SyntheticProject synthetic;
        synthetic.drawings = kUnits;
        synthetic.detailRows = 1;
        synthetic.bomTables = false;
        synthetic.FillInto(document.GetProject());
        view = std::make_unique<CProductStructureView>(document);
        document.AddView(view.get());
        view->resize(1200, 800);
    }
    ~Environment() { document.RemoveView(view.get()); }

    FreshHome home;
    std::unique_ptr<QApplication> app;
    CQuorelDelvanDoc document;
    std::unique_ptr<CProductStructureView> view;
};

Environment& Shared()
{
    static Environment environment;
    return environment;
}

void BM_BuildStructureView(benchmark::State& state)
{
    Environment& env = Shared();
    for (auto _ : state)
        env.view->OnUpdate();
    state.counters["units"] = static_cast<double>(env.document.GetProject().m_pProductStructure->m_cUnits.size());
    state.counters["rows"] = env.view->Grid()->GetRowCount() - 1;
}
BENCHMARK(BM_BuildStructureView)->Unit(benchmark::kMillisecond);

// Sorting by the name column, alternately ascending and descending (each run really moves rows).
void BM_SortStructureView(benchmark::State& state)
{
    Environment& env = Shared();
    env.view->OnUpdate();
    env.view->OnCommand(CProductStructureView::ID_SORT_FIELD + 2);
    int direction = 1;
    for (auto _ : state) {
        env.view->OnCommand(direction ? CProductStructureView::ID_SORT_ASCENDING : CProductStructureView::ID_SORT_DESCENDING);
        direction = 1 - direction;
    }
    state.counters["rows"] = env.view->Grid()->GetRowCount() - 1;
}
BENCHMARK(BM_SortStructureView)->Unit(benchmark::kMillisecond);

} // namespace


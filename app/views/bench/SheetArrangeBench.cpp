// Laying out 1,000 drawing windows of mixed forms (A4 to A0, both ways, one in five that may not be
// turned) on output sheets: on candidate papers A4 to A0, and on a roll 914 mm wide, in the packing
// modes 0 (filling pockets) and 1 (plain guillotine). Counters give the sheets made.
#include "app/shell/CQuorelDelvanDoc.h"
#include "core/config/CCandidatePaperList.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/DelvanRoot.h"
#include "office/output/CPrintSheet.h"
#include "office/output/SheetArrangement.h"
#include "platform/testing/FreshHome.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kWindows = 1000;

struct Form {
    const char* name;
    int width;  // tenths of a millimetre, the shorter side
    int length;
};
constexpr Form kForms[] = {{"A4", 2100, 2970}, {"A3", 2970, 4200}, {"A2", 4200, 5940}, {"A1", 5940, 8410},
                           {"A0", 8410, 11890}};

// The user's folders point into a temporary folder, so that the benchmark leaves the user's
// configuration alone.
struct Environment {
    Environment()
    {
        DelvanRootInitialize();
        document.GetProject().EnsureUsable();
        std::mt19937 random(20240611);
        for (int i = 0; i < kWindows; ++i) {
            const Form& form = kForms[random() % std::size(kForms)];
            auto window = std::make_unique<CDrawingWindow>();
            const bool upright = random() % 2 == 0;
            window->SetSize(upright ? ZPSize(form.width * 0.1, form.length * 0.1)
                                    : ZPSize(form.length * 0.1, form.width * 0.1));
            window->SetCanRotate(random() % 5 != 0);
            document.m_cSheetList.push_back(window.get());
            windows.push_back(std::move(window));
        }
    }

    void UseCandidatePapers(int arrangeMode)
    {
        CPrintSettingConfig& print = *document.GetProject().m_pPrintSettingConfig;
        print.PrinterOption = 1;
        print.AutoFit = 1;
        print.ArrangeMode = arrangeMode;
        auto& papers = document.GetProject().m_pCandidatePaperList->Papers();
        papers.clear();
        const double margins[2] = {5.0, 5.0};
        for (const Form& form : kForms)
            papers.emplace_back(256, QString::fromLatin1(form.name), form.width, form.length, 1, margins, margins,
                                margins, margins, QStringLiteral("plotter"), 1, 1);
    }

    void UseRoll(int arrangeMode)
    {
        CPrintSettingConfig& print = *document.GetProject().m_pPrintSettingConfig;
        print.PrinterOption = 0;
        print.MediaType = 0;
        print.PaperSize = 256;
        print.PaperWidth = 9140;
        print.PaperLength = 2970;
        print.PaperLengthLimit = 2500;
        print.AutoFit = 1;
        print.ArrangeMode = arrangeMode;
    }

    FreshHome home;
    CQuorelDelvanDoc document;
    std::vector<std::unique_ptr<CDrawingWindow>> windows;
};

Environment& Shared()
{
    static Environment environment;
    return environment;
}

void Arrange(benchmark::State& state, Environment& environment)
{
    for (auto _ : state) {
        SheetArrangement arrangement(environment.document);
        benchmark::DoNotOptimize(arrangement.Arrange(nullptr));
    }
    state.counters["sheets"] = static_cast<double>(environment.document.m_cSheets.size());
    state.counters["windows"] = kWindows;
}

void BM_ArrangeOnCandidatePapers(benchmark::State& state)
{
    Environment& environment = Shared();
    environment.UseCandidatePapers(static_cast<int>(state.range(0)));
    Arrange(state, environment);
}
BENCHMARK(BM_ArrangeOnCandidatePapers)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ArrangeOnARoll(benchmark::State& state)
{
    Environment& environment = Shared();
    environment.UseRoll(static_cast<int>(state.range(0)));
    Arrange(state, environment);
}
BENCHMARK(BM_ArrangeOnARoll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

// Arranging the drawing windows of a print job on a paper roll, in both packing modes.
#include "core/model/CArrangeHelper.h"
#include "core/model/CDrawingWindow.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace {

// Sheets of the usual forms in both orientations; one in five may not turn.
struct Form {
    double w, h;
};
constexpr Form kAllForms[] = {{1189, 841}, {841, 594}, {594, 420}, {420, 297}, {297, 210}, {210, 297}, {420, 891}};
// Small sheets: many to a row, so each row nests many trials.
constexpr Form kSmallForms[] = {{297, 210}, {210, 297}, {420, 297}, {148, 210}};

template <std::size_t N>
std::vector<std::unique_ptr<CDrawingWindow>> MixedWindows(int count, const Form (&forms)[N])
{
    std::mt19937 random(7);
    std::vector<std::unique_ptr<CDrawingWindow>> windows;
    for (int i = 0; i < count; ++i) {
        const Form& form = forms[random() % N];
        auto window = std::make_unique<CDrawingWindow>();
        window->SetSize(ZPSize(form.w, form.h));
        window->SetCanRotate(random() % 5 != 0);
        windows.push_back(std::move(window));
    }
    return windows;
}

template <std::size_t N>
void Arrange(benchmark::State& state, CArrangeHelper::ArrangMode mode, const Form (&forms)[N])
{
    auto windows = MixedWindows(static_cast<int>(state.range(0)), forms);
    std::list<CDrawingWindow*> list;
    for (auto& window : windows)
        list.push_back(window.get());
    CArrangeHelper helper;
    helper.InitSetting(ZPSize(960, 65535), 2, 2, 1200);
    for (auto _ : state)
        benchmark::DoNotOptimize(helper.Arrange(&list, mode, 1));
    state.SetComplexityN(state.range(0));
}

void FillPockets(benchmark::State& state)
{
    Arrange(state, CArrangeHelper::ARRANGE_FILL_POCKETS, kAllForms);
}
void Guillotine(benchmark::State& state)
{
    Arrange(state, CArrangeHelper::ARRANGE_GUILLOTINE, kAllForms);
}
void FillPocketsSmallSheets(benchmark::State& state)
{
    Arrange(state, CArrangeHelper::ARRANGE_FILL_POCKETS, kSmallForms);
}
void GuillotineSmallSheets(benchmark::State& state)
{
    Arrange(state, CArrangeHelper::ARRANGE_GUILLOTINE, kSmallForms);
}

} // namespace

BENCHMARK(FillPockets)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(Guillotine)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(FillPocketsSmallSheets)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(GuillotineSmallSheets)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Complexity();

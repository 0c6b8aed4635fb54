#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "geometry/CFragment.h"
#include "geometry/CLine.h"

namespace {
struct Segment {
    C3Point a, b;
};

// 100 sheets of four frame lines on a 10 x 10 grid, plus `clutter` short axis-parallel lines
// scattered over them (dimension, hatch and text strokes of a real layout).
std::vector<Segment> MakeLayout(int clutter)
{
    std::vector<Segment> lines;
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 10; ++col) {
            const double x = col * 500.0;
            const double y = row * 400.0;
            const C3Point c[4] = {{x, y, 0}, {x + 420, y, 0}, {x + 420, y + 297, 0}, {x, y + 297, 0}};
            for (int i = 0; i < 4; ++i)
                lines.push_back({c[i], c[(i + 1) % 4]});
        }
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> position(1.0, 4900.0);
    std::uniform_real_distribution<double> length(0.5, 5.0);
    for (int i = 0; i < clutter; ++i) {
        const C3Point a(position(random), position(random) * 0.8, 0);
        const double l = length(random);
        const C3Point b = i % 2 ? a + C3Point(l, 0, 0) : a + C3Point(0, l, 0);
        lines.push_back({a, b});
    }
    return lines;
}

void BM_IdentifyFrames(benchmark::State& state)
{
    const std::vector<Segment> lines = MakeLayout(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CFragment fragment(0.0001, nullptr);
        for (const Segment& s : lines) {
            fragment.NewPathIn(0, 0, 0);
            if (fragment.AcceptCurve(new CLine(s.a, s.b), 0) == GEO_OK)
                fragment.EndPathIn();
        }
        const GeoStatus status = fragment.IdentifyFrames(nullptr, 0.1);
        if (status != GEO_OK || fragment.ShapArraySize() != 100)
            state.SkipWithError("frames not identified");
        benchmark::DoNotOptimize(fragment.ShapArraySize());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}
} // namespace

BENCHMARK(BM_IdentifyFrames)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);

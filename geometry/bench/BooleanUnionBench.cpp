#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "geometry/CBoolean.h"
#include "geometry/CEllipArc.h"
#include "geometry/CLine.h"
#include "geometry/CStorage.h"

namespace {
// Counts what the union writes and lets the curves go.
class Counter : public CStorage {
public:
    GeoStatus NewShape() override { return GEO_OK; }
    GeoStatus NewPath(int) override
    {
        ++paths;
        return GEO_OK;
    }
    GeoStatus AcceptCurve(CCurve* curve, std::int64_t) override
    {
        delete curve;
        ++curves;
        return GEO_OK;
    }
    GeoStatus WrapUpPath() override { return GEO_OK; }
    GeoStatus WrapUpShape(std::int64_t, int, int) override { return GEO_OK; }
    int paths = 0;
    int curves = 0;
};

struct Shape {
    bool circle;
    double x, y, w, h; // a circle's radius is w
};

// n rectangles and circles of 2 to 12 units scattered over a square that grows with n, so that
// each shape overlaps a few others whatever n is.
std::vector<Shape> RandomShapes(int n)
{
    std::mt19937 random(20240601);
    const double side = 8.0 * std::sqrt(static_cast<double>(n));
    std::uniform_real_distribution<double> position(0.0, side);
    std::uniform_real_distribution<double> size(2.0, 12.0);
    std::vector<Shape> shapes;
    for (int i = 0; i < n; ++i)
        shapes.push_back({i % 2 == 1, position(random), position(random), size(random), size(random)});
    return shapes;
}

void Feed(CBoolean& engine, const Shape& s, std::int64_t id)
{
    engine.NewPathIn(1, 1, id);
    if (s.circle) {
        GeoStatus status = 0;
        engine.AcceptCurve(new CEllipArc(C3Point(s.x, s.y, 0), s.w / 2.0, status), id);
    } else {
        const C3Point c[4] = {{s.x, s.y, 0}, {s.x + s.w, s.y, 0}, {s.x + s.w, s.y + s.h, 0}, {s.x, s.y + s.h, 0}};
        for (int i = 0; i < 4; ++i)
            engine.AcceptCurve(new CLine(c[i], c[(i + 1) % 4]), id);
    }
    engine.EndPathIn();
    engine.Operate(id);
}

void BM_UnionOfRectanglesAndCircles(benchmark::State& state)
{
    const std::vector<Shape> shapes = RandomShapes(static_cast<int>(state.range(0)));
    int paths = 0;
    int curves = 0;
    for (auto _ : state) {
        Counter counter;
        CBoolean engine(BOOLEAN_UNION, 1e-6, &counter);
        for (size_t i = 0; i < shapes.size(); ++i)
            Feed(engine, shapes[i], static_cast<std::int64_t>(i + 1));
        if (engine.WrapUp() != GEO_OK)
            state.SkipWithError("union failed");
        paths = counter.paths;
        curves = counter.curves;
    }
    state.counters["loops"] = paths;
    state.counters["curves"] = curves;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
} // namespace

BENCHMARK(BM_UnionOfRectanglesAndCircles)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

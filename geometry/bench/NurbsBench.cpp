#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geometry/CNURBS.h"
#include "geometry/CPolyLine.h"

namespace {
// A cubic through n points of a wave, parameters 0 ... n - 1.
std::unique_ptr<CNURBS> Wave(int n)
{
    CPointArray points;
    CRealArray params;
    for (int i = 0; i < n; ++i) {
        params.Add(i);
        points.Add(C3Point(i, 10 * std::sin(0.3 * i), std::cos(0.05 * i)));
    }
    GeoStatus status = GEO_OK;
    return std::make_unique<CNURBS>(points, params, 0, status);
}

// Points along the curve in order: each search starts in the span of the one before.
void BM_EvaluateInOrder(benchmark::State& state)
{
    const auto curve = Wave(static_cast<int>(state.range(0)));
    const double end = curve->End();
    for (auto _ : state) {
        C3Point p;
        for (int i = 0; i < 10000; ++i)
            curve->Evaluate(end * i / 10000, p);
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_EvaluateInOrder)->Arg(100)->Arg(1600);

// Points all over the curve: most searches are binary searches.
void BM_EvaluateScattered(benchmark::State& state)
{
    const auto curve = Wave(static_cast<int>(state.range(0)));
    const double end = curve->End();
    for (auto _ : state) {
        C3Point p;
        for (int i = 0; i < 10000; ++i)
            curve->Evaluate(std::fmod(i * 0.6180339887498949, 1.0) * end, p);
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_EvaluateScattered)->Arg(100)->Arg(1600);

void BM_Interpolate(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Wave(static_cast<int>(state.range(0))));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Interpolate)->Arg(100)->Arg(1600);

void BM_LeastSquaresFit(benchmark::State& state)
{
    const int m = static_cast<int>(state.range(0));
    CPointArray points;
    CRealArray params;
    for (int i = 0; i < m; ++i) {
        const double u = static_cast<double>(i) / (m - 1);
        params.Add(u);
        points.Add(C3Point(std::cos(4 * u), std::sin(4 * u), u));
    }
    CRealArray knots;
    for (int i = 0; i <= m / 10; ++i)
        knots.Add(static_cast<double>(i) / (m / 10));
    for (auto _ : state) {
        GeoStatus status = GEO_OK;
        CNURBS fit(points, params, knots, 0, status);
        benchmark::DoNotOptimize(status);
    }
    state.SetItemsProcessed(state.iterations() * m);
}
BENCHMARK(BM_LeastSquaresFit)->Arg(1000)->Arg(10000);

void BM_ApproximatePolyline(benchmark::State& state)
{
    CPolyLine polyline;
    for (int i = 0; i < state.range(0); ++i)
        polyline.Add(C3Point(i, i % 2, 0));
    for (auto _ : state) {
        GeoStatus status = GEO_OK;
        CNURBS nurbs(polyline, 0.01, status);
        benchmark::DoNotOptimize(status);
    }
}
BENCHMARK(BM_ApproximatePolyline)->Arg(10)->Arg(500);
} // namespace

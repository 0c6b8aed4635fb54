#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "geometry/CCurvePair.h"
#include "geometry/CLine.h"
#include "geometry/CNURBS.h"
#include "geometry/CPolyLine.h"
#include "geometry/CRay.h"
#include "geometry/testing/RandomCubics.h"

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

constexpr int kRandomCurves = 10000;

// 10,000 random cubics of 4 to 8 control points in the square [0, 100]^2 with uniform clamped
// knots; the same curves on every run.
const std::vector<std::unique_ptr<CNURBS>>& RandomCubics()
{
    static const std::vector<std::unique_ptr<CNURBS>> curves = geotesting::RandomCubics(kRandomCurves);
    return curves;
}

// A random segment across the square for each curve.
const std::vector<CLine>& RandomSegments()
{
    static const std::vector<CLine> segments = [] {
        std::mt19937 random(4404);
        std::uniform_real_distribution<double> coordinate(-10.0, 110.0);
        std::vector<CLine> made;
        for (int c = 0; c < kRandomCurves; ++c)
            made.emplace_back(C3Point(coordinate(random), coordinate(random), 0.0),
                              C3Point(coordinate(random), coordinate(random), 0.0));
        return made;
    }();
    return segments;
}

// Every curve at 16 parameters: point, first and second derivative.
void BM_EvaluateRandomCubics(benchmark::State& state)
{
    const auto& curves = RandomCubics();
    for (auto _ : state) {
        C3Point d[3];
        for (const auto& curve : curves) {
            const double end = curve->End();
            for (int i = 0; i < 16; ++i)
                curve->Evaluate(end * i / 15, 2, d);
        }
        benchmark::DoNotOptimize(d);
    }
    state.SetItemsProcessed(state.iterations() * kRandomCurves * 16);
}
BENCHMARK(BM_EvaluateRandomCubics)->Unit(benchmark::kMillisecond);

// Every curve against a random segment: all intersections (the seeded curve-pair search).
void BM_IntersectRandomCubicsWithSegments(benchmark::State& state)
{
    const auto& curves = RandomCubics();
    auto segments = RandomSegments();
    long long found = 0;
    for (auto _ : state) {
        for (int c = 0; c < kRandomCurves; ++c) {
            CRealArray onCurve, onSegment;
            Intersect(curves[c].get(), &segments[c], onCurve, onSegment, 1e-9, 0);
            found += onCurve.Size();
        }
    }
    state.SetItemsProcessed(state.iterations() * kRandomCurves);
    state.counters["intersections"] = benchmark::Counter(static_cast<double>(found) / state.iterations());
}
BENCHMARK(BM_IntersectRandomCubicsWithSegments)->Unit(benchmark::kMillisecond);

// Every curve against a random ray: the crossings counted for inside tests (the prober).
void BM_CountRayCrossingsOfRandomCubics(benchmark::State& state)
{
    const auto& curves = RandomCubics();
    const auto& segments = RandomSegments();
    long long crossings = 0;
    for (auto _ : state) {
        for (int c = 0; c < kRandomCurves; ++c) {
            CRay ray(segments[c].Origin(), segments[c].Velocity());
            int count = 0;
            curves[c]->UpdateIntercepts(&ray, count);
            crossings += count;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRandomCurves);
    state.counters["crossings"] = benchmark::Counter(static_cast<double>(crossings) / state.iterations());
}
BENCHMARK(BM_CountRayCrossingsOfRandomCubics)->Unit(benchmark::kMillisecond);

// The curves in pairs (0 with 1, 2 with 3, ...): all intersections of two cubics.
void BM_IntersectRandomCubicPairs(benchmark::State& state)
{
    const auto& curves = RandomCubics();
    long long found = 0;
    for (auto _ : state) {
        for (int c = 0; c + 1 < kRandomCurves; c += 2) {
            CRealArray first, second;
            Intersect(curves[c].get(), curves[c + 1].get(), first, second, 1e-9, 0);
            found += first.Size();
        }
    }
    state.SetItemsProcessed(state.iterations() * kRandomCurves / 2);
    state.counters["intersections"] = benchmark::Counter(static_cast<double>(found) / state.iterations());
}
BENCHMARK(BM_IntersectRandomCubicPairs)->Unit(benchmark::kMillisecond);
} // namespace

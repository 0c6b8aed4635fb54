#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geometry/CNURBS.h"
#include "geometry/tests/TestCurves.h"
#include "geometry/tests/TestNurbs.h"

using namespace nurbs_testing;

namespace {
// The nodal cubic (t^2 - 1, t^3 - t), which crosses itself at the origin for t = -1 and t = 1.
class NodalCubic : public TestDerivativeCurve {
public:
    CCurve* Clone() const override { return new (std::nothrow) NodalCubic(*this); }
    double Start() const override { return -1.6; }
    double End() const override { return 1.6; }
    double Period() const override { return 0.0; }
    using TestDerivativeCurve::Evaluate;
    GeoStatus Evaluate(double t, int n, C3Point* d) const override
    {
        d[0] = C3Point(t * t - 1, t * t * t - t, 0);
        if (n > 0)
            d[1] = C3Point(2 * t, 3 * t * t - 1, 0);
        if (n > 1)
            d[2] = C3Point(2, 6 * t, 0);
        return GEO_OK;
    }
};

// The nodal cubic as a cubic spline with the given inner knots (exactly, by interpolation at the
// Greville abscissae).
std::unique_ptr<CNURBS> NodalSpline(const std::vector<double>& inner)
{
    std::vector<double> knots = {-1.6, -1.6, -1.6, -1.6};
    knots.insert(knots.end(), inner.begin(), inner.end());
    knots.push_back(1.6);
    auto curve = MakeSpline(3, knots, std::vector<C3Point>(knots.size() - 1));
    NodalCubic exact;
    EXPECT_EQ(curve->Approximate(exact, 0, curve->PointCount()), GEO_OK);
    return curve;
}

} // namespace

TEST(NurbsQueries, SelfIntersections)
{
    struct Row {
        const char* name;
        std::unique_ptr<CNURBS> curve;
        std::vector<double> expected;
    };
    std::vector<Row> rows;
    rows.push_back({"nodal cubic over many spans", NodalSpline({-1.2, -0.8, -0.4, 0, 0.4, 0.8, 1.2}), {-1, 1}});
    rows.push_back({"nodal cubic in one span", NodalSpline({}), {-1, 1}});
    rows.push_back({"nodal cubic in neighbouring spans", NodalSpline({0.1}), {-1, 1}});
    rows.push_back({"crossing polygon", MakeSpline(1, {0, 0, 1, 2, 3}, {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}),
                    {0.5, 2.5}});
    // A "P": the last leg ends on the first one, half way up.
    rows.push_back({"an end on the curve",
                    MakeSpline(1, {0, 0, 1, 2, 3, 4}, {{0, 0, 0}, {0, 2, 0}, {1, 2, 0}, {1, 1, 0}, {0, 1, 0}}),
                    {0.5, 4}});
    // Simple curves meet themselves nowhere: their ends (and a closed curve's joint) are no
    // crossings.
    rows.push_back({"cubic polynomial", PolynomialSpline({0, 0, 0, 0, 0.5, 1, 1, 1.5}), {}});
    rows.push_back({"one Bezier span", MakeSpline(3, {0, 0, 0, 0, 1}, {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}}), {}});
    rows.push_back({"rational circle", RationalCircle(C3Point(1, 1, 0), 2.0), {}});
    rows.push_back({"periodic loop", PeriodicLoop(), {}});
    rows.push_back({"open polygon", MakeSpline(1, {0, 0, 1, 2, 3}, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}), {}});
    for (Row& row : rows) {
        CRealArray params;
        params.Add(99.0); // replaced
        ASSERT_EQ(row.curve->SelfIntersect(params, 1e-9), GEO_OK) << row.name;
        ASSERT_EQ(params.Size(), static_cast<int>(row.expected.size())) << row.name;
        for (int i = 0; i < params.Size(); ++i)
            EXPECT_NEAR(params[i], row.expected[i], 1e-9) << row.name;
        if (params.Size() == 2) {
            EXPECT_LT(Distance(At(*row.curve, params[0]), At(*row.curve, params[1])), 1e-9) << row.name;
        }
    }
}

TEST(NurbsQueries, CornersAndSlices)
{
    // Two cubic pieces meeting at a corner (a triple knot at 1), then a smooth triple knot at 2.
    auto curve = MakeSpline(3, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3},
                            {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, 2, 0}, {5, 3, 0}, {6, 4, 0}, {7, 5, 0},
                             {8, 5, 0}, {9, 3, 0}});
    double next = 0.0;
    EXPECT_EQ(curve->NextCusp(0.0, next), GEO_OK);
    EXPECT_EQ(next, 1.0);
    EXPECT_EQ(curve->NextCusp(1.0, next), GEO_NO_RESULT); // the knot at 2 is smooth
    EXPECT_EQ(curve->NextCusp(3.0, next), GEO_NO_RESULT);

    CNURBS* whole = curve.release();
    int index = 0;
    CCurve* slice = nullptr;
    ASSERT_EQ(whole->NextSlice(index, slice), GEO_OK);
    std::unique_ptr<CCurve> first(slice);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(first->Start(), 0.0);
    EXPECT_EQ(first->End(), 1.0);
    EXPECT_EQ(whole->Start(), 1.0);
    ASSERT_EQ(whole->NextSlice(index, slice), GEO_NO_RESULT);
    EXPECT_EQ(slice, whole);
    EXPECT_EQ(index, 2);
    std::unique_ptr<CCurve> second(slice);
    EXPECT_EQ(second->End(), 3.0);
}

TEST(NurbsQueries, OffsetsWithinTheCurvature)
{
    // A counter-clockwise circle of radius 0.25: an offset of 0.5 to the left passes its centre.
    auto circle = RationalCircle(C3Point(), 0.25);
    EXPECT_EQ(circle->AdmitOffset(0.5, 0.0, nullptr), GEO_OFFSET_LIMIT);
    EXPECT_EQ(circle->AdmitOffset(0.2, 0.0, nullptr), GEO_OK);
    EXPECT_EQ(circle->AdmitOffset(-0.5, 0.0, nullptr), GEO_OK);
    EXPECT_EQ(circle->AdmitOffset(0.0, 0.0, nullptr), GEO_OK);
    // A straight cubic bends nowhere.
    auto straight = MakeSpline(3, {0, 0, 0, 0, 1}, {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}});
    EXPECT_EQ(straight->AdmitOffset(1e6, 0.0, nullptr), GEO_OK);
}

TEST(NurbsQueries, PerpendicularsStayInTheDomain)
{
    // Near the joint of a closed periodic curve the iteration crosses the joint: the parameter
    // comes back into the period instead of drifting away by a period each step.
    auto loop = PeriodicLoop();
    for (const C3Point& point : {C3Point(3, -0.1, 0), C3Point(3, 0.1, 0), C3Point(-0.05, 2.8, 0)}) {
        C3Point foot;
        double t = -99.0;
        ASSERT_EQ(loop->PerpendicularThru(point, point, foot, t), GEO_OK);
        EXPECT_GE(t, loop->Start());
        EXPECT_LT(t, loop->End());
        C3Point p, d;
        loop->Evaluate(t, p, d);
        EXPECT_LT(Distance(p, foot), 1e-12);
        EXPECT_NEAR((point - foot) * d / std::sqrt(d * d), 0.0, 1e-5);
        EXPECT_NEAR(std::sqrt((point - foot) * (point - foot)), std::sqrt(point * point) - 2.0, 0.02);
    }
    // On an open curve the foot of the cubic polynomial.
    auto cubic = PolynomialSpline({0, 0, 0, 0, 0.5, 1, 1, 1.5});
    const C3Point point(1.2, 0.5, 1.4);
    C3Point foot;
    double t = 0.0;
    ASSERT_EQ(cubic->PerpendicularThru(point, At(*cubic, 1.1), foot, t), GEO_OK);
    C3Point p, d;
    cubic->Evaluate(t, p, d);
    EXPECT_NEAR((point.x - p.x) * d.x + (point.y - p.y) * d.y, 0.0, 1e-6);
}

TEST(NurbsQueries, ClosestPointsOfLongCurves)
{
    // 30 control points: the nearest sample of a linearisation, refined.
    std::vector<double> knots = {0, 0, 0, 0};
    std::vector<C3Point> points;
    for (int i = 0; i < 30; ++i)
        points.push_back(C3Point(i, 3 * std::sin(0.7 * i), 0));
    for (int i = 1; i <= 26; ++i)
        knots.push_back(i);
    knots.push_back(27);
    auto wave = MakeSpline(3, knots, points);
    ASSERT_EQ(wave->PointCount(), 30);
    for (const C3Point& target : {C3Point(10.3, 4, 0), C3Point(20, -5, 1), C3Point(-3, -2, 0), C3Point(35, 0, 0)}) {
        C3Point nearest;
        double t = 0.0;
        double distance = 0.0;
        ASSERT_EQ(wave->PullBack(target, nearest, t, distance, 1e-9, GEO_INFINITE), GEO_OK);
        // Against a scan refined by ternary search around its best sample.
        const int n = 5000;
        int bestSample = 0;
        for (int i = 1; i <= n; ++i)
            if (Distance(At(*wave, 27.0 * i / n), target) < Distance(At(*wave, 27.0 * bestSample / n), target))
                bestSample = i;
        double lo = 27.0 * std::max(bestSample - 1, 0) / n;
        double hi = 27.0 * std::min(bestSample + 1, n) / n;
        for (int k = 0; k < 100; ++k) {
            const double a = lo + (hi - lo) / 3;
            const double b = hi - (hi - lo) / 3;
            if (Distance(At(*wave, a), target) < Distance(At(*wave, b), target))
                hi = b;
            else
                lo = a;
        }
        EXPECT_NEAR(distance, Distance(At(*wave, lo), target), 1e-9);
        EXPECT_LT(Distance(At(*wave, t), nearest), 1e-12);
        EXPECT_NEAR(Distance(nearest, target), distance, 1e-12);
    }
}

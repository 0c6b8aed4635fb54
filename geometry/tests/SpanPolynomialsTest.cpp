// The span polynomials of a NURBS curve, which the curve-pair search evaluates instead of the
// basis functions: they must give the curve's points and derivatives everywhere it is evaluated.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/SpanPolynomials.h"
#include "geometry/testing/RandomCubics.h"
#include "geometry/tests/TestNurbs.h"

using namespace nurbs_testing;

namespace {

// Parameters at every knot, between the knots and beyond both ends.
std::vector<double> ParametersOf(const CNURBS& curve)
{
    const double start = curve.Knot(0);
    const double end = curve.Knot(curve.LastKnot());
    std::vector<double> ts = {start - 0.3 * (end - start), end + 0.3 * (end - start), end};
    for (int i = 0; i < curve.LastKnot(); ++i) {
        const double a = curve.Knot(i);
        const double b = curve.Knot(i + 1);
        for (double f : {0.0, 0.1, 0.5, 0.77, 1.0})
            ts.push_back(a + f * (b - a));
    }
    return ts;
}

void ExpectSameCurve(const CNURBS& curve, const std::string& what)
{
    const std::unique_ptr<SpanPolynomials> form = SpanPolynomials::Of(curve);
    ASSERT_TRUE(form) << what;
    for (double t : ParametersOf(curve)) {
        C3Point expected[3], got[3];
        ASSERT_EQ(curve.Evaluate(t, 2, expected), GEO_OK) << what << " at " << t;
        ASSERT_EQ(form->Evaluate(t, 2, got), GEO_OK) << what << " at " << t;
        for (int k = 0; k < 3; ++k) {
            const double scale = 1.0 + std::sqrt(expected[k] * expected[k]);
            EXPECT_LE(Distance(got[k], expected[k]), 1e-11 * scale) << what << " at " << t << ", derivative " << k;
        }
        C3Point point;
        ASSERT_EQ(form->Evaluate(t, 0, &point), GEO_OK);
        EXPECT_EQ(point.x, got[0].x) << what;
    }
}

} // namespace

TEST(SpanPolynomials, EvaluateAsTheCurve)
{
    const auto cubics = geotesting::RandomCubics(40);
    for (std::size_t i = 0; i < cubics.size(); ++i)
        ExpectSameCurve(*cubics[i], "random cubic " + std::to_string(i));
    ExpectSameCurve(*RationalCircle(C3Point(3, -2, 0), 5), "rational circle, double knots");
    ExpectSameCurve(*MakeSpline(1, {0, 0, 1.5, 4}, {{0, 0, 0}, {1, 2, 0}, {3, 1, 1}}), "polyline");
    ExpectSameCurve(*MakeSpline(2, {0, 0, 0, 2, 2, 5}, {{0, 0, 0}, {1, 2, 0}, {3, 1, 1}, {4, -1, 0}, {5, 1, 0}},
                                {1.0, 0.5, 2.0, 1.0, 0.8}),
                    "rational quadratic with a double knot");
    ExpectSameCurve(*MakeSpline(3, {0, 0, 0, 0, 1, 1, 1, 3}, {{0, 0, 0}, {1, 2, 0}, {3, 1, 1}, {4, -1, 0},
                                                             {6, 0, 2}, {7, 3, 0}, {9, 1, 0}}),
                    "cubic with a triple knot");
    ExpectSameCurve(*PolynomialSpline({0, 0, 0, 0, 0.5, 1.2}), "cubic polynomial");
}

TEST(SpanPolynomials, ServeClampedCurvesUpToCubics)
{
    const auto quartic = MakeSpline(4, {0, 0, 0, 0, 0, 1}, {{0, 0, 0}, {1, 2, 0}, {3, 1, 1}, {4, -1, 0}, {6, 0, 2}});
    EXPECT_FALSE(SpanPolynomials::Of(*quartic));
    CPointArray points = PointsOf({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}, {0, 0, 0}});
    CRealArray params = Reals({0, 1, 2, 3, 4});
    GeoStatus status = GEO_OK;
    const CNURBS periodic(points, params, 1, status);
    ASSERT_EQ(status, GEO_OK);
    ASSERT_NE(periodic.Period(), 0.0);
    EXPECT_FALSE(SpanPolynomials::Of(periodic));
}

namespace {
// The point of the homogeneous Bezier points at the fraction f (de Casteljau's construction).
C3Point BezierAt(double h[4][4], double f)
{
    double p[4][4];
    std::copy(&h[0][0], &h[0][0] + 16, &p[0][0]);
    for (int level = 3; level > 0; --level)
        for (int k = 0; k < level; ++k)
            for (int q = 0; q < 4; ++q)
                p[k][q] += f * (p[k + 1][q] - p[k][q]);
    return C3Point(p[0][0] / p[0][3], p[0][1] / p[0][3], p[0][2] / p[0][3]);
}

void ExpectBezierSpans(const CNURBS& curve, const std::string& what)
{
    const std::unique_ptr<SpanPolynomials> form = SpanPolynomials::Of(curve);
    ASSERT_TRUE(form) << what;
    ASSERT_GT(form->SpanCount(), 0u) << what;
    EXPECT_EQ(form->SpanStart(0), curve.Knot(0)) << what;
    EXPECT_EQ(form->SpanEnd(form->SpanCount() - 1), curve.Knot(curve.LastKnot())) << what;
    for (std::size_t k = 0; k < form->SpanCount(); ++k) {
        EXPECT_LT(form->SpanStart(k), form->SpanEnd(k)) << what << ", span " << k;
        if (k > 0)
            EXPECT_EQ(form->SpanStart(k), form->SpanEnd(k - 1)) << what << ", span " << k;
        double h[4][4];
        form->BezierPoints(k, h);
        for (double f : {0.0, 0.2, 0.5, 0.9, 1.0}) {
            const double t = form->SpanStart(k) + f * (form->SpanEnd(k) - form->SpanStart(k));
            const C3Point expected = At(curve, t);
            EXPECT_LE(Distance(BezierAt(h, f), expected), 1e-11 * (1.0 + std::sqrt(expected * expected)))
                << what << ", span " << k << " at " << f;
        }
    }
}
} // namespace

// The Bezier points of each span draw the curve over the span (the box search cuts them up).
TEST(SpanPolynomials, BezierPointsDrawTheSpans)
{
    const auto cubics = geotesting::RandomCubics(20);
    for (std::size_t i = 0; i < cubics.size(); ++i)
        ExpectBezierSpans(*cubics[i], "random cubic " + std::to_string(i));
    ExpectBezierSpans(*RationalCircle(C3Point(3, -2, 0), 5), "rational circle, double knots");
    ExpectBezierSpans(*MakeSpline(1, {0, 0, 1.5, 4}, {{0, 0, 0}, {1, 2, 0}, {3, 1, 1}}), "polyline");
    ExpectBezierSpans(*MakeSpline(3, {0, 0, 0, 0, 1, 1, 1, 3}, {{0, 0, 0}, {1, 2, 0}, {3, 1, 1}, {4, -1, 0},
                                                               {6, 0, 2}, {7, 3, 0}, {9, 1, 0}}),
                      "cubic with a triple knot");
}

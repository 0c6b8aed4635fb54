#pragma once
// Helpers of the spline tests: number and point lists, exact distances, sampled deviations, and
// curves with closed forms (a rational circle, a cubic polynomial curve and a periodic loop).
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/CNURBS.h"
#include "geometry/tests/TestDerivativeCurve.h"

namespace nurbs_testing {
inline CRealArray Reals(const std::vector<double>& values)
{
    CRealArray a;
    for (double x : values)
        a.Add(x);
    return a;
}

inline CPointArray PointsOf(const std::vector<C3Point>& points)
{
    CPointArray a;
    for (const C3Point& p : points)
        a.Add(p);
    return a;
}

// The exact distance (the library's point norm answers 0 below about 3e-8).
inline double Distance(const C3Point& a, const C3Point& b)
{
    const C3Point d = a - b;
    return std::sqrt(d * d);
}

inline C3Point At(const CCurve& curve, double t)
{
    C3Point p;
    EXPECT_EQ(curve.Evaluate(t, p), GEO_OK) << t;
    return p;
}

// The largest distance between two curves at n + 1 equally spaced parameters of the first one's
// domain (the second evaluated at the same parameters).
inline double Deviation(const CCurve& a, const CCurve& b, int n = 400)
{
    double worst = 0.0;
    for (int i = 0; i <= n; ++i) {
        const double t = a.Start() + (a.End() - a.Start()) * i / n;
        worst = std::max(worst, Distance(At(a, t), At(b, t)));
    }
    return worst;
}

// The largest distance of the curve from the circle about c of radius r.
inline double RadialError(const CCurve& curve, const C3Point& c, double r, int n = 2000)
{
    double worst = 0.0;
    for (int i = 0; i <= n; ++i) {
        const double t = curve.Start() + (curve.End() - curve.Start()) * i / n;
        worst = std::max(worst, std::fabs(Distance(At(curve, t), c) - r));
    }
    return worst;
}

// A full circle about c of radius r as a rational quadratic: nine control points over four
// quarters, the corner points of weight sqrt(2) / 2.
inline std::unique_ptr<CNURBS> RationalCircle(const C3Point& c, double r)
{
    GeoStatus status = GEO_OK;
    auto* knots = new CKnots(2, 9, status);
    const double stored[] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75};
    for (int i = 0; i < 9; ++i)
        knots->Set(i, stored[i]);
    knots->SetInterval(1.0);
    auto* points = new CControlPoints();
    auto* weights = new CRealArray();
    const double corner = std::sqrt(0.5);
    const C3Point unit[] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}, {-1, 0, 0},
                            {-1, -1, 0}, {0, -1, 0}, {1, -1, 0}, {1, 0, 0}};
    for (int i = 0; i < 9; ++i) {
        const double w = i % 2 ? corner : 1.0;
        points->Add((c + unit[i] * r) * w); // stored homogeneous
        weights->Add(w);
    }
    // Nine points on nine stored knots leave the repeated first point as the last control point.
    auto curve = std::make_unique<CNURBS>(knots, points, weights, status);
    EXPECT_EQ(status, GEO_OK);
    return curve;
}

// A cubic polynomial curve, for fits that must reproduce it.
class TestCubic : public TestDerivativeCurve {
public:
    CCurve* Clone() const override { return new (std::nothrow) TestCubic(*this); }
    double Start() const override { return 0.0; }
    double End() const override { return 2.0; }
    double Period() const override { return 0.0; }
    using TestDerivativeCurve::Evaluate;
    GeoStatus Evaluate(double t, int n, C3Point* d) const override
    {
        d[0] = C3Point(t, t * t * t - 2 * t * t, 0.5 * t + 1);
        if (n > 0)
            d[1] = C3Point(1, 3 * t * t - 4 * t, 0.5);
        if (n > 1)
            d[2] = C3Point(0, 6 * t - 4, 0);
        return GEO_OK;
    }
};

inline std::vector<double> Stored(const CRealArray& a)
{
    std::vector<double> v;
    for (int i = 0; i < a.Size(); ++i)
        v.push_back(a[i]);
    return v;
}

// A spline from its stored knots followed by the end knot, its geometric control points and,
// for a rational spline, its weights.
inline std::unique_ptr<CNURBS> MakeSpline(int degree, const std::vector<double>& knotValues,
                                          const std::vector<C3Point>& points, const std::vector<double>& weights = {})
{
    GeoStatus status = GEO_OK;
    const int n = static_cast<int>(knotValues.size()) - 1;
    auto* knots = new CKnots(degree, n, status);
    EXPECT_EQ(status, GEO_OK);
    for (int i = 0; i <= n; ++i)
        knots->Set(i, knotValues[i]); // the last sets the end knot
    auto* stored = new CControlPoints();
    for (size_t i = 0; i < points.size(); ++i)
        stored->Add(points[i] * (weights.empty() ? 1.0 : weights[i]));
    CRealArray* w = weights.empty() ? nullptr : new CRealArray(Reals(weights));
    auto curve = std::make_unique<CNURBS>(knots, stored, w, status);
    EXPECT_EQ(status, GEO_OK);
    return curve;
}

// TestCubic's polynomial as a cubic spline on the given stored knots (the end knot is 2): the
// interpolation at the Greville abscissae reproduces it exactly.
inline std::unique_ptr<CNURBS> PolynomialSpline(const std::vector<double>& storedKnots)
{
    std::vector<double> values = storedKnots;
    values.push_back(2.0);
    auto curve = MakeSpline(3, values, std::vector<C3Point>(storedKnots.size()));
    TestCubic cubic;
    EXPECT_EQ(curve->Approximate(cubic, 0, curve->PointCount()), GEO_OK);
    return curve;
}

// A closed periodic cubic through eight points of the circle of radius 2.
inline std::unique_ptr<CNURBS> PeriodicLoop()
{
    CPointArray points;
    CRealArray params;
    for (int i = 0; i <= 8; ++i) {
        const double a = i * 3.14159265358979323846 / 4;
        points.Add(C3Point(2 * std::cos(a), 2 * std::sin(a), 0));
        params.Add(i);
    }
    GeoStatus status = GEO_OK;
    auto curve = std::make_unique<CNURBS>(points, params, 1, status);
    EXPECT_EQ(status, GEO_OK);
    EXPECT_NE(curve->Period(), 0.0);
    return curve;
}

} // namespace nurbs_testing

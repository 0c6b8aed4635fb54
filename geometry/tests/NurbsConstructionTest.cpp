#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "geometry/C3Vector.h"
#include "geometry/CEllipArc.h"
#include "geometry/CLine.h"
#include "geometry/CNURBS.h"
#include "geometry/CPolyLine.h"
#include "geometry/CStorage.h"
#include "geometry/CUnboundedLine.h"
#include "geometry/GeoRandom.h"
#include "geometry/tests/TestCurves.h"
#include "geometry/tests/TestNurbs.h"

using namespace nurbs_testing;

namespace {
} // namespace

// ---- interpolation -----------------------------------------------------------------------------

TEST(NurbsConstruction, InterpolationPassesThroughItsPoints)
{
    struct Row {
        const char* name;
        std::vector<C3Point> points;
        std::vector<double> params;
        int periodic;
        int degree;
        int controlPoints;
    };
    const Row rows[] = {
        {"two points: a line", {{0, 0, 0}, {3, 4, 0}}, {0, 5}, 0, 1, 2},
        {"three points: a quadratic", {{0, 0, 0}, {1, 2, 0}, {4, 0, 0}}, {0, 0.25, 1}, 0, 2, 3},
        {"four points: one Bezier segment", {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}}, {0, 1, 2, 3}, 0, 3, 4},
        {"five points", {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}, {6, -1, 2}}, {0, 1, 2.5, 3, 5}, 0, 3, 5},
        {"nine uneven points",
         {{0, 0, 0}, {1, 3, 0}, {2, 2, 0}, {3, 5, 0}, {5, 5, 0}, {6, 1, 0}, {7, 0, 0}, {9, 2, 0}, {10, 0, 0}},
         {0, 0.1, 0.5, 0.6, 1.4, 2, 2.05, 3, 4.5}, 0, 3, 9},
        {"five points closed", {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}}, {0, 1, 2, 3, 4}, 1, 3, 4},
        {"eight points closed",
         {{2, 0, 0}, {1, 1, 1}, {0, 2, 0}, {-1, 1, 1}, {-2, 0, 0}, {-1, -1, 1}, {0, -2, 0}, {2, 0, 0}},
         {0, 0.5, 1.5, 2, 3, 4, 4.5, 6}, 1, 3, 7},
    };
    for (const Row& row : rows) {
        CPointArray points = PointsOf(row.points);
        CRealArray params = Reals(row.params);
        GeoStatus status = -99;
        const CNURBS curve(points, params, row.periodic, status);
        ASSERT_EQ(status, GEO_OK) << row.name;
        EXPECT_EQ(curve.Degree(), row.degree) << row.name;
        EXPECT_EQ(curve.PointCount(), row.controlPoints) << row.name;
        EXPECT_EQ(curve.Start(), row.params.front());
        EXPECT_EQ(curve.End(), row.params.back());
        EXPECT_EQ(curve.Period() != 0.0, row.periodic != 0) << row.name;
        for (size_t i = 0; i < row.points.size(); ++i)
            EXPECT_LT(Distance(At(curve, row.params[i]), row.points[i]), 1e-12) << row.name << " point " << i;
    }

    // The Bezier segment is stored as its clamped start alone.
    CPointArray four = PointsOf({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}});
    CRealArray params = Reals({0, 1, 2, 3});
    GeoStatus status = GEO_OK;
    const CNURBS bezier(four, params, 0, status);
    ASSERT_EQ(status, GEO_OK);
    EXPECT_EQ(Stored(*bezier.KnotVector()), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_EQ(bezier.KnotVector()->Interval(), 3.0);
}

TEST(NurbsConstruction, InterpolationUpToTheKnotLimit)
{
    for (const int m : {CKnots::kMaxKnots, CKnots::kMaxKnots + 1}) {
        CPointArray points;
        CRealArray params;
        for (int i = 0; i < m; ++i) {
            params.Add(i);
            points.Add(C3Point(i, std::sin(0.1 * i), 0));
        }
        GeoStatus status = -99;
        const CNURBS curve(points, params, 0, status);
        if (m > CKnots::kMaxKnots) {
            EXPECT_EQ(status, GEO_BAD_NURBS);
            continue;
        }
        ASSERT_EQ(status, GEO_OK);
        EXPECT_EQ(curve.PointCount(), m);
        for (int i = 0; i < m; i += 97)
            EXPECT_LT(Distance(At(curve, i), points[i]), 1e-12) << i;
    }
}

TEST(NurbsConstruction, InterpolationRefusals)
{
    struct Row {
        const char* name;
        int points;
        std::vector<double> params;
        int periodic;
        GeoStatus status;
    };
    const Row rows[] = {
        {"one parameter", 1, {0}, 0, GEO_BAD_NURBS},
        {"a closed quadratic", 3, {0, 0.25, 1}, 1, GEO_BAD_ARGUMENT},
        {"a closed line", 2, {0, 1}, 1, GEO_BAD_ARGUMENT},
        {"points and parameters differ", 4, {0, 1, 2}, 0, GEO_BAD_ARGUMENT},
        {"parameters out of order", 5, {0, 2, 1, 3, 4}, 0, GEO_BAD_NURBS},
        {"a repeated parameter", 5, {0, 1, 1, 3, 4}, 0, GEO_BAD_NURBS},
        {"a quadratic's middle parameter at an end", 3, {0, 0, 1}, 0, GEO_BAD_NURBS},
    };
    for (const Row& row : rows) {
        CPointArray points;
        for (int i = 0; i < row.points; ++i)
            points.Add(C3Point(i, i * i, 0));
        CRealArray params = Reals(row.params);
        GeoStatus status = GEO_OK;
        const CNURBS curve(points, params, row.periodic, status);
        EXPECT_EQ(status, row.status) << row.name;
        EXPECT_EQ(curve.KnotVector(), nullptr) << row.name;
        EXPECT_EQ(curve.ControlPoints(), nullptr) << row.name;
    }
}

TEST(NurbsConstruction, PeriodicSplineThroughClosedPoints)
{
    GeoStatus status = GEO_OK;
    CKnots knots(3, 5, status);
    for (int i = 0; i < 5; ++i)
        knots.Set(i, i * 1.5);
    knots.SetInterval(7.5);
    CPointArray points =
        PointsOf({{3, 0, 0}, {1, 2, 0}, {-1, 2, 0}, {-3, 0, 0}, {0, -2, 0}, {3, 0, 0}});
    CNURBS* curve = nullptr;
    ASSERT_EQ(GetPeriodicSpline(&knots, &points, curve), GEO_OK);
    std::unique_ptr<CNURBS> owned(curve);
    EXPECT_EQ(curve->PointCount(), 5);
    EXPECT_EQ(curve->Period(), 7.5);
    for (int i = 0; i <= 5; ++i)
        EXPECT_LT(Distance(At(*curve, i * 1.5), points[i]), 1e-12) << i;
    EXPECT_EQ(knots.Size(), 5); // the given knots and points stay the caller's
    EXPECT_EQ(points.Size(), 6);
    EXPECT_EQ(GetPeriodicSpline(nullptr, &points, curve), GEO_BAD_ARGUMENT);
    EXPECT_EQ(curve, nullptr);
}

// ---- least squares -----------------------------------------------------------------------------

TEST(NurbsConstruction, LeastSquaresFitsOfPolynomialsAndArcs)
{
    struct Row {
        const char* name;
        std::unique_ptr<CCurve> source;
        std::vector<double> knots;
        int samples;
        double tolerance; // of the fitted curve against the source, over the whole domain
    };
    std::vector<Row> rows;
    // A cubic lies in every cubic spline space: the fit reproduces it.
    rows.push_back({"cubic polynomial", std::make_unique<TestCubic>(), {0, 0.5, 1, 1.5, 2}, 40, 1e-10});
    rows.push_back({"cubic polynomial, one span", std::make_unique<TestCubic>(), {0, 2}, 9, 1e-10});
    // A quadratic in t^2 is a quartic: close, not exact.
    rows.push_back({"quartic", std::make_unique<TestSquaredSegment>(C3Point(0, 0, 0), C3Point(3, 1, 0)),
                    {0, 0.25, 0.5, 0.75, 1}, 30, 1e-3});
    // Three quarters of a circle of radius 2 in sixteen spans.
    std::vector<double> arcKnots;
    for (int i = 0; i <= 16; ++i)
        arcKnots.push_back(1.5 * GEO_PI * i / 16);
    rows.push_back({"arc", std::make_unique<TestArc>(C3Point(1, 1, 0), 2.0, 0.0, 1.5 * GEO_PI), arcKnots, 120, 5e-5});
    for (Row& row : rows) {
        CPointArray points;
        CRealArray params;
        const double a = row.source->Start();
        const double b = row.source->End();
        for (int i = 0; i < row.samples; ++i) {
            const double t = a + (b - a) * i / (row.samples - 1);
            params.Add(t);
            points.Add(At(*row.source, t));
        }
        CRealArray knots = Reals(row.knots);
        GeoStatus status = -99;
        const CNURBS fit(points, params, knots, 0, status);
        ASSERT_EQ(status, GEO_OK) << row.name;
        EXPECT_EQ(fit.Degree(), 3);
        EXPECT_EQ(fit.PointCount(), static_cast<int>(row.knots.size()) + 2) << row.name;
        EXPECT_EQ(At(fit, a).x, points[0].x) << "the fit starts at the first point";
        EXPECT_LT(Distance(At(fit, b), points[row.samples - 1]), 1e-12) << "and ends at the last";
        EXPECT_LT(Deviation(*row.source, fit), row.tolerance) << row.name;
    }
}

TEST(NurbsConstruction, PeriodicLeastSquaresOnACircle)
{
    // 40 points around the unit circle, parameters 0 ... 39/40.
    CPointArray points;
    CRealArray params;
    for (int i = 0; i < 40; ++i) {
        const double u = i / 40.0;
        params.Add(u);
        points.Add(C3Point(std::cos(GEO_TWO_PI * u), std::sin(GEO_TWO_PI * u), 0));
    }
    const auto fit = [&](std::vector<double> knotValues, GeoStatus& status) {
        CRealArray knots = Reals(knotValues);
        return std::make_unique<CNURBS>(points, params, knots, 1, status);
    };
    // Eight knots: a close fit.
    GeoStatus status = -99;
    auto eight = fit({0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1}, status);
    ASSERT_EQ(status, GEO_OK);
    EXPECT_EQ(eight->PointCount(), 8);
    EXPECT_EQ(eight->Period(), 1.0);
    EXPECT_LT(RadialError(*eight, C3Point(), 1.0), 2e-3);

    // Too few knots get knots at quarters of the data. With one knot all three quarters are
    // added; with two, the second knot at the half takes the place of the middle quarter, so both
    // end with knots at 0, 1/4, 1/2, 3/4: the same curve.
    auto one = fit({0, 1}, status);
    ASSERT_EQ(status, GEO_OK);
    auto two = fit({0, 0.5, 1}, status);
    ASSERT_EQ(status, GEO_OK);
    EXPECT_EQ(Stored(*one->KnotVector()), (std::vector<double>{0, 0.25, 0.5, 0.75}));
    EXPECT_EQ(Stored(*two->KnotVector()), (std::vector<double>{0, 0.25, 0.5, 0.75}));
    EXPECT_LT(Deviation(*one, *two), 1e-12);
    EXPECT_LT(RadialError(*two, C3Point(), 1.0), 0.05);
}

TEST(NurbsConstruction, FitsRefuseSingularSystems)
{
    // Data only in the first half leave the control points of the second half free: the normal
    // equations are singular, and no curve is made of them.
    CPointArray points;
    CRealArray params;
    for (int i = 0; i < 20; ++i) {
        params.Add(0.3 * i / 19);
        points.Add(C3Point(i, std::sin(i), 0));
    }
    for (const int periodic : {0, 1}) {
        CRealArray knots = Reals({0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1});
        GeoStatus status = GEO_OK;
        const CNURBS fit(points, params, knots, periodic, status);
        EXPECT_NE(status, GEO_OK) << "periodic " << periodic;
        EXPECT_EQ(fit.ControlPoints(), nullptr);
    }
    // Knots out of order are refused before any system is built.
    CRealArray disordered = Reals({0, 0.6, 0.4, 1});
    GeoStatus status = GEO_OK;
    const CNURBS fit(points, params, disordered, 0, status);
    EXPECT_EQ(status, GEO_BAD_NURBS);
}

TEST(NurbsConstruction, EverySolvedFitMeetsItsConditions)
{
    // Awkward but valid inputs: nearly coincident parameters, wild points. They make huge control
    // points, so the curve meets its points only up to the rounding of those; a refusal is allowed,
    // a curve that misses its points by more is not.
    GeoSrand(7);
    int solved = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const int m = 4 + GeoRand() % 12;
        CPointArray points;
        CRealArray params;
        double t = 0.0;
        for (int i = 0; i < m; ++i) {
            const int r = GeoRand();
            t += r % 5 == 0 ? 1e-8 * (1 + r % 7) : 0.01 + (r % 100) / 10.0;
            params.Add(t);
            points.Add(C3Point(GeoRand() % 2000 - 1000, (GeoRand() % 2000 - 1000) * 1e-3, GeoRand() % 3));
        }
        for (const int periodic : {0, 1}) {
            if (periodic)
                points.Set(m - 1, points[0]);
            GeoStatus status = GEO_OK;
            const CNURBS curve(points, params, periodic, status);
            if (status != GEO_OK)
                continue;
            ++solved;
            double size = 1.0;
            for (int i = 0; i < curve.PointCount(); ++i)
                size = std::max(size, curve.ControlPoint(i).Norm());
            for (int i = 0; i < m; ++i)
                EXPECT_LT(Distance(At(curve, params[i]), points[i]), 1e-12 * size)
                    << "trial " << trial << " periodic " << periodic << " point " << i;
        }
    }
    EXPECT_GT(solved, 100);
}

// ---- approximation of curves ---------------------------------------------------------------------

TEST(NurbsConstruction, ApproximationOfCurvesStaysWithinTolerance)
{
    struct Row {
        const char* name;
        std::unique_ptr<CCurve> source;
        double tolerance;
        bool closed;
    };
    std::vector<Row> rows;
    rows.push_back({"quarter arc", std::make_unique<TestArc>(C3Point(0, 0, 0), 1.0, 0.0, GEO_PI / 2), 0.01, false});
    rows.push_back({"long arc, tight", std::make_unique<TestArc>(C3Point(5, 5, 0), 10.0, 0.3, 5.5), 1e-4, false});
    rows.push_back({"quartic", std::make_unique<TestSquaredSegment>(C3Point(0, 0, 0), C3Point(3, 1, 0)), 1e-3, false});
    rows.push_back({"cubic", std::make_unique<TestCubic>(), 1e-6, false});
    // A closed curve whose ends meet smoothly: a periodic cubic.
    rows.push_back({"full circle", std::make_unique<TestCircle>(C3Point(1, 2, 0), 3.0), 1e-3, true});
    auto polyline = std::make_unique<CPolyLine>();
    for (const C3Point& p : {C3Point(0, 0, 0), C3Point(10, 0, 0), C3Point(10, 5, 0), C3Point(4, 8, 0)})
        polyline->Add(p);
    rows.push_back({"polyline", std::move(polyline), 0.01, false});
    for (Row& row : rows) {
        GeoStatus status = -99;
        const CNURBS nurbs(*row.source, row.tolerance, status);
        ASSERT_EQ(status, GEO_OK) << row.name;
        EXPECT_EQ(nurbs.Degree(), 3);
        EXPECT_EQ(nurbs.Start(), row.source->Start());
        EXPECT_EQ(nurbs.End(), row.source->End());
        EXPECT_EQ(nurbs.Period() != 0.0, row.closed) << row.name;
        EXPECT_LT(Deviation(*row.source, nurbs, 3000), row.tolerance) << row.name;
        if (!row.closed) {
            EXPECT_LT(Distance(At(nurbs, nurbs.Start()), At(*row.source, row.source->Start())), 1e-12);
            EXPECT_LT(Distance(At(nurbs, nurbs.End()), At(*row.source, row.source->End())), 1e-12);
        }
    }

    // Through the curve interface.
    TestArc arc(C3Point(), 2.0, 0.0, 1.0);
    CCurve* copy = nullptr;
    ASSERT_EQ(arc.GetApproximation(0.001, copy), GEO_OK);
    std::unique_ptr<CCurve> owned(copy);
    EXPECT_EQ(copy->Type(), TYPE_NURBS);
    EXPECT_LT(Deviation(arc, *copy), 0.001);

    CUnboundedLine line(C3Point(0, 0, 0), C3Point(1, 0, 0));
    GeoStatus status = GEO_OK;
    const CNURBS unbounded(line, 0.01, status);
    EXPECT_EQ(status, GEO_BAD_ARGUMENT);
    EXPECT_EQ(unbounded.KnotVector(), nullptr);
    const CNURBS zeroTolerance(arc, 0.0, status);
    EXPECT_EQ(status, GEO_DEGENERATE);
}

TEST(NurbsConstruction, ArcsConvertWithinTolerance)
{
    struct Row {
        const char* name;
        std::unique_ptr<CEllipArc> arc;
        double tolerance;
        int controlPoints; // 0: not checked
    };
    std::vector<Row> rows;
    GeoStatus status = GEO_OK;
    // Two spans: the arc's own knots for a quarter at 0.01.
    rows.push_back({"quarter circle", std::make_unique<CEllipArc>(0, C3Point(0, 0, 0), 1.0, 1.0), 0.01, 5});
    rows.push_back({"three quarters", std::make_unique<CEllipArc>(10.0, C3Point(2, 3, 0), 0.5, 1.5 * GEO_PI, status),
                    1e-3, 0});
    rows.push_back({"clockwise", std::make_unique<CEllipArc>(4.0, C3Point(-1, 0, 0), 2.0, -2.5, status), 1e-4, 0});
    rows.push_back({"full circle", std::make_unique<CEllipArc>(C3Point(1, 1, 0), 3.0, status), 1e-3, 0});
    rows.push_back({"full ellipse", std::make_unique<CEllipArc>(C3Point(0, 2, 0), 5.0, 2.0, 0.3, status), 1e-3, 0});
    rows.push_back({"tilted circle",
                    std::make_unique<CEllipArc>(2.0, C3Point(0, 0, 1), C3Vector(1, 1, 1), 0.0, 3.0, status), 1e-4, 0});
    for (Row& row : rows) {
        ASSERT_EQ(status, GEO_OK) << row.name;
        const CEllipArc& arc = *row.arc;
        const CNURBS nurbs(*row.arc, row.tolerance, status);
        ASSERT_EQ(status, GEO_OK) << row.name;
        EXPECT_EQ(nurbs.Degree(), 3);
        if (row.controlPoints > 0) {
            EXPECT_EQ(nurbs.PointCount(), row.controlPoints) << row.name;
        }
        EXPECT_EQ(nurbs.Planar(), 1) << row.name;
        EXPECT_NEAR(nurbs.Start(), arc.Start(), 1e-12);
        EXPECT_NEAR(nurbs.End(), arc.End(), 1e-12);
        EXPECT_LT(Deviation(arc, nurbs, 5000), row.tolerance) << row.name;
        EXPECT_LT(Distance(At(nurbs, nurbs.Start()), At(arc, arc.Start())), 1e-12) << row.name;
        EXPECT_LT(Distance(At(nurbs, nurbs.End()), At(arc, arc.End())), 1e-12) << row.name;
    }
}

TEST(NurbsConstruction, CubicKnotsOfTheCurveBase)
{
    // A cubic needs no more than its first step: the end knot moves half way in.
    TestCubic cubic;
    CKnots* knots = nullptr;
    ASSERT_EQ(cubic.CubicKnots(0.01, knots), GEO_OK);
    std::unique_ptr<CKnots> owned(knots);
    EXPECT_EQ(Stored(*knots), (std::vector<double>{0, 0, 0, 0, 1}));
    EXPECT_EQ(knots->Interval(), 2.0);
    EXPECT_EQ(knots->Degree(), 3);
    // A smooth closed curve starts with a double knot: a periodic vector.
    TestCircle circle(C3Point(), 1.0);
    ASSERT_EQ(circle.CubicKnots(0.01, knots), GEO_OK);
    owned.reset(knots);
    EXPECT_EQ((*knots)[0], (*knots)[1]);
    EXPECT_NE((*knots)[1], (*knots)[2]);
    EXPECT_FALSE(knots->Clamped());
    EXPECT_EQ(knots->Sanitize(), GEO_OK);
    EXPECT_EQ(circle.CubicKnots(1e-10, knots), GEO_DEGENERATE);
    EXPECT_EQ(knots, nullptr);
}

// ---- rational curves, validation and the packed form ---------------------------------------------

TEST(NurbsConstruction, RationalCircleStaysOnTheCircle)
{
    const C3Point center(3, -2, 0);
    auto circle = RationalCircle(center, 2.5);
    ASSERT_TRUE(circle->Rational());
    EXPECT_EQ(circle->Degree(), 2);
    EXPECT_EQ(circle->Start(), 0.0);
    EXPECT_EQ(circle->End(), 1.0);
    EXPECT_TRUE(circle->Closed());
    EXPECT_LT(RadialError(*circle, center, 2.5, 5000), 1e-12);
    for (int i = 0; i <= 400; ++i) {
        const double t = i / 400.0;
        C3Point d[3];
        ASSERT_EQ(circle->Evaluate(t, 2, d), GEO_OK);
        const C3Point radius = d[0] - center;
        EXPECT_LT(std::fabs(radius * d[1]), 1e-9 * d[1].Norm()) << "tangent at " << t;
        // The second derivative of a circle has a component -|R'|^2 / r along the radius.
        EXPECT_NEAR(radius * d[2] / 2.5, -(d[1] * d[1]) / 2.5, 1e-8 * (d[1] * d[1])) << t;
        C3Point point, derivative;
        ASSERT_EQ(circle->Evaluate(t, point, derivative), GEO_OK);
        EXPECT_LT(Distance(derivative, d[1]), 1e-12);
    }
    C3Point d[4];
    EXPECT_EQ(circle->Evaluate(0.5, 3, d), GEO_NOT_AVAILABLE);

    // Planarity is a property of the geometric points: the weights lift the stored points of a
    // circle above the xy plane off their plane.
    EXPECT_EQ(circle->Planar(), 1);
    EXPECT_EQ(RationalCircle(C3Point(0, 0, 1), 1.0)->Planar(), 1);
    EXPECT_EQ(circle->ControlPoints()->IsPlanar(), 1);
    EXPECT_EQ(RationalCircle(C3Point(0, 0, 1), 1.0)->ControlPoints()->IsPlanar(), 0);
    C3Point normal;
    EXPECT_EQ(circle->GetNormal(normal), 1);
    EXPECT_EQ(normal.z, 1.0);
}

TEST(NurbsConstruction, SanitizeKeepsTheCurve)
{
    // Equal weights come out of the homogeneous points before they are dropped.
    auto uniform = [](double w, GeoStatus& status) {
        auto* knots = new CKnots(CRealArray(Reals({0, 0, 0, 0, 1, 3})), 3, status);
        auto* points = new CControlPoints();
        auto* weights = new CRealArray();
        for (const C3Point& p : {C3Point(0, 0, 0), C3Point(1, 2, 0), C3Point(3, 3, 1), C3Point(4, 1, 0), C3Point(6, 0, 0)}) {
            points->Add(p * w);
            weights->Add(w);
        }
        return std::make_unique<CNURBS>(knots, points, weights, status);
    };
    GeoStatus status = -99;
    auto plain = uniform(1.0, status);
    ASSERT_EQ(status, GEO_OK);
    EXPECT_FALSE(plain->Rational());
    auto doubled = uniform(2.0, status);
    ASSERT_EQ(status, GEO_OK);
    EXPECT_FALSE(doubled->Rational());
    EXPECT_LT(Deviation(*plain, *doubled), 1e-12);
    EXPECT_EQ(doubled->ControlPoint(1).y, 2.0);

    // Weights that differ stay; the circle keeps them through another Sanitize.
    auto circle = RationalCircle(C3Point(), 1.0);
    ASSERT_EQ(circle->Sanitize(), GEO_OK);
    EXPECT_TRUE(circle->Rational());
    EXPECT_LT(RadialError(*circle, C3Point(), 1.0), 1e-12);

    struct Row {
        const char* name;
        int knots;
        int points;
        std::vector<double> weights;
    };
    const Row refused[] = {
        {"fewer knots than points", 5, 6, {}},
        {"fewer weights than points", 6, 6, {1, 1, 1, 1, 1}},
        {"a zero weight", 6, 6, {1, 1, 0, 1, 1, 1}},
        {"a negative weight", 6, 6, {1, 1, -2, 1, 1, 1}},
    };
    for (const Row& row : refused) {
        auto* knots = new CKnots(3, row.knots, status);
        for (int i = 4; i < row.knots; ++i)
            knots->Set(i, i - 3);
        knots->SetInterval(row.knots - 2);
        auto* points = new CControlPoints(row.points, status);
        CRealArray* weights = row.weights.empty() ? nullptr : new CRealArray(Reals(row.weights));
        const CNURBS curve(knots, points, weights, status);
        EXPECT_EQ(status, GEO_BAD_NURBS) << row.name;
        EXPECT_EQ(curve.KnotVector(), nullptr) << row.name;
    }
    const CNURBS missing(nullptr, new CControlPoints(), nullptr, status);
    EXPECT_EQ(status, GEO_BAD_ARGUMENT);
}

TEST(NurbsConstruction, PackedFormRoundTrip)
{
    std::vector<std::unique_ptr<CNURBS>> curves;
    curves.push_back(RationalCircle(C3Point(1, 1, 1), 2.0));
    CPointArray points = PointsOf({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}, {6, -1, 2}});
    CRealArray params = Reals({0, 1, 2.5, 3, 5});
    GeoStatus status = GEO_OK;
    curves.push_back(std::make_unique<CNURBS>(points, params, 0, status));
    curves.back()->ResetEnd(4.0); // a domain inside the knots' domain travels too
    CPointArray closed = PointsOf({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}});
    CRealArray closedParams = Reals({0, 1, 2, 3, 4});
    curves.push_back(std::make_unique<CNURBS>(closed, closedParams, 1, status));
    for (const auto& curve : curves) {
        std::vector<unsigned char> buffer(curve->PackingSize());
        unsigned char* cursor = buffer.data();
        ASSERT_EQ(curve->Pack(cursor), GEO_OK);
        EXPECT_EQ(cursor - buffer.data(), curve->PackingSize());
        cursor = buffer.data();
        std::int32_t tag = 0;
        for (int i = 0; i < 4; ++i)
            tag |= static_cast<std::int32_t>(*cursor++) << (8 * i);
        EXPECT_EQ(tag, TYPE_NURBS);
        const CNURBS read(cursor, status);
        ASSERT_EQ(status, GEO_OK);
        EXPECT_EQ(cursor - buffer.data(), curve->PackingSize());
        EXPECT_EQ(read.Rational(), curve->Rational());
        EXPECT_EQ(read.Start(), curve->Start());
        EXPECT_EQ(read.End(), curve->End());
        EXPECT_EQ(read.Period(), curve->Period());
        EXPECT_EQ(Stored(*read.KnotVector()), Stored(*curve->KnotVector()));
        EXPECT_EQ(Deviation(*curve, read), 0.0);
    }
    // The rational circle reads back rational and round.
    std::vector<unsigned char> buffer(curves[0]->PackingSize());
    unsigned char* cursor = buffer.data();
    curves[0]->Pack(cursor);
    cursor = buffer.data() + 4;
    const CNURBS circle(cursor, status);
    ASSERT_EQ(status, GEO_OK);
    EXPECT_TRUE(circle.Rational());
    EXPECT_LT(RadialError(circle, C3Point(1, 1, 1), 2.0), 1e-12);

    // Damaged forms: a point count no curve has, a weight count that does not match. Each is
    // refused and leaves an empty curve.
    const int knotBytes = curves[0]->KnotVector()->PackingSize();
    const int pointCount = 4 + 24 + knotBytes;
    const int weightCount = pointCount + curves[0]->ControlPoints()->PackingSize();
    const auto damaged = [&](int offset, std::int32_t value) {
        std::vector<unsigned char> copy = buffer;
        for (int i = 0; i < 4; ++i)
            copy[offset + i] = static_cast<unsigned char>(static_cast<std::uint32_t>(value) >> (8 * i));
        unsigned char* at = copy.data() + 4;
        GeoStatus result = GEO_OK;
        const CNURBS curve(at, result);
        EXPECT_EQ(curve.KnotVector(), nullptr);
        return result;
    };
    EXPECT_EQ(damaged(pointCount, 100000000), GEO_BAD_NURBS);
    EXPECT_EQ(damaged(pointCount, -1), GEO_BAD_NURBS);
    EXPECT_EQ(damaged(weightCount, 4), GEO_BAD_NURBS);
}

// ---- other constructors and accessors ------------------------------------------------------------

TEST(NurbsConstruction, OtherDegreesAndBezierSegments)
{
    CPointArray points = PointsOf({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}, {6, -1, 2}, {7, 1, 1}});
    CRealArray params = Reals({0, 1, 2.5, 3, 5, 5.5});
    GeoStatus status = GEO_OK;
    const CNURBS cubic(points, params, 0, status);
    ASSERT_EQ(status, GEO_OK);
    auto circle = RationalCircle(C3Point(), 1.0);
    struct Row {
        const char* name;
        const CNURBS* source;
        int degree; // 0: Bezier segments
        int controlPoints;
        double tolerance;
    };
    const Row rows[] = {
        {"cubic raised", &cubic, 4, 9, 1e-12},
        {"cubic raised twice", &cubic, 5, 12, 1e-12},
        {"cubic kept", &cubic, 3, 6, 0.0},
        {"cubic in Bezier segments", &cubic, 0, 10, 1e-12},
        {"circle raised", circle.get(), 3, 13, 1e-12},
        {"circle in Bezier segments", circle.get(), 0, 9, 1e-12},
    };
    for (const Row& row : rows) {
        const CNURBS other = row.degree > 0 ? CNURBS(*row.source, row.degree, status)
                                            : CNURBS(*row.source, BEZIER_SEGMENTS, status);
        ASSERT_EQ(status, GEO_OK) << row.name;
        EXPECT_EQ(other.PointCount(), row.controlPoints) << row.name;
        EXPECT_EQ(other.Rational(), row.source->Rational()) << row.name;
        EXPECT_LE(Deviation(*row.source, other, 1000), row.tolerance) << row.name;
    }
    // A lower degree approximates.
    const CNURBS quadratic(cubic, 2, status);
    ASSERT_EQ(status, GEO_OK);
    EXPECT_EQ(quadratic.Degree(), 2);
    EXPECT_LT(Distance(At(quadratic, 0), At(cubic, 0)), 1e-12);
    const CNURBS none(cubic, 0, status);
    EXPECT_EQ(status, GEO_BAD_ARGUMENT);
}

TEST(NurbsConstruction, DrawingPointByPoint)
{
    // A cubic through five points, then a sixth point: the last four control points are fitted
    // again so that the curve runs through the last points and ends at the new one.
    CPointArray points = PointsOf({{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}, {6, -1, 0}});
    CRealArray params = Reals({0, 1, 2, 3, 4});
    GeoStatus status = GEO_OK;
    CNURBS curve(points, params, 0, status);
    ASSERT_EQ(status, GEO_OK);
    const C3Point next(7, 2, 0);
    ASSERT_EQ(curve.AddSpan(5.0, next), GEO_OK);
    EXPECT_EQ(curve.PointCount(), 6);
    EXPECT_EQ(curve.End(), 5.0);
    EXPECT_EQ(curve.AddSpan(4.5, next), GEO_BAD_NURBS);
    CRealArray tailParams = Reals({2, 3, 4, 5});
    CPointArray tail = PointsOf({points[2], points[3], points[4], next});
    ASSERT_EQ(curve.ReDoEnd(tailParams, tail), GEO_OK);
    EXPECT_EQ(curve.End(), 5.0);
    for (int i = 0; i < 4; ++i)
        EXPECT_LT(Distance(At(curve, tailParams[i]), tail[i]), 1e-12) << i;
    EXPECT_LT(Distance(At(curve, 0), points[0]), 1e-12);
    EXPECT_EQ(curve.Sanitize(), GEO_OK);

    // With as many points as control points the whole curve is interpolated again.
    CRealArray all = Reals({0, 1, 2, 3, 4, 5});
    CPointArray allPoints = PointsOf({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}, {5, 1, 0}});
    ASSERT_EQ(curve.ReDoEnd(all, allPoints), GEO_OK);
    for (int i = 0; i < 6; ++i)
        EXPECT_LT(Distance(At(curve, all[i]), allPoints[i]), 1e-12) << i;

    CPointArray quadraticPoints = PointsOf({{0, 0, 0}, {1, 2, 0}, {3, 0, 0}});
    CRealArray quadraticParams = Reals({0, 1, 2});
    CNURBS quadratic(quadraticPoints, quadraticParams, 0, status);
    EXPECT_EQ(quadratic.ReDoEnd(quadraticParams, quadraticPoints), GEO_NOT_AVAILABLE);
}

TEST(NurbsConstruction, DomainWeightsAndCurveAnswers)
{
    CPointArray closed = PointsOf({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}});
    CRealArray params = Reals({0, 1, 2, 3, 4});
    GeoStatus status = GEO_OK;
    CNURBS periodic(closed, params, 1, status);
    ASSERT_EQ(status, GEO_OK);
    EXPECT_EQ(periodic.Type(), TYPE_NURBS);
    EXPECT_EQ(periodic.Complexity(), 12 * 3 * 3 * 4);
    EXPECT_TRUE(periodic.Closed());
    EXPECT_EQ(periodic.Planar(), 1);
    EXPECT_EQ(periodic.AffineInvariant(), 1);
    const C3Point before = At(periodic, 1.0);
    ASSERT_EQ(periodic.Reparameterized(5, 7), GEO_OK);
    EXPECT_EQ(periodic.Start(), 5.0);
    EXPECT_EQ(periodic.End(), 7.0);
    EXPECT_EQ(periodic.Period(), 2.0);
    EXPECT_LT(Distance(At(periodic, 5.5), before), 1e-12);
    ASSERT_EQ(periodic.Normalized(), GEO_OK);
    EXPECT_EQ(periodic.Period(), 1.0);
    EXPECT_LT(Distance(At(periodic, 0.25), before), 1e-12);
    ASSERT_EQ(periodic.Reparameterized(10.0), GEO_OK);
    EXPECT_EQ(periodic.End(), 11.0);
    EXPECT_EQ(periodic.Reparameterized(3, 3), GEO_NOT_AVAILABLE);
    // A point a period away is the same point.
    EXPECT_LT(Distance(At(periodic, 10.25), At(periodic, 12.25)), 1e-12);

    // Weights of a curve without them, and with them.
    EXPECT_EQ(periodic.Weight(2), 1.0);
    EXPECT_EQ(periodic.SetWeight(2, 3.0), GEO_BAD_ARGUMENT);
    ASSERT_EQ(periodic.Rationalize(), GEO_OK);
    EXPECT_TRUE(periodic.Rational());
    EXPECT_LT(Distance(At(periodic, 10.25), before), 1e-12);
    periodic.SetControlPoint(1, C3Point(0, 2, 0), nullptr);
    ASSERT_EQ(periodic.SetWeight(-3, 2.0), GEO_OK); // index 1
    EXPECT_EQ(periodic.Weight(1), 2.0);
    EXPECT_EQ(periodic.ControlPointGeom(1).y, 1.0); // the stored point was left as it was
    const double w = 4.0;
    periodic.SetControlPoint(5, C3Point(0, 2, 0), &w); // index 1 again
    EXPECT_EQ(periodic.ControlPoint(1).y, 8.0);

    // An empty curve answers without reading anything.
    CNURBS empty;
    C3Point p;
    EXPECT_EQ(empty.Evaluate(0.0, p), GEO_BAD_NURBS);
    EXPECT_EQ(empty.Sanitize(), GEO_BAD_NURBS);
    EXPECT_EQ(empty.Normalized(), GEO_NOT_AVAILABLE);
    EXPECT_EQ(empty.ControlPoint(3).x, 0.0);
    EXPECT_EQ(empty.Closed(), 0);
    CNURBS zeros(3, 5, status);
    ASSERT_EQ(status, GEO_OK);
    EXPECT_EQ(zeros.PointCount(), 5);
    EXPECT_EQ(zeros.LastKnot(), 5);
    const CNURBS tooHigh(10, 5, status);
    EXPECT_EQ(status, GEO_BAD_NURBS);

    // Copies and exchanges carry the weights with the points.
    auto circle = RationalCircle(C3Point(), 1.0);
    std::unique_ptr<CCurve> clone(circle->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(Deviation(*circle, *clone), 0.0);
    CCurve* approximation = nullptr;
    ASSERT_EQ(circle->GetApproximation(0.1, approximation), GEO_OK);
    std::unique_ptr<CCurve> ownedApproximation(approximation);
    EXPECT_EQ(Deviation(*circle, *approximation), 0.0);
    CNURBS plain(3, 5, status);
    plain.SwapDataWith(*circle);
    EXPECT_TRUE(plain.Rational());
    EXPECT_FALSE(circle->Rational());
    EXPECT_LT(RadialError(plain, C3Point(), 1.0), 1e-12);
}

TEST(NurbsConstruction, EvaluationFromTwoThreads)
{
    // Evaluation moves the span cursor of the curve's knots: two curves on two threads, and one
    // curve shared by two threads, give the points a single thread gets.
    CPointArray points;
    CRealArray params;
    for (int i = 0; i < 200; ++i) {
        params.Add(i * 0.1);
        points.Add(C3Point(i, std::sin(i * 0.37) * 20, std::cos(i * 0.11)));
    }
    GeoStatus status = GEO_OK;
    const CNURBS curve(points, params, 0, status);
    ASSERT_EQ(status, GEO_OK);
    const CNURBS first(curve, status);
    const CNURBS second(curve, status);
    std::vector<double> ts;
    std::vector<C3Point> expected;
    for (int i = 0; i < 20000; ++i) {
        ts.push_back(std::fmod(i * 0.7548776662466927, 19.9));
        expected.push_back(At(curve, ts.back()));
    }
    const auto run = [&](const CNURBS& c, int& mismatches) {
        for (size_t i = 0; i < ts.size(); ++i) {
            C3Point p;
            c.Evaluate(ts[i], p);
            mismatches += !(p.x == expected[i].x && p.y == expected[i].y && p.z == expected[i].z);
        }
    };
    int m1 = 0, m2 = 0, m3 = 0, m4 = 0;
    std::thread a([&] { run(first, m1); });
    std::thread b([&] { run(second, m2); });
    a.join();
    b.join();
    std::thread c([&] { run(curve, m3); });
    std::thread d([&] { run(curve, m4); });
    c.join();
    d.join();
    EXPECT_EQ(m1 + m2 + m3 + m4, 0);
}

TEST(NurbsConstruction, StorageVisitorSeesANurbs)
{
    struct Recorder : CStorage {
        int initiated = 0;
        int accepted = 0;
        GeoStatus InitiateNURBS(const CNURBS*) override
        {
            ++initiated;
            return GEO_OK;
        }
        GeoStatus AcceptNURBS(const CNURBS*) override
        {
            ++accepted;
            return GEO_OK;
        }
    } recorder;
    auto circle = RationalCircle(C3Point(), 1.0);
    EXPECT_EQ(circle->InitiatePath(&recorder), GEO_OK);
    EXPECT_EQ(circle->Persist(&recorder), GEO_OK);
    EXPECT_EQ(recorder.initiated, 1);
    EXPECT_EQ(recorder.accepted, 1);
    EXPECT_EQ(circle->Persist(nullptr), GEO_BAD_ARGUMENT);
}

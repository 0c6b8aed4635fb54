#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geometry/CAffine.h"
#include "geometry/CCache.h"
#include "geometry/CPointArray.h"
#include "geometry/CRealArray.h"
#include "geometry/CRealFunction.h"
#include "geometry/CUnboundedLine.h"
#include "geometry/GeoRandom.h"
#include "geometry/tests/TestCurves.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

// A constant function, to check the quadrature weights.
class Constant : public CRealFunction {
public:
    explicit Constant(double c) : m_c(c) {}
    CRealFunction* Clone() const override { return new Constant(*this); }
    using CRealFunction::Evaluate;
    GeoStatus Evaluate(double, double& value) override
    {
        value = m_c;
        return GEO_OK;
    }

private:
    double m_c;
};
} // namespace

TEST(CurveBase, CircleLengthAreaAndCurvature)
{
    // About the origin the area integrand is constant, so the single quadrature rule is exact.
    TestCircle circle(C3Point(), 3.0);
    double length = 0.0;
    ASSERT_EQ(circle.Length(length), GEO_OK);
    EXPECT_NEAR(length, 2 * kPi * 3.0, 1e-9);
    double part = 0.0;
    ASSERT_EQ(circle.GetLength(0.0, kPi / 2, part), GEO_OK);
    EXPECT_NEAR(part, kPi * 3.0 / 2, 1e-9);
    EXPECT_EQ(circle.GetLength(1.0, 1.0, part), GEO_OK);
    EXPECT_EQ(part, 0.0);

    // The area integral is twice the enclosed area for a closed counter-clockwise curve.
    double area = 0.0;
    ASSERT_EQ(circle.UpdateAreaIntegral(area, nullptr), GEO_OK);
    EXPECT_NEAR(area, 2 * kPi * 9.0, 1e-6);

    double curvature = 0.0;
    ASSERT_EQ(circle.GetCurvature(0.3, curvature, nullptr), GEO_OK);
    EXPECT_NEAR(curvature, 1.0 / 3.0, 1e-12);
    C3Point down(0, 0, -1);
    ASSERT_EQ(circle.GetCurvature(0.3, curvature, &down), GEO_OK);
    EXPECT_NEAR(curvature, -1.0 / 3.0, 1e-12);
    EXPECT_EQ(circle.Closed(), 1);
}

TEST(CurveBase, StraightCurveLengthMatchesChord)
{
    TestSquaredSegment segment(C3Point(0, 0, 0), C3Point(3, 4, 12));
    double length = 0.0;
    ASSERT_EQ(segment.Length(length), GEO_OK);
    EXPECT_NEAR(length, 13.0, 13.0 * 1e-12);
}

TEST(CurveBase, IntegrateConstantIsExact)
{
    TestCircle circle(C3Point(), 1.0);
    Constant f(2.5);
    double result = 0.0;
    ASSERT_EQ(circle.Integrate(f, -1.0, 3.0, result), GEO_OK);
    EXPECT_NEAR(result, 10.0, 1e-12);
}

TEST(CurveBase, RandomPointRepeatsAfterReseeding)
{
    TestCircle circle(C3Point(), 2.0);
    const auto draw = [&] {
        GeoSrand(0);
        std::vector<double> ts;
        for (int i = 0; i < 5; ++i) {
            double t = 0.0;
            C3Point p;
            EXPECT_EQ(circle.RandomPoint(t, p), GEO_OK);
            EXPECT_GE(t, 0.08 * GEO_TWO_PI - 1e-12);
            EXPECT_LE(t, 0.88 * GEO_TWO_PI + 1e-12);
            EXPECT_NEAR(p.Norm(), 2.0, 1e-12);
            ts.push_back(t);
        }
        return ts;
    };
    EXPECT_EQ(draw(), draw());

    // A domain of 1.25e-9 or less has no room for a random point.
    CUnboundedLine tiny(C3Point(), C3Point(1, 0, 0));
    ASSERT_EQ(tiny.SetDomain(0.0, 1.2e-9), GEO_OK);
    double t = -5.0;
    C3Point p;
    EXPECT_EQ(tiny.RandomPoint(t, p), GEO_NOT_AVAILABLE);
    EXPECT_EQ(t, -5.0);
}

TEST(CurveBase, PullIntoDomainWrapsPeriodicParameters)
{
    TestCircle circle(C3Point(), 1.0);
    struct Case {
        double in;
        int accepted;
        double out;
    } cases[] = {
        {7.0, 1, 7.0 - GEO_TWO_PI},
        {-0.5, 1, GEO_TWO_PI - 0.5},
        {999.0 * GEO_TWO_PI + 1.0, 1, 1.0},
        {1000.0 * GEO_TWO_PI + 1.0, 0, 1000.0 * GEO_TWO_PI + 1.0},
        {-1e-10, 1, 0.0},
    };
    for (const Case& c : cases) {
        double t = c.in;
        EXPECT_EQ(circle.PullIntoDomain(t, 1e-9), c.accepted) << c.in;
        EXPECT_NEAR(t, c.out, 1e-6) << c.in;
    }
    // A bounded curve snaps near ends with a length tolerance converted by its speed.
    TestSquaredSegment segment(C3Point(), C3Point(10, 0, 0));
    double t = 1.0 + 1e-4; // 2e-3 along the segment beyond its end (speed 20)
    EXPECT_EQ(segment.PullIntoDomain(t, 1e-2), 1);
    EXPECT_EQ(t, 1.0);
    t = 1.01;
    EXPECT_EQ(segment.PullIntoDomain(t, 1e-2), 0);
    EXPECT_EQ(t, 1.01);
}

TEST(CurveBase, LinearizeIsRepeatableAndWithinTolerance)
{
    TestCircle circle(C3Point(), 5.0);
    TestPointSink first;
    TestPointSink second;
    ASSERT_EQ(circle.Linearize(0.01, nullptr, first), GEO_OK);
    ASSERT_EQ(circle.Linearize(0.01, nullptr, second), GEO_OK);
    ASSERT_EQ(first.params, second.params);
    ASSERT_GT(first.points.size(), 10u);
    EXPECT_EQ(first.params.front(), 0.0);
    EXPECT_EQ(first.params.back(), GEO_TWO_PI);
    for (size_t i = 1; i < first.points.size(); ++i) {
        // The sagitta of each chord stays within the tolerance.
        const double chord = first.points[i].DistanceTo(first.points[i - 1]);
        const double sagitta = 5.0 - std::sqrt(25.0 - chord * chord / 4.0);
        EXPECT_LE(sagitta, 0.01 + 1e-12);
    }

    TestPointSink straight;
    TestSquaredSegment segment(C3Point(), C3Point(1, 1, 0));
    ASSERT_EQ(segment.LinearizePart(0.2, 0.9, 0.001, nullptr, straight), GEO_OK);
    ASSERT_EQ(straight.params.size(), 2u);
    EXPECT_EQ(straight.params[0], 0.2);
    EXPECT_EQ(straight.params[1], 0.9);

    TestPointSink nothing;
    EXPECT_EQ(segment.LinearizePart(0.5, 0.5 + 1e-7, 0.001, nullptr, nothing), GEO_OK);
    EXPECT_TRUE(nothing.points.empty());
}

TEST(CurveBase, SeedsBreaksAndDomainQueries)
{
    TestSquaredSegment segment(C3Point(), C3Point(1, 0, 0));
    CRealArray seeds;
    ASSERT_EQ(segment.Seeds(seeds, nullptr, nullptr), GEO_OK);
    ASSERT_EQ(seeds.Size(), 5);
    EXPECT_EQ(seeds[2], 0.5);
    double a = 2.0;
    double b = 2.0;
    ASSERT_EQ(segment.Seeds(seeds, &a, &b), GEO_OK); // a degenerate range still gives five
    EXPECT_EQ(seeds.Size(), 10);

    CRealArray* breaks = nullptr;
    ASSERT_EQ(segment.Breaks(0, breaks), GEO_OK);
    ASSERT_EQ(breaks->Size(), 2);
    delete breaks;
    TestCircle circle(C3Point(), 1.0);
    ASSERT_EQ(circle.Breaks(0, breaks), GEO_OK);
    EXPECT_EQ(breaks->Size(), 0);
    delete breaks;

    EXPECT_EQ(segment.Bounded(), 1);
    EXPECT_EQ(segment.Degenerate(), 0);
    CUnboundedLine reversed(C3Point(), C3Point(1, 0, 0));
    EXPECT_EQ(reversed.Bounded(), 0);
    EXPECT_EQ(reversed.Type(), TYPE_UNBOUNDED_LINE);
}

TEST(CurveBase, EqualIntervalsAndArcLengths)
{
    TestCircle circle(C3Point(), 1.0);
    TestSquaredSegment open(C3Point(), C3Point(4, 0, 0));
    CPointArray points;
    CRealArray params;
    ASSERT_EQ(open.GetPointsWithEqualInterval(4, points, &params), GEO_OK);
    ASSERT_EQ(points.Size(), 3);
    EXPECT_NEAR(points[0].x, 0.25, 1e-12); // parameter 0.25 on the squared parameterisation
    ASSERT_EQ(circle.GetPointsWithEqualInterval(4, points, nullptr), GEO_OK);
    ASSERT_EQ(points.Size(), 4);
    EXPECT_NEAR(points[3].x, 1.0, 1e-9);

    ASSERT_EQ(open.GetPointsWithEqualArcLength(4, points, &params), GEO_OK);
    ASSERT_EQ(points.Size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(points[i].x, i + 1.0, 1e-5);

    double t = 0.0;
    C3Point p;
    ASSERT_EQ(open.FindPointByLength(3.0, t, p), GEO_OK);
    EXPECT_NEAR(t, std::sqrt(0.75), 1e-5);
    EXPECT_EQ(open.FindPointByLength(4.0 + 1e-6, t, p), GEO_NOT_AVAILABLE);

    // The ends answer their own parameters, not whatever t held before.
    double total = 0.0;
    ASSERT_EQ(open.Length(total), GEO_OK);
    t = 0.5;
    ASSERT_EQ(open.FindPointByLength(0.0, t, p), GEO_OK);
    EXPECT_EQ(t, open.Start());
    t = 0.5;
    ASSERT_EQ(open.FindPointByLength(total, t, p), GEO_OK);
    EXPECT_EQ(t, open.End());
}

TEST(CurveBase, ClosestPointsAndHitTests)
{
    TestCircle circle(C3Point(1, 1, 0), 2.0);
    C3Point nearest;
    double t = 0.0;
    double distance = 0.0;
    ASSERT_EQ(circle.PullBack(C3Point(1, 5, 0), nearest, t, distance, 1e-9, GEO_INFINITE), GEO_OK);
    EXPECT_NEAR(distance, 2.0, 1e-9);
    EXPECT_NEAR(t, kPi / 2, 1e-7);
    ASSERT_EQ(circle.NearestPoint(C3Point(4, 1, 0), nearest, t, distance, 0), GEO_OK);
    EXPECT_NEAR(distance, 1.0, 1e-9);
    EXPECT_EQ(circle.HitTest(C3Point(1, 3.05, 0), 0.1), 1);
    EXPECT_EQ(circle.HitTest(C3Point(1, 3.5, 0), 0.1), 0);

    // Seeded pull-back gives the squared distance.
    ASSERT_EQ(circle.PullBack(C3Point(1, -2, 0), 4.0, nearest, t, distance, 1e-9), GEO_OK);
    EXPECT_NEAR(distance, 1.0, 1e-9);
    EXPECT_NEAR(t, 1.5 * kPi, 1e-7);

    // Picking along the view: a point above the circle, seen from straight above.
    double hit = 0.0;
    EXPECT_EQ(circle.HitTest(C3Point(3, 1, 7), C3Vector(0, 0, 1), 0.01, hit), 1);
    EXPECT_NEAR(std::fmod(hit + GEO_TWO_PI, GEO_TWO_PI), 0.0, 1e-6);
    EXPECT_EQ(circle.HitTest(C3Point(1, 1, 7), C3Vector(0, 0, 1), 0.01, hit), 0);
}

TEST(CurveBase, TangentThroughAPoint)
{
    TestCircle circle(C3Point(), 1.0);
    double t = 0.0;
    ASSERT_EQ(circle.TangentThru(C3Point(2, 0, 0), 0.8, t), GEO_OK);
    EXPECT_NEAR(t, kPi / 3, 1e-9); // cos t = 1 / 2
}

TEST(CurveBase, CopiesStartWithoutCachedBox)
{
    TestCircle* source = new TestCircle(C3Point(), 1.0);
    source->SetUserData(42);
    source->SetExtents(new CExtents(0, 1, 0, 1, 0, 0));
    TestCircle copy(*source);
    delete source;
    EXPECT_EQ(copy.GetUserData(), 42);
    // The copy's box is rebuilt from its own geometry; the base supplies no extents, so it is empty.
    EXPECT_GT(copy.GetExtents().MinX(), copy.GetExtents().MaxX());

    unsigned char buffer[8] = {};
    unsigned char* cursor = buffer;
    ASSERT_EQ(copy.Pack(cursor), GEO_OK);
    EXPECT_EQ(cursor - buffer, copy.PackingSize());
    EXPECT_EQ(copy.PackingSize(), 4);
    EXPECT_EQ(copy.Type(), TYPE_UNKNOWN);
    EXPECT_EQ(copy.Complexity(), 10000000);
}

TEST(CurveBase, ArcLengthCopyRunsAtUnitSpeed)
{
    // The squared segment moves at speed 10 t: its arc length from 0.2 is 5 (t^2 - 0.04).
    TestSquaredSegment segment(C3Point(), C3Point(3, 4, 0));
    CCurve* out = nullptr;
    ASSERT_EQ(segment.ArcLengthCopy(0.2, 1.0, out), GEO_OK);
    std::unique_ptr<CCurve> copy(out);
    EXPECT_DOUBLE_EQ(copy->Start(), 0.0);
    EXPECT_NEAR(copy->End(), 4.8, 1e-12);
    const C3Point direction(0.6, 0.8, 0.0);
    for (double s : {0.0, 0.37, 1.0, 2.5, 4.1, 4.8}) {
        C3Point p;
        ASSERT_EQ(copy->Evaluate(s, p), GEO_OK);
        const C3Point expected = direction * (0.2 + s);
        EXPECT_NEAR(p.x, expected.x, 1e-4) << s;
        EXPECT_NEAR(p.y, expected.y, 1e-4) << s;
    }
    // A circle's copy is the circle at angle s / r.
    TestCircle circle(C3Point(1, 1, 0), 2.0);
    ASSERT_EQ(circle.ArcLengthCopy(0.0, 3.0, out), GEO_OK);
    std::unique_ptr<CCurve> arc(out);
    EXPECT_NEAR(arc->End(), 6.0, 1e-12);
    for (double s : {0.0, 1.3, 6.0}) {
        C3Point p, q;
        ASSERT_EQ(arc->Evaluate(s, p), GEO_OK);
        circle.Evaluate(s / 2.0, q);
        EXPECT_LT((p - q).Norm(), 1e-12) << s;
    }
    // The copy keeps its own curve: it outlives the original.
    {
        auto shortLived = std::make_unique<TestCircle>(C3Point(), 1.0);
        ASSERT_EQ(shortLived->ArcLengthCopy(0.0, 1.0, out), GEO_OK);
    }
    std::unique_ptr<CCurve> orphan(out);
    C3Point p;
    EXPECT_EQ(orphan->Evaluate(0.5, p), GEO_OK);
    EXPECT_NEAR(p.x, std::cos(0.5), 1e-12);
    // Where the curve stands still the inverse speed is undefined: no copy.
    out = &circle;
    EXPECT_EQ(segment.ArcLengthCopy(0.0, 1.0, out), GEO_NOT_AVAILABLE);
    EXPECT_EQ(out, nullptr);
}

TEST(CurveBase, CubicKnotSteps)
{
    // A quadratic curve is a cubic: the first step reaches the end at once.
    TestSquaredSegment quadratic(C3Point(), C3Point(3, 1, 0));
    C3Point points[9];
    quadratic.Evaluate(0.0, points[0]);
    double t = 0.0;
    double h = 1.0;
    int atEnd = 0;
    ASSERT_EQ(quadratic.CubicNextKnot(1e-3, 1e-4, t, points, h, atEnd), GEO_OK);
    EXPECT_EQ(atEnd, 1);
    EXPECT_EQ(t, 1.0);

    // On a circle the step stops where the cubic error reaches the tolerance.
    TestCircle circle(C3Point(), 10.0);
    circle.Evaluate(0.0, points[0]);
    t = 0.0;
    h = GEO_TWO_PI;
    ASSERT_EQ(circle.CubicNextKnot(1e-4, GEO_TWO_PI / 10000, t, points, h, atEnd), GEO_OK);
    EXPECT_EQ(atEnd, 0);
    EXPECT_GT(t, 0.0);
    EXPECT_LT(t, 1.0);
    C3Point start;
    circle.Evaluate(t, start);
    EXPECT_TRUE(points[0].Equal(start, 1e-12)); // the next step starts at the knot
    double error = 0.0;
    C3Point work[9];
    circle.Evaluate(0.0, work[0]);
    EXPECT_EQ(circle.CubicError(0.0, t, 1e-4, work, error), GEO_OK);
    EXPECT_LE(error, 1e-4);
}

namespace {
// A figure eight (x, y) = (sin 2t / 2, sin t): it crosses itself at the origin, at t = 0 and t = pi.
class TestFigureEight : public TestDerivativeCurve {
public:
    CCurve* Clone() const override { return new TestFigureEight(*this); }
    double Start() const override { return -1.0; }
    double End() const override { return 5.0; }
    double Period() const override { return 0.0; }
    using TestDerivativeCurve::Evaluate;
    GeoStatus Evaluate(double t, int n, C3Point* d) const override
    {
        d[0] = C3Point(std::sin(2 * t) / 2, std::sin(t), 0);
        if (n > 0)
            d[1] = C3Point(std::cos(2 * t), std::cos(t), 0);
        if (n > 1)
            d[2] = C3Point(-2 * std::sin(2 * t), -std::sin(t), 0);
        return GEO_OK;
    }
};
} // namespace

TEST(CurveBase, SelfIntersection)
{
    TestFigureEight eight;
    CRealArray params;
    ASSERT_EQ(eight.SelfIntersect(params, 1e-9), GEO_OK);
    ASSERT_EQ(params.Size(), 2);
    EXPECT_NEAR(params[0], 0.0, 1e-9);
    EXPECT_NEAR(params[1], kPi, 1e-9);

    TestCircle circle(C3Point(), 1.0);
    params.RemoveAll();
    ASSERT_EQ(circle.SelfIntersect(params, 1e-9), GEO_OK);
    EXPECT_EQ(params.Size(), 0); // start and end meet, but that is the period, not a crossing
}

TEST(CurveBase, InterceptUpdateRule)
{
    double minPositive = 5.0, maxPositive = 1.0, maxNegative = -5.0, minNegative = -1.0;
    UpdateIntercept(2.0, 0, &minPositive, &maxPositive, &maxNegative, &minNegative);
    EXPECT_EQ(minPositive, 2.0);
    EXPECT_EQ(maxPositive, 2.0);
    EXPECT_EQ(maxNegative, -5.0);
    UpdateIntercept(0.0, 0, &minPositive, nullptr, &maxNegative, &minNegative);
    EXPECT_EQ(minPositive, 0.0);
    EXPECT_EQ(maxNegative, 0.0);
    EXPECT_EQ(minNegative, -1.0);
    // A bound already at zero stays with keepZero.
    UpdateIntercept(-3.0, 1, &minPositive, &maxPositive, &maxNegative, &minNegative);
    EXPECT_EQ(maxNegative, 0.0);
    EXPECT_EQ(minNegative, -3.0);
}

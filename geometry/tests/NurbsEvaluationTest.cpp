#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "geometry/C4dPointArray.h"
#include "geometry/CAffine.h"
#include "geometry/CRealFunction.h"
#include "geometry/CNURBS.h"
#include "geometry/tests/TestCurves.h"
#include "geometry/tests/TestNurbs.h"

using namespace nurbs_testing;

namespace {
constexpr double kPi = 3.14159265358979323846;

// The samples a linearisation hands over.
struct Samples {
    std::vector<C3Point> points;
    std::vector<double> params;
};

Samples Linearized(const CNURBS& curve, double from, double to, double tolerance, CAffine* transform = nullptr)
{
    C4dPointArray cache;
    EXPECT_EQ(curve.LinearizePart(from, to, tolerance, transform, cache), GEO_OK);
    Samples s;
    for (int i = 0; i < cache.Size(); ++i) {
        s.points.push_back(cache.Point(i));
        s.params.push_back(cache.Parameter(i));
    }
    return s;
}

// The distance of p from the segment a b.
double SegmentDistance(const C3Point& p, const C3Point& a, const C3Point& b)
{
    const C3Point d = b - a;
    const double length = d * d;
    const double u = length > 0.0 ? std::clamp(((p - a) * d) / length, 0.0, 1.0) : 0.0;
    return Distance(p, a + d * u);
}
} // namespace

TEST(NurbsEvaluation, PointsAndDerivativesMeetClosedForms)
{
    // The cubic polynomial on interior knots of every multiplicity below the degree.
    const auto cubic = PolynomialSpline({0, 0, 0, 0, 0.5, 1, 1, 1.5});
    const TestCubic exact;
    for (double t : {0.0, 0.2, 0.5, 0.99, 1.0, 1.3, 2.0}) {
        C3Point d[3], e[3];
        ASSERT_EQ(cubic->Evaluate(t, 2, d), GEO_OK);
        exact.Evaluate(t, 2, e);
        for (int k = 0; k < 3; ++k)
            EXPECT_LT(Distance(d[k], e[k]), 1e-12) << "t " << t << " derivative " << k;
        C3Point point, derivative;
        ASSERT_EQ(cubic->Evaluate(t, point, derivative), GEO_OK);
        EXPECT_LT(Distance(derivative, e[1]), 1e-12);
    }

    // The rational circle: on the circle, the tangent perpendicular to the radius, the curvature
    // 1 / r (|R' x R''| / |R'|^3) and the speed the rational quadratic's closed form.
    const C3Point c(1, -2, 0);
    const double r = 2.5;
    const auto circle = RationalCircle(c, r);
    for (double t : {0.0, 0.1, 0.25, 0.3, 0.61, 0.75, 0.9, 1.0}) {
        C3Point d[3];
        ASSERT_EQ(circle->Evaluate(t, 2, d), GEO_OK);
        const C3Point radius = d[0] - c;
        EXPECT_NEAR(std::sqrt(radius * radius), r, 1e-12) << t;
        EXPECT_NEAR(radius * d[1], 0.0, 1e-11) << t;
        const double speed = std::sqrt(d[1] * d[1]);
        EXPECT_NEAR(std::fabs(Determinant(d[1], d[2], nullptr)) / (speed * speed * speed), 1.0 / r, 1e-10) << t;
        // A quarter u in [0, 1] with weights 1, w, 1 runs at r (2 w) / (1 + ...) at its ends:
        // 2 w r per quarter of parameter length 0.25, so 8 w r at the ends.
        const double u = std::fmod(t, 0.25) * 4.0;
        if (u == 0.0) {
            EXPECT_NEAR(speed, 8.0 * std::sqrt(0.5) * r, 1e-11) << t;
        }
    }
    // Derivatives of a higher order are not computed: nothing is written.
    C3Point untouched[4] = {C3Point(7, 7, 7), C3Point(7, 7, 7), C3Point(7, 7, 7), C3Point(7, 7, 7)};
    EXPECT_EQ(circle->Evaluate(0.3, 3, untouched), GEO_NOT_AVAILABLE);
    for (const C3Point& p : untouched)
        EXPECT_EQ(p, C3Point(7, 7, 7));
}

TEST(NurbsEvaluation, LengthsMeetClosedForms)
{
    struct Row {
        const char* name;
        std::unique_ptr<CNURBS> curve;
        double a;
        double b;
        double length;
        double tolerance;
    };
    // A straight cubic whose control points bunch up: its speed varies, its length is the chord.
    auto straight = MakeSpline(3, {0, 0, 0, 0, 1}, {{0, 0, 0}, {0.1, 0.2, 0}, {0.3, 0.6, 0}, {3, 6, 0}});
    // A polyline of degree 1 with legs 3, 4 and 12.
    auto polygon = MakeSpline(1, {0, 0, 1, 2, 3}, {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}, {3, 4, 12}});
    // The same polyline rational: its legs stay straight.
    auto weighted = MakeSpline(1, {0, 0, 1, 2, 3}, {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}, {3, 4, 12}}, {1, 3, 0.5, 2});
    std::vector<Row> rows;
    // Simpson's rule with 12 intervals a span meets the circle to about 1.5e-6 of its length.
    rows.push_back({"circle, whole", RationalCircle(C3Point(), 2.0), 0.0, 1.0, 4 * kPi, 2e-5});
    rows.push_back({"circle, a quarter", RationalCircle(C3Point(), 2.0), 0.25, 0.5, kPi, 5e-6});
    rows.push_back({"circle, across a knot", RationalCircle(C3Point(), 2.0), 0.2, 0.3, -1.0, 5e-6});
    rows.push_back({"straight cubic", std::move(straight), 0.0, 1.0, std::sqrt(45.0), 1e-12});
    rows.push_back({"polygon, whole", std::move(polygon), 0.0, 3.0, 19.0, 1e-12});
    rows.push_back({"polygon, 0.5 to 2.25", MakeSpline(1, {0, 0, 1, 2, 3}, {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}, {3, 4, 12}}),
                    0.5, 2.25, 1.5 + 4 + 3, 1e-12});
    rows.push_back({"polygon, inside one leg", MakeSpline(1, {0, 0, 1, 2, 3}, {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}, {3, 4, 12}}),
                    1.25, 1.75, 2, 1e-12});
    rows.push_back({"rational polygon, whole", std::move(weighted), 0.0, 3.0, 19.0, 1e-12});
    for (Row& row : rows) {
        double expected = row.length;
        if (expected < 0.0) {
            // Across the knot between two quarters: the angles of the points at a and b.
            const C3Point p = At(*row.curve, row.a);
            const C3Point q = At(*row.curve, row.b);
            expected = 2.0 * (std::atan2(q.y, q.x) - std::atan2(p.y, p.x));
        }
        EXPECT_NEAR(row.curve->GetLength(row.a, row.b), expected, row.tolerance) << row.name;
        EXPECT_NEAR(row.curve->GetLength(row.b, row.a), -expected, row.tolerance) << row.name;
        double base = 0.0;
        ASSERT_EQ(row.curve->GetLength(row.a, row.b, base), GEO_OK);
        EXPECT_NEAR(base, expected, std::max(row.tolerance, 1e-7)) << row.name;
    }
    EXPECT_NEAR(RationalCircle(C3Point(), 1.0)->GetLength(), 2 * kPi, 1e-5);
}

TEST(NurbsEvaluation, LinearizationHandsOverEachParameterOnce)
{
    struct Row {
        const char* name;
        std::unique_ptr<CNURBS> curve;
        double tolerance;
    };
    std::vector<Row> rows;
    rows.push_back({"circle", RationalCircle(C3Point(3, 1, 0), 2.0), 1e-3});
    rows.push_back({"circle, coarse", RationalCircle(C3Point(3, 1, 0), 2.0), 0.5});
    rows.push_back({"cubic", PolynomialSpline({0, 0, 0, 0, 0.5, 1, 1, 1.5}), 1e-4});
    rows.push_back({"cubic, coarse (at most p steps a span)", PolynomialSpline({0, 0, 0, 0, 0.5, 1, 1, 1.5}), 10.0});
    rows.push_back({"polygon", MakeSpline(1, {0, 0, 1, 2, 3}, {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}, {0, 4, 0}}), 1e-3});
    for (Row& row : rows) {
        const CNURBS& curve = *row.curve;
        for (const auto& range : {std::pair{curve.Start(), curve.End()}, std::pair{curve.Start() + 0.13, curve.End() - 0.2}}) {
            const Samples s = Linearized(curve, range.first, range.second, row.tolerance);
            ASSERT_GE(s.params.size(), 2u) << row.name;
            EXPECT_EQ(s.params.front(), range.first) << row.name;
            EXPECT_EQ(s.params.back(), range.second) << row.name;
            for (size_t i = 1; i < s.params.size(); ++i) {
                EXPECT_GT(s.params[i], s.params[i - 1]) << row.name << " sample " << i;
                // The samples lie on the curve, and the curve between them near the chord.
                EXPECT_LT(Distance(s.points[i], At(curve, s.params[i])), 1e-9) << row.name;
                const C3Point middle = At(curve, (s.params[i - 1] + s.params[i]) / 2.0);
                // The step count is an estimate from the control polygon: near the tolerance.
                EXPECT_LT(SegmentDistance(middle, s.points[i - 1], s.points[i]), std::max(row.tolerance, 1e-9) * 1.25)
                    << row.name << " chord " << i;
            }
        }
    }
    // A transform moves the samples, not the parameters.
    const auto circle = RationalCircle(C3Point(), 1.0);
    CAffine shift;
    shift.SetMove(C3Point(10, 0, 0));
    const Samples plain = Linearized(*circle, 0.0, 1.0, 1e-2);
    const Samples moved = Linearized(*circle, 0.0, 1.0, 1e-2, &shift);
    ASSERT_EQ(plain.points.size(), moved.points.size());
    for (size_t i = 0; i < plain.points.size(); ++i)
        EXPECT_LT(Distance(moved.points[i], plain.points[i] + C3Point(10, 0, 0)), 1e-12);
}

TEST(NurbsEvaluation, RenderingNumbers)
{
    // A straight, evenly spaced cubic needs one step for every triple.
    const auto straight = MakeSpline(3, {0, 0, 0, 0, 1, 2, 3}, {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 4, 0}, {5, 5, 0}});
    for (int i = 0; i + 2 < straight->PointCount(); ++i)
        EXPECT_EQ(straight->RenderingNumber(i, 1e-3), 1) << i;
    // A sharply bent polygon needs the degree and more.
    const auto bent = MakeSpline(3, {0, 0, 0, 0, 1}, {{0, 0, 0}, {1, 10, 0}, {2, -10, 0}, {3, 0, 0}});
    EXPECT_GE(bent->RenderingNumber(0, 1e-3), 3);
    EXPECT_GT(bent->RenderingNumber(0, 1e-6), bent->RenderingNumber(0, 1e-3));
    // No tolerance (below 1e-9 of the weights): one step. A huge polygon stays in int's range.
    EXPECT_EQ(bent->RenderingNumber(0, 0.0), 1);
    EXPECT_EQ(bent->RenderingNumber(0, 1e-12), 1);
    const auto huge = MakeSpline(3, {0, 0, 0, 0, 1}, {{0, 0, 0}, {1e200, 1e200, 0}, {-1e200, 1e200, 0}, {0, 1, 0}});
    EXPECT_GT(huge->RenderingNumber(0, 1e-6), 1000000);

    // With 1640 control points a span takes at most 32767 / 6560 = 4 steps.
    std::vector<double> knots;
    std::vector<C3Point> points;
    for (int i = 0; i < CKnots::kMaxKnots; ++i) {
        knots.push_back(std::max(0, i - 3));
        points.push_back(C3Point(i, i % 2 ? 100.0 : -100.0, 0));
    }
    knots.push_back(CKnots::kMaxKnots - 3);
    const auto wiggle = MakeSpline(3, knots, points);
    const Samples s = Linearized(*wiggle, wiggle->Start(), wiggle->End(), 1e-9);
    const int spans = CKnots::kMaxKnots - 3;
    EXPECT_EQ(static_cast<int>(s.params.size()), 4 * spans + 1);
}

TEST(NurbsEvaluation, IntegralsSeedsAndBreaks)
{
    // The area integral of the circle (span by span) is twice its area.
    const auto circle = RationalCircle(C3Point(1, 1, 0), 2.0);
    double area = 0.0;
    ASSERT_EQ(circle->UpdateAreaIntegral(area, nullptr), GEO_OK);
    EXPECT_NEAR(area, 2 * kPi * 4, 1e-6);
    // Open curves integrate inside their knots only; periodic ones over at most one period.
    const auto cubic = PolynomialSpline({0, 0, 0, 0, 0.5, 1, 1, 1.5});
    class One : public CRealFunction {
    public:
        CRealFunction* Clone() const override { return new One(*this); }
        using CRealFunction::Evaluate;
        GeoStatus Evaluate(double, double& value) override
        {
            value = 1.0;
            return GEO_OK;
        }
    } one;
    double result = 7.0;
    EXPECT_EQ(cubic->Integrate(one, 0.25, 1.75, result), GEO_OK);
    EXPECT_NEAR(result, 1.5, 1e-14);
    EXPECT_EQ(cubic->Integrate(one, -0.5, 1.0, result), GEO_BAD_ARGUMENT);
    EXPECT_EQ(result, 0.0);
    EXPECT_EQ(cubic->Integrate(one, 1.0, 2.5, result), GEO_BAD_ARGUMENT);
    EXPECT_EQ(cubic->Integrate(one, 1.0, 0.5, result), GEO_OK);
    EXPECT_EQ(result, 0.0);

    // p seeds inside each span of the domain.
    CRealArray seeds;
    ASSERT_EQ(cubic->Seeds(seeds, nullptr, nullptr), GEO_OK);
    EXPECT_EQ(Stored(seeds), (std::vector<double>{0.125, 0.25, 0.375, 0.625, 0.75, 0.875, 1.125, 1.25, 1.375,
                                                  1.625, 1.75, 1.875}));
    // Beyond the knots an open curve seeds outside them too.
    double from = -1.0;
    double to = 0.5;
    seeds.RemoveAll();
    ASSERT_EQ(cubic->Seeds(seeds, &from, &to), GEO_OK);
    EXPECT_EQ(Stored(seeds), (std::vector<double>{-1.0, 0.0, 0.125, 0.25, 0.375}));

    // The double knot at 1 is where a cubic has only first-order continuity; a domain that starts
    // inside the knots starts with a break.
    ASSERT_EQ(cubic->SetDomain(0.25, 2.0), GEO_OK);
    CRealArray* breaks = nullptr;
    ASSERT_EQ(cubic->Breaks(2, breaks), GEO_OK);
    std::unique_ptr<CRealArray> owned(breaks);
    EXPECT_EQ(Stored(*breaks), (std::vector<double>{0.25, 1.0}));
    EXPECT_EQ(cubic->SetDomain(1.0, 1.0 + 1e-7), GEO_NOT_AVAILABLE);
}

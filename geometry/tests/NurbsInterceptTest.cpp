#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/CAffine.h"
#include "geometry/CCurvePair.h"
#include "geometry/CEllipArc.h"
#include "geometry/CExtents.h"
#include "geometry/CLine.h"
#include "geometry/CNURBS.h"
#include "geometry/CRay.h"
#include "geometry/CUnboundedLine.h"
#include "geometry/tests/TestCurves.h"
#include "geometry/tests/TestNurbs.h"

using namespace nurbs_testing;

namespace {
int Crossings(CNURBS& curve, const C3Point& origin, const C3Point& direction, GeoStatus* status = nullptr)
{
    CRay ray(origin, direction);
    int count = 0;
    const GeoStatus result = curve.UpdateIntercepts(&ray, count);
    if (status)
        *status = result;
    else
        EXPECT_EQ(result, GEO_OK) << origin.x << " " << origin.y;
    return count;
}

// y = 6 t (1 - t) (1 - 2 t) over x = 3 t: one Bezier cubic crossing the x axis at x = 0, 1.5, 3.
std::unique_ptr<CNURBS> Wave()
{
    return MakeSpline(3, {0, 0, 0, 0, 1}, {{0, 0, 0}, {1, 2, 0}, {2, -2, 0}, {3, 0, 0}});
}

// Two cubic pieces meeting at a corner at (3, 0) (a triple knot at 1).
std::unique_ptr<CNURBS> Cornered()
{
    return MakeSpline(3, {0, 0, 0, 0, 1, 1, 1, 2},
                      {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, 2, 0}, {5, 2, 0}, {6, 0, 0}});
}
} // namespace

TEST(NurbsIntercepts, RayCrossingsOfAClosedCurve)
{
    auto circle = RationalCircle(C3Point(1, 1, 0), 2.0);
    // From inside: once, whichever way; from outside: twice towards the circle, never away.
    for (double angle : {0.3, 1.0, 2.5, 4.0, 5.9})
        EXPECT_EQ(Crossings(*circle, C3Point(1.3, 1.2, 0), C3Point(std::cos(angle), std::sin(angle), 0)), 1) << angle;
    EXPECT_EQ(Crossings(*circle, C3Point(5, 1.5, 0), C3Point(-1, 0, 0)), 2);
    EXPECT_EQ(Crossings(*circle, C3Point(5, 1.5, 0), C3Point(1, 0.2, 0)), 0);
    // Through the point where two quarters meet (and through the joint of the closed curve): once.
    EXPECT_EQ(Crossings(*circle, C3Point(1, 1, 0), C3Point(0, 1, 0)), 1);
    EXPECT_EQ(Crossings(*circle, C3Point(1, 1, 0), C3Point(1, 0, 0)), 1);
    EXPECT_EQ(Crossings(*circle, C3Point(-3, 1, 0), C3Point(1, 0, 0)), 2);
    // A crossing at the ray's origin is not ahead of it.
    EXPECT_EQ(Crossings(*circle, C3Point(3, 1, 0), C3Point(1, 0.3, 0)), 0);
    EXPECT_EQ(Crossings(*circle, C3Point(3, 1, 0), C3Point(-1, 0.1, 0)), 1);
    // A ray that only touches the curve cannot be counted: the caller tries another.
    GeoStatus status = GEO_OK;
    Crossings(*circle, C3Point(-5, 3, 0), C3Point(1, 0, 0), &status);
    EXPECT_EQ(status, GEO_NO_RESULT);
    // A ray without a direction.
    CRay still(C3Point(0, 0, 0), C3Point(0, 0, 0));
    int count = 0;
    EXPECT_EQ(circle->UpdateIntercepts(&still, count), GEO_VANISHING);
}

TEST(NurbsIntercepts, SlicesCountTheirOwnCrossings)
{
    // The cornered curve cut into its two slices: each slice sees only the crossings in its own
    // domain, so the two together count what the whole curve counts.
    auto whole = Cornered();
    CNURBS* rest = Cornered().release();
    int index = 0;
    CCurve* raw = nullptr;
    ASSERT_EQ(rest->NextSlice(index, raw), GEO_OK);
    std::unique_ptr<CNURBS> first(static_cast<CNURBS*>(raw));
    std::unique_ptr<CNURBS> second(rest);
    struct Row {
        C3Point origin;
        C3Point direction;
        int first;
        int second;
    };
    const Row rows[] = {
        {{1.5, -1, 0}, {0, 1, 0}, 1, 0},     // the first piece only
        {{4.5, -1, 0}, {0, 1, 0}, 0, 1},     // the second piece only
        {{2.95, -1, 0}, {0, 1, 0}, 1, 0},    // just before the corner
        {{3.05, -1, 0}, {0, 1, 0}, 0, 1},    // just after it
        {{-1, 0.5, 0}, {1, 0, 0}, 2, 2},     // across both pieces
    };
    for (const Row& row : rows) {
        const int a = Crossings(*first, row.origin, row.direction);
        const int b = Crossings(*second, row.origin, row.direction);
        EXPECT_EQ(a, row.first) << row.origin.x;
        EXPECT_EQ(b, row.second) << row.origin.x;
        EXPECT_EQ(a + b, Crossings(*whole, row.origin, row.direction)) << row.origin.x;
    }
    // Through the corner itself the count is ambiguous for each slice (an end of an open curve).
    GeoStatus status = GEO_OK;
    Crossings(*first, C3Point(3, -1, 0), C3Point(0, 1, 0), &status);
    EXPECT_EQ(status, GEO_NO_RESULT);
    Crossings(*second, C3Point(3, -1, 0), C3Point(0, 1, 0), &status);
    EXPECT_EQ(status, GEO_NO_RESULT);
}

TEST(NurbsIntercepts, NearestInterceptsOfALine)
{
    struct Row {
        const char* name;
        C3Point origin;
        C3Point direction;
        double minPositive, maxPositive, maxNegative, minNegative;
    };
    const double root3 = std::sqrt(3.0);
    const Row rows[] = {
        {"through the centre", {0, 0, 0}, {1, 0, 0}, 2, 2, -2, -2},
        {"a chord, both ahead", {-5, 1, 0}, {1, 0, 0}, 5 - root3, 5 + root3, -1e30, 1e30},
        {"a chord, both behind, direction 2", {5, 1, 0}, {2, 0, 0}, 1e30, -1e30, -(5 - root3) / 2, -(5 + root3) / 2},
        {"missing", {0, 3, 0}, {1, 0, 0}, 1e30, -1e30, -1e30, 1e30},
    };
    auto circle = RationalCircle(C3Point(), 2.0);
    for (const Row& row : rows) {
        CUnboundedLine line(row.origin, row.direction);
        double minPositive = 1e30, maxPositive = -1e30, maxNegative = -1e30, minNegative = 1e30;
        ASSERT_EQ(circle->UpdateIntercepts(&line, 0, &minPositive, &maxPositive, &maxNegative, &minNegative), GEO_OK);
        EXPECT_NEAR(minPositive, row.minPositive, 1e-9) << row.name;
        EXPECT_NEAR(maxPositive, row.maxPositive, 1e-9) << row.name;
        EXPECT_NEAR(maxNegative, row.maxNegative, 1e-9) << row.name;
        EXPECT_NEAR(minNegative, row.minNegative, 1e-9) << row.name;
    }
}

TEST(NurbsIntercepts, IntersectionsWithLinesAndArcs)
{
    struct Row {
        const char* name;
        std::unique_ptr<CNURBS> curve;
        std::unique_ptr<CCurve> other;
        std::vector<C3Point> expected;
    };
    GeoStatus status = GEO_OK;
    const double h = std::sqrt(3.0) / 2;
    std::vector<Row> rows;
    rows.push_back({"cubic and the x axis", Wave(), std::make_unique<CLine>(C3Point(-1, 0, 0), C3Point(4, 0, 0)),
                    {{0, 0, 0}, {1.5, 0, 0}, {3, 0, 0}}});
    rows.push_back({"circle and a horizontal line", RationalCircle(C3Point(), 1.0),
                    std::make_unique<CLine>(C3Point(-2, 0.5, 0), C3Point(2, 0.5, 0)), {{-h, 0.5, 0}, {h, 0.5, 0}}});
    rows.push_back({"circle and a circular arc", RationalCircle(C3Point(), 1.0),
                    std::make_unique<CEllipArc>(C3Point(1, 0, 0), 1.0, status), {{0.5, -h, 0}, {0.5, h, 0}}});
    rows.push_back({"cubic and an arc", Wave(),
                    std::make_unique<CEllipArc>(C3Point(1.5, 0, 0), 1.5, status), {{0, 0, 0}, {3, 0, 0}}});
    for (Row& row : rows) {
        for (bool swapped : {false, true}) {
            CRealArray onCurve, onOther;
            ASSERT_EQ(swapped ? Intersect(row.other.get(), row.curve.get(), onOther, onCurve, 1e-9, 0)
                              : Intersect(row.curve.get(), row.other.get(), onCurve, onOther, 1e-9, 0),
                      GEO_OK)
                << row.name;
            ASSERT_EQ(onCurve.Size(), static_cast<int>(row.expected.size())) << row.name;
            for (const C3Point& expected : row.expected) {
                bool found = false;
                for (int i = 0; i < onCurve.Size(); ++i)
                    if (Distance(At(*row.curve, onCurve[i]), expected) < 1e-9 &&
                        Distance(At(*row.other, onOther[i]), expected) < 1e-9)
                        found = true;
                EXPECT_TRUE(found) << row.name << " at " << expected.x << ", " << expected.y;
            }
        }
    }
}

TEST(NurbsIntercepts, HitTests)
{
    auto circle = RationalCircle(C3Point(), 1.0);
    EXPECT_EQ(circle->HitTest(C3Point(std::cos(1.0), std::sin(1.0), 0), 1e-6), 1);
    EXPECT_EQ(circle->HitTest(C3Point(1.05 * std::cos(2.0), 1.05 * std::sin(2.0), 0), 0.06), 1);
    EXPECT_EQ(circle->HitTest(C3Point(1.05 * std::cos(2.0), 1.05 * std::sin(2.0), 0), 0.04), 0);
    // A control point the curve does not pass through.
    EXPECT_EQ(circle->HitTest(C3Point(1, 1, 0), 0.1), 0);
    EXPECT_EQ(circle->HitTest(C3Point(0, 0, 0), 0.5), 0);
    auto wave = Wave();
    EXPECT_EQ(wave->HitTest(C3Point(1.5, 0, 0), 1e-9), 1);
    EXPECT_EQ(wave->HitTest(C3Point(1, 2, 0), 0.5), 0);
}

TEST(NurbsIntercepts, ExtentsHoldTheCurve)
{
    struct Row {
        std::string name;
        std::unique_ptr<CNURBS> curve;
        std::unique_ptr<CAffine> transform;
    };
    const auto shear = [] {
        auto map = std::make_unique<CAffine>();
        map->SetFromScratch(1.0, 0.8, 0.5, 0.0, 1.0, -2.0); // x' = x + 0.8 y + 0.5, y' = y - 2
        return map;
    };
    std::vector<Row> rows;
    rows.push_back({"circle", RationalCircle(C3Point(1, -2, 0), 3.0), nullptr});
    rows.push_back({"sheared circle", RationalCircle(C3Point(1, -2, 0), 3.0), shear()});
    rows.push_back({"cubic polynomial", PolynomialSpline({0, 0, 0, 0, 0.5, 1, 1, 1.5}), nullptr});
    rows.push_back({"wave", Wave(), nullptr});
    rows.push_back({"sheared wave", Wave(), shear()});
    auto trimmed = RationalCircle(C3Point(), 1.0);
    trimmed->SetDomain(0.1, 0.4);
    rows.push_back({"trimmed circle", std::move(trimmed), nullptr});
    rows.push_back({"straight along x", MakeSpline(3, {0, 0, 0, 0, 1}, {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {5, 1, 0}}), nullptr});
    for (Row& row : rows) {
        // The sampled curve, seen through the transform.
        CExtents sampled;
        const int n = 4000;
        for (int i = 0; i <= n; ++i) {
            C3Point p = At(*row.curve, row.curve->Start() + (row.curve->End() - row.curve->Start()) * i / n);
            if (row.transform)
                row.transform->ApplyToPoint(p, p);
            sampled.Update(p);
        }
        for (int tight : {1, 0}) {
            CExtents box;
            ASSERT_EQ(row.curve->UpdateExtents(tight, 0, box, row.transform.get()), GEO_OK);
            EXPECT_LE(box.MinX(), sampled.MinX() + 1e-12) << row.name;
            EXPECT_LE(box.MinY(), sampled.MinY() + 1e-12) << row.name;
            EXPECT_GE(box.MaxX(), sampled.MaxX() - 1e-12) << row.name;
            EXPECT_GE(box.MaxY(), sampled.MaxY() - 1e-12) << row.name;
            if (tight) {
                // Tight: the extremes themselves, no more (the samples come within about 1e-6).
                EXPECT_NEAR(box.MinX(), sampled.MinX(), 1e-5) << row.name;
                EXPECT_NEAR(box.MinY(), sampled.MinY(), 1e-5) << row.name;
                EXPECT_NEAR(box.MaxX(), sampled.MaxX(), 1e-5) << row.name;
                EXPECT_NEAR(box.MaxY(), sampled.MaxY(), 1e-5) << row.name;
            }
        }
    }
    // The circle's tight box is its square; the loose one is the box of its control points.
    auto circle = RationalCircle(C3Point(1, -2, 0), 3.0);
    CExtents tight;
    circle->UpdateExtents(1, 0, tight, nullptr);
    EXPECT_NEAR(tight.MinX(), -2, 1e-9);
    EXPECT_NEAR(tight.MaxX(), 4, 1e-9);
    EXPECT_NEAR(tight.MinY(), -5, 1e-9);
    EXPECT_NEAR(tight.MaxY(), 1, 1e-9);
    EXPECT_EQ(circle->GetExtents().MaxY(), tight.MaxY());
    auto wave = Wave();
    CExtents loose;
    wave->UpdateExtents(0, 0, loose, nullptr);
    EXPECT_EQ(loose.MaxY(), 2.0);
    EXPECT_EQ(loose.MinY(), -2.0);
}

TEST(NurbsIntercepts, ExtremesAlongADirection)
{
    // The circle's extreme along a direction is its centre plus the radius that way.
    auto circle = RationalCircle(C3Point(1, -2, 0), 3.0);
    for (double angle : {0.0, 0.4, 1.3, 2.9, 4.4}) {
        const C3Point direction(std::cos(angle), std::sin(angle), 0);
        CExtents box;
        ASSERT_EQ(circle->UpdateDirectionExtents(direction, box, nullptr), GEO_OK);
        const C3Point extreme = C3Point(1, -2, 0) + direction * 3.0;
        EXPECT_LE(box.MinX(), extreme.x + 1e-9) << angle;
        EXPECT_GE(box.MaxX(), extreme.x - 1e-9) << angle;
        EXPECT_LE(box.MinY(), extreme.y + 1e-9) << angle;
        EXPECT_GE(box.MaxY(), extreme.y - 1e-9) << angle;
        // Nothing beyond the circle's square.
        EXPECT_GE(box.MinX(), -2 - 1e-9);
        EXPECT_LE(box.MaxX(), 4 + 1e-9);
    }
    // The wave's highest point along y is at t = (3 - sqrt 3) / 6.
    auto wave = Wave();
    CExtents box;
    ASSERT_EQ(wave->UpdateDirectionExtents(C3Point(0, 1, 0), box, nullptr), GEO_OK);
    const double t = (3 - std::sqrt(3.0)) / 6;
    EXPECT_NEAR(box.MaxY(), 6 * t * (1 - t) * (1 - 2 * t), 1e-9);
}

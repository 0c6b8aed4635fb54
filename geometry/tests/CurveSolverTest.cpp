#include <gtest/gtest.h>

#include <cmath>

#include "geometry/CCommonTangent.h"
#include "geometry/CCurvePair.h"
#include "geometry/CCurvesDistance.h"
#include "geometry/CLine.h"
#include "geometry/CPullBack.h"
#include "geometry/CXYPullBack.h"
#include "geometry/tests/TestCurves.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

double Wrapped(double t)
{
    return std::fmod(t + 4 * GEO_TWO_PI, GEO_TWO_PI);
}
} // namespace

TEST(CurveSolvers, CrossingLinesMeetExactly)
{
    // The perpendicular pair is the one a left-turned second line must not stop on.
    struct Case {
        C3Point a0, a1, b0, b1;
        double t0, t1;
    } cases[] = {
        {C3Point(0, 0.5, 0), C3Point(1, 0.5, 0), C3Point(0.5, 0, 0), C3Point(0.5, 1, 0), 0.5, 0.5},
        {C3Point(0, 0, 0), C3Point(2, 0, 0), C3Point(1, -1, 0), C3Point(1, 3, 0), 0.5, 0.25},
        {C3Point(0, 0, 0), C3Point(2, 1, 0), C3Point(0, 1, 0), C3Point(2, 0, 0), 0.5, 0.5},
    };
    for (const Case& c : cases) {
        CLine a(c.a0, c.a1);
        CLine b(c.b0, c.b1);
        CCurvesDistance solver(&a, &b, 1e-9);
        ASSERT_EQ(solver.Solve(0.0, 0.0), GEO_OK);
        EXPECT_EQ(solver.Singular(), 0);
        EXPECT_NEAR(solver.Parameter(0), c.t0, 1e-15);
        EXPECT_NEAR(solver.Parameter(1), c.t1, 1e-15);
        EXPECT_LE(solver.SqDist(), 1e-24);
    }
}

TEST(CurveSolvers, ParallelLinesAreSingular)
{
    CLine a(C3Point(0, 0, 0), C3Point(2, 0, 0));
    CLine b(C3Point(0.5, 1, 0), C3Point(1.5, 1, 0));
    CCurvesDistance solver(&a, &b, 1e-9);
    // Each step moves each point to the foot of the other's: the pair stays on the segments but
    // has no unique answer.
    ASSERT_EQ(solver.Solve(0.5, 0.0), GEO_OK);
    EXPECT_NEAR(solver.Point(1).y - solver.Point(0).y, 1.0, 1e-12);
    EXPECT_EQ(solver.Singular(), 1);
}

TEST(CurveSolvers, LineThroughCircleCentreTakesTheNearerCrossing)
{
    TestCircle circle(C3Point(), 1.0);
    CLine line(C3Point(-2, 0, 0), C3Point(2, 0, 0));
    CCurvesDistance solver(&line, &circle, 1e-9);
    ASSERT_EQ(solver.Solve(0.5, 0.3), GEO_OK);
    EXPECT_NEAR(solver.Parameter(0), 0.75, 1e-9);
    EXPECT_NEAR(Wrapped(solver.Parameter(1) + 1.0) - 1.0, 0.0, 1e-9);
    ASSERT_EQ(solver.Solve(0.5, kPi - 0.3), GEO_OK);
    EXPECT_NEAR(solver.Parameter(0), 0.25, 1e-9);
    EXPECT_NEAR(solver.Parameter(1), kPi, 1e-9);
}

TEST(CurveSolvers, CirclesApartAndTouching)
{
    TestCircle a(C3Point(0, 0, 0), 1.0);
    TestCircle b(C3Point(5, 0, 0), 1.0);
    double distance = 1e30;
    double t1 = 0.0, t2 = 0.0;
    C3Point p1, p2;
    ASSERT_EQ(Distance(&a, &b, distance, t1, t2, p1, p2, 1e-9), GEO_OK);
    EXPECT_NEAR(distance, 3.0, 1e-9);
    EXPECT_NEAR(p1.x, 1.0, 1e-9);
    EXPECT_NEAR(p2.x, 4.0, 1e-9);

    // A bound of 0 can never be beaten.
    distance = 0.0;
    EXPECT_EQ(Distance(&a, &b, distance, t1, t2, p1, p2, 1e-9), GEO_NO_RESULT);

    // Crossing circles: the search lands on an intersection.
    TestCircle c(C3Point(1, 0, 0), 1.0);
    CCurvesDistance solver(&a, &c, 1e-9);
    ASSERT_EQ(solver.Solve(1.0, 2.0), GEO_OK);
    EXPECT_LE(solver.SqDist(), 1e-18);
    EXPECT_NEAR(solver.Point(0).x, 0.5, 1e-9);
}

TEST(CurveSolvers, EqualCirclesAreSingularOnlyWhenTheyCoincide)
{
    // Two circles of one radius cross at definite points: the seeded intersection takes them.
    TestCircle a(C3Point(0, 0, 0), 1.0);
    TestCircle b(C3Point(1, 0, 0), 1.0);
    CCurvesDistance crossing(&a, &b, 1e-9);
    ASSERT_EQ(crossing.Solve(1.0, 2.0), GEO_OK);
    EXPECT_EQ(crossing.Singular(), 0);
    double t1 = 0.0, t2 = 0.0;
    ASSERT_EQ(Intersect(&a, &b, 1.0, 2.0, t1, t2, 1e-9), GEO_OK);
    EXPECT_NEAR(std::cos(t1), 0.5, 1e-12);
    // The same circle twice has no single answer.
    TestCircle same(C3Point(0, 0, 0), 1.0);
    CCurvesDistance coincident(&a, &same, 1e-9);
    coincident.Solve(1.0, 1.0);
    EXPECT_EQ(coincident.Singular(), 1);
}

TEST(CurveSolvers, PullBackOntoCurves)
{
    TestCircle circle(C3Point(), 2.0);
    CPullBack fromCentre(&circle, C3Point(), 1e-18);
    EXPECT_EQ(fromCentre.Solve(1.0), GEO_OK);
    EXPECT_EQ(fromCentre.Singular(), 1);

    CPullBack outside(&circle, C3Point(0, 3, 0), 1e-18);
    ASSERT_EQ(outside.Solve(1.0), GEO_OK);
    EXPECT_NEAR(outside.Parameter(), kPi / 2, 1e-9);
    EXPECT_NEAR(outside.SqDistance(), 1.0, 1e-9);

    // Along +Z only x and y count.
    CLine line(C3Point(0, 0, 0), C3Point(0, 0, 5));
    CXYPullBack xy(&line, C3Point(0, 0, 3), 1e-18);
    ASSERT_EQ(xy.Solve(0.5), GEO_OK);
    EXPECT_EQ(xy.SqDistance(), 0.0);
    CLine slanted(C3Point(0, 0, 0), C3Point(4, 0, 4));
    CXYPullBack foot(&slanted, C3Point(1, 2, 9), 1e-18);
    ASSERT_EQ(foot.Solve(0.0), GEO_OK);
    EXPECT_NEAR(foot.Parameter(), 0.25, 1e-12);
    EXPECT_NEAR(foot.SqDistance(), 4.0, 1e-12);
}

TEST(CurveSolvers, CommonTangents)
{
    // Equal circles side by side, seeds on the same side: the outer tangent on that side.
    TestCircle a(C3Point(0, 0, 0), 1.0);
    TestCircle b(C3Point(3, 0, 0), 1.0);
    double t1 = 0.0, t2 = 0.0;
    ASSERT_EQ(CommonTangent(&a, &b, 1.3, 1.8, t1, t2), GEO_OK);
    EXPECT_NEAR(t1, kPi / 2, 1e-6);
    EXPECT_NEAR(t2, kPi / 2, 1e-6);

    // Seeds on opposite sides of circles apart: the crossing tangent.
    ASSERT_EQ(CommonTangent(&a, &b, 1.0, 4.0, t1, t2), GEO_OK);
    C3Point p1, p2, d1, d2;
    a.Evaluate(t1, p1, d1);
    b.Evaluate(t2, p2, d2);
    const C3Point chord = p2 - p1;
    EXPECT_NEAR(Determinant(d1, chord, nullptr), 0.0, 1e-6);
    EXPECT_NEAR(Determinant(d2, chord, nullptr), 0.0, 1e-6);
    EXPECT_LT(p1.y * p2.y, 0.0);

    // Overlapping circles have no crossing tangent: it falls back to an outer one.
    TestCircle c(C3Point(1.5, 0, 0), 1.0);
    ASSERT_EQ(CommonTangent(&a, &c, 1.4, GEO_TWO_PI - 1.4, t1, t2), GEO_OK);
    a.Evaluate(t1, p1);
    c.Evaluate(t2, p2);
    EXPECT_NEAR(std::fabs(p1.y), 1.0, 1e-6);
    EXPECT_NEAR(p1.y, p2.y, 1e-6);

    // The same fallback for unequal radii still ends on a line touching both circles.
    TestCircle small(C3Point(1, 0, 0), 0.5);
    ASSERT_EQ(CommonTangent(&a, &small, 1.4, GEO_TWO_PI - 1.4, t1, t2), GEO_OK);
    a.Evaluate(t1, p1, d1);
    small.Evaluate(t2, p2, d2);
    const C3Point touching = p2 - p1;
    EXPECT_GT(touching.Norm(), 0.1);
    EXPECT_NEAR(Determinant(d1, touching, nullptr) / (d1.Norm() * touching.Norm()), 0.0, 1e-4);
    EXPECT_NEAR(Determinant(d2, touching, nullptr) / (d2.Norm() * touching.Norm()), 0.0, 1e-4);

    // Straight curves have no arc model: no common tangent from these solvers.
    CLine l1(C3Point(0, 0, 0), C3Point(1, 0, 0));
    CLine l2(C3Point(0, 1, 0), C3Point(1, 2, 0));
    EXPECT_EQ(CommonTangent(&l1, &l2, 0.0, 0.0, t1, t2), GEO_NO_RESULT);
}

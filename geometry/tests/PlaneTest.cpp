#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "geometry/CAffine.h"
#include "geometry/CCurvePair.h"
#include "geometry/CGap.h"
#include "geometry/CLine.h"
#include "geometry/COle2Frame.h"
#include "geometry/CPlane.h"
#include "geometry/CPolyLine.h"
#include "geometry/CRay.h"
#include "geometry/CRealArray.h"
#include "geometry/CUnboundedLine.h"

namespace {
void ExpectNear(const C3Point& actual, const C3Point& expected, double tol = 1e-9)
{
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

C3Point P(const C3Vector& v)
{
    return v.AsPoint();
}
} // namespace

TEST(Plane, TypesOfTheWorldPlanes)
{
    struct Case {
        CPlane plane;
        PLANETYPE type;
    };
    CPlane moved(PLANE_YZ);
    moved.SetOrigin(C3Point(0, 0, 1));
    const Case cases[] = {
        {CPlane(), PLANE_XY},
        {CPlane(PLANE_XY), PLANE_XY},
        {CPlane(PLANE_YZ), PLANE_YZ},
        {CPlane(PLANE_ZX), PLANE_ZX},
        {CPlane(C3Point(0, 0, 1), C3Vector(0, 0, 1), C3Vector(1, 0, 0)), PLANE_OTHER},
        {moved, PLANE_OTHER},
        {CPlane(C3Vector(0, 0, -1)), PLANE_OTHER},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.plane.PlaneType(), c.type);
}

TEST(Plane, ConstructionNormalisesAndSquaresTheAxes)
{
    const double r = std::sqrt(0.5);
    struct Case {
        C3Vector normal;
        const C3Vector* axis;
        C3Point n;
        C3Point u;
    };
    const C3Vector diagonal(1, 1, 0), tilted(1, 0, 1), along(-3, 0, 0);
    const Case cases[] = {
        {C3Vector(0, 0, 2), &diagonal, C3Point(0, 0, 1), C3Point(r, r, 0)},
        {C3Vector(0, 0, 2), &tilted, C3Point(0, 0, 1), C3Point(1, 0, 0)},
        {C3Vector(1, 0, 0), nullptr, C3Point(1, 0, 0), C3Point(0, 1, 0)},
        // An axis along the normal still gives a frame.
        {C3Vector(1, 0, 0), &along, C3Point(1, 0, 0), C3Point(0, 1, 0)},
        // No normal at all: the world's +Z.
        {C3Vector(0, 0, 0), nullptr, C3Point(0, 0, 1), C3Point(1, 0, 0)},
    };
    for (const Case& c : cases) {
        const CPlane plane = c.axis ? CPlane(C3Point(1, 2, 3), c.normal, *c.axis) : CPlane(c.normal);
        ExpectNear(P(plane.GetNormal()), c.n);
        ExpectNear(P(plane.GetUAxis()), c.u);
    }
}

TEST(Plane, DistancesAndMirror)
{
    const CPlane xy;
    EXPECT_EQ(xy.DistanceTo(C3Point(0, 0, 5)), -5.0);
    ExpectNear(xy.Mirror(C3Point(1, 2, 5)), C3Point(1, 2, -5));
    const CPlane slanted(C3Point(1, 1, 1), C3Vector(1, 1, 0), C3Vector(0, 0, 1));
    C3Point nearest;
    double u = 0, v = 0, w = 0;
    ASSERT_EQ(slanted.NearestPoint(C3Point(3, 3, 2), nearest, u, v, w), 0);
    EXPECT_TRUE(slanted.IsOnPlane(nearest));
    EXPECT_NEAR(w, std::sqrt(8.0), 1e-12);
    EXPECT_NEAR(slanted.DistanceTo(C3Point(3, 3, 2)), -std::sqrt(8.0), 1e-12);
    C3Point back;
    slanted.Evaluate(u, v, back);
    ExpectNear(back, nearest);
}

TEST(Plane, ProjectsPointsAlongADirection)
{
    const CPlane plane(C3Point(0, 0, 1), C3Vector(0, 0, 1), C3Vector(1, 0, 0));
    struct Case {
        C3Vector direction;
        bool as2D;
        GeoStatus status;
        C3Point result;
    } const cases[] = {
        {C3Vector(0, 0, -1), false, 0, C3Point(1, 2, 1)},
        {C3Vector(0, 0, -1), true, 0, C3Point(1, 2, 0)},
        {C3Vector(1, 0, -1), false, 0, C3Point(3, 2, 1)},
        {C3Vector(-1, 0, -1), false, 0, C3Point(-1, 2, 1)},
        // Pointing away from the plane: the line through the point is what counts.
        {C3Vector(1, 0, 1), false, 0, C3Point(-1, 2, 1)},
        {C3Vector(1, 0, 0), false, -1, C3Point(7, 7, 7)},
    };
    for (const Case& c : cases) {
        C3Point result(7, 7, 7);
        EXPECT_EQ(plane.ProjectPoint(C3Point(1, 2, 3), c.direction, result, c.as2D), c.status);
        ExpectNear(result, c.result);
    }
    C3Vector projected;
    ASSERT_EQ(plane.ProjectVector(C3Vector(1, 1, 4), C3Vector(1, 0, -1), projected, false), 0);
    ExpectNear(P(projected), C3Point(5, 1, 0));
}

TEST(Plane, IntersectionsOfPlanes)
{
    const CPlane x1(C3Point(1, 0, 0), C3Vector(1, 0, 0), C3Vector(0, 1, 0));
    const CPlane y2(C3Point(0, 2, 0), C3Vector(0, 1, 0), C3Vector(0, 0, 1));
    const CPlane z5(C3Point(0, 0, 5), C3Vector(0, 0, 1), C3Vector(1, 0, 0));
    C3Point corner;
    ASSERT_EQ(x1.IntersectWith(y2, z5, corner), 1);
    ExpectNear(corner, C3Point(1, 2, 5));
    const CPlane z0;
    const CPlane z1(C3Point(0, 0, 1), C3Vector(0, 0, 1), C3Vector(1, 0, 0));
    EXPECT_EQ(z0.IntersectWith(z1, z5, corner), 0);
    EXPECT_EQ(z0.IntersectWith(z1), nullptr);
    EXPECT_TRUE(z0.IsParallelTo(z1));
    EXPECT_FALSE(z0.IsParallelTo(CPlane(C3Vector(0, 0, -1))));
    EXPECT_TRUE(z0.IsPerpendicularTo(x1));

    std::unique_ptr<CLine> line(x1.IntersectWith(y2));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Type(), TYPE_UNBOUNDED_LINE);
    EXPECT_FALSE(line->Bounded());
    C3Point p;
    line->Evaluate(3.0, p);
    EXPECT_TRUE(x1.IsOnPlane(p));
    EXPECT_TRUE(y2.IsOnPlane(p));
}

TEST(Plane, TransformKeepsAnOrthonormalFrame)
{
    CPlane plane(C3Point(1, 0, 0), C3Vector(1, 1, 0), C3Vector(0, 0, 1));
    CAffine skew;
    skew.SetFromScratch(2, 1, 0, 0, 3, 0, 0, 0, 0.5, 1, 2, 3);
    ASSERT_EQ(plane.Transform(skew), 0);
    const C3Point n = P(plane.GetNormal());
    const C3Point u = P(plane.GetUAxis());
    EXPECT_NEAR(n.Norm(), 1.0, 1e-12);
    EXPECT_NEAR(u.Norm(), 1.0, 1e-12);
    EXPECT_NEAR(n * u, 0.0, 1e-12);
    ExpectNear(plane.GetOrigin(), C3Point(3, 2, 3));
    // Plane coordinates still measure distances: a point one unit along the normal is at w = 1.
    C3Point nearest;
    double a = 0, b = 0, w = 0;
    plane.NearestPoint(plane.GetOrigin() + n, nearest, a, b, w);
    EXPECT_NEAR(w, 1.0, 1e-12);

    CAffine flat(1.0, 1.0);
    flat.SetFromScratch(1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0);
    CPlane xy;
    EXPECT_EQ(xy.Transform(flat), GEO_DEGENERATE);
    EXPECT_EQ(xy.PlaneType(), PLANE_XY);
}

TEST(Plane, RayHitsCopiesAndEquality)
{
    const CPlane plane(C3Point(0, 0, 2), C3Vector(0, 0, 1), C3Vector(1, 0, 0));
    double distance = 0.0;
    EXPECT_EQ(plane.HitTest(CRay(C3Point(0, 0, 0), C3Point(0, 3, 4)), distance), 1);
    EXPECT_NEAR(distance, 2.5, 1e-12);
    EXPECT_EQ(plane.HitTest(CRay(C3Point(0, 0, 5), C3Point(1, 0, 0)), distance), 0);

    std::unique_ptr<CSurface> copy(plane.Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(plane.Equal(*copy));
    CPlane other = plane;
    other.SetUAxis(C3Vector(0, 1, 0));
    EXPECT_FALSE(plane.Equal(other));
    CAffine lift;
    lift.Move(C3Point(0, 0, 1));
    CSurface* moved = nullptr;
    ASSERT_EQ(plane.TransformCopy(lift, moved), 0);
    std::unique_ptr<CSurface> owner(moved);
    EXPECT_EQ(moved->DistanceTo(C3Point(0, 0, 3)), 0.0);
}

TEST(Plane, CurvesProjectOntoPlanes)
{
    const CPlane yz(PLANE_YZ);
    const CLine line(C3Point(1, 2, 3), C3Point(4, 5, 6));
    struct Case {
        bool as2D;
        C3Point a;
        C3Point b;
    } const cases[] = {{false, C3Point(0, 2, 3), C3Point(0, 5, 6)}, {true, C3Point(2, 3, 0), C3Point(5, 6, 0)}};
    for (const Case& c : cases) {
        std::unique_ptr<CCurve> projection(line.ProjectTo(yz, nullptr, c.as2D));
        ASSERT_NE(projection, nullptr);
        EXPECT_EQ(projection->Type(), TYPE_LINE);
        EXPECT_EQ(projection->Is2DCurve(), c.as2D);
        C3Point a, b;
        projection->GetStartPoint(a);
        projection->GetEndPoint(b);
        ExpectNear(a, c.a);
        ExpectNear(b, c.b);
    }
    // A gap stays invisible and a frame stays a frame.
    const CGap gap(C3Point(0, 0, 1), C3Point(1, 0, 1));
    std::unique_ptr<CCurve> gapShadow(gap.ProjectTo(CPlane(), nullptr, false));
    ASSERT_NE(gapShadow, nullptr);
    EXPECT_EQ(gapShadow->Type(), TYPE_GAP);
    const COle2Frame frame(C3Point(0, 0, 1), C3Point(2, 1, 1));
    std::unique_ptr<CCurve> frameShadow(frame.ProjectTo(CPlane(), nullptr, false));
    ASSERT_NE(frameShadow, nullptr);
    EXPECT_EQ(frameShadow->Type(), TYPE_OLE2FRAME);
    // Along a direction parallel to the plane nothing is made.
    const C3Vector sideways(0, 1, 0);
    EXPECT_EQ(line.ProjectTo(yz, &sideways, false), nullptr);

    // A tilted plane projects along its normal; rays and unbounded lines keep their kind.
    const CPlane tilted(C3Point(0, 0, 0), C3Vector(0, 1, 1), C3Vector(1, 0, 0));
    const CRay ray(C3Point(1, 1, 0), C3Point(0, 1, 0));
    std::unique_ptr<CCurve> rayShadow(ray.ProjectTo(tilted, nullptr, false));
    ASSERT_NE(rayShadow, nullptr);
    EXPECT_EQ(rayShadow->Type(), TYPE_RAY);
    C3Point origin;
    rayShadow->GetStartPoint(origin);
    ExpectNear(origin, C3Point(1, 0.5, -0.5));
    const CUnboundedLine infinite(C3Point(0, 0, 3), C3Point(1, 0, 0));
    std::unique_ptr<CCurve> lineShadow(infinite.ProjectTo(tilted, nullptr, false));
    ASSERT_NE(lineShadow, nullptr);
    EXPECT_EQ(lineShadow->Type(), TYPE_UNBOUNDED_LINE);
    EXPECT_FALSE(lineShadow->Bounded());
    C3Point q;
    lineShadow->Evaluate(2.0, q);
    EXPECT_TRUE(tilted.IsOnPlane(q));
}

TEST(Plane, SelfIntersectionsSeenAlongAView)
{
    // A 3D chain that crosses itself only when seen from above.
    CPolyLine chain;
    for (const C3Point& p : {C3Point(0, 0, 0), C3Point(2, 2, 1), C3Point(2, 0, 2), C3Point(0, 2, 3)})
        chain.Add(p);
    CRealArray params;
    ASSERT_EQ(chain.ProjSelfIntersect(params, 1e-6, C3Vector(0, 0, 1), nullptr), 0);
    ASSERT_EQ(params.Size(), 2);
    EXPECT_NEAR(params[0], 0.5, 1e-6);
    EXPECT_NEAR(params[1], 2.5, 1e-6);
    // Seen from the side the chain does not cross itself.
    ASSERT_EQ(chain.ProjSelfIntersect(params, 1e-6, C3Vector(1, 0, 0), nullptr), 0);
    EXPECT_EQ(params.Size(), 0);
    // A segment cannot cross itself.
    CLine line(C3Point(), C3Point(1, 1, 1));
    EXPECT_EQ(line.ProjSelfIntersect(params, 1e-6, C3Vector(0, 0, 1), nullptr), -1);
}

TEST(Plane, IntersectionsSeenAlongAView)
{
    CLine low(C3Point(0, 0, 0), C3Point(2, 2, 0));
    CLine high(C3Point(0, 2, 5), C3Point(2, 0, 5));
    CRealArray p1, p2;
    EXPECT_EQ(Intersect(&low, &high, p1, p2, 1e-6, 0), 0);
    EXPECT_EQ(p1.Size(), 0);
    struct Case {
        C3Vector direction;
        int count;
        double t1;
        double t2;
    } const cases[] = {
        {C3Vector(0, 0, 1), 1, 0.5, 0.5},
        {C3Vector(0, 0, -1), 1, 0.5, 0.5},
        // Along a slanted view the upper line's shadow moves one unit in x.
        {C3Vector(1, 0, 5), 1, 0.25, 0.75},
        // Seen edge-on the low line is a point on the other's shadow, or off it.
        {C3Vector(1, 1, 0), 0, 0, 0},
    };
    for (const Case& c : cases) {
        ProjIntersect(&low, &high, c.direction, p1, p2, 1e-6);
        ASSERT_EQ(p1.Size(), c.count);
        ASSERT_EQ(p2.Size(), c.count);
        if (c.count) {
            EXPECT_NEAR(p1[0], c.t1, 1e-9);
            EXPECT_NEAR(p2[0], c.t2, 1e-9);
        }
    }
    // A generic pair: a polyline against a line, answered in the caller's order.
    CPolyLine chain;
    chain.Add(C3Point(0, 1, 3));
    chain.Add(C3Point(4, 1, 3));
    ASSERT_EQ(ProjIntersect(&chain, &low, C3Vector(0, 0, 1), p1, p2, 1e-6), 0);
    ASSERT_EQ(p1.Size(), 1);
    EXPECT_NEAR(p1[0], 0.25, 1e-9);
    EXPECT_NEAR(p2[0], 0.5, 1e-9);
}

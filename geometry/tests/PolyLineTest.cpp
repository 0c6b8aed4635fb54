#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geometry/CAffine.h"
#include "geometry/CExtents.h"
#include "geometry/CNearestPolyIntercept.h"
#include "geometry/CPlane.h"
#include "geometry/CPolyInterceptsCounter.h"
#include "geometry/CPolyLine.h"
#include "geometry/CRay.h"
#include "geometry/CRealArray.h"
#include "geometry/CStorage.h"
#include "geometry/CUnboundedLine.h"
#include "geometry/tests/TestCurves.h"

namespace {
void ExpectNear(const C3Point& actual, const C3Point& expected, double tol = 1e-12)
{
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

CPolyLine Poly(const std::vector<C3Point>& points)
{
    CPolyLine polyline;
    for (const C3Point& p : points)
        polyline.Add(p);
    return polyline;
}

std::vector<C3Point> Vertices(const CPolyLine& polyline)
{
    std::vector<C3Point> v;
    for (int i = 0; i < polyline.Size(); ++i)
        v.push_back(polyline.Vertex(i));
    return v;
}

void ExpectVertices(const CPolyLine& polyline, const std::vector<C3Point>& expected)
{
    const std::vector<C3Point> actual = Vertices(polyline);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        ExpectNear(actual[i], expected[i]);
}

// (0, 0), (1, 0), (1, 1).
CPolyLine Corner()
{
    return Poly({C3Point(0, 0, 0), C3Point(1, 0, 0), C3Point(1, 1, 0)});
}

// The closed square of side 2, counter-clockwise, its first vertex repeated.
CPolyLine ClosedSquare()
{
    return Poly({C3Point(0, 0, 0), C3Point(2, 0, 0), C3Point(2, 2, 0), C3Point(0, 2, 0), C3Point(0, 0, 0)});
}

class PolyLineVisitor : public CStorage {
public:
    GeoStatus AcceptPolyLine(const CPolyLine* polyline) override
    {
        seen = polyline;
        return GEO_OK;
    }
    const CPolyLine* seen = nullptr;
};
} // namespace

TEST(PolyLine, DomainAndEvaluation)
{
    const CPolyLine corner = Corner();
    EXPECT_EQ(corner.Type(), TYPE_POLYLINE);
    EXPECT_EQ(corner.Start(), 0.0);
    EXPECT_EQ(corner.End(), 2.0);
    EXPECT_EQ(corner.Period(), 0.0);
    EXPECT_EQ(corner.SegmentCount(), 2);
    EXPECT_EQ(corner.Complexity(), 3);
    EXPECT_EQ(corner.AffineInvariant(), 1);
    struct Case {
        double t;
        C3Point point;
        C3Point tangent;
    } const cases[] = {
        {1.5, C3Point(1, 0.5, 0), C3Point(0, 1, 0)},
        {-0.5, C3Point(-0.5, 0, 0), C3Point(1, 0, 0)},
        {2.5, C3Point(1, 1.5, 0), C3Point(0, 1, 0)},
        {1.0, C3Point(1, 0, 0), C3Point(0, 1, 0)},
    };
    for (const Case& c : cases) {
        C3Point point, tangent;
        ASSERT_EQ(corner.Evaluate(c.t, point, tangent), 0);
        ExpectNear(point, c.point);
        ExpectNear(tangent, c.tangent);
        C3Point d[3];
        ASSERT_EQ(corner.Evaluate(c.t, 2, d), 0);
        ExpectNear(d[2], C3Point());
    }
    double next = 0.0;
    CPolyLine cusps = Corner();
    EXPECT_EQ(cusps.NextCusp(0.2, next), 0);
    EXPECT_EQ(next, 1.0);
    EXPECT_EQ(cusps.NextCusp(1.2, next), GEO_NO_RESULT);
    EXPECT_EQ(next, 2.0);

    // Out-of-range vertices and empty polylines are answered, never read past.
    CPolyLine empty;
    C3Point p;
    EXPECT_EQ(empty.Evaluate(0.0, p), GEO_BAD_ARGUMENT);
    EXPECT_EQ(empty.End(), 0.0);
    ExpectNear(empty.Vertex(3), C3Point());
    CPolyLine single = Poly({C3Point(4, 5, 6)});
    ASSERT_EQ(single.Evaluate(0.7, p), 0);
    ExpectNear(p, C3Point(4, 5, 6));
    const CPolyLine& constCorner = corner;
    ExpectNear(constCorner.Vertex(-1), C3Point());
    ExpectNear(constCorner.Vertex(2), C3Point(1, 1, 0));
}

TEST(PolyLine, ResetsReparameteriseFromZero)
{
    struct Case {
        const char* what;
        bool start;
        double t;
        std::vector<C3Point> vertices;
    } const cases[] = {
        {"start 0.5", true, 0.5, {C3Point(0.5, 0, 0), C3Point(1, 0, 0), C3Point(1, 1, 0)}},
        {"start 1.5", true, 1.5, {C3Point(1, 0.5, 0), C3Point(1, 1, 0)}},
        {"start 0", true, 0.0, {C3Point(0, 0, 0), C3Point(1, 0, 0), C3Point(1, 1, 0)}},
        {"end 1.5", false, 1.5, {C3Point(0, 0, 0), C3Point(1, 0, 0), C3Point(1, 0.5, 0)}},
        {"end 1.0", false, 1.0, {C3Point(0, 0, 0), C3Point(1, 0, 0)}},
        {"end 0.5", false, 0.5, {C3Point(0, 0, 0), C3Point(0.5, 0, 0)}},
        {"end 2", false, 2.0, {C3Point(0, 0, 0), C3Point(1, 0, 0), C3Point(1, 1, 0)}},
    };
    for (const Case& c : cases) {
        CPolyLine polyline = Corner();
        ASSERT_EQ(c.start ? polyline.ResetStart(c.t) : polyline.ResetEnd(c.t), 0) << c.what;
        SCOPED_TRACE(c.what);
        ExpectVertices(polyline, c.vertices);
    }
}

TEST(PolyLine, LengthsAndPointsByLength)
{
    const CPolyLine corner = Corner();
    struct LengthCase {
        double a;
        double b;
        double length;
    } const lengths[] = {{0.5, 1.5, 1.0}, {0.25, 0.75, 0.5}, {0.0, 2.0, 2.0}, {1.0, 1.0, 0.0}, {1.5, 0.5, -1.0}};
    for (const LengthCase& c : lengths) {
        double length = 99.0;
        ASSERT_EQ(corner.GetLength(c.a, c.b, length), 0);
        EXPECT_NEAR(length, c.length, 1e-12) << c.a << " " << c.b;
    }
    double total = 0.0;
    ASSERT_EQ(corner.Length(total), 0);
    EXPECT_NEAR(total, 2.0, 1e-12);

    struct PointCase {
        double s;
        GeoStatus status;
        double t;
        C3Point point;
    } const points[] = {
        {1.5, 0, 1.5, C3Point(1, 0.5, 0)},
        {2.0, 0, 2.0, C3Point(1, 1, 0)},
        {0.0, 0, 0.0, C3Point(0, 0, 0)},
        {1.0, 0, 1.0, C3Point(1, 0, 0)},
        {0.25, 0, 0.25, C3Point(0.25, 0, 0)},
        {2.0000001, -1, 0, C3Point()},
        {-0.1, -1, 0, C3Point()},
    };
    for (const PointCase& c : points) {
        double t = 0.0;
        C3Point point;
        ASSERT_EQ(corner.FindPointByLength(c.s, t, point), c.status) << c.s;
        if (c.status != 0)
            continue;
        EXPECT_NEAR(t, c.t, 1e-12);
        ExpectNear(point, c.point);
    }

    // Lengths across kinks that do not fall on the base quadrature's piece boundaries.
    const CPolyLine stairs = Poly({C3Point(0, 0, 0), C3Point(1, 0, 0), C3Point(1, 2, 0), C3Point(4, 2, 0)});
    ASSERT_EQ(stairs.Length(total), 0);
    EXPECT_NEAR(total, 6.0, 1e-12);
    double part = 0.0;
    ASSERT_EQ(stairs.GetLength(0.5, 2.5, part), 0);
    EXPECT_NEAR(part, 4.0, 1e-12);
}

TEST(PolyLine, PointInsideAClosedOutline)
{
    const CPolyLine square = ClosedSquare();
    struct Case {
        C3Point p;
        bool inside;
    } const cases[] = {
        {C3Point(1, 1, 0), true},
        {C3Point(2, 1, 0), true},   // on the right edge
        {C3Point(1, 0, 0), true},   // on the bottom edge
        {C3Point(1, 2, 0), true},   // on the top edge
        {C3Point(0, 0, 0), true},   // a corner
        {C3Point(3, 1, 0), false},
        {C3Point(-1, 2, 0), false}, // level with the top edge: each top corner counts once
        {C3Point(-1, 0, 0), false}, // level with the bottom edge
        {C3Point(1, 3, 0), false},
        {C3Point(1.5, 0.5, 7), true}, // xy only
    };
    for (const Case& c : cases)
        EXPECT_EQ(square.IsPointInside(c.p), c.inside) << c.p.x << ", " << c.p.y;

    // Level with a peak, a valley and a pass-through vertex of a concave outline.
    const CPolyLine zigzag = Poly({C3Point(0, 0, 0), C3Point(4, 0, 0), C3Point(4, 4, 0), C3Point(3, 2, 0),
                                   C3Point(2, 4, 0), C3Point(1, 2, 0), C3Point(0, 4, 0), C3Point(0, 0, 0)});
    struct ZigCase {
        C3Point p;
        bool inside;
    } const zig[] = {
        {C3Point(-1, 2, 0), false}, {C3Point(0.5, 2, 0), true}, {C3Point(1.5, 2, 0), true},
        {C3Point(2.5, 2, 0), true}, {C3Point(3.5, 2, 0), true}, {C3Point(5, 2, 0), false},
        {C3Point(1, 3, 0), false},  {C3Point(2, 3.9, 0), true}, {C3Point(-1, 4, 0), false},
        {C3Point(1, 4, 0), false},
    };
    for (const ZigCase& c : zig)
        EXPECT_EQ(zigzag.IsPointInside(c.p), c.inside) << c.p.x << ", " << c.p.y;

    // An open outline has no inside; too few vertices neither.
    const CPolyLine open = Poly({C3Point(0, 0, 0), C3Point(2, 0, 0), C3Point(2, 2, 0), C3Point(0, 2, 0)});
    EXPECT_FALSE(open.IsPointInside(C3Point(1, 1, 0)));
    EXPECT_FALSE(Poly({C3Point(1, 1, 0)}).IsPointInside(C3Point(1, 1, 0)));
}

TEST(PolyLine, OrientationAndThinning)
{
    CPolyLine square = ClosedSquare();
    EXPECT_FALSE(square.IsClockwiseProjection());
    square.Reverse();
    EXPECT_TRUE(square.IsClockwiseProjection());
    EXPECT_FALSE(Poly({C3Point(1, 1, 0)}).IsClockwiseProjection());

    CPolyLine wavy = Poly({C3Point(0, 0, 0), C3Point(1, 0.001, 0), C3Point(2, 0, 0), C3Point(3, 0.001, 0), C3Point(4, 0, 0)});
    wavy.Simplified(0.01);
    ExpectVertices(wavy, {C3Point(0, 0, 0), C3Point(4, 0, 0)});
    // The second pass finds nothing more to drop.
    CPolyLine bent = Poly({C3Point(0, 0, 0), C3Point(1, 0.001, 0), C3Point(2, 0, 0), C3Point(3, 1, 0), C3Point(4, 2, 0), C3Point(4, 3, 0)});
    bent.Simplified(0.01);
    ExpectVertices(bent, {C3Point(0, 0, 0), C3Point(2, 0, 0), C3Point(4, 2, 0), C3Point(4, 3, 0)});
}

TEST(PolyLine, RayCrossingsAndRetries)
{
    CPolyLine square = ClosedSquare();
    struct Case {
        C3Point origin;
        C3Point direction;
        GeoStatus status;
        int count;
    } const cases[] = {
        {C3Point(-1, 0.5, 0), C3Point(1, 0, 0), 0, 2},
        {C3Point(1, 1, 0), C3Point(1, 0.3, 0), 0, 1},
        {C3Point(3, 1, 0), C3Point(1, 0, 0), 0, 0},
        // Along the bottom edge, through its vertices: the crossing cannot be counted.
        {C3Point(-1, 0, 0), C3Point(1, 0, 0), GEO_NO_RESULT, 0},
        // Through a corner from inside: one crossing by parity, but not countable at a vertex.
        {C3Point(1, 1, 0), C3Point(1, 1, 0), GEO_NO_RESULT, 0},
        // A vertex behind the ray's origin does not matter.
        {C3Point(1, 0.5, 0), C3Point(2, 1, 0), 0, 1},
        {C3Point(1, 1, 0), C3Point(0, 0, 0), GEO_VANISHING, 0},
    };
    for (const Case& c : cases) {
        CRay ray(c.origin, c.direction);
        int count = 0;
        EXPECT_EQ(square.UpdateIntercepts(&ray, count), c.status) << c.direction.x << ", " << c.direction.y;
        EXPECT_EQ(count, c.count);
    }

    // The counter keeps distinct parameters in order.
    const CPolyLine zigzag = Poly({C3Point(0, -1, 0), C3Point(1, 1, 0), C3Point(2, -1, 0), C3Point(3, 1, 0)});
    CRay ray(C3Point(-1, 0, 0), C3Point(2, 0, 0));
    GeoStatus status = -1;
    CPolyInterceptsCounter counter(&ray, &zigzag, status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(counter.Walk(), 0);
    ASSERT_EQ(counter.Size(), 3);
    EXPECT_NEAR(counter[0], 0.75, 1e-12);
    EXPECT_NEAR(counter[1], 1.25, 1e-12);
    EXPECT_NEAR(counter[2], 1.75, 1e-12);

    // The extreme crossings on each side of a line's origin.
    CUnboundedLine line(C3Point(1, 0.5, 0), C3Point(1, 0, 0));
    double minPositive = GEO_INFINITE, maxPositive = -GEO_INFINITE;
    double maxNegative = -GEO_INFINITE, minNegative = GEO_INFINITE;
    ASSERT_EQ(square.UpdateIntercepts(&line, 0, &minPositive, &maxPositive, &maxNegative, &minNegative), 0);
    EXPECT_NEAR(minPositive, 1.0, 1e-12);
    EXPECT_NEAR(maxPositive, 1.0, 1e-12);
    EXPECT_NEAR(maxNegative, -1.0, 1e-12);
    EXPECT_NEAR(minNegative, -1.0, 1e-12);
    CUnboundedLine nowhere(C3Point(1, 1, 0), C3Point(0, 0, 0));
    EXPECT_EQ(square.UpdateIntercepts(&nowhere, 0, &minPositive, nullptr, nullptr, nullptr), GEO_VANISHING);
}

TEST(PolyLine, NearestPoints)
{
    const CPolyLine corner = Corner();
    struct Case {
        C3Point target;
        double avoid;
        GeoStatus status;
        C3Point foot;
        double t;
    } const cases[] = {
        {C3Point(0.5, -1, 0), GEO_INFINITE, 0, C3Point(0.5, 0, 0), 0.5},
        {C3Point(2, -1, 0), GEO_INFINITE, 0, C3Point(1, 0, 0), 1.0}, // beyond both segments: the vertex
        {C3Point(2, 0.5, 0), GEO_INFINITE, 0, C3Point(1, 0.5, 0), 1.5},
        {C3Point(2, 0.5, 0), 1.5, 0, C3Point(1, 0, 0), 1.0},
    };
    for (const Case& c : cases) {
        C3Point foot;
        double t = 0.0;
        double distance = 0.0;
        ASSERT_EQ(corner.PullBack(c.target, foot, t, distance, 1e-9, c.avoid), c.status);
        ExpectNear(foot, c.foot);
        EXPECT_NEAR(t, c.t, 1e-12);
        EXPECT_NEAR(distance, foot.DistanceTo(c.target), 1e-12);
    }
    C3Point foot;
    double t = 0.0;
    double distance = 0.0;
    EXPECT_EQ(CPolyLine().PullBack(C3Point(), foot, t, distance, 1e-9, GEO_INFINITE), GEO_NO_RESULT);
    CPolyLine pickable = Corner();
    EXPECT_TRUE(pickable.HitTest(C3Point(1.0000001, 0.7, 0), 1e-6));
    EXPECT_FALSE(pickable.HitTest(C3Point(0.5, 0.5, 0), 0.1));
}

TEST(PolyLine, LinearisationSendsVertices)
{
    const CPolyLine corner = Corner();
    struct Case {
        double from;
        double to;
        std::vector<C3Point> points;
    } const cases[] = {
        {0.0, 2.0, {C3Point(0, 0, 0), C3Point(1, 0, 0), C3Point(1, 1, 0)}},
        {0.5, 1.5, {C3Point(0.5, 0, 0), C3Point(1, 0, 0), C3Point(1, 0.5, 0)}},
        {0.0, 1.0, {C3Point(0, 0, 0), C3Point(1, 0, 0)}},
        {0.25, 0.75, {C3Point(0.25, 0, 0), C3Point(0.75, 0, 0)}},
    };
    for (const Case& c : cases) {
        TestPointSink sink;
        ASSERT_EQ(corner.LinearizePart(c.from, c.to, 1.0, nullptr, sink), 0);
        ASSERT_EQ(sink.points.size(), c.points.size()) << c.from << " " << c.to;
        for (std::size_t i = 0; i < c.points.size(); ++i)
            ExpectNear(sink.points[i], c.points[i]);
    }
    CAffine lift;
    lift.Move(C3Point(0, 0, 2));
    TestPointSink sink;
    ASSERT_EQ(corner.Linearize(1.0, &lift, sink), 0);
    ASSERT_EQ(sink.points.size(), 3u);
    ExpectNear(sink.points[2], C3Point(1, 1, 2));
}

TEST(PolyLine, EditingCopyingAndVisiting)
{
    CPolyLine corner = Corner();
    CRealArray seeds;
    ASSERT_EQ(corner.Seeds(seeds, nullptr, nullptr), 0);
    EXPECT_EQ(seeds.Size(), 3);
    CRealArray* breaks = nullptr;
    ASSERT_EQ(corner.Breaks(1, breaks), 0);
    std::unique_ptr<CRealArray> owner(breaks);
    ASSERT_EQ(breaks->Size(), 2);
    EXPECT_EQ((*breaks)[1], 1.0);

    ASSERT_EQ(corner.SnapEnd(SIDE_START, C3Point(-1, 0, 0)), 0);
    ASSERT_EQ(corner.SnapEnd(SIDE_END, C3Point(1, 2, 0)), 0);
    ExpectVertices(corner, {C3Point(-1, 0, 0), C3Point(1, 0, 0), C3Point(1, 2, 0)});
    ASSERT_EQ(corner.Move(C3Point(1, 1, 1)), 0);
    ExpectNear(corner.Vertex(0), C3Point(0, 1, 1));

    CAffine twice(2.0, 2.0);
    ASSERT_EQ(corner.Transform(twice), 0);
    ExpectNear(corner.Vertex(2), C3Point(4, 6, 1));

    std::unique_ptr<CCurve> clone(corner.Clone());
    ASSERT_NE(clone, nullptr);
    corner.Vertex(0) = C3Point(9, 9, 9);
    ExpectNear(static_cast<CPolyLine*>(clone.get())->Vertex(0), C3Point(0, 2, 1));
    CPolyLine assigned;
    assigned = corner;
    corner.Reverse();
    ExpectNear(assigned.Vertex(0), C3Point(9, 9, 9));

    PolyLineVisitor visitor;
    ASSERT_EQ(corner.Persist(&visitor), 0);
    EXPECT_EQ(visitor.seen, &corner);
    unsigned char buffer[8] = {};
    unsigned char* cursor = buffer;
    corner.SetUserData(7);
    ASSERT_EQ(corner.Pack(cursor), 0);
    EXPECT_EQ(cursor - buffer, 4);
    EXPECT_EQ(corner.PackingSize(), 4);
}

TEST(PolyLine, SlicesForTheBooleanEngine)
{
    auto* polyline = new CPolyLine(Corner());
    std::vector<std::unique_ptr<CCurve>> slices;
    int index = 0;
    GeoStatus status = GEO_OK;
    while (status == GEO_OK) {
        CCurve* slice = nullptr;
        status = polyline->NextSlice(index, slice); // the last call deletes the polyline
        ASSERT_NE(slice, nullptr);
        slices.emplace_back(slice);
    }
    EXPECT_EQ(status, GEO_NO_RESULT);
    ASSERT_EQ(slices.size(), 2u);
    EXPECT_EQ(index, 2);
    C3Point end;
    slices[1]->GetEndPoint(end);
    ExpectNear(end, C3Point(1, 1, 0));
    EXPECT_EQ(slices[1]->Type(), TYPE_UNBOUNDED_LINE);

    // Without a segment there is nothing to hand over; the polyline still goes.
    auto* point = new CPolyLine;
    point->Add(C3Point(1, 1, 0));
    CCurve* slice = point;
    index = 0;
    EXPECT_EQ(point->NextSlice(index, slice), GEO_NO_RESULT);
    EXPECT_EQ(slice, nullptr);
    EXPECT_EQ(index, 0);
}

TEST(PolyLine, Projections)
{
    const CPolyLine chain = Poly({C3Point(1, 2, 3), C3Point(4, 5, 6), C3Point(7, 8, 9)});
    std::unique_ptr<CCurve> flat(chain.ProjectTo(CPlane(PLANE_ZX), nullptr, true));
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->Type(), TYPE_POLYLINE);
    EXPECT_TRUE(flat->Is2DCurve());
    ExpectNear(static_cast<CPolyLine*>(flat.get())->Vertex(1), C3Point(6, 4, 0));
    const C3Vector sideways(1, 0, 0);
    EXPECT_EQ(chain.ProjectTo(CPlane(PLANE_XY), &sideways, false), nullptr);
    const C3Vector slanted(1, 0, -1);
    std::unique_ptr<CCurve> shadow(chain.ProjectTo(CPlane(PLANE_XY), &slanted, false));
    ASSERT_NE(shadow, nullptr);
    ExpectNear(static_cast<CPolyLine*>(shadow.get())->Vertex(0), C3Point(4, 2, 0));
}

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <memory>
#include <vector>

#include "geometry/CAffine.h"
#include "geometry/CCache.h"
#include "geometry/CGap.h"
#include "geometry/COle2Frame.h"
#include "geometry/CPointArray.h"
#include "geometry/CRay.h"
#include "geometry/CRealArray.h"
#include "geometry/CStorage.h"
#include "geometry/CUnboundedLine.h"
#include "geometry/GeoPacking.h"

namespace {
class Recorder : public CCache {
public:
    using CCache::Accept;
    GeoStatus Accept(const C3Point& p, double t) override
    {
        log.push_back({'A', p, t, C3Point()});
        return GEO_OK;
    }
    GeoStatus Accept(const C3Point& p, const C3Point& d) override
    {
        log.push_back({'R', p, 0.0, d});
        return GEO_OK;
    }
    GeoStatus SkipTo(const C3Point& p) override
    {
        log.push_back({'S', p, 0.0, C3Point()});
        return GEO_OK;
    }
    int Started() override { return !log.empty(); }
    struct Entry {
        char kind;
        C3Point point;
        double t;
        C3Point direction;
    };
    std::vector<Entry> log;
};

class Visitor : public CStorage {
public:
    GeoStatus AcceptLine(const CLine* line) override
    {
        kinds += 'L';
        start = line->StartPoint();
        end = line->EndPoint();
        return GEO_OK;
    }
    GeoStatus AcceptUnboundedLine(const CLine*) override
    {
        kinds += 'U';
        return GEO_OK;
    }
    GeoStatus AcceptGap(const CGap*) override
    {
        kinds += 'G';
        return GEO_OK;
    }
    std::string kinds;
    C3Point start, end;
};

bool Same(const C3Point& a, const C3Point& b)
{
    return a.DistanceTo(b) <= 1e-12;
}
} // namespace

TEST(Lines, PackedFormsAre56BytesWithTheirTags)
{
    CLine line(C3Point(1, 2, 3), C3Point(4, 5, 6));
    CRay ray(C3Point(1, 0, 0), C3Point(0, 1, 0));
    CUnboundedLine unbounded(C3Point(1, 0, 0), C3Point(0, 1, 0));
    CGap gap(C3Point(), C3Point(1, 1, 0));
    COle2Frame frame(C3Point(0, 0, 0), C3Point(420, 297, 0));
    struct Case {
        CCurve* curve;
        std::int32_t tag;
    } cases[] = {{&line, 0}, {&ray, 0}, {&unbounded, 0}, {&gap, 0}, {&frame, 11}};
    for (const Case& c : cases) {
        c.curve->SetUserData(-7);
        unsigned char buffer[64];
        std::memset(buffer, 0xCD, sizeof buffer);
        unsigned char* cursor = buffer;
        ASSERT_EQ(c.curve->Pack(cursor), GEO_OK);
        EXPECT_EQ(cursor - buffer, 56);
        EXPECT_EQ(c.curve->PackingSize(), 56);
        unsigned char* read = buffer;
        EXPECT_EQ(GeoUnpackInt32(read), -7);
        EXPECT_EQ(GeoUnpackInt32(read), c.tag);
        EXPECT_EQ(buffer[56], 0xCD); // nothing written past the record
    }
    // Little-endian: the first point's x of the segment is 1.0 at bytes 8..15.
    unsigned char buffer[56];
    unsigned char* cursor = buffer;
    line.Pack(cursor);
    const unsigned char one[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    EXPECT_EQ(std::memcmp(buffer + 8, one, 8), 0);

    // The reader takes the user data and the tag out itself, then the points follow.
    unsigned char* read = buffer;
    const std::int32_t userData = GeoUnpackInt32(read);
    GeoUnpackInt32(read);
    unsigned char rebuilt[52];
    unsigned char* w = rebuilt;
    GeoPackInt32(w, userData);
    std::memcpy(rebuilt + 4, read, 48);
    unsigned char* r = rebuilt;
    CLine back(r);
    EXPECT_TRUE(Same(back.StartPoint(), line.StartPoint()));
    EXPECT_TRUE(Same(back.EndPoint(), line.EndPoint()));
    EXPECT_EQ(back.GetUserData(), -7);
}

TEST(Lines, TypesComplexityAndFrameRectangle)
{
    CLine line;
    CRay ray;
    CUnboundedLine unbounded;
    CGap gap;
    COle2Frame frame(C3Point(0, 0, 0), C3Point(4, 3, 0));
    EXPECT_EQ(line.Type(), 0);
    EXPECT_EQ(ray.Type(), 1);
    EXPECT_EQ(unbounded.Type(), 2);
    EXPECT_EQ(gap.Type(), 7);
    EXPECT_EQ(frame.Type(), 11);
    EXPECT_EQ(line.Complexity(), 1);
    EXPECT_EQ(gap.Complexity(), 1);
    EXPECT_EQ(frame.Complexity(), 10000000);

    C3Point p, d;
    C3Point ds[3];
    EXPECT_EQ(frame.Evaluate(0.5, p), GEO_NOT_AVAILABLE);
    EXPECT_EQ(frame.Evaluate(0.5, p, d), GEO_NOT_AVAILABLE);
    EXPECT_EQ(frame.Evaluate(0.5, 2, ds), GEO_NOT_AVAILABLE);
    CExtents box;
    ASSERT_EQ(frame.UpdateExtents(1, 0, box, nullptr), GEO_OK);
    EXPECT_EQ(box.MinX(), 0.0);
    EXPECT_EQ(box.MaxX(), 4.0);
    EXPECT_EQ(box.MaxY(), 3.0);
    EXPECT_TRUE(Same(frame.Direction(), C3Point(0.8, 0.6, 0)));
}

TEST(Lines, DegenerateSegment)
{
    CLine point(C3Point(1, 1, 0), C3Point(1, 1, 0));
    EXPECT_TRUE(Same(point.Direction(), C3Point(1, 0, 0)));
    EXPECT_EQ(point.Degenerate(), 1);
    EXPECT_EQ(point.IsDegenerated(), 1);
    C3Point foot;
    double t = 5.0;
    double distance = 0.0;
    ASSERT_EQ(point.PullBack(C3Point(3, 4, 0), foot, t, distance, 1e-9, GEO_INFINITE), GEO_OK);
    EXPECT_EQ(t, 0.0);
    EXPECT_TRUE(Same(foot, C3Point(1, 1, 0)));
    CCurve* offset = &point;
    EXPECT_EQ(point.Offset(1.0, offset, nullptr), GEO_VANISHING);
    EXPECT_EQ(offset, nullptr);
    C3Point vertex;
    double bulge = 1.0;
    int count = 5;
    EXPECT_EQ(point.GetPolylineEdges(&vertex, &bulge, count), GEO_OK);
    EXPECT_EQ(count, 0);
}

TEST(Lines, RayAnswers)
{
    CRay ray(C3Point(1, 1, 0), C3Point(2, 0, 0));
    C3Point p;
    EXPECT_EQ(ray.Evaluate(1e30, p), GEO_BAD_ARGUMENT);
    EXPECT_EQ(ray.Start(), 0.0);
    EXPECT_EQ(ray.End(), 1e30);
    EXPECT_EQ(ray.GetEndPoint(p), GEO_NO_RESULT);
    double length = 0.0;
    EXPECT_EQ(ray.Length(length), GEO_NOT_AVAILABLE);
    ASSERT_EQ(ray.Evaluate(2.0, p), GEO_OK);
    EXPECT_TRUE(Same(p, C3Point(5, 1, 0)));
    double t = -1e-10;
    EXPECT_EQ(ray.PullIntoDomain(t, 1e-9), 1);
    EXPECT_EQ(t, 0.0);
    t = 1e20;
    EXPECT_EQ(ray.PullIntoDomain(t, 1e-9), 1);
    ray.SetEndPoint(C3Point(1, 4, 0));
    EXPECT_TRUE(Same(ray.Velocity(), C3Point(0, 3, 0)));
}

TEST(Lines, UnboundedLineAnswers)
{
    CUnboundedLine line(C3Point(1, 0, 0), C3Point(0, 2, 0));
    EXPECT_EQ(line.Bounded(), 0);
    C3Point p;
    EXPECT_EQ(line.GetStartPoint(p), GEO_NO_RESULT);
    EXPECT_EQ(line.GetEndPoint(p), GEO_NO_RESULT);
    double length = 0.0;
    EXPECT_EQ(line.Length(length), GEO_NO_RESULT);
    EXPECT_EQ(length, 1e30);
    EXPECT_EQ(line.SetDomain(1.0, 1.0), GEO_NOT_AVAILABLE);
    ASSERT_EQ(line.SetDomain(0.0, 1.0), GEO_OK);
    ASSERT_EQ(line.Reverse(), GEO_OK);
    EXPECT_EQ(line.Start(), -1.0);
    EXPECT_EQ(line.End(), 0.0);
    EXPECT_TRUE(Same(line.Velocity(), C3Point(0, -2, 0)));
    C3Point a, b;
    ASSERT_EQ(line.GetStartPoint(a), GEO_OK);
    ASSERT_EQ(line.GetEndPoint(b), GEO_OK);
    EXPECT_TRUE(Same(a, C3Point(1, 2, 0))); // the same points, walked the other way
    EXPECT_TRUE(Same(b, C3Point(1, 0, 0)));

    const CLine segment(C3Point(0, 0, 0), C3Point(2, 0, 0));
    const CUnboundedLine carrier(&segment);
    EXPECT_TRUE(Same(carrier.Origin(), C3Point()));
    EXPECT_TRUE(Same(carrier.Velocity(), C3Point(2, 0, 0)));
    EXPECT_EQ(carrier.Start(), 0.0);
    EXPECT_EQ(carrier.End(), 1.0);
    ASSERT_EQ(carrier.Evaluate(0.5, p), GEO_OK);
    EXPECT_TRUE(Same(p, C3Point(1, 0, 0)));

    // Visiting: a bounded unbounded line is handed over as a segment, an infinite one as itself.
    Visitor visitor;
    EXPECT_EQ(carrier.Persist(&visitor), GEO_OK);
    EXPECT_EQ(CUnboundedLine(C3Point(), C3Point(1, 0, 0)).Persist(&visitor), GEO_OK);
    EXPECT_EQ(CGap(C3Point(), C3Point(1, 0, 0)).Persist(&visitor), GEO_OK);
    EXPECT_EQ(visitor.kinds, "LUG");
}

TEST(Lines, RayCrossingsForInsideTests)
{
    CLine segment(C3Point(0, 0, 0), C3Point(0, 2, 0));
    struct Case {
        C3Point origin;
        C3Point direction;
        GeoStatus status;
        int counted;
    } cases[] = {
        {C3Point(-1, 1, 0), C3Point(1, 0, 0), GEO_OK, 1},        // crosses the middle
        {C3Point(-1, 2, 0), C3Point(1, 0, 0), GEO_NO_RESULT, 0}, // through the end point
        {C3Point(-1, 1, 0), C3Point(0, 1, 0), GEO_NO_RESULT, 0}, // parallel
        {C3Point(-1, 3, 0), C3Point(1, 0, 0), GEO_OK, 0},        // misses
        {C3Point(1, 1, 0), C3Point(1, 0, 0), GEO_OK, 0},         // points away
    };
    for (const Case& c : cases) {
        CRay ray(c.origin, c.direction);
        int count = 0;
        EXPECT_EQ(segment.UpdateIntercepts(&ray, count), c.status);
        EXPECT_EQ(count, c.counted);
    }
}

TEST(Lines, HitTestAlongView)
{
    CLine segment(C3Point(0, 0, 0), C3Point(2, 0, 0));
    double t = 0.0;
    // Exactly 0.5 away in x and y, far away in z: seen along z only x and y count.
    EXPECT_EQ(segment.HitTest(C3Point(1, 0.5, 9), C3Vector(0, 0, 1), 0.5, t), 1);
    EXPECT_DOUBLE_EQ(t, 0.5);
    EXPECT_EQ(segment.HitTest(C3Point(1, 0.6, 0), C3Vector(0, 0, 1), 0.5, t), 0);
    // Seen along y, the point above the segment lies on it.
    EXPECT_EQ(segment.HitTest(C3Point(1.5, 7, 0), C3Vector(0, 1, 0), 0.01, t), 1);
    EXPECT_NEAR(t, 0.75, 1e-12);
}

TEST(Lines, CoalescingExtendingAndIntersectingLines)
{
    CLine first(C3Point(0, 0, 0), C3Point(1, 0, 0));
    CLine next(C3Point(1, 0, 0), C3Point(3, 0, 0));
    CLine back(C3Point(1, 0, 0), C3Point(0.5, 0, 0));
    EXPECT_EQ(first.CoalescedWith(&back), 0);
    CGap gap(C3Point(1, 0, 0), C3Point(3, 0, 0));
    EXPECT_EQ(first.CoalescedWith(&gap), 0);
    EXPECT_EQ(first.CoalescedWith(&next), 1);
    EXPECT_TRUE(Same(first.EndPoint(), C3Point(3, 0, 0)));

    CLine line(C3Point(0, 0, 0), C3Point(1, 0, 0));
    int side = -1;
    EXPECT_EQ(line.ExtendTo(C3Point(1 + 1e-10, 3, 0), side), 0);
    EXPECT_EQ(side, -1);
    EXPECT_EQ(line.ExtendTo(C3Point(-2, 3, 0), side), 1);
    EXPECT_EQ(side, 1);
    EXPECT_TRUE(Same(line.StartPoint(), C3Point(-2, 0, 0)));

    C3Point x(9, 9, 9);
    EXPECT_EQ(IntersectLines(C3Point(), C3Point(1, 1, 0), C3Point(1, 0, 0), C3Point(2, 2, 0), x), GEO_NO_RESULT);
    EXPECT_TRUE(Same(x, C3Point(9, 9, 9)));
    ASSERT_EQ(IntersectLines(C3Point(), C3Point(1, 1, 0), C3Point(2, 0, 0), C3Point(0, 1, 0), x), GEO_OK);
    EXPECT_TRUE(Same(x, C3Point(2, 2, 0)));

    double t = 0.0;
    C3Point p;
    CLine two(C3Point(), C3Point(2, 0, 0));
    EXPECT_EQ(two.FindPointByLength(0.0, t, p), GEO_NOT_AVAILABLE);
    EXPECT_EQ(two.FindPointByLength(2.0, t, p), GEO_NOT_AVAILABLE);
    ASSERT_EQ(two.FindPointByLength(0.5, t, p), GEO_OK);
    EXPECT_EQ(t, 0.25);
}

TEST(Lines, LinearisationOfTheStraightKinds)
{
    Recorder line;
    ASSERT_EQ(CLine(C3Point(), C3Point(1, 0, 0)).Linearize(0.1, nullptr, line), GEO_OK);
    ASSERT_EQ(line.log.size(), 2u);
    EXPECT_EQ(line.log[1].kind, 'A');
    EXPECT_EQ(line.log[1].t, 1.0);

    Recorder gap;
    ASSERT_EQ(CGap(C3Point(), C3Point(1, 0, 0)).Linearize(0.1, nullptr, gap), GEO_OK);
    ASSERT_EQ(gap.log.size(), 2u);
    EXPECT_EQ(gap.log[1].kind, 'S');

    Recorder infinite;
    ASSERT_EQ(CUnboundedLine(C3Point(1, 1, 0), C3Point(1, 0, 0)).Linearize(0.1, nullptr, infinite), GEO_OK);
    ASSERT_EQ(infinite.log.size(), 2u);
    EXPECT_EQ(infinite.log[0].kind, 'R');
    EXPECT_TRUE(Same(infinite.log[1].direction, C3Point(-1, 0, 0)));
}

TEST(Lines, NextSliceConsumesTheLine)
{
    // The line deletes itself; ASan reports any use of it afterwards or any leak of the slice.
    CLine* line = new CLine(C3Point(0, 0, 0), C3Point(2, 0, 0));
    line->SetUserData(5);
    int count = 0;
    CCurve* slice = nullptr;
    EXPECT_EQ(line->NextSlice(count, slice), GEO_NO_RESULT);
    EXPECT_EQ(count, 1);
    ASSERT_NE(slice, nullptr);
    std::unique_ptr<CCurve> owned(slice);
    EXPECT_EQ(owned->Type(), TYPE_UNBOUNDED_LINE);
    EXPECT_EQ(owned->GetUserData(), 5);
    C3Point p;
    ASSERT_EQ(owned->Evaluate(0.5, p), GEO_OK);
    EXPECT_TRUE(Same(p, C3Point(1, 0, 0)));
    EXPECT_EQ(owned->Start(), 0.0);
    EXPECT_EQ(owned->End(), 1.0);

    // A ray hands itself over.
    CRay ray(C3Point(), C3Point(1, 0, 0));
    count = 0;
    EXPECT_EQ(ray.NextSlice(count, slice), GEO_NO_RESULT);
    EXPECT_EQ(slice, &ray);
    EXPECT_EQ(count, 1);
}

TEST(Lines, ReplaceWithRestriction)
{
    std::unique_ptr<CCurve> line(new CLine(C3Point(0, 0, 0), C3Point(4, 0, 0)));
    CCurve* result = nullptr;
    ASSERT_EQ(line->ReplaceWithRestriction(0.25, 0.5, result), GEO_OK);
    EXPECT_EQ(result, line.get());
    C3Point a, b;
    line->GetStartPoint(a);
    line->GetEndPoint(b);
    EXPECT_TRUE(Same(a, C3Point(1, 0, 0)));
    EXPECT_TRUE(Same(b, C3Point(2, 0, 0)));
    result = line.get();
    EXPECT_EQ(line->ReplaceWithRestriction(0.5, 0.25, result), GEO_BAD_ARGUMENT);
    EXPECT_EQ(result, nullptr);

    std::unique_ptr<CCurve> ray(new CRay(C3Point(), C3Point(1, 0, 0)));
    ASSERT_EQ(ray->ReplaceWithRestriction(2.0, 1e30, result), GEO_OK);
    EXPECT_EQ(result, ray.get());
    ray->GetStartPoint(a);
    EXPECT_TRUE(Same(a, C3Point(2, 0, 0)));
    result = ray.get();
    EXPECT_EQ(ray->ReplaceWithRestriction(0.0, 5.0, result), GEO_NOT_AVAILABLE);
    EXPECT_EQ(result, nullptr);

    std::unique_ptr<CCurve> unbounded(new CUnboundedLine(C3Point(), C3Point(1, 0, 0)));
    ASSERT_EQ(unbounded->ReplaceWithRestriction(-1.0, 3.0, result), GEO_OK);
    EXPECT_EQ(result, unbounded.get());
    EXPECT_EQ(unbounded->Start(), -1.0);
    EXPECT_EQ(unbounded->End(), 3.0);
    result = unbounded.get();
    EXPECT_EQ(unbounded->ReplaceWithRestriction(3.0, 3.0, result), GEO_NOT_AVAILABLE);
    EXPECT_EQ(result, nullptr);
}

TEST(Lines, ModificationAndMeasures)
{
    CLine line(C3Point(1, 0, 0), C3Point(1, 2, 0));
    EXPECT_EQ(line.HorizontalBorder(0, 1.0), 1); // vertical at x = width
    EXPECT_EQ(line.HorizontalBorder(1, 1.0), 0);
    EXPECT_EQ(line.HorizontalBorder(0, 3.0), 0);
    double area = 0.0;
    ASSERT_EQ(line.UpdateAreaIntegral(area, nullptr), GEO_OK);
    EXPECT_DOUBLE_EQ(area, 2.0);
    ASSERT_EQ(line.SnapEnd(static_cast<SIDE>(0), C3Point(1, 5, 0)), GEO_OK);
    EXPECT_TRUE(Same(line.EndPoint(), C3Point(1, 5, 0)));
    ASSERT_EQ(line.SnapEnd(SIDE_START, C3Point(1, 1, 0)), GEO_OK);
    EXPECT_TRUE(Same(line.StartPoint(), C3Point(1, 1, 0)));

    CCurve* offset = nullptr;
    ASSERT_EQ(line.Offset(0.5, offset, nullptr), GEO_OK);
    std::unique_ptr<CCurve> owned(offset);
    C3Point start;
    owned->GetStartPoint(start);
    EXPECT_TRUE(Same(start, C3Point(0.5, 1, 0))); // left of an upward line

    CAffine turn;
    turn.SetRotation(GEO_PI / 2);
    CRay ray(C3Point(1, 0, 0), C3Point(1, 0, 0));
    ASSERT_EQ(ray.Transform(turn), GEO_OK);
    EXPECT_TRUE(ray.Origin().Equal(C3Point(0, 1, 0), 1e-12));
    EXPECT_TRUE(ray.Velocity().Equal(C3Point(0, 1, 0), 1e-12));
    ASSERT_EQ(ray.Move(C3Point(1, 1, 0)), GEO_OK);
    EXPECT_TRUE(ray.Velocity().Equal(C3Point(0, 1, 0), 1e-12));

    C3Point foot;
    double t = 0.0;
    CLine segment(C3Point(0, 0, 0), C3Point(1, 0, 0));
    EXPECT_EQ(segment.PerpendicularThru(C3Point(2, 1, 0), C3Point(), foot, t), GEO_NO_RESULT);
    EXPECT_EQ(t, 2.0);
    EXPECT_EQ(segment.PerpendicularThru(C3Point(0.5, 1, 0), C3Point(), foot, t), GEO_OK);
    EXPECT_TRUE(Same(foot, C3Point(0.5, 0, 0)));
    CGap gap(C3Point(), C3Point(1, 0, 0));
    double d = 0.0;
    EXPECT_EQ(gap.PullBack(C3Point(0.5, 0, 0), foot, t, d, 1e-9, GEO_INFINITE), GEO_NO_RESULT);
    ASSERT_EQ(gap.Length(d), GEO_OK);
    EXPECT_EQ(d, 0.0);
}

TEST(Lines, ExtensionsAndConversions)
{
    CLine line(C3Point(0, 0, 0), C3Point(1, 0, 0));
    CAffine identity;
    std::unique_ptr<CLine> ext(line.GetExtensionCurve(C3Point(3, 1, 0), identity));
    ASSERT_NE(ext, nullptr);
    EXPECT_TRUE(Same(ext->StartPoint(), C3Point(1, 0, 0)));
    EXPECT_TRUE(Same(ext->EndPoint(), C3Point(3, 0, 0)));
    EXPECT_EQ(line.GetExtensionCurve(C3Point(0.5, 1, 0), identity), nullptr);
    CRay ray(C3Point(0, 0, 0), C3Point(1, 0, 0));
    ext.reset(ray.GetExtensionCurve(C3Point(-2, 1, 0), identity));
    ASSERT_NE(ext, nullptr);
    EXPECT_TRUE(Same(ext->StartPoint(), C3Point(-2, 0, 0)));
    int side = 0;
    EXPECT_EQ(ray.ExtendTo(C3Point(5, 1, 0), side), 0);

    GeoStatus status = GEO_OK;
    const CUnboundedLine infinite(C3Point(), C3Point(1, 0, 0));
    CLine fromInfinite(&infinite, status);
    EXPECT_EQ(status, GEO_NO_RESULT);
    CUnboundedLine bounded(C3Point(1, 1, 0), C3Point(1, 0, 0));
    ASSERT_EQ(bounded.SetDomain(-1.0, 2.0), GEO_OK);
    CLine fromBounded(&bounded, status);
    EXPECT_EQ(status, GEO_OK);
    EXPECT_TRUE(Same(fromBounded.StartPoint(), C3Point(0, 1, 0)));
    EXPECT_TRUE(Same(fromBounded.EndPoint(), C3Point(3, 1, 0)));
    double length = 0.0;
    ASSERT_EQ(bounded.Length(length), GEO_OK);
    EXPECT_DOUBLE_EQ(length, 3.0);

    // The cached box of a segment holds both ends.
    CExtents box = line.GetExtents();
    EXPECT_EQ(box.MinX(), 0.0);
    EXPECT_EQ(box.MaxX(), 1.0);
    CCurve* copy = nullptr;
    ASSERT_EQ(line.GetApproximation(0.1, copy), GEO_OK);
    std::unique_ptr<CCurve> owned(copy);
    EXPECT_EQ(owned->Type(), TYPE_LINE);
}

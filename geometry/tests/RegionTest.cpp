#include <gtest/gtest.h>

#include <memory>

#include "geometry/CAffine.h"
#include "geometry/CCompositeCurve.h"
#include "geometry/CEllipArc.h"
#include "geometry/CExtents.h"
#include "geometry/CLine.h"
#include "geometry/CPolyLine.h"
#include "geometry/CRegion.h"
#include "geometry/tests/TestCurves.h"

namespace {
// A closed square path of lines, counter-clockwise from its lower left corner.
CPath* SquarePath(double x, double y, double size, bool fillable = true)
{
    auto* path = new CPath;
    const C3Point c[4] = {{x, y, 0}, {x + size, y, 0}, {x + size, y + size, 0}, {x, y + size, 0}};
    for (int i = 0; i < 4; ++i)
        path->Add(new CLine(c[i], c[(i + 1) % 4]), 1);
    path->WrapUp();
    path->SetFillable(fillable);
    return path;
}

std::unique_ptr<CRegion> Square(double x, double y, double size, bool fillable = true)
{
    auto region = std::make_unique<CRegion>();
    region->Add(SquarePath(x, y, size, fillable));
    return region;
}

std::unique_ptr<CRegion> ClockwiseSquare(double x, double y, double size)
{
    auto region = Square(x, y, size);
    region->Path(0)->Reverse();
    return region;
}

std::unique_ptr<CRegion> Disc(double x, double y, double r)
{
    auto region = std::make_unique<CRegion>();
    auto* path = new CPath;
    GeoStatus status = -1;
    path->Add(new CEllipArc(C3Point(x, y, 0), r, status), 1);
    path->WrapUp();
    region->Add(path);
    return region;
}
} // namespace

TEST(Region, HitTestsBorderAndInside)
{
    const std::unique_ptr<CRegion> region = Square(0, 0, 10);
    struct Case {
        C3Point point;
        double tolerance;
        int where;
    } const cases[] = {
        {C3Point(5, 5, 0), 0.0, 2},
        {C3Point(20, 20, 0), 0.0, 0},
        // Within the raised tolerance of 1e-6: on the border, and inside by the rays as well.
        {C3Point(5, 1e-7, 0), 0.0, 2},
        {C3Point(5, -1e-7, 0), 0.0, 1},
        {C3Point(5, -0.5, 0), 1.0, 1},
        {C3Point(0, 0, 0), 0.0, 1},
    };
    for (const Case& c : cases) {
        int where = -1;
        ASSERT_EQ(region->HitTest(c.point, c.tolerance, where), 0);
        EXPECT_EQ(where, c.where) << c.point.x << ", " << c.point.y;
    }
    EXPECT_EQ(region->QuickHitTest(C3Point(5, 5, 0), 0.0, 0), 1);
    EXPECT_EQ(region->QuickHitTest(C3Point(5, 5, 0), 0.0, 1), 0);
    EXPECT_EQ(region->QuickHitTest(C3Point(10, 5, 0), 0.0, 1), 1);
    EXPECT_EQ(region->QuickHitTest(C3Point(15, 5, 0), 1.0, 0), 0);
}

TEST(Region, HolesAndHiddenPaths)
{
    auto region = Square(0, 0, 10);
    region->Add(SquarePath(2, 2, 2));
    int inside = -1;
    ASSERT_EQ(region->TestIfContained(C3Point(3, 3, 0), 5, inside), 0);
    EXPECT_EQ(inside, 0); // in the hole
    ASSERT_EQ(region->TestIfContained(C3Point(6, 6, 0), 5, inside), 0);
    EXPECT_EQ(inside, 1);
    EXPECT_EQ(region->TestIfContained(C3Point(6, 6, 0), 0, inside), GEO_BAD_ARGUMENT);
    // A hidden path neither bounds nor is hit.
    region->Path(1)->SetHidden(1);
    ASSERT_EQ(region->TestIfContained(C3Point(3, 3, 0), 5, inside), 0);
    EXPECT_EQ(inside, 1);
    int where = -1;
    region->HitTest(C3Point(2, 3, 0), 1e-3, where);
    EXPECT_EQ(where, 2);
    CExtents box;
    ASSERT_EQ(region->UpdateExtents(1, box, nullptr), 0);
    EXPECT_EQ(box.MaxX(), 10.0);

    C3Point nearest;
    double distance = 0.0;
    CCurve* curve = nullptr;
    int pathIndex = -1, curveIndex = -1;
    ASSERT_EQ(region->NearestPoint(0, C3Point(3.5, 3, 0), nearest, &distance, &curve, nullptr, &pathIndex, &curveIndex), 0);
    EXPECT_EQ(pathIndex, 1);
    EXPECT_EQ(curveIndex, 1);
    EXPECT_NEAR(distance, 0.5, 1e-12);
    region->Path(1)->SetSnappable(0);
    ASSERT_EQ(region->NearestPoint(1, C3Point(3.5, 3, 0), nearest, &distance, nullptr, nullptr, &pathIndex, nullptr), 0);
    EXPECT_EQ(pathIndex, 0);
    region->Path(0)->SetSnappable(0);
    EXPECT_EQ(region->NearestPoint(1, C3Point(), nearest, &distance, nullptr, nullptr, &pathIndex, nullptr), GEO_NO_RESULT);
    EXPECT_EQ(pathIndex, -1);
}

TEST(Region, CopiesAndMeasures)
{
    auto region = Square(0, 0, 10);
    region->Add(SquarePath(2, 2, 2));
    GeoStatus status = -1;
    CRegion copy(*region, status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(copy.Size(), 2);
    EXPECT_NE(copy.Path(0)->Curve(0), region->Path(0)->Curve(0));
    region.reset();
    double length = 0.0;
    ASSERT_EQ(copy.Length(length), 0);
    EXPECT_EQ(length, 48.0);
    EXPECT_EQ(copy.Complexity(), 8);
    CAffine twice(2.0, 2.0);
    ASSERT_EQ(copy.Transform(&twice), 0);
    ASSERT_EQ(copy.Move(C3Point(1, 0, 0)), 0);
    ASSERT_EQ(copy.Length(length), 0);
    EXPECT_EQ(length, 96.0);
    C3Point start;
    copy.Path(1)->GetStartPoint(start);
    EXPECT_EQ(start.x, 5.0);
}

TEST(Region, PathAndRegionDistances)
{
    std::unique_ptr<CPath> a(SquarePath(0, 0, 1));
    std::unique_ptr<CPath> b(SquarePath(1.5, 0.25, 1));
    double distance = 0.0;
    ASSERT_EQ(PathDistance(a.get(), b.get(), distance, 1e-6), 0);
    EXPECT_NEAR(distance, 0.5, 1e-9);
    CPath empty;
    ASSERT_EQ(PathDistance(a.get(), &empty, distance, 1e-6), 0);
    EXPECT_EQ(distance, GEO_INFINITE);
    // A curve against a circle: the nearest approach lies inside both curves.
    CPath ring;
    ring.Add(new TestCircle(C3Point(5, 0.5, 0), 1.0), 1);
    ASSERT_EQ(PathDistance(a.get(), &ring, distance, 1e-6), 0);
    EXPECT_NEAR(distance, 3.0, 1e-9);

    struct Case {
        std::unique_ptr<CRegion> a;
        std::unique_ptr<CRegion> b;
        double distance;
    };
    Case cases[] = {
        {Square(0, 0, 1), Square(1.5, 0, 1), 0.5},
        {Square(0, 0, 1), Square(0.5, 0.5, 1), 0.0},
        {Square(0, 0, 10), Square(4, 4, 1), 0.0},
        {Square(4, 4, 1), Square(0, 0, 10), 0.0},
    };
    for (Case& c : cases) {
        ASSERT_EQ(RegionsDistance(c.a.get(), c.b.get(), distance), 0);
        EXPECT_NEAR(distance, c.distance, 1e-9);
    }
}

TEST(Region, ProximityOfRegions)
{
    struct Case {
        const char* what;
        std::unique_ptr<CRegion> a;
        std::unique_ptr<CRegion> b;
        double tolerance;
        int close;
        int flags;
    };
    Case cases[] = {
        {"touching", Square(0, 0, 1), Square(1.5, 0, 1), 1.0, 1, 0x0001},
        {"overlapping", Square(0, 0, 1), Square(0.5, 0.5, 1), 0.01, 1, 0x0102},
        {"overlapping, drawn clockwise", ClockwiseSquare(0, 0, 1), ClockwiseSquare(0.5, 0.5, 1), 0.01, 1, 0x0102},
        {"square over a disc", Square(0, 0, 1), Disc(1, 0.5, 0.5), 0.01, 1, 0x0102},
        {"disc touching a square", Disc(0.5, 1.5, 0.5), Square(0, 0, 1), 0.01, 1, 0x0001},
        {"corners touching", Square(0, 0, 1), Square(1, 1, 1), 0.01, 1, 0x0001},
        {"sharing an edge", Square(0, 0, 1), Square(1, 0, 1), 0.01, 1, 0x0001},
        {"crossing", Square(0, 0, 3), Square(1, -0.5, 1), 0.01, 1, 0x0102},
        {"apart", Square(0, 0, 1), Square(3, 0, 1), 0.5, 0, 0x0000},
        {"a inside b, fillable", Square(4, 4, 1), Square(0, 0, 10), 0.01, 1, 0x0110},
        {"a inside b", Square(4, 4, 1, false), Square(0, 0, 10), 0.01, 1, 0x0010},
        {"b inside a", Square(0, 0, 10), Square(4, 4, 1), 0.01, 1, 0x0120},
        {"a empty", std::make_unique<CRegion>(), Square(0, 0, 1), 0.01, 0, 0x0200},
        {"b empty", Square(0, 0, 1), std::make_unique<CRegion>(), 0.01, 0, 0x0200},
    };
    for (Case& c : cases) {
        int close = -1;
        short flags = -1;
        ASSERT_EQ(TestProximity(c.a.get(), c.b.get(), c.tolerance, close, &flags), 0) << c.what;
        EXPECT_EQ(close, c.close) << c.what;
        EXPECT_EQ(flags, c.flags) << c.what;
    }
    // Near each other but the caller asks no flags: only containment is reported in close.
    auto a = Square(0, 0, 1);
    auto b = Square(1.5, 0, 1);
    int close = -1;
    ASSERT_EQ(TestProximity(a.get(), b.get(), 1.0, close, nullptr), 0);
    EXPECT_EQ(close, 0);
}

TEST(Region, PolylineOutlinesCountThroughRetries)
{
    // A diamond outline as one polyline: a ray that passes through a vertex is refused by the
    // polyline, and the region then tries another.
    CRegion region;
    auto* path = new CPath;
    auto* diamond = new CPolyLine;
    for (const C3Point& p : {C3Point(0, -2, 0), C3Point(2, 0, 0), C3Point(0, 2, 0), C3Point(-2, 0, 0), C3Point(0, -2, 0)})
        diamond->Add(p);
    path->Add(diamond, 1);
    path->WrapUp();
    region.Add(path);
    for (const C3Point& p : {C3Point(0, 0, 0), C3Point(1.9, 0, 0), C3Point(0, 1, 0)}) {
        int inside = 0;
        ASSERT_EQ(region.TestIfContained(p, 20, inside), 0);
        EXPECT_EQ(inside, 1) << p.x << ", " << p.y;
    }
    for (const C3Point& p : {C3Point(3, 0, 0), C3Point(1.5, 1.5, 0)}) {
        int inside = 1;
        ASSERT_EQ(region.TestIfContained(p, 20, inside), 0);
        EXPECT_EQ(inside, 0) << p.x << ", " << p.y;
    }
}

TEST(Region, CompositeOutlinesBoundRegions)
{
    // The unit square as one chain of four segments.
    std::unique_ptr<CPath> square(SquarePath(0, 0, 1));
    GeoStatus status = -1;
    auto* chain = new CCompositeCurve(square.get(), 0, 3, status);
    ASSERT_EQ(status, 0);
    chain->SetClosed(1);
    CRegion region;
    auto* path = new CPath;
    path->Add(chain, 1);
    path->WrapUp();
    region.Add(path);
    int where = -1;
    ASSERT_EQ(region.HitTest(C3Point(0.5, 0.25, 0), 0.0, where), 0);
    EXPECT_EQ(where, 2);
    ASSERT_EQ(region.HitTest(C3Point(1.5, 0.25, 0), 0.0, where), 0);
    EXPECT_EQ(where, 0);
    ASSERT_EQ(region.HitTest(C3Point(1, 0.25, 0), 0.0, where), 0);
    EXPECT_GE(where, 1);
    double distance = 0.0;
    auto other = Square(3, 0, 1);
    ASSERT_EQ(RegionsDistance(&region, other.get(), distance), 0);
    EXPECT_NEAR(distance, 2.0, 1e-9);
}

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "geometry/CAffine.h"
#include "geometry/CExtents.h"
#include "geometry/CLine.h"
#include "geometry/CPath.h"
#include "geometry/CPolyLine.h"
#include "geometry/CRay.h"
#include "geometry/CUnboundedLine.h"
#include "geometry/tests/TestCurves.h"

namespace {
constexpr double kHalfTurn = 3.14159265358979323846;

CPath* Square(double gap)
{
    auto* path = new CPath;
    const C3Point c[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    for (int i = 0; i < 4; ++i)
        path->Add(new CLine(c[i], i == 3 ? c[0] + C3Point(gap, 0, 0) : c[i + 1]), 1);
    return path;
}

// A circle that cannot be copied, as when memory runs out.
class UncopiableCircle : public TestCircle {
public:
    using TestCircle::TestCircle;
    CCurve* Clone() const override { return nullptr; }
};

void ExpectNear(const C3Point& actual, const C3Point& expected, double tol = 1e-9)
{
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}
} // namespace

TEST(Path, WrapUpClosesWhenTheEndsMeet)
{
    struct Case {
        double gap;
        int closed;
    } const cases[] = {{0.0, 1}, {5e-7, 1}, {2e-6, 0}};
    for (const Case& c : cases) {
        std::unique_ptr<CPath> path(Square(c.gap));
        ASSERT_EQ(path->WrapUp(), 0);
        EXPECT_EQ(path->Closed(), c.closed) << c.gap;
        EXPECT_EQ(path->GetStartTrim(), 0.0);
        EXPECT_EQ(path->GetEndTrim(), 1.0);
    }
    CPath empty;
    EXPECT_EQ(empty.WrapUp(), 14);
    C3Point a, b;
    EXPECT_EQ(empty.EndPoints(a, b), -1);
}

TEST(Path, PropertiesReadBackAsSet)
{
    CPath path;
    EXPECT_TRUE(path.Fillable());
    EXPECT_TRUE(path.ShowBorder());
    EXPECT_FALSE(path.Hidden());
    EXPECT_TRUE(path.Snappable());
    path.SetHidden(1);
    path.SetFillable(0);
    path.SetSnappable(0);
    path.SetShowBorder(0);
    EXPECT_TRUE(path.Hidden());
    EXPECT_FALSE(path.Fillable());
    EXPECT_FALSE(path.Snappable());
    EXPECT_FALSE(path.ShowBorder());
    EXPECT_FALSE(path.HasGaps());
    path.Add(new CLine(C3Point(0, 0, 0), C3Point(1, 0, 0)), 0);
    EXPECT_TRUE(path.HasGaps());
}

TEST(Path, CopyLengthAndReverse)
{
    std::unique_ptr<CPath> path(Square(0.0));
    GeoStatus status = -1;
    CPath copy(*path, status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(copy.Size(), 4);
    EXPECT_NE(copy.Curve(0), path->Curve(0));
    double length = 0.0;
    ASSERT_EQ(copy.Length(length), 0);
    EXPECT_DOUBLE_EQ(length, 40.0);
    EXPECT_EQ(copy.Complexity(), 4);
    ASSERT_EQ(copy.Reverse(), 0);
    C3Point start, end;
    ASSERT_EQ(copy.EndPoints(start, end), 0);
    EXPECT_EQ(start, C3Point(0, 0, 0));
    EXPECT_EQ(end, C3Point(0, 0, 0));
    C3Point second;
    copy.Curve(0)->GetEndPoint(second);
    EXPECT_EQ(second, C3Point(0, 10, 0));
    CExtents box;
    ASSERT_EQ(copy.UpdateExtents(1, box, nullptr), 0);
    EXPECT_EQ(box.MaxX(), 10.0);
    ASSERT_EQ(copy.Move(C3Point(1, 2, 0)), 0);
    copy.GetStartPoint(start);
    EXPECT_EQ(start, C3Point(1, 2, 0));
}

TEST(Path, AssignmentCopiesAllOrNothing)
{
    std::unique_ptr<CPath> square(Square(0.0));
    square->WrapUp();
    square->SetHidden(1);
    CPath target;
    target.Add(new CLine(C3Point(5, 5, 0), C3Point(6, 6, 0)), 1);
    ASSERT_EQ(target.Assign(*square), 0);
    ASSERT_EQ(target.Size(), 4);
    EXPECT_NE(target.Curve(0), square->Curve(0));
    EXPECT_TRUE(target.Closed());
    EXPECT_TRUE(target.Hidden());

    // A source curve that cannot be copied leaves the target as it was.
    CPath bad;
    bad.Add(new CLine(C3Point(), C3Point(1, 0, 0)), 1);
    bad.Add(new UncopiableCircle(C3Point(), 1.0), 0);
    CCurve* first = target.Curve(0);
    EXPECT_EQ(target.Assign(bad), GEO_NO_MEMORY);
    target = bad;
    ASSERT_EQ(target.Size(), 4);
    EXPECT_EQ(target.Curve(0), first);
    EXPECT_FALSE(target.HasGaps());
    GeoStatus status = 0;
    CPath copy(bad, status);
    EXPECT_EQ(status, GEO_NO_MEMORY);
}

TEST(Path, EndGeometryAppendSnapAndSlices)
{
    std::unique_ptr<CPath> path(Square(0.0));
    C3Point point, tangent;
    double curvature = 1.0;
    ASSERT_EQ(path->EndPointGeometry(1, point, tangent, curvature), 0);
    ExpectNear(point, C3Point(0, 0, 0));
    ExpectNear(tangent, C3Point(0, -1, 0));
    EXPECT_EQ(curvature, 0.0);
    CPath empty;
    EXPECT_EQ(empty.EndPointGeometry(0, point, tangent, curvature), -1);
    EXPECT_EQ(empty.SnapEnds(C3Point(), C3Point()), GEO_BAD_ARGUMENT);

    CPath more;
    more.Add(new TestArc(C3Point(0, 5, 0), 5.0, -kHalfTurn / 2, 0.0), 1);
    ASSERT_EQ(path->Append(more), 0);
    EXPECT_EQ(more.Size(), 0);
    EXPECT_EQ(path->Size(), 5);
    EXPECT_EQ(path->GetEndTrim(), 0.0);

    ASSERT_EQ(path->SnapEnds(C3Point(-1, 0, 0), C3Point(-1, 0, 0)), 0);
    EXPECT_TRUE(path->Closed());
    path->GetStartPoint(point);
    ExpectNear(point, C3Point(-1, 0, 0));
    ASSERT_EQ(path->SnapEnds(C3Point(0, 0, 0), C3Point(-1, 0, 0)), 0);
    EXPECT_FALSE(path->Closed());

    // Slicing: a line becomes its unbounded carrier, a polyline one carrier per segment.
    CPath sliced;
    sliced.Add(new CLine(C3Point(0, 0, 0), C3Point(1, 0, 0)), 1);
    auto* polyline = new CPolyLine;
    for (const C3Point& p : {C3Point(1, 0, 0), C3Point(1, 1, 0), C3Point(2, 1, 0), C3Point(2, 2, 0)})
        polyline->Add(p);
    sliced.Add(polyline, 1);
    ASSERT_EQ(sliced.SplitAtCusps(), 0);
    ASSERT_EQ(sliced.Size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(sliced.Curve(i)->Type(), TYPE_UNBOUNDED_LINE);
    sliced.Curve(3)->GetEndPoint(point);
    ExpectNear(point, C3Point(2, 2, 0));
}

TEST(Path, TransformAndReverseChangeEverythingOrNothing)
{
    std::unique_ptr<CPath> path(Square(0.0));
    CAffine twice(2.0, 2.0);
    ASSERT_EQ(path->Transform(&twice), 0);
    EXPECT_EQ(path->Transform(nullptr), 0);
    C3Point point;
    path->Curve(1)->GetStartPoint(point);
    ExpectNear(point, C3Point(20, 0, 0));

    // The test circle does not transform: the lines before it stay where they were.
    path->Add(new TestCircle(C3Point(), 1.0), 0);
    EXPECT_EQ(path->Transform(&twice), -1);
    path->Curve(1)->GetStartPoint(point);
    ExpectNear(point, C3Point(20, 0, 0));

    // A ray does not reverse: the path keeps its direction.
    CPath withRay;
    withRay.Add(new CLine(C3Point(0, 0, 0), C3Point(1, 0, 0)), 1);
    withRay.Add(new CRay(C3Point(1, 0, 0), C3Point(0, 1, 0)), 1);
    EXPECT_EQ(withRay.Reverse(), -1);
    withRay.Curve(0)->GetStartPoint(point);
    ExpectNear(point, C3Point(0, 0, 0));
}

TEST(Path, LinearisesBetweenItsTrims)
{
    CPath path;
    path.Add(new CLine(C3Point(0, 0, 0), C3Point(4, 0, 0)), 1);
    path.Add(new CLine(C3Point(4, 0, 0), C3Point(4, 4, 0)), 1);
    path.Add(new CLine(C3Point(4, 4, 0), C3Point(0, 4, 0)), 1);
    path.SetStartTrim(0.25);
    path.SetEndTrim(0.5);
    TestPointSink sink;
    ASSERT_EQ(path.Linearize(1e-3, nullptr, nullptr, &sink), 0);
    ASSERT_EQ(sink.points.size(), 4u);
    ExpectNear(sink.points[0], C3Point(1, 0, 0));
    ExpectNear(sink.points[1], C3Point(4, 0, 0));
    ExpectNear(sink.points[2], C3Point(4, 4, 0));
    ExpectNear(sink.points[3], C3Point(2, 4, 0));

    // Through a transform each curve is seen for the call only.
    CAffine lift;
    lift.Move(C3Point(0, 0, 1));
    TestPointSink lifted;
    ASSERT_EQ(path.Linearize(1e-3, nullptr, &lift, &lifted), 0);
    ASSERT_FALSE(lifted.points.empty());
    for (const C3Point& p : lifted.points)
        EXPECT_EQ(p.z, 1.0);
    ExpectNear(lifted.points.back(), C3Point(2, 4, 1));
    EXPECT_EQ(path.Linearize(1e-3, nullptr, nullptr, nullptr), GEO_BAD_ARGUMENT);

    // A single curve runs from the start trim to the end trim.
    CPath single;
    single.Add(new CLine(C3Point(0, 0, 0), C3Point(4, 0, 0)), 1);
    single.SetStartTrim(0.25);
    single.SetEndTrim(0.5);
    TestPointSink one;
    ASSERT_EQ(single.Linearize(1e-3, nullptr, nullptr, &one), 0);
    ASSERT_EQ(one.points.size(), 2u);
    ExpectNear(one.points[1], C3Point(2, 0, 0));
}

TEST(Path, NearestPointHitsAndCrossings)
{
    std::unique_ptr<CPath> path(Square(0.0));
    C3Point nearest;
    double distance = 0.0;
    CCurve* curve = nullptr;
    double t = 0.0;
    int index = -2;
    ASSERT_EQ(path->NearestPoint(C3Point(12, 4, 0), &nearest, &distance, &curve, &t, &index), 0);
    ExpectNear(nearest, C3Point(10, 4, 0));
    EXPECT_EQ(distance, 2.0);
    EXPECT_EQ(curve, path->Curve(1));
    EXPECT_EQ(index, 1);
    EXPECT_NEAR(t, 0.4, 1e-12);
    EXPECT_EQ(path->NearestPoint(C3Point(), nullptr, nullptr, nullptr, nullptr, nullptr), 0);

    CPath empty;
    EXPECT_EQ(empty.NearestPoint(C3Point(), &nearest, &distance, &curve, &t, &index), GEO_NO_RESULT);
    EXPECT_EQ(distance, GEO_INFINITE);
    EXPECT_EQ(curve, nullptr);
    EXPECT_EQ(index, -1);

    EXPECT_TRUE(path->HitTest(C3Point(10, 10.5, 0), 0.6));
    EXPECT_TRUE(path->HitTest(C3Point(5, 0.1, 0), 0.2));
    EXPECT_FALSE(path->HitTest(C3Point(5, 5, 0), 1.0));
    EXPECT_FALSE(empty.HitTest(C3Point(), 1.0));

    CRay ray(C3Point(5, 5, 0), C3Point(1, 0.1, 0));
    int count = 0;
    ASSERT_EQ(path->UpdateIntercepts(&ray, count), 0);
    EXPECT_EQ(count, 1);
    path->SetHidden(1);
    count = 0;
    ASSERT_EQ(path->UpdateIntercepts(&ray, count), 0);
    EXPECT_EQ(count, 0);
    path->SetHidden(0);
    path->SetFillable(0);
    ASSERT_EQ(path->UpdateIntercepts(&ray, count), 0);
    EXPECT_EQ(count, 0);

    // The line version widens the extreme parameters, and a hidden path adds none.
    CUnboundedLine across(C3Point(5, 5, 0), C3Point(1, 0, 0));
    double minPositive = GEO_INFINITE, maxPositive = -GEO_INFINITE;
    double maxNegative = -GEO_INFINITE, minNegative = GEO_INFINITE;
    ASSERT_EQ(path->UpdateIntercepts(&across, 0, &minPositive, &maxPositive, &maxNegative, &minNegative), 0);
    EXPECT_NEAR(minPositive, 5.0, 1e-9);
    EXPECT_NEAR(minNegative, -5.0, 1e-9);
    path->SetHidden(1);
    minPositive = GEO_INFINITE;
    ASSERT_EQ(path->UpdateIntercepts(&across, 0, &minPositive, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(minPositive, GEO_INFINITE);
}

TEST(Path, ExtentsAndWireframe)
{
    CPath path;
    path.Add(new CLine(C3Point(0, 0, 0), C3Point(1, 0, 0)), 1);
    path.Add(new CRay(C3Point(1, 0, 0), C3Point(0, 1, 0)), 1);
    CExtents wire;
    ASSERT_EQ(path.Wireframe(wire, nullptr), 0);
    EXPECT_EQ(wire.MaxY(), 1.0); // a ray's wireframe stops one direction length out
    CExtents box;
    ASSERT_EQ(path.UpdateExtents(1, box, nullptr), 0);
    EXPECT_EQ(box.MaxY(), GEO_INFINITE);
}

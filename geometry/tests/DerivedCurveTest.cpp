/*
 * Exercises curves that are built from other curves: chains of segments, reparametrised, offset
 * and transformed curves, fillets between them, and the cached bounding boxes. The tests place
 * simple lines and arcs so that points, lengths and parameters can be worked out by hand, then run
 * the general curve algorithms on the derived curve. Ownership is checked by deleting or resetting
 * the source before the copy is evaluated. Other tests borrow a base curve that lives on the
 * stack, which has to stay alive as long as the derived curve is used.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "geometry/CAffine.h"
#include "geometry/CCompositeCurve.h"
#include "geometry/CCurvePair.h"
#include "geometry/CGap.h"
#include "geometry/CLine.h"
#include "geometry/CLinearFunction.h"
#include "geometry/CMappedCurve.h"
#include "geometry/COffsetCurve.h"
#include "geometry/COle2Frame.h"
#include "geometry/CPath.h"
#include "geometry/CPlane.h"
#include "geometry/CPolyLine.h"
#include "geometry/CRealArray.h"
#include "geometry/CTransformedCurve.h"
#include "geometry/CUnboundedLine.h"
#include "geometry/tests/TestCurves.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

// The tolerance applies to each coordinate separately, not to the distance between the points.
void ExpectNear(const C3Point& actual, const C3Point& expected, double tol = 1e-9)
{
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

C3Point At(const CCurve& curve, double t)
{
    // Starting from 1e300 makes an evaluation that fails, or succeeds without writing the point,
    // stand out in the comparison that follows. The status uses EXPECT_EQ because this function
    // returns a value.
    C3Point p(1e300, 1e300, 1e300);
    EXPECT_EQ(curve.Evaluate(t, p), 0) << t;
    return p;
}

// Takes the smallest distance from p to the chain's straight pieces. A chain of fewer than two
// points has no piece and gives GEO_INFINITE, which fails a tolerance check instead of passing it.
double DistanceToChain(const std::vector<C3Point>& chain, const C3Point& p)
{
    double best = GEO_INFINITE;
    // Written as i + 1 < size because size() is unsigned: size() - 1 on an empty chain would wrap
    // to a huge number.
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        const CLine segment(chain[i], chain[i + 1]);
        C3Point foot;
        double t = 0.0;
        double d = GEO_INFINITE;
        if (segment.NearestPoint(p, foot, t, d, 0) == GEO_OK)
            best = std::min(best, d);
    }
    return best;
}

// Linearises the curve and checks that the chain starts and ends where the curve does and stays
// within the tolerance of every sampled point.
void ExpectLinearisedWithin(const CCurve& curve, double tolerance)
{
    TestPointSink sink;
    ASSERT_EQ(curve.Linearize(tolerance, nullptr, sink), 0);
    ASSERT_GE(sink.points.size(), 2u);
    ExpectNear(sink.points.front(), At(curve, curve.Start()));
    ExpectNear(sink.points.back(), At(curve, curve.End()));
    // Takes 201 evenly spaced samples, both ends included. The test runs from curve to chain, so
    // it detects corners cut off too widely; the factor 1.01 leaves room for rounding at the
    // limit.
    for (int i = 0; i <= 200; ++i) {
        const double t = curve.Start() + (curve.End() - curve.Start()) * i / 200.0;
        EXPECT_LE(DistanceToChain(sink.points, At(curve, t)), tolerance * 1.01) << t;
    }
}

// Two unit lines: (0, 0) -> (1, 0) -> (1, 1).
CCompositeCurve TwoLines()
{
    // The parameters run on from segment to segment: the first line covers 0 to 1 and the second 1
    // to 2. The lines are locals and the chain is used after they are gone, so Add has to keep
    // copies of its own.
    CCompositeCurve chain;
    const CLine a(C3Point(0, 0, 0), C3Point(1, 0, 0));
    const CLine b(C3Point(1, 0, 0), C3Point(1, 1, 0));
    EXPECT_EQ(chain.Add(&a, 0, 1), 0);
    EXPECT_EQ(chain.Add(&b, 0, 1), 0);
    return chain;
}

// A quarter arc from (0, 1) to (-1, 0) over [pi/2, pi], then a unit line down to (-1, -1).
CCompositeCurve ArcThenLine()
{
    // The chain's parameter starts at 0 although the arc's own starts at pi/2, so the arc covers 0
    // to pi/2 and the line pi/2 to pi/2 + 1. The unequal and shifted domains reveal code that
    // confuses chain parameters with segment parameters.
    CCompositeCurve chain;
    const TestArc arc(C3Point(), 1.0, kPi / 2, kPi);
    const CLine line(C3Point(-1, 0, 0), C3Point(-1, -1, 0));
    EXPECT_EQ(chain.Add(&arc, kPi / 2, kPi), 0);
    EXPECT_EQ(chain.Add(&line, 0, 1), 0);
    return chain;
}

// Joins n points with n - 1 lines. Segment i covers i to i + 1, so the whole part of a chain
// parameter names the segment and the rest is the position along it. Fewer than two points give an
// empty chain.
CCompositeCurve Chain(const std::vector<C3Point>& points)
{
    CCompositeCurve chain;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const CLine line(points[i], points[i + 1]);
        EXPECT_EQ(chain.Add(&line, 0, 1), 0);
    }
    return chain;
}
} // namespace

// ---- composite curves ------------------------------------------------------------------------------

TEST(CompositeCurve, DomainBreakpointsAndEvaluation)
{
    CCompositeCurve chain = TwoLines();
    EXPECT_EQ(chain.Type(), TYPE_COMPOSITE);
    EXPECT_EQ(chain.Complexity(), 10000000);
    EXPECT_EQ(chain.Start(), 0.0);
    EXPECT_EQ(chain.End(), 2.0);
    // Only the interior joints are breakpoints; the ends 0 and 2 are not listed.
    ASSERT_EQ(chain.Breakpoints().Size(), 1);
    EXPECT_EQ(chain.Breakpoints()[0], 1.0);
    ExpectNear(At(chain, 1.5), C3Point(1, 0.5, 0));
    // A parameter exactly on a breakpoint belongs to the segment that starts there.
    EXPECT_EQ(chain.FindSegment(1.0), 1);
    EXPECT_EQ(chain.FindSegment(0.999), 0);
    double next = 0.0;
    EXPECT_EQ(chain.NextCusp(0.5, next), 0);
    EXPECT_EQ(next, 1.0);
    // The search looks strictly past the given parameter, so the joint at 1 does not find itself.
    // With no joint left the call reports no result but still sets next to the end of the chain.
    EXPECT_EQ(chain.NextCusp(1.0, next), GEO_NO_RESULT);
    EXPECT_EQ(next, 2.0);
    double from = 0, to = 0;
    ASSERT_EQ(chain.GetSegmentDomain(1, from, to), 0);
    EXPECT_EQ(from, 1.0);
    EXPECT_EQ(to, 2.0);

    // An open chain is not periodic and refuses points beyond its end; a closed one wraps once.
    C3Point p;
    EXPECT_EQ(chain.Period(), 0.0);
    EXPECT_EQ(chain.Evaluate(2.5, p), -1);
    chain.SetClosed(1);
    EXPECT_EQ(chain.Period(), 2.0);
    // With a period of 2, the parameter 2.5 becomes 0.5, the middle of the first line. Below, 4.5
    // is still 2.5 after one period is taken off, so it is refused.
    ASSERT_EQ(chain.Evaluate(2.5, p), 0);
    ExpectNear(p, C3Point(0.5, 0, 0));
    EXPECT_EQ(chain.Evaluate(4.5, p), -1);
    chain.SetClosed(0);
    // The derivative evaluation of an open chain extrapolates its end segments.
    C3Point d;
    // Past the end, the last line is continued: 2.5 is its own parameter 1.5, giving (1, 1.5). The
    // point-only evaluation above refuses the same parameter.
    ASSERT_EQ(chain.Evaluate(2.5, p, d), 0);
    ExpectNear(p, C3Point(1, 1.5, 0));

    CCompositeCurve empty;
    EXPECT_EQ(empty.Evaluate(0.0, p), -1);
    EXPECT_EQ(empty.GetStartPoint(p), -1);
}

TEST(CompositeCurve, ParametersConvertBothWaysAtAndAroundBreakpoints)
{
    const CCompositeCurve chain = ArcThenLine();
    const double b = kPi / 2;
    // The values close in on the breakpoint from both sides, down to 1e-12, where rounding could
    // choose the wrong segment or leave a segment parameter slightly outside its domain.
    for (double x : {0.0, 0.3, b - 1e-7, b - 1e-12, b, b + 1e-12, b + 1e-7, b + 0.5, b + 1.0}) {
        int index = 0;
        double u = 0.0;
        ASSERT_EQ(chain.CurveToSegment(x, index, u), 0);
        // CurveToSegment counts segments from 1 while Segment counts from 0, hence the
        // subtraction. SegmentToCurve also counts from 1, so for this chain of two segments 0 and
        // 3 are refused below.
        ExpectNear(At(*chain.Segment(index - 1), u), At(chain, x), 1e-12);
        double back = 0.0;
        ASSERT_EQ(chain.SegmentToCurve(index, u, back), 0);
        EXPECT_NEAR(back, x, 1e-12);
    }
    double x = 0.0;
    EXPECT_EQ(chain.SegmentToCurve(0, 0.0, x), -1);
    EXPECT_EQ(chain.SegmentToCurve(3, 0.0, x), -1);

    // The parameter of a closest point evaluates to that point, on either segment.
    struct Case {
        C3Point target;
        C3Point nearest;
        double t;
    } const cases[] = {
        {C3Point(-2, 2, 0), C3Point(-std::sqrt(0.5), std::sqrt(0.5), 0), kPi / 4},
        {C3Point(-2, -0.5, 0), C3Point(-1, -0.5, 0), kPi / 2 + 0.5},
    };
    for (const Case& c : cases) {
        C3Point nearest;
        double t = 0.0;
        double distance = 0.0;
        ASSERT_EQ(chain.PullBack(c.target, nearest, t, distance, 1e-9, GEO_INFINITE), 0);
        ExpectNear(nearest, c.nearest);
        EXPECT_NEAR(t, c.t, 1e-9);
        ExpectNear(At(chain, t), nearest);
        double seeded = 0.0;
        // This overload starts from a guess, here 0.1 away from the answer, and returns the
        // squared distance: the product of the difference with itself below is a dot product.
        ASSERT_EQ(chain.PullBack(c.target, c.t + 0.1, nearest, seeded, distance), 0);
        EXPECT_NEAR(seeded, c.t, 1e-9);
        EXPECT_NEAR(distance, (nearest - c.target) * (nearest - c.target), 1e-9);
    }
}

TEST(CompositeCurve, AddRestrictsOrRefuses)
{
    CCompositeCurve chain;
    const CLine line(C3Point(0, 0, 0), C3Point(4, 0, 0));
    // A segment cannot take a new domain, but it can become the shorter segment.
    ASSERT_EQ(chain.Add(&line, 0.25, 0.75), 0);
    // The line becomes a new segment from x = 1 to x = 3 with its own domain 0 to 1. It therefore
    // adds 1 to the chain's length in parameters, not the 0.5 that was asked for.
    EXPECT_EQ(chain.End(), 1.0);
    ExpectNear(At(chain, 0.0), C3Point(1, 0, 0));
    ExpectNear(At(chain, 1.0), C3Point(3, 0, 0));
    const TestArc arc(C3Point(3, 1, 0), 1.0, -kPi / 2, kPi / 2);
    // The arc can take a shorter domain and keeps its own scale, so it adds pi/2. Centred at (3,
    // 1), it starts at (3, 0), where the line ended, and finishes at (4, 1).
    ASSERT_EQ(chain.Add(&arc, -kPi / 2, 0.0), 0);
    EXPECT_NEAR(chain.End(), 1.0 + kPi / 2, 1e-15);
    ExpectNear(At(chain, chain.End()), C3Point(4, 1, 0));

    // Outside the domain, reversed, or not restrictable: nothing is added.
    EXPECT_EQ(chain.Add(&line, 1.5, 2.0), GEO_BAD_ARGUMENT);
    EXPECT_EQ(chain.Add(&line, 0.8, 0.2), GEO_BAD_ARGUMENT);
    EXPECT_EQ(chain.Add(nullptr, 0, 1), GEO_BAD_ARGUMENT);
    CPolyLine polyline;
    polyline.Add(C3Point(4, 1, 0));
    polyline.Add(C3Point(5, 1, 0));
    polyline.Add(C3Point(5, 2, 0));
    EXPECT_NE(chain.Add(&polyline, 0.5, 2.0), 0);
    // The refused calls left the segments and the breakpoints alone. The two must stay in step,
    // with one breakpoint fewer than segments.
    EXPECT_EQ(chain.NumOfSegments(), 2);
    EXPECT_EQ(chain.Breakpoints().Size(), 1);

    // Built from a path: the first curve from the path's start trim.
    CPath path;
    path.Add(new CLine(C3Point(0, 0, 0), C3Point(2, 0, 0)), 1);
    path.Add(new CLine(C3Point(2, 0, 0), C3Point(2, 2, 0)), 1);
    // The trim cuts the first line at x = 1. What remains is again a line with domain 0 to 1, so
    // the two curves together end at 2 and not at 1.5.
    path.SetStartTrim(0.5);
    // A constructor cannot return a status, so it reports through this argument. Starting at -1
    // shows that success was really written.
    GeoStatus status = -1;
    const CCompositeCurve fromPath(&path, 0, 1, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(fromPath.End(), 2.0);
    ExpectNear(At(fromPath, 0.0), C3Point(1, 0, 0));
    // The second index is inclusive, as the chain above shows by taking both curves with 0 and 1.
    // Index 5 is past the path's last curve.
    const CCompositeCurve bad(&path, 0, 5, status);
    EXPECT_EQ(status, GEO_BAD_ARGUMENT);
}

TEST(CompositeCurve, ReverseRebuildsTheBreakpoints)
{
    CCompositeCurve chain = ArcThenLine();
    const double end = chain.End();
    ASSERT_EQ(chain.Reverse(), 0);
    EXPECT_NEAR(chain.End(), end, 1e-15);
    ASSERT_EQ(chain.Breakpoints().Size(), 1);
    EXPECT_EQ(chain.Breakpoints()[0], 1.0); // the line now comes first
    ExpectNear(At(chain, 0.0), C3Point(-1, -1, 0));
    ExpectNear(At(chain, 0.5), C3Point(-1, -0.5, 0));
    // Halfway through the arc, which now follows the line and so starts at 1. The middle of the
    // arc is the same point in either direction; the ends checked around it show that the
    // direction changed.
    ExpectNear(At(chain, 1.0 + kPi / 4), C3Point(-std::sqrt(0.5), std::sqrt(0.5), 0));
    ExpectNear(At(chain, chain.End()), C3Point(0, 1, 0));
}

TEST(CompositeCurve, SelfIntersections)
{
    // A crossing contributes two chain parameters, one for each passage. The bow tie's diagonals
    // meet at (1, 1), halfway along the first and third segments, hence 0.5 and 2.5.
    struct Case {
        std::vector<C3Point> points;
        GeoStatus status;
        std::vector<double> params;
    } const cases[] = {
        // Touching only at the joints.
        {{C3Point(0, 0, 0), C3Point(1, 0, 0), C3Point(1, 1, 0)}, -1, {}},
        // Closed: the last segment returns to the first, which is no crossing either.
        {{C3Point(0, 0, 0), C3Point(1, 0, 0), C3Point(1, 1, 0), C3Point(0, 1, 0), C3Point(0, 0, 0)}, -1, {}},
        // A bow tie crosses itself once.
        {{C3Point(0, 0, 0), C3Point(2, 2, 0), C3Point(2, 0, 0), C3Point(0, 2, 0)}, 0, {0.5, 2.5}},
    };
    for (const Case& c : cases) {
        CCompositeCurve chain = Chain(c.points);
        CRealArray params;
        // A leftover value must be gone after the call, even when there is no crossing, or the
        // size check below fails.
        params.Add(99.0);
        EXPECT_EQ(chain.SelfIntersect(params, 1e-9), c.status);
        ASSERT_EQ(params.Size(), static_cast<int>(c.params.size()));
        for (std::size_t i = 0; i < c.params.size(); ++i)
            EXPECT_NEAR(params[static_cast<int>(i)], c.params[i], 1e-9);
    }
}

TEST(CompositeCurve, ClosestPointFailsWhenNoSegmentAnswers)
{
    C3Point nearest;
    double t = 0.0;
    double distance = 0.0;
    CCompositeCurve empty;
    EXPECT_EQ(empty.PullBack(C3Point(), nearest, t, distance, 1e-9, GEO_INFINITE), GEO_NO_RESULT);
    // The distance is set even on failure, so a caller comparing distances without looking at the
    // status does not take a leftover 0 for a perfect hit.
    EXPECT_EQ(distance, GEO_INFINITE);
    CCompositeCurve gaps;
    // A gap is a segment that offers no closest point, so a chain holding nothing else must answer
    // like an empty one.
    const CGap gap(C3Point(0, 0, 0), C3Point(1, 0, 0));
    gaps.Add(&gap, 0, 1);
    EXPECT_EQ(gaps.PullBack(C3Point(0.5, 1, 0), nearest, t, distance, 1e-9, GEO_INFINITE), GEO_NO_RESULT);
    EXPECT_EQ(empty.PullBack(C3Point(0.5, 1, 0), 0.5, nearest, t, distance), GEO_NO_RESULT);
}

TEST(CompositeCurve, BaseAlgorithmsRunOnIt)
{
    // Three segments of lengths 1, 2 and 3: the corners at 1 and 2 fall inside the base length's
    // quadrature pieces unless the chain integrates segment by segment.
    CCompositeCurve chain = Chain({C3Point(0, 0, 0), C3Point(1, 0, 0), C3Point(1, 2, 0), C3Point(4, 2, 0)});
    double length = 0.0;
    ASSERT_EQ(chain.Length(length), 0);
    EXPECT_NEAR(length, 6.0, 1e-12);
    // Half of the first segment, all of the second and half of the third: 0.5 + 2 + 1.5 = 4.
    ASSERT_EQ(chain.GetLength(0.5, 2.5, length), 0);
    EXPECT_NEAR(length, 4.0, 1e-12);
    C3Point point;
    double t = 0.0;
    // The first two segments use up 3 of the 3.5, leaving 0.5 along the third from (1, 2). That
    // segment is 3 long but only 1 wide in parameter, so length and parameter differ here.
    ASSERT_EQ(chain.FindPointByLength(3.5, t, point), 0);
    ExpectNear(point, C3Point(1.5, 2, 0), 1e-6);

    C3Point nearest;
    double distance = 0.0;
    ASSERT_EQ(chain.NearestPoint(C3Point(2, 3, 0), nearest, t, distance, 0), 0);
    ExpectNear(nearest, C3Point(2, 2, 0));
    // The foot (2, 2) is 1 along the third segment's length of 3, and that segment starts at
    // parameter 2.
    EXPECT_NEAR(t, 2.0 + 1.0 / 3.0, 1e-9);
    EXPECT_NEAR(distance, 1.0, 1e-9);

    EXPECT_TRUE(chain.HitTest(C3Point(1, 1, 0), 1e-6));
    // The point (2, 1) is exactly 1 away from both the second and the third segment, twice the
    // permitted distance.
    EXPECT_FALSE(chain.HitTest(C3Point(2, 1, 0), 0.5));
    double hit = 0.0;
    // This overload looks along a direction, so the point's height of 7 does not count as distance
    // from the curve.
    EXPECT_TRUE(chain.HitTest(C3Point(2, 2, 7), C3Vector(0, 0, 1), 1e-6, hit));
    EXPECT_NEAR(hit, 2.0 + 1.0 / 3.0, 1e-9);

    ExpectLinearisedWithin(chain, 1e-3);
    ExpectLinearisedWithin(ArcThenLine(), 1e-3);

    CExtents box = chain.GetExtents();
    EXPECT_EQ(box.MaxX(), 4.0);
    EXPECT_EQ(box.MaxY(), 2.0);
}

TEST(CompositeCurve, CopiesTransformsAndProjections)
{
    std::unique_ptr<CCompositeCurve> source(new CCompositeCurve(ArcThenLine()));
    std::unique_ptr<CCurve> clone(source->Clone());
    ASSERT_NE(clone, nullptr);
    // The target already holds two lines, so the assignment has to replace its segments and
    // breakpoints and not add to them.
    CCompositeCurve assigned = TwoLines();
    assigned = *source;
    EXPECT_NE(static_cast<CCompositeCurve*>(clone.get())->Segment(0), source->Segment(0));
    // With the source gone, the evaluations below work only if the clone and the assigned chain
    // own separate segments.
    source.reset();
    ExpectNear(At(*clone, kPi / 4), C3Point(-std::sqrt(0.5), std::sqrt(0.5), 0));
    ExpectNear(At(assigned, kPi / 2 + 1), C3Point(-1, -1, 0));

    CCompositeCurve chain = TwoLines();
    CAffine shift;
    shift.Move(C3Point(0, 0, 3));
    CCurve* moved = nullptr;
    ASSERT_EQ(chain.TransformCopy(shift, moved), 0);
    std::unique_ptr<CCurve> owner(moved);
    ExpectNear(At(*moved, 1.5), C3Point(1, 0.5, 3));
    ExpectNear(At(chain, 1.5), C3Point(1, 0.5, 0));

    // The copy lies at z = 3 and the default plane brings it back to z = 0. The result is still a
    // composite, so its parameters agree with those of the original chain.
    std::unique_ptr<CCurve> flat(moved->ProjectTo(CPlane(), nullptr, true));
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->Type(), TYPE_COMPOSITE);
    EXPECT_TRUE(flat->Is2DCurve());
    ExpectNear(At(*flat, 1.5), C3Point(1, 0.5, 0));
}

// ---- mapped curves ---------------------------------------------------------------------------------

TEST(MappedCurve, ArcLengthCopyOfALineOutlivesTheLine)
{
    auto* line = new CLine(C3Point(0, 0, 0), C3Point(3, 4, 0));
    CCurve* copy = nullptr;
    // The line is 5 long, so the part from 0.2 to 0.8 measures 3 and the copy runs from 0 to 3.
    // Its parameter 1.5 is the middle of that part, the line's own 0.5, at (1.5, 2).
    ASSERT_EQ(line->ArcLengthCopy(0.2, 0.8, copy), 0);
    std::unique_ptr<CCurve> owner(copy);
    delete line;
    EXPECT_EQ(copy->Type(), TYPE_MAPPED);
    EXPECT_EQ(copy->Start(), 0.0);
    EXPECT_NEAR(copy->End(), 3.0, 1e-12);
    EXPECT_EQ(copy->Period(), 0.0);
    ExpectNear(At(*copy, 0.0), C3Point(0.6, 0.8, 0));
    ExpectNear(At(*copy, 1.5), C3Point(1.5, 2.0, 0));
    C3Point p, d;
    ASSERT_EQ(copy->Evaluate(1.0, p, d), 0);
    // Unit speed is what makes the parameter an arc length.
    EXPECT_NEAR(d.Norm(), 1.0, 1e-12);
    double length = 0.0;
    ASSERT_EQ(copy->Length(length), 0);
    EXPECT_NEAR(length, 3.0, 1e-12);
}

TEST(MappedCurve, CopiesCloneTheMap)
{
    const TestArc arc(C3Point(), 2.0, 0.0, kPi);
    auto* original = new CMappedCurve(&arc, new CLinearFunction(0, 1, 0, kPi));
    CMappedCurve copied(*original);
    CMappedCurve assigned(&arc, new CLinearFunction(0, 2, 0, 1));
    assigned = *original;
    const CMappedCurve& same = assigned;
    // This is a self-assignment through a reference. An operator that dropped its map before
    // cloning the source's would destroy the very map it is about to copy.
    assigned = same;
    std::unique_ptr<CCurve> clone(original->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(copied.GetMap(), original->GetMap());
    EXPECT_NE(assigned.GetMap(), original->GetMap());
    EXPECT_EQ(copied.GetBaseCurve(), &arc); // a borrowed base stays borrowed
    // The copies must not share the original's map, or the evaluations below would use a deleted
    // one. The arc is only borrowed and has to outlive all of them. Parameter 0.5 maps to pi/2,
    // the top of the circle at (0, 2).
    delete original;
    for (const CCurve* curve : {static_cast<const CCurve*>(&copied), static_cast<const CCurve*>(&assigned),
                                static_cast<const CCurve*>(clone.get())})
        ExpectNear(At(*curve, 0.5), C3Point(0, 2, 0));
    // Without a base curve and a map there is nothing to clone, so the result is null and
    // evaluating reports a bad argument.
    CMappedCurve empty;
    EXPECT_EQ(empty.Clone(), nullptr);
    C3Point p;
    EXPECT_EQ(empty.Evaluate(0.0, p), GEO_BAD_ARGUMENT);
}

TEST(MappedCurve, BaseAlgorithmsRunOnIt)
{
    // Half a circle of radius 2 run backwards from angle pi to 0 over [0, 2].
    const TestArc arc(C3Point(), 2.0, 0.0, kPi);
    const CMappedCurve mapped(&arc, new CLinearFunction(0, 2, kPi, 0));
    ExpectNear(At(mapped, 0.0), C3Point(-2, 0, 0));
    C3Point point, tangent;
    double curvature = 0.0;
    double speed = 0.0;
    ASSERT_EQ(mapped.Evaluate(1.0, point, tangent, curvature, &speed, nullptr), 0);
    ExpectNear(point, C3Point(0, 2, 0));
    ExpectNear(tangent, C3Point(1, 0, 0));
    EXPECT_NEAR(curvature, -0.5, 1e-12); // clockwise now
    // The speed is the radius times the slope of the map, 2 * pi/2 = pi. It is positive although
    // the map runs downwards; the reversal shows in the tangent and in the sign of the curvature.
    EXPECT_NEAR(speed, kPi, 1e-12);

    double length = 0.0;
    ASSERT_EQ(mapped.Length(length), 0);
    EXPECT_NEAR(length, 2.0 * kPi, 1e-9);
    C3Point nearest;
    double t = 0.0;
    double distance = 0.0;
    ASSERT_EQ(mapped.NearestPoint(C3Point(0, 3, 0), nearest, t, distance, 0), 0);
    EXPECT_NEAR(t, 1.0, 1e-9);
    EXPECT_NEAR(distance, 1.0, 1e-9);
    CMappedCurve pickable(mapped);
    // The point lies about 7e-8 outside the circle of radius 2, well within 1e-6. The centre
    // tested next is 2 away from the whole curve.
    EXPECT_TRUE(pickable.HitTest(C3Point(std::sqrt(2.0), std::sqrt(2.0) + 1e-7, 0), 1e-6));
    EXPECT_FALSE(pickable.HitTest(C3Point(0, 0, 0), 1e-3));
    ExpectLinearisedWithin(mapped, 1e-3);
}

// ---- offset curves ---------------------------------------------------------------------------------

TEST(OffsetCurve, EvaluationsAgreeAboutOneNormal)
{
    const TestCircle circle(C3Point(), 2.0);
    // With offset d measured to the left about the normal and circle curvature k = 0.5, the
    // offset's curvature is k / (1 - kd) and its speed is the circle's speed 2 times |1 - kd|. For
    // d = 4 the factor is -1: the speed stays 2, the tangent turns round, and the curvature
    // measured along the new direction is 0.5 again.
    struct Case {
        double offset;
        // The normal the offset distance is measured about; null stands for +Z. This is separate
        // from the normal passed to Evaluate, which only decides the sign of the curvature.
        C3Point* memberNormal;
        C3Point point0;     // the point at t = 0
        double curvature;   // about +Z
        double speed;
        C3Point tangent0;
    };
    C3Point down(0, 0, -1);
    const Case cases[] = {
        // Inward by 1: radius 1, curvature 0.5 / (1 - 0.5) = 1, half the circle's speed.
        {1.0, nullptr, C3Point(1, 0, 0), 1.0, 1.0, C3Point(0, 1, 0)},
        // About -Z the same offset lies outward: radius 3.
        {1.0, &down, C3Point(3, 0, 0), 1.0 / 3.0, 3.0, C3Point(0, 1, 0)},
        // Past the centre: the offset runs backwards round a circle of radius 2 (on the far side).
        {4.0, nullptr, C3Point(-2, 0, 0), 0.5, 2.0, C3Point(0, -1, 0)},
    };
    for (const Case& c : cases) {
        const COffsetCurve offset(&circle, c.offset, c.memberNormal);
        EXPECT_EQ(offset.Type(), 12);
        C3Point point, tangent, derivative, alone;
        double curvature = 0.0;
        double speed = 0.0;
        // The last argument is null, so the curvature is reported about +Z even in the row where
        // the curve itself was built with a normal of -Z.
        ASSERT_EQ(offset.Evaluate(0.0, point, tangent, curvature, &speed, nullptr), 0);
        ExpectNear(point, c.point0);
        ExpectNear(tangent, c.tangent0);
        EXPECT_NEAR(curvature, c.curvature, 1e-12);
        EXPECT_NEAR(speed, c.speed, 1e-12);
        // The point and its derivative from the other evaluations.
        ASSERT_EQ(offset.Evaluate(0.0, alone), 0);
        ExpectNear(alone, c.point0);
        ASSERT_EQ(offset.Evaluate(0.0, point, derivative), 0);
        ExpectNear(point, c.point0);
        const C3Point ahead = At(offset, 1e-6);
        // This parameter lies just before the domain start at 0, so the offset has to evaluate
        // there as well. The central difference then checks the derivative independently of the
        // formula that produced it.
        const C3Point behind = At(offset, -1e-6);
        ExpectNear(derivative, (ahead - behind) / 2e-6, 1e-6);
        // Asked about the other side, the curvature changes sign and the point stays.
        C3Point other(0, 0, -1);
        ASSERT_EQ(offset.Evaluate(0.0, point, tangent, curvature, &speed, &other), 0);
        ExpectNear(point, c.point0);
        EXPECT_NEAR(curvature, -c.curvature, 1e-12);
    }
}

TEST(OffsetCurve, DomainOfItsOwn)
{
    const TestCircle circle(C3Point(), 2.0);
    COffsetCurve offset(&circle, 1.0, nullptr);
    EXPECT_EQ(offset.Start(), 0.0);
    EXPECT_EQ(offset.End(), GEO_TWO_PI);
    EXPECT_EQ(offset.Period(), GEO_TWO_PI);
    // SetDomain accepts a domain of zero length and refuses only a reversed one. ResetStart and
    // ResetEnd are stricter and refuse to move one end onto the other.
    EXPECT_EQ(offset.SetDomain(1.0, 1.0), 0);
    EXPECT_EQ(offset.SetDomain(2.0, 1.0), GEO_BAD_ARGUMENT);
    ASSERT_EQ(offset.SetDomain(1.0, 3.0), 0);
    EXPECT_EQ(offset.ResetStart(offset.End()), GEO_BAD_ARGUMENT);
    EXPECT_EQ(offset.ResetEnd(offset.Start()), GEO_BAD_ARGUMENT);
    EXPECT_EQ(offset.ResetStart(2.0), 0);
    EXPECT_EQ(offset.Start(), 2.0);
    CRealArray seeds;
    // The seeds have to come from the offset's own domain, now 2 to 3, and include both of its
    // ends, not from the circle's full turn.
    ASSERT_EQ(offset.Seeds(seeds, nullptr, nullptr), 0);
    ASSERT_EQ(seeds.Size(), 5);
    EXPECT_EQ(seeds[0], 2.0);
    EXPECT_EQ(seeds[4], 3.0);
}

TEST(OffsetCurve, BaseAlgorithmsRunOnIt)
{
    auto* circle = new TestCircle(C3Point(), 2.0);
    CCurve* made = nullptr;
    // Offsetting by 1 to the left of a counter-clockwise circle of radius 2 goes inwards and
    // leaves a circle of radius 1, hence the length 2pi.
    ASSERT_EQ(circle->Offset(1.0, made, nullptr), 0);
    std::unique_ptr<CCurve> offset(made);
    delete circle; // the offset keeps its own copy
    double length = 0.0;
    ASSERT_EQ(offset->Length(length), 0);
    EXPECT_NEAR(length, 2.0 * kPi, 1e-9);
    C3Point nearest;
    double t = 0.0;
    double distance = 0.0;
    ASSERT_EQ(offset->NearestPoint(C3Point(0, 0.5, 0), nearest, t, distance, 0), 0);
    ExpectNear(nearest, C3Point(0, 1, 0));
    EXPECT_NEAR(t, kPi / 2, 1e-9);
    EXPECT_TRUE(offset->HitTest(C3Point(0, -1, 0), 1e-6));
    // This point is on the original circle but 1 away from the offset, so a test that reached
    // through to the base curve would wrongly report a hit.
    EXPECT_FALSE(offset->HitTest(C3Point(0, -2, 0), 1e-3));
    ExpectLinearisedWithin(*offset, 1e-3);
}

// ---- transformed curves ----------------------------------------------------------------------------

TEST(TransformedCurve, EvaluatesPointsOnly)
{
    const TestArc arc(C3Point(), 1.0, 0.0, kPi);
    CAffine shift;
    shift.Move(C3Point(1, 2, 0));
    GeoStatus status = -1;
    const CTransformedCurve seen(&arc, &shift, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(seen.Type(), TYPE_TRANSFORMED);
    EXPECT_EQ(seen.Start(), 0.0);
    EXPECT_EQ(seen.End(), kPi);
    // The arc's top (0, 1) is moved by (1, 2) when the point is evaluated; the arc itself is not
    // changed.
    ExpectNear(At(seen, kPi / 2), C3Point(1, 3, 0));
    double length = 0.0;
    // Length is refused, while Linearize below still works and its points keep the distance 1 from
    // the moved centre.
    EXPECT_EQ(seen.Length(length), -1);
    TestPointSink sink;
    ASSERT_EQ(seen.Linearize(1e-3, nullptr, sink), 0);
    for (const C3Point& p : sink.points)
        EXPECT_NEAR(p.DistanceTo(C3Point(1, 2, 0)), 1.0, 1e-12);

    const CTransformedCurve none(nullptr, &shift, status);
    EXPECT_EQ(status, GEO_BAD_ARGUMENT);
    EXPECT_EQ(none.GetBaseCurve(), nullptr);
    EXPECT_EQ(none.Clone(), nullptr);
    std::unique_ptr<CCurve> clone(seen.Clone());
    ASSERT_NE(clone, nullptr);
    // Built by the constructor, the curve only borrows the arc, and its clone borrows the same
    // one. The arc must outlive both, unlike in the next test.
    EXPECT_EQ(static_cast<CTransformedCurve*>(clone.get())->GetBaseCurve(), &arc);
}

TEST(TransformedCurve, TransformCopyOwnsWhatItNeeds)
{
    auto* circle = new TestCircle(C3Point(), 1.0);
    auto* shift = new CAffine;
    shift->Move(C3Point(5, 0, 0));
    CCurve* made = nullptr;
    ASSERT_EQ(circle->TransformCopy(*shift, made), 0);
    std::unique_ptr<CCurve> copy(made);
    EXPECT_EQ(copy->Type(), TYPE_TRANSFORMED);
    // TransformCopy has to take copies of both the circle and the transform, since both are
    // deleted before the first evaluation.
    delete circle;
    delete shift;
    ExpectNear(At(*copy, 0.0), C3Point(6, 0, 0));
    std::unique_ptr<CCurve> second(copy->Clone());
    // The second copy must not depend on the first. At pi the unit circle gives (-1, 0), which the
    // shift moves to (4, 0).
    copy.reset();
    ExpectNear(At(*second, kPi), C3Point(4, 0, 0));
}

// ---- curved corners --------------------------------------------------------------------------------

TEST(CurvePair, RoundsCornersOfCurvesWithoutAClosedForm)
{
    // Mapped lines are not lines to the pair chooser: the generic fillet finds them on offsets.
    const CLine a(C3Point(0, 0, 0), C3Point(1, 0, 0));
    const CLine b(C3Point(1, 0, 0), C3Point(1, 1, 0));
    CMappedCurve first(&a, new CLinearFunction(0, 1, 0, 1));
    CMappedCurve second(&b, new CLinearFunction(0, 1, 0, 1));
    CCurvePair pair(&first, &second, 0);
    struct Case {
        double radius;
        // How much of the first curve, counted back from the corner, the fillet may use; b does
        // the same forwards along the second curve. A radius of 0.3 would need 0.3 of the first
        // line where 0.25 is allowed, so it is halved to 0.15 and the arc starts at 0.85.
        double a;
        double b;
        GeoStatus status;
        // The radius the call leaves behind, which can be smaller than the one requested. In the
        // row expected to fail, this field and the two parameters are not compared.
        double used;
        double t1;
        double t2;
    } const cases[] = {
        {0.2, 1, 1, 0, 0.2, 0.8, 0.2},
        {2.0, 1, 1, 0, 1.0, 0.0, 1.0},      // reduced to what the curves allow
        // Within the last quarter of the first curve only: halved once.
        {0.3, 0.25, 1, 0, 0.15, 0.85, 0.15},
        {0.2, 0.0, 1, -1, 0.2, 0, 0},
    };
    for (const Case& c : cases) {
        // A copy, because RoundCorner overwrites the radius it is given and the table is const.
        double radius = c.radius;
        double t1 = -1.0;
        double t2 = -1.0;
        ASSERT_EQ(pair.RoundCorner(c.a, c.b, radius, t1, t2), c.status) << c.radius;
        if (c.status != 0)
            continue;
        EXPECT_NEAR(radius, c.used, 1e-12);
        EXPECT_NEAR(t1, c.t1, 1e-9);
        EXPECT_NEAR(t2, c.t2, 1e-9);
    }
}

// ---- cached boxes ----------------------------------------------------------------------------------

TEST(CurveExtents, EveryChangeInPlaceDropsTheCachedBox)
{
    // Each row makes a fresh curve, changes it in place and gives the largest x its box must have
    // afterwards. The expected value differs from the original curve's, so a box left over from
    // before the change is noticed.
    struct Case {
        const char* what;
        std::function<CCurve*()> make;
        std::function<void(CCurve&)> change;
        double maxX;
    };
    // The transform rows capture this by reference, so it has to stay alive until the loop over
    // the cases has finished.
    CAffine twice(2.0, 2.0);
    const auto line = [] { return new CLine(C3Point(0, 0, 0), C3Point(1, 1, 0)); };
    const auto polyline = [] {
        auto* p = new CPolyLine;
        p->Add(C3Point(0, 0, 0));
        p->Add(C3Point(1, 1, 0));
        return p;
    };
    // The "line written" and "polyline vertex" rows write through a reference after the accessor
    // has returned. The curve does not see that write, so the box has to be dropped when the
    // reference is handed out.
    const Case cases[] = {
        {"line move", line, [](CCurve& c) { c.Move(C3Point(1, 0, 0)); }, 2.0},
        {"line transform", line, [&](CCurve& c) { c.Transform(twice); }, 2.0},
        {"line snap", line, [](CCurve& c) { c.SnapEnd(SIDE_END, C3Point(3, 0, 0)); }, 3.0},
        {"line reset end", line, [](CCurve& c) { c.ResetEnd(2.0); }, 2.0},
        {"line end point", line, [](CCurve& c) { static_cast<CLine&>(c).SetEndPoint(C3Point(4, 0, 0)); }, 4.0},
        {"line written", line, [](CCurve& c) { static_cast<CLine&>(c).EndPoint().x = 5.0; }, 5.0},
        {"unbounded domain", [] {
             auto* u = new CUnboundedLine(C3Point(0, 0, 0), C3Point(1, 0, 0));
             // An unbounded line needs a finite domain before its box has a meaningful largest x.
             // The change then extends the domain from 1 to 3.
             u->SetDomain(0, 1);
             return u;
         },
         [](CCurve& c) { c.SetDomain(0, 3); }, 3.0},
        {"frame move", [] { return new COle2Frame(C3Point(0, 0, 0), C3Point(1, 1, 0)); },
         [](CCurve& c) { c.Move(C3Point(1, 0, 0)); }, 2.0},
        {"polyline move", polyline, [](CCurve& c) { c.Move(C3Point(1, 0, 0)); }, 2.0},
        {"polyline vertex", polyline, [](CCurve& c) { static_cast<CPolyLine&>(c).Vertex(1).x = 6.0; }, 6.0},
        {"polyline add", polyline, [](CCurve& c) { static_cast<CPolyLine&>(c).Add(C3Point(7, 0, 0)); }, 7.0},
        {"polyline transform", polyline, [&](CCurve& c) { c.Transform(twice); }, 2.0},
        {"composite transform", [] { return new CCompositeCurve(TwoLines()); },
         [&](CCurve& c) { c.Transform(twice); }, 2.0},
        {"composite add", [] { return new CCompositeCurve(TwoLines()); },
         [](CCurve& c) {
             // Starts at (1, 1), where the two lines end, and is a local, so the chain's new box
             // must come from the chain's own copy of it.
             const CLine more(C3Point(1, 1, 0), C3Point(8, 1, 0));
             static_cast<CCompositeCurve&>(c).Add(&more, 0, 1);
         },
         8.0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CCurve> curve(c.make());
        // This call is essential and not just for the message: it fills the cache. Without it the
        // box would be computed for the first time after the change, and a forgotten reset would
        // go unnoticed.
        const double before = curve->GetExtents().MaxX();
        c.change(*curve);
        // Exact equality works because the coordinates involved are small whole numbers, which
        // doubles hold without rounding.
        EXPECT_EQ(curve->GetExtents().MaxX(), c.maxX) << c.what << " (was " << before << ")";
    }
}

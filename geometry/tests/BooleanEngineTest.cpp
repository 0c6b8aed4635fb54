/*
 * Exercises the boolean geometry engine from the outside and checks its graph pieces one at a
 * time. Engine tests feed closed line loops between NewPathIn and EndPathIn, then run
 * ConstructGraph, Operate or WrapUp and compare statuses, junctions and what a recording visitor
 * received. Graph tests build paths and path lists by hand, so that splitting, walking,
 * classifying, joining and ray location can be checked without a whole operation. Order matters
 * throughout: crossings must be recorded before a list is split, and a graph must exist before it
 * is assembled or given twins.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <random>
#include <type_traits>
#include <vector>

#include "geometry/CBoolean.h"
#include "geometry/CBooleanCurve.h"
#include "geometry/CBooleanPath.h"
#include "geometry/CFragment.h"
#include "geometry/CJunction.h"
#include "geometry/CLine.h"
#include "geometry/CPathList.h"
#include "geometry/CRay.h"
#include "geometry/CStorage.h"
#include "geometry/tests/TestDerivativeCurve.h"
#include "host/testing/CancellingContex.h"

// Checked at compile time, so an accidental copy of an object that tests handle by pointer cannot
// slip in; the last two lines check copy assignment only.
static_assert(!std::is_copy_assignable_v<CBoolean> && !std::is_copy_constructible_v<CBoolean>);
static_assert(!std::is_copy_assignable_v<CFragment> && !std::is_copy_constructible_v<CFragment>);
static_assert(!std::is_copy_assignable_v<CBooleanPath> && !std::is_copy_assignable_v<CPathList>);
static_assert(!std::is_copy_assignable_v<CJunction> && !std::is_copy_assignable_v<CBooleanCurve>);

namespace {
// A circle over a parameter domain of its own, so that it can be opened and cut.
class DomainCircle : public TestDerivativeCurve {
public:
    DomainCircle(const C3Point& center, double radius) : m_center(center), m_radius(radius) {}
    // The copy carries the current domain along, so a clone of a cut circle stays cut. Returns
    // null when memory runs out instead of throwing.
    CCurve* Clone() const override { return new (std::nothrow) DomainCircle(*this); }
    double Start() const override { return m_start; }
    double End() const override { return m_end; }
    // Stays a full turn even after the domain has been shortened, because it describes the
    // underlying circle and not the open piece.
    double Period() const override { return GEO_TWO_PI; }
    using TestDerivativeCurve::Evaluate;
    // Writes n + 1 entries to d, which the caller must provide: the point first, then the
    // derivatives in rising order.
    GeoStatus Evaluate(double t, int n, C3Point* d) const override
    {
        const double c = std::cos(t) * m_radius;
        const double s = std::sin(t) * m_radius;
        // Differentiating a circle four times gives the circle back, so four vectors cover every
        // order. The fifth derivative, for example, is cycle[5 % 4] = cycle[1], the same as the
        // first.
        const C3Point cycle[4] = {C3Point(c, s, 0), C3Point(-s, c, 0), C3Point(-c, -s, 0), C3Point(s, -c, 0)};
        // Only the point contains the centre; as a constant it drops out of the derivatives.
        d[0] = m_center + cycle[0];
        for (int i = 1; i <= n; ++i)
            d[i] = cycle[i % 4];
        return GEO_OK;
    }
    // Reports the box of the full circle whatever the domain is. For a cut piece that box may be
    // too large but never too small in x and y.
    GeoStatus UpdateExtents(int, int, CExtents& box, CAffine*) override
    {
        box.Update(m_center - C3Point(m_radius, m_radius, 0));
        box.Update(m_center + C3Point(m_radius, m_radius, 0));
        return GEO_OK;
    }
    // Stores the range unchecked. ResetStart and ResetEnd both come through here and leave the
    // other end as it was.
    GeoStatus SetDomain(double s, double e) override
    {
        m_start = s;
        m_end = e;
        return GEO_OK;
    }
    GeoStatus ResetStart(double t) override { return SetDomain(t, m_end); }
    GeoStatus ResetEnd(double t) override { return SetDomain(m_start, t); }

private:
    C3Point m_center;
    double m_radius;
    double m_start = 0.0;
    double m_end = GEO_TWO_PI;
};

// Records what the engine writes and takes the curves it is given.
class Recorder : public CStorage {
public:
    GeoStatus NewShape() override
    {
        ++shapes;
        return GEO_OK;
    }
    GeoStatus NewPath(int fillable) override
    {
        // Opens a counter that AcceptCurve raises through paths.back(), so a curve may only arrive
        // after NewPath.
        paths.push_back(0);
        fillables.push_back(fillable);
        return GEO_OK;
    }
    GeoStatus AcceptCurve(CCurve* curve, std::int64_t id) override
    {
        // The refusal comes before the curve is stored or counted, so a refused curve is not owned
        // by the recorder. With refuseAfter = 5 the first five curves are taken and the sixth is
        // turned down.
        if (refuseAfter >= 0 && accepted >= refuseAfter)
            return GEO_NOT_AVAILABLE;
        ++accepted;
        ++paths.back();
        ids.push_back(id);
        owned.emplace_back(curve);
        return GEO_OK;
    }
    GeoStatus WrapUpPath() override { return GEO_OK; }
    GeoStatus WrapUpShape(std::int64_t id, int, int) override
    {
        shapeIds.push_back(id);
        return GEO_OK;
    }
    int shapes = 0;
    int accepted = 0;
    // A negative value switches the refusal off.
    int refuseAfter = -1;
    std::vector<int> paths, fillables;
    std::vector<std::int64_t> ids, shapeIds;
    // Keeps accepted curves alive until the recorder goes, so the test need not delete them.
    std::vector<std::unique_ptr<CCurve>> owned;
};

// The returned path belongs to the caller, who hands it to a list or junction or deletes it. Uses
// EXPECT because the fatal ASSERT macros only compile in functions returning void.
CBooleanPath* LinePath(const std::vector<C3Point>& corners, bool close, double tolerance = 1e-6)
{
    auto* path = new CBooleanPath(close, close, 0);
    // Four corners give four lines when closed, the last running back to the first corner through
    // the modulo, and three when open. The count is unsigned, so corners must not be empty.
    const size_t n = close ? corners.size() : corners.size() - 1;
    for (size_t i = 0; i < n; ++i)
        EXPECT_EQ(path->AcceptCurve(new CLine(corners[i], corners[(i + 1) % corners.size()]), tolerance, 5), 0);
    return path;
}

// Feeds one closed fillable path of lines.
void FeedPolygon(CBoolean& engine, const std::vector<C3Point>& corners, std::int64_t id = 9)
{
    // A failing ASSERT leaves only this helper; the calling test carries on with whatever was fed
    // so far.
    ASSERT_EQ(engine.NewPathIn(1, 1, id), 0);
    for (size_t i = 0; i < corners.size(); ++i)
        ASSERT_EQ(engine.AcceptCurve(new CLine(corners[i], corners[(i + 1) % corners.size()]), id), 0);
    ASSERT_EQ(engine.EndPathIn(), 0);
}

// Same corners in opposite order: the shoelace sum gives -100 for this one and +100 for the next,
// and the tests rely on that sign.
const std::vector<C3Point> kClockwiseSquare = {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}};
const std::vector<C3Point> kCounterClockwiseSquare = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
} // namespace

TEST(BooleanEngine, InputNeedsAnOpenClosedFillablePath)
{
    CBoolean engine(3, 1e-6, nullptr);
    // Each of the two flags alone is enough for a refusal: this engine takes neither an open path
    // nor an unfillable one.
    EXPECT_EQ(engine.NewPathIn(0, 1, 4), 14);
    EXPECT_EQ(engine.NewPathIn(1, 0, 4), 14);
    // The refused calls opened no path, so a curve has nowhere to go. Ending a path that was never
    // opened is still accepted and adds nothing.
    EXPECT_EQ(engine.AcceptCurve(new CLine(C3Point(0, 0, 0), C3Point(1, 0, 0)), 4), 2100);
    EXPECT_EQ(engine.EndPathIn(), 0);
    EXPECT_EQ(engine.FirstList().Count(), 0);

    // An empty path is dropped; a degenerate slice never enters.
    ASSERT_EQ(engine.NewPathIn(1, 1, 4), 0);
    EXPECT_EQ(engine.EndPathIn(), 0);
    EXPECT_EQ(engine.FirstList().Count(), 0);
    ASSERT_EQ(engine.NewPathIn(1, 1, 4), 0);
    ASSERT_EQ(engine.AcceptCurve(new CLine(C3Point(0, 0, 0), C3Point(3, 4, 0)), 4), 0);
    ASSERT_EQ(engine.EndPathIn(), 0);
    ASSERT_EQ(engine.FirstList().Count(), 1);
    CBooleanPath* path = engine.FirstList().Path(0);
    // The path holds a slice and not the bounded line that was fed, which shows in the reported
    // type.
    EXPECT_EQ(path->FirstCurve()->Type(), TYPE_UNBOUNDED_LINE);
    // Boxes are widened by the tolerance on their sides, so 0 becomes -1e-6 and 4 becomes
    // 4.000001. The margin of 1e-12 is fine enough to notice if the widening were lost.
    EXPECT_NEAR(path->Extents().MinX(), -1e-6, 1e-12);
    EXPECT_NEAR(path->Extents().MaxY(), 4 + 1e-6, 1e-12);
    EXPECT_NEAR(engine.InputExtents().MaxX(), 3 + 1e-6, 1e-12);
}

TEST(BooleanEngine, JunctionLookupReturnsTheFirstJunctionWithinTheTolerance)
{
    const double tol = 1e-4;
    CBoolean engine(3, tol, nullptr);
    CJunction* a = engine.GetJunction(C3Point(0, 0, 0));
    EXPECT_EQ(engine.GetJunction(C3Point(0.5 * tol, -0.5 * tol, 0)), a);
    // At 1.5 tolerances from the first junction this point is too far to match, yet both junctions
    // have points in common that lie within reach of either.
    CJunction* b = engine.GetJunction(C3Point(1.5 * tol, 0, 0));
    EXPECT_NE(b, a);
    // Within the tolerance of both: the earlier one.
    EXPECT_EQ(engine.GetJunction(C3Point(0.75 * tol, 0, 0)), a);
    // A distance equal to the tolerance does not match, so the comparison is strict and a third
    // junction appears at index 2.
    CJunction* c = engine.GetJunction(C3Point(0, tol, 0)); // exactly one tolerance away
    EXPECT_EQ(c, engine.Junction(2));

    // Against a plain scan over random points clustered so that many fall near cell borders:
    // about the origin, across it into negative coordinates, and far from it on the negative side.
    std::mt19937 random(7);
    // Grid offsets span 0 to 28 tolerances, so the origin of -14 tolerances spreads the points
    // about evenly on both sides of zero.
    for (const double origin : {0.0, -14.0 * tol, -1234.5678}) {
        CBoolean indexed(3, tol, nullptr);
        std::vector<C3Point> points;
        std::uniform_int_distribution<int> grid(0, 40);
        std::uniform_real_distribution<double> jitter(-0.6 * tol, 0.6 * tol);
        for (int i = 0; i < 3000; ++i) {
            // Steps of 0.7 tolerance with a jitter of up to 0.6 put many points within reach of
            // several junctions; every third point also leaves the plane. The order in which the
            // arguments draw their numbers is up to the compiler, but the check holds for any
            // sequence.
            const C3Point p(origin + grid(random) * 0.7 * tol + jitter(random),
                            origin + grid(random) * 0.7 * tol + jitter(random), i % 3 ? 0.0 : jitter(random));
            // The scan stops at the first match in order of creation. A point is remembered only
            // when it makes a new junction, so index k here and Junction(k) in the engine denote
            // the same place.
            int expected = -1;
            for (size_t k = 0; k < points.size() && expected < 0; ++k)
                if (points[k].Equal(p, tol))
                    expected = static_cast<int>(k);
            CJunction* found = indexed.GetJunction(p);
            if (expected < 0) {
                ASSERT_EQ(found, indexed.Junction(static_cast<int>(points.size()))) << origin << ", " << i;
                points.push_back(p);
            } else {
                ASSERT_EQ(found, indexed.Junction(expected)) << origin << ", " << i;
            }
        }
    }

    // With tolerance 0 no point matches another.
    CBoolean exact(3, 0.0, nullptr);
    // Follows from the strict comparison: a distance of 0 is not less than a tolerance of 0. The
    // two calls may run in either order without changing the outcome.
    EXPECT_NE(exact.GetJunction(C3Point(1, 1, 0)), exact.GetJunction(C3Point(1, 1, 0)));
}

TEST(BooleanEngine, ClosedLineNeverEntersTheGraphButACircleDoes)
{
    CBoolean engine(3, 1e-6, nullptr);
    ASSERT_EQ(engine.NewPathIn(1, 1, 1), 0);
    ASSERT_EQ(engine.AcceptCurve(new CLine(C3Point(2, 2, 0), C3Point(2, 2, 0)), 1), 0);
    ASSERT_EQ(engine.EndPathIn(), 0);
    ASSERT_EQ(engine.NewPathIn(1, 1, 2), 0);
    ASSERT_EQ(engine.AcceptCurve(new DomainCircle(C3Point(0, 0, 0), 5), 2), 0);
    ASSERT_EQ(engine.EndPathIn(), 0);
    ASSERT_EQ(engine.ConstructGraph(nullptr), 0);
    // Had the line of zero length entered, a second junction would stand at (2, 2).
    ASSERT_EQ(engine.JunctionCount(), 1);
    CJunction* junction = engine.Junction(0);
    // Both ends of the circle meet at this junction, yet the path is listed there once and not
    // once for each end.
    ASSERT_EQ(junction->Count(), 1);
    EXPECT_EQ(junction->Path(0)->StartJunction(), junction);
    EXPECT_EQ(junction->Path(0)->EndJunction(), junction);
    // Building the graph empties the list the paths were fed into.
    EXPECT_EQ(engine.FirstList().Count(), 0);
}

TEST(BooleanEngine, CancelledContextStopsTheGraph)
{
    CBoolean engine(3, 1e-6, nullptr);
    FeedPolygon(engine, kClockwiseSquare);
    hosttest::CancellingContex context;
    context.cancel = true;
    EXPECT_EQ(engine.ConstructGraph(&context), 13);
    EXPECT_EQ(context.GetStatus(), DELV_CANCELLED);

    // Assemble needs a finished graph, so this one is built without a context, which cannot be
    // cancelled.
    CBoolean built(3, 1e-6, nullptr);
    FeedPolygon(built, kClockwiseSquare);
    ASSERT_EQ(built.ConstructGraph(nullptr), 0);
    // The first cancellation left its status in the context. It is reset so that the last check
    // sees what Assemble reports; the cancel flag itself is still set.
    context.SetStatus(DELV_STARTED);
    EXPECT_EQ(built.Assemble(&context), 13);
    EXPECT_EQ(context.GetStatus(), DELV_CANCELLED);
}

TEST(BooleanEngine, RealisticToleranceFollowsTheCoordinates)
{
    CBoolean engine(3, 1e-4, nullptr);
    EXPECT_DOUBLE_EQ(engine.RealisticTolerance(), 1e-4);
    // The largest magnitude is 5e8 and a billionth of it is 0.5, which outweighs the requested
    // 1e-4. The far corner is negative, so a rule that looked only at the largest coordinate, 10,
    // would miss it.
    FeedPolygon(engine, {{-5e8, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    EXPECT_NEAR(engine.RealisticTolerance(), 0.5, 1e-9);
}

TEST(BooleanEngine, WrapUpWritesTheClockwiseLoop)
{
    Recorder recorder;
    CBoolean engine(3, 1e-6, &recorder);
    // With no input WrapUp succeeds without opening a shape.
    EXPECT_EQ(engine.WrapUp(), 0) << "nothing fed";
    EXPECT_EQ(recorder.shapes, 0);
    // Differs from the path id 9 on purpose: curves must come out with the id they were fed with,
    // the shape with the engine's own.
    engine.SetID(77);
    FeedPolygon(engine, kClockwiseSquare, 9);
    ASSERT_EQ(engine.WrapUp(), 0);
    EXPECT_EQ(recorder.shapes, 1);
    EXPECT_EQ(recorder.paths, std::vector<int>{4});
    EXPECT_EQ(recorder.fillables, std::vector<int>{1});
    EXPECT_EQ(recorder.ids, (std::vector<std::int64_t>{9, 9, 9, 9}));
    EXPECT_EQ(recorder.shapeIds, std::vector<std::int64_t>{77});
    EXPECT_EQ(engine.FirstList().Count(), 0);

    // The bare base class as visitor makes WrapUp fail, where the overrides in Recorder let it
    // succeed.
    CStorage nothing;
    CBoolean plain(3, 1e-6, &nothing);
    FeedPolygon(plain, kClockwiseSquare);
    EXPECT_EQ(plain.WrapUp(), -1);
}

TEST(BooleanEngine, VisitorStoppingEarlyLeavesNothingBehind)
{
    // Two separate loops; the visitor refuses the sixth curve. Under the sanitizer build a path left
    // behind would show as a leak.
    Recorder recorder;
    // The loops have eight sides together, so the refusal falls inside the second loop written,
    // with one loop delivered and the other begun.
    recorder.refuseAfter = 5;
    CBoolean engine(3, 1e-6, &recorder);
    FeedPolygon(engine, kClockwiseSquare);
    FeedPolygon(engine, {{20, 0, 0}, {20, 10, 0}, {30, 10, 0}, {30, 0, 0}});
    EXPECT_EQ(engine.WrapUp(), -1);
    EXPECT_EQ(recorder.accepted, 5);
    EXPECT_EQ(engine.FirstList().Count(), 0);
}

TEST(BooleanEngine, OperateOnEmptyIntersectionPurges)
{
    CBoolean engine(2, 1e-6, nullptr);
    // An operand without paths makes the intersection empty for good, and the engine remembers
    // this. The square fed afterwards is therefore dropped by the next Operate.
    EXPECT_EQ(engine.Operate(1), 0);
    EXPECT_EQ(engine.EmptyIntersection(), 1);
    FeedPolygon(engine, kClockwiseSquare);
    EXPECT_EQ(engine.Operate(2), 0);
    EXPECT_EQ(engine.FirstList().Count(), 0);
}

TEST(BooleanGraph, CrossingSegmentsSplitIntoFourPieces)
{
    CPathList list;
    list.Add(LinePath({{0, 0, 0}, {10, 10, 0}}, false));
    list.Add(LinePath({{0, 10, 0}, {10, 0, 0}}, false));
    // The list is intersected with itself. This only notes the crossings on the curves; the
    // cutting is left to SplitAtIntersections.
    ASSERT_EQ(list.GetIntersections(list, 1e-6), 0);
    ASSERT_EQ(list.SplitAtIntersections(1e-6), 0);
    ASSERT_EQ(list.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        C3Point start, end;
        ASSERT_EQ(list.Path(i)->GetEndPoints(start, end), 0);
        const C3Point middle(5, 5, 0);
        // The diagonals cross at (5, 5), so every piece must have one end there. The next check
        // rules out pieces shrunk to a point.
        EXPECT_TRUE(start.Equal(middle, 1e-9) || end.Equal(middle, 1e-9)) << i;
        EXPECT_FALSE(start.Equal(end, 1e-3));
    }
}

TEST(BooleanGraph, CrossingAtAnEndCutsNothing)
{
    CPathList list;
    list.Add(LinePath({{0, 0, 0}, {10, 0, 0}}, false));
    // The upright line crosses 5e-8 before the end of the level one, well within the tolerance of
    // 1e-6. The level line stays whole while the upright one is cut in its middle, giving 1 + 2 =
    // 3 paths.
    list.Add(LinePath({{10 - 5e-8, -5, 0}, {10 - 5e-8, 5, 0}}, false));
    ASSERT_EQ(list.GetIntersections(list, 1e-6), 0);
    ASSERT_EQ(list.SplitAtIntersections(1e-6), 0);
    EXPECT_EQ(list.Count(), 3);
    for (int i = 0; i < list.Count(); ++i) {
        double length = 0.0;
        ASSERT_EQ(list.Path(i)->Length(length), 0);
        // The expected lengths are about 10, 5 and 5; a sliver of 5e-8 cut from the level line
        // would fail here.
        EXPECT_GT(length, 1.0);
    }
}

TEST(BooleanGraph, CutLineKeepsItsRemainingCrossings)
{
    CBooleanPath path(0, 0, 0);
    ASSERT_EQ(path.AcceptCurve(new CLine(C3Point(0, 0, 0), C3Point(4, 0, 0)), 1e-6, 1), 0);
    CBooleanCurve* curve = path.Curve(0);
    // Crossings are planted by hand, so that splitting is tested without the intersection code.
    ASSERT_EQ(curve->UpdateIntersections(0.1, 1e-6), 0);
    ASSERT_EQ(curve->UpdateIntersections(0.25, 1e-6), 0);
    std::vector<double> cuts;
    for (;;) {
        CBooleanPath* piece = nullptr;
        const GeoStatus status = path.Split(1e-6, piece);
        // Status 14 says that no crossing is left to cut at, which is the normal way out of this
        // loop.
        if (status == 14)
            break;
        ASSERT_EQ(status, 0);
        ASSERT_NE(piece, nullptr);
        C3Point start, end;
        piece->GetEndPoints(start, end);
        cuts.push_back(start.x);
        // Split hands each piece to the caller, who has to delete it.
        delete piece;
    }
    ASSERT_EQ(cuts.size(), 2u);
    // The crossing farthest along is cut first: 0.25 of length 4 gives 1.0. The one at 0.1 still
    // refers to the original line and gives 0.4; rescaled to the remaining piece it would give
    // 0.1.
    EXPECT_NEAR(cuts[0], 1.0, 1e-9);
    EXPECT_NEAR(cuts[1], 0.4, 1e-9);
}

TEST(BooleanGraph, ClosedCurveWithTwoCrossingsOpensIntoTwoPaths)
{
    CPathList list;
    auto* path = new CBooleanPath(1, 1, 3);
    ASSERT_EQ(path->AcceptCurve(new DomainCircle(C3Point(0, 0, 0), 5), 1e-6, 3), 0);
    list.Add(path);
    path->Curve(0)->UpdateIntersections(1.0, 1e-6);
    path->Curve(0)->UpdateIntersections(4.0, 1e-6);
    ASSERT_EQ(list.SplitAtIntersections(1e-6), 0);
    // The arcs run from 1 to 4 and from 4 round to 1. One of them passes the seam at parameter 0,
    // which must not become a third cut, and each ends where the other starts.
    ASSERT_EQ(list.Count(), 2);
    C3Point a0, a1, b0, b1;
    list.Path(0)->GetEndPoints(a0, a1);
    list.Path(1)->GetEndPoints(b0, b1);
    EXPECT_TRUE(a0.Equal(b1, 1e-9));
    EXPECT_TRUE(a1.Equal(b0, 1e-9));
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(list.Path(i)->Closed());
}

TEST(BooleanGraph, ForwardTakesTheLongestRightAngleTurn)
{
    CJunction from(C3Point(0, -10, 0));
    CJunction corner(C3Point(0, 0, 0));
    CBooleanPath* arriving = LinePath({{0, -10, 0}, {0, 0, 0}}, false);
    // LinePath sets no junctions. Adding the path here serves its start, and its far end is tied
    // to the corner by hand on the next line.
    from.Add(arriving);
    arriving->SetEndJunction(&corner);
    const double off = 89.9 * GEO_PI / 180.0;
    corner.Add(LinePath({{0, 0, 0}, {5, 0, 0}}, false));
    corner.Add(LinePath({{0, 0, 0}, {8, 0, 0}}, false));
    corner.Add(LinePath({{0, 0, 0}, {-9, 0, 0}}, false)); // a left turn
    // The walk arrives heading up, and this path turns right by 89.9 degrees. It is the longest at
    // 20, but it must not count as a tie with the paths turning by a full 90 degrees.
    corner.Add(LinePath({{0, 0, 0}, {20 * std::sin(off), 20 * std::cos(off), 0}}, false));
    CBooleanPath* current = arriving;
    CBooleanPath* next = nullptr;
    EXPECT_EQ(corner.Forward(current, next), 0);
    // Of the two right-angle turns, with lengths 5 and 8, the longer wins. Forward also links the
    // two paths in both directions, as the next checks show.
    ASSERT_EQ(next, corner.Path(1));
    EXPECT_EQ(next->Previous(), arriving);
    EXPECT_EQ(arriving->Next(), next);

    // With no current path the walk starts with the junction's first path.
    current = nullptr;
    corner.Forward(current, next);
    EXPECT_EQ(next, corner.Path(0));
}

TEST(BooleanGraph, OrientLeavesTheInsideOnTheLeft)
{
    for (const auto* corners : {&kCounterClockwiseSquare, &kClockwiseSquare}) {
        CPathList list;
        list.Add(LinePath(*corners, true));
        ASSERT_EQ(list.Orient(), 0);
        ASSERT_EQ(list.Count(), 1);
        int orientation = 0;
        ASSERT_EQ(list.Path(0)->Orientation(orientation), 0);
        // Both squares end with the same orientation, so Orient turns the clockwise one round and
        // leaves the other alone.
        EXPECT_EQ(orientation, 1);
    }
}

TEST(BooleanGraph, UnionOrIntersectKeepsMatchingStatuses)
{
    CPathList list;
    for (int status : {0, 1, -1, 2, 3, 4}) {
        auto* path = new CBooleanPath(0, 0, status);
        path->SetStatus(status);
        list.Add(path);
    }
    // Keeps paths with the requested status and those with status 1, in their old order; -1 goes
    // although it differs from 1 only in sign.
    list.UnionOrIntersect(2);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Path(0)->Status(), 1);
    EXPECT_EQ(list.Path(1)->Status(), 2);
}

TEST(BooleanGraph, HitTestAndArea)
{
    CPathList list;
    list.Add(LinePath(kCounterClockwiseSquare, true));
    EXPECT_EQ(list.HitTest(C3Point(3, 4, 0)), 1);
    EXPECT_EQ(list.HitTest(C3Point(13, 4, 0)), 0);
    double area = 0.0;
    ASSERT_EQ(list.GetArea(area), 0);
    EXPECT_NEAR(area, 100.0, 1e-9);
    CPathList empty;
    EXPECT_EQ(empty.HitTest(C3Point(3, 4, 0)), 0);
}

TEST(BooleanGraph, DestroyingAPathClearsTheLinksToIt)
{
    auto* a = new CBooleanPath(0, 0, 0);
    auto* b = new CBooleanPath(0, 0, 0);
    auto* c = new CBooleanPath(0, 0, 0);
    // LinkTo names the predecessor: b now follows a. Closes searches along these links, so c
    // reaches a but a does not reach c until the ring is shut.
    b->LinkTo(a);
    c->LinkTo(b);
    EXPECT_TRUE(c->Closes(a));
    EXPECT_FALSE(a->Closes(c));
    a->LinkTo(c); // a ring: every path closes it
    EXPECT_TRUE(b->Closes(c));
    // Deleting the middle path clears the pointers its neighbours held to it. The link from c to a
    // remains until a is deleted, so deleting c last touches no freed path.
    delete b;
    EXPECT_EQ(a->Next(), nullptr);
    EXPECT_EQ(c->Previous(), nullptr);
    delete a;
    delete c;
}

TEST(BooleanGraph, SharedSideSurvivesOnceWhenClassified)
{
    // Two counter-clockwise squares side by side, each side its own path.
    auto sides = [](double x0, CPathList& list) {
        // The sides are numbered bottom, right, top, left. The line at x = 10 is therefore path 1
        // of the first square, running up, and path 3 of the second, running down.
        const std::vector<C3Point> c = {{x0, 0, 0}, {x0 + 10, 0, 0}, {x0 + 10, 10, 0}, {x0, 10, 0}};
        for (int i = 0; i < 4; ++i)
            list.Add(LinePath({c[i], c[(i + 1) % 4]}, false));
    };
    CPathList first, second;
    sides(0, first);
    sides(10, second);
    // Classifying one list also marks the coinciding side in the other: path 3 of the second list
    // has its status before that list is classified itself, and keeps it afterwards.
    ASSERT_EQ(first.Classify(second), 0);
    EXPECT_EQ(first.Path(1)->Status(), -1) << "the shared side runs the other way in the second square";
    EXPECT_EQ(second.Path(3)->Status(), 4);
    for (int i : {0, 2, 3})
        EXPECT_EQ(first.Path(i)->Status(), 3) << i;
    ASSERT_EQ(second.Classify(first), 0);
    EXPECT_EQ(second.Path(3)->Status(), 4);
    for (int i : {0, 1, 2})
        EXPECT_EQ(second.Path(i)->Status(), 3) << i;
}

TEST(BooleanGraph, JoiningChainsATriangleIntoOneClosedPath)
{
    CFragment engine(1e-6, nullptr);
    const C3Point p(0, 0, 0), q(10, 0, 0), r(4, 7, 0);
    for (auto [a, b] : {std::pair{p, q}, std::pair{q, r}, std::pair{r, p}}) {
        // This engine accepts open, unfillable paths, where the plain engine above answers 14.
        ASSERT_EQ(engine.NewPathIn(0, 0, 0), 0);
        ASSERT_EQ(engine.AcceptCurve(new CLine(a, b), 0), 0);
        ASSERT_EQ(engine.EndPathIn(), 0);
    }
    ASSERT_EQ(engine.ConstructGraph(nullptr), 0);
    // Gives each path a reversed partner, so that a chain can be walked in either direction. It
    // works on the graph and so has to follow ConstructGraph.
    ASSERT_EQ(engine.CreateTwins(nullptr), 0);
    CBooleanPath* head = engine.Junction(0)->Path(0);
    ASSERT_EQ(head->PathHead(), 1);
    EXPECT_EQ(head->Twin()->Status(), 1);
    GeoStatus status = 0;
    // The end junction is asked for anew in each step because the chain's end moves as curves are
    // appended. The bound of ten keeps a chain that never closes from hanging the test.
    for (int step = 0; step < 10 && status == 0; ++step)
        status = head->EndJunction()->Extend(head);
    // Here 14 ends the growth: the chain p, q, r has come back to p. Closing also made it
    // fillable, though its pieces were fed with that flag off.
    ASSERT_EQ(status, 14);
    EXPECT_EQ(head->CurveCount(), 3);
    EXPECT_EQ(head->Status(), 2);
    EXPECT_TRUE(head->Fillable());
    C3Point start, end;
    head->GetEndPoints(start, end);
    EXPECT_TRUE(start.Equal(end, 1e-9));

    // The chain and its reversed twin both closed; the first junction to yield takes one of them.
    CBooleanPath* twin = head->Twin();
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->CurveCount(), 3);
    CPathList chains;
    for (int j = 0; j < engine.JunctionCount(); ++j)
        ASSERT_EQ(engine.Junction(j)->YieldPaths(chains), 0);
    ASSERT_EQ(chains.Count(), 1);
    EXPECT_TRUE(chains.Path(0) == head || chains.Path(0) == twin);
    EXPECT_EQ(chains.Path(0)->CurveCount(), 3);
}

TEST(BooleanGraph, LocateFindsTheNearestEnclosingBoundary)
{
    std::unique_ptr<CBooleanPath> square(LinePath(kCounterClockwiseSquare, true));
    // The ray runs right from (5, 4) and meets the side x = 10 after 5 units. One crossing is odd,
    // hence inside.
    const CRay ray(C3Point(5, 4, 0), C3Point(1, 0, 0));
    double nearest = GEO_INFINITE;
    int inside = 0;
    ASSERT_EQ(square->Locate(ray, nearest, inside), 0);
    EXPECT_EQ(inside, 1);
    EXPECT_NEAR(nearest, 5.0, 1e-9);

    // Result 1 means clearly nearer than the value passed in, 2 a tie and 0 farther away.
    // Differences of 2e-4 and 1e-4 still count as ties, and the smaller distance is kept in each
    // case.
    struct Case {
        double nearest;
        int result;
        double after;
    } const cases[] = {{10.0, 1, 5.0}, {5.0002, 2, 5.0}, {4.9999, 2, 4.9999}, {4.0, 0, 4.0}};
    for (const Case& c : cases) {
        double n = c.nearest;
        int result = 0;
        // Cleared for every case, because the crossings found are counted on top of the value
        // passed in.
        inside = 0;
        ASSERT_EQ(square->Locate(ray, n, result, inside), 0);
        EXPECT_EQ(result, c.result) << c.nearest;
        EXPECT_NEAR(n, c.after, 1e-9);
        EXPECT_EQ(inside, 1);
    }
    // Outside: an even number of crossings.
    const CRay outside(C3Point(-5, 4, 0), C3Point(1, 0, 0));
    nearest = GEO_INFINITE;
    inside = 0;
    ASSERT_EQ(square->Locate(outside, nearest, inside), 0);
    EXPECT_EQ(inside, 0);
}

/*
 * Runs whole operations on small drawings and measures what comes out: union, intersection,
 * difference, faces of a fragment, picking, trimming, joining and plain combining. Helpers turn
 * outlines or loose segments into curves, feed them as operands and finish each operand with
 * Operate; WrapUp then writes the result to a recording visitor that rebuilds it as regions.
 * Results are judged by signed area, by probe points and by loop counts, so the tests do not
 * depend on where a loop starts. Further tests let the visitor refuse curves or cancel in the
 * middle of writing, to check that the engine reports this and keeps or releases what was not
 * written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "geometry/CBoolean.h"
#include "geometry/CBooleanCurve.h"
#include "geometry/CCombine.h"
#include "geometry/CDrawRegion.h"
#include "geometry/CEllipArc.h"
#include "geometry/CFragment.h"
#include "geometry/CJoin.h"
#include "geometry/CJunction.h"
#include "geometry/CLine.h"
#include "geometry/CRegion.h"
#include "geometry/CStorage.h"
#include "geometry/CSubtract.h"
#include "geometry/CTrim.h"
#include "geometry/CUnboundedLine.h"
#include "geometry/CUser.h"

// Tests here hold engines by value or through unique_ptr and never copy them; these checks make an
// accidental copy a compile error.
static_assert(!std::is_copy_constructible_v<CSubtract> && !std::is_copy_assignable_v<CSubtract>);
static_assert(!std::is_copy_constructible_v<CCombine> && !std::is_copy_assignable_v<CCombine>);
static_assert(!std::is_copy_constructible_v<CTrim> && !std::is_copy_assignable_v<CTrim>);
static_assert(!std::is_copy_constructible_v<CJoin> && !std::is_copy_assignable_v<CJoin>);
static_assert(!std::is_copy_constructible_v<CDrawRegion> && !std::is_copy_assignable_v<CDrawRegion>);
static_assert(!std::is_copy_constructible_v<CBooleanPath> && !std::is_copy_assignable_v<CBooleanPath>);

namespace {
constexpr double kPi = 3.14159265358979323846;

// Turns what an engine writes into regions, one per shape, so that results can be measured and
// probed like any region.
class RegionRecorder : public CStorage {
public:
    GeoStatus NewShape() override
    {
        // Later paths go to the newest region, so a shape must be opened before WrapUpPath is
        // called.
        shapes.push_back(std::make_unique<CRegion>());
        return GEO_OK;
    }
    GeoStatus NewPath(int flag) override
    {
        // Paths are refused as well as curves. When the limit falls on the end of a path, as with
        // pieces of a single curve, it is the next NewPath that reports the failure.
        if (failAfterCurves >= 0 && curves >= failAfterCurves)
            return GEO_NOT_AVAILABLE;
        // Replaces, and so frees, a path that was begun but never wrapped up.
        path = std::make_unique<CPath>();
        flags.push_back(flag);
        return GEO_OK;
    }
    GeoStatus AcceptCurve(CCurve* curve, std::int64_t id) override
    {
        if (failAfterCurves >= 0 && curves >= failAfterCurves)
            return GEO_NOT_AVAILABLE;
        ++curves;
        ids.push_back(id);
        // Remembers the address only, so that a test can check whether the very curve it fed has
        // arrived; it must not be used to delete anything.
        received.push_back(curve);
        return path->Add(curve, 1);
    }
    GeoStatus WrapUpPath() override
    {
        // The path is finished first and then given to the region, which holds it from there on.
        path->WrapUp();
        return shapes.back()->Add(path.release());
    }
    GeoStatus WrapUpShape(std::int64_t id, int a, int b) override
    {
        shapeArgs.push_back({id, a, b});
        return GEO_OK;
    }

    int PathCount() const
    {
        int n = 0;
        for (const auto& shape : shapes)
            n += shape->Size();
        return n;
    }
    // The area the written loops bound: counter-clockwise outlines add, clockwise holes subtract.
    double Area() const
    {
        // The area integral adds up to twice the area over all loops, hence the halving at the
        // end. A 4 by 4 square with a 1 by 1 hole gives 32 - 2 = 30, and so 15.
        double sum = 0.0;
        for (const auto& shape : shapes)
            for (int p = 0; p < shape->Size(); ++p)
                for (int c = 0; c < shape->Path(p)->Size(); ++c)
                    EXPECT_EQ(shape->Path(p)->Curve(c)->UpdateAreaIntegral(sum, nullptr), 0);
        return sum / 2.0;
    }
    // Inside any written shape, by rays.
    bool Inside(const C3Point& point) const
    {
        for (const auto& shape : shapes) {
            int inside = 0;
            EXPECT_EQ(shape->TestIfContained(point, 9, inside), 0);
            if (inside)
                return true;
        }
        return false;
    }
    bool AllClosed() const
    {
        // Also true when nothing was written, so tests expecting a result have to check the number
        // of shapes or the area too.
        for (const auto& shape : shapes)
            for (int p = 0; p < shape->Size(); ++p)
                if (!shape->Path(p)->Closed())
                    return false;
        return true;
    }

    struct ShapeArgs {
        std::int64_t id;
        int a, b;
    };
    std::vector<std::unique_ptr<CRegion>> shapes;
    // The path being filled; it is empty between WrapUpPath and the next NewPath.
    std::unique_ptr<CPath> path;
    std::vector<int> flags;
    std::vector<std::int64_t> ids;
    std::vector<const CCurve*> received;
    std::vector<ShapeArgs> shapeArgs;
    int curves = 0;
    // A negative value means the recorder never refuses.
    int failAfterCurves = -1;
};

// One closed outline: a polygon through its corners, or a circle.
struct Outline {
    std::vector<C3Point> corners;
    C3Point center;
    // Decides the kind of outline: above zero it is a circle and the corners are ignored,
    // otherwise the corners are used.
    double radius = 0.0;
};

Outline Box(double x0, double y0, double x1, double y1)
{
    // Counter-clockwise as long as x0 < x1 and y0 < y1. Corners 0 and 2 are opposite, which the
    // random test uses to get the extent back.
    return Outline{{{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}}, {}, 0.0};
}

Outline Circle(double x, double y, double r)
{
    return Outline{{}, {x, y, 0}, r};
}

// The curves of an outline, counter-clockwise or turned round.
std::vector<CCurve*> CurvesOf(const Outline& outline, bool clockwise)
{
    std::vector<CCurve*> curves;
    if (outline.radius > 0.0) {
        // Starts as a failure, so a constructor that did not set it would be noticed.
        GeoStatus status = -1;
        auto* circle = new CEllipArc(outline.center, outline.radius, status);
        EXPECT_EQ(status, 0);
        if (clockwise)
            circle->Reverse();
        curves.push_back(circle);
        return curves;
    }
    std::vector<C3Point> c = outline.corners;
    // Reversing the corners also turns each side round, as every line runs from one corner to the
    // next.
    if (clockwise)
        c.assign(outline.corners.rbegin(), outline.corners.rend());
    for (size_t i = 0; i < c.size(); ++i)
        curves.push_back(new CLine(c[i], c[(i + 1) % c.size()]));
    return curves;
}

// Feeds one operand (outlines with their holes) and completes it with Operate.
void FeedOperand(CBoolean& engine, const std::vector<Outline>& operand, bool clockwise, std::int64_t id,
                 int closed = 1, int fillable = 1)
{
    // Holes are fed in the same direction as the outline around them and carry no mark, so the
    // engine must work out from the geometry which loop is a hole.
    for (const Outline& outline : operand) {
        ASSERT_EQ(engine.NewPathIn(closed, fillable, id), 0);
        for (CCurve* curve : CurvesOf(outline, clockwise))
            ASSERT_EQ(engine.AcceptCurve(curve, id), 0);
        ASSERT_EQ(engine.EndPathIn(), 0);
    }
    // Completes the operand, so it may only come after the last of its paths.
    ASSERT_EQ(engine.Operate(id), 0);
}

enum Operation { UNION, INTERSECTION, DIFFERENCE };

// Runs one operation on two operands and records what it writes.
void RunOperation(Operation op, const std::vector<Outline>& a, const std::vector<Outline>& b, bool aClockwise, bool bClockwise,
         RegionRecorder& out)
{
    std::unique_ptr<CBoolean> engine;
    // Difference has an engine class of its own; the other two differ only in the code passed to
    // the constructor.
    if (op == DIFFERENCE)
        engine = std::make_unique<CSubtract>(1e-6, &out);
    else
        engine = std::make_unique<CBoolean>(op == UNION ? BOOLEAN_UNION : BOOLEAN_INTERSECTION, 1e-6, &out);
    // The order counts for a difference, which takes the second operand away from the first.
    FeedOperand(*engine, a, aClockwise, 1);
    FeedOperand(*engine, b, bClockwise, 2);
    ASSERT_EQ(engine->WrapUp(), 0);
}

// Tells for one point whether it lies in each of the three results. The points keep clear of the
// outlines, where the answer would hang on rounding.
struct Probe {
    C3Point point;
    bool inUnion, inIntersection, inDifference;
};

struct OperationCase {
    std::string what;
    std::vector<Outline> a, b;
    double unionArea, intersectionArea, differenceArea;
    std::vector<Probe> probes;
};

std::vector<OperationCase> OperationCases()
{
    // Twice the segment a chord cuts off at distance 0.5 from the centre: 2.0944 - 0.8660 =
    // 1.2284.
    const double lens = 2.0 * std::acos(0.5) - 0.5 * std::sqrt(3.0); // two unit circles 1 apart
    // The three areas check each other: the union is a + b less the intersection, the difference a
    // less the intersection. For the shape with a hole, a is 16 - 4 = 12 and the bar is 3, of
    // which 1 lies on the frame, giving 12 + 3 - 1 = 14 and 12 - 1 = 11.
    return {
        {"overlapping squares", {Box(0, 0, 2, 2)}, {Box(1, 1, 3, 3)}, 7.0, 1.0, 3.0,
         {{{0.5, 0.5, 0}, true, false, true},
          {{1.5, 1.5, 0}, true, true, false},
          {{2.5, 2.5, 0}, true, false, false},
          {{2.5, 0.5, 0}, false, false, false},
          {{1.5, 0.5, 0}, true, false, true}}},
        {"crossing bars", {Box(0, 1, 3, 2)}, {Box(1, 0, 2, 3)}, 5.0, 1.0, 2.0,
         {{{0.5, 1.5, 0}, true, false, true},
          {{1.5, 1.5, 0}, true, true, false},
          {{1.5, 2.5, 0}, true, false, false},
          {{0.5, 0.5, 0}, false, false, false}}},
        {"square and circle", {Box(0, 0, 2, 2)}, {Circle(2, 1, 1)}, 4.0 + kPi / 2.0, kPi / 2.0, 4.0 - kPi / 2.0,
         {{{0.5, 1, 0}, true, false, true},
          {{1.5, 1, 0}, true, true, false},
          {{2.5, 1, 0}, true, false, false},
          {{2.5, 1.9, 0}, false, false, false},
          {{1.5, 1.9, 0}, true, false, true}}},
        {"square and circle over a corner", {Box(0, 0, 2, 2)}, {Circle(2, 2, 1)}, 4.0 + 0.75 * kPi, kPi / 4.0,
         4.0 - kPi / 4.0, {{{1.7, 1.7, 0}, true, true, false}, {{2.3, 2.3, 0}, true, false, false}}},
        {"overlapping circles", {Circle(0, 0, 1)}, {Circle(1, 0, 1)}, 2.0 * kPi - lens, lens, kPi - lens,
         {{{0.5, 0, 0}, true, true, false},
          {{-0.5, 0, 0}, true, false, true},
          {{1.5, 0, 0}, true, false, false},
          {{0.5, 1.2, 0}, false, false, false}}},
        {"nested squares", {Box(0, 0, 4, 4)}, {Box(1, 1, 2, 2)}, 16.0, 1.0, 15.0,
         {{{1.5, 1.5, 0}, true, true, false}, {{3, 3, 0}, true, false, true}, {{5, 1, 0}, false, false, false}}},
        {"circle inside a square", {Box(0, 0, 4, 4)}, {Circle(2, 2, 1)}, 16.0, kPi, 16.0 - kPi,
         {{{2, 2, 0}, true, true, false}, {{0.5, 0.5, 0}, true, false, true}}},
        {"square inside a circle", {Box(-0.5, -0.5, 0.5, 0.5)}, {Circle(0, 0, 2)}, 4.0 * kPi, 1.0, 0.0,
         {{{0, 0, 0}, true, true, false}, {{1.5, 0, 0}, true, false, false}}},
        {"sides touching", {Box(0, 0, 1, 1)}, {Box(1, 0, 2, 1)}, 2.0, 0.0, 1.0,
         {{{0.5, 0.5, 0}, true, false, true}, {{1.5, 0.5, 0}, true, false, false}}},
        {"a side touching part of a side", {Box(0, 0, 1, 1)}, {Box(1, 0.5, 2, 1.5)}, 2.0, 0.0, 1.0,
         {{{0.5, 0.5, 0}, true, false, true}, {{1.5, 1.2, 0}, true, false, false}}},
        {"corners touching", {Box(0, 0, 1, 1)}, {Box(1, 1, 2, 2)}, 2.0, 0.0, 1.0,
         {{{0.5, 0.5, 0}, true, false, true}, {{1.5, 1.5, 0}, true, false, false}, {{1.5, 0.5, 0}, false, false, false}}},
        {"circle touching a side", {Box(0, 0, 2, 2)}, {Circle(1, 3, 1)}, 4.0 + kPi, 0.0, 4.0,
         {{{1, 1, 0}, true, false, true}, {{1, 3, 0}, true, false, false}}},
        {"equal squares", {Box(0, 0, 2, 2)}, {Box(0, 0, 2, 2)}, 4.0, 4.0, 0.0,
         {{{1, 1, 0}, true, true, false}, {{3, 1, 0}, false, false, false}}},
        {"shape with a hole and a bar across it", {Box(0, 0, 4, 4), Box(1, 1, 3, 3)}, {Box(2, 1.5, 5, 2.5)}, 14.0, 1.0,
         11.0,
         {{{2.5, 2, 0}, true, false, false},
          {{0.5, 0.5, 0}, true, false, true},
          {{3.5, 2, 0}, true, true, false},
          {{2, 3.5, 0}, true, false, true},
          {{1.5, 1.2, 0}, false, false, false},
          {{4.5, 2, 0}, true, false, false}}},
        {"square filling a hole", {Box(0, 0, 4, 4), Box(1, 1, 3, 3)}, {Box(1, 1, 3, 3)}, 16.0, 0.0, 12.0,
         {{{2, 2, 0}, true, false, false}, {{0.5, 2, 0}, true, false, true}}},
        {"disjoint squares", {Box(0, 0, 1, 1)}, {Box(3, 0, 4, 1)}, 2.0, 0.0, 1.0,
         {{{0.5, 0.5, 0}, true, false, true}, {{3.5, 0.5, 0}, true, false, false}, {{2, 0.5, 0}, false, false, false}}},
    };
}
} // namespace

TEST(BooleanOperations, UnionIntersectionAndDifferenceInEveryOrientation)
{
    const struct {
        Operation op;
        const char* name;
    } operations[] = {{UNION, "union"}, {INTERSECTION, "intersection"}, {DIFFERENCE, "difference"}};
    for (const OperationCase& c : OperationCases()) {
        for (const auto& operation : operations) {
            const double expected = operation.op == UNION          ? c.unionArea
                                    : operation.op == INTERSECTION ? c.intersectionArea
                                                                   : c.differenceArea;
            // The two low bits choose the direction of each operand, so 0 to 3 cover the four
            // combinations; 2, for example, turns only b. The result must not depend on it.
            for (int orientation = 0; orientation < 4; ++orientation) {
                const bool aClockwise = orientation & 1;
                const bool bClockwise = orientation & 2;
                const std::string label = c.what + ", " + operation.name + (aClockwise ? ", a clockwise" : "") +
                                          (bClockwise ? ", b clockwise" : "");
                RegionRecorder out;
                RunOperation(operation.op, c.a, c.b, aClockwise, bClockwise, out);
                EXPECT_NEAR(out.Area(), expected, 1e-6) << label;
                EXPECT_TRUE(out.AllClosed()) << label;
                // Separate parts still form one shape with several loops. When the result has no
                // area, as for the intersection of touching squares, not even an empty shape may
                // be written.
                EXPECT_EQ(out.shapes.size(), expected > 0.0 ? 1u : 0u) << label;
                for (const Probe& probe : c.probes) {
                    const bool inside = operation.op == UNION          ? probe.inUnion
                                        : operation.op == INTERSECTION ? probe.inIntersection
                                                                       : probe.inDifference;
                    // Catches a result that has the right area in the wrong place.
                    EXPECT_EQ(out.Inside(probe.point), inside)
                        << label << " at " << probe.point.x << ", " << probe.point.y;
                }
            }
        }
    }
}

TEST(BooleanOperations, LoopsOfTheResultAreMinimal)
{
    // Squares meeting at a corner stay two loops; the hole of a difference is a loop of its own,
    // clockwise inside the counter-clockwise outline.
    RegionRecorder corners;
    RunOperation(UNION, {Box(0, 0, 1, 1)}, {Box(1, 1, 2, 2)}, false, true, corners);
    EXPECT_EQ(corners.PathCount(), 2);

    RegionRecorder framed;
    RunOperation(DIFFERENCE, {Box(0, 0, 4, 4)}, {Box(1, 1, 2, 2)}, true, false, framed);
    ASSERT_EQ(framed.PathCount(), 2);
    std::vector<double> areas;
    // Loops are measured one by one, as the total of 15 would not show which direction each of
    // them has. The larger square was fed clockwise and must still come out counter-clockwise.
    for (int p = 0; p < 2; ++p) {
        double area = 0.0;
        for (int c = 0; c < framed.shapes[0]->Path(p)->Size(); ++c)
            framed.shapes[0]->Path(p)->Curve(c)->UpdateAreaIntegral(area, nullptr);
        areas.push_back(area / 2.0);
    }
    // Sorting makes the check independent of the order in which the loops were written.
    std::sort(areas.begin(), areas.end());
    EXPECT_NEAR(areas[0], -1.0, 1e-9);
    EXPECT_NEAR(areas[1], 16.0, 1e-9);

    // The union of overlapping squares is one outline of eight sides.
    RegionRecorder squares;
    RunOperation(UNION, {Box(0, 0, 2, 2)}, {Box(1, 1, 3, 3)}, false, false, squares);
    ASSERT_EQ(squares.PathCount(), 1);
    // The outlines cross at (2, 1) and (1, 2), which are corners of the result. With three corners
    // left from each square that makes eight, and no side is left in two pieces.
    EXPECT_EQ(squares.shapes[0]->Path(0)->Size(), 8);
}

TEST(BooleanOperations, UnionAccumulatesFurtherOperands)
{
    // Each further operand is cut against what the earlier ones left and merged in.
    RegionRecorder out;
    CBoolean engine(BOOLEAN_UNION, 1e-6, &out);
    FeedOperand(engine, {Box(0, 0, 2, 2)}, false, 1);
    FeedOperand(engine, {Box(1, 1, 3, 3)}, true, 2);
    // Reaches left only to x = 2.5, so it overlaps the second square but not the first.
    FeedOperand(engine, {Circle(3.5, 1, 1)}, false, 3);
    FeedOperand(engine, {Box(10, 10, 11, 11)}, false, 4);
    ASSERT_EQ(engine.WrapUp(), 0);
    // The disc meets the second square where x <= 3 and y >= 1: half the segment cut off by the
    // chord half a radius from its centre.
    const double shared = (kPi / 3.0 - std::sqrt(3.0) / 4.0) / 2.0;
    // 7 for the first two squares, the disc less its shared part, and 1 for the square standing
    // apart.
    EXPECT_NEAR(out.Area(), 7.0 + kPi - shared + 1.0, 1e-6);
    EXPECT_TRUE(out.Inside(C3Point(4, 0.5, 0)));
    EXPECT_TRUE(out.Inside(C3Point(10.5, 10.5, 0)));
    EXPECT_FALSE(out.Inside(C3Point(5, 5, 0)));
    // Lies in the notch below the second square and right of the first, 1.2 from the centre of the
    // disc and so just outside it.
    EXPECT_FALSE(out.Inside(C3Point(2.6, 0.2, 0)));
}

namespace {
struct Segment {
    C3Point a, b;
};

// One operand of single-segment paths, fed as drawings give lines (no flags).
void FeedSegments(CBoolean& engine, const std::vector<Segment>& segments, std::int64_t id)
{
    // Each segment becomes an open path of its own, but together they form a single operand, as
    // Operate is called once at the end.
    for (const Segment& s : segments) {
        ASSERT_EQ(engine.NewPathIn(0, 0, id), 0);
        ASSERT_EQ(engine.AcceptCurve(new CLine(s.a, s.b), id), 0);
        ASSERT_EQ(engine.EndPathIn(), 0);
    }
    ASSERT_EQ(engine.Operate(id), 0);
}

// The area each written shape bounds, smallest first.
std::vector<double> ShapeAreas(const RegionRecorder& out)
{
    // Each shape is summed separately, so a face counts with its holes already taken off.
    std::vector<double> areas;
    for (const auto& shape : out.shapes) {
        double sum = 0.0;
        for (int p = 0; p < shape->Size(); ++p)
            for (int c = 0; c < shape->Path(p)->Size(); ++c)
                shape->Path(p)->Curve(c)->UpdateAreaIntegral(sum, nullptr);
        areas.push_back(sum / 2.0);
    }
    std::sort(areas.begin(), areas.end());
    return areas;
}

void ExpectAreas(const std::vector<double>& actual, const std::vector<double>& expected, const std::string& what)
{
    // Fatal, because the loop below indexes both lists by the length of the first.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6) << what << " #" << i;
}

// Operands for the fragment: outlines (closed paths) and loose segments.
struct FragmentInput {
    std::vector<std::vector<Outline>> outlines;
    std::vector<std::vector<Segment>> segments;
};

void FeedFragment(CBoolean& engine, const FragmentInput& input)
{
    // Ids run on from the outlines to the segments, so no two operands share one. Operands with an
    // even id are fed clockwise, which mixes the directions within a case.
    std::int64_t id = 1;
    for (const auto& operand : input.outlines) {
        FeedOperand(engine, operand, id % 2 == 0, id);
        ++id;
    }
    for (const auto& operand : input.segments)
        FeedSegments(engine, operand, id++);
}
} // namespace

TEST(Fragment, WritesEveryFaceWithItsHoles)
{
    // The four lines enclose just the middle cell, from 1 to 2 in both directions. Everything
    // farther out is a loose end and must not bound a face.
    const std::vector<Segment> grid = {{{1, 0, 0}, {1, 3, 0}}, {{2, 0, 0}, {2, 3, 0}}, {{0, 1, 0}, {3, 1, 0}},
                                       {{0, 2, 0}, {3, 2, 0}}};
    const std::vector<Segment> diagonal = {{{0, 0, 0}, {2, 2, 0}}};
    // Reaches from the frame's left side to the island. It touches both but separates nothing, so
    // the face around the island stays an outline and a hole, with area 100 - 4 = 96.
    const std::vector<Segment> bridge = {{{0, 5, 0}, {4, 5, 0}}};
    // Sticks out of the unit circle by 1 on both sides; only the part inside may become an edge of
    // the two halves.
    const std::vector<Segment> through = {{{-2, 0, 0}, {2, 0, 0}}};
    const struct {
        const char* what;
        FragmentInput input;
        std::vector<double> areas;
        // Loops over all shapes. Three for the nested squares: the small face, and the frame as an
        // outline plus a hole.
        int paths;
    } cases[] = {
        {"overlapping squares", {{{Box(0, 0, 2, 2)}, {Box(1, 1, 3, 3)}}, {}}, {1.0, 3.0, 3.0}, 3},
        {"square inside a square", {{{Box(0, 0, 4, 4)}, {Box(1, 1, 2, 2)}}, {}}, {1.0, 15.0}, 3},
        {"lines crossing like a grid, their ends loose", {{}, {grid}}, {1.0}, 1},
        {"square cut by its diagonal", {{{Box(0, 0, 2, 2)}}, {diagonal}}, {2.0, 2.0}, 2},
        {"circle cut by a line through it", {{{Circle(0, 0, 1)}}, {through}}, {kPi / 2.0, kPi / 2.0}, 2},
        {"island joined to its frame by a line", {{{Box(0, 0, 10, 10)}, {Box(4, 4, 6, 6)}}, {bridge}}, {4.0, 96.0}, 3},
        {"loose lines only", {{}, {diagonal}}, {}, 0},
    };
    for (const auto& c : cases) {
        RegionRecorder out;
        CFragment fragment(1e-6, &out);
        fragment.SetID(31);
        FeedFragment(fragment, c.input);
        // The status is kept and compared below, as the case with only loose lines is expected to
        // fail.
        const GeoStatus status = fragment.WrapUp();
        // Nothing to make faces of: SortOut reports an empty list.
        EXPECT_EQ(status, c.areas.empty() ? GEO_NOT_AVAILABLE : GEO_OK) << c.what;
        ExpectAreas(ShapeAreas(out), c.areas, c.what);
        // A negative count in the table skips this check.
        if (c.paths >= 0) {
            EXPECT_EQ(out.PathCount(), c.paths) << c.what;
        }
        EXPECT_TRUE(out.AllClosed()) << c.what;
        // Every face carries the id of the engine and not the id of an operand it came from.
        for (const auto& args : out.shapeArgs) {
            EXPECT_EQ(args.id, 31) << c.what;
            EXPECT_EQ(args.a, 1) << c.what;
        }
    }
}

TEST(Fragment, DrawRegionWritesTheFaceUnderThePoint)
{
    const struct {
        const char* what;
        bool pick;
        C3Point point;
        std::vector<double> areas;
    } cases[] = {
        {"in one square only", true, {0.5, 0.5, 0}, {3.0}},
        {"in both", true, {1.5, 1.5, 0}, {1.0}},
        {"in a square inside another", true, {5.5, 5.5, 0}, {1.0}},
        {"in the frame around it", true, {4.5, 7.5, 0}, {15.0}},
        {"outside", true, {9, 0, 0}, {}},
        {"no pick point", false, {}, {}},
    };
    for (const auto& c : cases) {
        RegionRecorder out;
        // The engine receives the address of this copy. Being declared first, the copy outlives
        // the engine.
        C3Point point = c.point;
        CDrawRegion region(1e-6, &out, c.pick ? &point : nullptr);
        FeedOperand(region, {Box(0, 0, 2, 2)}, false, 1);
        FeedOperand(region, {Box(1, 1, 3, 3)}, true, 2);
        // A frame of area 16 - 1 = 15 with a hole. A point in the hole picks the inner face of
        // area 1 and not the frame around it.
        FeedOperand(region, {Box(4, 4, 8, 8), Box(5, 5, 6, 6)}, false, 3);
        // A point outside and a missing point both count as success; the empty list of areas shows
        // that nothing was written.
        ASSERT_EQ(region.WrapUp(), 0) << c.what;
        ExpectAreas(ShapeAreas(out), c.areas, c.what);
    }
    // An engine without visitor, point or input must still finish without an error.
    CDrawRegion empty;
    EXPECT_EQ(empty.ProduceResults(), 0);
}

TEST(Fragment, PickingWritesTheFaceUnderThePointAndWhatLiesInIt)
{
    const struct {
        const char* what;
        C3Point point;
        // Loops in the picked face and in the faces lying in it. For the frame these are its
        // outline, two holes and the two small squares, five in all.
        int picked;
        std::vector<double> areas;
    } cases[] = {
        // The frame with its two holes, and the faces inside the holes.
        {"in the frame", {5, 5, 0}, 5, {1.0, 1.0, 98.0}},
        {"in a small square", {2.5, 2.5, 0}, 1, {1.0}},
        {"outside everything", {20, 5, 0}, 0, {}},
    };
    for (const auto& c : cases) {
        RegionRecorder out;
        CFragment fragment(1e-6, &out);
        FeedOperand(fragment, {Box(0, 0, 10, 10)}, false, 1);
        FeedOperand(fragment, {Box(2, 2, 3, 3), Box(6, 6, 7, 7)}, true, 2);
        // The pick has to come first: it chooses what WrapUpWithPick then writes.
        EXPECT_EQ(fragment.GetPickedPathNum(c.point), c.picked) << c.what;
        ASSERT_EQ(fragment.WrapUpWithPick(), 0) << c.what;
        // Only the picked face and its contents are written: 100 - 1 - 1 = 98 and the two squares
        // of 1.
        ExpectAreas(ShapeAreas(out), c.areas, c.what);
    }
    // Nothing picked: nothing written.
    RegionRecorder out;
    CFragment fragment(1e-6, &out);
    FeedOperand(fragment, {Box(0, 0, 10, 10)}, false, 1);
    EXPECT_EQ(fragment.WrapUpWithPick(), 0);
    // The later call brings a point but no pick was made before the wrap-up, so it has nothing to
    // carry on with.
    EXPECT_EQ(fragment.CotinueWrapUpWithPick(C3Point(5, 5, 0)), 0);
    EXPECT_TRUE(out.shapes.empty());
}

TEST(BooleanOperations, SubtractionTurnsTheInnerOutlineRound)
{
    // After the second Operate: the outer square and the inner one reversed, all unclassified.
    for (bool clockwise : {false, true}) {
        CSubtract engine(1e-6, nullptr);
        // The two squares are fed in opposite directions, in one pass and then the other way
        // about, so the signs below cannot simply be those of the input.
        FeedOperand(engine, {Box(0, 0, 10, 10)}, clockwise, 1);
        FeedOperand(engine, {Box(4, 4, 6, 6)}, !clockwise, 2);
        ASSERT_EQ(engine.FirstList().Count(), 2);
        std::vector<double> areas;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(engine.FirstList().Path(i)->Status(), 0);
            double area = 0.0;
            ASSERT_EQ(engine.FirstList().Path(i)->SignedArea(area), 0);
            areas.push_back(area);
        }
        std::sort(areas.begin(), areas.end());
        // The outer loop always ends counter-clockwise and the inner one clockwise, so their sum
        // is the remaining 96.
        EXPECT_NEAR(areas[0], -4.0, 1e-9);
        EXPECT_NEAR(areas[1], 100.0, 1e-9);
        // Once the operand has been processed, its loops have left the second list for the first.
        EXPECT_EQ(engine.SecondOperandList().Count(), 0);
    }
    // Nothing to subtract from: the second operand changes nothing.
    RegionRecorder out;
    CSubtract nothing(1e-6, &out);
    // Completes a first operand that has no paths.
    EXPECT_EQ(nothing.Operate(1), 0);
    FeedOperand(nothing, {Box(0, 0, 1, 1)}, false, 2);
    EXPECT_EQ(nothing.WrapUp(), 0);
    EXPECT_TRUE(out.shapes.empty());
}

TEST(BooleanOperations, CombineWritesItsInputUnchanged)
{
    RegionRecorder out;
    CCombine combine(&out);
    combine.SetID(5);
    std::vector<const CCurve*> fed;
    auto feed = [&](int fillable, std::vector<CCurve*> curves, std::int64_t id) {
        // Declared open even for outlines that close; this engine does not turn them away for it.
        ASSERT_EQ(combine.NewPathIn(0, fillable, id), 0);
        for (CCurve* curve : curves) {
            // Noted before the curve is handed over, to compare addresses with what the recorder
            // receives.
            fed.push_back(curve);
            ASSERT_EQ(combine.AcceptCurve(curve, id), 0);
        }
        ASSERT_EQ(combine.EndPathIn(), 0);
    };
    feed(1, CurvesOf(Box(0, 0, 1, 1), false), 7);
    feed(0, {new CLine(C3Point(5, 5, 0), C3Point(6, 5, 0))}, 8);
    feed(1, CurvesOf(Circle(0, 0, 3), true), 9);
    EXPECT_EQ(combine.Operate(1), 0);
    ASSERT_EQ(combine.WrapUp(), 0);
    ASSERT_EQ(out.shapes.size(), 1u);
    EXPECT_EQ(out.flags, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(out.received, fed); // the very curves, neither sliced nor trimmed
    EXPECT_EQ(out.ids, (std::vector<std::int64_t>{7, 7, 7, 7, 8, 9}));
    // Still the bounded line that was fed, where the boolean engine keeps a slice of another type.
    EXPECT_EQ(out.received[0]->Type(), TYPE_LINE);
    ASSERT_EQ(out.shapeArgs.size(), 1u);
    EXPECT_EQ(out.shapeArgs[0].id, 5);
}

TEST(BooleanOperations, TrimWritesTheBoundedPieces)
{
    RegionRecorder out;
    CTrim trim(1e-6, &out);
    // Each segment is an operand of its own, and still the two cut each other.
    FeedSegments(trim, {{{0, 0, 0}, {10, 10, 0}}}, 1);
    FeedSegments(trim, {{{0, 10, 0}, {10, 0, 0}}}, 2);
    ASSERT_EQ(trim.WrapUp(), 0);
    // Every piece is a shape by itself. Each diagonal is 14.14 long and cut in the middle, which
    // leaves four pieces of 7.07, the root of 50.
    ASSERT_EQ(out.shapes.size(), 4u);
    for (const auto& shape : out.shapes) {
        ASSERT_EQ(shape->Size(), 1);
        ASSERT_EQ(shape->Path(0)->Size(), 1);
        double length = 0.0;
        shape->Path(0)->Length(length);
        EXPECT_NEAR(length, std::sqrt(50.0), 1e-9);
    }
    EXPECT_EQ(out.flags, (std::vector<int>{0, 0, 0, 0}));
    // The last list is written first, each shape with its list's id.
    EXPECT_EQ(out.shapeArgs[0].id, 2);
    EXPECT_EQ(out.shapeArgs[3].id, 1);

    // An infinite line cuts a segment; only the segment's pieces are written.
    RegionRecorder bounded;
    CTrim cutter(1e-6, &bounded);
    ASSERT_EQ(cutter.NewPathIn(0, 0, 1), 0);
    // The upright line x = 5 meets the level segment at (5, 1). Its own two halves have no end and
    // are left out, so two shapes remain of four pieces.
    ASSERT_EQ(cutter.AcceptCurve(new CUnboundedLine(C3Point(5, 0, 0), C3Point(0, 1, 0)), 1), 0);
    ASSERT_EQ(cutter.Operate(1), 0);
    FeedSegments(cutter, {{{0, 1, 0}, {10, 1, 0}}}, 2);
    ASSERT_EQ(cutter.WrapUp(), 0);
    EXPECT_EQ(bounded.shapes.size(), 2u);

    // Without a visitor the lists stay for the caller.
    CTrim kept(1e-6, nullptr);
    FeedSegments(kept, {{{0, 0, 0}, {1, 0, 0}}}, 3);
    EXPECT_EQ(kept.WrapUp(), 0);
    // Pop gives the list to the caller, who must release it. With one operand fed there is one
    // list, and the next Pop returns null.
    std::unique_ptr<CPathList> list(kept.Pop());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(kept.Pop(), nullptr);
}

TEST(BooleanOperations, JoinChainsSegmentsIntoPaths)
{
    // p, q and s lie on one line and r off it, so the same points serve for a triangle, an open
    // chain and unconnected pieces.
    const C3Point p(0, 0, 0), q(10, 0, 0), r(4, 7, 0), s(20, 0, 0);
    const struct {
        const char* what;
        std::vector<Segment> segments;
        std::vector<int> curves; // per written path
        std::vector<int> closed;
    } cases[] = {
        {"triangle", {{p, q}, {q, r}, {r, p}}, {3}, {1}},
        {"open chain drawn in pieces", {{q, s}, {p, q}}, {2}, {0}},
        {"separate segments", {{p, q}, {r, r + C3Point(0, 5, 0)}}, {1, 1}, {0, 0}},
    };
    for (const auto& c : cases) {
        RegionRecorder out;
        // The second case feeds the later part of the chain first, so the join must also be able
        // to find what comes before a piece.
        CJoin join(1e-6, &out);
        FeedSegments(join, c.segments, 4);
        ASSERT_EQ(join.WrapUp(), 0) << c.what;
        ASSERT_EQ(out.shapes.size(), 1u) << c.what;
        std::vector<int> curves;
        for (int i = 0; i < out.shapes[0]->Size(); ++i)
            curves.push_back(out.shapes[0]->Path(i)->Size());
        // Paths may be written in any order, so the counts are sorted. The flags need no sorting,
        // as they are equal within each case.
        std::sort(curves.begin(), curves.end());
        EXPECT_EQ(curves, c.curves) << c.what;
        EXPECT_EQ(out.flags, c.closed) << c.what;
        EXPECT_EQ(out.shapeArgs[0].b, 1) << c.what;
    }
}

TEST(BooleanOperations, FailingVisitorLeavesNothingBehind)
{
    // Each engine's visitor refuses the third curve: the status comes back and every path still
    // in the engine is released with it (the sanitizer build shows a leak otherwise).
    const auto run = [](auto& engine) { return engine.WrapUp(); };
    for (int kind = 0; kind < 6; ++kind) {
        RegionRecorder out;
        // Two is fewer than the number of curves any of these cases would write, so the refusal
        // always happens.
        out.failAfterCurves = 2;
        GeoStatus status = 0;
        // Each engine lives in the block of its case and is destroyed on leaving it, after the
        // refusal and before the recorder. Whatever it still holds must be freed at that moment.
        switch (kind) {
        case 0: {
            CBoolean engine(BOOLEAN_UNION, 1e-6, &out);
            FeedOperand(engine, {Box(0, 0, 2, 2)}, false, 1);
            FeedOperand(engine, {Box(1, 1, 3, 3), Box(5, 5, 6, 6)}, false, 2);
            status = run(engine);
            break;
        }
        case 1: {
            CSubtract engine(1e-6, &out);
            FeedOperand(engine, {Box(0, 0, 4, 4)}, false, 1);
            FeedOperand(engine, {Box(1, 1, 2, 2)}, false, 2);
            status = run(engine);
            break;
        }
        case 2: {
            CFragment engine(1e-6, &out);
            FeedOperand(engine, {Box(0, 0, 2, 2)}, false, 1);
            FeedOperand(engine, {Box(1, 1, 3, 3)}, false, 2);
            status = run(engine);
            break;
        }
        case 3: {
            CTrim engine(1e-6, &out);
            FeedSegments(engine, {{{0, 0, 0}, {10, 10, 0}}}, 1);
            // Pieces of a single curve: after two whole paths the refusal comes from NewPath and
            // not from AcceptCurve.
            FeedSegments(engine, {{{0, 10, 0}, {10, 0, 0}}}, 2);
            status = run(engine);
            break;
        }
        case 4: {
            CJoin engine(1e-6, &out);
            // The three sides chain into one closed path, so the refusal hits its last curve.
            FeedSegments(engine, {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}, {{1, 1, 0}, {0, 0, 0}}}, 1);
            status = run(engine);
            break;
        }
        case 5: {
            // Lies in the first square only, and that face has six sides, enough to reach the
            // limit.
            C3Point pick(0.5, 0.5, 0);
            CDrawRegion engine(1e-6, &out, &pick);
            FeedOperand(engine, {Box(0, 0, 2, 2)}, false, 1);
            FeedOperand(engine, {Box(1, 1, 3, 3)}, false, 2);
            status = run(engine);
            break;
        }
        }
        EXPECT_EQ(status, GEO_NOT_AVAILABLE) << kind;
        // No further curve was taken after the refusal.
        EXPECT_EQ(out.curves, 2) << kind;
    }
}

TEST(BooleanGraph, CrossingsFarApartOnALongCurveStayApart)
{
    // A long segment and a wide arc cross twice, 9 units apart: both parameters differ by less
    // than 0.001 of their ranges, yet they are two crossings.
    CPathList list;
    auto* line = new CBooleanPath(0, 0, 1);
    ASSERT_EQ(line->AcceptCurve(new CLine(C3Point(-5000, 0, 0), C3Point(5000, 0, 0)), 1e-6, 1), 0);
    list.Add(line);
    auto* arc = new CBooleanPath(0, 0, 2);
    GeoStatus status = -1;
    const double radius = 10000.0;
    const double depth = 1e-3; // how far the arc dips below the line
    // Around its lowest point the arc is below the line for half a chord of about the root of 2 x
    // 10000 x 0.001, or 4.47, on either side. The crossings are thus 8.94 apart, only 0.0009 of
    // the line's length.
    ASSERT_EQ(arc->AcceptCurve(new CEllipArc(radius, C3Point(0, radius - depth, 0), -kPi / 2 - 0.01, 0.02, status),
                               1e-6, 2),
              0);
    // The constructor sets this while the arc is being passed on, so it can be checked only after
    // the call.
    ASSERT_EQ(status, 0);
    list.Add(arc);
    ASSERT_EQ(list.GetIntersections(list, 1e-6), 0);
    // Both crossings must be kept; merging parameters by a fixed fraction of the range would leave
    // one.
    EXPECT_EQ(line->Curve(0)->Parameters().Size(), 2);
    ASSERT_EQ(list.SplitAtIntersections(1e-6), 0);
    EXPECT_EQ(list.Count(), 6); // three pieces of each

    // A crossing half a millimetre from the start of a ten-metre line is a crossing, though its
    // parameter lies within 1e-7 of the start.
    CPathList cut;
    auto* longLine = new CBooleanPath(0, 0, 1);
    CCurve* slice = nullptr;
    int counter = 0;
    auto* segment = new CLine(C3Point(0, 0, 0), C3Point(10000, 0, 0));
    // GEO_NO_RESULT comes together with a usable slice, which is fed to the path next.
    ASSERT_EQ(segment->NextSlice(counter, slice), GEO_NO_RESULT);
    ASSERT_EQ(longLine->AcceptCurve(slice, 1e-6, 1), 0);
    cut.Add(longLine);
    auto* across = new CBooleanPath(0, 0, 2);
    // Crosses at 0.0005 / 10000 = 5e-8 of the long line, but the distance is still 500 times the
    // tolerance. Closeness has to be judged by length and not by parameter.
    ASSERT_EQ(across->AcceptCurve(new CLine(C3Point(0.0005, -1, 0), C3Point(0.0005, 1, 0)), 1e-6, 2), 0);
    cut.Add(across);
    ASSERT_EQ(cut.GetIntersections(cut, 1e-6), 0);
    ASSERT_EQ(cut.SplitAtIntersections(1e-6), 0);
    // Both lines are cut in two. The short end of 0.0005 is a genuine piece and must survive.
    ASSERT_EQ(cut.Count(), 4);
    double shortest = GEO_INFINITE;
    for (int i = 0; i < cut.Count(); ++i) {
        double length = 0.0;
        ASSERT_EQ(cut.Path(i)->Length(length), 0);
        shortest = std::min(shortest, length);
    }
    EXPECT_NEAR(shortest, 0.0005, 1e-9);
}

TEST(BooleanOperations, UnionOfManyRandomShapesMatchesItsInputs)
{
    // Rectangles and circles scattered so that they overlap in chains: every probe away from the
    // input outlines lies in the union exactly when it lies in some input shape.
    std::mt19937 random(4711);
    std::uniform_real_distribution<double> position(0.0, 40.0);
    std::uniform_real_distribution<double> size(2.0, 12.0);
    std::vector<Outline> shapes;
    for (int i = 0; i < 40; ++i) {
        // Four numbers are drawn for every shape, though a circle uses only three, so the kind of
        // one shape does not shift the numbers of the next.
        const double x = position(random), y = position(random), w = size(random), h = size(random);
        shapes.push_back(i % 2 ? Circle(x, y, w / 2.0) : Box(x, y, x + w, y + h));
    }
    RegionRecorder out;
    CBoolean engine(BOOLEAN_UNION, 1e-6, &out);
    for (size_t i = 0; i < shapes.size(); ++i)
        FeedOperand(engine, {shapes[i]}, i % 3 == 0, static_cast<std::int64_t>(i + 1));
    ASSERT_EQ(engine.WrapUp(), 0);
    EXPECT_TRUE(out.AllClosed());

    // Distance of a point to an input outline, and whether it lies inside the input.
    const auto measure = [](const Outline& s, const C3Point& p, bool& inside) {
        if (s.radius > 0.0) {
            const double d = PointDistance(p, s.center);
            inside = d < s.radius;
            return std::fabs(d - s.radius);
        }
        const double x0 = s.corners[0].x, y0 = s.corners[0].y, x1 = s.corners[2].x, y1 = s.corners[2].y;
        inside = p.x > x0 && p.x < x1 && p.y > y0 && p.y < y1;
        // Each term is zero while the point is level with the box in that direction. For a box
        // from 0 to 2 and the point (3, 1), dx is 1 and dy 0, giving a distance of 1.
        const double dx = std::max({x0 - p.x, 0.0, p.x - x1}), dy = std::max({y0 - p.y, 0.0, p.y - y1});
        return inside ? std::min({p.x - x0, x1 - p.x, p.y - y0, y1 - p.y}) : std::hypot(dx, dy);
    };
    int covered = 0, samples = 0;
    const double step = 0.25;
    // Shapes reach from -6, a circle of radius 6 at 0, to 52, a box of 12 at 40, so the window
    // covers them all. Samples sit in the middle of their cells, and steps of 0.25 add up without
    // rounding error.
    for (double x = -6.0 + step / 2; x < 52.0; x += step)
        for (double y = -6.0 + step / 2; y < 52.0; y += step) {
            const C3Point p(x, y, 0);
            bool inAny = false;
            double clearance = GEO_INFINITE;
            for (const Outline& s : shapes) {
                bool inside = false;
                clearance = std::min(clearance, measure(s, p, inside));
                inAny = inAny || inside;
            }
            // Counted for every sample, also those near an outline, because the area estimate
            // needs the full grid.
            covered += inAny;
            ++samples;
            // Points within 0.05 of an outline are skipped, since rounding could decide them
            // either way. Only every seventh sample is probed, as each probe tests the entire
            // result.
            if (clearance > 0.05 && samples % 7 == 0) {
                ASSERT_EQ(out.Inside(p), inAny) << x << ", " << y;
            }
        }
    // The written area against the sampled one (each sample stands for step x step).
    EXPECT_NEAR(out.Area(), covered * step * step, 0.01 * covered * step * step);
}

namespace {
// Escape is pressed once the recorder has written its first shape.
const RegionRecorder* g_watched = nullptr;
int EscapeAfterFirstShape()
{
    // Zero while nobody is watched, so a leftover check would not cancel another test.
    return g_watched && !g_watched->shapes.empty();
}
} // namespace

TEST(Fragment, EscapeWhileWritingStopsAfterTheShapeAtHand)
{
    RegionRecorder out;
    {
        CFragment fragment(1e-6, &out);
        FeedOperand(fragment, {Box(0, 0, 2, 2)}, false, 1);
        FeedOperand(fragment, {Box(1, 1, 3, 3)}, false, 2);
        // Set before the check is installed and cleared after it is removed, so the check never
        // sees a recorder that is gone.
        g_watched = &out;
        CUser::SetEscapeCheck(&EscapeAfterFirstShape);
        // Not fatal on purpose: the check must be uninstalled below even when this comparison
        // fails.
        EXPECT_EQ(fragment.WrapUp(), GEO_CANCELLED);
        CUser::SetEscapeCheck(nullptr);
        g_watched = nullptr;
        // The shapes not written stay with the fragment, which releases them.
        EXPECT_EQ(fragment.ShapArraySize(), 2);
    }
    // Looked at after the fragment is gone, so the written shape has to stand on its own.
    EXPECT_EQ(out.shapes.size(), 1u);
}

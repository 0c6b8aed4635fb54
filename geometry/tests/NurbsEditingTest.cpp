#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/CAffine.h"
#include "geometry/CNURBS.h"
#include "geometry/CPlane.h"
#include "geometry/tests/FailingAllocation.h"
#include "geometry/tests/TestCurves.h"
#include "geometry/tests/TestNurbs.h"

using namespace nurbs_testing;

namespace {
// A quarter of the unit circle as a rational quadratic whose weights are all scaled by `scale`
// (the same curve for every scale).
std::unique_ptr<CNURBS> ScaledQuarter(double scale)
{
    const double w = std::sqrt(0.5);
    return MakeSpline(2, {0, 0, 0, 1}, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {scale, scale * w, scale});
}

// A rational quadratic with uneven weights (a conic that is no circle) over two spans.
std::unique_ptr<CNURBS> UnevenConic()
{
    return MakeSpline(2, {0, 0, 0, 1, 2}, {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}}, {1, 0.3, 2.5, 1});
}

std::unique_ptr<CNURBS> Owned(CCurve* curve)
{
    return std::unique_ptr<CNURBS>(static_cast<CNURBS*>(curve));
}

// The stored run length of the knot value x.
int Multiplicity(const CNURBS& curve, double x)
{
    int count = 0;
    for (int i = 0; i < curve.LastKnot(); ++i)
        count += curve.Knot(i) == x;
    return count;
}

// The largest distance of b's points from a's at the same parameters over [from, to].
double DeviationOver(const CCurve& a, const CCurve& b, double from, double to, int n = 300)
{
    double worst = 0.0;
    for (int i = 0; i <= n; ++i) {
        const double t = from + (to - from) * i / n;
        worst = std::max(worst, Distance(At(a, t), At(b, t)));
    }
    return worst;
}

struct Case {
    std::string name;
    std::unique_ptr<CNURBS> curve;
};

// The curves every shape-keeping edit is checked on.
std::vector<Case> Curves()
{
    std::vector<Case> cases;
    cases.push_back({"cubic polynomial", PolynomialSpline({0, 0, 0, 0, 0.5, 1, 1, 1.5})});
    cases.push_back({"rational circle", RationalCircle(C3Point(1, -1, 0), 2.0)});
    cases.push_back({"uneven conic", UnevenConic()});
    cases.push_back({"polygon", MakeSpline(1, {0, 0, 1, 3, 4}, {{0, 0, 0}, {2, 0, 0}, {2, 3, 1}, {-1, 3, 0}})});
    cases.push_back({"periodic loop", PeriodicLoop()});
    return cases;
}
} // namespace

TEST(NurbsEditing, ElevationKeepsTheShape)
{
    for (Case& c : Curves()) {
        const std::unique_ptr<CNURBS> original = Owned(c.curve->Clone());
        for (int raise = 1; raise <= 2; ++raise) {
            ASSERT_EQ(c.curve->Elevate(), GEO_OK) << c.name;
            EXPECT_EQ(c.curve->Degree(), original->Degree() + raise) << c.name;
            EXPECT_EQ(c.curve->PointCount(), c.curve->LastKnot()) << c.name;
            EXPECT_EQ(c.curve->Rational(), original->Rational()) << c.name;
            EXPECT_EQ(c.curve->Start(), original->Start()) << c.name;
            EXPECT_EQ(c.curve->End(), original->End()) << c.name;
            EXPECT_LT(Deviation(*original, *c.curve), 1e-12) << c.name << " raised by " << raise;
        }
    }
    // Every knot run grows by one: the clamped cubic 0 x4, 1, 2 x2 becomes 0 x5, 1 x2, 2 x3.
    auto cubic = MakeSpline(3, {0, 0, 0, 0, 1, 2, 2, 3},
                            {{0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {3, 0, 0}, {4, 1, 0}, {5, 3, 0}, {6, 0, 0}});
    ASSERT_EQ(cubic->Elevate(), GEO_OK);
    EXPECT_EQ(Stored(*cubic->KnotVector()), (std::vector<double>{0, 0, 0, 0, 0, 1, 1, 2, 2, 2}));
    // At the highest degree nothing changes.
    auto nine = MakeSpline(9, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
                           {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}, {5, 1, 0}, {6, 0, 0}, {7, 1, 0},
                            {8, 0, 0}, {9, 1, 0}});
    const auto before = Owned(nine->Clone());
    EXPECT_EQ(nine->Elevate(), GEO_NOT_AVAILABLE);
    EXPECT_EQ(nine->Degree(), 9);
    EXPECT_EQ(Deviation(*before, *nine), 0.0);
}

TEST(NurbsEditing, SplitAndJoinRoundTrips)
{
    struct Row {
        double t;
        const char* where;
    };
    const Row cuts[] = {{0.3, "inside a span"}, {0.5, "at a knot"}, {0.75, "at a double knot or a quarter"}};
    for (Case& c : Curves()) {
        for (const Row& cut : cuts) {
            const double t = c.curve->Start() + cut.t * (c.curve->End() - c.curve->Start());
            CCurve* rawLeft = nullptr;
            CCurve* rawRight = nullptr;
            ASSERT_EQ(c.curve->Split(t, SIDE_BOTH, rawLeft, rawRight), GEO_OK) << c.name << " " << cut.where;
            auto left = Owned(rawLeft);
            auto right = Owned(rawRight);
            ASSERT_TRUE(left && right) << c.name;
            EXPECT_NEAR(left->Start(), c.curve->Start(), 1e-12) << c.name;
            EXPECT_NEAR(left->End(), t, 1e-9) << c.name;
            EXPECT_NEAR(right->Start(), t, 1e-9) << c.name;
            EXPECT_NEAR(right->End(), c.curve->End(), 1e-12) << c.name;
            EXPECT_EQ(left->Period(), 0.0);
            EXPECT_LT(DeviationOver(*c.curve, *left, left->Start(), left->End()), 1e-12) << c.name << " " << cut.where;
            EXPECT_LT(DeviationOver(*c.curve, *right, right->Start(), right->End()), 1e-12) << c.name << " " << cut.where;

            // Joined again they are the curve again.
            CNURBS* other = right.release();
            ASSERT_EQ(left->JoinWith(other), GEO_OK) << c.name;
            EXPECT_EQ(other, nullptr);
            EXPECT_NEAR(left->End(), c.curve->End(), 1e-9) << c.name;
            EXPECT_LT(DeviationOver(*c.curve, *left, c.curve->Start(), c.curve->End()), 1e-12) << c.name << " " << cut.where;
        }
    }
}

TEST(NurbsEditing, SplitPiecesAndEnds)
{
    // The cubic with stored knots 0 0 0 0 1 3 4 (end 5) split at 2: five points over [0, 2] and
    // six over [2, 5].
    auto cubic = MakeSpline(3, {0, 0, 0, 0, 1, 3, 4, 5},
                            {{0, 0, 0}, {1, 3, 0}, {2, -1, 0}, {4, 2, 0}, {5, 5, 0}, {7, 1, 0}, {8, 0, 0}});
    CCurve* rawLeft = nullptr;
    CCurve* rawRight = nullptr;
    ASSERT_EQ(cubic->Split(2.0, SIDE_BOTH, rawLeft, rawRight), GEO_OK);
    auto left = Owned(rawLeft);
    auto right = Owned(rawRight);
    EXPECT_EQ(left->PointCount(), 5);
    EXPECT_EQ(right->PointCount(), 6);
    EXPECT_EQ(Stored(*left->KnotVector()), (std::vector<double>{0, 0, 0, 0, 1}));
    EXPECT_EQ(Stored(*right->KnotVector()), (std::vector<double>{2, 2, 2, 2, 3, 4}));
    EXPECT_EQ(left->End(), 2.0);
    EXPECT_EQ(right->End(), 5.0);
    // One side only.
    ASSERT_EQ(cubic->Split(2.0, SIDE_END, rawLeft, rawRight), GEO_OK);
    EXPECT_EQ(rawLeft, nullptr);
    Owned(rawRight);
    // At the start of the knots there is no left piece and the right one is a copy; at the end the
    // other way round.
    ASSERT_EQ(cubic->Split(0.0, SIDE_BOTH, rawLeft, rawRight), GEO_OK);
    EXPECT_EQ(rawLeft, nullptr);
    auto copy = Owned(rawRight);
    ASSERT_TRUE(copy);
    EXPECT_EQ(Deviation(*cubic, *copy), 0.0);
    ASSERT_EQ(cubic->Split(5.0, SIDE_BOTH, rawLeft, rawRight), GEO_OK);
    EXPECT_EQ(rawRight, nullptr);
    Owned(rawLeft);
    EXPECT_EQ(cubic->Split(6.0, SIDE_BOTH, rawLeft, rawRight), GEO_BAD_ARGUMENT);
    EXPECT_EQ(cubic->Split(2.0, 0, rawLeft, rawRight), GEO_BAD_ARGUMENT);

    // A trimmed curve's pieces keep their part of its domain.
    ASSERT_EQ(cubic->SetDomain(0.5, 4.5), GEO_OK);
    ASSERT_EQ(cubic->Split(2.0, SIDE_BOTH, rawLeft, rawRight), GEO_OK);
    left = Owned(rawLeft);
    right = Owned(rawRight);
    EXPECT_EQ(left->Start(), 0.5);
    EXPECT_EQ(right->End(), 4.5);

    // Subsets and the restriction that replaces the curve.
    CCurve* part = nullptr;
    ASSERT_EQ(cubic->Subset(1.5, 3.5, part), GEO_OK);
    auto subset = Owned(part);
    EXPECT_EQ(subset->Start(), 1.5);
    EXPECT_EQ(subset->End(), 3.5);
    EXPECT_EQ(subset->KnotVector()->Interval(), 2.0);
    EXPECT_LT(DeviationOver(*cubic, *subset, 1.5, 3.5), 1e-12);
    EXPECT_EQ(cubic->Subset(0.2, 3.5, part), GEO_NOT_AVAILABLE); // before the domain
    EXPECT_EQ(part, nullptr);
    auto* doomed = static_cast<CNURBS*>(cubic->Clone());
    CCurve* replaced = nullptr;
    EXPECT_EQ(doomed->ReplaceWithRestriction(3.0, 9.0, replaced), GEO_NOT_AVAILABLE);
    EXPECT_EQ(replaced, nullptr);
    ASSERT_EQ(doomed->ReplaceWithRestriction(1.0, 2.0, replaced), GEO_OK); // doomed is gone now
    auto restricted = Owned(replaced);
    EXPECT_LT(DeviationOver(*cubic, *restricted, 1.0, 2.0), 1e-12);
}

TEST(NurbsEditing, FailedSplitLeavesNoPiece)
{
    auto circle = RationalCircle(C3Point(), 1.0);
    for (int after = 0;; ++after) {
        CCurve* left = reinterpret_cast<CCurve*>(1);
        CCurve* right = reinterpret_cast<CCurve*>(1);
        GeoStatus status = GEO_OK;
        {
            ScopedAllocationFailure failure(after);
            status = circle->Split(0.3, SIDE_BOTH, left, right);
        }
        if (status == GEO_OK) {
            ASSERT_TRUE(left && right);
            delete left;
            delete right;
            break;
        }
        EXPECT_EQ(left, nullptr) << after;
        EXPECT_EQ(right, nullptr) << after;
        ASSERT_LT(after, 1000);
    }
}

TEST(NurbsEditing, JoiningAtAPoint)
{
    // Two cubic pieces whose ends lie 2e-7 apart: one curve with a knot of multiplicity 3 at the
    // joint and the midpoint of the two ends as the shared control point.
    auto head = MakeSpline(3, {0, 0, 0, 0, 1}, {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}});
    auto tail = MakeSpline(3, {0, 0, 0, 0, 2}, {{3, 2e-7, 0}, {4, -1, 0}, {5, -1, 0}, {6, 0, 0}});
    CNURBS* other = tail.release();
    ASSERT_EQ(head->JoinWith(other), GEO_OK);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(head->PointCount(), 7);
    EXPECT_EQ(Multiplicity(*head, 1.0), 3);
    EXPECT_EQ(head->End(), 3.0);
    EXPECT_LT(Distance(head->ControlPointGeom(3), C3Point(3, 1e-7, 0)), 1e-15);

    // Ends apart: the joint is a jump (a run of p + 1), both pieces stay as they were.
    auto first = MakeSpline(2, {0, 0, 0, 1}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
    auto second = MakeSpline(2, {5, 5, 5, 6}, {{2, 1, 0}, {3, 2, 0}, {4, 1, 0}});
    other = second.release();
    ASSERT_EQ(first->JoinWith(other), GEO_OK);
    EXPECT_EQ(first->PointCount(), 6);
    EXPECT_EQ(Multiplicity(*first, 1.0), 3);
    EXPECT_LT(Distance(At(*first, 1.5), C3Point(3, 1.5, 0)), 1e-12);

    // A rational arc followed by a straight segment of degree 1: the segment is raised and made
    // rational, and each part keeps its shape (the segment shifted to start at the arc's end).
    auto arc = ScaledQuarter(2.0);
    auto segment = MakeSpline(1, {0, 0, 2}, {{0, 1, 0}, {-3, 1, 0}});
    const auto arcCopy = Owned(arc->Clone());
    const auto segmentCopy = Owned(segment->Clone());
    other = segment.release();
    ASSERT_EQ(arc->JoinWith(other), GEO_OK);
    EXPECT_EQ(arc->Degree(), 2);
    EXPECT_EQ(arc->Rational(), 1);
    EXPECT_EQ(arc->End(), 3.0);
    EXPECT_LT(DeviationOver(*arcCopy, *arc, 0.0, 1.0), 1e-12);
    for (double t : {1.0, 1.4, 2.0, 3.0})
        EXPECT_LT(Distance(At(*arc, t), At(*segmentCopy, t - 1.0)), 1e-12) << t;

    // The head's trimmed end and the tail's trimmed start are cut off before joining.
    auto trimmed = PolynomialSpline({0, 0, 0, 0, 0.5, 1, 1, 1.5});
    ASSERT_EQ(trimmed->SetDomain(0.0, 1.2), GEO_OK);
    auto rest = PolynomialSpline({0, 0, 0, 0, 0.5, 1, 1, 1.5});
    ASSERT_EQ(rest->SetDomain(1.2, 2.0), GEO_OK);
    const auto whole = PolynomialSpline({0, 0, 0, 0, 0.5, 1, 1, 1.5});
    other = rest.release();
    ASSERT_EQ(trimmed->JoinWith(other), GEO_OK);
    EXPECT_NEAR(trimmed->End(), 2.0, 1e-12);
    EXPECT_LT(DeviationOver(*whole, *trimmed, 0.0, 2.0), 1e-12);
}

TEST(NurbsEditing, JoiningNothingChangesNothing)
{
    auto curve = PolynomialSpline({0, 0, 0, 0, 0.5, 1, 1, 1.5});
    const auto before = Owned(curve->Clone());
    // A curve of no length: every control point in one place, and of another degree and rational.
    auto point = MakeSpline(2, {0, 0, 0, 1}, {{9, 9, 0}, {9, 9, 0}, {9, 9, 0}}, {1, 2, 1});
    CNURBS* other = point.get();
    EXPECT_EQ(curve->JoinWith(other), GEO_DEGENERATE);
    EXPECT_EQ(other, point.get());
    EXPECT_EQ(point->Degree(), 2);
    EXPECT_EQ(point->PointCount(), 3);
    EXPECT_EQ(point->Rational(), 1);
    EXPECT_EQ(curve->PointCount(), before->PointCount());
    EXPECT_EQ(Deviation(*before, *curve), 0.0);
    // And the other way round.
    CNURBS* whole = curve.get();
    EXPECT_EQ(point->JoinWith(whole), GEO_DEGENERATE);
    EXPECT_EQ(whole, curve.get());
    EXPECT_EQ(Deviation(*before, *curve), 0.0);
    CNURBS* none = nullptr;
    EXPECT_EQ(curve->JoinWith(none), GEO_BAD_ARGUMENT);
    CNURBS* self = curve.get();
    EXPECT_EQ(curve->JoinWith(self), GEO_BAD_ARGUMENT);
}

TEST(NurbsEditing, KnotInsertionAndRemoval)
{
    struct Row {
        double t;
        int continuity;
        int added;
    };
    const Row rows[] = {{0.3, 0, 3}, {0.3, 2, 1}, {1.0, 0, 1}, {0.5, 1, 1}, {0.5, 2, 0}};
    for (const Row& row : rows) {
        auto cubic = PolynomialSpline({0, 0, 0, 0, 0.5, 1, 1, 1.5});
        const auto before = Owned(cubic->Clone());
        double t = row.t;
        int index = -1;
        int count = -1;
        ASSERT_EQ(cubic->InsertKnot(t, row.continuity, index, count), GEO_OK) << row.t;
        EXPECT_EQ(count, row.added) << row.t;
        EXPECT_EQ(cubic->PointCount(), before->PointCount() + row.added);
        EXPECT_EQ(cubic->PointCount(), cubic->LastKnot());
        EXPECT_LT(Deviation(*before, *cubic), 1e-12) << row.t;
        if (count > 0) {
            EXPECT_EQ(cubic->Knot(index), row.t);
        }
        // The cubic polynomial needs no inner knot: every one comes out again.
        int removed = 0;
        ASSERT_EQ(cubic->RemoveKnot(row.t, 9, 1e-12, removed), GEO_OK);
        EXPECT_EQ(removed, Multiplicity(*before, row.t) + row.added) << row.t;
        EXPECT_LT(Deviation(*before, *cubic), 1e-12) << row.t;
    }
    // Rational and periodic curves take knots without changing.
    for (auto* make : {+[] { return RationalCircle(C3Point(2, 1, 0), 3.0); }, +[] { return PeriodicLoop(); }}) {
        auto curve = make();
        const auto before = Owned(curve->Clone());
        for (double t : {curve->Start() + 0.1, curve->Start() + 0.5 * (curve->End() - curve->Start())}) {
            ASSERT_EQ(curve->InsertKnot(t, 0), GEO_OK);
            EXPECT_EQ(curve->PointCount(), curve->LastKnot());
            EXPECT_LT(Deviation(*before, *curve), 1e-12);
        }
    }
    // A knot the curve needs stays unless the tolerance allows the change.
    auto wave = MakeSpline(3, {0, 0, 0, 0, 1, 2, 3}, {{0, 0, 0}, {1, 2, 0}, {2, -2, 0}, {3, 2, 0}, {4, -2, 0}, {5, 0, 0}});
    const auto before = Owned(wave->Clone());
    int removed = -1;
    ASSERT_EQ(wave->RemoveKnot(1.0, 1, 1e-6, removed), GEO_OK);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(Deviation(*before, *wave), 0.0);
    ASSERT_EQ(wave->RemoveKnot(1.0, 1, 10.0, removed), GEO_OK);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(wave->PointCount(), 5);
    EXPECT_EQ(wave->RemoveKnot(1.5, 1, 10.0, removed), GEO_BAD_ARGUMENT); // no knot there
    EXPECT_EQ(wave->RemoveKnot(0.0, 1, 10.0, removed), GEO_BAD_ARGUMENT); // an end
    EXPECT_EQ(PeriodicLoop()->RemoveKnot(3.0, 1, 10.0, removed), GEO_NOT_AVAILABLE);
}

TEST(NurbsEditing, EndsAndRigidChanges)
{
    // The quarter stored with all weights doubled is the same curve; a snapped end lands where it
    // is put, not at half of it.
    auto quarter = ScaledQuarter(2.0);
    ASSERT_EQ(quarter->SnapEnd(SIDE_START, C3Point(1.5, -0.25, 0)), GEO_OK);
    EXPECT_LT(Distance(At(*quarter, 0.0), C3Point(1.5, -0.25, 0)), 1e-15);
    ASSERT_EQ(quarter->SnapEnd(SIDE_END, C3Point(-0.5, 1, 0)), GEO_OK);
    EXPECT_LT(Distance(At(*quarter, 1.0), C3Point(-0.5, 1, 0)), 1e-15);
    // An almost closed curve closes.
    auto open = MakeSpline(2, {0, 0, 0, 1, 2}, {{0, 0, 0}, {2, 0, 0}, {1, 2, 0}, {1e-5, 0, 0}}, {1, 1, 1, 3});
    ASSERT_EQ(open->SnapClosed(1e-6), GEO_OK);
    EXPECT_EQ(open->Closed(), 0);
    ASSERT_EQ(open->SnapClosed(1e-4), GEO_OK);
    EXPECT_LT(Distance(At(*open, 2.0), C3Point()), 1e-15);

    for (Case& c : Curves()) {
        // Reversed: the same points the other way, also on a trimmed domain.
        auto reversed = Owned(c.curve->Clone());
        ASSERT_EQ(reversed->SetDomain(c.curve->Start() + 0.1, c.curve->End() - 0.05), GEO_OK);
        const double a = reversed->Start();
        const double b = reversed->End();
        ASSERT_EQ(reversed->Reverse(), GEO_OK) << c.name;
        EXPECT_NEAR(reversed->End() - reversed->Start(), b - a, 1e-12) << c.name;
        for (int i = 0; i <= 20; ++i) {
            const double t = a + (b - a) * i / 20;
            EXPECT_LT(Distance(At(*reversed, reversed->End() - (t - a)), At(*c.curve, t)), 1e-12) << c.name;
        }
        // Transformed and moved: the points follow.
        CAffine map;
        map.SetRotation(0.7);
        map.Scale(2.0, 0.5);
        map.Move(C3Point(3, -1, 2));
        auto moved = Owned(c.curve->Clone());
        ASSERT_EQ(moved->Transform(map), GEO_OK);
        ASSERT_EQ(moved->Move(C3Point(0, 0, -2)), GEO_OK);
        for (int i = 0; i <= 20; ++i) {
            const double t = c.curve->Start() + (c.curve->End() - c.curve->Start()) * i / 20;
            C3Point expected;
            map.ApplyToPoint(At(*c.curve, t), expected);
            EXPECT_LT(Distance(At(*moved, t), expected - C3Point(0, 0, 2)), 1e-12) << c.name;
        }
    }

    // Projected onto a plane away from the origin: the projection of every point.
    auto lifted = RationalCircle(C3Point(1, 2, 5), 1.5);
    const CPlane plane(C3Point(0, 0, 1), C3Vector(0, 0, 1), C3Vector(1, 0, 0));
    std::unique_ptr<CCurve> flat(lifted->ProjectTo(plane, nullptr, false));
    ASSERT_TRUE(flat);
    EXPECT_TRUE(flat->Planar());
    for (double t : {0.0, 0.1, 0.37, 0.6, 0.9}) {
        const C3Point p = At(*lifted, t);
        EXPECT_LT(Distance(At(*flat, t), C3Point(p.x, p.y, 1)), 1e-12) << t;
    }
}

TEST(NurbsEditing, PeriodicCurvesOpenWhereTheyAreCut)
{
    // A closed periodic curve cut at 3: the pieces are open and together the whole loop.
    auto loop = PeriodicLoop();
    CCurve* rawLeft = nullptr;
    CCurve* rawRight = nullptr;
    ASSERT_EQ(loop->Split(3.0, SIDE_BOTH, rawLeft, rawRight), GEO_OK);
    auto left = Owned(rawLeft);
    auto right = Owned(rawRight);
    EXPECT_EQ(left->Period(), 0.0);
    EXPECT_LT(DeviationOver(*loop, *left, 0.0, 3.0), 1e-12);
    EXPECT_LT(DeviationOver(*loop, *right, 3.0, 8.0), 1e-12);
    CCurve* part = nullptr;
    ASSERT_EQ(loop->Subset(6.5, 7.75, part), GEO_OK);
    auto subset = Owned(part);
    EXPECT_LT(DeviationOver(*loop, *subset, 6.5, 7.75), 1e-12);
}

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <thread>
#include <vector>

#include "geometry/CKnots.h"
#include "geometry/CRealArray.h"
#include "geometry/tests/FailingAllocation.h"

namespace {
struct Vector {
    std::vector<double> stored;
    int degree;
    double interval;
};

CKnots Make(const Vector& v)
{
    GeoStatus status = GEO_OK;
    CKnots knots(v.degree, static_cast<int>(v.stored.size()), status);
    EXPECT_EQ(status, GEO_OK);
    for (int i = 0; i < static_cast<int>(v.stored.size()); ++i)
        knots.Set(i, v.stored[i]);
    knots.SetInterval(v.interval);
    knots.SetCurrentSpan();
    return knots;
}

std::vector<double> Stored(const CRealArray& knots)
{
    std::vector<double> v;
    for (int i = 0; i < knots.Size(); ++i)
        v.push_back(knots[i]);
    return v;
}

CRealArray Values(std::initializer_list<double> values)
{
    CRealArray a;
    for (double x : values)
        a.Add(x);
    return a;
}

const Vector kClampedCubic{{0, 0, 0, 0, 1, 2}, 3, 3};        // 6 control points over [0, 3]
const Vector kTripleKnot{{0, 0, 0, 0, 1, 1, 1, 2}, 3, 3};    // a knot of multiplicity 3 at 1
const Vector kPeriodicCubic{{0, 1, 2, 3}, 3, 4};             // one period of a closed cubic
} // namespace

TEST(Knots, ExtensionCountsAndDomains)
{
    const CKnots clamped = Make(kClampedCubic);
    EXPECT_TRUE(clamped.Clamped());
    EXPECT_EQ(clamped.KnotCount(), 10);
    EXPECT_EQ(Stored(clamped.GetAllKnots()), (std::vector<double>{0, 0, 0, 0, 1, 2, 3, 3, 3, 3}));
    EXPECT_EQ(clamped.Period(), 0.0);
    EXPECT_EQ(clamped.Knot(6), 3.0);
    EXPECT_EQ(clamped.Knot(9), 3.0);
    double start = 0, end = 0, period = -1;
    clamped.SetInterval(start, end, period);
    EXPECT_EQ(start, 0.0);
    EXPECT_EQ(end, 3.0);
    EXPECT_EQ(period, 0.0);

    const CKnots periodic = Make(kPeriodicCubic);
    EXPECT_FALSE(periodic.Clamped());
    EXPECT_EQ(periodic.KnotCount(), 4);
    EXPECT_EQ(periodic.Knot(-1), -1.0);
    EXPECT_EQ(periodic.Knot(5), 5.0);
    EXPECT_EQ(periodic.Knot(-6), -6.0);
    EXPECT_EQ(periodic.Period(), 4.0);
    periodic.GetDomainInterval(start, end);
    EXPECT_EQ(start, 0.0);
    EXPECT_EQ(end, 4.0);
    EXPECT_EQ(Stored(periodic.GetAllKnots()), (std::vector<double>{0, 1, 2, 3}));

    CKnots edited = Make(kClampedCubic);
    edited.Set(6, 5.0); // the end knot: only the interval changes
    EXPECT_EQ(edited.Interval(), 5.0);
    edited.Set(7, 9.0); // no such knot
    EXPECT_EQ(Stored(edited), kClampedCubic.stored);
}

TEST(Knots, FindSpanFromEveryCursor)
{
    struct Row {
        Vector vector;
        double t;
        int span;
    };
    const Row rows[] = {
        {kClampedCubic, -1.0, 3}, {kClampedCubic, 0.0, 3}, {kClampedCubic, 0.5, 3},
        {kClampedCubic, 1.0, 4},  {kClampedCubic, 1.5, 4}, {kClampedCubic, 2.0, 5},
        {kClampedCubic, 3.0, 5},  {kClampedCubic, 7.0, 5}, // the end, and beyond it: the last span
        {kTripleKnot, 0.999, 3},  {kTripleKnot, 1.0, 6},   // the last knot of the run
        {kTripleKnot, 1.5, 6},    {kTripleKnot, 2.0, 7},
        {kPeriodicCubic, 0.5, 0}, {kPeriodicCubic, 3.5, 3},
        {kPeriodicCubic, -0.5, -1}, {kPeriodicCubic, 4.5, 4}, // a period away: the span counts it
        {kPeriodicCubic, 9.5, 9}, {kPeriodicCubic, -30.0, -30},
    };
    for (const Row& row : rows) {
        CKnots knots = Make(row.vector);
        const int n = knots.Size();
        for (int cursor = 0; cursor < n; ++cursor) {
            int span = -99;
            // Place the cursor on `cursor` by a search inside that span.
            ASSERT_EQ(knots.FindSpan(knots.Knot(cursor) + 1e-12, span), GEO_OK);
            ASSERT_EQ(knots.FindSpan(row.t, span), GEO_OK) << row.t;
            EXPECT_EQ(span, row.span) << "t " << row.t << " from cursor " << cursor;
            if (!knots.Clamped() || row.t >= 0.0) {
                EXPECT_LE(knots.Knot(span), row.t);
            }
        }
    }

    CKnots periodic = Make(kPeriodicCubic);
    int span = 0;
    EXPECT_EQ(periodic.FindSpan(40.0, span), GEO_NOT_AVAILABLE); // ten periods away
    CKnots empty;
    EXPECT_EQ(empty.FindSpan(0.0, span), GEO_BAD_NURBS);
}

TEST(Knots, BasisFunctionsAndTheirDerivatives)
{
    const Vector vectors[] = {
        kClampedCubic,
        kTripleKnot,
        kPeriodicCubic,
        {{0, 0, 0.5, 2}, 1, 3},
        {{0, 0, 0, 0, 0, 0, 0.3, 0.6, 0.6, 1.2}, 5, 2},
        {{0, 0.7, 1.1, 2, 2.2, 3}, 9, 4}, // more degree than knots: the window wraps several periods
    };
    for (const Vector& v : vectors) {
        CKnots knots = Make(v);
        const int p = knots.Degree();
        for (double t = -0.3; t < v.interval + 0.3; t += 0.0731) {
            int span = 0;
            ASSERT_EQ(knots.FindSpan(t, span), GEO_OK);
            double n0[10], n1[10], n2[10];
            ASSERT_EQ(knots.EvaluateBasis(span, t, n0, n1, n2), GEO_OK);
            double sum0 = 0, sum1 = 0, sum2 = 0;
            for (int k = 0; k <= p; ++k) {
                sum0 += n0[k];
                sum1 += n1[k];
                sum2 += n2[k];
            }
            EXPECT_NEAR(sum0, 1.0, 1e-12) << "degree " << p << " t " << t;
            EXPECT_NEAR(sum1, 0.0, 1e-9);
            EXPECT_NEAR(sum2, 0.0, 1e-7);
            // Central differences of the same span's polynomials.
            const double h = 1e-5;
            double lo[10], hi[10], dlo[10], dhi[10];
            knots.EvaluateBasis(span, t - h, lo, dlo, nullptr);
            knots.EvaluateBasis(span, t + h, hi, dhi, nullptr);
            for (int k = 0; k <= p; ++k) {
                EXPECT_NEAR(n1[k], (hi[k] - lo[k]) / (2 * h), 1e-5);
                EXPECT_NEAR(n2[k], (dhi[k] - dlo[k]) / (2 * h), 1e-3);
            }
        }
    }
    // A linear vector has no second derivatives.
    CKnots linear = Make({{0, 0, 1}, 1, 2});
    double n0[2], n1[2], n2[2] = {5, 5};
    ASSERT_EQ(linear.EvaluateBasis(1, 0.25, n0, n1, n2), GEO_OK);
    EXPECT_DOUBLE_EQ(n0[0], 0.75);
    EXPECT_DOUBLE_EQ(n1[0], -1.0);
    EXPECT_EQ(n2[0], 0.0);
    EXPECT_EQ(n2[1], 0.0);
    // A vector without a usable degree evaluates nothing.
    CKnots none;
    EXPECT_EQ(none.EvaluateBasis(0, 0.0, n0), GEO_BAD_NURBS);
}

TEST(Knots, KnotInsertion)
{
    struct Row {
        Vector vector;
        double t;
        int continuity;
        int count;
        int index;
        std::vector<double> after;
        double snapped;
    };
    const Row rows[] = {
        // A new knot, full multiplicity: the curve can be split there.
        {kClampedCubic, 1.5, 0, 3, 5, {0, 0, 0, 0, 1, 1.5, 1.5, 1.5, 2}, 1.5},
        // An existing knot gains the missing members; t within 1e-9 snaps onto it.
        {kClampedCubic, 1.0, 0, 2, 4, {0, 0, 0, 0, 1, 1, 1, 2}, 1.0},
        {kClampedCubic, 1.0 + 5e-10, 0, 2, 4, {0, 0, 0, 0, 1, 1, 1, 2}, 1.0},
        // Multiplicity already p - continuity: nothing to do.
        {kClampedCubic, 1.0, 2, 0, -7, {0, 0, 0, 0, 1, 2}, 1.0},
        {kTripleKnot, 1.0, 0, 0, -7, kTripleKnot.stored, 1.0},
        {kClampedCubic, 0.0, 0, 0, -7, kClampedCubic.stored, 0.0},
        {kClampedCubic, 3.0, 0, 0, -7, kClampedCubic.stored, 3.0},
        {kClampedCubic, 0.5, 2, 1, 4, {0, 0, 0, 0, 0.5, 1, 2}, 0.5},
        {kClampedCubic, 2.5, 2, 1, 6, {0, 0, 0, 0, 1, 2, 2.5}, 2.5},
        // A periodic vector stores the knot within its period.
        {kPeriodicCubic, 4.5, 2, 1, 1, {0, 0.5, 1, 2, 3}, 4.5},
        {kPeriodicCubic, -1.5, 2, 1, 3, {0, 1, 2, 2.5, 3}, -1.5},
        {kPeriodicCubic, 4.0, 0, 2, 0, {0, 0, 0, 1, 2, 3}, 4.0},
    };
    for (const Row& row : rows) {
        CKnots knots = Make(row.vector);
        double t = row.t;
        int index = -7;
        int count = -7;
        ASSERT_EQ(knots.InsertKnot(t, row.continuity, index, count), GEO_OK) << row.t;
        EXPECT_EQ(count, row.count) << row.t;
        EXPECT_EQ(index, row.index) << row.t;
        EXPECT_EQ(Stored(knots), row.after) << row.t;
        EXPECT_EQ(t, row.snapped);
        EXPECT_EQ(knots.Interval(), row.vector.interval);
        EXPECT_EQ(knots.Sanitize(), GEO_OK) << row.t;
    }

    GeoStatus status = GEO_OK;
    CKnots limit(3, CKnots::kMaxKnots - 1, status);
    ASSERT_EQ(status, GEO_OK);
    EXPECT_EQ(limit.Insert(1.0, 0, 2), GEO_TOO_MANY);
    EXPECT_EQ(limit.Insert(1.0, 0, -1), GEO_BAD_NURBS);
    EXPECT_EQ(limit.Insert(1.0, CKnots::kMaxKnots + 3, 1), GEO_BAD_ARGUMENT);
    EXPECT_EQ(limit.Size(), CKnots::kMaxKnots - 1);
}

TEST(Knots, GetKnotReportsTheRun)
{
    CKnots knots = Make(kTripleKnot);
    double t = 1.0 - 4e-10;
    int first = 0, last = 0, multiplicity = 0;
    ASSERT_EQ(knots.GetKnot(t, first, last, multiplicity), GEO_OK);
    EXPECT_EQ(t, 1.0);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 6);
    EXPECT_EQ(multiplicity, 3);
    t = 1.5;
    ASSERT_EQ(knots.GetKnot(t, first, last, multiplicity), GEO_OK);
    EXPECT_EQ(first, 6);
    EXPECT_EQ(last, 7);
    EXPECT_EQ(multiplicity, 0);
    t = 3.0; // the clamped end: p + 1 copies
    ASSERT_EQ(knots.GetKnot(t, first, last, multiplicity), GEO_OK);
    EXPECT_EQ(multiplicity, 4);
}

TEST(Knots, SanitizeChecksTheInvariants)
{
    struct Row {
        Vector vector;
        GeoStatus status;
    };
    const double nan = std::nan("");
    const Row rows[] = {
        {kClampedCubic, GEO_OK},
        {kPeriodicCubic, GEO_OK},
        {{{0, 0, 0, 0, 1, 1, 1, 1, 2}, 3, 3}, GEO_OK},      // a run of p + 1
        {{{0, 0, 0, 0, 1, 1, 1, 1, 1, 2}, 3, 3}, GEO_BAD_NURBS}, // a run of p + 2
        {{{0, 0, 0, 0, 2, 1}, 3, 3}, GEO_BAD_NURBS},         // a decreasing pair
        {{{0, 0, 0, 0, 1, 3 - 5e-10}, 3, 3}, GEO_BAD_NURBS}, // the last knot at the end
        {{{0, 0, 0, 0, 1, 2}, 3, 1e-10}, GEO_BAD_NURBS},     // no interval
        {{{0, 0, 0, 0, nan, 2}, 3, 3}, GEO_BAD_NURBS},
        {{{0, 0, 0, 0, 1, 2}, 3, nan}, GEO_BAD_NURBS},
        {{{0, 0}, 3, 1}, GEO_BAD_NURBS},                     // fewer than min(p, 3) knots
        {{{0, 0, 0}, 3, 1}, GEO_OK},
    };
    for (const Row& row : rows) {
        CKnots knots = Make(row.vector);
        EXPECT_EQ(knots.Sanitize(), row.status) << ::testing::PrintToString(row.vector.stored);
    }
    CKnots degree0 = Make(kClampedCubic);
    degree0.SetDegree(0);
    EXPECT_EQ(degree0.Sanitize(), GEO_BAD_NURBS);
    degree0.SetDegree(10);
    EXPECT_EQ(degree0.Sanitize(), GEO_BAD_NURBS);

    // Knots within 1e-9 of their run's first knot become equal to it.
    CKnots near = Make({{0, 0, 0, 0, 1, 1 + 4e-10, 1 + 8e-10, 2}, 3, 3});
    ASSERT_EQ(near.Sanitize(), GEO_OK);
    EXPECT_EQ(Stored(near), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 2}));
    EXPECT_EQ(near.CurrentSpan(), 7);
}

TEST(Knots, ConstructionFromValuesAndOtherVectors)
{
    GeoStatus status = GEO_OK;
    const CKnots fromValues(Values({0, 0, 0, 0, 1, 2, 3}), 3, status);
    ASSERT_EQ(status, GEO_OK);
    EXPECT_EQ(Stored(fromValues), kClampedCubic.stored);
    EXPECT_EQ(fromValues.Interval(), 3.0);
    EXPECT_EQ(fromValues.CurrentSpan(), 5);

    struct Refused {
        int count;
        int degree;
    };
    for (const Refused r : {Refused{1, 3}, Refused{1641, 3}, Refused{5, 0}, Refused{5, 10}}) {
        CRealArray values;
        for (int i = 0; i < r.count; ++i)
            values.Add(i);
        const CKnots bad(values, r.degree, status);
        EXPECT_EQ(status, GEO_BAD_NURBS) << r.count << " values, degree " << r.degree;
        EXPECT_EQ(bad.Size(), 0);
    }
    const CKnots zeros(3, 1641, status);
    EXPECT_EQ(status, GEO_BAD_NURBS);

    // Another degree: every run changes by the change of degree, at least one member stays.
    const CKnots source = Make({{0, 0, 0, 0, 1, 1, 2}, 3, 3});
    const CKnots up(source, 4, status);
    ASSERT_EQ(status, GEO_OK);
    EXPECT_EQ(Stored(up), (std::vector<double>{0, 0, 0, 0, 0, 1, 1, 1, 2, 2}));
    EXPECT_EQ(up.Degree(), 4);
    const CKnots down(source, 2, status);
    ASSERT_EQ(status, GEO_OK);
    EXPECT_EQ(Stored(down), (std::vector<double>{0, 0, 0, 1, 2}));
    const CKnots discontinuous = Make({{0, 0, 0, 0, 1, 1, 1, 1, 2}, 3, 3});
    const CKnots refused(discontinuous, 4, status);
    EXPECT_EQ(status, GEO_NOT_AVAILABLE);
    EXPECT_EQ(refused.Size(), 0);

    const CKnots bezier(Make(kClampedCubic), BEZIER_SEGMENTS, status);
    ASSERT_EQ(status, GEO_OK);
    EXPECT_EQ(Stored(bezier), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 2, 2, 2}));

    // A clamped vector over a part of another's domain.
    const CKnots whole = Make({{0, 0, 0, 0, 1, 2, 3}, 3, 4});
    const CKnots part(&whole, 0.5, 2.5, 3, status);
    ASSERT_EQ(status, GEO_OK);
    EXPECT_EQ(Stored(part), (std::vector<double>{0.5, 0.5, 0.5, 0.5, 1, 2}));
    EXPECT_EQ(part.Interval(), 2.0);
    const CKnots toKnot(&whole, 0.5, 2.0 + 1e-10, 3, status);
    ASSERT_EQ(status, GEO_OK);
    EXPECT_EQ(Stored(toKnot), (std::vector<double>{0.5, 0.5, 0.5, 0.5, 1}));
    const CKnots badDegree(&whole, 0.5, 2.5, 0, status);
    EXPECT_EQ(status, GEO_BAD_ARGUMENT);
}

TEST(Knots, Edits)
{
    // Rotation, shifting and stretching.
    CKnots rotated = Make(kPeriodicCubic);
    ASSERT_EQ(rotated.StartAt(2), GEO_OK);
    EXPECT_EQ(Stored(rotated), (std::vector<double>{2, 3, 4, 5}));
    EXPECT_EQ(rotated.Interval(), 4.0);
    ASSERT_EQ(rotated.StartAt(10.0), GEO_OK);
    EXPECT_EQ(Stored(rotated), (std::vector<double>{10, 11, 12, 13}));

    CKnots stretched = Make(kClampedCubic);
    ASSERT_EQ(stretched.Stretch(1, 7), GEO_OK);
    EXPECT_EQ(Stored(stretched), (std::vector<double>{1, 1, 1, 1, 3, 5}));
    EXPECT_EQ(stretched.Interval(), 6.0);
    EXPECT_EQ(stretched.Stretch(2, 2), GEO_NOT_AVAILABLE);
    EXPECT_EQ(Stored(stretched), (std::vector<double>{1, 1, 1, 1, 3, 5}));
    stretched.Normalized();
    EXPECT_EQ(Stored(stretched), (std::vector<double>{0, 0, 0, 0, 1.0 / 3, 2.0 / 3}));
    EXPECT_EQ(stretched.Interval(), 1.0);

    // Removal wraps and continues at the front.
    CKnots removed = Make({{0, 1, 2, 3, 4, 5}, 3, 6});
    EXPECT_EQ(removed.Remove(4, 3), 3);
    EXPECT_EQ(Stored(removed), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(removed.CurrentSpan(), 2);
    EXPECT_EQ(removed.Remove(-1, 1), 2);
    EXPECT_EQ(Stored(removed), (std::vector<double>{1, 2}));
    CKnots empty;
    EXPECT_EQ(empty.Remove(3, 1), 0);

    // A span appended at the end.
    CKnots growing = Make({{0, 0, 0, 0}, 3, 1});
    ASSERT_EQ(growing.AddAsLast(2.0), GEO_OK);
    EXPECT_EQ(Stored(growing), (std::vector<double>{0, 0, 0, 0, 1}));
    EXPECT_EQ(growing.Interval(), 2.0);
    EXPECT_EQ(growing.AddAsLast(1.5), GEO_BAD_NURBS);

    // Reversal: the reflected sequence.
    CKnots reversed = Make({{0, 0, 0, 0, 1, 2.5}, 3, 3});
    ASSERT_EQ(reversed.Reverse(), GEO_OK);
    EXPECT_EQ(Stored(reversed), (std::vector<double>{0, 0, 0, 0, 0.5, 2}));
    CKnots periodic = Make({{0, 1, 3}, 2, 4});
    ASSERT_EQ(periodic.Reverse(), GEO_OK);
    EXPECT_EQ(Stored(periodic), (std::vector<double>{0, 2, 3}));

    // Degree elevation: every run gains a member.
    CKnots elevated = Make(kClampedCubic);
    ASSERT_EQ(elevated.Elevate(), GEO_OK);
    EXPECT_EQ(Stored(elevated), (std::vector<double>{0, 0, 0, 0, 0, 1, 1, 2, 2}));
    EXPECT_EQ(elevated.Degree(), 4);
    CKnots highest = Make({{0, 1, 2}, 9, 3});
    EXPECT_EQ(highest.Elevate(), GEO_NOT_AVAILABLE);
    EXPECT_EQ(highest.Degree(), 9);

    // Joining two clamped pieces that share their join point.
    CKnots left = Make({{0, 0, 0, 0, 1}, 3, 2});
    CKnots right = Make({{0, 0, 0, 0, 1}, 3, 2});
    right.StartAt(2.0);
    ASSERT_EQ(left.JoinWith(right, true), GEO_OK);
    EXPECT_EQ(Stored(left), (std::vector<double>{0, 0, 0, 0, 1, 2, 2, 2, 3}));
    EXPECT_EQ(left.Interval(), 4.0);
    EXPECT_EQ(left.Sanitize(), GEO_OK);
}

TEST(Knots, ReverseThatCannotAllocateReportsFailure)
{
    CKnots knots = Make({{0, 0, 0, 0, 1, 2.5}, 3, 3});
    {
        ScopedAllocationFailure failing;
        EXPECT_EQ(knots.Reverse(), GEO_NO_MEMORY);
        EXPECT_EQ(knots.StartAt(1), GEO_NO_MEMORY);
    }
    EXPECT_EQ(Stored(knots), (std::vector<double>{0, 0, 0, 0, 1, 2.5}));
}

TEST(Knots, BreaksAndDistinctKnots)
{
    const CKnots knots = Make(kTripleKnot);
    CRealArray breaks;
    EXPECT_EQ(knots.GetKnots(3, breaks), 4);
    EXPECT_EQ(Stored(breaks), (std::vector<double>{0, 1, 3}));
    CRealArray all;
    EXPECT_EQ(knots.GetKnots(1, all), 4);
    EXPECT_EQ(Stored(all), (std::vector<double>{0, 1, 3})); // the single last knot is left out
    CRealArray none;
    EXPECT_EQ(knots.GetKnots(5, none), 0);
    EXPECT_EQ(none.Size(), 0);

    CRealArray* found = nullptr;
    ASSERT_EQ(knots.Breaks(0, 3, 1, found), GEO_OK);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Stored(*found), (std::vector<double>{0, 1}));
    delete found;
    // The run at 1 lies inside [0.5, 1.5] although the next knot lies beyond it.
    ASSERT_EQ(knots.Breaks(0.5, 1.5, 2, found), GEO_OK);
    EXPECT_EQ(Stored(*found), (std::vector<double>{0.5, 1}));
    delete found;
    ASSERT_EQ(knots.Breaks(0.5, 0.9, 2, found), GEO_OK);
    EXPECT_EQ(Stored(*found), (std::vector<double>{0.5}));
    delete found;
}

TEST(Knots, PackedFormRoundTrip)
{
    const CKnots knots = Make({{0, 0, 0, 0, 0.25, 1.5}, 3, 2.75});
    std::vector<unsigned char> buffer(knots.PackingSize());
    unsigned char* cursor = buffer.data();
    ASSERT_EQ(knots.Pack(cursor), GEO_OK);
    EXPECT_EQ(cursor - buffer.data(), 8 * 6 + 16);
    cursor = buffer.data();
    GeoStatus status = GEO_BAD_ARGUMENT;
    const CKnots read(cursor, status);
    ASSERT_EQ(status, GEO_OK);
    EXPECT_EQ(cursor - buffer.data(), knots.PackingSize());
    EXPECT_EQ(Stored(read), Stored(knots));
    EXPECT_EQ(read.Degree(), 3);
    EXPECT_EQ(read.Interval(), 2.75);
    EXPECT_EQ(read.CurrentSpan(), 5);

    buffer[0] = buffer[1] = buffer[2] = buffer[3] = 0xff; // a count of -1
    cursor = buffer.data();
    const CKnots bad(cursor, status);
    EXPECT_EQ(status, GEO_BAD_NURBS);
    EXPECT_EQ(bad.Size(), 0);
}

TEST(Knots, SpanSearchesOnConstVectorsFromTwoThreads)
{
    // Evaluation moves each vector's search cursor; searches on const vectors, on two vectors or
    // on one shared vector, give the same spans as on a vector of one's own.
    GeoStatus status = GEO_OK;
    CKnots fine(3, 400, status);
    ASSERT_EQ(status, GEO_OK);
    for (int i = 0; i < 400; ++i)
        fine.Set(i, i < 4 ? 0.0 : (i - 3) * 0.01 + 0.002 * (i % 3));
    fine.SetInterval(4.0);
    const CKnots first(fine);
    const CKnots second(fine);
    const CKnots shared(fine);
    std::vector<double> ts;
    std::vector<int> expected;
    CKnots reference(fine);
    for (int i = 0; i < 20000; ++i) {
        const double t = std::fmod(i * 0.7548776662466927, 4.0);
        int span = 0;
        reference.FindSpan(t, span);
        ts.push_back(t);
        expected.push_back(span);
    }
    const auto search = [&](const CKnots& knots, int& mismatches) {
        for (int round = 0; round < 5; ++round)
            for (size_t i = 0; i < ts.size(); ++i) {
                int span = -1;
                knots.FindSpan(ts[i], span);
                mismatches += span != expected[i];
            }
    };
    int m1 = 0, m2 = 0, m3 = 0, m4 = 0;
    std::thread a([&] { search(first, m1); });
    std::thread b([&] { search(second, m2); });
    a.join();
    b.join();
    std::thread c([&] { search(shared, m3); });
    std::thread d([&] { search(shared, m4); });
    c.join();
    d.join();
    EXPECT_EQ(m1 + m2 + m3 + m4, 0);
}

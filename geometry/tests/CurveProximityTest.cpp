// The boxes of parameters where two curves may come near each other: the curve-pair search skips
// or stops its seeded solves on their word, so a place left out of every box loses intersections.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/CCurvePair.h"
#include "geometry/CurveProximity.h"
#include "geometry/SpanPolynomials.h"
#include "geometry/testing/RandomCubics.h"
#include "geometry/tests/TestNurbs.h"

using namespace nurbs_testing;

namespace {
struct Found {
    bool bounded = false;
    std::vector<CurveProximity::Box> boxes;
};

Found BoxesOf(const CNURBS& a, const CNURBS& b, double distance, double finest, std::size_t budget = 100000)
{
    const std::unique_ptr<SpanPolynomials> forms[2] = {SpanPolynomials::Of(a), SpanPolynomials::Of(b)};
    EXPECT_TRUE(forms[0] && forms[1]);
    const SpanPolynomials* const curves[2] = {forms[0].get(), forms[1].get()};
    const double from[2] = {a.Start(), b.Start()};
    const double to[2] = {a.End(), b.End()};
    Found found;
    found.bounded = CurveProximity::Find(curves, from, to, distance, finest, budget, found.boxes);
    return found;
}

bool InSomeBox(const std::vector<CurveProximity::Box>& boxes, double t1, double t2, double slack = 0.0)
{
    for (const CurveProximity::Box& box : boxes)
        if (box.from[0] - slack <= t1 && t1 <= box.to[0] + slack && box.from[1] - slack <= t2 &&
            t2 <= box.to[1] + slack)
            return true;
    return false;
}

double Gap(const CCurve& a, double t1, const CCurve& b, double t2)
{
    return Distance(At(a, t1), At(b, t2));
}
} // namespace

// Every pair of parameters on a fine grid where the curves are within the distance lies in a box,
// and each box is near: its middle no further apart than the distance and the box's own spread.
TEST(CurveProximity, BoxesHoldEveryNearPlace)
{
    const auto curves = geotesting::RandomCubics(40);
    constexpr double kDistance = 2.0;
    constexpr double kFinest = 1e-2;
    constexpr int kSteps = 300;
    for (std::size_t p = 0; p + 1 < curves.size(); p += 2) {
        const CNURBS& a = *curves[p];
        const CNURBS& b = *curves[p + 1];
        const Found found = BoxesOf(a, b, kDistance, kFinest);
        ASSERT_TRUE(found.bounded) << "pair " << p;
        for (int i = 0; i <= kSteps; ++i) {
            const double t1 = a.Start() + (a.End() - a.Start()) * i / kSteps;
            for (int j = 0; j <= kSteps; ++j) {
                const double t2 = b.Start() + (b.End() - b.Start()) * j / kSteps;
                if (Gap(a, t1, b, t2) <= kDistance) {
                    ASSERT_TRUE(InSomeBox(found.boxes, t1, t2)) << "pair " << p << " at " << t1 << ", " << t2;
                }
            }
        }
        for (const CurveProximity::Box& box : found.boxes) {
            EXPECT_LE(box.to[0] - box.from[0], kFinest);
            EXPECT_LE(box.to[1] - box.from[1], kFinest);
            // The pieces' control boxes meet within the distance on each axis; pieces this short are
            // all but straight, their hulls little wider than their chords.
            const double spread = Gap(a, box.from[0], a, box.to[0]) + Gap(b, box.from[1], b, box.to[1]);
            EXPECT_LE(Gap(a, (box.from[0] + box.to[0]) / 2, b, (box.from[1] + box.to[1]) / 2),
                      std::sqrt(3.0) * kDistance + 2.0 * spread)
                << "pair " << p;
        }
    }
}

// At the curve-pair search's own distance the boxes close in on the intersections: each one the
// search finds lies in a box, and every box holds a place where the curves all but meet.
TEST(CurveProximity, BoxesCloseInOnIntersections)
{
    const auto curves = geotesting::RandomCubics(60);
    for (std::size_t p = 0; p + 1 < curves.size(); p += 2) {
        CNURBS& a = *curves[p];
        CNURBS& b = *curves[p + 1];
        const Found found = BoxesOf(a, b, 1e-9, 1e-10, 2000);
        ASSERT_TRUE(found.bounded) << "pair " << p;
        CRealArray on1, on2;
        ASSERT_EQ(Intersect(&a, &b, on1, on2, 1e-9, 0), GEO_OK);
        for (int k = 0; k < on1.Size(); ++k)
            EXPECT_TRUE(InSomeBox(found.boxes, on1[k], on2[k], 1e-15)) << "pair " << p << ": " << on1[k] << ", " << on2[k];
        for (const CurveProximity::Box& box : found.boxes)
            EXPECT_LE(Gap(a, (box.from[0] + box.to[0]) / 2, b, (box.from[1] + box.to[1]) / 2), 1e-7) << "pair " << p;
    }
}

TEST(CurveProximity, CurvesApartLeaveNoBoxes)
{
    const auto wave = MakeSpline(3, {0, 0, 0, 0, 1, 2, 3}, {{0, 0, 0}, {1, 3, 0}, {2, -3, 0}, {3, 3, 0}, {4, 0, 0}, {5, 1, 0}});
    const auto beside = MakeSpline(3, {0, 0, 0, 0, 1}, {{0, 4, 0}, {2, 4, 0}, {3, 5, 0}, {5, 4, 0}});
    const auto above = MakeSpline(3, {0, 0, 0, 0, 1}, {{0, 0, 1}, {2, 1, 1}, {3, -1, 1}, {5, 0, 1}});
    const auto through = MakeSpline(3, {0, 0, 0, 0, 1}, {{0, 0, 0}, {2, 1, 0}, {3, -1, 0}, {5, 0, 0}});
    for (const CNURBS* other : {beside.get(), above.get()}) {
        const Found found = BoxesOf(*wave, *other, 1e-9, 1e-10);
        EXPECT_TRUE(found.bounded);
        EXPECT_TRUE(found.boxes.empty());
    }
    // The same curve in the plane of the wave crosses it.
    EXPECT_FALSE(BoxesOf(*wave, *through, 1e-9, 1e-10).boxes.empty());
}

// Weights, a domain beyond the knots and curves that run together are left to the full search.
TEST(CurveProximity, UnboundedWhereItCannotTell)
{
    const auto cubic = MakeSpline(3, {0, 0, 0, 0, 1}, {{0, 0, 0}, {2, 1, 0}, {3, -1, 0}, {5, 0, 0}});
    const auto circle = RationalCircle(C3Point(2, 0, 0), 1);
    EXPECT_FALSE(BoxesOf(*circle, *cubic, 1e-9, 1e-10).bounded);

    const std::unique_ptr<SpanPolynomials> form = SpanPolynomials::Of(*cubic);
    const SpanPolynomials* const curves[2] = {form.get(), form.get()};
    std::vector<CurveProximity::Box> boxes;
    const double from[2] = {0.0, -0.5};
    const double to[2] = {1.0, 1.0};
    EXPECT_FALSE(CurveProximity::Find(curves, from, to, 1e-9, 1e-10, 2000, boxes));

    const Found same = BoxesOf(*cubic, *cubic, 1e-9, 1e-10, 2000);
    EXPECT_FALSE(same.bounded);
    EXPECT_TRUE(same.boxes.empty());
}

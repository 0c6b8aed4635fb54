#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geometry/CCompositeCurve.h"
#include "geometry/CCurveCompositeCompositeCurve.h"
#include "geometry/CCurveCompositeCurve.h"
#include "geometry/CCurvePair.h"
#include "geometry/CEllipArc.h"
#include "geometry/CEllipArcEllipArc.h"
#include "geometry/CGap.h"
#include "geometry/CLine.h"
#include "geometry/CLineEllipArc.h"
#include "geometry/COffsetCurve.h"
#include "geometry/CPath.h"
#include "geometry/CRay.h"
#include "geometry/CRealArray.h"
#include "geometry/CUnboundedLine.h"

namespace {
double Gap(const C3Point& a, const C3Point& b)
{
    const C3Point d = a - b;
    return std::sqrt(d * d);
}

C3Point PointAt(const CCurve& curve, double t)
{
    C3Point p;
    curve.Evaluate(t, p);
    return p;
}

CEllipArc Circle(const C3Point& centre, double r, double from = 0.0, double to = GEO_TWO_PI)
{
    return CEllipArc(centre, C3Point(r, 0, 0), C3Point(0, r, 0), from, to);
}

// Runs the free intersection both ways round and checks what every answer must hold: paired
// lists in the caller's order, each pair one point of both curves, in both domains. The points
// found (on c1) are returned.
std::vector<C3Point> Meet(const std::string& name, CCurve& c1, CCurve& c2, double tolerance, int coincident,
                          GeoStatus expected = GEO_OK)
{
    std::vector<C3Point> found;
    for (int order = 0; order < 2; ++order) {
        CCurve& a = order ? c2 : c1;
        CCurve& b = order ? c1 : c2;
        CRealArray on1, on2;
        const GeoStatus status = Intersect(&a, &b, on1, on2, tolerance, coincident);
        EXPECT_EQ(status, expected) << name << " order " << order;
        EXPECT_EQ(on1.Size(), on2.Size()) << name << " order " << order;
        if (status != GEO_OK || on1.Size() != on2.Size())
            continue;
        for (int k = 0; k < on1.Size(); ++k) {
            double u = on1[k];
            double v = on2[k];
            EXPECT_TRUE(a.PullIntoDomain(u, 1e-9) && u == on1[k]) << name << " order " << order << " hit " << k;
            EXPECT_TRUE(b.PullIntoDomain(v, 1e-9) && v == on2[k]) << name << " order " << order << " hit " << k;
            EXPECT_LE(Gap(PointAt(a, on1[k]), PointAt(b, on2[k])), std::max(tolerance, 1e-9) * 1.0001)
                << name << " order " << order << " hit " << k;
            if (order == 0)
                found.push_back(PointAt(a, on1[k]));
        }
        if (order == 1) {
            EXPECT_EQ(static_cast<std::size_t>(on1.Size()), found.size()) << name << " both ways";
        }
    }
    return found;
}

// Every expected point is among the found ones (and nothing else is).
void ExpectPoints(const std::string& name, const std::vector<C3Point>& found, const std::vector<C3Point>& expected,
                  double within = 1e-9)
{
    EXPECT_EQ(found.size(), expected.size()) << name;
    for (const C3Point& e : expected) {
        bool seen = false;
        for (const C3Point& f : found)
            seen = seen || Gap(e, f) <= within;
        EXPECT_TRUE(seen) << name << " misses (" << e.x << ", " << e.y << ", " << e.z << ")";
    }
}
} // namespace

TEST(LineArcPairs, CrossingTouchingAndMissing)
{
    const double h = std::sqrt(0.75);
    const CEllipArc circle = Circle(C3Point(0, 0, 0), 1.0);
    const CEllipArc quarter = Circle(C3Point(0, 0, 0), 1.0, 0.0, GEO_PI / 2);
    const CEllipArc clockwise(C3Point(0, 0, 0), C3Point(1, 0, 0), C3Point(0, -1, 0), 0.0, GEO_PI / 2); // below x
    const CEllipArc ellipse(C3Point(0, 0, 0), C3Point(2, 0, 0), C3Point(0, 1, 0), 0.0, GEO_TWO_PI);
    const CEllipArc upright(C3Point(0, 0, 0), C3Point(0, 1, 0), C3Point(0, 0, 1), 0.0, GEO_TWO_PI); // yz plane
    struct Row {
        const char* name;
        std::function<CCurve*()> line;
        const CEllipArc* arc;
        double tolerance;
        int coincident;
        std::vector<C3Point> points;
    };
    const Row rows[] = {
        {"secant of a circle", [] { return new CLine(C3Point(-2, 0, 0), C3Point(2, 0, 0)); }, &circle, 1e-9, 0,
         {C3Point(-1, 0, 0), C3Point(1, 0, 0)}},
        {"secant of a quarter", [] { return new CLine(C3Point(-2, 0.5, 0), C3Point(2, 0.5, 0)); }, &quarter, 1e-9, 0,
         {C3Point(h, 0.5, 0)}},
        {"secant of a clockwise quarter", [] { return new CLine(C3Point(-2, -0.5, 0), C3Point(2, -0.5, 0)); },
         &clockwise, 1e-9, 0, {C3Point(h, -0.5, 0)}},
        {"tangent", [] { return new CLine(C3Point(-2, 1, 0), C3Point(2, 1, 0)); }, &circle, 1e-9, 0,
         {C3Point(0, 1, 0)}},
        {"passing within tolerance", [] { return new CLine(C3Point(-2, 1 + 1e-7, 0), C3Point(2, 1 + 1e-7, 0)); },
         &circle, 1e-6, 0, {C3Point(0, 1 + 1e-7, 0)}},
        {"passing beyond tolerance", [] { return new CLine(C3Point(-2, 1 + 1e-7, 0), C3Point(2, 1 + 1e-7, 0)); },
         &circle, 1e-9, 0, {}},
        {"disjoint", [] { return new CLine(C3Point(-2, 2, 0), C3Point(2, 2, 0)); }, &circle, 1e-9, 0, {}},
        {"segment ending on the circle", [] { return new CLine(C3Point(0, 0, 0), C3Point(1, 0, 0)); }, &circle, 1e-9,
         0, {C3Point(1, 0, 0)}},
        {"segment stopping short, caller's tolerance",
         [h] { return new CLine(C3Point(0, 0.5, 0), C3Point(h - 1e-7, 0.5, 0)); }, &quarter, 1e-6, 1,
         {C3Point(h - 1e-7, 0.5, 0)}},
        {"segment stopping short, strict", [h] { return new CLine(C3Point(0, 0.5, 0), C3Point(h - 1e-7, 0.5, 0)); },
         &quarter, 1e-9, 0, {}},
        {"ray from the centre", [] { return new CRay(C3Point(0, 0, 0), C3Point(1, 1, 0)); }, &circle, 1e-9, 0,
         {C3Point(std::sqrt(0.5), std::sqrt(0.5), 0)}},
        {"unbounded line", [] { return new CUnboundedLine(C3Point(1, 5, 0), C3Point(0, 1, 0)); }, &ellipse, 1e-9, 0,
         {C3Point(1, h, 0), C3Point(1, -h, 0)}},
        {"segment in the yz plane", [] { return new CLine(C3Point(0, -2, 0.5), C3Point(0, 2, 0.5)); }, &upright,
         1e-9, 0, {C3Point(0, -h, 0.5), C3Point(0, h, 0.5)}},
        {"segment beside the yz plane", [] { return new CLine(C3Point(0.1, -2, 0.5), C3Point(0.1, 2, 0.5)); },
         &upright, 1e-9, 0, {}},
        {"segment through the yz plane", [] { return new CLine(C3Point(-1, 0, 1), C3Point(1, 0, 1)); }, &upright,
         1e-9, 0, {C3Point(0, 0, 1)}},
    };
    for (const Row& row : rows) {
        std::unique_ptr<CCurve> line(row.line());
        CEllipArc arc(*row.arc);
        ExpectPoints(row.name, Meet(row.name, *line, arc, row.tolerance, row.coincident), row.points);
    }
}

TEST(LineArcPairs, LinesPiercingTheArcsPlane)
{
    CEllipArc circle = Circle(C3Point(0, 0, 0), 1.0);
    CLine through(C3Point(1, 0, -1), C3Point(1, 0, 1));
    ExpectPoints("through the circle", Meet("through the circle", through, circle, 1e-9, 0), {C3Point(1, 0, 0)});
    CLine starting(C3Point(0, 1, 0), C3Point(0, 1, 4)); // its origin on the circle
    ExpectPoints("from the circle", Meet("from the circle", starting, circle, 1e-9, 0), {C3Point(0, 1, 0)});
    CLine inside(C3Point(0.5, 0, -1), C3Point(0.5, 0, 1));
    Meet("missing inside", inside, circle, 1e-9, 0, GEO_NOT_AVAILABLE);
    CLine above(C3Point(1, 0, 1), C3Point(1, 0, 2)); // the segment stops before the plane
    Meet("stopping before the plane", above, circle, 1e-9, 0, GEO_NOT_AVAILABLE);
}

TEST(LineArcPairs, ExchangedPairAnswersInTheCallersOrder)
{
    CEllipArc arc = Circle(C3Point(0, 0, 0), 1.0, 0.0, GEO_PI);
    CLine line(C3Point(-2, 0.5, 0), C3Point(2, 0.5, 0));
    CCurvePair* raw = nullptr;
    ASSERT_EQ(GetCurvePair(&arc, &line, 1, raw), GEO_OK);
    std::unique_ptr<CCurvePair> pair(raw);
    auto* kind = dynamic_cast<CLineEllipArc*>(pair.get());
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->Swapped(), 1);
    EXPECT_EQ(kind->Line(), &line);
    EXPECT_EQ(kind->Arc(), &arc);
    int duplicates = -1;
    EXPECT_EQ(kind->AreDuplicates(1.0, duplicates), GEO_OK);
    EXPECT_EQ(duplicates, 0);
    CRealArray onArc, onLine;
    ASSERT_EQ(pair->Intersect(onArc, onLine, 1e-9), GEO_OK);
    ASSERT_EQ(onArc.Size(), 2);
    SortIntersections(onArc, onLine);
    EXPECT_NEAR(onArc[0], GEO_PI / 6, 1e-12);
    EXPECT_NEAR(onArc[1], 5 * GEO_PI / 6, 1e-12);
    EXPECT_NEAR(onLine[0], (2 + std::sqrt(0.75)) / 4, 1e-12);
    EXPECT_NEAR(onLine[1], (2 - std::sqrt(0.75)) / 4, 1e-12);
    // Without exchange the pair is the generic one, still answering correctly.
    ASSERT_EQ(GetCurvePair(&arc, &line, 0, raw), GEO_OK);
    pair.reset(raw);
    EXPECT_EQ(dynamic_cast<CLineEllipArc*>(pair.get()), nullptr);
    EXPECT_EQ(pair->Swapped(), 0);
}

TEST(ArcArcPairs, CirclesAndEllipses)
{
    const double y = std::sqrt(1 - 0.0625);
    const double x4 = std::sqrt(5.0 / 3.0);
    const double y4 = std::sqrt(2.25 - 5.0 / 3.0);
    const double q = 2.0 / std::sqrt(5.0);
    GeoStatus status = GEO_OK;
    // Two coplanar circles in the plane x + y + z = 3, 1.5 apart along the plane's first axis.
    const CEllipArc tiltedA(C3Point(1, 1, 1), 1.0, C3Vector(1, 1, 1), status);
    C3Point ax = tiltedA.MajorAxis();
    C3Point ay = tiltedA.MinorAxis();
    const CEllipArc tiltedB(C3Point(1, 1, 1) + ax * 1.5, 2.0, C3Vector(1, 1, 1), status);
    const CEllipArc ellipse(C3Point(0, 0, 0), C3Point(2, 0, 0), C3Point(0, 1, 0), 0.0, GEO_TWO_PI);
    struct Row {
        const char* name;
        CEllipArc a;
        CEllipArc b;
        std::vector<C3Point> points;
        GeoStatus status;
    };
    const Row rows[] = {
        {"touching outside", Circle(C3Point(0, 0, 0), 1), Circle(C3Point(3, 0, 0), 2), {C3Point(1, 0, 0)}, GEO_OK},
        {"just apart", Circle(C3Point(0, 0, 0), 1), Circle(C3Point(3.000002, 0, 0), 2), {}, GEO_OK},
        {"crossing twice", Circle(C3Point(0, 0, 0), 1), Circle(C3Point(1.5, 0, 0), 2),
         {C3Point(-0.25, y, 0), C3Point(-0.25, -y, 0)}, GEO_OK},
        {"larger first", Circle(C3Point(1.5, 0, 0), 2), Circle(C3Point(0, 0, 0), 1),
         {C3Point(-0.25, y, 0), C3Point(-0.25, -y, 0)}, GEO_OK},
        {"touching inside", Circle(C3Point(1, 0, 0), 1), Circle(C3Point(0, 0, 0), 2), {C3Point(2, 0, 0)}, GEO_OK},
        {"one inside the other", Circle(C3Point(0.2, 0, 0), 0.5), Circle(C3Point(0, 0, 0), 2), {}, GEO_OK},
        {"upper half against a circle", Circle(C3Point(0, 0, 0), 1, 0, GEO_PI), Circle(C3Point(1.5, 0, 0), 2),
         {C3Point(-0.25, y, 0)}, GEO_OK},
        {"clockwise arc", CEllipArc(C3Point(0, 0, 0), C3Point(1, 0, 0), C3Point(0, -1, 0), 0.0, GEO_PI),
         Circle(C3Point(1.5, 0, 0), 2), {C3Point(-0.25, -y, 0)}, GEO_OK},
        {"coplanar circles off the xy plane", tiltedA, tiltedB,
         {C3Point(1, 1, 1) - ax * 0.25 + ay * y, C3Point(1, 1, 1) - ax * 0.25 - ay * y}, GEO_OK},
        {"parallel planes apart", Circle(C3Point(0, 0, 0), 1), Circle(C3Point(0.5, 0, 1), 1), {}, GEO_NOT_AVAILABLE},
        {"planes crossing", Circle(C3Point(0, 0, 0), 1),
         CEllipArc(C3Point(0, 0, 0), C3Point(1, 0, 0), C3Point(0, 0, 1), 0.0, GEO_TWO_PI),
         {C3Point(1, 0, 0), C3Point(-1, 0, 0)}, GEO_OK},
        {"circle across an ellipse", Circle(C3Point(0, 0, 0), 1.5), ellipse,
         {C3Point(x4, y4, 0), C3Point(-x4, y4, 0), C3Point(x4, -y4, 0), C3Point(-x4, -y4, 0)}, GEO_OK},
        {"circle touching an ellipse's end", Circle(C3Point(3, 0, 0), 1), ellipse, {C3Point(2, 0, 0)}, GEO_OK},
        {"circle touching an ellipse's flanks from inside", Circle(C3Point(0, 0, 0), 1), ellipse,
         {C3Point(0, 1, 0), C3Point(0, -1, 0)}, GEO_OK},
        {"circle on an ellipse's flank", Circle(C3Point(0, 2, 0), 1), ellipse, {C3Point(0, 1, 0)}, GEO_OK},
        {"circle against half an ellipse", Circle(C3Point(0, 0, 0), 1.5),
         CEllipArc(C3Point(0, 0, 0), C3Point(2, 0, 0), C3Point(0, 1, 0), 0.0, GEO_PI),
         {C3Point(x4, y4, 0), C3Point(-x4, y4, 0)}, GEO_OK},
        {"two ellipses crosswise", ellipse,
         CEllipArc(C3Point(0, 0, 0), C3Point(1, 0, 0), C3Point(0, 2, 0), 0.0, GEO_TWO_PI),
         {C3Point(q, q, 0), C3Point(-q, q, 0), C3Point(q, -q, 0), C3Point(-q, -q, 0)}, GEO_OK},
    };
    for (const Row& row : rows) {
        CEllipArc a(row.a);
        CEllipArc b(row.b);
        ExpectPoints(row.name, Meet(row.name, a, b, 1e-9, 0, row.status), row.points, 1e-8);
    }
}

TEST(ArcArcPairs, CircleAndEllipseAgainstBruteForce)
{
    // Crossings found by walking each circle and watching the ellipse's implicit function change
    // sign, compared with what the pair reports.
    const CEllipArc ellipse(C3Point(0.5, -0.25, 0), C3Point(2 * std::cos(0.3), 2 * std::sin(0.3), 0),
                            C3Point(-0.8 * std::sin(0.3), 0.8 * std::cos(0.3), 0), 0.0, GEO_TWO_PI);
    const auto inside = [&](const C3Point& p) {
        const C3Point d = p - ellipse.Center();
        const double u = (d * ellipse.MajorAxis()) / (ellipse.MajorAxis() * ellipse.MajorAxis());
        const double v = (d * ellipse.MinorAxis()) / (ellipse.MinorAxis() * ellipse.MinorAxis());
        return u * u + v * v - 1.0;
    };
    unsigned seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return ((seed >> 8) & 0xffff) / 65535.0;
    };
    int compared = 0;
    for (int trial = 0; trial < 200; ++trial) {
        const double x = 4 * next() - 1.5;
        const double y = 4 * next() - 2.25;
        const double r = 0.2 + 2.5 * next();
        CEllipArc circle = Circle(C3Point(x, y, 0), r);
        std::vector<C3Point> expected;
        const int steps = 4000;
        bool clean = true;
        for (int i = 0; i < steps; ++i) {
            double lo = GEO_TWO_PI * i / steps;
            double hi = GEO_TWO_PI * (i + 1) / steps;
            double flo = inside(PointAt(circle, lo));
            const double fhi = inside(PointAt(circle, hi));
            if ((flo < 0) == (fhi < 0))
                continue;
            for (int k = 0; k < 60; ++k) {
                const double mid = (lo + hi) / 2;
                const double fm = inside(PointAt(circle, mid));
                if ((fm < 0) == (flo < 0)) {
                    lo = mid;
                    flo = fm;
                } else {
                    hi = mid;
                }
            }
            const C3Point p = PointAt(circle, (lo + hi) / 2);
            // Crossings close together are near a tangency, where walking cannot tell them apart.
            for (const C3Point& e : expected)
                clean = clean && Gap(e, p) > 1e-3;
            expected.push_back(p);
        }
        if (!clean)
            continue;
        CEllipArc other(ellipse);
        ++compared;
        const std::string name = "circle (" + std::to_string(x) + ", " + std::to_string(y) + ") r " + std::to_string(r);
        ExpectPoints(name, Meet(name, circle, other, 1e-9, 0), expected, 1e-8);
    }
    EXPECT_GT(compared, 150);
}

TEST(ArcArcPairs, OverlapsOfArcsOfOneCircle)
{
    const double pi = GEO_PI;
    const double turn = GEO_TWO_PI;
    // The second arc drawn the other way round: angle -u of it is angle u of the first.
    const auto backwards = [](double from, double to) {
        CEllipArc arc = Circle(C3Point(0, 0, 0), 1.0, from, to);
        arc.Reverse();
        return arc;
    };
    // A whole circle whose angles start a quarter turn further round.
    const CEllipArc turned(C3Point(0, 0, 0), C3Point(0, 1, 0), C3Point(-1, 0, 0), 0.0, turn);
    struct Row {
        const char* name;
        CEllipArc a;
        CEllipArc b;
        std::vector<std::pair<double, double>> pairs; // (on a, on b) in order along a
    };
    const Row rows[] = {
        {"first inside the second", Circle(C3Point(), 1, 0.5, 1.0), Circle(C3Point(), 1, 0.0, 2.0),
         {{0.5, 0.5}, {1.0, 1.0}}},
        {"second inside the first", Circle(C3Point(), 1, 0.0, 2.0), Circle(C3Point(), 1, 0.5, 1.0),
         {{0.5, 0.5}, {1.0, 1.0}}},
        {"overlapping ends", Circle(C3Point(), 1, 0.0, 1.0), Circle(C3Point(), 1, 0.5, 2.0), {{0.5, 0.5}, {1.0, 1.0}}},
        {"run the other way", Circle(C3Point(), 1, 0.0, 1.0), backwards(0.5, 2.0), {{0.5, -0.5}, {1.0, -1.0}}},
        {"whole circle and an arc", Circle(C3Point(), 1), Circle(C3Point(), 1, 1.0, 2.0), {{1.0, 1.0}, {2.0, 2.0}}},
        {"an arc across the circle's seam", Circle(C3Point(), 1), Circle(C3Point(), 1, -0.5, 0.5),
         {{0.0, 0.0}, {0.5, 0.5}, {turn - 0.5, -0.5}, {turn, 0.0}}},
        {"two whole circles", Circle(C3Point(), 1), Circle(C3Point(), 1), {{0.0, 0.0}, {turn, turn}}},
        {"two whole circles with other seams", Circle(C3Point(), 1), turned,
         {{0.0, 3 * pi / 2}, {pi / 2, turn}, {pi / 2, 0.0}, {turn, 3 * pi / 2}}},
        {"apart on one circle", Circle(C3Point(), 1, 0.0, 1.0), Circle(C3Point(), 1, 2.0, 3.0), {}},
        {"end to end", Circle(C3Point(), 1, 0.0, 1.0), Circle(C3Point(), 1, 1.0, 3.0), {{1.0, 1.0}}},
        {"concentric, other radius", Circle(C3Point(), 1, 0.0, 1.0), Circle(C3Point(), 2, 0.0, 1.0), {}},
    };
    for (const Row& row : rows) {
        for (int order = 0; order < 2; ++order) {
            CEllipArc a(order ? row.b : row.a);
            CEllipArc b(order ? row.a : row.b);
            CRealArray on1, on2;
            ASSERT_EQ(Intersect(&a, &b, on1, on2, 1e-6, 1), GEO_OK) << row.name;
            ASSERT_EQ(on1.Size(), on2.Size()) << row.name;
            ASSERT_EQ(on1.Size(), static_cast<int>(row.pairs.size())) << row.name << " order " << order;
            for (int k = 0; k < on1.Size(); ++k)
                EXPECT_LE(Gap(PointAt(a, on1[k]), PointAt(b, on2[k])), 1e-9) << row.name << " order " << order;
            if (order == 1)
                continue;
            for (int k = 0; k < on1.Size(); ++k) {
                EXPECT_NEAR(on1[k], row.pairs[k].first, 1e-9) << row.name << " " << k;
                EXPECT_NEAR(on2[k], row.pairs[k].second, 1e-9) << row.name << " " << k;
            }
        }
    }
    // Without coincidence only the arcs' ends that lie on the other arc are reported.
    CEllipArc a = Circle(C3Point(), 1, 0.0, 1.0);
    CEllipArc b = Circle(C3Point(), 1, 0.5, 2.0);
    CRealArray on1, on2;
    ASSERT_EQ(Intersect(&a, &b, on1, on2, 1e-6, 0), GEO_OK);
    ASSERT_EQ(on1.Size(), 2);
    SortIntersections(on1, on2);
    EXPECT_NEAR(on1[0], 0.5, 1e-12);
    EXPECT_NEAR(on1[1], 1.0, 1e-12);
    EXPECT_NEAR(on2[1], 1.0, 1e-12);
    // Arcs of one ellipse: only the ends lying on the other arc are found.
    CEllipArc e1(C3Point(), C3Point(2, 0, 0), C3Point(0, 1, 0), 0.0, 1.0);
    CEllipArc e2(C3Point(), C3Point(2, 0, 0), C3Point(0, 1, 0), 0.5, 2.0);
    ASSERT_EQ(Intersect(&e1, &e2, on1, on2, 1e-6, 1), GEO_OK);
    ASSERT_EQ(on1.Size(), 2);
    SortIntersections(on1, on2);
    EXPECT_NEAR(on1[0], 0.5, 1e-9);
    EXPECT_NEAR(on2[1], 1.0, 1e-9);
    // Circles nearly concentric and equal within the caller's tolerance overlap as one.
    CEllipArc c = Circle(C3Point(), 1, 0.0, 1.0);
    CEllipArc d = Circle(C3Point(2e-7, 0, 0), 1 + 1e-7, 0.5, 2.0);
    ASSERT_EQ(Intersect(&c, &d, on1, on2, 1e-6, 1), GEO_OK);
    ASSERT_EQ(on1.Size(), 2);
    EXPECT_NEAR(on1[0], 0.5, 1e-6);
    EXPECT_NEAR(on1[1], 1.0, 1e-6);
}

namespace {
// A slot: a segment along y = 0, a half circle round x = 4 and a segment back along y = 2.
// Composite parameters: [0, 1] the first segment, [1, 1 + pi] the arc, [1 + pi, 2 + pi] the second.
std::unique_ptr<CCompositeCurve> Slot(double z = 0.0)
{
    auto slot = std::make_unique<CCompositeCurve>();
    const CLine bottom(C3Point(0, 0, z), C3Point(4, 0, z));
    const CEllipArc end(C3Point(4, 1, z), C3Point(1, 0, 0), C3Point(0, 1, 0), -GEO_PI / 2, GEO_PI / 2);
    const CLine top(C3Point(4, 2, z), C3Point(0, 2, z));
    EXPECT_EQ(slot->Add(&bottom, 0.0, 1.0), GEO_OK);
    EXPECT_EQ(slot->Add(&end, end.Start(), end.End()), GEO_OK);
    EXPECT_EQ(slot->Add(&top, 0.0, 1.0), GEO_OK);
    return slot;
}
} // namespace

TEST(CompositePairs, CurvesAgainstAComposite)
{
    const double pi = GEO_PI;
    std::unique_ptr<CCompositeCurve> slot = Slot();
    struct Row {
        const char* name;
        CCurve* curve;
        std::vector<std::pair<double, double>> pairs; // (on the curve, on the slot), along the slot
    };
    CLine across(C3Point(2, -1, 0), C3Point(2, 3, 0));
    CLine throughEnd(C3Point(0, 1, 0), C3Point(6, 1, 0));
    CLine atJoints(C3Point(4, -1, 0), C3Point(4, 3, 0));
    CLine away(C3Point(10, 0, 0), C3Point(10, 5, 0));
    CEllipArc circle = Circle(C3Point(5, 1, 0), 1.0); // crosses the half circle twice
    CLine upward(C3Point(1.5, -1, 0), C3Point(1.5, 3, 0));
    COffsetCurve offset(&upward, 0.5, nullptr); // x = 1, a curve of a type above the composite's
    const Row rows[] = {
        {"a segment across both sides", &across, {{0.25, 0.5}, {0.75, 1 + pi + 0.5}}},
        {"a segment through the round end", &throughEnd, {{5.0 / 6.0, 1 + pi / 2}}},
        {"a segment through both joints", &atJoints, {{0.25, 1.0}, {0.75, 1 + pi}}},
        {"a segment missing it", &away, {}},
        {"a circle through the round end", &circle, {{4 * pi / 3, 1 + pi / 6}, {2 * pi / 3, 1 + 5 * pi / 6}}},
        {"an offset curve", &offset, {{0.25, 0.25}, {0.75, 1 + pi + 0.75}}},
    };
    for (const Row& row : rows) {
        for (int order = 0; order < 2; ++order) {
            CCurve* c1 = order ? slot.get() : row.curve;
            CCurve* c2 = order ? row.curve : slot.get();
            CRealArray on1, on2;
            ASSERT_EQ(Intersect(c1, c2, on1, on2, 1e-9, 0), GEO_OK) << row.name << " order " << order;
            ASSERT_EQ(on1.Size(), on2.Size()) << row.name;
            ASSERT_EQ(on1.Size(), static_cast<int>(row.pairs.size())) << row.name << " order " << order;
            const CRealArray& onCurve = order ? on2 : on1;
            const CRealArray& onSlot = order ? on1 : on2;
            for (int k = 0; k < on1.Size(); ++k) {
                EXPECT_NEAR(onCurve[k], row.pairs[k].first, 1e-9) << row.name << " order " << order << " " << k;
                EXPECT_NEAR(onSlot[k], row.pairs[k].second, 1e-9) << row.name << " order " << order << " " << k;
                EXPECT_LE(Gap(PointAt(*c1, on1[k]), PointAt(*c2, on2[k])), 1e-9) << row.name;
            }
        }
    }
    CCurvePair* raw = nullptr;
    ASSERT_EQ(GetCurvePair(slot.get(), &across, 1, raw), GEO_OK);
    std::unique_ptr<CCurvePair> pair(raw);
    ASSERT_NE(dynamic_cast<CCurveCompositeCurve*>(pair.get()), nullptr);
    EXPECT_EQ(pair->Swapped(), 1);
    ASSERT_EQ(GetCurvePair(slot.get(), &offset, 1, raw), GEO_OK);
    pair.reset(raw);
    ASSERT_NE(dynamic_cast<CCurveCompositeCurve*>(pair.get()), nullptr);
    EXPECT_EQ(pair->Swapped(), 1);
}

TEST(CompositePairs, TwoComposites)
{
    const double pi = GEO_PI;
    std::unique_ptr<CCompositeCurve> slot = Slot();
    // A hook: up through the slot's bottom and top at x = 2, then along y = 3, then down through
    // the round end at x = 4.5.
    CCompositeCurve hook;
    const CLine up(C3Point(2, -1, 0), C3Point(2, 3, 0));
    const CLine over(C3Point(2, 3, 0), C3Point(4.5, 3, 0));
    const CLine down(C3Point(4.5, 3, 0), C3Point(4.5, -1, 0));
    ASSERT_EQ(hook.Add(&up, 0.0, 1.0), GEO_OK);
    ASSERT_EQ(hook.Add(&over, 0.0, 1.0), GEO_OK);
    ASSERT_EQ(hook.Add(&down, 0.0, 1.0), GEO_OK);
    const double y = std::sqrt(0.75);
    // Down the hook's third segment: y = 3 - 4 u crosses the arc where (x - 4)^2 + (y - 1)^2 = 1.
    const double u1 = (3.0 - (1.0 + y)) / 4.0;
    const double u2 = (3.0 - (1.0 - y)) / 4.0;
    const std::vector<std::pair<double, double>> expected = {
        {0.25, 0.5}, {0.75, 1 + pi + 0.5}, {2 + u1, 1 + 5 * pi / 6}, {2 + u2, 1 + pi / 6}};
    for (int order = 0; order < 2; ++order) {
        CCurve* c1 = order ? slot.get() : static_cast<CCurve*>(&hook);
        CCurve* c2 = order ? static_cast<CCurve*>(&hook) : slot.get();
        CRealArray on1, on2;
        ASSERT_EQ(Intersect(c1, c2, on1, on2, 1e-9, 0), GEO_OK);
        ASSERT_EQ(on1.Size(), 4) << order;
        ASSERT_EQ(on2.Size(), 4) << order;
        // Ordered along the first composite, and paired.
        for (int k = 1; k < 4; ++k)
            EXPECT_LT(on1[k - 1], on1[k]) << order;
        for (int k = 0; k < 4; ++k) {
            EXPECT_LE(Gap(PointAt(*c1, on1[k]), PointAt(*c2, on2[k])), 1e-9) << order << " " << k;
            bool listed = false;
            for (const auto& e : expected) {
                const double onHook = order ? on2[k] : on1[k];
                const double onSlot = order ? on1[k] : on2[k];
                listed = listed || (std::fabs(onHook - e.first) < 1e-9 && std::fabs(onSlot - e.second) < 1e-9);
            }
            EXPECT_TRUE(listed) << order << " " << k;
        }
    }
    // Composites that do not meet give empty lists, and no failure.
    CCompositeCurve far;
    const CLine lone(C3Point(20, 0, 0), C3Point(21, 0, 0));
    ASSERT_EQ(far.Add(&lone, 0.0, 1.0), GEO_OK);
    CRealArray on1, on2;
    EXPECT_EQ(Intersect(slot.get(), &far, on1, on2, 1e-9, 0), GEO_OK);
    EXPECT_EQ(on1.Size(), 0);
    CCurvePair* raw = nullptr;
    ASSERT_EQ(GetCurvePair(slot.get(), &far, 1, raw), GEO_OK);
    std::unique_ptr<CCurvePair> pair(raw);
    EXPECT_NE(dynamic_cast<CCurveCompositeCompositeCurve*>(pair.get()), nullptr);
}

TEST(CurvePairProjections, CrossingsSeenAlongADirection)
{
    const double pi = GEO_PI;
    // The slot lies at z = 0; the curves pass over it at z = 5 and are seen from above.
    std::unique_ptr<CCompositeCurve> slot = Slot();
    CLine high(C3Point(2, -1, 5), C3Point(2, 3, 5));
    const C3Vector down(0, 0, -1);
    CRealArray on1, on2;
    ASSERT_EQ(ProjIntersect(&high, slot.get(), down, on1, on2, 1e-9), GEO_OK);
    ASSERT_EQ(on1.Size(), 2);
    ASSERT_EQ(on2.Size(), 2);
    EXPECT_NEAR(on1[0], 0.25, 1e-9);
    EXPECT_NEAR(on2[0], 0.5, 1e-9);
    EXPECT_NEAR(on1[1], 0.75, 1e-9);
    EXPECT_NEAR(on2[1], 1 + pi + 0.5, 1e-9);
    // The composite first: the same pairs the other way round.
    ASSERT_EQ(ProjIntersect(slot.get(), &high, down, on1, on2, 1e-9), GEO_OK);
    ASSERT_EQ(on1.Size(), 2);
    EXPECT_NEAR(on1[1], 1 + pi + 0.5, 1e-9);
    EXPECT_NEAR(on2[1], 0.75, 1e-9);
    // Two composites at different heights.
    std::unique_ptr<CCompositeCurve> raised = Slot(3.0);
    CCompositeCurve bar;
    ASSERT_EQ(bar.Add(&high, 0.0, 1.0), GEO_OK);
    ASSERT_EQ(ProjIntersect(&bar, raised.get(), down, on1, on2, 1e-9), GEO_OK);
    ASSERT_EQ(on1.Size(), 2);
    EXPECT_NEAR(on2[0], 0.5, 1e-9);
    // A segment passing over an arc.
    CEllipArc arc = Circle(C3Point(0, 0, 0), 1.0, 0.0, pi);
    CLine over(C3Point(-2, 0.5, 4), C3Point(2, 0.5, 4));
    ASSERT_EQ(ProjIntersect(&over, &arc, down, on1, on2, 1e-9), GEO_OK);
    ASSERT_EQ(on1.Size(), 2);
    SortIntersections(on1, on2);
    EXPECT_NEAR(on1[0], (2 - std::sqrt(0.75)) / 4, 1e-9);
    EXPECT_NEAR(on2[0], 5 * pi / 6, 1e-9);
    EXPECT_NEAR(on2[1], pi / 6, 1e-9);
}

namespace {
C3Point UnitTangent(const CCurve& curve, double t)
{
    C3Point p, d;
    curve.Evaluate(t, p, d);
    d.Unitize();
    return d;
}

// A fillet joins the cut-back curves smoothly: it starts where the first now ends and ends where
// the second now starts, along their directions.
void ExpectSmoothFillet(const char* name, const CCurve& c1, const CEllipArc& fillet, const CCurve& c2, double radius)
{
    EXPECT_NEAR(fillet.Radius(), radius, 1e-9) << name;
    EXPECT_LE(Gap(PointAt(c1, c1.End()), PointAt(fillet, fillet.Start())), 1e-9) << name;
    EXPECT_LE(Gap(PointAt(fillet, fillet.End()), PointAt(c2, c2.Start())), 1e-9) << name;
    EXPECT_LE(Gap(UnitTangent(c1, c1.End()), UnitTangent(fillet, fillet.Start())), 1e-6) << name;
    EXPECT_LE(Gap(UnitTangent(fillet, fillet.End()), UnitTangent(c2, c2.Start())), 1e-6) << name;
}
} // namespace

TEST(Fillets, RoundingCornersOfLinesAndArcs)
{
    CEllipArc* raw = nullptr;
    {
        CLine first(C3Point(0, 0, 0), C3Point(1, 0, 0));
        CLine second(C3Point(1, 0, 0), C3Point(1, 1, 0));
        ASSERT_EQ(RoundCorner(&first, 1.0, &second, 1.0, 0.2, raw), GEO_OK);
        std::unique_ptr<CEllipArc> fillet(raw);
        EXPECT_LE(Gap(first.EndPoint(), C3Point(0.8, 0, 0)), 1e-12);
        EXPECT_LE(Gap(second.StartPoint(), C3Point(1, 0.2, 0)), 1e-12);
        EXPECT_LE(Gap(fillet->Center(), C3Point(0.8, 0.2, 0)), 1e-12);
        double length = 0.0;
        fillet->Length(length);
        EXPECT_NEAR(length, 0.1 * GEO_PI, 1e-12); // a quarter circle
        ExpectSmoothFillet("perpendicular segments", first, *fillet, second, 0.2);
    }
    {
        // No room for radius 2: it shrinks to 1 and the segments vanish into the fillet.
        CLine first(C3Point(0, 0, 0), C3Point(1, 0, 0));
        CLine second(C3Point(1, 0, 0), C3Point(1, 1, 0));
        ASSERT_EQ(RoundCorner(&first, 1.0, &second, 1.0, 2.0, raw), GEO_OK);
        std::unique_ptr<CEllipArc> fillet(raw);
        EXPECT_NEAR(fillet->Radius(), 1.0, 1e-12);
        EXPECT_LE(Gap(fillet->Center(), C3Point(0, 1, 0)), 1e-12);
    }
    {
        // A right turn.
        CLine first(C3Point(0, 0, 0), C3Point(2, 0, 0));
        CLine second(C3Point(2, 0, 0), C3Point(3, -1, 0));
        ASSERT_EQ(RoundCorner(&first, 1.0, &second, 1.0, 0.5, raw), GEO_OK);
        std::unique_ptr<CEllipArc> fillet(raw);
        ExpectSmoothFillet("right turn", first, *fillet, second, 0.5);
    }
    {
        // A segment running into an arc that turns off to the left at a right angle.
        GeoStatus status = GEO_OK;
        CLine first(C3Point(-2, 0, 0), C3Point(0, 0, 0));
        CEllipArc second(2.0, C3Point(2, 0, 0), GEO_PI, -GEO_PI / 2, status);
        ASSERT_EQ(status, GEO_OK);
        ASSERT_EQ(RoundCorner(&first, 1.0, &second, 1.0, 0.5, raw), GEO_OK);
        std::unique_ptr<CEllipArc> fillet(raw);
        ExpectSmoothFillet("segment into an arc", first, *fillet, second, 0.5);
        // The fillet's centre: 0.5 above the segment and 2.5 from the arc's centre.
        EXPECT_NEAR(fillet->Center().y, 0.5, 1e-9);
        EXPECT_NEAR(fillet->Center().DistanceTo(C3Point(2, 0, 0)), 2.5, 1e-9);
    }
    {
        // Two arcs meeting at a corner: the end of an upper half circle and a circle arc leaving
        // downwards.
        CEllipArc first = Circle(C3Point(0, 0, 0), 1.0, 0.0, GEO_PI / 2);
        CEllipArc second(C3Point(1, 1, 0), C3Point(-1, 0, 0), C3Point(0, -1, 0), 0.0, GEO_PI / 2);
        ASSERT_EQ(RoundCorner(&first, 1.0, &second, 1.0, 0.1, raw), GEO_OK);
        std::unique_ptr<CEllipArc> fillet(raw);
        ExpectSmoothFillet("two arcs", first, *fillet, second, 0.1);
    }
}

TEST(Fillets, RefusedCornersLeaveTheCurves)
{
    CEllipArc* raw = reinterpret_cast<CEllipArc*>(1);
    CLine first(C3Point(0, 0, 0), C3Point(1, 0, 0));
    CGap gap(C3Point(1, 0, 0), C3Point(1, 1, 0));
    EXPECT_EQ(RoundCorner(&first, 1.0, &gap, 1.0, 0.2, raw), GEO_NO_RESULT);
    EXPECT_EQ(raw, nullptr);
    CLine straight(C3Point(1, 0, 0), C3Point(2, 0, 0)); // no corner to round
    EXPECT_NE(RoundCorner(&first, 1.0, &straight, 1.0, 0.2, raw), GEO_OK);
    EXPECT_EQ(raw, nullptr);
    CLine back(C3Point(1, 0, 0), C3Point(0, 0, 0));
    EXPECT_EQ(RoundCorner(&first, 1.0, &back, 1.0, 0.2, raw), GEO_NO_RESULT);
    // The general search refuses fractions outside (1e-6, 1].
    CEllipArc arc = Circle(C3Point(1, 1, 0), 1.0, -GEO_PI / 2, 0.0);
    EXPECT_EQ(RoundCorner(&first, 0.0, &arc, 1.0, 0.2, raw), GEO_NOT_AVAILABLE);
    EXPECT_EQ(raw, nullptr);
    EXPECT_LE(Gap(first.EndPoint(), C3Point(1, 0, 0)), 0.0);
    EXPECT_EQ(arc.Start(), -GEO_PI / 2);
    EXPECT_EQ(arc.End(), 0.0);
}

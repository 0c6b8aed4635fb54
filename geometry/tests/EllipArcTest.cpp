/*
 * Checks elliptical and circular arcs by comparing library results with answers reached another
 * way: closed forms, Simpson sums, dense sampling or points worked out by hand. The helpers at the
 * top feed the tests: PointAt reads a point, Gap measures without the library's small-length
 * cut-off, and SampledDistance tells how far a point lies from an arc. ArcTable gives several
 * algorithm tests the same set of arcs, while the other tests keep small tables of rows with a
 * name that is printed on failure. Calls that hand back a curve through a reference are asserted
 * first, and the pointer then goes into a unique_ptr.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/CCache.h"

#include "geometry/CAffine.h"
#include "geometry/CEllipArc.h"
#include "geometry/CMappedCurve.h"
#include "geometry/CEllipse.h"
#include "geometry/CExtents.h"
#include "geometry/CKnots.h"
#include "geometry/CPlane.h"
#include "geometry/CStorage.h"
#include "geometry/GeoPacking.h"
#include "geometry/CRay.h"
#include "geometry/tests/TestCurves.h"

namespace {
// Exact distance (the library's Norm reads lengths below about 3e-8 as 0).
double Gap(const C3Point& a, const C3Point& b)
{
    // C3Point's * between two points is the dot product, so d * d is the squared length and the
    // root is taken without any cut-off for short vectors.
    const C3Point d = a - b;
    return std::sqrt(d * d);
}

// Distance from p to the arc, measured on a dense sampling refined by golden sections: an
// answer that does not come from the code under test.
double SampledDistance(const CEllipArc& arc, const C3Point& p, double* at = nullptr)
{
    // 4000 steps have to be fine enough for the nearest sample to lie next to the true nearest
    // point, because the refinement below searches just the two steps around that sample.
    const int n = 4000;
    const double a = arc.Start();
    const double b = arc.End();
    int best = 0;
    double bestD = 1e300;
    for (int i = 0; i <= n; ++i) {
        C3Point q;
        arc.Evaluate(a + (b - a) * i / n, q);
        if (Gap(q, p) < bestD) {
            bestD = Gap(q, p);
            best = i;
        }
    }
    // The bracket runs from the sample before the best one to the sample after it. The clamps to 0
    // and n keep it inside the domain when the best sample is an end of the arc, so an open arc is
    // never measured beyond its ends.
    double lo = a + (b - a) * std::max(0, best - 1) / n;
    double hi = a + (b - a) * std::min(n, best + 1) / n;
    const auto f = [&](double t) {
        C3Point q;
        arc.Evaluate(t, q);
        return Gap(q, p);
    };
    // Each pass drops the outer 0.381966 of the bracket on the worse side and keeps 0.618034 of
    // it. After 200 passes the width is limited by rounding alone. This relies on the distance
    // having a single minimum inside the bracket.
    for (int i = 0; i < 200; ++i) {
        const double m1 = lo + (hi - lo) * 0.381966;
        const double m2 = hi - (hi - lo) * 0.381966;
        if (f(m1) < f(m2))
            hi = m2;
        else
            lo = m1;
    }
    // The parameter is the middle of the final bracket. When the minimum is an end of the arc it
    // can therefore differ from that end by rounding.
    if (at)
        *at = (lo + hi) / 2;
    // The coarse result stays a candidate, so refinement can never return a larger distance than
    // the best sample. This matters at an end, which the samples hit directly and the bracket only
    // closes in on.
    return std::min(bestD, f((lo + hi) / 2));
}

// The status of Evaluate is dropped, so callers pass parameters they expect to be accepted. A test
// about refused parameters has to call Evaluate itself, as AngleRuleAndClosure does.
C3Point PointAt(const CCurve& curve, double t)
{
    C3Point p;
    curve.Evaluate(t, p);
    return p;
}

constexpr double kHalfTurnForTests = 3.14159265358979323846;

// The shear-and-mirror map x' = -x + 0.5 y + 3, y' = y: it reverses the sense of every arc and
// does not keep right angles.
CAffine MirrorShear()
{
    CAffine m;
    // The first nine values are the linear part, three per output coordinate, and the last three
    // are the shift. The point (1, 2, 0) goes to x = -1 + 1 + 3 = 3, y = 2. The determinant is -1,
    // hence the reversed sense.
    m.SetFromScratch(-1, 0.5, 0, 0, 1, 0, 0, 0, 1, 3, 0, 0);
    return m;
}
} // namespace

TEST(EllipArcTransform, KeepsThePointsAndTheDirectionOfAnOpenArc)
{
    // The arc and the map are kept as the untouched source of the expected points, so the test
    // transforms copies.
    struct Case {
        const char* name;
        CEllipArc arc;
        CAffine map;
    };
    CAffine stretch;
    stretch.SetFromScratch(2, 0, 0, 0, 0.5, 0, 0, 0, 1, 0, 0, 0);
    CAffine turn;
    turn.SetRotation(0.7);
    const Case cases[] = {
        {"ellipse under mirror and shear", CEllipArc(C3Point(1, 2, 0), C3Point(2, 0, 0), C3Point(0, 1, 0), 0.2, 1.3),
         MirrorShear()},
        {"circle under mirror and shear", CEllipArc(C3Point(0, 0, 0), C3Point(1, 0, 0), C3Point(0, 1, 0), -0.5, 2.0),
         MirrorShear()},
        {"clockwise ellipse under shear", CEllipArc(C3Point(0, 0, 0), C3Point(3, 0, 0), C3Point(0, -1, 0), 0.4, 2.9),
         MirrorShear()},
        {"turned ellipse under stretch", CEllipArc(C3Point(0, 0, 0), C3Point(2, 2, 0), C3Point(-0.5, 0.5, 0), 1.0, 4.0),
         stretch},
        {"ellipse turned", CEllipArc(C3Point(5, 0, 0), C3Point(2, 0, 0), C3Point(0, 1, 0), 0.0, 2.0), turn},
    };
    for (const Case& c : cases) {
        // Transform changes the arc in place. c.arc must keep its old shape because the expected
        // points below are read from it and then mapped one by one.
        CEllipArc moved(c.arc);
        CAffine map = c.map;
        ASSERT_EQ(moved.Transform(map), GEO_OK) << c.name;
        // The ends stay the ends, and every point of the arc lands on the transformed arc.
        C3Point start, end;
        c.map.ApplyToPoint(PointAt(c.arc, c.arc.Start()), start);
        c.map.ApplyToPoint(PointAt(c.arc, c.arc.End()), end);
        EXPECT_LT(PointAt(moved, moved.Start()).DistanceTo(start), 1e-9) << c.name;
        EXPECT_LT(PointAt(moved, moved.End()).DistanceTo(end), 1e-9) << c.name;
        // The seven inner eighth-points are looked up by distance, not by parameter. Transform may
        // choose new axes, and then the same point sits at a different angle on the moved arc.
        for (int i = 1; i < 8; ++i) {
            C3Point q;
            c.map.ApplyToPoint(PointAt(c.arc, c.arc.Start() + i * (c.arc.End() - c.arc.Start()) / 8), q);
            EXPECT_LT(SampledDistance(moved, q), 1e-9) << c.name << " sample " << i;
        }
        // The new axes are the principal ones.
        EXPECT_NEAR(moved.MajorAxis() * moved.MinorAxis(), 0.0, 1e-9) << c.name;
    }
}

namespace {
// Two ends do not fix an arc, since the same circle offers two ways round between them. The
// through point tells which way was taken.
struct Expect {
    C3Point start;
    C3Point end;
    C3Point through;
};

// The ends are compared at the arc's own Start and End, so their order counts, while the through
// point may lie anywhere along the arc. Start must not exceed End even for clockwise arcs: their
// sense is carried by the axes, not by a falling parameter.
void ExpectArcRuns(const char* name, const CEllipArc& arc, const Expect& e)
{
    EXPECT_LT(Gap(PointAt(arc, arc.Start()), e.start), 1e-9) << name << " start";
    EXPECT_LT(Gap(PointAt(arc, arc.End()), e.end), 1e-9) << name << " end";
    EXPECT_LT(SampledDistance(arc, e.through), 1e-9) << name << " through";
    EXPECT_LE(arc.Start(), arc.End()) << name;
}
} // namespace

TEST(EllipArcConstruction, DescriptionsGiveTheirArcs)
{
    // Starts at an arbitrary value that the first constructor is expected to overwrite with its
    // own result.
    GeoStatus status = -7;
    const double s = std::sqrt(0.5);
    {
        // A bulge is the tangent of a quarter of the sweep. Bulge 1 gives 4 atan(1) = pi, a half
        // circle on the chord of length 2, so the centre is the origin and the radius is 1.
        CEllipArc arc(C3Point(1, 0, 0), C3Point(-1, 0, 0), 1.0, status, nullptr);
        ASSERT_EQ(status, GEO_OK);
        EXPECT_LT(arc.Center().DistanceTo(C3Point()), 1e-12);
        EXPECT_LT(arc.MajorAxis().DistanceTo(C3Point(1, 0, 0)), 1e-12);
        EXPECT_LT(arc.MinorAxis().DistanceTo(C3Point(0, 1, 0)), 1e-12);
        EXPECT_DOUBLE_EQ(arc.End(), 4.0 * std::atan(1.0));
        ExpectArcRuns("bulge 1", arc, {C3Point(1, 0, 0), C3Point(-1, 0, 0), C3Point(0, 1, 0)});
    }
    struct Row {
        const char* name;
        CEllipArc arc;
        GeoStatus status;
        Expect expect;
    };
    // One status per row, written by the constructors while rows is being initialised. Row i must
    // therefore use st[i], and a new row needs both a larger array and the matching index, because
    // the loop below pairs them by position.
    GeoStatus st[12];
    // A positive chord height bows the arc to the right of the direction from first to last point:
    // from (-1, 0) to (1, 0) it passes (0, -1). In the box row the half-axes are 2 and 1 and the
    // rays give 0 and pi/2, so the middle angle pi/4 yields (2s, s) with s = sqrt(0.5).
    const Row rows[] = {
        {"bulge -1 runs clockwise", CEllipArc(C3Point(1, 0, 0), C3Point(-1, 0, 0), -1.0, st[0], nullptr), GEO_OK,
         {C3Point(1, 0, 0), C3Point(-1, 0, 0), C3Point(0, -1, 0)}},
        {"bulge 0.5 about -Z", [&] {
             // The normal is passed by address, so it needs a named object that lives until the
             // constructor returns. The height of the arc is bulge times half the chord, 0.5 * 1 =
             // 0.5. About +Z a positive bulge would pass (1, -0.5), and turning the normal over
             // moves it to (1, 0.5).
             C3Point down(0, 0, -1);
             return CEllipArc(C3Point(0, 0, 0), C3Point(2, 0, 0), 0.5, st[1], &down);
         }(),
         GEO_OK, {C3Point(0, 0, 0), C3Point(2, 0, 0), C3Point(1, 0.5, 0)}},
        {"chord height 1", CEllipArc(C3Point(-1, 0, 0), 1.0, C3Point(1, 0, 0), st[2]), GEO_OK,
         {C3Point(-1, 0, 0), C3Point(1, 0, 0), C3Point(0, -1, 0)}},
        {"chord height -1", CEllipArc(C3Point(-1, 0, 0), -1.0, C3Point(1, 0, 0), st[3]), GEO_OK,
         {C3Point(-1, 0, 0), C3Point(1, 0, 0), C3Point(0, 1, 0)}},
        {"tangent arc turning left", CEllipArc(C3Point(0.8, 0, 0), C3Point(1, 0, 0), C3Point(1, 0.2, 0), 0.2, st[4]),
         GEO_OK, {C3Point(0.8, 0, 0), C3Point(1, 0.2, 0), C3Point(0.8 + 0.2 * s, 0.2 - 0.2 * s, 0)}},
        {"tangent arc turning right", CEllipArc(C3Point(0.8, 0, 0), C3Point(1, 0, 0), C3Point(1, -0.2, 0), 0.2, st[5]),
         GEO_OK, {C3Point(0.8, 0, 0), C3Point(1, -0.2, 0), C3Point(0.8 + 0.2 * s, -0.2 + 0.2 * s, 0)}},
        {"negative sweep", CEllipArc(2.0, C3Point(1, 1, 0), 0.0, -kHalfTurnForTests, st[6]), GEO_OK,
         {C3Point(3, 1, 0), C3Point(-1, 1, 0), C3Point(1, -1, 0)}},
        {"sweep in the yz plane", CEllipArc(1.0, C3Point(0, 0, 0), C3Vector(1, 0, 0), 0.0, kHalfTurnForTests, st[7]),
         GEO_OK, {C3Point(0, 1, 0), C3Point(0, -1, 0), C3Point(0, 0, 1)}},
        {"box with ray angles", CEllipArc(-2, 1, 2, -1, C3Point(5, 0, 0), C3Point(0, 5, 0), st[8]), GEO_OK,
         {C3Point(2, 0, 0), C3Point(0, 1, 0), C3Point(2 * s, s, 0)}},
        {"three points counter-clockwise",
         CEllipArc(C3Point(2, 0, 0), C3Point(0, 1, 0), C3Point(-2, 0, 0), 0.0, 0.5, st[9]), GEO_OK, {C3Point(2, 0, 0), C3Point(-2, 0, 0), C3Point(0, 1, 0)}},
        // Clockwise through the middle point: the counter-clockwise arc from the third point.
        {"three points clockwise",
         CEllipArc(C3Point(-2, 0, 0), C3Point(0, 1, 0), C3Point(2, 0, 0), 0.0, 0.5, st[10]), GEO_OK, {C3Point(2, 0, 0), C3Point(-2, 0, 0), C3Point(0, 1, 0)}},
        {"three points the long way", CEllipArc(C3Point(1, 0, 0), C3Point(-1, 0, 0), C3Point(0, 1, 0), 0.3, 1.0, st[11]),
         GEO_OK, {C3Point(1, 0, 0), C3Point(0, 1, 0), C3Point(0, -1, 0)}},
    };
    for (std::size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        const Row& row = rows[i];
        // The status is asserted before the shape is looked at, since a refused description has no
        // defined arc to compare.
        ASSERT_EQ(st[i], row.status) << row.name;
        ExpectArcRuns(row.name, row.arc, row.expect);
    }

    // Refused descriptions report their status.
    CEllipArc tiny(C3Point(), 5e-7, status);
    // The constructors from here on share one status variable, so each check has to follow
    // directly after its own constructor.
    EXPECT_EQ(status, GEO_NOT_AVAILABLE);
    // The radius is as small as in the case before, but this constructor reports it with a
    // different code. Callers that branch on the status must know which constructor they used.
    CEllipArc tinySweep(5e-7, C3Point(), 0.0, 1.0, status);
    EXPECT_EQ(status, GEO_DEGENERATE);
    // Bulge 0 means a sweep of 4 atan(0) = 0, a straight segment, which has no centre or radius.
    CEllipArc flatBulge(C3Point(0, 0, 0), C3Point(1, 0, 0), 0.0, status, nullptr);
    EXPECT_EQ(status, GEO_BAD_ARGUMENT);
    // The two ends coincide, so there is no chord on which to set up the height.
    CEllipArc noChord(C3Point(1, 1, 0), 1.0, C3Point(1, 1, 0), status);
    EXPECT_EQ(status, GEO_NOT_AVAILABLE);
    // The three points lie on one line, so there is no corner for a tangent arc of radius 0.2 to
    // round.
    CEllipArc straight(C3Point(0, 0, 0), C3Point(1, 0, 0), C3Point(2, 0, 0), 0.2, status);
    EXPECT_EQ(status, GEO_NO_RESULT);
    CEllipArc collinear(C3Point(0, 0, 0), C3Point(1, 1, 0), C3Point(2, 2, 0), 0.0, 0.5, status);
    EXPECT_EQ(status, GEO_NO_RESULT);
    // Both y values are 1, so the box has no height and the second half-axis would be zero.
    CEllipArc flatBox(0, 1, 2, 1, C3Point(5, 0, 0), C3Point(0, 5, 0), status);
    EXPECT_EQ(status, GEO_DEGENERATE);

    // The circle in the plane of a normal follows the arbitrary axis rule.
    CEllipArc tilted(C3Point(0, 0, 0), 2.0, C3Vector(0, 0, -1), status);
    ASSERT_EQ(status, GEO_OK);
    // For a normal this close to the z axis the rule takes the x direction as Y cross N. Here (0,
    // 1, 0) x (0, 0, -1) = (-1, 0, 0), which times the radius 2 gives (-2, 0, 0).
    EXPECT_LT(tilted.MajorAxis().DistanceTo(C3Point(-2, 0, 0)), 1e-12);
    EXPECT_LT(tilted.GetNormal().DistanceTo(C3Point(0, 0, -1)), 1e-12);
    // Plane tests.
    const CEllipArc slanted(C3Point(1, 1, 1), 1.0, C3Vector(0, 1, 1), status);
    // The offset (3, 2, -2) has dot product 2 - 2 = 0 with the normal (0, 1, 1), so it stays in
    // the plane. In the next check (0, 1e-3, 0) leaves the plane by 1e-3 / sqrt(2), about 7e-4,
    // which must be noticed.
    EXPECT_TRUE(slanted.IsOnPlane(C3Point(1, 1, 1) + C3Point(3, 2, -2)));
    EXPECT_FALSE(slanted.IsOnPlane(C3Point(1, 1, 1) + C3Point(0, 1e-3, 0)));
    EXPECT_FALSE(slanted.IsOnXYPlane());
    // The normal of this circle is -Z, so the test for the xy plane must accept either sign of the
    // normal.
    EXPECT_TRUE(tilted.IsOnXYPlane());
    // The centres differ by (4, 1, -1), whose dot product with (0, 1, 1) is 0, and the normals
    // point opposite ways. Coplanar means the same plane, whatever the radius, centre or sense.
    EXPECT_TRUE(slanted.IsCoplanarWith(CEllipArc(C3Point(5, 2, 0), 3.0, C3Vector(0, -2, -2), status)));
    EXPECT_FALSE(slanted.IsCoplanarWith(tilted));
    C3Point tip;
    double t = 0.0;
    double distance = 0.0;
    const CEllipArc upper(C3Point(), C3Point(2, 0, 0), C3Point(0, 1, 0), 0.0, 3.0);
    // The minor axis tip sits at angle pi/2, inside the domain 0 to 3.
    ASSERT_EQ(upper.TryAxisTip(1.5707963267949, upper.MinorAxis(), tip, t, distance), GEO_OK);
    EXPECT_LT(Gap(tip, C3Point(0, 1, 0)), 1e-15);
    EXPECT_EQ(distance, 1.0);
    // The opposite tip sits at 3 pi/2, about 4.712, beyond the end at 3, so the arc does not reach
    // it and there is nothing to report.
    EXPECT_EQ(upper.TryAxisTip(4.7123889803847, -upper.MinorAxis(), tip, t, distance), GEO_NO_RESULT);

    CEllipse ellipse(C3Point(0, 0, 0), C3Point(2, 1, 0), C3Point(-1, 2, 0));
    EXPECT_NEAR(ellipse.MajorAxis() * ellipse.MinorAxis(), 0.0, 1e-12);
    EXPECT_TRUE(ellipse.Closed());
}

namespace {
struct ArcCase {
    // The name is also data: LengthAgainstClosedForms expects IsCircular to hold exactly when it
    // contains "circle". An ellipse entry must not use that word and a circle entry must.
    std::string name;
    CEllipArc arc;
    double length; // closed form
};

// Arcs of every kind the algorithms distinguish, each with its length in closed form.
std::vector<ArcCase> ArcTable()
{
    GeoStatus status = GEO_OK;
    const double pi = kHalfTurnForTests;
    std::vector<ArcCase> table;
    table.push_back({"full circle", CEllipArc(C3Point(1, 2, 0), 3.0, status), 3.0 * GEO_TWO_PI});
    // A quarter turn on radius 2 has the length 2 * pi/2, about 3.1416.
    table.push_back({"quarter circle", CEllipArc(1, C3Point(-1, 0, 0), 2.0, 2.0), 2.0 * 1.5707963267949});
    // The sweep is negative, but the length is not: 2 * 2.5 = 5.
    table.push_back({"clockwise circle arc", CEllipArc(2.0, C3Point(0, 0, 0), 1.0, -2.5, status), 5.0});
    table.push_back({"circle in a tilted plane", CEllipArc(C3Point(0, 1, 2), 1.5, C3Vector(1, 1, 1), status),
                     1.5 * GEO_TWO_PI});
    // Ellipse lengths: a [E(pi/2 - t0, e) - E(pi/2 - t1, e)] with e^2 = 1 - b^2 / a^2.
    const double e1 = std::sqrt(1.0 - 0.25);
    // With half-axes 2 and 1, e^2 = 1 - 1/4. The complete integral covers one quarter, so the
    // whole ellipse is 4 * 2 * E(e). The rotation by 0.4 does not enter.
    table.push_back({"turned full ellipse", CEllipArc(C3Point(0, 0, 0), 2.0, 1.0, 0.4, status),
                     4.0 * 2.0 * std::comp_ellint_2(e1)});
    // The integral counts its angle from the minor axis, hence pi/2 - t. The end 2.2 lies past the
    // minor axis and gives about -0.63. The integral is odd, so subtracting that value adds the
    // stretch beyond the axis.
    const double e2 = std::sqrt(1.0 - 1.2 * 1.2 / 9.0);
    table.push_back({"partial ellipse", CEllipArc(C3Point(1, 1, 0), C3Point(3, 0, 0), C3Point(0, 1.2, 0), 0.3, 2.2),
                     3.0 * (std::ellint_2(e2, pi / 2 - 0.3) - std::ellint_2(e2, pi / 2 - 2.2))});
    // Conjugate axes (2, 0) and (1, 1): the principal half-axes are the roots of the Gram matrix.
    const double big = std::sqrt(3.0 + std::sqrt(5.0));
    // The Gram matrix of (2, 0) and (1, 1) is [4 2; 2 2], with trace 6 and determinant 4. Its
    // roots are 3 + sqrt(5) and 3 - sqrt(5), so the half-axes are about 2.288 and 0.874. Their
    // product is 2, the area spanned by the given axes.
    const double small = std::sqrt(3.0 - std::sqrt(5.0));
    table.push_back({"conjugate-axes ellipse",
                     CEllipArc(C3Point(0, 0, 0), C3Point(2, 0, 0), C3Point(1, 1, 0), 0.0, GEO_TWO_PI),
                     4.0 * big * std::comp_ellint_2(std::sqrt(1.0 - small * small / (big * big)))});
    return table;
}

// A point at distance h off the arc at u, within the arc's plane (outwards from the centre).
C3Point Off(const CEllipArc& arc, double u, double h)
{
    C3Point p, d;
    arc.Evaluate(u, p, d);
    // On a counter-clockwise circle at angle 0 this is Z x Y = -X, towards the centre. Subtracting
    // it below therefore moves outwards for positive h. On a clockwise arc the normal and the
    // tangent both change sign, and the direction is the same.
    C3Point across = arc.GetNormal() ^ d;
    across.Unitize();
    return p - across * h;
}
} // namespace

TEST(EllipArcAlgorithms, LengthAgainstClosedForms)
{
    for (const ArcCase& c : ArcTable()) {
        double length = 0.0;
        ASSERT_EQ(c.arc.Length(length), GEO_OK) << c.name;
        // Circles in closed form; ellipses by the base's Gauss-Legendre rule over ten pieces.
        double radius = 0.0;
        const bool circle = c.arc.IsCircular(radius);
        EXPECT_EQ(circle, c.name.find("circle") != std::string::npos) << c.name;
        // The error is relative to the length. Circles must be right nearly to rounding, whereas
        // ellipses are integrated numerically and get 1e-7.
        EXPECT_NEAR(length, c.length, (circle ? 1e-12 : 1e-7) * c.length) << c.name;
    }
}

TEST(EllipArcAlgorithms, AreaIntegralAgainstSimpson)
{
    for (const ArcCase& c : ArcTable()) {
        C3Point n = c.arc.GetNormal();
        double area = 0.0;
        ASSERT_EQ(c.arc.UpdateAreaIntegral(area, &n), GEO_OK) << c.name;
        // Simpson's rule needs an even number of steps. With another count the weights 1, 4, 2,
        // ..., 4, 1 would no longer close properly.
        const int steps = 2000;
        const double h = (c.arc.End() - c.arc.Start()) / steps;
        double sum = 0.0;
        for (int i = 0; i <= steps; ++i) {
            C3Point p, d;
            c.arc.Evaluate(c.arc.Start() + i * h, p, d);
            const double w = (i == 0 || i == steps) ? 1.0 : (i % 2 ? 4.0 : 2.0);
            // The integrand is the triple product of P, P' and the normal, with no factor one
            // half, so the result is twice the enclosed area. The full circle of radius 3 gives 2
            // * 9 pi, about 56.5, and its centre drops out because the arc is closed.
            sum += w * Determinant(p, d, n);
        }
        EXPECT_NEAR(area, sum * h / 3.0, 1e-9) << c.name;
    }
}

TEST(EllipArcAlgorithms, ClosestPointsAndHits)
{
    for (ArcCase& c : ArcTable()) {
        CEllipArc& arc = c.arc;
        const double span = arc.End() - arc.Start();
        for (int i = 0; i <= 12; ++i) {
            const double u = arc.Start() + span * i / 12.0;
            // The offsets cover a point outside, one inside, one almost on the curve, where the
            // distance nearly cancels, and one well away from it.
            for (double h : {0.3, -0.2, 1e-7, 2.5}) {
                const C3Point p = Off(arc, u, h);
                C3Point nearest;
                double t = 0.0;
                double distance = 0.0;
                ASSERT_EQ(arc.NearestPoint(p, nearest, t, distance, 0), GEO_OK) << c.name << " " << i << " " << h;
                const double expected = SampledDistance(arc, p);
                EXPECT_NEAR(distance, expected, 1e-8) << c.name << " " << i << " " << h;
                // The parameter and the point come back as separate results, so this checks that
                // they describe the same place on the arc.
                EXPECT_LT(Gap(PointAt(arc, t), nearest), 1e-9) << c.name;
            }
            // Hit within tolerance, miss beyond it; also seen along the arc's normal.
            const double tolerance = 1e-3;
            // The points lie at half and at twice the tolerance, not at the tolerance itself, so
            // rounding cannot decide the outcome.
            EXPECT_TRUE(arc.HitTest(Off(arc, u, 0.5 * tolerance), tolerance)) << c.name << " " << i;
            EXPECT_FALSE(arc.HitTest(Off(arc, u, 2.0 * tolerance), tolerance)) << c.name << " " << i;
            const C3Vector view(arc.GetNormal());
            double t = 0.0;
            // Lifted five units along the normal, the point is far from the arc in space but only
            // half a tolerance away when seen along that direction. The hit test with a view must
            // ignore the depth.
            const C3Point above = Off(arc, u, 0.5 * tolerance) + arc.GetNormal() * 5.0;
            EXPECT_TRUE(arc.HitTest(above, view, tolerance, t)) << c.name << " " << i;
            // The point is known to be near the arc at u, so the returned parameter has to lead
            // back there and not to some other part of the arc.
            EXPECT_LT(Gap(PointAt(arc, t), PointAt(arc, u)), 2.0 * tolerance) << c.name << " " << i;
            EXPECT_FALSE(arc.HitTest(Off(arc, u, -2.0 * tolerance), view, tolerance, t)) << c.name << " " << i;
        }
    }
}

TEST(EllipArcAlgorithms, LinearisationStaysWithinTolerance)
{
    using Sink = TestPointSink;
    for (const ArcCase& c : ArcTable()) {
        for (double tolerance : {0.1, 1e-3, 1e-5}) {
            // At most 1000 segments: a fine tolerance on a large arc is held to that step.
            const double step = (c.arc.End() - c.arc.Start()) / 1000.0;
            // The term after the tolerance is the height of a segment spanning one thousandth of
            // the arc. For the full circle of radius 3 the step is 0.00628 and the height about
            // 1.48e-5, so at tolerance 1e-5 the step decides and not the tolerance. The small
            // factor absorbs rounding.
            const double bound = std::max(tolerance, c.arc.Radius() * (1.0 - std::cos(step / 2.0)) * (1 + 1e-6));
            Sink sink;
            ASSERT_EQ(c.arc.Linearize(tolerance, nullptr, sink), GEO_OK) << c.name;
            ASSERT_GE(sink.points.size(), 2u) << c.name;
            EXPECT_LT(Gap(sink.points.front(), PointAt(c.arc, c.arc.Start())), 1e-12) << c.name;
            EXPECT_LT(Gap(sink.points.back(), PointAt(c.arc, c.arc.End())), 1e-12) << c.name;
            for (std::size_t i = 0; i < sink.points.size(); ++i) {
                // Points and parameters are recorded side by side, and the chord check below
                // relies on params[i] belonging to points[i].
                EXPECT_LT(Gap(sink.points[i], PointAt(c.arc, sink.params[i])), 1e-9) << c.name << " " << i;
                if (i == 0)
                    continue;
                // The curve between two points strays from their chord by at most the tolerance.
                for (double f : {0.25, 0.5, 0.75}) {
                    const double u = sink.params[i - 1] + f * (sink.params[i] - sink.params[i - 1]);
                    const C3Point p = PointAt(c.arc, u);
                    const C3Point a = sink.points[i - 1];
                    C3Point chord = sink.points[i] - a;
                    chord.Unitize();
                    // Taking away the part along the unit chord leaves the perpendicular part,
                    // whose length is the distance from the chord's line. The chord must have been
                    // unitised for this to hold.
                    const C3Point off = (p - a) - chord * ((p - a) * chord);
                    EXPECT_LE(std::sqrt(off * off), bound) << c.name << " " << i;
                }
            }
        }
    }
    // The segment count of a circle: 2 acos(1 - tol / 2r) per segment.
    GeoStatus status = GEO_OK;
    const CEllipArc circle(C3Point(), 10.0, status);
    Sink fine;
    // With r = 10 and tolerance 0.01 a segment spans 2 acos(0.9995), about 0.06325. A full turn
    // needs 99.3 of them, rounded up to 100, which makes 101 points.
    ASSERT_EQ(circle.LinearizePart(0.0, GEO_TWO_PI, 0.01, nullptr, fine), GEO_OK);
    EXPECT_EQ(fine.points.size(), 101u);
    Sink coarse;
    ASSERT_EQ(circle.LinearizePart(0.0, GEO_TWO_PI, 20.0, nullptr, coarse), GEO_OK);
    EXPECT_EQ(coarse.points.size(), 2u);
    // A sink that has started takes no repeat of its last point.
    Sink started;
    started.points.push_back(C3Point(10, 0, 0));
    started.params.push_back(0.0);
    ASSERT_EQ(circle.LinearizePart(0.0, GEO_TWO_PI, 0.01, nullptr, started), GEO_OK);
    // The 100 segments add 100 points to the one already there. Repeating the first point would
    // give 102.
    EXPECT_EQ(started.points.size(), 101u);
    // Through an affine map the points are the mapped ones.
    CAffine shear = MirrorShear();
    Sink mapped;
    // The recorded parameters remain angles on the unmapped circle, so the check evaluates the
    // circle first and maps the result afterwards.
    ASSERT_EQ(circle.LinearizePart(0.0, 1.0, 0.01, &shear, mapped), GEO_OK);
    for (std::size_t i = 0; i < mapped.points.size(); ++i) {
        C3Point q;
        shear.ApplyToPoint(PointAt(circle, mapped.params[i]), q);
        EXPECT_LT(Gap(q, mapped.points[i]), 1e-9);
    }
}

TEST(EllipArcEvaluation, AngleRuleAndClosure)
{
    const CEllipArc arc(C3Point(1, 1, 0), C3Point(2, 0, 0), C3Point(0, 1, 0), 0.0, 2.0);
    C3Point p;
    // A parameter this large is refused, yet p is still written: it receives (3, 1, 0), the point
    // at angle 0.
    EXPECT_EQ(arc.Evaluate(1001.0, p), GEO_NOT_AVAILABLE);
    EXPECT_LT(Gap(p, C3Point(3, 1, 0)), 1e-15);
    // Most of these angles lie outside the domain 0 to 2. Evaluate follows the whole ellipse and
    // does not clip to the arc, which the extension and tangent checks depend on when they think
    // in angles.
    for (double t : {-989.0, -3.0, 0.0, 0.7, 500.0, 989.0}) {
        C3Point a, b;
        ASSERT_EQ(arc.Evaluate(t, a), GEO_OK);
        // The period is written to 13 decimals and differs from 2 pi by about 1e-14, far inside
        // the tolerance of 1e-9.
        ASSERT_EQ(arc.Evaluate(t + 6.2831853071796, b), GEO_OK);
        EXPECT_LT(Gap(a, b), 1e-9) << t;
    }
    // The derivatives run round (P - K, P', -(P - K), -P').
    C3Point d[7];
    // Order 6 fills seven entries, the point in d[0] and the k-th derivative in d[k], so the array
    // must hold one more than the order. The fourth derivative is P - K and not P, because the
    // centre vanishes on the first differentiation.
    ASSERT_EQ(arc.Evaluate(0.6, 6, d), GEO_OK);
    EXPECT_LT(Gap(d[4], d[0] - arc.Center()), 1e-15);
    EXPECT_LT(Gap(d[2], arc.Center() - d[0]), 1e-15);
    EXPECT_LT(Gap(d[5], d[1]), 1e-15);
    EXPECT_LT(Gap(d[6], d[2]), 1e-15);

    EXPECT_TRUE(CEllipArc().Closed());
    EXPECT_EQ(CEllipArc().End(), 6.283185307179586);
    // This end falls short of a full turn by 1e-9, which is already enough for the arc to count as
    // open.
    EXPECT_FALSE(CEllipArc(C3Point(), C3Point(1, 0, 0), C3Point(0, 1, 0), 0.0, 6.2831853061796).Closed());
    // Arcs and whole ellipses share one type code, so Type cannot tell them apart. Tests that need
    // the difference use dynamic_cast.
    EXPECT_EQ(CEllipArc().Type(), TYPE_ELLIPSE);
    EXPECT_EQ(CEllipse().Type(), TYPE_ELLIPSE);
    EXPECT_EQ(CEllipArc().Complexity(), 4);
}

TEST(EllipArcFaults, AnglesOfPointsOnAnEllipseAreTheirParameters)
{
    GeoStatus status = GEO_OK;
    const CEllipArc arcs[] = {
        CEllipArc(C3Point(1, -2, 0), 3.0, 1.0, 0.5, status),
        CEllipArc(C3Point(0, 0, 0), C3Point(2, 0, 0), C3Point(1, 1, 0), 0.0, GEO_TWO_PI), // conjugate axes
        CEllipArc(C3Point(0, 0, 1), C3Point(0, 4, 0), C3Point(0, 0, -0.5), 0.0, GEO_TWO_PI), // in the yz plane
    };
    for (const CEllipArc& arc : arcs) {
        // The values stay between -pi and pi, the range in which the angle comes back. They are
        // parameters, not directions seen from the centre: on half-axes 3 and 1, parameter 1.1 is
        // seen at atan(tan(1.1) / 3), about 0.58 from the major axis.
        for (double t : {-3.0, -1.2, -0.3, 0.0, 0.4, 1.1, 2.0, 3.1}) {
            const C3Point p = PointAt(arc, t);
            double angle = 0.0;
            ASSERT_EQ(arc.AngleToPoint(p, angle), GEO_OK);
            EXPECT_NEAR(angle, t, 1e-12);
            ASSERT_EQ(arc.RayAngle(p, angle), GEO_OK);
            EXPECT_NEAR(angle, t, 1e-12);
            // A point further out on the same ray has the same angle.
            ASSERT_EQ(arc.AngleToPoint(arc.Center() + (p - arc.Center()) * 2.5, angle), GEO_OK);
            EXPECT_NEAR(angle, t, 1e-12);
        }
        // The centre has no direction, so both methods refuse it, each with its own code. Starting
        // from 7 shows that the angle has been reset to 0 by the end and does not keep a stale
        // value.
        double angle = 7.0;
        EXPECT_EQ(arc.AngleToPoint(arc.Center(), angle), GEO_NOT_AVAILABLE);
        EXPECT_EQ(arc.RayAngle(arc.Center(), angle), GEO_DEGENERATE);
        EXPECT_EQ(angle, 0.0);
    }
}

TEST(EllipArcFaults, FeetOfPerpendicularsOnAnEllipse)
{
    const CEllipArc ellipse(C3Point(1, 1, 0), C3Point(3, 0, 0), C3Point(0, 1.5, 0), 0.0, GEO_TWO_PI);
    const CEllipArc turned(C3Point(0, 0, 0), C3Point(2, 2, 0), C3Point(-0.5, 0.5, 0), 0.5, 4.0);
    const CEllipArc conjugate(C3Point(0.5, 0.5, 0), C3Point(2, 0, 0), C3Point(1, 1, 0), 0.0, GEO_TWO_PI);
    // A near point with infinite coordinates stands for no preference, and the search then returns
    // the nearest foot.
    const C3Point none(GEO_INFINITE, GEO_INFINITE, GEO_INFINITE);
    const C3Point points[] = {C3Point(5, 3, 0),   C3Point(1.5, 1, 0), C3Point(-3, 1.2, 0), C3Point(1, 4, 0),
                              C3Point(4.0, 1, 0), C3Point(1, 1.2, 0), C3Point(0.2, -0.1, 0), C3Point(-1, 2.5, 0)};
    for (const CEllipArc* arc : {&ellipse, &turned, &conjugate}) {
        for (const C3Point& p : points) {
            C3Point foot;
            double t = 0.0;
            if (arc->PerpendicularThru(p, none, foot, t) != GEO_OK)
                continue; // no foot on an open arc
            C3Point q, d;
            arc->Evaluate(t, q, d);
            EXPECT_LT(Gap(q, foot), 1e-12);
            // A foot: the line from the point meets the curve at a right angle.
            d.Unitize();
            // The tangent is unitised but p - foot is not, so the bound limits the offset along
            // the tangent as a length, however far away the point is.
            EXPECT_NEAR((p - foot) * d, 0.0, 1e-9) << p.x << " " << p.y;
            // Without a near point the nearest foot is the nearest point of a whole ellipse.
            if (arc->Closed()) {
                // This holds for the closed curves alone. On an open arc the nearest point may be
                // an end, where the line to the point need not be perpendicular.
                EXPECT_NEAR(Gap(p, foot), SampledDistance(*arc, p), 1e-9) << p.x << " " << p.y;
            }
        }
    }
    // A near point chooses among the feet: from inside on the major axis there are four.
    const C3Point inside(1.5, 1, 0);
    C3Point foot;
    double t = 0.0;
    // The point lies 0.5 right of the centre, well within (9 - 2.25) / 3 = 2.25, the reach along
    // the major axis inside which four feet exist. Two of them are the ends of that axis, (4, 1)
    // and (-2, 1), and each near point picks its own.
    ASSERT_EQ(ellipse.PerpendicularThru(inside, C3Point(4.5, 1, 0), foot, t), GEO_OK);
    EXPECT_LT(Gap(foot, C3Point(4, 1, 0)), 1e-12);
    ASSERT_EQ(ellipse.PerpendicularThru(inside, C3Point(-3, 1, 0), foot, t), GEO_OK);
    EXPECT_LT(Gap(foot, C3Point(-2, 1, 0)), 1e-12);
    // The other two feet are off the axis, at cos t = 3 * 0.5 / (9 - 2.25) = 0.222. That places
    // the lower one near (1.67, -0.46), which the two inequalities single out.
    ASSERT_EQ(ellipse.PerpendicularThru(inside, C3Point(1.5, -2, 0), foot, t), GEO_OK);
    EXPECT_LT(foot.y, 1.0);
    EXPECT_GT(foot.x, 1.0);
    // A circle: the feet lie on the line through the centre.
    GeoStatus status = GEO_OK;
    const CEllipArc circle(C3Point(0, 0, 0), 2.0, status);
    // The feet are (1.2, 1.6), 3 away, and (-1.2, -1.6), 7 away. Without a near point the closer
    // one is returned.
    ASSERT_EQ(circle.PerpendicularThru(C3Point(3, 4, 0), none, foot, t), GEO_OK);
    EXPECT_LT(Gap(foot, C3Point(1.2, 1.6, 0)), 1e-12);
}

TEST(EllipArcFaults, CircleOffsets)
{
    GeoStatus status = GEO_OK;
    const CEllipArc ccw(C3Point(1, 0, 0), 2.0, status);
    CEllipArc cw(ccw);
    cw.Reverse();
    // A positive distance goes to the left of the direction of travel, so the same sign shrinks
    // ccw and enlarges cw. The radius of a refused row is a filler that is not read.
    struct Row {
        const char* name;
        const CEllipArc* arc;
        double distance;
        GeoStatus status;
        double radius;
    } rows[] = {
        {"left of a counter-clockwise circle is inward", &ccw, 0.5, GEO_OK, 1.5},
        {"right of it is outward", &ccw, -1.0, GEO_OK, 3.0},
        {"inward by the radius", &ccw, 2.0, GEO_OFFSET_LIMIT, 0.0},
        {"inward beyond the radius", &ccw, 3.0, GEO_OFFSET_LIMIT, 0.0},
        {"left of a clockwise circle is outward", &cw, 0.5, GEO_OK, 2.5},
        {"inward past the centre of the clockwise one", &cw, -2.5, GEO_OFFSET_LIMIT, 0.0},
    };
    for (const Row& row : rows) {
        // The pointer starts as a non-null dummy so that a refusal must be seen to clear it.
        // Offset has to write it in every case, because the unique_ptr below would otherwise
        // delete an address that was never allocated.
        CCurve* raw = reinterpret_cast<CCurve*>(1);
        ASSERT_EQ(row.arc->Offset(row.distance, raw, nullptr), row.status) << row.name;
        std::unique_ptr<CCurve> offset(raw);
        if (row.status != GEO_OK) {
            EXPECT_EQ(raw, nullptr) << row.name;
            continue;
        }
        auto* circle = dynamic_cast<CEllipArc*>(offset.get());
        ASSERT_NE(circle, nullptr) << row.name;
        EXPECT_NEAR(circle->Radius(), row.radius, 1e-12) << row.name;
        EXPECT_LT(Gap(circle->Center(), row.arc->Center()), 1e-15) << row.name;
        // The offset point of every angle lies the distance to the left of the circle's point.
        C3Point p, d;
        row.arc->Evaluate(0.8, p, d);
        C3Point left = d;
        left.TurnLeft();
        left.Unitize();
        // Comparing at the same angle 0.8 demands more than the right radius and centre: the
        // offset circle must also keep the axis directions and the sense of the original.
        EXPECT_LT(Gap(PointAt(*circle, 0.8), p + left * row.distance), 1e-12) << row.name;
    }
    // Admission agrees: an inward offset by more than the radius crosses the curvature limit.
    EXPECT_EQ(CEllipArc(ccw).AdmitOffset(1.5, 0.0, nullptr), GEO_OK);
    // The limit for an inward offset is the radius 2, so 2.5 is refused. An outward offset, such
    // as -7 in the next check, only enlarges the circle.
    EXPECT_EQ(CEllipArc(ccw).AdmitOffset(2.5, 0.0, nullptr), GEO_OFFSET_LIMIT);
    EXPECT_EQ(CEllipArc(ccw).AdmitOffset(-7.0, 0.0, nullptr), GEO_OK);
    // An ellipse is offset by the general offset curve.
    const CEllipArc ellipse(C3Point(), C3Point(3, 0, 0), C3Point(0, 1, 0), 0.0, 1.0);
    CCurve* raw = nullptr;
    // The sharpest curvature is 3 / 1^2 = 3 at angle 0, which lies in the domain. An offset of
    // 0.25 tolerates curvature up to 4 and passes, whereas the 0.5 tried below tolerates only 2.
    ASSERT_EQ(ellipse.Offset(0.25, raw, nullptr), GEO_OK);
    std::unique_ptr<CCurve> general(raw);
    EXPECT_EQ(general->Type(), TYPE_UNKNOWN);
    EXPECT_EQ(CEllipArc(ellipse).AdmitOffset(0.5, 0.0, nullptr), GEO_OFFSET_LIMIT); // 3 / 1^2 > 2
}

TEST(EllipArcFaults, CubicKnotsStayWithinTheKnotLimit)
{
    CEllipArc quarter(0, C3Point(0, 0, 0), 1.0, 1.0);
    CKnots* knots = nullptr;
    ASSERT_EQ(quarter.CubicKnots(0.01, knots), GEO_OK);
    std::unique_ptr<CKnots> owned(knots);
    ASSERT_EQ(knots->Size(), 5);
    EXPECT_EQ(knots->Degree(), 3);
    const double q = quarter.End();
    // Five values are stored for degree 3: the start four times, then the middle of two equal
    // spans. The end is not among them.
    const double expected[] = {0, 0, 0, 0, q / 2};
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ((*static_cast<const CRealArray*>(knots))[i], expected[i]);
    // Index 5 is one past the stored values, and Knot answers it with the end of the arc. The loop
    // above reads through CRealArray to see the stored numbers without this.
    EXPECT_DOUBLE_EQ(knots->Knot(5), q);

    // At radius 1 the accepted counts are the whole part of sweep / (64 tolerance), plus 3. A full
    // circle at 1e-3 gives 98.17, so 98 spans. The two limit rows aim half a span above 1637 and
    // 1638, so that rounding cannot tip them over.
    struct Row {
        const char* name;
        double radius;
        double sweep;
        double tolerance;
        GeoStatus status;
        int count;
    } rows[] = {
        {"full circle at a fine tolerance", 1.0, GEO_TWO_PI, 1e-3, GEO_OK, 98 + 3},
        {"just inside the limit", 1.0, 1.0, 1.0 / (64.0 * 1637.5), GEO_OK, 1637 + 3},
        {"just past the limit", 1.0, 1.0, 1.0 / (64.0 * 1638.5), GEO_TOO_MANY, 0},
        {"a large radius at a small tolerance", 1e6, GEO_TWO_PI, 1e-6, GEO_TOO_MANY, 0},
        {"zero tolerance", 1.0, 1.0, 0.0, GEO_DEGENERATE, 0},
    };
    for (const Row& row : rows) {
        GeoStatus status = GEO_OK;
        CEllipArc arc(row.radius, C3Point(2, 3, 0), 0.25, row.sweep, status);
        ASSERT_EQ(status, GEO_OK);
        CKnots* raw = reinterpret_cast<CKnots*>(1);
        ASSERT_EQ(arc.CubicKnots(row.tolerance, raw), row.status) << row.name;
        std::unique_ptr<CKnots> vector(raw);
        if (row.status != GEO_OK) {
            EXPECT_EQ(raw, nullptr) << row.name;
            continue;
        }
        EXPECT_EQ(vector->Size(), row.count) << row.name;
        EXPECT_LE(vector->Size(), CKnots::kMaxKnots) << row.name;
        EXPECT_DOUBLE_EQ(vector->Knot(0), 0.25) << row.name;
        // Reading at Size gives the closing knot, so the spans must cover the whole sweep from the
        // start angle 0.25.
        EXPECT_NEAR(vector->Knot(vector->Size()), 0.25 + row.sweep, 1e-12) << row.name;
    }
}

TEST(EllipArcFaults, ExtentsUnderAnyAffineMapContainTheArc)
{
    GeoStatus status = GEO_OK;
    CAffine stretch;
    stretch.SetFromScratch(3, 1, 0, 0, 0.5, 0, 0, 0, 1, 0, 0, 0);
    CAffine turn;
    turn.SetRotation(1.1);
    CAffine shear = MirrorShear();
    CEllipArc arcs[] = {
        CEllipArc(C3Point(1, 2, 0), C3Point(3, 0, 0), C3Point(0, 1, 0), 0.3, 2.4),
        CEllipArc(2.0, C3Point(0, 0, 0), 2.0, -4.0, status),
        CEllipArc(C3Point(0, 0, 1), C3Point(2, 0, 1), C3Point(0, 1, 1), -1.0, 1.5), // tilted out of the xy plane
        CEllipArc(C3Point(5, 5, 5), C3Point(0, 2, 0), C3Point(0, 0, 1), 0.5, 2.5),  // in a yz plane
    };
    for (CEllipArc& arc : arcs) {
        // The null entry needs the cast so that the list has one element type. It stands for no
        // map, and the arc is then bounded where it lies.
        for (CAffine* map : {static_cast<CAffine*>(nullptr), &stretch, &turn, &shear}) {
            CExtents box;
            ASSERT_EQ(arc.UpdateExtents(1, 0, box, map), GEO_OK);
            CExtents sampled;
            for (int i = 0; i <= 4000; ++i) {
                // The samples are mapped one at a time, so the reference box does not depend on
                // how UpdateExtents combines the map with the axes.
                C3Point p = PointAt(arc, arc.Start() + (arc.End() - arc.Start()) * i / 4000.0);
                if (map)
                    map->ApplyToPoint(p, p);
                sampled.Update(p);
            }
            // The box holds every point and is tight.
            const double lo[3] = {box.MinX(), box.MinY(), box.MinZ()};
            const double hi[3] = {box.MaxX(), box.MaxY(), box.MaxZ()};
            const double slo[3] = {sampled.MinX(), sampled.MinY(), sampled.MinZ()};
            const double shi[3] = {sampled.MaxX(), sampled.MaxY(), sampled.MaxZ()};
            for (int k = 0; k < 3; ++k) {
                EXPECT_LE(lo[k], slo[k] + 1e-12) << k;
                EXPECT_GE(hi[k], shi[k] - 1e-12) << k;
                // Samples lie at most 0.001 apart in angle, so a sampled extreme falls short by no
                // more than about 0.0005^2 / 2 = 1.25e-7 of the amplitude. 1e-5 leaves room for
                // that and still exposes a box that bounds the whole ellipse where the arc covers
                // less.
                EXPECT_NEAR(lo[k], slo[k], 1e-5) << k;
                EXPECT_NEAR(hi[k], shi[k], 1e-5) << k;
            }
        }
    }
    // The cached box is dropped by every change in place.
    CEllipArc arc(C3Point(0, 0, 0), 1.0, status);
    // This first call fills the cache. Without it the checks after each change would pass even if
    // nothing were ever dropped.
    EXPECT_NEAR(arc.GetExtents().MaxX(), 1.0, 1e-12);
    arc.Move(C3Point(10, 0, 0));
    EXPECT_NEAR(arc.GetExtents().MaxX(), 11.0, 1e-12);
    // Only the quarter from the top to the left is kept, so x runs from 10 down to 9 and the
    // maximum falls from 11 to 10.
    arc.SetDomain(GEO_PI / 2, GEO_PI);
    EXPECT_NEAR(arc.GetExtents().MaxX(), 10.0, 1e-12);
    // The axis is changed through the reference that MajorAxis returns, not by a setter, so
    // handing out that reference must already drop the cached box. The left end is then 10 - 2 =
    // 8.
    arc.MajorAxis() = C3Point(2, 0, 0);
    EXPECT_NEAR(arc.GetExtents().MinX(), 8.0, 1e-12);
}

TEST(EllipArcOperations, RayCrossings)
{
    GeoStatus status = GEO_OK;
    CEllipArc circle(C3Point(0, 0, 0), 1.0, status);
    CEllipArc upper(C3Point(0, 0, 0), C3Point(1, 0, 0), C3Point(0, 1, 0), 0.0, GEO_PI);
    // GEO_NO_RESULT marks rays for which a count would be ambiguous: grazing the circle or passing
    // through an arc's end. A clear miss is a valid answer, GEO_OK with 0 crossings. The count is
    // compared in the GEO_OK rows alone.
    struct Row {
        const char* name;
        CEllipArc* arc;
        CRay ray;
        GeoStatus status;
        int count;
    } rows[] = {
        {"tangent", &circle, CRay(C3Point(-2, 1, 0), C3Point(1, 0, 0)), GEO_NO_RESULT, 0},
        {"from the centre", &circle, CRay(C3Point(0, 0, 0), C3Point(1, 0.3, 0)), GEO_OK, 1},
        {"from outside through the centre", &circle, CRay(C3Point(-3, 0.2, 0), C3Point(1, 0, 0)), GEO_OK, 2},
        {"pointing away", &circle, CRay(C3Point(-3, 0.2, 0), C3Point(-1, 0, 0)), GEO_OK, 0},
        {"missing", &circle, CRay(C3Point(-3, 2, 0), C3Point(1, 0, 0)), GEO_OK, 0},
        {"through an end of an open arc", &upper, CRay(C3Point(0, 0, 0), C3Point(1, 0, 0)), GEO_NO_RESULT, 0},
        {"across an open arc once", &upper, CRay(C3Point(0.2, -3, 0), C3Point(0, 1, 0)), GEO_OK, 1},
    };
    for (Row& row : rows) {
        // The counter starts at 0 for each row, so crossings from an earlier ray cannot be carried
        // into this one.
        int count = 0;
        EXPECT_EQ(row.arc->UpdateIntercepts(&row.ray, count), row.status) << row.name;
        if (row.status == GEO_OK) {
            EXPECT_EQ(count, row.count) << row.name;
        }
    }
}

TEST(EllipArcOperations, PolylineEdges)
{
    GeoStatus status = GEO_OK;
    CEllipArc ccw(C3Point(1, 0, 0), 2.0, status);
    CEllipArc cw(ccw);
    cw.Reverse();
    CEllipArc quarter(0, C3Point(0, 0, 0), 2.0, 2.0);
    CEllipArc ellipse(C3Point(), C3Point(2, 0, 0), C3Point(0, 1, 0), 0.0, 1.0);
    CEllipArc speck(C3Point(), C3Point(1, 0, 0), C3Point(0, 1, 0), 0.0, 1e-7);
    // Two entries are enough, since a full circle is the largest case and splits into two half
    // circles. Each entry holds the start of an edge and its bulge.
    C3Point vertex[2];
    double bulge[2];
    int count = -1;
    ASSERT_EQ(ccw.GetPolylineEdges(vertex, bulge, count), GEO_OK);
    EXPECT_EQ(count, 2);
    // Each half sweeps pi, and tan(pi / 4) = 1. The reversed circle gives -1 for the same halves.
    EXPECT_NEAR(bulge[0], 1.0, 1e-12);
    EXPECT_NEAR(bulge[1], 1.0, 1e-12);
    EXPECT_LT(Gap(vertex[0], C3Point(3, 0, 0)), 1e-12);
    EXPECT_LT(Gap(vertex[1], C3Point(-1, 0, 0)), 1e-12);
    ASSERT_EQ(cw.GetPolylineEdges(vertex, bulge, count), GEO_OK);
    EXPECT_EQ(count, 2);
    EXPECT_NEAR(bulge[0], -1.0, 1e-12);
    ASSERT_EQ(quarter.GetPolylineEdges(vertex, bulge, count), GEO_OK);
    EXPECT_EQ(count, 1);
    // A quarter turn has a quarter-sweep of pi/8, so the bulge is about 0.4142.
    EXPECT_NEAR(bulge[0], std::tan(GEO_PI / 8), 1e-12);
    // The bulge rebuilds the arc.
    CEllipArc rebuilt(vertex[0], PointAt(quarter, quarter.End()), bulge[0], status, nullptr);
    ASSERT_EQ(status, GEO_OK);
    EXPECT_LT(SampledDistance(quarter, PointAt(rebuilt, 0.5)), 1e-9);
    // A bulge can describe only a circular edge, so an ellipse is refused. The tiny circle arc
    // that follows is accepted but yields no edge.
    EXPECT_EQ(ellipse.GetPolylineEdges(vertex, bulge, count), GEO_NOT_AVAILABLE);
    ASSERT_EQ(speck.GetPolylineEdges(vertex, bulge, count), GEO_OK);
    EXPECT_EQ(count, 0);
}

TEST(EllipArcOperations, ExtendingToAPoint)
{
    // The arc runs over negative angles, from the bottom to the right-hand point of the circle.
    const CEllipArc base(C3Point(0, 0, 0), C3Point(1, 0, 0), C3Point(0, 1, 0), -GEO_PI / 2, 0.0);
    struct Row {
        const char* name;
        // The test places the point at twice the radius in this direction, so just its angle can
        // matter.
        double at; // angle of the point on the circle
        int extended;
        // 0 means the end was moved and 1 the start. It is compared for extended rows alone.
        int side;
        // For the direction 2.5, going on past the end takes 2.5 radians, while going back from
        // the start takes 2 pi - 2.5 - pi/2, about 2.21. The shorter way wins, so the start moves
        // to 2.5 - 2 pi, about -3.78.
        double start, end;
    } rows[] = {
        {"on the arc", -1.0, 0, 0, -GEO_PI / 2, 0.0},
        {"at the start's own point a turn away", 3 * GEO_PI / 2, 0, 0, -GEO_PI / 2, 0.0},
        {"past the end", 0.5, 1, 0, -GEO_PI / 2, 0.5},
        {"before the start", -2.0, 1, 1, -2.0, 0.0},
        {"far past the end, nearer the start", 2.5, 1, 1, 2.5 - GEO_TWO_PI, 0.0},
    };
    for (const Row& row : rows) {
        CEllipArc arc(base);
        int side = -1;
        const C3Point p(2 * std::cos(row.at), 2 * std::sin(row.at), 0);
        EXPECT_EQ(arc.ExtendTo(p, side), row.extended) << row.name;
        if (row.extended) {
            EXPECT_EQ(side, row.side) << row.name;
        }
        EXPECT_NEAR(arc.Start(), row.start, 1e-12) << row.name;
        EXPECT_NEAR(arc.End(), row.end, 1e-12) << row.name;
        // The extension curve is the added piece alone.
        CAffine identity;
        // This asks the unchanged base, since arc has already been extended. A null result means
        // there is nothing to add, and otherwise the caller owns the piece.
        std::unique_ptr<CEllipArc> piece(base.GetExtensionCurve(p, identity));
        EXPECT_EQ(piece != nullptr, row.extended != 0) << row.name;
        if (piece) {
            double added = 0.0;
            double before = 0.0;
            double after = 0.0;
            piece->Length(added);
            base.Length(before);
            arc.Length(after);
            EXPECT_NEAR(before + added, after, 1e-12) << row.name;
        }
    }
    GeoStatus status = GEO_OK;
    CEllipArc closed(C3Point(), 1.0, status);
    int side = -1;
    // A closed arc has no free end to move, so the point changes nothing.
    EXPECT_EQ(closed.ExtendTo(C3Point(5, 5, 0), side), 0);
}

TEST(EllipArcOperations, VisitorsAndPackedForm)
{
    struct Recorder : CStorage {
        GeoStatus InitiateCurve(const CCurve*) override
        {
            calls += "initiate ";
            return GEO_OK;
        }
        GeoStatus AcceptEllipArc(const CEllipArc* arc) override
        {
            calls += "arc ";
            end = arc->End();
            return GEO_OK;
        }
        GeoStatus AcceptEllipse(const CEllipArc* arc) override
        {
            // The parameter is typed as an arc, so the cast reveals whether a real CEllipse was
            // handed over.
            calls += dynamic_cast<const CEllipse*>(arc) ? "ellipse " : "arc-as-ellipse ";
            return GEO_OK;
        }
        std::string calls;
        double end = 0.0;
    };
    GeoStatus status = GEO_OK;
    const CEllipArc open(C3Point(), C3Point(1, 0, 0), C3Point(0, 1, 0), 0.0, 2.0);
    const CEllipArc whole(C3Point(), 1.0, status);
    const CEllipse ellipse(C3Point(), C3Vector(2, 0, 0), C3Vector(0, 1, 0));
    Recorder recorder;
    for (const CCurve* curve : {static_cast<const CCurve*>(&open), static_cast<const CCurve*>(&whole),
                                static_cast<const CCurve*>(&ellipse)}) {
        ASSERT_EQ(curve->InitiatePath(&recorder), GEO_OK);
        ASSERT_EQ(curve->Persist(&recorder), GEO_OK);
    }
    // The closed arc is handed over as an actual CEllipse, since "arc-as-ellipse" does not appear.
    // Only one "initiate" for three curves means that closed ones do not start a path.
    EXPECT_EQ(recorder.calls, "initiate arc ellipse ellipse ");
    EXPECT_EQ(recorder.end, 2.0);
    EXPECT_EQ(open.Persist(nullptr), GEO_BAD_ARGUMENT);

    // The packed form is the user data word alone.
    CEllipArc packed(open);
    packed.SetUserData(-42);
    unsigned char buffer[16] = {};
    // Pack moves the pointer it is given past the bytes written, so buffer keeps the beginning for
    // measuring and for reading back.
    unsigned char* cursor = buffer;
    ASSERT_EQ(packed.Pack(cursor), GEO_OK);
    EXPECT_EQ(cursor - buffer, 4);
    EXPECT_EQ(packed.PackingSize(), 4);
    unsigned char* read = buffer;
    EXPECT_EQ(GeoUnpackInt32(read), -42);
    // Copies keep the user data.
    EXPECT_EQ(CEllipArc(packed).GetUserData(), -42);
    std::unique_ptr<CCurve> clone(packed.Clone());
    EXPECT_EQ(clone->GetUserData(), -42);
}

TEST(EllipArcOperations, RestrictingAnEllipseMakesAnArc)
{
    // Held by a raw pointer because ownership depends on the outcome: a refusal leaves the ellipse
    // with the caller, and a success destroys it and returns another object. After the successful
    // call this pointer must not be used.
    auto* ellipse = new CEllipse(C3Point(1, 0, 0), C3Vector(2, 0, 0), C3Vector(0, 1, 0));
    CCurve* result = reinterpret_cast<CCurve*>(1);
    EXPECT_EQ(ellipse->ReplaceWithRestriction(2.0, 1.0, result), GEO_NOT_AVAILABLE);
    EXPECT_EQ(result, nullptr);
    ASSERT_TRUE(ellipse->Closed()); // still whole and still ours
    ASSERT_EQ(ellipse->ReplaceWithRestriction(0.5, 2.0, result), GEO_OK);
    std::unique_ptr<CCurve> arc(result); // the ellipse is gone
    EXPECT_EQ(dynamic_cast<CEllipse*>(arc.get()), nullptr);
    ASSERT_NE(dynamic_cast<CEllipArc*>(arc.get()), nullptr);
    EXPECT_EQ(arc->Start(), 0.5);
    EXPECT_EQ(arc->End(), 2.0);
    // An arc restricts itself in place.
    CEllipArc open(C3Point(), C3Point(1, 0, 0), C3Point(0, 1, 0), 0.0, 2.0);
    // An arc returns itself here, so result points at a local object and must not be given to a
    // unique_ptr.
    ASSERT_EQ(open.ReplaceWithRestriction(0.5, 1.0, result), GEO_OK);
    EXPECT_EQ(result, &open);
    // The domain is 0.5 to 1.0 by now. A span of 1e-7 is too short, a start at 1.5 lies past the
    // end and an end at 0.2 lies before the start. Each refusal must leave the domain alone for
    // the next check.
    EXPECT_EQ(open.SetDomain(1.0, 1.0 + 1e-7), GEO_NOT_AVAILABLE);
    EXPECT_EQ(open.ResetStart(1.5), GEO_NOT_AVAILABLE);
    EXPECT_EQ(open.ResetEnd(0.2), GEO_NOT_AVAILABLE);
    EXPECT_EQ(open.ResetStart(0.75), GEO_OK);
    EXPECT_EQ(open.Start(), 0.75);
}

TEST(EllipArcOperations, ProjectionsOntoPlanes)
{
    GeoStatus status = GEO_OK;
    const CPlane xy;
    // A circle tilted about x projects onto an ellipse whose every angle keeps its point.
    const CEllipArc tilted(1.0, C3Point(1, 2, 3), C3Vector(0, 1, 1), 0.3, 2.0, status);
    std::unique_ptr<CCurve> shadow(tilted.ProjectTo(xy, nullptr, false));
    ASSERT_NE(shadow, nullptr);
    ASSERT_EQ(shadow->Type(), TYPE_ELLIPSE);
    for (int i = 0; i <= 8; ++i) {
        const double t = tilted.Start() + (tilted.End() - tilted.Start()) * i / 8.0;
        C3Point p = PointAt(tilted, t);
        // With no direction given the projection is perpendicular to the plane, so dropping z
        // gives the expected point.
        p.z = 0.0;
        EXPECT_LT(SampledDistance(*static_cast<CEllipArc*>(shadow.get()), p), 1e-9) << i;
    }
    EXPECT_LT(Gap(PointAt(*shadow, shadow->Start()), C3Point(PointAt(tilted, 0.3).x, PointAt(tilted, 0.3).y, 0)), 1e-9);

    // Seen edge-on an arc is the segment it covers, with or without a turning point inside.
    const CEllipArc upright(C3Point(0, 0, 0), C3Point(1, 0, 0), C3Point(0, 0, 1), 0.0, GEO_PI);
    const CEllipArc slice(C3Point(0, 0, 0), C3Point(1, 0, 0), C3Point(0, 0, 1), GEO_PI / 6, GEO_PI / 3);
    const CEllipArc whole(C3Point(0, 0, 0), C3Point(1, 0, 0), C3Point(0, 0, 1), 0.0, GEO_TWO_PI);
    // The half circle has its extremes at its ends and the slice runs from x = 0.866 to 0.5. The
    // whole circle starts and ends at x = 1, so its other end at -1 can come only from the turning
    // point at angle pi.
    struct Row {
        const char* name;
        const CEllipArc* arc;
        C3Point from, to;
    } rows[] = {
        {"a half circle", &upright, C3Point(1, 0, 0), C3Point(-1, 0, 0)},
        {"a slice with no turning point", &slice, C3Point(std::cos(GEO_PI / 6), 0, 0), C3Point(0.5, 0, 0)},
        {"a whole circle", &whole, C3Point(1, 0, 0), C3Point(-1, 0, 0)},
    };
    for (const Row& row : rows) {
        std::unique_ptr<CCurve> line(row.arc->ProjectTo(xy, nullptr, false));
        ASSERT_NE(line, nullptr) << row.name;
        ASSERT_EQ(line->Type(), TYPE_LINE) << row.name;
        C3Point a, b;
        line->GetStartPoint(a);
        line->GetEndPoint(b);
        // The direction of the resulting segment is left open, so either order of its ends is
        // accepted.
        const bool same = Gap(a, row.from) < 1e-9 && Gap(b, row.to) < 1e-9;
        const bool swapped = Gap(a, row.to) < 1e-9 && Gap(b, row.from) < 1e-9;
        EXPECT_TRUE(same || swapped) << row.name << " " << a.x << " " << b.x;
    }
    // A direction along the plane projects nothing.
    const C3Vector along(1, 0, 0);
    EXPECT_EQ(tilted.ProjectTo(xy, &along, false), nullptr);
}

TEST(EllipArcOperations, TangentsFromAPoint)
{
    GeoStatus status = GEO_OK;
    CEllipArc circle(C3Point(0, 0, 0), 1.0, status);
    double t = 0.0;
    // From (2, 0) the contact points satisfy cos t = 1/2, so they lie at pi/3 and -pi/3. The
    // second argument is an angle that chooses between them.
    ASSERT_EQ(circle.TangentThru(C3Point(2, 0, 0), 1.0, t), GEO_OK);
    EXPECT_NEAR(t, GEO_PI / 3, 1e-12);
    ASSERT_EQ(circle.TangentThru(C3Point(2, 0, 0), -1.0, t), GEO_OK);
    EXPECT_NEAR(t, 5 * GEO_PI / 3, 1e-12); // -pi/3 taken into the domain
    CEllipArc ellipse(C3Point(1, 1, 0), C3Point(3, 1, 0), C3Point(-0.5, 1.5, 0), 0.0, GEO_PI);
    const C3Point p(6, 4, 0);
    ASSERT_EQ(ellipse.TangentThru(p, 1.0, t), GEO_OK);
    C3Point q, d;
    ellipse.Evaluate(t, q, d);
    // The determinant vanishes when the line from p to the contact point is parallel to the
    // tangent there, which is the condition for touching.
    EXPECT_NEAR(Determinant(p - q, d, nullptr), 0.0, 1e-9);
    // From (0, -2) the contacts have y = -1/2, at -pi/6 and 7 pi/6. Neither falls into the domain
    // 0.1 to 1.0.
    CEllipArc upper(C3Point(0, 0, 0), C3Point(1, 0, 0), C3Point(0, 1, 0), 0.1, 1.0);
    EXPECT_EQ(upper.TangentThru(C3Point(0, -2, 0), 0.0, t), GEO_NO_RESULT); // both tangents below
}

TEST(EllipArcOperations, ArcLengthCopiesAndApproximations)
{
    GeoStatus status = GEO_OK;
    CEllipArc circle(C3Point(1, 0, 0), 2.0, status);
    CCurve* raw = nullptr;
    // The angles span 1.5 on radius 2, so the copy runs over lengths 0 to 3, and length s
    // corresponds to the angle 0.5 + s / 2.
    ASSERT_EQ(circle.ArcLengthCopy(0.5, 2.0, raw), GEO_OK);
    std::unique_ptr<CCurve> copy(raw);
    EXPECT_DOUBLE_EQ(copy->Start(), 0.0);
    EXPECT_DOUBLE_EQ(copy->End(), 3.0);
    for (double s : {0.0, 1.0, 2.5, 3.0})
        EXPECT_LT(Gap(PointAt(*copy, s), PointAt(circle, 0.5 + s / 2.0)), 1e-12) << s;
    // An ellipse has no closed-form arc length: its copy maps arc length to angle through a
    // rational function that meets the arc lengths at 33 angles.
    CEllipArc ellipse(C3Point(), C3Point(2, 0, 0), C3Point(0, 1, 0), 0.0, 1.0);
    // raw can be reused because the earlier curve already belongs to copy.
    ASSERT_EQ(ellipse.ArcLengthCopy(0.0, 1.0, raw), GEO_OK);
    std::unique_ptr<CCurve> byLength(raw);
    double length = 0.0;
    ASSERT_EQ(ellipse.Length(length), GEO_OK);
    EXPECT_NEAR(byLength->End(), length, 1e-9);
    // The cast is unchecked and relies on the copy of an ellipse being a CMappedCurve. The pointer
    // to its map is used only while byLength is alive.
    auto* map = static_cast<CMappedCurve*>(byLength.get())->GetMap();
    for (double share : {0.0, 0.1, 0.45, 0.8, 1.0}) {
        double angle = 0.0;
        ASSERT_EQ(map->Evaluate(share * length, angle), GEO_OK);
        double arc = 0.0;
        // Measuring the length up to the returned angle turns the map round, so its error shows up
        // as a length to compare with the share asked for.
        ASSERT_EQ(ellipse.GetLength(0.0, angle, arc), GEO_OK);
        EXPECT_NEAR(arc, share * length, 1e-5 * length) << share;
        EXPECT_LT(Gap(PointAt(*byLength, share * length), PointAt(ellipse, angle)), 1e-12);
    }
    ASSERT_EQ(ellipse.GetApproximation(1e-3, raw), GEO_OK);
    std::unique_ptr<CCurve> same(raw);
    EXPECT_LT(Gap(PointAt(*same, 0.7), PointAt(ellipse, 0.7)), 1e-15);
}

TEST(EllipArcOperations, ReadingTheSamePointsAnotherWay)
{
    const CEllipArc base(C3Point(1, 2, 0), C3Point(2, 0.5, 0), C3Point(-0.25, 1, 0), 0.4, 2.1);
    const C3Point start = PointAt(base, base.Start());
    const C3Point end = PointAt(base, base.End());
    CEllipArc reversed(base);
    ASSERT_EQ(reversed.Reverse(), GEO_OK);
    EXPECT_LT(Gap(PointAt(reversed, reversed.Start()), end), 1e-12);
    EXPECT_LT(Gap(PointAt(reversed, reversed.End()), start), 1e-12);
    CEllipArc flipped(base);
    flipped.FlipMinorAxis();
    // With the minor axis negated the angle has to change sign too, because (-B) sin(-t) = B sin
    // t. The point at 0.4 is now found at -0.4.
    EXPECT_LT(Gap(PointAt(flipped, -base.Start()), start), 1e-12);
    CEllipArc swapped(base);
    EXPECT_EQ(swapped.SwapAxes(), 1);
    // Swapping the axes shifts the angles, so the ends are read at the arc's own new Start and
    // End. Unlike after Reverse, the start remains the start.
    EXPECT_LT(Gap(PointAt(swapped, swapped.Start()), start), 1e-12);
    EXPECT_LT(Gap(PointAt(swapped, swapped.End()), end), 1e-12);
    for (const CEllipArc* arc : {&reversed, &flipped, &swapped})
        for (int i = 0; i <= 6; ++i)
            EXPECT_LT(SampledDistance(base, PointAt(*arc, arc->Start() + (arc->End() - arc->Start()) * i / 6)), 1e-9);
    // RecalcAxes gives principal axes, counter-clockwise in the xy plane.
    CEllipse clockwise(C3Point(), C3Point(2, 1, 0), C3Point(1, -1, 0));
    // The given axes (2, 1) and (1, -1) have dot product 1 and determinant -3, so they are neither
    // perpendicular nor counter-clockwise. The constructor has to have replaced them by the time
    // they are read here.
    EXPECT_NEAR(clockwise.MajorAxis() * clockwise.MinorAxis(), 0.0, 1e-12);
    EXPECT_GT(Determinant(clockwise.MajorAxis(), clockwise.MinorAxis(), nullptr), 0.0);
    EXPECT_GE(clockwise.MajorAxis().Norm(), clockwise.MinorAxis().Norm());
    double shift = 0.0;
    EXPECT_EQ(clockwise.RecalcAxes(shift), 0); // already principal
}

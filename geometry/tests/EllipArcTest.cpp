#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "geometry/CAffine.h"
#include "geometry/CEllipArc.h"
#include "geometry/CEllipse.h"

namespace {
// Distance from p to the arc, measured on a dense sampling refined by golden sections: an
// answer that does not come from the code under test.
double SampledDistance(const CEllipArc& arc, const C3Point& p, double* at = nullptr)
{
    const int n = 4000;
    const double a = arc.Start();
    const double b = arc.End();
    int best = 0;
    double bestD = 1e300;
    for (int i = 0; i <= n; ++i) {
        C3Point q;
        arc.Evaluate(a + (b - a) * i / n, q);
        if (q.DistanceTo(p) < bestD) {
            bestD = q.DistanceTo(p);
            best = i;
        }
    }
    double lo = a + (b - a) * std::max(0, best - 1) / n;
    double hi = a + (b - a) * std::min(n, best + 1) / n;
    const auto f = [&](double t) {
        C3Point q;
        arc.Evaluate(t, q);
        return q.DistanceTo(p);
    };
    for (int i = 0; i < 200; ++i) {
        const double m1 = lo + (hi - lo) * 0.381966;
        const double m2 = hi - (hi - lo) * 0.381966;
        if (f(m1) < f(m2))
            hi = m2;
        else
            lo = m1;
    }
    if (at)
        *at = (lo + hi) / 2;
    return std::min(bestD, f((lo + hi) / 2));
}

C3Point PointAt(const CCurve& curve, double t)
{
    C3Point p;
    curve.Evaluate(t, p);
    return p;
}

// The shear-and-mirror map x' = -x + 0.5 y + 3, y' = y: it reverses the sense of every arc and
// does not keep right angles.
CAffine MirrorShear()
{
    CAffine m;
    m.SetFromScratch(-1, 0.5, 0, 0, 1, 0, 0, 0, 1, 3, 0, 0);
    return m;
}
} // namespace

TEST(EllipArcTransform, KeepsThePointsAndTheDirectionOfAnOpenArc)
{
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
        CEllipArc moved(c.arc);
        CAffine map = c.map;
        ASSERT_EQ(moved.Transform(map), GEO_OK) << c.name;
        // The ends stay the ends, and every point of the arc lands on the transformed arc.
        C3Point start, end;
        c.map.ApplyToPoint(PointAt(c.arc, c.arc.Start()), start);
        c.map.ApplyToPoint(PointAt(c.arc, c.arc.End()), end);
        EXPECT_LT(PointAt(moved, moved.Start()).DistanceTo(start), 1e-9) << c.name;
        EXPECT_LT(PointAt(moved, moved.End()).DistanceTo(end), 1e-9) << c.name;
        for (int i = 1; i < 8; ++i) {
            C3Point q;
            c.map.ApplyToPoint(PointAt(c.arc, c.arc.Start() + i * (c.arc.End() - c.arc.Start()) / 8), q);
            EXPECT_LT(SampledDistance(moved, q), 1e-9) << c.name << " sample " << i;
        }
        // The new axes are the principal ones.
        EXPECT_NEAR(moved.MajorAxis() * moved.MinorAxis(), 0.0, 1e-9) << c.name;
    }
}

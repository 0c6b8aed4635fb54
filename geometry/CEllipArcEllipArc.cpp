#include "geometry/CEllipArcEllipArc.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/CEllipArc.h"
#include "geometry/CRealArray.h"
#include "geometry/TrigQuadratic.h"

CEllipArcEllipArc::CEllipArcEllipArc(CCurve* first, CCurve* second, int swapped) : CCurvePair(first, second, swapped)
{
}

CEllipArc* CEllipArcEllipArc::First() const
{
    return static_cast<CEllipArc*>(m_pFirst);
}

CEllipArc* CEllipArcEllipArc::Second() const
{
    return static_cast<CEllipArc*>(m_pSecond);
}

GeoStatus CEllipArcEllipArc::Intersect(CRealArray& params1, CRealArray& params2, double tolerance)
{
    params1.RemoveAll();
    params2.RemoveAll();
    const CEllipArc* first = First();
    const CEllipArc* second = Second();
    if (std::fabs(std::fabs(first->GetNormal() * second->GetNormal()) - 1.0) > 5e-6)
        return CCurvePair::Intersect(params1, params2, tolerance);
    if (!first->IsCoplanarWith(*second))
        return GEO_NOT_AVAILABLE;
    double r1 = 0.0;
    double r2 = 0.0;
    const bool circle1 = first->IsCircular(r1);
    const bool circle2 = second->IsCircular(r2);
    if (circle1 && circle2)
        return Circles(params1, params2, tolerance);
    return Conics(params1, params2, tolerance);
}

// Everything below works in the arcs' common plane through dot products with their axes, so the
// plane need not be the xy plane and the arcs may turn either way about it.

GeoStatus CEllipArcEllipArc::Circles(CRealArray& params1, CRealArray& params2, double tolerance)
{
    const CEllipArc* first = First();
    const CEllipArc* second = Second();
    const double r1 = first->Radius();
    const double r2 = second->Radius();
    const double gap = m_bCalcCoincident ? std::max(1e-6, tolerance) : 1e-6;
    const double d = first->Center().DistanceTo(second->Center());
    if (d <= gap) {
        if (!m_bCalcCoincident || std::fabs(r1 - r2) > gap)
            return GEO_OK;
        return Overlap(params1, params2);
    }
    // The smaller circle A is solved around the direction towards B's centre.
    const bool firstIsSmaller = r1 <= r2;
    const CEllipArc* small = firstIsSmaller ? first : second;
    const CEllipArc* large = firstIsSmaller ? second : first;
    const double a = std::min(r1, r2);
    const double b = std::max(r1, r2);
    const double touch = std::max(1e-6, tolerance);
    if (d - a - b > touch || b - d - a > touch)
        return GEO_OK; // apart, or one inside the other
    const double c = (a * a + d * d - b * b) / (2.0 * a * d);
    double toward = 0.0;
    if (small->AngleToPoint(large->Center(), toward) != GEO_OK)
        return GEO_OK;
    double candidates[2] = {toward, toward};
    int count = 1;
    if (std::fabs(c) <= 0.999999999) {
        const double alpha = std::acos(c);
        candidates[0] = toward - alpha;
        candidates[1] = toward + alpha;
        count = 2;
    } else if (c < 0.0) {
        candidates[0] = toward + GEO_PI; // touching from inside, on the far side
    }
    const double domainTolerance = m_bCalcCoincident ? tolerance : 1e-9;
    for (int i = 0; i < count; ++i) {
        double theta = candidates[i];
        if (!small->PullIntoDomain(theta, domainTolerance))
            continue;
        C3Point p;
        small->Evaluate(theta, p);
        double phi = 0.0;
        if (large->AngleToPoint(p, phi) != GEO_OK || !large->PullIntoDomain(phi, domainTolerance))
            continue;
        const GeoStatus status = firstIsSmaller ? Record(params1, params2, theta, phi)
                                                : Record(params1, params2, phi, theta);
        if (status != GEO_OK)
            return status;
    }
    return GEO_OK;
}

GeoStatus CEllipArcEllipArc::Overlap(CRealArray& params1, CRealArray& params2)
{
    const CEllipArc* first = First();
    const CEllipArc* second = Second();
    // On one circle the angle u of the second arc is the angle sense * u + shift of the first.
    const double sense = first->GetNormal() * second->GetNormal() > 0.0 ? 1.0 : -1.0;
    C3Point start2;
    second->GetStartPoint(start2);
    double at = 0.0;
    if (first->AngleToPoint(start2, at) != GEO_OK)
        return GEO_OK;
    const double shift = at - sense * second->Start();
    const double a0 = first->Start();
    const double a1 = first->End();
    const double b0 = sense > 0.0 ? second->Start() + shift : shift - second->End();
    const double b1 = sense > 0.0 ? second->End() + shift : shift - second->Start();
    const auto onSecond = [&](double u, int turns) {
        const double v = sense * (u - turns * GEO_TWO_PI - shift);
        return std::clamp(v, second->Start(), second->End());
    };
    // Every stretch common to both intervals, one whole turn of the second's interval at a time.
    for (int turns = -3; turns <= 3; ++turns) {
        const double lo = std::max(a0, b0 + turns * GEO_TWO_PI);
        const double hi = std::min(a1, b1 + turns * GEO_TWO_PI);
        if (!(hi - lo > 1e-9))
            continue; // a single common point is a touching end, which the caller records
        GeoStatus status = Append(params1, params2, lo, onSecond(lo, turns));
        if (status == GEO_OK)
            status = Append(params1, params2, hi, onSecond(hi, turns));
        if (status != GEO_OK)
            return status;
    }
    return GEO_OK;
}

GeoStatus CEllipArcEllipArc::Conics(CRealArray& params1, CRealArray& params2, double tolerance)
{
    const CEllipArc* first = First();
    const CEllipArc* second = Second();
    // The second conic's equation c^2 + s^2 - 1 along the first one's angle t, with (c, s) affine in
    // (cos t, sin t).
    double c0 = 0.0, ca = 0.0, cb = 0.0, s0 = 0.0, sa = 0.0, sb = 0.0;
    second->AxisCoordinates(first->Center() - second->Center(), c0, s0);
    second->AxisCoordinates(first->MajorAxis(), ca, sa);
    second->AxisCoordinates(first->MinorAxis(), cb, sb);
    TrigQuadratic along;
    along.a0 = c0 * c0 + s0 * s0 + (ca * ca + cb * cb + sa * sa + sb * sb) / 2.0 - 1.0;
    along.a1 = 2.0 * (c0 * ca + s0 * sa);
    along.b1 = 2.0 * (c0 * cb + s0 * sb);
    along.a2 = (ca * ca - cb * cb + sa * sa - sb * sb) / 2.0;
    along.b2 = ca * cb + sa * sb;
    if (std::max({std::fabs(along.a0), std::fabs(along.a1), std::fabs(along.b1), std::fabs(along.a2),
                  std::fabs(along.b2)}) <= 1e-12)
        return GEO_OK; // one ellipse: its overlap with itself is not sought
    std::vector<double> roots;
    std::vector<double> touches;
    along.Roots(roots, touches);
    // Where the function turns without crossing zero the conics touch if they come within
    // tolerance.
    const double reach = std::max(tolerance, 1e-9);
    CEllipArc whole(*second);
    whole.SetDomain(0.0, GEO_TWO_PI);
    for (double t : touches) {
        C3Point p, foot;
        first->Evaluate(t, p);
        double u = 0.0;
        double distance = 0.0;
        if (whole.PullBack(p, foot, u, distance, 1e-9, GEO_INFINITE) == GEO_OK && distance <= reach)
            roots.push_back(t);
    }
    const double domainTolerance = m_bCalcCoincident ? tolerance : 1e-9;
    for (double t : roots) {
        double t1 = t;
        C3Point p;
        first->Evaluate(t, p);
        double t2 = 0.0;
        if (second->AngleToPoint(p, t2) != GEO_OK)
            continue;
        if (!first->PullIntoDomain(t1, domainTolerance) || !second->PullIntoDomain(t2, domainTolerance))
            continue;
        C3Point p1, p2;
        first->Evaluate(t1, p1);
        second->Evaluate(t2, p2);
        if (p1.DistanceTo(p2) > reach)
            continue;
        const GeoStatus status = Record(params1, params2, t1, t2);
        if (status != GEO_OK)
            return status;
    }
    return GEO_OK;
}

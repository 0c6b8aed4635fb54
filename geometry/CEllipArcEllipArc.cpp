#include "geometry/CEllipArcEllipArc.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "geometry/CEllipArc.h"
#include "geometry/CPolynomial.h"
#include "geometry/CRealArray.h"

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
    if (circle1 || circle2)
        return CircleAndEllipse(params1, params2, tolerance);
    return CCurvePair::Intersect(params1, params2, tolerance);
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

GeoStatus CEllipArcEllipArc::CircleAndEllipse(CRealArray& params1, CRealArray& params2, double tolerance)
{
    double radius = 0.0;
    const bool firstIsCircle = First()->IsCircular(radius);
    const CEllipArc* circle = firstIsCircle ? First() : Second();
    // The ellipse's principal axes span the frame; the scale makes its longer half-axis 1.
    CEllipArc ellipse(firstIsCircle ? *Second() : *First());
    double shift = 0.0;
    ellipse.RecalcAxes(shift);
    const double ax = ellipse.MajorAxis().Norm();
    const double by = ellipse.MinorAxis().Norm();
    if (ax <= 1e-9 || by <= 1e-9)
        return CCurvePair::Intersect(params1, params2, tolerance);
    const C3Point ux = ellipse.MajorAxis() / ax;
    const C3Point vy = ellipse.MinorAxis() / by;
    const C3Point origin = ellipse.Center();
    const double scale = std::max(ax, by);
    const double c = ax / scale;
    const double d = by / scale;
    const C3Point offset = circle->Center() - origin;
    const double e = (offset * ux) / scale;
    const double f = (offset * vy) / scale;
    const double g = radius / scale;

    // With x^2 = c^2 (1 - y^2 / d^2) from the ellipse, the circle gives Q(y) = 2 e x, and squaring
    // leaves the quartic Q(y)^2 - 4 e^2 c^2 (1 - y^2 / d^2) = 0.
    const double q2 = 1.0 - c * c / (d * d);
    const double q1 = -2.0 * f;
    const double q0 = c * c + e * e + f * f - g * g;
    CPolynomial quartic(q0 * q0 - 4.0 * e * e * c * c, 2.0 * q1 * q0,
                        q1 * q1 + 2.0 * q2 * q0 + 4.0 * e * e * c * c / (d * d), 2.0 * q2 * q1, q2 * q2);
    double largest = 0.0;
    for (int i = 0; i <= 4; ++i)
        largest = std::max(largest, std::fabs(quartic.Coefficient(i)));
    if (largest <= 0.0)
        return GEO_OK;
    quartic.Scale(1.0 / largest);
    CPolynomial exact(quartic);
    CRealArray roots;
    quartic.Roots(roots);

    std::vector<C3Point> points;
    const double ellipseLimit = 0.001 * (c * c * c * c + d * d * d * d);
    const double circleLimit = 0.001 * (2.0 * g * g * g * g);
    for (int i = 0; i < roots.Size(); ++i) {
        double y = roots[i];
        // A few Newton steps on the quartic itself sharpen the closed-form root.
        std::unique_ptr<CPolynomial> slope(exact.Derivative());
        for (int step = 0; step < 4 && slope; ++step) {
            const double s = slope->Value(y);
            if (std::fabs(s) <= 1e-14)
                break;
            y -= exact.Value(y) / s;
        }
        if (!(std::fabs(y) <= d * (1.0 + 1e-6)))
            continue;
        y = std::clamp(y, -d, d);
        const double x0 = c * std::sqrt(std::max(0.0, 1.0 - y * y / (d * d)));
        for (double x : {x0, -x0}) {
            const double onEllipse = d * d * x * x + c * c * y * y - c * c * d * d;
            const double onCircle = (x - e) * (x - e) + (y - f) * (y - f) - g * g;
            if (std::fabs(onEllipse) > ellipseLimit || std::fabs(onCircle) > circleLimit)
                continue;
            const C3Point p = origin + ux * (x * scale) + vy * (y * scale);
            const bool known = std::any_of(points.begin(), points.end(),
                                           [&](const C3Point& q) { return q.Equal(p, 1e-6 * scale); });
            if (!known)
                points.push_back(p);
        }
    }
    const double domainTolerance = m_bCalcCoincident ? tolerance : 1e-9;
    const double reach = std::max(tolerance, 1e-9);
    for (const C3Point& p : points) {
        // The point's angles on the arcs as given; a seeded solve polishes them when it can.
        double t1 = 0.0;
        double t2 = 0.0;
        if (First()->AngleToPoint(p, t1) != GEO_OK || Second()->AngleToPoint(p, t2) != GEO_OK)
            continue;
        double u1 = t1;
        double u2 = t2;
        if (IntersectSeed(t1, t2, u1, u2, 1e-12) == GEO_OK) {
            t1 = u1;
            t2 = u2;
        }
        if (!First()->PullIntoDomain(t1, domainTolerance) || !Second()->PullIntoDomain(t2, domainTolerance))
            continue;
        C3Point p1, p2;
        First()->Evaluate(t1, p1);
        Second()->Evaluate(t2, p2);
        if (p1.DistanceTo(p2) > reach)
            continue;
        const GeoStatus status = Record(params1, params2, t1, t2);
        if (status != GEO_OK)
            return status;
    }
    return GEO_OK;
}

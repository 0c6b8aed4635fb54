// Intercepts of CNURBS with lines and rays, the hit test and the extents.
#include "geometry/CNURBS.h"

#include <algorithm>
#include <cmath>

#include "geometry/CAffine.h"
#include "geometry/CExtents.h"
#include "geometry/CHitTestCache.h"
#include "geometry/CNURBSExtentDerivative.h"
#include "geometry/CNURBSExtentsCache.h"
#include "geometry/CNURBSInterceptsCounter.h"
#include "geometry/CNearestIntercept.h"
#include "geometry/CRay.h"
#include "geometry/CUnboundedLine.h"

GeoStatus CNURBS::UpdateIntercepts(CUnboundedLine* line, int keepZero, double* minPositive, double* maxPositive,
                                   double* maxNegative, double* minNegative)
{
    if (!line)
        return GEO_BAD_ARGUMENT;
    GeoStatus status = GEO_OK;
    CNearestIntercept collector(this, line, keepZero, minPositive, maxPositive, maxNegative, minNegative, status);
    return status != GEO_OK ? status : collector.Probe();
}

GeoStatus CNURBS::UpdateIntercepts(CRay* ray, int& count)
{
    if (!ray)
        return GEO_BAD_ARGUMENT;
    GeoStatus status = GEO_OK;
    CNURBSInterceptsCounter counter(this, ray, status);
    if (status != GEO_OK)
        return status;
    if ((status = counter.Probe()) == GEO_OK)
        count += counter.Size();
    return status;
}

int CNURBS::HitTest(const C3Point& point, double tolerance)
{
    CHitTestCache cache(this, point, tolerance);
    Linearize(tolerance, nullptr, cache);
    return cache.Hit();
}

GeoStatus CNURBS::UpdateExtents(int tight, int, CExtents& box, CAffine* transform)
{
    CExtents points;
    for (int i = 0; i < PointCount(); ++i)
        points.Update(ControlPointGeom(i), transform);
    if (PointCount() <= 0)
        return GEO_OK;
    if (tight) {
        CNURBSExtentsCache cache(this, transform, &box);
        const double size = std::max(points.MaxX() - points.MinX(), points.MaxY() - points.MinY());
        if (Linearize(size / 100.0, transform, cache) == GEO_OK)
            return GEO_OK;
    }
    // The control points bound the curve.
    box.Update(points);
    return GEO_OK;
}

GeoStatus CNURBS::UpdateDirectionExtents(const C3Point& direction, CExtents& box, CAffine* transform)
{
    if (!m_pKnots || PointCount() <= 0)
        return GEO_BAD_NURBS;
    // The direction as the curve sees it: the transformed curve moves along direction at the rate
    // R' . (M^T direction), M the transform's linear part.
    C3Point along = direction;
    if (transform) {
        const auto column = [&](int j) {
            return transform->Entry(0, j) * direction.x + transform->Entry(1, j) * direction.y +
                   transform->Entry(2, j) * direction.z;
        };
        along = C3Point(column(0), column(1), column(2));
    }
    const auto add = [&](double t) {
        C3Point p;
        const GeoStatus status = Evaluate(t, p);
        if (status == GEO_OK)
            box.Update(p, transform);
        return status;
    };
    // The ends of the domain, and the knots inside it where the curve may have a corner.
    GeoStatus status = add(m_dStart);
    if (status == GEO_OK)
        status = add(m_dEnd);
    if (status != GEO_OK)
        return status;
    const int p = Degree();
    const int n = PointCount();
    int span = 0;
    if ((status = m_pKnots->FindSpan(m_dStart, span)) != GEO_OK)
        return status;
    for (int i = span + 1; Knot(i) < m_dEnd - 1e-9 && i <= span + n + p + 1;) {
        const double x = Knot(i);
        int run = 1;
        while (run <= p && Knot(i + run) == x)
            ++run;
        if (run >= p && x > m_dStart + 1e-9 && (status = add(x)) != GEO_OK)
            return status;
        i += run;
    }
    // Where the control polygon turns along the direction, the curve may have an extreme: Newton's
    // method from the knots of the turning point's basis function.
    CNURBSExtentDerivative rate(this, along);
    const bool periodic = m_pKnots->Period() != 0.0;
    const int from = periodic ? -1 : 0;
    double previous = (ControlPointGeom(from + 1) - ControlPointGeom(from)) * along;
    for (int d = from + 1; d < n - 1 + (periodic ? 1 : 0); ++d) {
        const double next = (ControlPointGeom(d + 1) - ControlPointGeom(d)) * along;
        if (previous * next <= 1e-6) {
            for (int k = 0; k < p; ++k) {
                double root = 0.0;
                status = rate.NewtonRaphson(Knot(d + k), root);
                if (status == GEO_NO_RESULT)
                    continue;
                if (status != GEO_OK)
                    return status;
                if (PullIntoDomain(root, 1e-9) && (status = add(root)) != GEO_OK)
                    return status;
            }
        }
        previous = next;
    }
    return GEO_OK;
}

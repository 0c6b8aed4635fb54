/*
 * Counts where a ray properly crosses a spline. The constructor notes whether the curve closes.
 * Record uses that to judge hits at the ends, stops the probe on ambiguous ones and inserts the
 * rest in order along the ray.
 */
#include "geometry/CNURBSInterceptsCounter.h"

#include <cmath>

#include "geometry/CLine.h"
#include "geometry/CNURBS.h"

CNURBSInterceptsCounter::CNURBSInterceptsCounter(CNURBS* curve, CLine* ray, GeoStatus& status)
    : CNURBSInterceptor(curve, ray, status)
{
    C3Point a, b;
    m_bClosed = curve->GetStartPoint(a) == GEO_OK && curve->GetEndPoint(b) == GEO_OK && a == b;
}

CNURBSInterceptsCounter::~CNURBSInterceptsCounter() = default;

GeoStatus CNURBSInterceptsCounter::Record(double s, double t)
{
    if (!(s > 1e-9))
        return GEO_OK;
    int index = -1;
    if (Search(s, 1e-9, index))
        return GEO_OK;
    if (!m_bClosed && (std::fabs(t - m_pCurve->Start()) <= 1e-9 || std::fabs(t - m_pCurve->End()) <= 1e-9))
        return GEO_NO_RESULT;
    C3Point point, derivative;
    GeoStatus status = m_pCurve->Evaluate(t, point, derivative);
    if (status != GEO_OK)
        return status;
    // The sine of the angle between the ray and the curve: near 0 the ray touches.
    const C3Point v = m_pLine->Velocity();
    const double cross = derivative.x * v.y - derivative.y * v.x;
    const double lengths =
        std::sqrt((derivative.x * derivative.x + derivative.y * derivative.y) * (v.x * v.x + v.y * v.y));
    // Scaling by both lengths makes the limit independent of speed; a zero derivative also stops
    // here.
    if (!(std::fabs(cross) > 1e-6 * lengths))
        return GEO_NO_RESULT;
    status = Insert(s, index + 1);
    // Passed on, GEO_NO_RESULT would read as an ambiguous hit.
    return status == GEO_NO_RESULT ? GEO_OK : status;
}

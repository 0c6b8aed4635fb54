/*
 * Turns the samples of a probed spline into intersections with a line. Sample tests the step from
 * the previous sample and hands seeds to Refine. Refine solves for the intersection and passes it
 * to Record, whose status travels back through both.
 */
#include "geometry/CNURBSInterceptor.h"

#include "geometry/CCurvePair.h"
#include "geometry/CLine.h"
#include "geometry/CNURBS.h"

CNURBSInterceptor::CNURBSInterceptor(CNURBS* curve, CLine* line, GeoStatus& status)
    : CProber(curve), CInterceptor(line, status)
{
}

CNURBSInterceptor::~CNURBSInterceptor() = default;

GeoStatus CNURBSInterceptor::Sample(double x, double y, double z, double w, double t)
{
    C3Point point(x, y, z);
    if (m_pCurve->Rational()) {
        if (!(w >= 1e-9))
            return GEO_DEGENERATE;
        point = point / w;
    }
    double s = 0.0;
    double share = 0.0;
    GeoStatus status = GEO_OK;
    // share weighs the previous parameter: with m_dPrevious 1, t 2 and share 0.25 the seed is
    // 1.75.
    if (FindIntercept(point, s, share))
        status = Refine(s, (1.0 - share) * t + share * m_dPrevious);
    else if (LastOnLine())
        // A sample on the line itself is no strict crossing of either chord beside it.
        status = Refine(LastParameter(), t);
    m_dPrevious = t;
    return status;
}

GeoStatus CNURBSInterceptor::Refine(double s, double t)
{
    double onLine = 0.0;
    double onCurve = 0.0;
    const GeoStatus status = Intersect(m_pLine, m_pCurve, s, t, onLine, onCurve, 0.0);
    if (status == GEO_NO_RESULT)
        return GEO_OK;
    if (status != GEO_OK)
        return status;
    return Record(onLine, onCurve);
}

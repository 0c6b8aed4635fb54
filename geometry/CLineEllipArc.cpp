#include "geometry/CLineEllipArc.h"

#include <algorithm>
#include <cmath>

#include "geometry/CEllipArc.h"
#include "geometry/CLine.h"
#include "geometry/CRealArray.h"
#include "geometry/ScalarSolvers.h"

CLineEllipArc::CLineEllipArc(CCurve* line, CCurve* arc, int swapped) : CCurvePair(line, arc, swapped) {}

CLine* CLineEllipArc::Line() const
{
    return static_cast<CLine*>(m_pFirst);
}

CEllipArc* CLineEllipArc::Arc() const
{
    return static_cast<CEllipArc*>(m_pSecond);
}

GeoStatus CLineEllipArc::AreDuplicates(double, int& duplicates)
{
    duplicates = 0;
    return GEO_OK;
}

GeoStatus CLineEllipArc::Pierce(CRealArray& params1, CRealArray& params2, double tolerance)
{
    const CLine* line = Line();
    const CEllipArc* arc = Arc();
    const C3Point origin = line->Origin();
    const C3Point d = line->Velocity();
    const C3Point n = arc->GetNormal();
    // Where the line passes through the arc's plane.
    C3Point pierce = origin;
    if (std::fabs(d * (arc->Center() - origin)) > 1e-6)
        pierce = origin + d * (((arc->Center() - origin) * n) / (d * n));
    C3Point nearest;
    double t = 0.0;
    double distance = 0.0;
    if (arc->NearestPoint(pierce, nearest, t, distance, 0) != GEO_OK || distance > tolerance)
        return GEO_NOT_AVAILABLE;
    double s = ((pierce - origin) * d) / (d * d);
    const double domainTolerance = m_bCalcCoincident ? tolerance : 1e-9;
    if (!line->PullIntoDomain(s, domainTolerance))
        return GEO_NOT_AVAILABLE;
    return Record(params1, params2, s, t);
}

GeoStatus CLineEllipArc::Intersect(CRealArray& params1, CRealArray& params2, double tolerance)
{
    params1.RemoveAll();
    params2.RemoveAll();
    const CLine* line = Line();
    const CEllipArc* arc = Arc();
    const C3Point origin = line->Origin();
    const C3Point d = line->Velocity();
    const double speed2 = d * d;
    C3Point u = d;
    if (u.Unitize() != GEO_OK)
        return GEO_OK; // a line of no length crosses nothing; its ends are tested by the caller
    const C3Point n = arc->GetNormal();
    if (std::fabs(std::fabs(n * u) - 1.0) <= 5e-6)
        return Pierce(params1, params2, tolerance);

    // The arc's points on the plane through the line across the arc's plane: N . (P(t) - O) = 0,
    // N being the unit normal of the line within the arc's plane.
    C3Point across = n ^ u;
    if (across.Unitize() != GEO_OK)
        return GEO_OK;
    const double a = across * arc->MajorAxis();
    const double b = across * arc->MinorAxis();
    const double c = across * (arc->Center() - origin);
    int count = 0;
    double roots[2] = {0.0, 0.0};
    const GeoStatus status = SolveTrigEquation1(a, b, c, count, roots[0], roots[1]);
    if (status != GEO_OK)
        return status;
    if (count == 0 && std::fabs(c) - std::hypot(a, b) <= tolerance) {
        // The line passes the arc within tolerance: it touches at the arc's nearest point.
        count = 1;
        roots[0] = std::atan2(b, a) + (c > 0.0 ? GEO_PI : 0.0);
    }
    const double domainTolerance = m_bCalcCoincident ? tolerance : 1e-9;
    const double reach = std::max(tolerance, 1e-9);
    for (int i = 0; i < count; ++i) {
        double t = roots[i];
        if (!arc->PullIntoDomain(t, domainTolerance))
            continue;
        C3Point p;
        arc->Evaluate(t, p);
        double s = ((p - origin) * d) / speed2;
        if ((origin + d * s).DistanceTo(p) >= reach || !line->PullIntoDomain(s, domainTolerance))
            continue;
        const GeoStatus recorded = Record(params1, params2, s, t);
        if (recorded != GEO_OK)
            return recorded;
    }
    return GEO_OK;
}

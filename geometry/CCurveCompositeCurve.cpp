/*
 * Intersects a curve of any kind with a composite by meeting it with one composite segment at a
 * time. Hits pass through a local list and reach the output arrays, emptied at the start, only
 * after the gathering over the segments has succeeded.
 */
#include "geometry/CCurveCompositeCurve.h"

#include <vector>

#include "geometry/CCompositeCurve.h"
#include "geometry/CompositeHits.h"
#include "geometry/CRealArray.h"

CCurveCompositeCurve::CCurveCompositeCurve(CCurve* first, CCurve* second, int swapped)
    : CCurvePair(first, second, swapped)
{
}

CCompositeCurve* CCurveCompositeCurve::Second() const
{
    return static_cast<CCompositeCurve*>(m_pSecond);
}

GeoStatus CCurveCompositeCurve::Intersect(CRealArray& params1, CRealArray& params2, double tolerance)
{
    params1.RemoveAll();
    params2.RemoveAll();
    std::vector<CompositeHit> hits;
    const int coincident = m_bCalcCoincident;
    // The flag is false because the composite is the second curve here; the lambda must therefore
    // fill the parameters on the plain curve first and those on the segment second.
    GeoStatus status = GatherCompositeHits(
        *Second(), false,
        [&](CCurve* segment, CRealArray& onCurve, CRealArray& onSegment) {
            return ::Intersect(m_pFirst, segment, onCurve, onSegment, tolerance, coincident);
        },
        hits);
    if (status == GEO_OK)
        status = StoreCompositeHits(*this, hits, false, params1, params2);
    return status;
}

GeoStatus CCurveCompositeCurve::ProjIntersect(const C3Vector& direction, CRealArray& params1, CRealArray& params2,
                                              double tolerance)
{
    params1.RemoveAll();
    params2.RemoveAll();
    std::vector<CompositeHit> hits;
    // Same course as Intersect, but the projected intersection takes the direction and no
    // coincidence setting.
    GeoStatus status = GatherCompositeHits(
        *Second(), false,
        [&](CCurve* segment, CRealArray& onCurve, CRealArray& onSegment) {
            return ::ProjIntersect(m_pFirst, segment, direction, onCurve, onSegment, tolerance);
        },
        hits);
    if (status == GEO_OK)
        status = StoreCompositeHits(*this, hits, false, params1, params2);
    return status;
}

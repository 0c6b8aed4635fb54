/*
 * Intersects two composite curves by taking only the first apart: each of its segments meets the
 * second composite as a whole. Both overrides empty the outputs, gather hits into a local list and
 * turn that list into paired parameters only when gathering succeeded, so a failure while
 * gathering leaves both arrays empty.
 */
#include "geometry/CCurveCompositeCompositeCurve.h"

#include <vector>

#include "geometry/CCompositeCurve.h"
#include "geometry/CompositeHits.h"
#include "geometry/CRealArray.h"

CCurveCompositeCompositeCurve::CCurveCompositeCompositeCurve(CCurve* first, CCurve* second, int swapped)
    : CCurvePair(first, second, swapped)
{
}

CCompositeCurve* CCurveCompositeCompositeCurve::First() const
{
    // The cast is unchecked: the constructor accepts plain CCurve pointers, so whoever builds the
    // pair must pass composites.
    return static_cast<CCompositeCurve*>(m_pFirst);
}

CCompositeCurve* CCurveCompositeCompositeCurve::Second() const
{
    return static_cast<CCompositeCurve*>(m_pSecond);
}

GeoStatus CCurveCompositeCompositeCurve::Intersect(CRealArray& params1, CRealArray& params2, double tolerance)
{
    params1.RemoveAll();
    params2.RemoveAll();
    std::vector<CompositeHit> hits;
    const int coincident = m_bCalcCoincident;
    // The flag true goes with the composite standing first in the pair, and the lambda keeps the
    // same order: parameters on the segment, then on the second curve.
    GeoStatus status = GatherCompositeHits(
        *First(), true,
        [&](CCurve* segment, CRealArray& onSegment, CRealArray& onSecond) {
            return ::Intersect(segment, m_pSecond, onSegment, onSecond, tolerance, coincident);
        },
        hits);
    if (status == GEO_OK)
        status = StoreCompositeHits(*this, hits, true, params1, params2);
    return status;
}

GeoStatus CCurveCompositeCompositeCurve::ProjIntersect(const C3Vector& direction, CRealArray& params1,
                                                       CRealArray& params2, double tolerance)
{
    params1.RemoveAll();
    params2.RemoveAll();
    std::vector<CompositeHit> hits;
    GeoStatus status = GatherCompositeHits(
        *First(), true,
        [&](CCurve* segment, CRealArray& onSegment, CRealArray& onSecond) {
            return ::ProjIntersect(segment, m_pSecond, direction, onSegment, onSecond, tolerance);
        },
        hits);
    if (status == GEO_OK)
        status = StoreCompositeHits(*this, hits, true, params1, params2);
    return status;
}

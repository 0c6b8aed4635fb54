#pragma once
// Two composite curves: each segment of the first against the whole second composite.
#include "geometry/CCurvePair.h"

class CCompositeCurve;

class CCurveCompositeCompositeCurve : public CCurvePair {
public:
    CCurveCompositeCompositeCurve() = default;
    CCurveCompositeCompositeCurve(CCurve* first, CCurve* second, int swapped);
    CCurveCompositeCompositeCurve(const CCurveCompositeCompositeCurve&) = default;
    CCurveCompositeCompositeCurve& operator=(const CCurveCompositeCompositeCurve&) = default;

    // Results paired and ordered along the first composite; none found is no failure.
    GeoStatus Intersect(CRealArray& params1, CRealArray& params2, double tolerance) override;
    GeoStatus ProjIntersect(const C3Vector& direction, CRealArray& params1, CRealArray& params2,
                            double tolerance) override;

    CCompositeCurve* First() const;
    CCompositeCurve* Second() const;
};

#pragma once
// A curve and a composite curve: the curve meets the composite where it meets one of its
// segments. Results come back paired, ordered along the composite.
#include "geometry/CCurvePair.h"

class CCompositeCurve;

class CCurveCompositeCurve : public CCurvePair {
public:
    CCurveCompositeCurve() = default;
    // second is the composite.
    CCurveCompositeCurve(CCurve* first, CCurve* second, int swapped);
    CCurveCompositeCurve(const CCurveCompositeCurve&) = default;
    CCurveCompositeCurve& operator=(const CCurveCompositeCurve&) = default;

    // Segment by segment with the pair's coincidence setting; a segment whose intersection fails
    // is passed over (an allocation failure is returned). None found is no failure.
    GeoStatus Intersect(CRealArray& params1, CRealArray& params2, double tolerance) override;
    GeoStatus ProjIntersect(const C3Vector& direction, CRealArray& params1, CRealArray& params2,
                            double tolerance) override;

    CCurve* First() const { return m_pFirst; }
    CCompositeCurve* Second() const;
};

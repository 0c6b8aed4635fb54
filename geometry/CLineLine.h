#pragma once
// Two straight curves (segments, rays, unbounded lines): intersection and coincidence in closed form.
#include "geometry/CCurvePair.h"

class CLine;

class CLineLine : public CCurvePair {
public:
    CLineLine() = default;
    CLineLine(CCurve* first, CCurve* second, int swapped);
    CLineLine(const CLineLine&) = default;
    CLineLine& operator=(const CLineLine&) = default;

    // The tangent points of a fillet between the end of line 1 and the start of line 2; the radius
    // shrinks when the tangent points would leave the allowed fractions a and b.
    GeoStatus RoundCorner(double a, double b, double& radius, double& t1, double& t2) override;
    GeoStatus Intersect(CRealArray& params1, CRealArray& params2, double tolerance) override;

    CLine* Line1() const;
    CLine* Line2() const;

private:
    GeoStatus Overlap(CRealArray& params1, CRealArray& params2, double tolerance);
};

#pragma once
// Two elliptic arcs. Coplanar circles meet in closed form (concentric equal circles overlap when
// coincidence is asked for); coplanar conics of which one is an ellipse where the equation of one
// vanishes along the other; arcs in planes that cross by the seeded numerical search.
#include "geometry/CCurvePair.h"

class CEllipArc;

class CEllipArcEllipArc : public CCurvePair {
public:
    CEllipArcEllipArc() = default;
    CEllipArcEllipArc(CCurve* first, CCurve* second, int swapped);
    CEllipArcEllipArc(const CEllipArcEllipArc&) = default;
    CEllipArcEllipArc& operator=(const CEllipArcEllipArc&) = default;

    // -1 for arcs in distinct parallel planes.
    GeoStatus Intersect(CRealArray& params1, CRealArray& params2, double tolerance) override;

    CEllipArc* First() const;
    CEllipArc* Second() const;

private:
    GeoStatus Circles(CRealArray& params1, CRealArray& params2, double tolerance);
    // The common stretches of two arcs of one circle, each as its two ends.
    GeoStatus Overlap(CRealArray& params1, CRealArray& params2);
    GeoStatus Conics(CRealArray& params1, CRealArray& params2, double tolerance);
};

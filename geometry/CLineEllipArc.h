#pragma once
// A straight curve (segment, ray or unbounded line) and an elliptic arc, intersected in closed
// form: in the arc's plane the crossing angles solve a cos t + b sin t + c = 0.
#include "geometry/CCurvePair.h"

class CEllipArc;
class CLine;

class CLineEllipArc : public CCurvePair {
public:
    CLineEllipArc() = default;
    CLineEllipArc(CCurve* line, CCurve* arc, int swapped);
    CLineEllipArc(const CLineEllipArc&) = default;
    CLineEllipArc& operator=(const CLineEllipArc&) = default;

    // A line that pierces the arc's plane meets the arc once or not at all (-1 when it misses).
    // In the plane a line passing the arc within tolerance touches it at the nearest point.
    GeoStatus Intersect(CRealArray& params1, CRealArray& params2, double tolerance) override;
    // A straight curve never duplicates an arc: 0.
    GeoStatus AreDuplicates(double tolerance, int& duplicates);

    CLine* Line() const;
    CEllipArc* Arc() const;

private:
    GeoStatus Pierce(CRealArray& params1, CRealArray& params2, double tolerance);
};

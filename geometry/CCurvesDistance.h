#pragma once
// The closest approach of two curves (their intersection when it is within the tolerance).
#include "geometry/C2CurveSolver.h"

class CCurvesDistance : public C2CurveSolver {
public:
    CCurvesDistance() = default;
    CCurvesDistance(CCurve* curve0, CCurve* curve1, double tolerance);
    CCurvesDistance(const CCurvesDistance&) = default;
    CCurvesDistance& operator=(const CCurvesDistance&) = default;

    // The squared distance of the current points.
    double SqDist() const { return m_sqDist; }

protected:
    GeoStatus CorrectPointLine(int pointIndex, int lineIndex) override;
    GeoStatus CorrectPointArc(int pointIndex, int arcIndex) override;
    GeoStatus CorrectLineLine() override;
    GeoStatus CorrectLineArc(int lineIndex, int arcIndex) override;
    GeoStatus CorrectArcArc() override;
    int IsSatisfied() override;

    double m_tolSq = 0.0;
    double m_sqDist = GEO_INFINITE;
};

// The closest pair of points of two curves nearer than distance holds on entry (the bound to beat);
// 14 when no such pair was found.
GeoStatus Distance(CCurve* curve1, CCurve* curve2, double& distance, double& t1, double& t2, C3Point& point1,
                   C3Point& point2, double tolerance);

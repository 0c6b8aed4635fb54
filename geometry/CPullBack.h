#pragma once
// The foot of a point on a curve, found from a seed.
#include "geometry/C1CurveSolver.h"

class CPullBack : public C1CurveSolver {
public:
    CPullBack() = default;
    CPullBack(const CCurve* curve, C3Point target, double toleranceSquared);
    CPullBack(const CPullBack&) = default;
    CPullBack& operator=(const CPullBack&) = default;

    double SqDistance() const { return m_sqDist; }

protected:
    GeoStatus CorrectLine() override;
    GeoStatus CorrectArc() override;
    int IsSatisfied() override;

    C3Point m_target;
    double m_tolSq = 0.0;
    double m_sqDist = GEO_INFINITE;
};

#pragma once
// A line touching both curves: solved on arc models only (every other pairing gives 14).
#include "geometry/C2CurveSolver.h"

class CCommonTangent : public C2CurveSolver {
public:
    CCommonTangent() = default;
    CCommonTangent(CCurve* curve0, CCurve* curve1);

protected:
    GeoStatus CorrectArcArc() override;
    int IsSatisfied() override;
};

// The common tangent found from two seeds; t1 and t2 are written on success.
GeoStatus CommonTangent(CCurve* curve1, CCurve* curve2, double seed1, double seed2, double& t1, double& t2);

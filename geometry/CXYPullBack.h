#pragma once
// The foot of a point on a curve as seen along +Z: only x and y count.
#include "geometry/CPullBack.h"

class CXYPullBack : public CPullBack {
public:
    CXYPullBack() = default;
    CXYPullBack(const CCurve* curve, C3Point target, double toleranceSquared);

protected:
    GeoStatus CorrectLine() override;
    int IsSatisfied() override;
};

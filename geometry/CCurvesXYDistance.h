#pragma once
// The closest approach of two curves as seen along +Z: only x and y count.
#include "geometry/CCurvesDistance.h"

class CCurvesXYDistance : public CCurvesDistance {
public:
    CCurvesXYDistance() = default;
    CCurvesXYDistance(CCurve* curve0, CCurve* curve1, double tolerance);

protected:
    int IsSatisfied() override;
};

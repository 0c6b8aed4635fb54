#pragma once
// The base of the curves made for the tests: such a curve supplies its point and derivatives
// (Evaluate(t, n, d)), and the point-and-derivative and point-only forms come from them.
#include "geometry/CCurve.h"

class TestDerivativeCurve : public CCurve {
public:
    using CCurve::Evaluate;
    GeoStatus Evaluate(double t, C3Point& point, C3Point& derivative) const override
    {
        C3Point d[2];
        const GeoStatus status = Evaluate(t, 1, d);
        point = d[0];
        derivative = d[1];
        return status;
    }
    GeoStatus Evaluate(double t, C3Point& point) const override
    {
        C3Point d[1];
        const GeoStatus status = Evaluate(t, 0, d);
        point = d[0];
        return status;
    }
};

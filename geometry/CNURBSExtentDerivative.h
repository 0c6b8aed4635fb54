#pragma once
// The rate at which a spline moves along a direction, R'(t) . direction, with its derivative
// R''(t) . direction: its zeros are the spline's extremes along the direction.
#include "geometry/C3Point.h"
#include "geometry/CRealFunction.h"

class CNURBS;

class CNURBSExtentDerivative : public CRealFunction {
public:
    // The domain reaches three periods beyond the curve's ends; Newton steps stop below 1e-12.
    CNURBSExtentDerivative(const CNURBS* curve, const C3Point& direction);
    CNURBSExtentDerivative(const CNURBSExtentDerivative&) = default;
    CNURBSExtentDerivative& operator=(const CNURBSExtentDerivative&) = default;
    ~CNURBSExtentDerivative() override;

    CRealFunction* Clone() const override;
    double Period() override;
    using CRealFunction::Evaluate;
    GeoStatus Evaluate(double t, double& value, double& derivative) override;

private:
    const CNURBS* m_pCurve = nullptr;
    C3Point m_direction;
};

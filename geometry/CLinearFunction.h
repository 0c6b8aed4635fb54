#pragma once
// The affine map of one interval onto another, used to reparameterise curves.
#include "geometry/CRealFunction.h"

class CLinearFunction : public CRealFunction {
public:
    CLinearFunction();
    CLinearFunction(double start, double end, double startValue, double endValue);
    CLinearFunction(const CLinearFunction&) = default;
    CLinearFunction& operator=(const CLinearFunction&) = default;

    CRealFunction* Clone() const override;
    // -1 (value = start value, derivative 0) when the domain has no length.
    GeoStatus Evaluate(double t, double& value, double& derivative) override;
    GeoStatus Evaluate(double t, double& value) override;

private:
    double m_startValue = 0.0;
    double m_endValue = 1.0;
};

#pragma once
// The area integrand det(P(t), P'(t), N) of a curve.
#include "geometry/CNormal.h"
#include "geometry/CRealFunction.h"

class CCurve;

class CCurl : public CRealFunction {
public:
    CCurl(const CCurve* curve, const C3Point* normal = nullptr);
    CCurl(const CCurl&) = default;

    CRealFunction* Clone() const override;
    using CRealFunction::Evaluate;
    GeoStatus Evaluate(double t, double& value) override;

private:
    const CCurve* m_pCurve = nullptr;
    CNormal m_normal;
};

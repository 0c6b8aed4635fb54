#pragma once
// det(P(t) - Q, P'(t)): zero where the tangent line of the curve passes through Q.
#include "geometry/C3Point.h"
#include "geometry/CRealFunction.h"

class CCurve;

class CAngleToTangent : public CRealFunction {
public:
    CAngleToTangent(const CCurve* curve, const C3Point& point);
    CAngleToTangent(const CAngleToTangent&) = default;

    CRealFunction* Clone() const override;
    double Period() override;
    using CRealFunction::Evaluate;
    // The derivative is det(P(t) - Q, P''(t)).
    GeoStatus Evaluate(double t, double& value, double& derivative) override;

private:
    const CCurve* m_pCurve = nullptr;
    C3Point m_point;
};

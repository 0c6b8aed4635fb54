#pragma once
// The speed |P'(t)| of a curve, integrated for arc lengths.
#include "geometry/CRealFunction.h"

class CCurve;

class CSpeed : public CRealFunction {
public:
    explicit CSpeed(const CCurve* curve);
    CSpeed(const CSpeed&) = default;
    CSpeed& operator=(const CSpeed&) = default;

    CRealFunction* Clone() const override;
    using CRealFunction::Evaluate;
    GeoStatus Evaluate(double t, double& value) override;
    // 1 / |P'(t)|; -1 when the speed is at most 1e-9.
    GeoStatus EvaluateInverse(double t, double& value);

private:
    const CCurve* m_pCurve = nullptr;
};

#pragma once
// A curve seen through a transformation: the base curve's points mapped by the transform. It
// evaluates points only, so the algorithms that need derivatives (tangent, curvature, length,
// closest point) answer -1 while linearisation, equal-interval points and seeds work.
//
// The base curve and the transform are borrowed from the caller, who keeps them alive, unless
// OwnBase gave the curve private copies (see BaseCurveRef).
#include <memory>

#include "geometry/BaseCurveRef.h"
#include "geometry/CCurve.h"

class CTransformedCurve : public CCurve {
public:
    CTransformedCurve() = default;
    // Status 2100 when curve is none (nothing is held then). A null transform maps nothing.
    CTransformedCurve(const CCurve* curve, CTransform* transform, GeoStatus& status);
    // Borrowed curve and transform are shared; owned ones are copied.
    CTransformedCurve(const CTransformedCurve& other);
    CTransformedCurve& operator=(const CTransformedCurve& other);
    ~CTransformedCurve() override;

    using CCurve::Evaluate;
    // None when memory runs out or there is no base curve.
    CCurve* Clone() const override;
    double Start() const override;
    double End() const override;
    double Period() const override;
    GeoStatus Evaluate(double t, C3Point& point) const override;
    CURVETYPE Type() const override { return TYPE_TRANSFORMED; }
    int Planar() const override;

    const CCurve* GetBaseCurve() const { return m_base.Get(); }
    CTransform* GetTransform() const { return m_pTransform; }
    // Takes private copies of the base curve and the transform: 0; 2 when the curve cannot be
    // copied, -1 when the transform cannot. Nothing changes on failure.
    GeoStatus OwnBase();

private:
    BaseCurveRef m_base;
    CTransform* m_pTransform = nullptr;
    std::unique_ptr<CTransform> m_pOwnedTransform;
};

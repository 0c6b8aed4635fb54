#pragma once
// The parallel curve at a fixed signed distance: P(t) + offset * unit(N x P'(t)), N being the
// curve's normal (+Z when none is given), so a positive offset lies to the left of the direction
// of travel seen from the normal's side. Its domain is copied from the base curve when built and
// is its own from then on.
//
// Every evaluation offsets along the curve's own normal; a normal passed to the tangent-and-
// curvature evaluation only says about which side the curvature is signed.
//
// The base curve is borrowed from the caller, who keeps it alive, unless OwnBase gave the curve a
// private copy (see BaseCurveRef); curves that CCurve::Offset hands out own theirs.
#include "geometry/BaseCurveRef.h"
#include "geometry/CCurve.h"
#include "geometry/CNormal.h"

class COffsetCurve : public CCurve {
public:
    COffsetCurve() = default;
    COffsetCurve(const CCurve* curve, double offset, C3Point* normal);
    COffsetCurve(const COffsetCurve& other) = default;
    COffsetCurve& operator=(const COffsetCurve& other);
    ~COffsetCurve() override;

    // None when memory runs out or there is no base curve.
    CCurve* Clone() const override;
    double Start() const override { return m_dStart; }
    double End() const override { return m_dEnd; }
    double Period() const override;
    GeoStatus Evaluate(double t, C3Point& point, C3Point& tangent, double& curvature, double* speed,
                       C3Point* normal) const override;
    using CCurve::Evaluate;
    GeoStatus Evaluate(double t, C3Point& point, C3Point& derivative) const override;
    GeoStatus Evaluate(double t, C3Point& point) const override;
    int Planar() const override;
    GeoStatus Seeds(CRealArray& seeds, double* from, double* to) const override;
    // 2100 when start > end (an empty domain start = end is accepted).
    GeoStatus SetDomain(double start, double end) override;
    // 2100 unless t < End.
    GeoStatus ResetStart(double t) override;
    // 2100 unless t > Start.
    GeoStatus ResetEnd(double t) override;

    void SetOffset(double offset);
    double GetOffset() const { return m_dOffset; }
    const CNormal& GetNormal() const { return m_cNormal; }
    const CCurve* GetBaseCurve() const { return m_base.Get(); }
    // Takes a private copy of the base curve: 0, or 2 (nothing changes).
    GeoStatus OwnBase() { return m_base.OwnCopy(); }

private:
    BaseCurveRef m_base;
    double m_dOffset = 0.0;
    CNormal m_cNormal;
    double m_dStart = 0.0;
    double m_dEnd = 0.0;
};

#pragma once
// A curve re-parameterised through a real function: its parameter t runs over the map's domain
// and the base curve is evaluated at u = map(t). Arc-length copies are mapped curves.
//
// The map belongs to the mapped curve: copies, assignment and Clone give every copy a clone of
// it. The base curve is borrowed from the caller, who keeps it alive, unless OwnBase gave the
// curve a private copy (see BaseCurveRef).
#include <memory>

#include "geometry/BaseCurveRef.h"
#include "geometry/CCurve.h"
#include "geometry/CRealFunction.h"

class CRealArray;

class CMappedCurve : public CCurve {
public:
    CMappedCurve() = default;
    // Takes ownership of map.
    CMappedCurve(const CCurve* curve, CRealFunction* map);
    CMappedCurve(const CMappedCurve& other);
    CMappedCurve& operator=(const CMappedCurve& other);
    ~CMappedCurve() override;

    // None when memory runs out or the curve is incomplete.
    CCurve* Clone() const override;
    double Start() const override;
    double End() const override;
    double Period() const override { return 0.0; }
    // The base curve's tangent and curvature at u, the tangent and the curvature's sign turned
    // where the map decreases, the speed times |u'|; 2103 where u' vanishes. (The map offers no
    // second derivative, so the generic evaluation from derivatives cannot serve.)
    GeoStatus Evaluate(double t, C3Point& point, C3Point& tangent, double& curvature, double* speed,
                       C3Point* normal) const override;
    using CCurve::Evaluate;
    GeoStatus Evaluate(double t, C3Point& point, C3Point& derivative) const override;
    GeoStatus Evaluate(double t, C3Point& point) const override;
    CURVETYPE Type() const override { return TYPE_MAPPED; }
    int Planar() const override;

    const CCurve* GetBaseCurve() const { return m_base.Get(); }
    CRealFunction* GetMap() const { return m_pMap.get(); }
    // Takes a private copy of the base curve: 0, or 2 (nothing changes).
    GeoStatus OwnBase() { return m_base.OwnCopy(); }
    // A new mapped curve over a private copy of curve through map, which it takes (null is
    // out of memory): the arc-length copies of the curve classes. copy is null unless 0 is
    // returned; 2 when memory runs out.
    static GeoStatus OwningCopy(const CCurve& curve, std::unique_ptr<CRealFunction> map, CCurve*& copy);
    // The arc-length copy of curve through the nodes sampled along it: the rational map from
    // the arc lengths to the parameters with the inverse speeds as its slopes (CRationalFunction),
    // then OwningCopy. The status of the map when it cannot be made.
    static GeoStatus ArcLengthCopy(const CCurve& curve, const CRealArray& lengths, const CRealArray& parameters,
                                   const CRealArray& inverseSpeeds, CCurve*& copy);

private:
    BaseCurveRef m_base;
    std::unique_ptr<CRealFunction> m_pMap;
};

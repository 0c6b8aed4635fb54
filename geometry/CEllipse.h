#pragma once
// A whole ellipse or circle: an elliptic arc over a full turn. Restricting it gives an arc.
#include "geometry/CEllipArc.h"

class CEllipse : public CEllipArc {
public:
    CEllipse() = default;
    // The full turn over the two axes as given.
    CEllipse(const C3Point& center, const C3Vector& major, const C3Vector& minor);
    // The xy-plane circle; -1 when |r| <= 1e-6.
    CEllipse(const C3Point& center, double r, GeoStatus& status);
    // The circle in the plane of the normal; -1 when |r| <= 1e-6.
    CEllipse(const C3Point& center, double r, const C3Vector& normal, GeoStatus& status);
    CEllipse(const CEllipArc& arc);
    CEllipse(const CEllipse& other);
    CEllipse& operator=(const CEllipse& other) = default;
    // The ellipse with conjugate half-axes p2 - centre and p3 - centre, turned to its principal
    // axes.
    CEllipse(const C3Point& center, const C3Point& p2, const C3Point& p3);
    ~CEllipse() override;

    CCurve* Clone() const override;
    // A new elliptic arc over [start, end] in place of this ellipse, which is deleted on success
    // (it must have been made with new); on failure none and the ellipse stays.
    GeoStatus ReplaceWithRestriction(double start, double end, CCurve*& result) override;
    GeoStatus Persist(CStorage* storage) const override;
};

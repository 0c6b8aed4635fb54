#pragma once
// A 3 x 3 homogeneous map of the plane: (X, Y, W) = h (x, y, 1) gives (X / W, Y / W, 0).
#include "geometry/C3Point.h"
#include "geometry/GeoDefs.h"

class CProjective {
public:
    CProjective();
    CProjective(const CProjective&) = default;
    CProjective& operator=(const CProjective&) = default;

    // -1 (q unchanged) when the point maps to infinity (|W| < 1e-6).
    void ApplyToPoint(const C3Point& p, C3Point& q, GeoStatus& status) const;
    void ApplyToPoint(const C3Point& p, C3Point& q) const;
    // this . b: b applied first.
    CProjective Of(const CProjective& b) const;
    // For source points whose first point is the origin; -1 when the system cannot be solved or
    // its solution misses a target (the map is then left unchanged).
    void BuildFrom4NormalizedPointPairs(const C3Point* source, const C3Point* target, GeoStatus& status);

    double Entry(int i, int j) const { return m_h[i][j]; }
    double& Entry(int i, int j) { return m_h[i][j]; }

private:
    double m_h[3][3];
};

// The projective map taking four source points onto four targets; the result is left unchanged
// when status is nonzero.
void Projective4Pt(const C3Point* source, const C3Point* target, CProjective& result, GeoStatus& status);

#pragma once
// Collects the distinct crossings of a polyline ahead of a ray's origin, sorted, for inside tests.
// A crossing through a vertex cannot be counted reliably (the chain may touch the ray there or
// pass through it), so it stops the walk with 14: the caller tries another ray, as it does when a
// ray passes through a line's end point.
#include "geometry/CPolyInterceptor.h"
#include "geometry/CRealArray.h"

class CPolyInterceptsCounter : public CPolyInterceptor, public CRealArray {
public:
    CPolyInterceptsCounter(CLine* ray, const CPolyLine* polyline, GeoStatus& status);
    ~CPolyInterceptsCounter() override;

    // Crossings behind or at the origin (s < 1e-9) and repeats within 1e-9 are skipped; one at a
    // vertex (share within 1e-9 of 0 or 1) gives 14.
    GeoStatus Record(double s, double share) override;
    // A vertex on the ray ahead of its origin gives 14.
    GeoStatus Touch(double s) override;
};

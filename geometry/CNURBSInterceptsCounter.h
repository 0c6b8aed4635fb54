#pragma once
// Collects the distinct crossings of a ray with a spline ahead of the ray's origin, sorted, for
// inside tests. Where the count would be ambiguous it stops with 14 so that the caller tries
// another ray: a crossing at an end of a curve that does not close on itself (the neighbouring
// curve of the outline sees it too), or a ray that touches the curve instead of crossing it.
#include "geometry/CNURBSInterceptor.h"
#include "geometry/CRealArray.h"

class CNURBSInterceptsCounter : public CNURBSInterceptor, public CRealArray {
public:
    CNURBSInterceptsCounter(CNURBS* curve, CLine* ray, GeoStatus& status);
    ~CNURBSInterceptsCounter() override;

    // Crossings at or behind the origin (s <= 1e-9) and repeats within 1e-9 are skipped.
    GeoStatus Record(double s, double t) override;

private:
    bool m_bClosed = false;
};

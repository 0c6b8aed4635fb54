#pragma once
// Samples a spline densely and cheaply: each knot span of the curve's domain in 3p equal steps,
// p + 1 samples evaluated and the others stepped by forward differences of the homogeneous
// coordinates, then the point at the end. Every sample goes to Sample in parameter order.
#include "geometry/GeoDefs.h"

class CNURBS;

class CProber {
public:
    explicit CProber(CNURBS* curve) : m_pCurve(curve) {}
    CProber(const CProber&) = delete;
    CProber& operator=(const CProber&) = delete;
    virtual ~CProber();

    // Receives the homogeneous coordinates, the weight and the parameter of one sample; nonzero
    // stops the probe.
    virtual GeoStatus Sample(double x, double y, double z, double w, double t) = 0;

    // The first nonzero status of an evaluation or of Sample.
    GeoStatus Probe();

protected:
    CNURBS* m_pCurve = nullptr;
    double m_dPrevious = 0.0;   // the parameter of the previous sample
};

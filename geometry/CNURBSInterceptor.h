#pragma once
// Finds where a line meets a spline: the probe's samples are tested segment by segment against
// the line, and each crossing (or sample on the line) is refined by the seeded curve-pair
// intersection within the curve's domain and handed to Record.
#include "geometry/CInterceptor.h"
#include "geometry/CProber.h"

class CLine;

class CNURBSInterceptor : public CProber, public CInterceptor {
public:
    // Status 2103 when the line has no direction.
    CNURBSInterceptor(CNURBS* curve, CLine* line, GeoStatus& status);
    ~CNURBSInterceptor() override;

    GeoStatus Sample(double x, double y, double z, double w, double t) override;
    // One intersection: s on the line, t on the curve. Nonzero stops the probe.
    virtual GeoStatus Record(double s, double t) = 0;

private:
    // The intersection from the seeds s (line) and t (curve); none found is no error.
    GeoStatus Refine(double s, double t);
};

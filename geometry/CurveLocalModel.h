#pragma once
// The local model of a curve at a parameter, shared by the iterative curve solvers: a point, a
// straight line or a circular arc through the curve point.
#include "geometry/C3Point.h"
#include "geometry/GeoDefs.h"

class CCurve;

struct CurveLocalModel {
    C3Point point;
    C3Point tangent;   // unit
    double speed = 0.0;
    C3Point center;    // the arc's centre; the point itself for a point model
    double radius = 0.0; // 0 point, GEO_INFINITE line, else the signed arc radius

    bool IsPoint() const { return radius == 0.0; }
    bool IsLine() const { return radius >= GEO_INFINITE; }
    bool IsArc() const { return !IsPoint() && !IsLine(); }
};

class SpanPolynomials;

// Builds the model from the tangent-and-curvature evaluation; its failure is returned. The curve
// is evaluated through its span polynomials when they are given.
GeoStatus BuildCurveLocalModel(const CCurve* curve, double t, CurveLocalModel& model,
                               const SpanPolynomials* spans = nullptr);

// The signed angle about +Z from u to v; 0 when it is undefined.
double GeoSignedAngle(const C3Point& u, const C3Point& v);

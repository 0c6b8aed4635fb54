#pragma once
// A NURBS curve of degree 3 or less, clamped, as one polynomial per knot span in powers of the
// distance from the span's start: the same curve, evaluated with a few multiplications where the
// basis functions need a triangle of divisions. The iterative curve solvers evaluate the curves
// of a pair many thousand times; the pair makes this form once for each NURBS curve it holds.
// Values agree with the curve's own evaluation to the rounding of the arithmetic.
#include <cstddef>
#include <memory>
#include <vector>

#include "geometry/C3Point.h"
#include "geometry/GeoDefs.h"

class CNURBS;

class SpanPolynomials {
public:
    // The form of the curve; null for a curve it does not serve (periodic, above degree 3,
    // without control points or with a last span of no length).
    static std::unique_ptr<SpanPolynomials> Of(const CNURBS& curve);

    // As CNURBS::Evaluate: the point and its first n (0 to 2) derivatives at t, found in the span
    // that the curve's knots give t (the first or the last span beyond the knots).
    GeoStatus Evaluate(double t, int n, C3Point* derivatives) const;

    // The spans with a length, in order: span k runs from SpanStart(k) to SpanEnd(k), the next
    // span's start.
    bool Rational() const { return m_bRational; }
    std::size_t SpanCount() const { return m_cSpans.size(); }
    double SpanStart(std::size_t k) const { return m_cStarts[k]; }
    double SpanEnd(std::size_t k) const { return m_cEnds[k]; }
    // The cubic Bezier control points of span k over its interval, homogeneous: (x w, y w, z w, w)
    // (w = 1 for a curve without weights).
    void BezierPoints(std::size_t k, double points[4][4]) const;

private:
    // For x, y, z and the weight, u = t - the span's start: the coefficients of u^0 ... u^3 of
    // the point, of u^0 ... u^2 of the first derivative and of u^0, u^1 of the second.
    struct Span {
        double c[4][4];
        double first[4][3];
        double second[4][2];
    };
    std::size_t SpanAt(double t) const;

    std::vector<double> m_cStarts;
    std::vector<double> m_cEnds;
    std::vector<Span> m_cSpans;
    bool m_bRational = false;
};

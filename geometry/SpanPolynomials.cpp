#include "geometry/SpanPolynomials.h"

#include <algorithm>

#include "geometry/CControlPoints.h"
#include "geometry/CKnots.h"
#include "geometry/CNURBS.h"

namespace {
constexpr int kMaxDegree = 3;

// The homogeneous point (x w, y w, z w, w) of span `span` at t and its first two derivatives,
// from the curve's basis functions (the control points are kept multiplied by their weights).
void Homogeneous(const CNURBS& curve, int span, double t, double a[3][4])
{
    const CKnots& knots = *curve.KnotVector();
    const int p = knots.Degree();
    double basis[3][kMaxDegree + 1];
    knots.EvaluateBasis(span, t, basis[0], basis[1], basis[2]);
    const CPointArray& points = *curve.ControlPoints();
    const CRealArray* weights = curve.Weights();
    for (int order = 0; order < 3; ++order) {
        std::fill(a[order], a[order] + 4, 0.0);
        for (int k = 0; k <= p; ++k) {
            const int i = span - p + k;
            const double w = weights ? (*weights)[i] : 1.0;
            const C3Point& point = points[i];
            const double c = basis[order][k];
            a[order][0] += point.x * c;
            a[order][1] += point.y * c;
            a[order][2] += point.z * c;
            a[order][3] += w * c;
        }
    }
}
} // namespace

std::unique_ptr<SpanPolynomials> SpanPolynomials::Of(const CNURBS& curve)
{
    const CKnots* knots = curve.KnotVector();
    const CControlPoints* points = curve.ControlPoints();
    const CRealArray* weights = curve.Weights();
    if (!knots || !points)
        return nullptr;
    const int p = knots->Degree();
    const int n = knots->Size();
    if (p < 1 || p > kMaxDegree || n <= p || !knots->Clamped() || points->Size() != n
        || (weights && weights->Size() != n))
        return nullptr;
    auto form = std::make_unique<SpanPolynomials>();
    form->m_bRational = weights != nullptr;
    // The spans the knots give a parameter: the last of the knots equal to the first for a
    // parameter before them, else the last knot not above it (CKnots::FindSpan), so every span
    // that has a length, and the last one.
    int first = 0;
    while (first + 1 < n && knots->Knot(first + 1) <= knots->Knot(first))
        ++first;
    for (int r = first; r < n; ++r) {
        const double a = knots->Knot(r);
        const double b = knots->Knot(r + 1);
        if (!(a < b)) {
            if (r == n - 1)
                return nullptr;
            continue;
        }
        double at[3][4];
        double atEnd[3][4];
        Homogeneous(curve, r, a, at);
        Homogeneous(curve, r, b, atEnd);
        Span span;
        for (int q = 0; q < 4; ++q) {
            span.c[q][0] = at[0][q];
            span.c[q][1] = at[1][q];
            span.c[q][2] = at[2][q] / 2.0;
            span.c[q][3] = (atEnd[2][q] - at[2][q]) / (6.0 * (b - a));
            span.first[q][0] = span.c[q][1];
            span.first[q][1] = 2.0 * span.c[q][2];
            span.first[q][2] = 3.0 * span.c[q][3];
            span.second[q][0] = 2.0 * span.c[q][2];
            span.second[q][1] = 6.0 * span.c[q][3];
        }
        form->m_cStarts.push_back(a);
        form->m_cEnds.push_back(b);
        form->m_cSpans.push_back(span);
    }
    if (form->m_cSpans.empty())
        return nullptr;
    return form;
}

std::size_t SpanPolynomials::SpanAt(double t) const
{
    // The last span starting at or before t; the first for a t before them all (or no number).
    // A few spans are counted from the first, many searched.
    constexpr std::size_t kCounted = 8;
    if (m_cStarts.size() > kCounted) {
        const auto after = std::upper_bound(m_cStarts.begin(), m_cStarts.end(), t);
        return after == m_cStarts.begin() || t != t ? 0 : static_cast<std::size_t>(after - m_cStarts.begin()) - 1;
    }
    std::size_t at = 0;
    while (at + 1 < m_cStarts.size() && m_cStarts[at + 1] <= t)
        ++at;
    return at;
}

GeoStatus SpanPolynomials::Evaluate(double t, int n, C3Point* derivatives) const
{
    if (n < 0 || n > 2)
        return GEO_NOT_AVAILABLE;
    const std::size_t at = SpanAt(t);
    const Span& span = m_cSpans[at];
    const double u = t - m_cStarts[at];
    double a[3][4];
    const int coordinates = m_bRational ? 4 : 3;
    for (int q = 0; q < coordinates; ++q) {
        const double* c = span.c[q];
        const double* f = span.first[q];
        const double* g = span.second[q];
        a[0][q] = ((c[3] * u + c[2]) * u + c[1]) * u + c[0];
        a[1][q] = (f[2] * u + f[1]) * u + f[0];
        a[2][q] = g[1] * u + g[0];
    }
    const C3Point a0(a[0][0], a[0][1], a[0][2]);
    const C3Point a1(a[1][0], a[1][1], a[1][2]);
    const C3Point a2(a[2][0], a[2][1], a[2][2]);
    if (!m_bRational) {
        derivatives[0] = a0;
        if (n >= 1)
            derivatives[1] = a1;
        if (n >= 2)
            derivatives[2] = a2;
        return GEO_OK;
    }
    // R = A / w, R' = (A' - w' R) / w, R'' = (A'' - 2 w' R' - w'' R) / w, as the curve does.
    const double w = a[0][3];
    if (w < 1e-9)
        return GEO_VANISHING;
    const C3Point r = a0 / w;
    derivatives[0] = r;
    if (n >= 1) {
        const C3Point r1 = (a1 - r * a[1][3]) / w;
        derivatives[1] = r1;
        if (n >= 2)
            derivatives[2] = (a2 - r1 * (2.0 * a[1][3]) - r * a[2][3]) / w;
    }
    return GEO_OK;
}

void SpanPolynomials::BezierPoints(std::size_t k, double points[4][4]) const
{
    // The power form c0 + c1 u + c2 u^2 + c3 u^3 over [0, h] in the Bernstein basis.
    const Span& span = m_cSpans[k];
    const double h = m_cEnds[k] - m_cStarts[k];
    for (int q = 0; q < 4; ++q) {
        const double* c = span.c[q];
        const bool weight = q == 3 && !m_bRational;
        points[0][q] = weight ? 1.0 : c[0];
        points[1][q] = weight ? 1.0 : c[0] + c[1] * h / 3.0;
        points[2][q] = weight ? 1.0 : c[0] + 2.0 * c[1] * h / 3.0 + c[2] * h * h / 3.0;
        points[3][q] = weight ? 1.0 : ((c[3] * h + c[2]) * h + c[1]) * h + c[0];
    }
}

// Evaluation of CNURBS: points and derivatives from the basis functions of the knot vector.
#include "geometry/CNURBS.h"

namespace {
// Sum over the p + 1 control points of a span (indices wrap) of coefficient k times point k, and
// the same sum of the weights.
struct SpanSum {
    C3Point point;
    double weight = 0.0;
};

SpanSum Combine(const CNURBS& curve, int span, const double* coefficients)
{
    const int p = curve.Degree();
    SpanSum sum;
    for (int k = 0; k <= p; ++k) {
        sum.point += curve.ControlPoint(span - p + k) * coefficients[k];
        sum.weight += curve.Weight(span - p + k) * coefficients[k];
    }
    return sum;
}
} // namespace

GeoStatus CNURBS::Basis(double t, int& span, double* values, double* first, double* second) const
{
    if (!m_pKnots || !m_pPoints || m_pPoints->Size() <= 0)
        return GEO_BAD_NURBS;
    const GeoStatus status = m_pKnots->FindSpan(t, span);
    if (status != GEO_OK)
        return status;
    return m_pKnots->EvaluateBasis(span, t, values, first, second);
}

GeoStatus CNURBS::EvaluateHomogeneous(double t, C3Point& point, double& weight) const
{
    double values[CKnots::kMaxDegree + 1];
    int span = 0;
    const GeoStatus status = Basis(t, span, values, nullptr, nullptr);
    if (status != GEO_OK)
        return status;
    const SpanSum a = Combine(*this, span, values);
    point = a.point;
    weight = a.weight;
    return GEO_OK;
}

GeoStatus CNURBS::Evaluate(double t, C3Point& point) const
{
    C3Point a;
    double w = 1.0;
    const GeoStatus status = EvaluateHomogeneous(t, a, w);
    if (status != GEO_OK)
        return status;
    if (!m_pWeights) {
        point = a;
        return GEO_OK;
    }
    if (w < 1e-9)
        return GEO_VANISHING;
    point = a / w;
    return GEO_OK;
}

GeoStatus CNURBS::Evaluate(double t, C3Point& point, C3Point& derivative) const
{
    C3Point d[2];
    const GeoStatus status = Evaluate(t, 1, d);
    if (status != GEO_OK)
        return status;
    point = d[0];
    derivative = d[1];
    return GEO_OK;
}

GeoStatus CNURBS::Evaluate(double t, int n, C3Point* derivatives) const
{
    if (n < 0 || n > 2)
        return GEO_NOT_AVAILABLE;
    double values[CKnots::kMaxDegree + 1];
    double first[CKnots::kMaxDegree + 1];
    double second[CKnots::kMaxDegree + 1];
    int span = 0;
    const GeoStatus status = Basis(t, span, values, n >= 1 ? first : nullptr, n >= 2 ? second : nullptr);
    if (status != GEO_OK)
        return status;
    const SpanSum a0 = Combine(*this, span, values);
    const SpanSum a1 = n >= 1 ? Combine(*this, span, first) : SpanSum();
    const SpanSum a2 = n >= 2 ? Combine(*this, span, second) : SpanSum();
    if (!m_pWeights) {
        derivatives[0] = a0.point;
        if (n >= 1)
            derivatives[1] = a1.point;
        if (n >= 2)
            derivatives[2] = a2.point;
        return GEO_OK;
    }
    // R = A / w, R' = (A' - w' R) / w, R'' = (A'' - 2 w' R' - w'' R) / w.
    const double w = a0.weight;
    if (w < 1e-9)
        return GEO_VANISHING;
    const C3Point r = a0.point / w;
    derivatives[0] = r;
    if (n >= 1) {
        const C3Point r1 = (a1.point - r * a1.weight) / w;
        derivatives[1] = r1;
        if (n >= 2)
            derivatives[2] = (a2.point - r1 * (2.0 * a1.weight) - r * a2.weight) / w;
    }
    return GEO_OK;
}

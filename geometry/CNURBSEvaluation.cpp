// Evaluation of CNURBS: points and derivatives from the basis functions of the knot vector,
// linearisation by forward differences, lengths and integrals span by span.
#include "geometry/CNURBS.h"

#include <algorithm>
#include <cmath>

#include "geometry/CAffine.h"
#include "geometry/CCache.h"
#include "geometry/CRealFunction.h"
#include "geometry/ForwardDifferences.h"

namespace {
// Sum over the p + 1 control points of a span (indices wrap) of coefficient k times point k, and
// the same sum of the weights.
struct SpanSum {
    // Combine adds onto this without assigning it first, so a default-constructed C3Point has to
    // be the zero vector.
    C3Point point;
    double weight = 0.0;
};

// The points are summed without multiplying by their weights, yet Evaluate divides by the weight
// sum. A rational curve must therefore store its points already multiplied: (2, 0, 0) with weight
// 0.5 is held as (1, 0, 0). The coefficients may be basis values or their derivatives, p + 1 of
// them.
SpanSum Combine(const CNURBS& curve, int span, const double* coefficients)
{
    const int p = curve.Degree();
    const int first = span - p;
    const CPointArray& points = *curve.ControlPoints();
    const CRealArray* weights = curve.Weights();
    SpanSum sum;
    // The points (and weights) of a span of a curve that is not periodic need no wrapping: the
    // same sums, read straight from the arrays.
    if (first >= 0 && first + p < points.Size() && (!weights || first + p < weights->Size())) {
        for (int k = 0; k <= p; ++k) {
            sum.point += points[first + k] * coefficients[k];
            sum.weight += (weights ? (*weights)[first + k] : 1.0) * coefficients[k];
        }
        return sum;
    }
    // Here an index may lie outside the arrays, so the accessors resolve it: degree 3 and span 1
    // ask for points -2, -1, 0 and 1.
    for (int k = 0; k <= p; ++k) {
        sum.point += curve.ControlPoint(first + k) * coefficients[k];
        sum.weight += curve.Weight(first + k) * coefficients[k];
    }
    return sum;
}
} // namespace

// Common entry to all evaluation: it finds the span that Combine needs along with the values. Null
// for first or second means that derivative is not wanted; each other array needs room for degree
// + 1 entries.
GeoStatus CNURBS::Basis(double t, int& span, double* values, double* first, double* second) const
{
    if (!m_pKnots || !m_pPoints || m_pPoints->Size() <= 0)
        return GEO_BAD_NURBS;
    const GeoStatus status = m_pKnots->FindSpan(t, span);
    if (status != GEO_OK)
        return status;
    return m_pKnots->EvaluateBasis(span, t, values, first, second);
}

// Leaves the division by the weight to the caller. LinearizePart depends on this, because
// numerator and weight are polynomials on a span and can be stepped by differences, while their
// quotient in general cannot.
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
    // Without weights the basis functions sum to one, so the sum is already the point.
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

// The caller provides n + 1 entries, with n from 0 to 2. Entry 0 is the point itself, and nothing
// is written unless the status is GEO_OK.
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
    // The order matters, as each derivative uses the lower ones already divided. In one
    // coordinate, A = 2, w = 2, A' = 3, w' = 1 and zero second derivatives give R = 1, R' = (3 -
    // 1) / 2 = 1 and R'' = (0 - 2) / 2 = -1.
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

// ---- linearisation -----------------------------------------------------------------------------

int CNURBS::RenderingNumber(int i, double tolerance) const
{
    // Distance of the middle point from the midpoint of its neighbours, a measure of bending; dw
    // is the same for the weights. Points (0,0,0), (1,2,0), (2,0,0) with weights 1 give e = 2; a
    // tolerance of 0.5 then gives floor(sqrt(4)) = 2, plus degree 3, so 5 steps.
    const C3Point m = (ControlPoint(i) + ControlPoint(i + 2)) * 0.5 - ControlPoint(i + 1);
    const double wi = Weight(i);
    const double wj = Weight(i + 1);
    const double wk = Weight(i + 2);
    const double dw = wj - (wi + wk) / 2.0;
    const double e = std::sqrt(m * m + dw * dw);
    if (e <= 1e-9)
        return 1;
    // The larger of the third weight and the smaller of the first two.
    const double f = tolerance * std::max(wk, std::min(wi, wj));
    // Written as a negation so that NaN also ends here; a zero or negative tolerance gives one
    // step instead of a division by zero or a root of a negative number.
    if (!(f >= 1e-9))
        return 1;
    // Held below int's range before the conversion; the callers cap the steps far lower.
    const double steps = std::min(std::floor(std::sqrt(e / f)), 1e9);
    return static_cast<int>(steps) + Degree();
}

// Bounds how often a walk over the spans can go round a periodic curve: with period 1, a range of
// 8 passes and 8.5 does not. The negated test also refuses NaN. Curves that are not periodic
// always pass.
bool CNURBS::TooManyPeriods(double from, double to) const
{
    const double period = m_pKnots ? m_pKnots->Period() : 0.0;
    return period != 0.0 && !(to - from <= 8.0 * std::fabs(period));
}

double CNURBS::SpanEnd(int span, double to) const
{
    // The last span of an open curve reaches to `to` itself, even if that lies slightly past the
    // last knot. Otherwise the walks would still have s < to there and go on to spans that do not
    // exist.
    if (m_pKnots->Period() == 0.0 && span >= PointCount() - 1)
        return to;
    return std::min(Knot(span + 1), to);
}

// The most bent triple decides for the whole span. With degree 3 and span 5, the triples start at
// points 2 and 3.
int CNURBS::SpanSteps(int span, double tolerance, int cap) const
{
    const int p = Degree();
    int steps = 1;
    // The p - 1 triples of the span's control points span - p ... span.
    for (int i = span - p; i <= span - 2; ++i)
        steps = std::max(steps, RenderingNumber(i, tolerance));
    // std::clamp needs its upper bound not below the lower one, and the cap can arrive as 0 for a
    // curve with very many points.
    return std::clamp(steps, 1, std::max(cap, 1));
}

GeoStatus CNURBS::Dehomogenize(const double* sample, C3Point& point) const
{
    const double w = m_pWeights ? sample[3] : 1.0;
    // Negated so that a NaN weight is refused along with small and negative ones.
    if (!(w >= 1e-9))
        return GEO_DEGENERATE;
    point = C3Point(sample[0], sample[1], sample[2]) / w;
    return GEO_OK;
}

GeoStatus CNURBS::LinearizePart(double from, double to, double tolerance, CAffine* transform, CCache& cache) const
{
    if (!m_pKnots || PointCount() <= 0)
        return GEO_BAD_NURBS;
    if (!(from <= to) || TooManyPeriods(from, to))
        return GEO_BAD_ARGUMENT;
    const int p = Degree();
    // Shares a fixed budget of steps among the spans: 10 points allow 819 steps each. From 8192
    // points on this is 0, which SpanSteps raises to 1.
    const int cap = 32767 / (4 * PointCount());
    // The transform acts on the divided point, never on the homogeneous sample, which the
    // difference table still needs unchanged.
    const auto emit = [&](const double* sample, double t) {
        C3Point point;
        GeoStatus status = Dehomogenize(sample, point);
        if (status != GEO_OK)
            return status;
        if (transform)
            transform->ApplyToPoint(point, point);
        return cache.Accept(point, t);
    };
    const auto sampleAt = [this](double t, double* sample) {
        C3Point point;
        double w = 1.0;
        const GeoStatus status = EvaluateHomogeneous(t, point, w);
        sample[0] = point.x;
        sample[1] = point.y;
        sample[2] = point.z;
        sample[3] = w;
        return status;
    };
    int span = 0;
    GeoStatus status = m_pKnots->FindSpan(from, span);
    if (status != GEO_OK)
        return status;
    // Every span hands over its start and its inner points; its end is the next span's start, and
    // the point at `to` closes the walk, so no parameter is handed over twice.
    for (double s = from; s < to; ++span) {
        const double g = SpanEnd(span, to);
        // Repeated knots make spans of zero length; only the span index moves on, s stays.
        if (!(g > s))
            continue;
        const int steps = p == 1 ? 1 : SpanSteps(span, tolerance, cap);
        const double h = (g - s) / steps;
        double exact[ForwardDifferences::kMaxOrder + 1][4];
        // The p + 1 exact samples that fix a polynomial of degree p, or fewer if the span has
        // fewer steps. Degree 3 with 10 steps evaluates j = 0 to 3 and steps through 4 to 9; with
        // 2 steps it evaluates 0 and 1 and needs no walk.
        const int first = std::min(p, steps - 1);
        for (int j = 0; j <= first; ++j) {
            const double t = s + j * h;
            if ((status = sampleAt(t, exact[j])) != GEO_OK || (status = emit(exact[j], t)) != GEO_OK)
                return status;
        }
        if (steps > p + 1) {
            // Each span starts a new table, since the polynomial changes at a knot; this also
            // keeps rounding errors from building up across spans. The first Step leads to sample
            // p + 1.
            ForwardDifferences walk;
            walk.Start(exact, p);
            for (int j = p + 1; j < steps; ++j) {
                walk.Step();
                if ((status = emit(walk.Value(), s + j * h)) != GEO_OK)
                    return status;
            }
        }
        s = g;
    }
    // Evaluated directly, so the end point carries no stepping error. When from equals to, this is
    // the only point handed over.
    C3Point last;
    if ((status = Evaluate(to, last)) != GEO_OK)
        return status;
    if (transform)
        transform->ApplyToPoint(last, last);
    return cache.Accept(last, to);
}

// ---- lengths and integrals -----------------------------------------------------------------------

GeoStatus CNURBS::MeasureLength(double a, double b, double& length) const
{
    // Expects a <= b; a reversed range yields 0, which is why GetLength swaps its arguments. After
    // a failure the length may be a partial sum.
    length = 0.0;
    if (!m_pKnots || PointCount() <= 0)
        return GEO_BAD_NURBS;
    if (TooManyPeriods(a, b))
        return GEO_BAD_ARGUMENT;
    int span = 0;
    GeoStatus status = m_pKnots->FindSpan(a, span);
    if (status != GEO_OK)
        return status;
    const bool straight = Degree() == 1;
    for (double s = a; s < b; ++span) {
        const double g = SpanEnd(span, b);
        if (!(g > s))
            continue;
        if (straight) {
            // A span of degree 1 is a straight piece (also when rational): its chord.
            C3Point p, q;
            if ((status = Evaluate(s, p)) != GEO_OK || (status = Evaluate(g, q)) != GEO_OK)
                return status;
            const C3Point d = q - p;
            length += std::sqrt(d * d);
        } else {
            // Simpson's rule with 12 intervals on this span.
            const double h = (g - s) / 12.0;
            // The rule is applied span by span because the speed may have kinks at knots. The
            // factors 1, 4, 2, ..., 4, 1 add up to 36: constant speed 2 over a span of length 3
            // has h = 0.25 and gives 72 * 0.25 / 3 = 6.
            double sum = 0.0;
            for (int j = 0; j <= 12; ++j) {
                C3Point point, derivative;
                if ((status = Evaluate(s + j * h, point, derivative)) != GEO_OK)
                    return status;
                const double speed = std::sqrt(derivative * derivative);
                sum += (j == 0 || j == 12 ? 1.0 : (j % 2 ? 4.0 : 2.0)) * speed;
            }
            length += sum * h / 3.0;
        }
        s = g;
    }
    return GEO_OK;
}

// The length is signed, negative when b < a. A failed measurement also returns 0.
double CNURBS::GetLength(double a, double b) const
{
    double length = 0.0;
    const bool reversed = b < a;
    if (MeasureLength(reversed ? b : a, reversed ? a : b, length) != GEO_OK)
        return 0.0;
    return reversed ? -length : length;
}

GeoStatus CNURBS::Integrate(CRealFunction& f, double a, double b, double& result) const
{
    result = 0.0;
    if (!m_pKnots || PointCount() <= 0)
        return GEO_BAD_NURBS;
    const double period = m_pKnots->Period();
    if (period == 0.0) {
        // An open curve accepts only its own knot range, with a small slack for rounding; a
        // periodic one accepts at most one period from a.
        if (a < Knot(0) - 1e-9 || b > Knot(PointCount()) + 1e-9)
            return GEO_BAD_ARGUMENT;
    } else if (b > a + period + 1e-9) {
        return GEO_BAD_ARGUMENT;
    }
    if (!(b > a))
        return GEO_OK;
    int span = 0;
    GeoStatus status = m_pKnots->FindSpan(a, span);
    if (status != GEO_OK)
        return status;
    double sum = 0.0;
    for (double s = a; s < b; ++span) {
        const double g = SpanEnd(span, b);
        if (!(g > s))
            continue;
        double piece = 0.0;
        // The qualified name selects the base class's rule for this one span; an unqualified call
        // with these arguments would come back to this function.
        if ((status = CCurve::Integrate(f, s, g, piece)) != GEO_OK)
            return status;
        sum += piece;
        s = g;
    }
    // Stored only once all spans have succeeded, so a failure leaves the result at 0.
    result = sum;
    return GEO_OK;
}

// Appends to seeds without clearing it. A null from or to stands for the curve's own start or end.
GeoStatus CNURBS::Seeds(CRealArray& seeds, double* from, double* to) const
{
    if (!m_pKnots || PointCount() <= 0)
        return GEO_BAD_NURBS;
    const int p = Degree();
    const int n = PointCount();
    const double a = from ? *from : m_dStart;
    const double b = to ? *to : m_dEnd;
    const double t0 = Knot(0);
    const double interval = m_pKnots->Interval();
    const double period = m_pKnots->Period();
    GeoStatus status = GEO_OK;
    // A range reaching before the first knot of an open curve adds that knot and a parameter half
    // an Interval() before it; the end is treated likewise below.
    if (period == 0.0 && a < t0) {
        if ((status = seeds.Add(t0 - interval / 2.0)) != GEO_OK || (status = seeds.Add(t0)) != GEO_OK)
            return status;
    }
    const double lo = std::max(a, t0);
    const double hi = period == 0.0 ? std::min(b, Knot(n)) : std::min(b, a + period);
    if (hi > lo) {
        int span = 0;
        if ((status = m_pKnots->FindSpan(lo, span)) != GEO_OK)
            return status;
        for (double s = lo; s < hi; ++span) {
            const double g = std::min(Knot(span + 1), hi);
            if (!(g > s))
                continue;
            // Evenly spaced parameters strictly inside the span: degree 3 on 0 to 1 gives 0.25,
            // 0.5 and 0.75.
            for (int j = 1; j <= p; ++j)
                if ((status = seeds.Add(s + j * (g - s) / (p + 1))) != GEO_OK)
                    return status;
            s = g;
        }
    }
    if (period == 0.0 && b > Knot(n)) {
        if ((status = seeds.Add(Knot(n))) != GEO_OK || (status = seeds.Add(Knot(n) + interval / 2.0)) != GEO_OK)
            return status;
    }
    return GEO_OK;
}

GeoStatus CNURBS::Breaks(int continuity, CRealArray*& breaks) const
{
    // Cleared first, so the caller gets null rather than an old pointer when there are no knots.
    breaks = nullptr;
    if (!m_pKnots)
        return GEO_BAD_NURBS;
    return m_pKnots->Breaks(m_dStart, m_dEnd, continuity, breaks);
}

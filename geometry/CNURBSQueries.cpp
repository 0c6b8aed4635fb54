// Queries of CNURBS: corners and slices, offset admissibility, perpendiculars, closest points and
// self-intersections.
#include "geometry/CNURBS.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "geometry/C4dPointArray.h"
#include "geometry/CCurvePair.h"
#include "geometry/CExtents.h"

namespace {
double SquaredDistance(const C3Point& a, const C3Point& b)
{
    const C3Point d = a - b;
    return d * d;
}

// Whether the curve's ends meet (a closed curve's joint is no self-intersection).
bool EndsMeet(const CCurve& curve)
{
    // A curve whose ends cannot be evaluated counts as open.
    C3Point a, b;
    return curve.GetStartPoint(a) == GEO_OK && curve.GetEndPoint(b) == GEO_OK && a == b;
}
} // namespace

// ---- corners and slices ------------------------------------------------------------------------------

GeoStatus CNURBS::NextCusp(double t, double& next)
{
    next = t;
    if (!m_pKnots || PointCount() <= 0)
        return GEO_NO_RESULT;
    int span = 0;
    if (m_pKnots->FindSpan(t, span) != GEO_OK || t >= m_dEnd)
        return GEO_NO_RESULT;
    const int p = Degree();
    // The cap ends the walk even when no knot reaches the end of the domain.
    const int limit = span + PointCount() + p + 1;
    for (int i = span + 1; i <= limit;) {
        const double x = Knot(i);
        next = x;
        if (x >= m_dEnd - 1e-9)
            return GEO_NO_RESULT;
        // Counts equal knots by exact comparison. For a cubic with knots 0 0 0 0 1 1 1 2 2 2 2, i
        // is 4 at the triple knot 1, so control points 2, 3 and 4 are tested for a corner.
        int run = 1;
        while (run <= p && Knot(i + run) == x)
            ++run;
        // With p equal knots the curve passes through control point i - 1: a corner when the
        // polygon turns there.
        if (run >= p && !Collinear(ControlPointGeom(i - 2), ControlPointGeom(i - 1), ControlPointGeom(i), 1e-6))
            return GEO_OK;
        // Steps over the whole run, so a repeated knot is judged once, from its first index.
        i += run;
    }
    return GEO_NO_RESULT;
}

// Cuts the curve at its first corner and shortens this curve to the remainder, so repeated calls
// walk along it. With a domain 0 to 3 and corners at 1 and 2, the calls give 0 to 1, then 1 to 2,
// then this curve itself, holding 2 to 3, with GEO_NO_RESULT.
GeoStatus CNURBS::NextSlice(int& index, CCurve*& slice)
{
    slice = nullptr;
    ++index;
    double next = 0.0;
    if (NextCusp(m_dStart, next) != GEO_OK) {
        // The last slice is this object and not a clone, so the caller must not release it as if
        // it were a new piece.
        slice = this;
        return GEO_NO_RESULT;
    }
    // The clone has to be taken before ResetStart below, while this curve still covers the stretch
    // up to the corner.
    std::unique_ptr<CCurve> piece(Clone());
    if (!piece)
        return GEO_NO_MEMORY;
    piece->ResetEnd(next);
    ResetStart(next);
    slice = piece.release();
    return GEO_OK;
}

// ---- offsets and perpendiculars ------------------------------------------------------------------------

GeoStatus CNURBS::AdmitOffset(double distance, double, C3Point*)
{
    const int p = Degree();
    if (p < 1)
        return GEO_BAD_ARGUMENT;
    // A zero offset is always admissible, and leaving here keeps the division below finite.
    if (std::fabs(distance) <= 1e-9)
        return GEO_OK;
    // With distance 2 the limit is 0.5: a curvature of 0.8 is refused, while 0.3 passes as too
    // gentle and -0.8 passes because it bends the other way.
    const double inverse = 1.0 / distance;
    const auto test = [&](double t) -> GeoStatus {
        // The knots walked below may lie outside the domain, where the curvature does not matter.
        if (t < m_dStart || t > m_dEnd)
            return GEO_OK;
        double curvature = 0.0;
        const GeoStatus status = GetCurvature(t, curvature, nullptr);
        if (status != GEO_OK)
            return status;
        // The offset lies on the concave side, farther than the radius of curvature.
        if (curvature * inverse >= 0.0 && std::fabs(curvature) > std::fabs(inverse))
            return GEO_OFFSET_LIMIT;
        return GEO_OK;
    };
    GeoStatus status = test(Knot(0));
    for (int i = 1; i <= PointCount() && status == GEO_OK; ++i) {
        // Each knot span is sampled at 10 * p even steps: a cubic span from 0 to 3 is tested every
        // 0.1.
        const double h = (Knot(i) - Knot(i - 1)) / (10 * p);
        // Repeated knots give a span of no length, which has nothing to sample.
        if (std::fabs(h) <= 1e-9)
            continue;
        for (int j = 0; j < 10 * p && status == GEO_OK; ++j)
            status = test(Knot(i - 1) + j * h);
    }
    return status;
}

// Finds the foot of a perpendicular from point by Newton's method, starting at the curve point
// closest to near. Where several perpendiculars exist, near therefore decides which one the
// iteration heads for.
GeoStatus CNURBS::PerpendicularThru(const C3Point& point, const C3Point& near, C3Point& foot, double& t) const
{
    if (!m_pKnots || PointCount() <= 0)
        return GEO_NOT_AVAILABLE;
    C3Point nearest;
    double u = 0.0;
    double distance = 0.0;
    if (NearestPoint(near, nearest, u, distance, 0) != GEO_OK)
        return GEO_NOT_AVAILABLE;
    const double period = m_pKnots->Period();
    for (int step = 0; step < 50; ++step) {
        C3Point d[3];
        if (Evaluate(u, 2, d) != GEO_OK)
            return GEO_NOT_AVAILABLE;
        const C3Point v = point - d[0];
        // Newton's method on (point - R) . R' in the XY plane.
        const double f = v.x * d[2].x + v.y * d[2].y - (d[1].x * d[1].x + d[1].y * d[1].y);
        // f is the derivative of the function being solved and the divisor below; when it vanishes
        // there is no usable step.
        if (std::fabs(f) <= 1e-6)
            return GEO_NOT_AVAILABLE;
        // The step is clamped and then damped, so u moves by at most 0.09 a round and by 4.5 over
        // all 50. This keeps the search near its starting point.
        const double g = std::clamp(-(v.x * d[1].x + v.y * d[1].y) / f, -0.1, 0.1);
        u += 0.9 * g;
        if (period != 0.0) {
            // Back into the period that starts at the domain's start, whichever way u left it.
            u = m_dStart + std::fmod(u - m_dStart, period);
            // fmod keeps the sign of its first argument: with start 0 and period 4, u = -0.5 stays
            // -0.5 and needs one period added to become 3.5.
            if (u < m_dStart)
                u += period;
        }
        // The step was already applied, so the foot is evaluated at the updated u.
        if (std::fabs(g) <= 1e-6) {
            C3Point derivative;
            if (Evaluate(u, foot, derivative) != GEO_OK)
                return GEO_NOT_AVAILABLE;
            t = u;
            return GEO_OK;
        }
    }
    return GEO_NOT_AVAILABLE;
}

// ---- closest points --------------------------------------------------------------------------------

GeoStatus CNURBS::PullBack(C3Point point, C3Point& nearest, double& t, double& distance, double tolerance,
                           double avoid) const
{
    return PullBack(point, nearest, t, distance, tolerance, avoid, nullptr);
}

GeoStatus CNURBS::PullBack(C3Point point, C3Point& nearest, double& t, double& distance, double tolerance,
                           double avoid, const SpanPolynomials* spans) const
{
    // Set before any early return, so a failed search leaves no distance that could pass for a
    // real one.
    distance = GEO_INFINITE;
    const int n = PointCount();
    if (!m_pKnots || n <= 0)
        return GEO_NOT_AVAILABLE;
    // Curves with few control points are searched from seeds, and tolerance, avoid and spans serve
    // only that search. Larger curves are sampled first and refined around the best sample.
    if (n < 20)
        return PullBackFromSeeds(point, nearest, t, distance, tolerance, avoid, spans);
    C4dPointArray samples;
    GeoStatus status = LinearizePart(m_dStart, m_dEnd, 0.012, nullptr, samples);
    if (status != GEO_OK)
        return status;
    if (samples.Size() == 0)
        return GEO_NOT_AVAILABLE;
    int best = 0;
    double bestSq = SquaredDistance(samples.Point(0), point);
    for (int i = 1; i < samples.Size(); ++i) {
        const double d = SquaredDistance(samples.Point(i), point);
        // Squared distances order the samples just as well without a root for each; on a tie the
        // earlier sample stays.
        if (d < bestSq) {
            bestSq = d;
            best = i;
        }
    }
    nearest = samples.Point(best);
    t = samples.Parameter(best);
    distance = std::sqrt(bestSq);
    // Refined on the stretch between the neighbouring samples.
    CNURBS copy(*this, status);
    if (status != GEO_OK)
        return status;
    // At the first or last sample the missing neighbour is replaced by the sample itself, making
    // the stretch one-sided.
    const double previous = samples.Parameter(std::max(best - 1, 0));
    const double next = samples.Parameter(std::min(best + 1, samples.Size() - 1));
    // Each bound is moved only if the narrowed domain stays in order. With samples at 0, 1, 2 and
    // 3 and the best at 2, the copy covers 1 to 3.
    if (previous <= copy.m_dEnd)
        copy.m_dStart = previous;
    if (next >= copy.m_dStart)
        copy.m_dEnd = next;
    C3Point refined;
    double u = 0.0;
    double squared = 0.0;
    // The qualified call is essential: the copy has as many control points as this curve, so its
    // own PullBack would sample and copy again without end. The base version reports a squared
    // distance.
    status = copy.CCurve::PullBack(point, t, refined, u, squared, 1e-9);
    // A refinement that leaves the stretch (the nearest point is an end of the domain) keeps the
    // sample, which is then the answer.
    if (status == GEO_NO_RESULT)
        return GEO_OK;
    if (status != GEO_OK)
        return status;
    // The refined point is taken only when it is no farther than the sample, so refining cannot
    // worsen the answer.
    if (std::sqrt(squared) <= distance) {
        nearest = refined;
        t = u;
        distance = std::sqrt(squared);
    }
    return GEO_OK;
}

// ---- self-intersection ------------------------------------------------------------------------------

GeoStatus CNURBS::SelfIntersect(CRealArray& params, double tolerance)
{
    params.RemoveAll();
    if (!m_pKnots || PointCount() <= 0)
        return GEO_BAD_NURBS;
    const int p = Degree();
    const int n = PointCount();
    const double period = m_pKnots->Period();
    if (TooManyPeriods(m_dStart, m_dEnd))
        return GEO_BAD_ARGUMENT;
    const bool closed = EndsMeet(*this);
    // A pair of parameters names one point, not a crossing, when they coincide (or lie a period
    // apart, or at the two ends of a closed curve).
    const auto trivial = [&](double s, double r) {
        double u = r;
        if (SnapParameter(s, tolerance, u))
            return true;
        if (period != 0.0) {
            // Moves r one period towards s. With period 4, s = 4 and r = 0 give u = 4, so both are
            // seen to name the same point.
            u = r + (r < s ? period : -period);
            if (SnapParameter(s, tolerance, u))
                return true;
        }
        if (closed) {
            // Sorting the pair first lets it match the two ends in either order.
            const double lo = std::min(s, r);
            const double hi = std::max(s, r);
            double a = lo;
            double b = hi;
            if (SnapParameter(m_dStart, tolerance, a) && SnapParameter(m_dEnd, tolerance, b))
                return true;
        }
        return false;
    };
    const auto record = [&](double s, double r) -> GeoStatus {
        if (trivial(s, r))
            return GEO_OK;
        int index = 0;
        // A crossing enters the list as two separate parameters; params does not keep which two
        // belong together.
        GeoStatus status = params.AddSort(s, 1e-6, index);
        if (status == GEO_OK)
            status = params.AddSort(r, 1e-6, index);
        return status;
    };

    // The knot spans of the domain with the box of the control points that shape each.
    struct Span {
        int index;
        double a;
        double b;
        CExtents box;
    };
    std::vector<Span> spans;
    int span = 0;
    GeoStatus status = m_pKnots->FindSpan(m_dStart, span);
    if (status != GEO_OK)
        return status;
    for (double s = m_dStart; s < m_dEnd; ++span) {
        const double g = SpanEnd(span, m_dEnd);
        // Repeated knots make spans of no length; the loop moves to the next span while s stays
        // put.
        if (!(g > s))
            continue;
        Span item{span, s, g, CExtents()};
        // Span i of degree p depends on control points i - p to i, so cubic span 5 is boxed by
        // points 2 to 5.
        for (int i = span - p; i <= span; ++i)
            item.box.Update(ControlPointGeom(i));
        spans.push_back(item);
        s = g;
    }
    // Spans at most p apart share control points: they are left to the linearisation below.
    const auto near = [&](int a, int b) {
        int d = std::abs(a - b);
        if (period != 0.0)
            d = std::min(d % n, n - d % n);
        return d <= p;
    };
    for (std::size_t i = 0; i < spans.size(); ++i) {
        for (std::size_t j = i + 1; j < spans.size(); ++j) {
            const Span& first = spans[i];
            const Span& second = spans[j];
            if (near(first.index, second.index) || !first.box.Overlap(second.box, 1))
                continue;
            for (int k = 1; k <= p; ++k) {
                // Seeds lie strictly inside the span: a cubic span from 0 to 4 gives 1, 2 and 3,
                // hence nine seed pairs for two spans.
                const double s = first.a + k * (first.b - first.a) / (p + 1);
                for (int l = 1; l <= p; ++l) {
                    const double r = second.a + l * (second.b - second.a) / (p + 1);
                    double u = 0.0;
                    double v = 0.0;
                    status = Intersect(this, this, s, r, u, v, tolerance);
                    // A seed pair that finds nothing is normal, because the boxes may overlap
                    // without a crossing; the other seeds still get their turn.
                    if (status == GEO_NO_RESULT)
                        continue;
                    if (status != GEO_OK || (status = record(u, v)) != GEO_OK)
                        return status;
                }
            }
        }
    }
    if ((status = NearSpanIntersections(params, tolerance)) != GEO_OK)
        return status;
    // The ends of a curve that is not one whole period may touch the curve elsewhere.
    if (std::fabs(period - (m_dEnd - m_dStart)) > 1e-9 * (m_dEnd - m_dStart)) {
        if ((status = EndTouches(true, params, tolerance)) != GEO_OK ||
            (status = EndTouches(false, params, tolerance)) != GEO_OK)
            return status;
    }
    return GEO_OK;
}

// Covers the pairs of nearby spans that SelfIntersect leaves out. Crossing chords of the
// linearised curve supply seeds, and Intersect then finds the parameters on the curve itself.
GeoStatus CNURBS::NearSpanIntersections(CRealArray& params, double tolerance)
{
    // A linearisation fine against the curve's size: its chords cross near every crossing whose
    // branches meet at a visible angle.
    CExtents box;
    for (int i = 0; i < PointCount(); ++i)
        box.Update(ControlPointGeom(i));
    const double size = std::max(box.MaxX() - box.MinX(), box.MaxY() - box.MinY());
    C4dPointArray samples;
    GeoStatus status = LinearizePart(m_dStart, m_dEnd, std::max(tolerance, 1e-3 * size), nullptr, samples);
    if (status != GEO_OK)
        return status;
    const int m = samples.Size();
    std::vector<int> spanOf(m, 0);
    for (int i = 0; i < m; ++i)
        if ((status = m_pKnots->FindSpan(samples.Parameter(i), spanOf[i])) != GEO_OK)
            return status;
    const int p = Degree();
    const bool closed = EndsMeet(*this);
    const double period = m_pKnots->Period();
    for (int i = 0; i + 1 < m; ++i) {
        const C3Point& a = samples.Point(i);
        const C3Point d1 = samples.Point(i + 1) - a;
        // Starts two chords on, since neighbouring chords share a sample. The span gap is counted
        // from the end of the first chord, and the loop ends once it exceeds p because later
        // samples lie no nearer.
        for (int j = i + 2; j + 1 < m && spanOf[j] - spanOf[i + 1] <= p; ++j) {
            if (closed && i == 0 && j + 2 == m)
                continue; // the two chords at the joint of a closed curve
            const C3Point& b = samples.Point(j);
            const C3Point d2 = samples.Point(j + 1) - b;
            const double det = d1.x * d2.y - d1.y * d2.x;
            // Parallel chords and chords of no length have no single crossing point and would
            // divide by zero.
            if (std::fabs(det) <= 1e-18)
                continue;
            const C3Point w = b - a;
            // Solves a + alpha * d1 = b + beta * d2 in the XY plane. For a = (0, 0), d1 = (2, 2),
            // b = (0, 2) and d2 = (2, -2), det is -8 and both alpha and beta are 0.5.
            const double alpha = (w.x * d2.y - w.y * d2.x) / det;
            const double beta = (w.x * d1.y - w.y * d1.x) / det;
            // Both ends are included, so a crossing exactly at a sample is not lost between two
            // chords.
            if (alpha < 0.0 || alpha > 1.0 || beta < 0.0 || beta > 1.0)
                continue;
            const double s = samples.Parameter(i) + alpha * (samples.Parameter(i + 1) - samples.Parameter(i));
            const double r = samples.Parameter(j) + beta * (samples.Parameter(j + 1) - samples.Parameter(j));
            double u = 0.0;
            double v = 0.0;
            status = Intersect(this, this, s, r, u, v, tolerance);
            if (status == GEO_NO_RESULT)
                continue;
            if (status != GEO_OK)
                return status;
            // Intersect may slide both parameters to the same point of the curve, which is no
            // crossing; the check is repeated one period away.
            double snapped = v;
            if (SnapParameter(u, tolerance, snapped))
                continue;
            if (period != 0.0) {
                snapped = v + (v < u ? period : -period);
                if (SnapParameter(u, tolerance, snapped))
                    continue;
            }
            int index = 0;
            if ((status = params.AddSort(u, 1e-6, index)) != GEO_OK ||
                (status = params.AddSort(v, 1e-6, index)) != GEO_OK)
                return status;
        }
    }
    return GEO_OK;
}

// Looks for a place where the curve returns to one of its own ends. The stretch beside that end is
// cut off first, because otherwise the closest point to the end would be the end itself.
GeoStatus CNURBS::EndTouches(bool atStart, CRealArray& params, double tolerance)
{
    const double reach = std::max(tolerance, 1e-9);
    const double own = atStart ? m_dStart : m_dEnd;
    C3Point end;
    GeoStatus status = Evaluate(own, end);
    if (status != GEO_OK)
        return status;
    const bool closed = EndsMeet(*this);
    // The stretch next to an end where the curve is still within twice the reach of the end point
    // is that end's own neighbourhood, not a return of the curve to it.
    const double length = m_dEnd - m_dStart;
    const auto leave = [&](bool fromStart, double& step) {
        const double base = fromStart ? m_dStart : m_dEnd;
        C3Point at;
        if (Evaluate(base, at) != GEO_OK)
            return false;
        // The step doubles from length / 2^40 up to length / 2 until the curve is outside the
        // neighbourhood, so the cut stays small. With length 8 the last step tried is 4.
        for (int k = 40; k >= 1; --k) {
            step = std::ldexp(length, -k);
            C3Point p;
            if (Evaluate(fromStart ? base + step : base - step, p) != GEO_OK)
                return false;
            if (SquaredDistance(p, at) > 4.0 * reach * reach)
                return true;
        }
        return false;
    };
    double lo = m_dStart;
    double hi = m_dEnd;
    double step = 0.0;
    // On a closed curve the other end lies on the same point, so both sides are trimmed whichever
    // end is examined.
    if (atStart || closed) {
        if (!leave(true, step))
            return GEO_OK; // the curve never leaves the end point's neighbourhood
        lo += step;
    }
    if (!atStart || closed) {
        if (!leave(false, step))
            return GEO_OK;
        hi -= step;
    }
    // The two cuts may meet or cross, leaving no stretch to search.
    if (!(hi - lo > 1e-6))
        return GEO_OK;
    GeoStatus copyStatus = GEO_OK;
    // The domain is narrowed on a copy, so this curve keeps its own.
    CNURBS rest(*this, copyStatus);
    if (copyStatus != GEO_OK)
        return copyStatus;
    rest.m_dStart = lo;
    rest.m_dEnd = hi;
    C3Point nearest;
    double t = 0.0;
    double distance = 0.0;
    status = rest.PullBack(end, nearest, t, distance, 1e-9, GEO_INFINITE);
    // A failed search counts as no touch and does not stop SelfIntersect.
    if (status != GEO_OK || distance > reach)
        return GEO_OK;
    int index = 0;
    // Both the end and the place that touches it are recorded, like the two parameters of an
    // ordinary crossing.
    if ((status = params.AddSort(own, 1e-6, index)) != GEO_OK)
        return status;
    return params.AddSort(t, 1e-6, index);
}

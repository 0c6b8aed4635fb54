/*
 * Replaces arcs, bulged polyline segments, elliptic arcs and NURBS splines by chains of points.
 * The first three share one rule for the number of chords; a bulge is turned into a centre, a
 * start angle and a sweep and then goes through the arc code. Splines choose their own sample
 * count and evaluate each sample with de Boor's algorithm. The append methods add to the caller's
 * vector, so that a path can be built piece by piece.
 */
#include "kit/render/CurveSampler.h"

#include "kit/db/Spline.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// Limit for one arc or elliptic arc; a spline may have four times as many samples, 4096.
constexpr int kMaxSegments = 1024;
constexpr double kPi = 3.14159265358979323846;

// The knot span of t for de Boor: knots[span] <= t < knots[span + 1], within the curve's range.
std::size_t FindSpan(const std::vector<double>& knots, int degree, std::size_t controlCount, double t)
{
    const std::size_t low = static_cast<std::size_t>(degree);
    const std::size_t high = controlCount - 1;
    // Spans are half open, so the end of the range is given to the last one. With degree 3, four
    // control points and knots 0 0 0 0 1 1 1 1, t = 1 gives span 3.
    if (t >= knots[high + 1])
        return high;
    std::size_t span = low;
    // Repeated knots make empty spans, which this test passes over.
    while (span < high && !(t >= knots[span] && t < knots[span + 1]))
        ++span;
    return span;
}

} // namespace

int CurveSampler::segments(double sweep, double radius) const
{
    const double a = std::fabs(sweep);
    // The negated comparisons catch NaN as well as zero.
    if (!(radius > 0) || !(a > 0) || !std::isfinite(a) || !std::isfinite(radius))
        return 1;
    // A chord over the angle s is at most r(1 - cos(s/2)) away from its circle, so the tolerance
    // allows s = 2 acos(1 - tolerance/r). With radius 100 and tolerance 0.01, s is about 0.0283
    // and a full turn takes 223 chords.
    const double ratio = 1.0 - m_tolerance / radius;
    // A tolerance of twice the radius or more takes half turns; a ratio rounded to 1 would give a
    // zero step, so 1e-3 replaces it.
    const double step = ratio <= -1.0 || ratio >= 1.0 ? (ratio >= 1.0 ? 1e-3 : kPi) : 2.0 * std::acos(ratio);
    const double n = std::ceil(a / std::max(step, 1e-3));
    // At least 32 chords to a full turn, so that small circles stay round when zoomed in.
    return static_cast<int>(std::clamp(n, std::max(2.0, std::ceil(a / kPi * 16.0)), double(kMaxSegments)));
}

void CurveSampler::appendArc(std::vector<QPointF>& out, const QPointF& center, double radius, double start,
                             double sweep, bool withStart) const
{
    const int n = segments(sweep, radius);
    // Starting at 1 keeps a chain that already ends at the arc's start from getting that point
    // twice.
    for (int i = withStart ? 0 : 1; i <= n; ++i) {
        const double a = start + sweep * i / n;
        out.emplace_back(center.x() + radius * std::cos(a), center.y() + radius * std::sin(a));
    }
}

void CurveSampler::appendBulge(std::vector<QPointF>& out, const QPointF& from, const QPointF& to, double bulge) const
{
    const double dx = to.x() - from.x();
    const double dy = to.y() - from.y();
    const double chord = std::hypot(dx, dy);
    // A zero bulge would make the radius infinite, and a zero chord has no direction to find the
    // centre from.
    if (std::fabs(bulge) < 1e-12 || chord < 1e-15 || !std::isfinite(bulge)) {
        out.push_back(to);
        return;
    }
    // From (0, 0) to (2, 0) with bulge 0.4142 the sweep is a quarter turn, the radius 1.414 and
    // the centre 1 away from the chord, at (1, 1).
    const double sweep = 4.0 * std::atan(bulge);
    const double radius = chord / (2.0 * std::fabs(std::sin(sweep / 2.0)));
    // The centre lies on the chord's perpendicular, on the left for a counter-clockwise arc.
    const double sagitta = radius * std::cos(sweep / 2.0);
    const double mx = (from.x() + to.x()) / 2.0, my = (from.y() + to.y()) / 2.0;
    const double sign = bulge > 0 ? 1.0 : -1.0;
    // Beyond a half turn the cosine is negative, which puts the centre on the other side of the
    // chord.
    const QPointF center(mx - sign * dy / chord * sagitta, my + sign * dx / chord * sagitta);
    const double start = std::atan2(from.y() - center.y(), from.x() - center.x());
    const std::size_t before = out.size();
    appendArc(out, center, radius, start, sweep, false);
    if (out.size() > before)
        out.back() = to;   // end exactly where the next segment starts
}

void CurveSampler::appendEllipse(std::vector<QPointF>& out, const QPointF& center, const QPointF& majorAxis,
                                 const QPointF& minor, double startParam, double endParam) const
{
    const double major = std::hypot(majorAxis.x(), majorAxis.y());
    // Counted as for a circle whose radius is the major axis; a perpendicular minor axis that is
    // no longer only brings the curve closer to its chords.
    const int n = segments(endParam - startParam, major);
    for (int i = 0; i <= n; ++i) {
        const double t = startParam + (endParam - startParam) * i / n;
        const double c = std::cos(t), s = std::sin(t);
        out.emplace_back(center.x() + c * majorAxis.x() + s * minor.x(), center.y() + c * majorAxis.y() + s * minor.y());
    }
}

std::vector<QPointF> CurveSampler::spline(const Spline& spline) const
{
    std::vector<QPointF> out;
    const auto& cps = spline.controlPoints;
    const int degree = spline.degree;
    const std::size_t n = cps.size();
    // Four control points of degree 3 need 8 knots, for example. Data that does not fit is drawn
    // as the chain of its control points, or of its fit points when there are fewer than two.
    const bool usable = degree >= 1 && n > static_cast<std::size_t>(degree)
        && spline.knots.size() == n + static_cast<std::size_t>(degree) + 1;
    if (!usable) {
        const auto& pts = n >= 2 ? cps : spline.fitPoints;
        for (const auto& p : pts)
            out.emplace_back(p.x, p.y);
        return out;
    }
    const auto& knots = spline.knots;
    const bool rational = spline.weights.size() == n;
    // Between these two knots a full set of degree + 1 control points acts on each point; an empty
    // or reversed range gives no points.
    const double t0 = knots[static_cast<std::size_t>(degree)];
    const double t1 = knots[n];
    if (!(t1 > t0))
        return out;
    // Sample each span in proportion to its control polygon's length.
    double polygon = 0;
    for (std::size_t i = 1; i < n; ++i)
        polygon += std::hypot(cps[i].x - cps[i - 1].x, cps[i].y - cps[i - 1].y);
    // A polygon 100 long with tolerance 0.01 gives 200 steps, evenly spaced in t and not in
    // length.
    const int samples = static_cast<int>(std::clamp(std::sqrt(polygon / m_tolerance) * 2.0,
                                                    double(8 * n), double(kMaxSegments * 4)));
    std::vector<double> wx(static_cast<std::size_t>(degree) + 1), wy(wx.size()), ww(wx.size());
    for (int s = 0; s <= samples; ++s) {
        const double t = t0 + (t1 - t0) * s / samples;
        const std::size_t span = FindSpan(knots, degree, n, t);
        // Points are multiplied by their weights, so that rational and plain curves share the
        // blending below; the weight is divided out at the end.
        for (int j = 0; j <= degree; ++j) {
            const std::size_t idx = span - static_cast<std::size_t>(degree) + static_cast<std::size_t>(j);
            const double w = rational ? spline.weights[idx] : 1.0;
            wx[static_cast<std::size_t>(j)] = cps[idx].x * w;
            wy[static_cast<std::size_t>(j)] = cps[idx].y * w;
            ww[static_cast<std::size_t>(j)] = w;
        }
        // Each round blends neighbours in place. j runs downwards because entry j - 1 must still
        // hold the value of the round before; the result ends up in entry degree.
        for (int r = 1; r <= degree; ++r)
            for (int j = degree; j >= r; --j) {
                const std::size_t i = span - static_cast<std::size_t>(degree) + static_cast<std::size_t>(j);
                const double denom = knots[i + static_cast<std::size_t>(degree - r) + 1] - knots[i];
                const double alpha = denom != 0 ? (t - knots[i]) / denom : 0.0;
                const std::size_t jj = static_cast<std::size_t>(j);
                wx[jj] = (1 - alpha) * wx[jj - 1] + alpha * wx[jj];
                wy[jj] = (1 - alpha) * wy[jj - 1] + alpha * wy[jj];
                ww[jj] = (1 - alpha) * ww[jj - 1] + alpha * ww[jj];
            }
        const std::size_t d = static_cast<std::size_t>(degree);
        const double w = ww[d] != 0 ? ww[d] : 1.0;
        out.emplace_back(wx[d] / w, wy[d] / w);
    }
    return out;
}

} // namespace kit

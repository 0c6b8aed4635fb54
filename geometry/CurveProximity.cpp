#include "geometry/CurveProximity.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "geometry/SpanPolynomials.h"

namespace {
// A cubic Bezier piece of a curve over the parameters [from, to].
struct Piece {
    double from = 0.0;
    double to = 0.0;
    double p[4][3] = {};
};

double Width(const Piece& piece)
{
    return piece.to - piece.from;
}

// Whether the boxes of the pieces' control points come within distance on every axis.
bool BoxesMeet(const Piece& a, const Piece& b, double distance)
{
    for (int axis = 0; axis < 3; ++axis) {
        double lowA = a.p[0][axis], highA = lowA, lowB = b.p[0][axis], highB = lowB;
        for (int k = 1; k < 4; ++k) {
            lowA = std::min(lowA, a.p[k][axis]);
            highA = std::max(highA, a.p[k][axis]);
            lowB = std::min(lowB, b.p[k][axis]);
            highB = std::max(highB, b.p[k][axis]);
        }
        if (lowA - distance > highB || lowB - distance > highA)
            return false;
    }
    return true;
}

// The control points of the piece before and after the fraction f of its interval (de Casteljau's
// construction).
void SplitPoints(const double p[4][3], double f, double before[4][3], double after[4][3])
{
    for (int axis = 0; axis < 3; ++axis) {
        const double p01 = p[0][axis] + f * (p[1][axis] - p[0][axis]);
        const double p12 = p[1][axis] + f * (p[2][axis] - p[1][axis]);
        const double p23 = p[2][axis] + f * (p[3][axis] - p[2][axis]);
        const double p012 = p01 + f * (p12 - p01);
        const double p123 = p12 + f * (p23 - p12);
        const double at = p012 + f * (p123 - p012);
        const double first[4] = {p[0][axis], p01, p012, at};
        const double second[4] = {at, p123, p23, p[3][axis]};
        for (int k = 0; k < 4; ++k) {
            before[k][axis] = first[k];
            after[k][axis] = second[k];
        }
    }
}

// The piece over the fractions [lo, hi] of its interval.
Piece Restricted(const Piece& piece, double lo, double hi)
{
    const double width = Width(piece);
    Piece part = piece;
    double before[4][3], after[4][3];
    if (hi < 1.0) {
        part.to = piece.from + hi * width;
        SplitPoints(piece.p, hi, part.p, after);
    }
    if (lo > 0.0) {
        part.from = piece.from + lo * width;
        std::copy(&part.p[0][0], &part.p[0][0] + 12, &before[0][0]);
        SplitPoints(before, hi < 1.0 ? lo / hi : lo, after, part.p);
    }
    return part;
}

// The fractions [lo, hi] of a's interval outside which a stays further than distance from b: a's
// distances from b's chord, as a polynomial in Bernstein form, lie in the hull of its control
// values, and b lies in the band of its control points' distances. False when a misses the band.
// The band about any line holds b; the chord's gives the narrowest for a flat piece.
bool Clip(const Piece& a, const Piece& b, double distance, double& lo, double& hi)
{
    const double cx = b.p[3][0] - b.p[0][0];
    const double cy = b.p[3][1] - b.p[0][1];
    const double length = std::sqrt(cx * cx + cy * cy);
    const double nx = length > 0.0 ? -cy / length : 0.0;
    const double ny = length > 0.0 ? cx / length : 1.0;
    const auto across = [&](const double* q) { return nx * (q[0] - b.p[0][0]) + ny * (q[1] - b.p[0][1]); };
    double low = 0.0;
    double high = 0.0;
    for (const double* q : b.p) {
        const double d = across(q);
        low = std::min(low, d);
        high = std::max(high, d);
    }
    low -= distance;
    high += distance;
    double e[4];
    for (int k = 0; k < 4; ++k)
        e[k] = across(a.p[k]);
    lo = 2.0;
    hi = -1.0;
    const auto take = [&](double s) {
        lo = std::min(lo, s);
        hi = std::max(hi, s);
    };
    for (int k = 0; k < 4; ++k) {
        if (e[k] >= low && e[k] <= high)
            take(k / 3.0);
        for (int j = 0; j < k; ++j)
            for (const double level : {low, high})
                if ((e[j] < level) != (e[k] < level))
                    take((j + (k - j) * (level - e[j]) / (e[k] - e[j])) / 3.0);
    }
    if (lo > hi)
        return false;
    // The crossings of the hull with the band carry rounding.
    lo = std::max(0.0, lo - 1e-12);
    hi = std::min(1.0, hi + 1e-12);
    return true;
}

// The Bezier pieces of the spans that meet [from, to]; false when the interval reaches beyond
// the spans.
bool PiecesOf(const SpanPolynomials& curve, double from, double to, std::vector<Piece>& pieces)
{
    const std::size_t count = curve.SpanCount();
    if (count == 0 || curve.Rational() || !(from <= to) || from < curve.SpanStart(0) || to > curve.SpanEnd(count - 1))
        return false;
    for (std::size_t k = 0; k < count; ++k) {
        if (curve.SpanEnd(k) < from || curve.SpanStart(k) > to)
            continue;
        Piece piece;
        piece.from = curve.SpanStart(k);
        piece.to = curve.SpanEnd(k);
        double h[4][4];
        curve.BezierPoints(k, h);
        for (int i = 0; i < 4; ++i)
            std::copy(h[i], h[i] + 3, piece.p[i]);
        pieces.push_back(piece);
    }
    return true;
}

double LargestCoordinate(const std::vector<Piece> (&pieces)[2])
{
    double size = 1.0;
    for (const std::vector<Piece>& list : pieces)
        for (const Piece& piece : list)
            for (const auto& point : piece.p)
                for (double x : point)
                    size = std::max(size, std::fabs(x));
    return size;
}

// Clipping that keeps more than this share of both pieces has stalled: the wider one is halved.
constexpr double kStalled = 0.8;
} // namespace

bool CurveProximity::Find(const SpanPolynomials* const curves[2], const double from[2], const double to[2],
                          double distance, double finest, std::size_t budget, std::vector<Box>& boxes)
{
    boxes.clear();
    std::vector<Piece> pieces[2];
    for (int i = 0; i < 2; ++i)
        if (!curves[i] || !PiecesOf(*curves[i], from[i], to[i], pieces[i]))
            return false;
    distance += 1e-12 * LargestCoordinate(pieces);
    std::vector<std::pair<Piece, Piece>> pending;
    for (const Piece& a : pieces[0])
        for (const Piece& b : pieces[1])
            pending.emplace_back(a, b);
    std::size_t steps = 0;
    const auto emit = [&](const Piece& a, const Piece& b) { boxes.push_back(Box{{a.from, b.from}, {a.to, b.to}}); };
    while (!pending.empty()) {
        auto [a, b] = pending.back();
        pending.pop_back();
        for (;;) {
            if (++steps > budget) {
                boxes.clear();
                return false;
            }
            if (!BoxesMeet(a, b, distance))
                break;
            if (Width(a) <= finest && Width(b) <= finest) {
                emit(a, b);
                break;
            }
            const double widthA = Width(a);
            const double widthB = Width(b);
            double lo = 0.0;
            double hi = 1.0;
            if (!Clip(a, b, distance, lo, hi))
                break;
            a = Restricted(a, lo, hi);
            if (!Clip(b, a, distance, lo, hi))
                break;
            b = Restricted(b, lo, hi);
            if (Width(a) <= kStalled * widthA || Width(b) <= kStalled * widthB)
                continue;
            Piece& wider = Width(a) >= Width(b) ? a : b;
            Piece half;
            half.from = wider.from + Width(wider) / 2.0;
            half.to = wider.to;
            if (!(half.from > wider.from && half.from < wider.to)) {
                emit(a, b); // no parameter left between its ends
                break;
            }
            double before[4][3];
            SplitPoints(wider.p, 0.5, before, half.p);
            std::copy(&before[0][0], &before[0][0] + 12, &wider.p[0][0]);
            wider.to = half.from;
            pending.emplace_back(&wider == &a ? std::make_pair(half, b) : std::make_pair(a, half));
        }
    }
    return true;
}

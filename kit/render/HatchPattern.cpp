/*
 * Turns pattern lines and boundary loops into point pairs, two points per segment. The loops'
 * bounding box tells which parallel copies of a pattern line can reach the boundary; each copy is
 * intersected with the loops, its crossings are sorted and paired, and the stretches between are
 * cut into dashes. Positions along a copy are measured from its own origin, which moves by the
 * full offset, so dashes can be staggered from line to line.
 */
#include "kit/render/HatchPattern.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

struct Family {
    QPointF base, dir, normal, offset;
    double spacing = 0;             // offset across the lines (signed)
    std::vector<double> dashes;
    double patternLength = 0;
};

// Only the part of the offset across the lines separates them: at angle 0 an offset of (1, 2)
// gives spacing 2, and the 1 just shifts the dashes. Returns false when the spacing is practically
// zero or not finite, since segments divides by it.
bool MakeFamily(const Hatch::PatternLine& line, Family& f)
{
    f.dir = QPointF(std::cos(line.angle), std::sin(line.angle));
    f.normal = QPointF(-f.dir.y(), f.dir.x());
    f.base = QPointF(line.base.x, line.base.y);
    f.offset = QPointF(line.offset.x, line.offset.y);
    f.spacing = f.offset.x() * f.normal.x() + f.offset.y() * f.normal.y();
    f.dashes = line.dashes;
    for (double d : f.dashes)
        f.patternLength += std::fabs(d);
    return std::isfinite(f.spacing) && std::fabs(f.spacing) > 1e-12 && std::isfinite(f.patternLength);
}

// Appends the dashes of the stretch [t0, t1] of a line that starts its pattern at t = 0.
void AppendDashes(const Family& f, const QPointF& origin, double t0, double t1, std::vector<QPointF>& out)
{
    auto at = [&](double t) { return QPointF(origin.x() + f.dir.x() * t, origin.y() + f.dir.y() * t); };
    bool gaps = false;
    for (double d : f.dashes)
        gaps = gaps || d < 0;
    if (f.dashes.empty() || !gaps || f.patternLength <= 0 || (t1 - t0) / f.patternLength > 10000) {
        out.push_back(at(t0));
        out.push_back(at(t1));
        return;
    }
    // Starts at a whole repeat at or before t0, so that dashes keep their phase wherever the
    // boundary cuts in: with length 3, t0 = 7 starts at 6 and t0 = -1 at -3.
    double start = std::floor(t0 / f.patternLength) * f.patternLength;
    while (start < t1 && out.size() < 2 * HatchPattern::kMaxSegments) {
        double t = start;
        for (double d : f.dashes) {
            const double len = std::fabs(d);
            if (d >= 0) {
                const double a = std::max(t, t0), b = std::min(t + len, t1);
                if (b >= a && (len > 0 || (t >= t0 && t <= t1))) {
                    out.push_back(at(a));
                    out.push_back(at(b));
                }
            }
            t += len;
        }
        start += f.patternLength;
    }
}

} // namespace

std::vector<QPointF> HatchPattern::segments(const std::vector<Hatch::PatternLine>& lines,
                                            const std::vector<std::vector<QPointF>>& loops)
{
    std::vector<QPointF> out;
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const auto& loop : loops)
        for (const QPointF& p : loop) {
            minX = std::min(minX, p.x()); maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y()); maxY = std::max(maxY, p.y());
        }
    if (minX > maxX)
        return out;
    const QPointF corners[4] = {{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}};
    std::vector<double> crossings;
    for (const Hatch::PatternLine& line : lines) {
        Family f;
        if (!MakeFamily(line, f))
            continue;
        double lo = 1e300, hi = -1e300;
        for (const QPointF& c : corners) {
            const double s = (c.x() - f.base.x()) * f.normal.x() + (c.y() - f.base.y()) * f.normal.y();
            // Dividing by the signed spacing turns a distance into a copy number: distances 3 to 9
            // at spacing 2 give 1.5 to 4.5, so k runs from 1 to 5.
            lo = std::min(lo, s / f.spacing);
            hi = std::max(hi, s / f.spacing);
        }
        if (hi - lo > kMaxSegments)
            continue;
        for (double k = std::floor(lo); k <= std::ceil(hi) && out.size() < 2 * kMaxSegments; k += 1.0) {
            const QPointF origin(f.base.x() + f.offset.x() * k, f.base.y() + f.offset.y() * k);
            crossings.clear();
            for (const auto& loop : loops) {
                const std::size_t n = loop.size();
                for (std::size_t i = 0; i < n; ++i) {
                    const QPointF& a = loop[i];
                    const QPointF& b = loop[(i + 1) % n];
                    const double sa = (a.x() - origin.x()) * f.normal.x() + (a.y() - origin.y()) * f.normal.y();
                    const double sb = (b.x() - origin.x()) * f.normal.x() + (b.y() - origin.y()) * f.normal.y();
                    // A point on the line counts as not above it, so a line crossing the boundary
                    // at a corner is counted once and an edge along the line not at all. This also
                    // keeps sa - sb from being zero below.
                    if ((sa > 0) == (sb > 0))
                        continue;
                    const double u = sa / (sa - sb);
                    const QPointF p(a.x() + (b.x() - a.x()) * u, a.y() + (b.y() - a.y()) * u);
                    crossings.push_back((p.x() - origin.x()) * f.dir.x() + (p.y() - origin.y()) * f.dir.y());
                }
            }
            std::sort(crossings.begin(), crossings.end());
            // Crossings of all loops are paired together: 0, 2, 5, 9 draw 0 to 2 and 5 to 9,
            // leaving the island between.
            for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
                AppendDashes(f, origin, crossings[i], crossings[i + 1], out);
        }
    }
    return out;
}

} // namespace kit

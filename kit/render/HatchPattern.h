#pragma once
// The lines of a hatch pattern inside the hatch's boundary: each family of parallel lines is cut
// by the boundary loops with the odd-even rule (so islands stay empty) and dashed as the family's
// dash lengths say. Works in the hatch's own plane coordinates.
#include "kit/db/Hatch.h"

#include <QPointF>

#include <vector>

namespace kit {

class HatchPattern {
public:
    // Stops adding segments past this many, so that a pattern far too fine for its area cannot
    // exhaust memory; what is made up to then is kept.
    static constexpr std::size_t kMaxSegments = 200000;

    // The segments, as pairs of points, of the pattern lines inside the loops.
    static std::vector<QPointF> segments(const std::vector<Hatch::PatternLine>& lines,
                                         const std::vector<std::vector<QPointF>>& loops);
};

} // namespace kit

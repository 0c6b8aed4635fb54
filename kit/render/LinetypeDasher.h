#pragma once
// Cuts a chain of points into the dashes of a linetype pattern: positive lengths are dashes,
// negative ones gaps, zeros dots. The pattern starts afresh at the chain's first point and runs
// on across its corners. A pattern too fine for the chain (more dashes than a drawing could
// show) leaves the chain whole.
#include <QPointF>

#include <vector>

namespace kit {

class LinetypeDasher {
public:
    // pattern: lengths already scaled to world units.
    explicit LinetypeDasher(std::vector<double> pattern);

    // Whether the pattern draws anything but a continuous line.
    bool isDashed() const { return m_dashed; }
    // The dashes of the chain (closed: back to its first point), each a chain of its own.
    std::vector<std::vector<QPointF>> dash(const std::vector<QPointF>& chain, bool closed) const;

private:
    std::vector<double> m_pattern;
    double m_length = 0.0;
    bool m_dashed = false;
};

} // namespace kit

/*
 * The constructor measures the pattern and decides whether it has dots or gaps; dash then walks
 * the chain segment by segment, using up the current pattern element's remaining length. That
 * remainder and the open dash carry over corners, so a dash may bend. Without a usable pattern the
 * chain comes back in one piece.
 */
#include "kit/render/LinetypeDasher.h"

#include <cmath>

namespace kit {

namespace {

// Above this many pattern repeats on one chain the dashes would be finer than anything shown.
constexpr double kMaxRepeats = 20000.0;

} // namespace

LinetypeDasher::LinetypeDasher(std::vector<double> pattern) : m_pattern(std::move(pattern))
{
    bool gaps = false;
    for (double d : m_pattern) {
        if (!std::isfinite(d)) {
            m_pattern.clear();
            m_length = 0;
            return;
        }
        m_length += std::fabs(d);
        gaps = gaps || d <= 0.0;
    }
    m_dashed = gaps && m_length > 0.0;
}

std::vector<std::vector<QPointF>> LinetypeDasher::dash(const std::vector<QPointF>& chain, bool closed) const
{
    std::vector<QPointF> pts = chain;
    if (closed && !pts.empty())
        pts.push_back(pts.front());
    double total = 0;
    for (std::size_t i = 1; i < pts.size(); ++i)
        total += std::hypot(pts[i].x() - pts[i - 1].x(), pts[i].y() - pts[i - 1].y());
    // m_dashed is tested first because an undashed pattern may have length zero, which must not be
    // divided by.
    if (!m_dashed || total / m_length > kMaxRepeats || pts.size() < 2)
        return {pts};

    std::vector<std::vector<QPointF>> dashes;
    std::size_t element = 0;
    double left = std::fabs(m_pattern[0]);      // of the current pattern element
    bool drawing = m_pattern[0] >= 0.0;
    std::vector<QPointF> current;
    if (drawing)
        current.push_back(pts[0]);
    auto nextElement = [&](const QPointF& at) {
        if (drawing) {
            if (current.size() == 1)
                current.push_back(at);   // a dot
            dashes.push_back(std::move(current));
            current.clear();
        }
        element = (element + 1) % m_pattern.size();
        left = std::fabs(m_pattern[element]);
        drawing = m_pattern[element] >= 0.0;
        if (drawing)
            current.push_back(at);
    };
    for (std::size_t i = 1; i < pts.size(); ++i) {
        QPointF from = pts[i - 1];
        const QPointF to = pts[i];
        double segment = std::hypot(to.x() - from.x(), to.y() - from.y());
        while (segment > 0.0) {
            if (left > segment) {
                left -= segment;
                if (drawing)
                    current.push_back(to);
                break;
            }
            // The element ends within this segment or exactly at its end: pattern 2, -1 on a
            // straight chain of 5 gives 0 to 2 and 3 to 5.
            const double t = left / segment;
            const QPointF at(from.x() + (to.x() - from.x()) * t, from.y() + (to.y() - from.y()) * t);
            // A dot ends where it began, so its point is not added again here; nextElement doubles
            // it.
            if (drawing && (current.empty() || current.back() != at))
                current.push_back(at);
            segment -= left;
            from = at;
            nextElement(at);
        }
    }
    // A single point left here is a dash or dot that started where the chain ends, so it is
    // dropped.
    if (drawing && current.size() >= 2)
        dashes.push_back(std::move(current));
    return dashes;
}

} // namespace kit

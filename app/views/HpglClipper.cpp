/*
 * Cuts polylines and filled areas down to what shows on a page under a set of clip paths, giving
 * open polylines and polygons without separate holes. SetClips reduces the clips to one rectangle
 * plus, when some clip is not a rectangle, one shape; ClipPolyline and FillPieces read that pair,
 * so it has to run before them for a clip to count. Lines are cut segment by segment into
 * parameter intervals and joined up again. Areas go through path intersection, then their contours
 * are sorted by nesting depth and holes are bridged into their outline.
 */
#include "app/views/HpglClipper.h"

#include <algorithm>
#include <cmath>

namespace {

using Interval = std::pair<double, double>; // parameters along a segment, 0 at its start, 1 at its end

// Liang-Barsky: the part of the segment a-b inside the rectangle.
std::optional<Interval> InsideRectangle(const QRectF& rect, const QPointF& a, const QPointF& b)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    // Each q is the distance from a to one side, negative when a lies outside it. With x from 0 to
    // 10 and a segment from x = -5 to 15, the left side gives -5 / -20 = 0.25 and the right 15 /
    // 20 = 0.75, so the middle half is kept.
    const double q[4] = {a.x() - rect.left(), rect.right() - a.x(), a.y() - rect.top(), rect.bottom() - a.y()};
    double t0 = 0.0;
    double t1 = 1.0;
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side: there is no crossing to divide for, so the segment is either
        // wholly beyond the side or not limited by it.
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the segment enters across this side, which raises the start; a
        // positive one means it leaves, which lowers the end.
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return std::nullopt;
    }
    return Interval{t0, t1};
}

// The parts of the segment a-b inside the shape: cut where it crosses the shape's outline and
// keep the pieces whose middle is inside.
std::vector<Interval> InsideShape(const QPainterPath& shape, const QList<QPolygonF>& outline,
                                  const QPointF& a, const QPointF& b)
{
    std::vector<double> cuts{0.0, 1.0};
    const QLineF segment(a, b);
    const double length2 = (b.x() - a.x()) * (b.x() - a.x()) + (b.y() - a.y()) * (b.y() - a.y());
    // A segment without length has no direction to project on and would divide by zero below; it
    // keeps the cuts 0 and 1 and is judged by its point alone.
    if (length2 > 0.0) {
        for (const QPolygonF& contour : outline) {
            for (qsizetype i = 1; i < contour.size(); ++i) {
                QPointF crossing;
                if (segment.intersects(QLineF(contour[i - 1], contour[i]), &crossing) == QLineF::BoundedIntersection) {
                    // Projecting the crossing onto the segment gives its parameter; rounding can
                    // push it slightly past an end, hence the clamp.
                    const double t = ((crossing.x() - a.x()) * (b.x() - a.x()) + (crossing.y() - a.y()) * (b.y() - a.y()))
                        / length2;
                    cuts.push_back(std::clamp(t, 0.0, 1.0));
                }
            }
        }
    }
    std::sort(cuts.begin(), cuts.end());
    std::vector<Interval> inside;
    for (std::size_t i = 1; i < cuts.size(); ++i) {
        const double t0 = cuts[i - 1];
        const double t1 = cuts[i];
        // Crossing the outline at a corner hits two edges and gives the same cut twice; the empty
        // piece between them is skipped.
        if (t1 <= t0 && length2 > 0.0)
            continue;
        const QPointF middle = a + (b - a) * ((t0 + t1) / 2);
        if (!shape.contains(middle))
            continue;
        // Neighbouring pieces that are both inside become one, so cuts 0, 0.3 and 1 with both
        // middles inside give the single interval 0 to 1 and the line is not broken at 0.3.
        if (!inside.empty() && inside.back().second >= t0)
            inside.back().second = t1;
        else
            inside.push_back({t0, t1});
    }
    return inside;
}

// Joins the kept parts of consecutive segments into polylines.
template <typename IntervalsOf>
void Assemble(const QPolygonF& line, IntervalsOf intervalsOf, std::vector<QPolygonF>& pieces)
{
    QPolygonF current;
    bool reachesEnd = false; // the current piece ends at the end of the previous segment
    const auto finish = [&] {
        if (current.size() >= 2)
            pieces.push_back(current);
        current.clear();
    };
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QPointF a = line[i - 1];
        const QPointF b = line[i];
        bool endsAtEnd = false;
        for (const Interval& part : intervalsOf(a, b)) {
            const QPointF from = a + (b - a) * part.first;
            const QPointF to = a + (b - a) * part.second;
            // The piece continues only if this part starts at the segment's start and the last one
            // ran to the previous segment's end; the shared corner is already in current, so just
            // the far end is added.
            if (part.first <= 0.0 && reachesEnd && !current.isEmpty()) {
                current << to;
            } else {
                finish();
                current << from << to;
            }
            endsAtEnd = part.second >= 1.0;
            reachesEnd = endsAtEnd;
        }
        // The line is hidden at the end of this segment, or all along it, so a part starting at 0
        // in the next segment must open a new piece.
        if (!endsAtEnd) {
            finish();
            reachesEnd = false;
        }
    }
    finish();
}

} // namespace

// Recognises an axis-parallel rectangle in any starting corner and turning direction, so that it
// can be clipped by simple comparisons. Four elements are an outline without its closing point,
// five one with it.
std::optional<QRectF> HpglClipper::AsRectangle(const QPainterPath& path)
{
    const int count = path.elementCount();
    if (count < 4 || count > 5)
        return std::nullopt;
    const QRectF box = path.boundingRect();
    // The tolerance grows with the size of the coordinate but is never below 1e-9, so rounding in
    // large coordinates does not disqualify a rectangle.
    const auto near = [](double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(a)); };
    QPolygonF corners;
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        if (element.isCurveTo() || (i > 0 && element.isMoveTo()))
            return std::nullopt;
        const bool onX = near(element.x, box.left()) || near(element.x, box.right());
        const bool onY = near(element.y, box.top()) || near(element.y, box.bottom());
        if (!onX || !onY)
            return std::nullopt;
        corners << QPointF(element.x, element.y);
    }
    // Four corners in turn: the outline's area is the box's.
    double area = 0.0;
    // Corners visited crosswise also lie on the box, but their area cancels to 0, while a 10 by 5
    // box taken in turn gives 100 / 2 = 50. A repeated closing point adds nothing to the sum.
    for (qsizetype i = 0; i < corners.size(); ++i) {
        const QPointF& p = corners[i];
        const QPointF& q = corners[(i + 1) % corners.size()];
        area += p.x() * q.y() - q.x() * p.y();
    }
    if (!near(std::abs(area) / 2, box.width() * box.height()))
        return std::nullopt;
    return box;
}

// Starts again from the whole page, so the given clips replace earlier ones instead of adding to
// them; an empty list leaves the page as the limit.
void HpglClipper::SetClips(const std::vector<QPainterPath>& clips)
{
    m_rect = m_page;
    m_shape.reset();
    for (const QPainterPath& clip : clips) {
        if (const std::optional<QRectF> rect = AsRectangle(clip))
            m_rect = m_rect.intersected(*rect);
        else
            m_shape = m_shape ? m_shape->intersected(clip) : clip;
    }
    // Shapes that do not overlap leave nothing visible, and the rectangle is emptied to record
    // that too.
    if (m_shape && m_shape->isEmpty())
        m_rect = QRectF();
}

// Appends to pieces without clearing it. The shape cuts first and each resulting piece is then cut
// by the rectangle, so one line can give several pieces.
void HpglClipper::ClipPolyline(const QPolygonF& line, std::vector<QPolygonF>& pieces) const
{
    if (IsEmpty() || line.isEmpty())
        return;
    // A single point has no segment for Assemble to walk and would be lost, so it is tested here
    // directly.
    if (line.size() == 1) {
        if (m_rect.contains(line.front()) && (!m_shape || m_shape->contains(line.front())))
            pieces.push_back(line);
        return;
    }
    const auto inRectangle = [this](const QPointF& a, const QPointF& b) {
        std::vector<Interval> parts;
        if (const std::optional<Interval> part = InsideRectangle(m_rect, a, b))
            parts.push_back(*part);
        return parts;
    };
    if (!m_shape) {
        Assemble(line, inRectangle, pieces);
        return;
    }
    // Flattened once for the whole line, as each segment is tested against all of its edges.
    const QList<QPolygonF> outline = m_shape->toSubpathPolygons();
    std::vector<QPolygonF> inShape;
    Assemble(line, [&](const QPointF& a, const QPointF& b) { return InsideShape(*m_shape, outline, a, b); }, inShape);
    for (const QPolygonF& piece : inShape)
        Assemble(piece, inRectangle, pieces);
}

namespace {

// How many of the other contours hold the contour's first point: even for outlines, odd for holes.
std::vector<int> NestingDepths(const QList<QPolygonF>& contours)
{
    std::vector<QRectF> boxes;
    for (const QPolygonF& contour : contours)
        boxes.push_back(contour.boundingRect());
    std::vector<int> depths(contours.size(), 0);
    for (qsizetype i = 0; i < contours.size(); ++i) {
        // One point can stand for the whole contour because contours of a simplified path do not
        // cross each other; front() needs a contour with at least one point.
        const QPointF probe = contours[i].front();
        for (qsizetype j = 0; j < contours.size(); ++j) {
            if (i != j && boxes[j].contains(probe) && contours[j].containsPoint(probe, Qt::OddEvenFill))
                ++depths[i];
        }
    }
    return depths;
}

// The sign tells the turning direction: (0,0), (4,0), (4,3), (0,3) gives 12, and the same corners
// reversed give -12. The last corner is joined to the first, so the polygon may be open or closed.
double SignedArea(const QPolygonF& polygon)
{
    double twice = 0.0;
    for (qsizetype i = 0; i < polygon.size(); ++i) {
        const QPointF& p = polygon[i];
        const QPointF& q = polygon[(i + 1) % polygon.size()];
        twice += p.x() * q.y() - q.x() * p.y();
    }
    return twice / 2;
}

// Drops a repeated closing point, since the code below wraps from the last corner to the first
// itself and would otherwise meet an edge without length.
QPolygonF Open(QPolygonF polygon)
{
    if (polygon.size() > 1 && polygon.front() == polygon.back())
        polygon.removeLast();
    return polygon;
}

// Joins the holes to the outline, each by a horizontal bridge that runs from the hole's
// rightmost corner to the outline on its right and back, so the island becomes one polygon.
// The bridge has no area; scan-line fillers do not even see it. Holes are taken from the right,
// so a bridge never crosses a hole not yet joined.
QPolygonF WithHolesBridged(const QPolygonF& outline, std::vector<QPolygonF> holes)
{
    QPolygonF merged = Open(outline);
    const bool outlineClockwise = SignedArea(merged) < 0;
    std::vector<std::pair<double, QPolygonF>> byRight;
    for (QPolygonF& hole : holes) {
        hole = Open(hole);
        if (hole.size() < 3)
            continue;
        if ((SignedArea(hole) < 0) == outlineClockwise)
            std::reverse(hole.begin(), hole.end()); // opposite turn: holes also under the non-zero rule
        byRight.push_back({hole.boundingRect().right(), hole});
    }
    std::sort(byRight.begin(), byRight.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    for (const auto& [right, hole] : byRight) {
        const qsizetype corner = std::max_element(hole.begin(), hole.end(), [](const QPointF& a, const QPointF& b) {
            return a.x() < b.x();
        }) - hole.begin();
        const QPointF from = hole[corner];
        qsizetype hitEdge = -1;
        double hitX = 0.0;
        for (qsizetype k = 0; k < merged.size(); ++k) {
            const QPointF& a = merged[k];
            const QPointF& b = merged[(k + 1) % merged.size()];
            // Skips edges that do not cross the bridge's height. Counting just one end as above
            // makes a corner at that exact height belong to one side, and leaves out horizontal
            // edges, which would divide by zero below.
            if ((a.y() > from.y()) == (b.y() > from.y()))
                continue;
            const double x = a.x() + (from.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
            // The nearest edge to the right wins; a farther one would take the bridge across other
            // parts of the outline.
            if (x >= from.x() && (hitEdge < 0 || x < hitX)) {
                hitEdge = k;
                hitX = x;
            }
        }
        if (hitEdge < 0)
            continue; // not inside after all: leave it out rather than fill it
        const QPointF hit(hitX, from.y());
        QPolygonF joined;
        // The three extra points are hit, entered twice, and the hole's corner, repeated to close
        // its loop. A square with a square hole thus becomes 4 + 4 + 3 = 11 points.
        joined.reserve(merged.size() + hole.size() + 3);
        joined += merged.mid(0, hitEdge + 1);
        joined << hit;
        for (qsizetype j = 0; j <= hole.size(); ++j)
            joined << hole[(corner + j) % hole.size()];
        joined << hit;
        // The rest of the outline follows the return to hit. When the last edge was hit nothing is
        // left, and the polygon closes from hit to its first corner.
        joined += merged.mid(hitEdge + 1);
        merged = joined;
    }
    return merged;
}

} // namespace

// Returns one polygon per separate visible region. A bridged polygon does not repeat its first
// point at the end, while one without holes is passed on as the path gave it.
std::vector<QPolygonF> HpglClipper::FillPieces(const QPainterPath& area) const
{
    std::vector<QPolygonF> pieces;
    if (IsEmpty() || area.isEmpty())
        return pieces;
    // One outline per region, whatever the fill rule; then cut to the visible area.
    QPainterPath visible = area.simplified();
    if (m_shape)
        visible = visible.intersected(*m_shape);
    // The intersection is skipped when the area already lies wholly within the rectangle.
    if (!m_rect.contains(visible.boundingRect())) {
        QPainterPath rect;
        rect.addRect(m_rect);
        visible = visible.intersected(rect);
    }
    const QList<QPolygonF> contours = visible.toSubpathPolygons();
    const std::vector<int> depths = NestingDepths(contours);
    for (qsizetype i = 0; i < contours.size(); ++i) {
        // Odd depths are holes, which are picked up with their outline below, and fewer than three
        // points enclose no area.
        if (depths[i] % 2 != 0 || contours[i].size() < 3)
            continue;
        std::vector<QPolygonF> holes;
        for (qsizetype j = 0; j < contours.size(); ++j) {
            // Just the holes directly inside this outline count. A ring with an island in it has
            // depths 0, 1 and 2: the ring takes the hole, and the island becomes a piece of its
            // own.
            if (depths[j] == depths[i] + 1 && contours[i].containsPoint(contours[j].front(), Qt::OddEvenFill))
                holes.push_back(contours[j]);
        }
        pieces.push_back(holes.empty() ? contours[i] : WithHolesBridged(contours[i], holes));
    }
    return pieces;
}

#include "office/output/HpglClipper.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using Interval = std::pair<double, double>; // parameters along a segment, 0 at its start, 1 at its end

// Liang-Barsky: the part of the segment a-b inside the rectangle.
std::optional<Interval> InsideRectangle(const QRectF& rect, const QPointF& a, const QPointF& b)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - rect.left(), rect.right() - a.x(), a.y() - rect.top(), rect.bottom() - a.y()};
    double t0 = 0.0;
    double t1 = 1.0;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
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
    if (length2 > 0.0) {
        for (const QPolygonF& contour : outline) {
            for (qsizetype i = 1; i < contour.size(); ++i) {
                QPointF crossing;
                if (segment.intersects(QLineF(contour[i - 1], contour[i]), &crossing) == QLineF::BoundedIntersection) {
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
        if (t1 <= t0 && length2 > 0.0)
            continue;
        const QPointF middle = a + (b - a) * ((t0 + t1) / 2);
        if (!shape.contains(middle))
            continue;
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
            if (part.first <= 0.0 && reachesEnd && !current.isEmpty()) {
                current << to;
            } else {
                finish();
                current << from << to;
            }
            endsAtEnd = part.second >= 1.0;
            reachesEnd = endsAtEnd;
        }
        if (!endsAtEnd) {
            finish();
            reachesEnd = false;
        }
    }
    finish();
}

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
            if ((a.y() > from.y()) == (b.y() > from.y()))
                continue;
            const double x = a.x() + (from.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
            if (x >= from.x() && (hitEdge < 0 || x < hitX)) {
                hitEdge = k;
                hitX = x;
            }
        }
        if (hitEdge < 0)
            continue; // not inside after all: leave it out rather than fill it
        const QPointF hit(hitX, from.y());
        QPolygonF joined;
        joined.reserve(merged.size() + hole.size() + 3);
        joined += merged.mid(0, hitEdge + 1);
        joined << hit;
        for (qsizetype j = 0; j <= hole.size(); ++j)
            joined << hole[(corner + j) % hole.size()];
        joined << hit;
        joined += merged.mid(hitEdge + 1);
        merged = joined;
    }
    return merged;
}

// True when two edges of the contours cross or touch anywhere but at the corner that joins
// neighbours: then the contours do not nest cleanly and the fill rule must be worked out.
bool AnyEdgesMeet(const QList<QPolygonF>& contours)
{
    struct Edge {
        QPointF a, b;
        double left, right;
        qsizetype contour, index, count;
    };
    std::vector<Edge> edges;
    for (qsizetype c = 0; c < contours.size(); ++c) {
        const QPolygonF& contour = contours[c];
        for (qsizetype i = 0; i < contour.size(); ++i) {
            const QPointF& a = contour[i];
            const QPointF& b = contour[(i + 1) % contour.size()];
            edges.push_back({a, b, std::min(a.x(), b.x()), std::max(a.x(), b.x()), c, i, contour.size()});
        }
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& x, const Edge& y) { return x.left < y.left; });
    const auto neighbours = [](const Edge& x, const Edge& y) {
        if (x.contour != y.contour)
            return false;
        const qsizetype step = (x.index - y.index + x.count) % x.count;
        return step == 1 || step == x.count - 1;
    };
    const auto side = [](const QPointF& a, const QPointF& b, const QPointF& p) {
        const double cross = (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
        return cross > 0 ? 1 : (cross < 0 ? -1 : 0);
    };
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const Edge& x = edges[i];
        for (std::size_t j = i + 1; j < edges.size() && edges[j].left <= x.right; ++j) {
            const Edge& y = edges[j];
            if (std::max(x.a.y(), x.b.y()) < std::min(y.a.y(), y.b.y())
                || std::max(y.a.y(), y.b.y()) < std::min(x.a.y(), x.b.y()) || neighbours(x, y))
                continue;
            const int s1 = side(x.a, x.b, y.a), s2 = side(x.a, x.b, y.b);
            const int s3 = side(y.a, y.b, x.a), s4 = side(y.a, y.b, x.b);
            if (s1 * s2 <= 0 && s3 * s4 <= 0)
                return true;
        }
    }
    return false;
}

// Splits contours that neither cross nor touch into islands, by the fill rule: a contour is a
// border where the inside and the outside next to it differ, an outline when its inside is
// filled, a hole when it is not.
void AppendIslands(const QList<QPolygonF>& contours, Qt::FillRule rule, std::vector<QPolygonF>& pieces)
{
    const qsizetype count = contours.size();
    std::vector<double> areas(count);
    std::vector<QRectF> boxes(count);
    for (qsizetype i = 0; i < count; ++i) {
        areas[i] = SignedArea(contours[i]);
        boxes[i] = contours[i].boundingRect();
    }
    // The parent of a contour is the smallest contour around it.
    std::vector<qsizetype> parent(count, -1);
    for (qsizetype i = 0; i < count; ++i) {
        const QPointF probe = contours[i].front();
        for (qsizetype j = 0; j < count; ++j) {
            if (i == j || std::abs(areas[j]) <= std::abs(areas[i]) || !boxes[j].contains(probe)
                || !contours[j].containsPoint(probe, Qt::OddEvenFill))
                continue;
            if (parent[i] < 0 || std::abs(areas[j]) < std::abs(areas[parent[i]]))
                parent[i] = j;
        }
    }
    // Inside each contour: the winding number, or the nesting depth for the even-odd rule.
    std::vector<int> inside(count, 0);
    std::vector<bool> done(count, false);
    const std::function<int(qsizetype)> insideOf = [&](qsizetype i) -> int {
        if (!done[i]) {
            const int own = rule == Qt::WindingFill ? (areas[i] > 0 ? 1 : -1) : 1;
            inside[i] = own + (parent[i] >= 0 ? insideOf(parent[i]) : 0);
            done[i] = true;
        }
        return inside[i];
    };
    const auto filled = [rule](int number) { return rule == Qt::WindingFill ? number != 0 : number % 2 != 0; };

    std::vector<int> role(count, 0); // 1 outline, -1 hole, 0 no border
    for (qsizetype i = 0; i < count; ++i) {
        const bool in = filled(insideOf(i));
        const bool out = parent[i] >= 0 && filled(insideOf(parent[i]));
        role[i] = in == out ? 0 : (in ? 1 : -1);
    }
    for (qsizetype i = 0; i < count; ++i) {
        if (role[i] != 1)
            continue;
        std::vector<QPolygonF> holes;
        for (qsizetype j = 0; j < count; ++j) {
            if (role[j] != -1)
                continue;
            qsizetype border = parent[j];
            while (border >= 0 && role[border] == 0)
                border = parent[border];
            if (border == i)
                holes.push_back(contours[j]);
        }
        pieces.push_back(holes.empty() ? contours[i] : WithHolesBridged(contours[i], holes));
    }
}

} // namespace

std::optional<QRectF> HpglClipper::AsRectangle(const QPainterPath& path)
{
    const int count = path.elementCount();
    if (count < 4 || count > 5)
        return std::nullopt;
    const QRectF box = path.boundingRect();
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
    for (qsizetype i = 0; i < corners.size(); ++i) {
        const QPointF& p = corners[i];
        const QPointF& q = corners[(i + 1) % corners.size()];
        area += p.x() * q.y() - q.x() * p.y();
    }
    if (!near(std::abs(area) / 2, box.width() * box.height()))
        return std::nullopt;
    return box;
}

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
    if (m_shape && m_shape->isEmpty())
        m_rect = QRectF();
    m_shapeOutline = m_shape ? m_shape->toSubpathPolygons() : QList<QPolygonF>();
}

void HpglClipper::ClipPolyline(const QPolygonF& line, std::vector<QPolygonF>& pieces) const
{
    if (IsEmpty() || line.isEmpty())
        return;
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
    std::vector<QPolygonF> inShape;
    Assemble(line, [&](const QPointF& a, const QPointF& b) { return InsideShape(*m_shape, m_shapeOutline, a, b); },
             inShape);
    for (const QPolygonF& piece : inShape)
        Assemble(piece, inRectangle, pieces);
}

QList<QPolygonF> HpglClipper::Flattened(const QPainterPath& path)
{
    // Qt flattens curves to within half a unit; a plotter unit is 1/40 mm, so flatten at a
    // quarter of the size: within 0.05 mm, with half the points.
    constexpr double kCoarser = 4.0;
    QList<QPolygonF> polygons = path.toSubpathPolygons(QTransform::fromScale(1 / kCoarser, 1 / kCoarser));
    const QTransform back = QTransform::fromScale(kCoarser, kCoarser);
    for (QPolygonF& polygon : polygons)
        polygon = back.map(polygon);
    return polygons;
}

std::vector<QPolygonF> HpglClipper::FillPieces(const QPainterPath& area) const
{
    std::vector<QPolygonF> pieces;
    if (IsEmpty() || area.isEmpty())
        return pieces;
    QList<QPolygonF> contours;
    QRectF bounds;
    for (const QPolygonF& contour : Flattened(area)) {
        const QPolygonF open = Open(contour);
        if (open.size() >= 3) {
            contours.append(open);
            bounds |= open.boundingRect();
        }
    }
    if (!m_shape && m_rect.contains(bounds) && !AnyEdgesMeet(contours)) {
        AppendIslands(contours, area.fillRule(), pieces);
        return pieces;
    }
    // Crossing contours or a cut: let Qt work out one outline per region, then cut it.
    QPainterPath flat;
    flat.setFillRule(area.fillRule());
    for (const QPolygonF& contour : contours) {
        flat.addPolygon(contour);
        flat.closeSubpath();
    }
    QPainterPath visible = flat.simplified();
    if (m_shape)
        visible = visible.intersected(*m_shape);
    if (!m_rect.contains(visible.boundingRect())) {
        QPainterPath rect;
        rect.addRect(m_rect);
        visible = visible.intersected(rect);
    }
    QList<QPolygonF> regions;
    for (const QPolygonF& contour : visible.toSubpathPolygons()) {
        const QPolygonF open = Open(contour);
        if (open.size() >= 3)
            regions.append(open);
    }
    AppendIslands(regions, Qt::OddEvenFill, pieces);
    return pieces;
}

#pragma once
// Cuts paint-device geometry to what may be drawn: the page, narrowed by the painter's clip.
// Rectangular clips (the common case) are cut exactly and fast; any other clip shape is cut by
// its outline, with the shape's own fill rule deciding what is inside.
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <optional>
#include <vector>

class HpglClipper {
public:
    explicit HpglClipper(const QRectF& page = QRectF()) : m_page(page), m_rect(page) {}

    // The clip areas in device space, all of which apply; none leaves the page alone.
    void SetClips(const std::vector<QPainterPath>& clips);
    // True when nothing at all can be drawn.
    bool IsEmpty() const { return m_rect.isEmpty(); }

    // Appends the pieces of the open polyline that lie inside. A single point stays when inside.
    void ClipPolyline(const QPolygonF& line, std::vector<QPolygonF>& pieces) const;
    // The area's part inside (under its own fill rule) as polygons that do not overlap, one
    // per island, its holes joined to its outline by bridges without area: each is filled on
    // its own, which keeps a plotter's polygon buffer small, and readers that fill several
    // subpolygons poorly (hp2xx among them) fill them right.
    std::vector<QPolygonF> FillPieces(const QPainterPath& area) const;

    // The path's subpaths as polygons, curves flattened to within 0.05 mm (2 plotter units).
    static QList<QPolygonF> Flattened(const QPainterPath& path);

    // The rectangle that a path is when it is nothing but an axis-parallel rectangle.
    static std::optional<QRectF> AsRectangle(const QPainterPath& path);

private:
    QRectF m_page;
    QRectF m_rect;                       // the page and every rectangular clip
    std::optional<QPainterPath> m_shape; // the other clips, intersected
    QList<QPolygonF> m_shapeOutline;     // its edges, where lines are cut
};

/*
 * Stores drawables as small records in one list, with their geometry kept in side arrays. An adder
 * copies the caller's style into a new item, notes where its geometry will start in the side
 * array, computes its box, and then appends geometry, extents and item together. Geometry too
 * small to draw is refused before anything changes, so no half-added item remains. Items refer to
 * geometry by index, so growth of the arrays does not disturb them.
 */
#include "kit/render/DisplayList.h"

namespace kit {

void DisplayList::addPointsItem(DisplayItem::Kind kind, const std::vector<QPointF>& pts, bool closed,
                                const DisplayItem& style)
{
    if (pts.empty())
        return;
    // Works on a copy because callers reuse one style for several items. The minimum number of
    // points for a kind is checked by the public methods; here only an empty list is turned away.
    DisplayItem item = style;
    item.kind = kind;
    item.closed = closed;
    // Has to be read before the points are appended: with 10 points stored, a triangle gets first
    // 10 and count 3.
    item.first = static_cast<std::uint32_t>(points.size());
    item.count = static_cast<std::uint32_t>(pts.size());
    // The style may carry a box of its own, which would otherwise be merged into this one.
    item.box = DisplayBox();
    for (const QPointF& p : pts)
        item.box.add(p);
    points.insert(points.end(), pts.begin(), pts.end());
    m_extents.add(item.box);
    items.push_back(item);
}

void DisplayList::addPolyline(const std::vector<QPointF>& pts, bool closed, const DisplayItem& style)
{
    if (pts.size() >= 2)
        addPointsItem(DisplayItem::kPolyline, pts, closed, style);
}

void DisplayList::addSegments(const std::vector<QPointF>& pts, const DisplayItem& style)
{
    if (pts.size() >= 2)
        addPointsItem(DisplayItem::kSegments, pts, false, style);
}

void DisplayList::addPoint(const QPointF& p, const DisplayItem& style)
{
    addPointsItem(DisplayItem::kPoint, {p}, false, style);
}

void DisplayList::addFilledPolygon(const std::vector<QPointF>& pts, const DisplayItem& style)
{
    if (pts.size() >= 3)
        addPointsItem(DisplayItem::kFilledPolygon, pts, true, style);
}

void DisplayList::addMask(const std::vector<QPointF>& pts, const DisplayItem& style)
{
    if (pts.size() >= 3)
        addPointsItem(DisplayItem::kMask, pts, true, style);
}

void DisplayList::addFilledPath(const QPainterPath& path, const DisplayItem& style)
{
    if (path.isEmpty())
        return;
    DisplayItem item = style;
    item.kind = DisplayItem::kFilledPath;
    item.first = static_cast<std::uint32_t>(paths.size());
    item.box = DisplayBox::of(path.boundingRect());
    paths.push_back(path);
    m_extents.add(item.box);
    items.push_back(item);
}

void DisplayList::addStrokedPath(const QPainterPath& path, const DisplayItem& style)
{
    if (path.isEmpty())
        return;
    DisplayItem item = style;
    item.kind = DisplayItem::kStrokedPath;
    item.first = static_cast<std::uint32_t>(paths.size());
    item.box = DisplayBox::of(path.boundingRect());
    paths.push_back(path);
    m_extents.add(item.box);
    items.push_back(item);
}

void DisplayList::addImage(const DisplayImage& image, const DisplayItem& style)
{
    // A clip of fewer than three corners encloses no area.
    if (image.picture.isNull() || image.clip.size() < 3)
        return;
    DisplayItem item = style;
    item.kind = DisplayItem::kImage;
    item.first = static_cast<std::uint32_t>(images.size());
    item.box = DisplayBox::of(image.clip.boundingRect());
    images.push_back(image);
    m_extents.add(item.box);
    items.push_back(item);
}

std::uint16_t DisplayList::plotStyleIndex(const QString& name)
{
    if (name.isEmpty())
        return 0;
    // Starts at 1 because slot 0 stands for no style. Names differing only in case share an entry,
    // under the spelling that came first.
    for (std::size_t i = 1; i < plotStyleNames.size(); ++i)
        if (plotStyleNames[i].compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<std::uint16_t>(i);
    // Indices are 16 bits wide. The last one handed out is 65534; after that, new names get 0, no
    // style.
    if (plotStyleNames.size() >= 0xFFFF)
        return 0;
    plotStyleNames.push_back(name);
    return static_cast<std::uint16_t>(plotStyleNames.size() - 1);
}

void DisplayList::addViewport(const DisplayViewport& viewport, const DisplayItem& style)
{
    if (viewport.clip.size() < 3)
        return;
    DisplayItem item = style;
    item.kind = DisplayItem::kViewport;
    item.first = static_cast<std::uint32_t>(viewports.size());
    item.box = DisplayBox::of(viewport.clip.boundingRect());
    viewports.push_back(viewport);
    m_extents.add(item.box);
    items.push_back(item);
}

} // namespace kit

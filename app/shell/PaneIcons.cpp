/*
 * Draws small toolbar and tree icons with QPainter calls on a canvas of 16 by 16 pixels. A lookup
 * maps an image index or command id to a painting function, and Draw runs it on a fresh
 * transparent pixmap, so painter settings left by one picture cannot reach another. Pictures are
 * put together from small helpers, later strokes covering earlier ones. Only the two maps are
 * kept; an icon is painted anew at each request, which needs a running GUI application.
 */
#include "app/shell/PaneIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>
#include <map>

namespace {

using Painting = std::function<void(QPainter&)>;

QIcon Draw(const Painting& paint)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Off so that lines at whole coordinates stay crisp; Magnifier turns it on for its own
    // picture.
    painter.setRenderHint(QPainter::Antialiasing, false);
    paint(painter);
    // The painter must be finished before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

void Sheet(QPainter& p, const QRect& r, const QColor& fill = Qt::white)
{
    p.setPen(QColor(60, 60, 60));
    p.setBrush(fill);
    // With a one pixel pen drawRect reaches one pixel beyond the size: a 10 by 13 rectangle at (2,
    // 1) covers columns 2 to 12 and rows 1 to 14.
    p.drawRect(r);
}

void Lines(QPainter& p, const QRect& r)
{
    p.setPen(QColor(120, 120, 160));
    // For the rectangle of Document, top() is 1 and bottom() is 13, so lines fall at y = 4, 7 and
    // 10, clear of the outline.
    for (int y = r.top() + 3; y < r.bottom() - 1; y += 3)
        p.drawLine(r.left() + 2, y, r.right() - 2, y);
}

void Document(QPainter& p)
{
    const QRect r(2, 1, 10, 13);
    Sheet(p, r);
    Lines(p, r);
}

void Folder(QPainter& p)
{
    p.setPen(QColor(150, 110, 20));
    p.setBrush(QColor(240, 200, 80));
    p.drawRect(1, 4, 13, 9);
    p.drawRect(1, 2, 5, 2);
}

void Check(QPainter& p)
{
    p.setPen(QPen(QColor(20, 150, 40), 2));
    p.drawLine(8, 11, 10, 14);
    p.drawLine(10, 14, 15, 7);
}

void Cross(QPainter& p)
{
    p.setPen(QPen(QColor(210, 30, 30), 2));
    p.drawLine(9, 8, 14, 14);
    p.drawLine(14, 8, 9, 14);
}

void Pages(QPainter& p)
{
    Sheet(p, QRect(5, 1, 9, 11));
    // The front sheet comes second so that its white fill hides part of the back one.
    Sheet(p, QRect(2, 4, 9, 11));
    Lines(p, QRect(2, 4, 9, 11));
}

void Formats(QPainter& p)
{
    Sheet(p, QRect(1, 2, 13, 11));
    p.setPen(QColor(40, 80, 180));
    p.drawRect(3, 4, 9, 7);
    // These two lines box in the lower right corner of the inner frame.
    p.drawLine(8, 8, 12, 8);
    p.drawLine(8, 8, 8, 11);
}

void Page(QPainter& p)
{
    QPainterPath path;
    path.moveTo(3, 1);
    path.lineTo(10, 1);
    path.lineTo(13, 4);
    path.lineTo(13, 14);
    path.lineTo(3, 14);
    path.closeSubpath();
    p.setPen(QColor(60, 60, 60));
    p.setBrush(Qt::white);
    p.drawPath(path);
    p.drawLine(10, 1, 10, 4);
    p.drawLine(10, 4, 13, 4);
}

void Printer(QPainter& p)
{
    Sheet(p, QRect(4, 1, 7, 5));
    p.setPen(QColor(60, 60, 60));
    p.setBrush(QColor(170, 170, 170));
    p.drawRect(1, 6, 13, 6);
    // Drawn last, over the lower edge of the grey body.
    Sheet(p, QRect(4, 10, 7, 5));
}

void Hand(QPainter& p)
{
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.drawLine(7, 1, 7, 14);
    p.drawLine(1, 7, 14, 7);
    p.setBrush(QColor(40, 40, 40));
    p.drawPolygon(QPolygon({QPoint(7, 0), QPoint(5, 3), QPoint(9, 3)}));
    p.drawPolygon(QPolygon({QPoint(7, 15), QPoint(5, 12), QPoint(9, 12)}));
    p.drawPolygon(QPolygon({QPoint(0, 7), QPoint(3, 5), QPoint(3, 9)}));
    p.drawPolygon(QPolygon({QPoint(15, 7), QPoint(12, 5), QPoint(12, 9)}));
}

void Magnifier(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    p.setBrush(QColor(220, 235, 255));
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    p.setPen(QPen(QColor(40, 40, 40), 2.5));
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    p.setPen(QPen(QColor(200, 40, 40), 1, Qt::DotLine));
    // Without this the dotted square would be filled with the lens colour.
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(3.5, 3.5, 5, 5));
}

void Extents(QPainter& p)
{
    Sheet(p, QRect(3, 3, 9, 9));
    p.setPen(QColor(40, 80, 180));
    for (const auto& [a, b] : std::initializer_list<std::pair<QPoint, QPoint>>{
             {QPoint(0, 0), QPoint(3, 3)}, {QPoint(15, 0), QPoint(12, 3)}, {QPoint(0, 15), QPoint(3, 12)},
             {QPoint(15, 15), QPoint(12, 12)}})
        p.drawLine(a, b);
}

const std::map<int, Painting>& TreePaintings()
{
    static const std::map<int, Painting> paintings{
        {PaneIcons::IMAGE_PAGE_LIST, Pages},
        {PaneIcons::IMAGE_FORMAT_LIST, Formats},
        {PaneIcons::IMAGE_GROUP, Folder},
        {PaneIcons::IMAGE_PRINTED, [](QPainter& p) { Document(p); Check(p); }},
        {PaneIcons::IMAGE_PAGE, Page},
        {PaneIcons::IMAGE_NOT_PRINTED, [](QPainter& p) { Document(p); Cross(p); }},
        {PaneIcons::IMAGE_PAPER, Printer},
    };
    return paintings;
}

const std::map<int, Painting>& ToolPaintings()
{
    static const std::map<int, Painting> paintings{
        {1321, Formats},   // the list by sheet format
        {1323, Pages},     // the list by output page
        {1324, Folder},    // the list by drawing file
        {199, Hand},       // real-time pan
        {196, Magnifier},  // window zoom
        {198, Extents},    // show all
    };
    return paintings;
}

QIcon Lookup(const std::map<int, Painting>& paintings, int key)
{
    const auto it = paintings.find(key);
    return it == paintings.end() ? QIcon() : Draw(it->second);
}

} // namespace

QIcon PaneIcons::TreeImage(int index)
{
    return Lookup(TreePaintings(), index);
}

QIcon PaneIcons::ToolButton(int commandId)
{
    return Lookup(ToolPaintings(), commandId);
}

/*
 * Reads a drawing, picks a layout by name and paints it through a temporary DisplayDevice.
 * Rendering sets up the layout's views first, then measures the block's display list and points
 * the active view straight down at the centre of its extents. Colour mode and size are set before
 * the one update that paints.
 */
#include "kit/render/LayoutPicture.h"

#include "kit/file/DrawingFile.h"
#include "kit/file/ExternalReferences.h"
#include "kit/render/DrawingContext.h"

#include <QPainter>

namespace kit {

std::unique_ptr<Database> LayoutPicture::readDrawing(const QString& path, Error* error)
{
    std::unique_ptr<Database> drawing = DrawingFile::read(path, error);
    if (drawing)
        ExternalReferences::load(*drawing, path);
    return drawing;
}

const Layout* LayoutPicture::findLayout(const Database& database, const QString& name)
{
    for (const Layout* layout : database.layouts())
        if (layout->layoutName.compare(name, Qt::CaseInsensitive) == 0)
            return layout;
    return nullptr;
}

QImage LayoutPicture::render(DrawingContext& context, const Layout& layout, const QSize& size, int colorMode)
{
    QImage image(size, QImage::Format_RGB32);
    // The early returns below hand back this plain white image.
    image.fill(Qt::white);
    DisplayDevice device;
    const Database* db = context.database().get();
    const BlockRecord* block = db ? db->blockOfLayout(layout) : nullptr;
    if (!block || !device.setupLayoutViews(layout, context))
        return image;
    const auto list = context.displayList(*block);
    const QRectF extents = list ? list->extents().rect() : QRectF();
    if (extents.isNull())
        return image;
    // The thousandth of the other side keeps a flat drawing's view from having no height or width:
    // extents of 100 by 0 give 104 by 0.104.
    const double fw = std::max(extents.width(), extents.height() * 1e-3) * 1.04;
    const double fh = std::max(extents.height(), extents.width() * 1e-3) * 1.04;
    const Point3 target{extents.center().x(), extents.center().y(), 0};
    device.activeView()->setView(Point3{target.x, target.y, 1}, target, Point3{0, 1, 0}, fw, fh);
    device.setColorMode(colorMode);
    device.onSize(QRect(QPoint(0, 0), size));
    QPainter painter(&image);
    device.update(painter);
    return image;
}

} // namespace kit

/*
 * Paints the program's icon in code at seven sizes. Each size is drawn afresh from the same
 * coordinates instead of being scaled from one bitmap.
 */
#include "app/shell/ProgramIcon.h"

#include <QPainter>
#include <QPixmap>

namespace {

QPixmap DrawIcon(int size)
{
    QPixmap picture(size, size);
    // A new pixmap has undefined content; without this the corners outside the rounded tile would
    // show it.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // All shapes use a 64 x 64 grid: at size 16 the factor is 0.25, so the 60-unit tile is 15
    // pixels wide.
    painter.scale(size / 64.0, size / 64.0);
    // The blue tile, the white sheet, its frame and title block.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x5f, 0xa8));
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(10, 14, 44, 36));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0x1f, 0x5f, 0xa8), 2));
    painter.drawRect(QRectF(15, 17, 36, 30));
    painter.drawRect(QRectF(33, 38, 18, 9));
    painter.drawLine(QPointF(33, 42.5), QPointF(51, 42.5));
    return picture;
}

} // namespace

QIcon ProgramIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(DrawIcon(size));
    return icon;
}

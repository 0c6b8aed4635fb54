/*
 * Overlays the menu font's weight, slant and size, in points or else pixels, on the application's
 * font.
 */
#include "app/shell/PaneFont.h"

#include <QApplication>

QFont PaneFont::Font()
{
    QFont font = QApplication::font();
    const QFont menu = QApplication::font("QMenu");
    // pointSizeF() is -1 for a font sized in pixels.
    if (menu.pointSizeF() > 0)
        font.setPointSizeF(menu.pointSizeF());
    else if (menu.pixelSize() > 0)
        font.setPixelSize(menu.pixelSize());
    font.setWeight(menu.weight());
    font.setItalic(menu.italic());
    return font;
}

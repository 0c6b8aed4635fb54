/*
 * Gives the page a white background, which auto-fill paints from the palette.
 */
#include "app/shell/BasicStructureView.h"

BasicStructureView::BasicStructureView(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
}

#pragma once
// A picture of one layout of a drawing, fitted to what the layout shows: for checking drawings by
// eye and for comparing the display with reviewed pictures.
#include "kit/db/Database.h"
#include "kit/db/Error.h"
#include "kit/render/DisplayDevice.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

namespace kit {

class DrawingContext;

class LayoutPicture {
public:
    // Reads a DWG or DXF file (DrawingFile::read: told apart by the content) with its external
    // references (ExternalReferences::load); null and the error when it cannot be read.
    static std::unique_ptr<Database> readDrawing(const QString& path, Error* error);
    // The layout of that name, without regard to case; null when the drawing has none.
    static const Layout* findLayout(const Database& database, const QString& name);
    // Paints the layout on white into an image of that size, its drawing centred and fitted with
    // a border of 2 % all round.
    static QImage render(DrawingContext& context, const Layout& layout, const QSize& size,
                         int colorMode = DisplayDevice::kColor);
};

} // namespace kit

#pragma once
#include "kit/db/Object.h"

namespace kit {

// IMAGEDEF: the picture file an IMAGE shows.
class RasterImageDef : public Object {
public:
    RasterImageDef() : Object(QStringLiteral("IMAGEDEF")) {}
    QString fileName;
    double widthPixels = 0.0;
    double heightPixels = 0.0;
    double pixelWidth = 1.0;   // size of one pixel in resolution units
    double pixelHeight = 1.0;
    bool loaded = true;
    int resolutionUnits = 0;   // 0 none, 2 centimetres, 5 inches
};

} // namespace kit

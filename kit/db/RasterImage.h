#pragma once
#include "kit/db/Entity.h"

#include <vector>

namespace kit {

// IMAGE: a picture placed by its lower-left corner and the vectors of one pixel along u and v.
class RasterImage : public Entity {
public:
    enum DisplayFlag : int { kShow = 1, kShowUnaligned = 2, kClip = 4, kTransparent = 8 };

    RasterImage() : Entity(QStringLiteral("IMAGE")) {}
    Point3 origin;
    Point3 uVector{1, 0, 0};
    Point3 vVector{0, 1, 0};
    double widthPixels = 0.0;
    double heightPixels = 0.0;
    Handle imageDef;            // the RasterImageDef
    Handle imageDefReactor;
    int displayFlags = kShow | kShowUnaligned;
    bool clipping = false;
    int brightness = 50;
    int contrast = 50;
    int fade = 0;
    std::vector<Point3> clipBoundary;
};

} // namespace kit

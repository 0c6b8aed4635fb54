#pragma once
#include "kit/db/Entity.h"

namespace kit {

// VIEWPORT entity of a paper-space layout. The first one of a layout (id 1) is the sheet's
// overall viewport.
class Viewport : public Entity {
public:
    Viewport() : Entity(QStringLiteral("VIEWPORT")) {}

    Point3 center;              // paper-space centre
    double width = 0.0;         // paper-space size
    double height = 0.0;
    int status = 0;             // stacking order; 0 off, negative off screen
    int id = 0;
    Point3 viewCenter;          // model-space view centre (x, y)
    Point3 snapBase;
    Point3 viewDirection{0, 0, 1};
    Point3 viewTarget;
    double lensLength = 50.0;
    double viewHeight = 0.0;    // model-space height shown
    double twistAngle = 0.0;    // radians
    int flags = 0;              // status flags (group 90)
    QString plotStyleSheet;
    int renderMode = 0;
};

} // namespace kit

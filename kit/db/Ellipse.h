#pragma once
#include "kit/db/Entity.h"

namespace kit {

// ELLIPSE: centre, end of the major axis relative to the centre, minor/major ratio, and the
// start and end parameters in radians (0 and 2 pi for a full ellipse). World coordinates.
class Ellipse : public Entity {
public:
    Ellipse() : Entity(QStringLiteral("ELLIPSE")) {}
    Point3 center;
    Point3 majorAxis{1, 0, 0};
    double ratio = 1.0;
    double startParam = 0.0;
    double endParam = 6.283185307179586;
    Point3 normal{0, 0, 1};
};

} // namespace kit

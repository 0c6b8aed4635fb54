#pragma once
#include "kit/db/Entity.h"

namespace kit {

// ARC. Angles in radians, counter-clockwise from the x axis of the entity's coordinate system.
class Arc : public Entity {
public:
    Arc() : Entity(QStringLiteral("ARC")) {}
    Point3 center;
    double radius = 0.0;
    double startAngle = 0.0;
    double endAngle = 0.0;
    double thickness = 0.0;
    Point3 normal{0, 0, 1};
};

} // namespace kit

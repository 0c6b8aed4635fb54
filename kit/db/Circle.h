#pragma once
#include "kit/db/Entity.h"

namespace kit {

// CIRCLE.
class Circle : public Entity {
public:
    Circle() : Entity(QStringLiteral("CIRCLE")) {}
    Point3 center; // in the entity's own coordinate system (see normal)
    double radius = 0.0;
    double thickness = 0.0;
    Point3 normal{0, 0, 1};
};

} // namespace kit

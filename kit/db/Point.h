#pragma once
#include "kit/db/Entity.h"

namespace kit {

// POINT.
class Point : public Entity {
public:
    Point() : Entity(QStringLiteral("POINT")) {}
    Point3 position;
    double thickness = 0.0;
    double xAxisAngle = 0.0;
    Point3 normal{0, 0, 1};
};

} // namespace kit

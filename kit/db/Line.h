#pragma once
#include "kit/db/Entity.h"

namespace kit {

// LINE.
class Line : public Entity {
public:
    Line() : Entity(QStringLiteral("LINE")) {}
    Point3 start;
    Point3 end;
    double thickness = 0.0;
    Point3 normal{0, 0, 1};
};

} // namespace kit

#pragma once
#include "kit/db/Entity.h"

namespace kit {

// SOLID, TRACE and 3DFACE: four corners (the fourth equal to the third for a triangle).
class Solid : public Entity {
public:
    Solid() : Solid(QStringLiteral("SOLID")) {}
    explicit Solid(QString typeName) : Entity(std::move(typeName)) {}

    Point3 corners[4];
    double thickness = 0.0;
    int invisibleEdges = 0; // 3DFACE only
    Point3 normal{0, 0, 1};
};

} // namespace kit

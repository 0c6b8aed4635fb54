#pragma once
#include "kit/db/Entity.h"

#include <vector>

namespace kit {

// LEADER.
class Leader : public Entity {
public:
    Leader() : Entity(QStringLiteral("LEADER")) {}
    QString dimStyle = QStringLiteral("Standard");
    bool hasArrowhead = true;
    int pathType = 0;              // 0 straight, 1 spline
    std::vector<Point3> vertices;
    Handle annotation;
    Point3 normal{0, 0, 1};
};

} // namespace kit

#pragma once
#include "kit/db/Entity.h"

#include <vector>

namespace kit {

// SPLINE: a NURBS curve by its control points and knots, or by fit points.
class Spline : public Entity {
public:
    enum Flag : int { kClosed = 1, kPeriodic = 2, kRational = 4, kPlanar = 8, kLinear = 16 };

    Spline() : Entity(QStringLiteral("SPLINE")) {}

    int flags = 0;
    int degree = 3;
    std::vector<double> knots;
    std::vector<Point3> controlPoints;
    std::vector<double> weights;     // empty when every weight is 1
    std::vector<Point3> fitPoints;
    Point3 startTangent;
    Point3 endTangent;
    double knotTolerance = 1e-10;
    double controlTolerance = 1e-10;
    double fitTolerance = 1e-10;
    Point3 normal{0, 0, 1};
};

} // namespace kit

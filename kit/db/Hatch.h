#pragma once
#include "kit/db/Entity.h"

#include <vector>

namespace kit {

// HATCH: fill pattern and boundary loops in the entity's coordinate system.
class Hatch : public Entity {
public:
    struct Edge {
        enum Type : int { kLine = 1, kArc = 2, kEllipse = 3, kSpline = 4 };
        int type = kLine;
        Point3 start;             // line; spline: first control point
        Point3 end;               // line; spline: last control point
        Point3 center;            // arc and ellipse
        Point3 majorAxis;         // ellipse, relative to the centre
        double radius = 0.0;      // arc radius, or the ellipse's minor/major ratio
        double startAngle = 0.0;  // radians
        double endAngle = 0.0;
        bool counterClockwise = true;
        // Spline: its NURBS curve (weights empty when all are 1) and, from 2010, the points it
        // was drawn through with the tangents at its ends (empty, and 0, when the file has none).
        int degree = 3;
        bool rational = false;
        bool periodic = false;
        std::vector<double> knots;
        std::vector<Point3> controlPoints;
        std::vector<double> weights;
        std::vector<Point3> fitPoints;
        Point3 startTangent;
        Point3 endTangent;
    };
    struct Loop {
        enum Flag : int { kExternal = 1, kPolyline = 2, kDerived = 4, kTextbox = 8, kOutermost = 16 };
        int flags = 0;
        // Polyline loop: x, y, bulge per vertex.
        std::vector<Point3> vertices;
        bool closed = true;
        // Edge loop.
        std::vector<Edge> edges;
    };

    // One family of parallel pattern lines, as the drawing stores it (already scaled and
    // turned by the hatch's pattern scale and angle): lines through base, repeated by offset,
    // dashed by dashes (positive dashes, negative gaps, 0 dots; empty for a solid line).
    struct PatternLine {
        double angle = 0.0;       // radians
        Point3 base;
        Point3 offset;
        std::vector<double> dashes;
    };

    Hatch() : Entity(QStringLiteral("HATCH")) {}

    QString patternName;
    bool solidFill = false;
    bool associative = false;
    int style = 0;
    int patternType = 1;
    double patternAngle = 0.0;  // radians
    double patternScale = 1.0;
    double elevation = 0.0;
    Point3 normal{0, 0, 1};
    std::vector<Loop> loops;
    std::vector<PatternLine> patternLines; // empty for a solid fill
    std::vector<Point3> seedPoints;         // points inside the areas the hatch fills (x, y)
};

} // namespace kit

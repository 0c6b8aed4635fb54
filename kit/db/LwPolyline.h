#pragma once
#include "kit/db/Entity.h"

#include <vector>

namespace kit {

// LWPOLYLINE: 2D vertices in the entity's coordinate system at one elevation.
class LwPolyline : public Entity {
public:
    struct Vertex {
        double x = 0.0;
        double y = 0.0;
        double bulge = 0.0;      // tan(included angle / 4) of the segment that starts here
        double startWidth = 0.0;
        double endWidth = 0.0;
        friend bool operator==(const Vertex&, const Vertex&) = default;
    };

    LwPolyline() : Entity(QStringLiteral("LWPOLYLINE")) {}

    std::vector<Vertex> vertices;
    bool closed = false;
    bool plinegen = false;
    double constantWidth = 0.0;
    double elevation = 0.0;
    double thickness = 0.0;
    Point3 normal{0, 0, 1};

    // True when any vertex has its own start or end width.
    bool hasWidths() const
    {
        for (const Vertex& v : vertices)
            if (v.startWidth != 0.0 || v.endWidth != 0.0)
                return true;
        return false;
    }
};

} // namespace kit

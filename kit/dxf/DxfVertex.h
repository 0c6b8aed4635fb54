#pragma once
// A VERTEX record while it is read or written; the polyline keeps it as a Polyline::Vertex.
#include "kit/db/Entity.h"
#include "kit/db/Polyline.h"

namespace kit {

class DxfVertex : public Entity {
public:
    DxfVertex() : Entity(QStringLiteral("VERTEX")) {}
    Polyline::Vertex vertex;
    int polylineFlags = 0; // of the owner, for the writer's subclass marker
};

} // namespace kit

#pragma once
// A control vertex of a non-rational curve: x, y, z.
#include "geometry/CVertex.h"

class C3Vertex : public CVertex {
public:
    C3Vertex() : CVertex(3) {}
};

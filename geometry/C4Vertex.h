#pragma once
// A control vertex of a rational curve: the homogeneous x w, y w, z w and the weight w.
#include "geometry/CVertex.h"

class C4Vertex : public CVertex {
public:
    C4Vertex() : CVertex(4) {}
};

#pragma once
// An abstract point map taken by every transforming, extents and linearising operation.
#include "geometry/C3Point.h"
#include "geometry/CGeoObject.h"
#include "geometry/GeoDefs.h"

class CPointArray;

class CTransform : public CGeoObject {
public:
    // A new copy for a curve that keeps the map beyond its caller's lifetime (caller owns); none
    // when the kind cannot be copied or memory runs out.
    virtual CTransform* Clone() const { return nullptr; }
    // 1 for an affine map.
    virtual int Affine() const { return 0; }
    virtual GeoStatus ApplyToPoint(C3Point p, C3Point& q) const = 0;
    // -1: the base cannot map directions.
    virtual GeoStatus ApplyToVector(C3Point v, C3Point& w) const;
    // Maps every point in place.
    virtual GeoStatus ApplyToPointArray(CPointArray& points) const;
    // 2100 when out holds fewer points than in.
    virtual GeoStatus ApplyToPointArray(const CPointArray& in, CPointArray& out) const;
};

#pragma once
// The abstract surface. The base answers -1 (not available) for what a kind does not supply, 0
// for its tests and -1.0 for a distance.
#include "geometry/C3Point.h"
#include "geometry/C3Vector.h"
#include "geometry/CGeoObject.h"
#include "geometry/GeoDefs.h"

class CRay;
class CTransform;

enum SURFACETYPE : int { SURFACE_PLANE = 0 };

class CSurface : public CGeoObject {
public:
    CSurface() = default;
    CSurface(const CSurface&) = default;
    CSurface& operator=(const CSurface&) = default;
    ~CSurface() override;

    // A new copy (caller owns); none when memory runs out.
    virtual CSurface* Clone() const = 0;
    virtual SURFACETYPE Type() const = 0;
    virtual GeoStatus Transform(CTransform& transform);
    // A new transformed copy, or none with the failing status.
    virtual GeoStatus TransformCopy(CTransform& transform, CSurface*& result) const;
    virtual GeoStatus Evaluate(double u, double v, C3Point& point) const;
    // The nearest point and its surface coordinates (w the signed height).
    virtual GeoStatus NearestPoint(C3Point point, C3Point& nearest, double& u, double& v, double& w) const;
    // 1 when the ray's line meets the surface; distance from the ray's start.
    virtual int HitTest(const CRay& ray, double& distance) const;
    // The point moved along direction onto the surface; with as2D in the surface's own coordinates.
    virtual GeoStatus ProjectPoint(const C3Point& point, const C3Vector& direction, C3Point& result,
                                   bool as2D) const;
    virtual GeoStatus ProjectVector(const C3Vector& vector, const C3Vector& direction, C3Vector& result,
                                    bool as2D) const;
    virtual int Equal(const CSurface& other) const;
    virtual double DistanceTo(const C3Point& point) const;
};

#pragma once
// A plane with its own coordinate system: origin O, unit normal N and unit u axis U. Plane
// coordinates (u, v, w) are coordinates in the frame of O with axes U, N x U and N, w being the
// signed height above the plane. Curves project themselves onto planes, and the plane is the
// local frame of arcs and control points.
#include <memory>

#include "geometry/CAffine.h"
#include "geometry/CSurface.h"

class CLine;

enum PLANETYPE : int { PLANE_XY = 0, PLANE_YZ = 1, PLANE_ZX = 2, PLANE_OTHER = 3 };

class CPlane : public CSurface {
public:
    // The world xy plane.
    CPlane();
    // The world plane of that type through the origin (0 xy, 1 yz, anything else zx).
    explicit CPlane(PLANETYPE type);
    // N is the unit normal (+Z for a zero normal). The u axis is the given axis normalised, or
    // (1, 0, 0), or (0, 1, 0) when that equals N; an axis not perpendicular to N is made so.
    CPlane(const C3Point& origin, const C3Vector& normal, const C3Vector& uAxis);
    explicit CPlane(const C3Vector& normal);
    CPlane(const CPlane& other);
    CPlane& operator=(const CPlane& other);
    ~CPlane() override;

    CSurface* Clone() const override;
    SURFACETYPE Type() const override { return SURFACE_PLANE; }
    // Origin through ApplyToPoint, normal and axis through ApplyToVector, then normalised (and
    // the axis made perpendicular to the normal again). A failing transform, or one that leaves
    // no normal (2104), changes nothing.
    GeoStatus Transform(CTransform& transform) override;
    GeoStatus TransformCopy(CTransform& transform, CSurface*& result) const override;
    // O + u U + v unit(N x U).
    GeoStatus Evaluate(double u, double v, C3Point& point) const override;
    GeoStatus NearestPoint(C3Point point, C3Point& nearest, double& u, double& v, double& w) const override;
    // 0 when the ray runs parallel to the plane; the ray's sense is not tested.
    int HitTest(const CRay& ray, double& distance) const override;
    // -1 (nothing written) when the direction runs parallel to the plane.
    GeoStatus ProjectPoint(const C3Point& point, const C3Vector& direction, C3Point& result,
                           bool as2D) const override;
    GeoStatus ProjectVector(const C3Vector& vector, const C3Vector& direction, C3Vector& result,
                            bool as2D) const override;
    // A plane with the same origin (within 1e-9 per coordinate) and exactly the same N and U.
    int Equal(const CSurface& other) const override;
    // N . (O - point): positive below the plane.
    double DistanceTo(const C3Point& point) const override;

    void SetOrigin(const C3Point& origin);
    void SetNormal(const C3Vector& normal);
    void SetUAxis(const C3Vector& uAxis);
    C3Point GetOrigin() const { return m_origin; }
    const C3Vector& GetNormal() const { return m_normal; }
    C3Vector GetUAxis() const { return m_uAxis; }
    // The map from world to plane coordinates (built once and kept).
    CAffine WcsToEcsTransform() const;

    C3Point Mirror(const C3Point& point) const;
    int IsOnPlane(const C3Point& point) const;
    // Opposite normals do not count as parallel.
    int IsParallelTo(const CPlane& other) const;
    int IsPerpendicularTo(const CPlane& other) const;
    // The common point of this plane and a and b; 0 when they have none or a line of them.
    int IntersectWith(const CPlane& a, const CPlane& b, C3Point& point) const;
    // The infinite line common to the two planes (caller owns); null for parallel planes.
    CLine* IntersectWith(const CPlane& other) const;
    PLANETYPE PlaneType() const;

private:
    void Build(const C3Point& origin, const C3Point& normal, const C3Point* uAxis);
    const CAffine& ToPlane() const;
    C3Point PlaneCoordinates(const C3Point& point) const;

    C3Point m_origin;
    C3Vector m_normal;
    C3Vector m_uAxis;
    // World to plane coordinates, built on demand; dropped by every change of the frame.
    mutable std::unique_ptr<CAffine> m_pToPlane;
};

// How a curve projects one of its defining points onto a plane (the line family and polylines):
// along direction when given; otherwise the world planes drop a coordinate (type 0 gives (x, y,
// 0); type 1 (0, y, z), or (y, z, 0) with as2D; type 2 (x, 0, z), or (z, x, 0) with as2D) and any
// other plane projects along its negated normal. The projection's status.
GeoStatus ProjectCurvePoint(const CPlane& plane, const C3Vector* direction, bool as2D, const C3Point& point,
                            C3Point& result);

#pragma once
// Axis-aligned bounding box. An empty box has every minimum at the largest double and every
// maximum at its negative, so that the first Update sets both bounds. A nonzero flag of Contain and
// Overlap compares x and y only.
#include "geometry/C3Point.h"

class CTransform;

enum PointBoxPosition { POINT_OUTSIDE = 0, POINT_INSIDE = 1, POINT_ON_EDGE = 2, POINT_AT_CORNER = 3 };

class CExtents {
public:
    CExtents();
    CExtents(double xmin, double xmax, double ymin, double ymax, double zmin, double zmax);
    CExtents(const CExtents&) = default;
    CExtents& operator=(const CExtents&) = default;
    virtual ~CExtents();

    void Reset();
    double& MinX() { return m_minX; }
    double& MaxX() { return m_maxX; }
    double& MinY() { return m_minY; }
    double& MaxY() { return m_maxY; }
    double& MinZ() { return m_minZ; }
    double& MaxZ() { return m_maxZ; }
    double MinX() const { return m_minX; }
    double MaxX() const { return m_maxX; }
    double MinY() const { return m_minY; }
    double MaxY() const { return m_maxY; }
    double MinZ() const { return m_minZ; }
    double MaxZ() const { return m_maxZ; }

    void Update(const C3Point& p);
    void UpdateX(const C3Point& p);
    void UpdateY(const C3Point& p);
    void UpdateZ(const C3Point& p);
    // Adds the point t maps p to (p itself without t).
    void Update(const C3Point& p, CTransform* t);
    void Update(const CExtents& other);
    void Inflate(double d);

    // Strictly inside; a point on the boundary is not contained.
    int Contain(const C3Point& p, int flag) const;
    // b inside this box, equality allowed.
    int Contain(const CExtents& b, int flag) const;
    // Touching or overlapping within 1e-6 on every compared axis.
    int Overlap(const CExtents& b, int flag) const;
    // Range of direction.x x + direction.y y over the corners of the XY rectangle.
    void GetMinMax(const C3Point& direction, double& low, double& high) const;

private:
    double m_minX, m_maxX, m_minY, m_maxY, m_minZ, m_maxZ;
};

// Classifies p against the rectangle with corners[1] as one corner and corners[0] and corners[2]
// as the far ends of the two sides that meet there.
PointBoxPosition IsPointIn2DBox(const C3Point& p, const C3Point* corners, double tol);

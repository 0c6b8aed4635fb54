#pragma once
// The control points of a spline: a point array whose indices wrap around, so that a periodic
// curve can address points beyond either end (index -1 is the last point, index n the first). For
// a rational curve the points are stored homogeneous (x w, y w, z w); the weights are the curve's.
//
// An empty array has no index to wrap into: element access gives a scratch point that belongs to
// no element, IndexInRange answers -1 and the other indexed operations do nothing (StartAt reports
// 2100); inserting into an empty array puts the point first.
#include "geometry/C3Vector.h"
#include "geometry/CPointArray.h"
#include "geometry/GeoDefs.h"

class CPlane;

class CControlPoints : public CPointArray {
public:
    CControlPoints();
    // n points at the origin; 2 when memory runs out.
    CControlPoints(int n, GeoStatus& status);
    CControlPoints(const CPointArray& source, GeoStatus& status);
    CControlPoints(const CControlPoints& source, GeoStatus& status);
    CControlPoints(const CControlPoints& source);
    // Reads the point array's packed form and advances the cursor.
    CControlPoints(unsigned char*& cursor, GeoStatus& status);
    CControlPoints& operator=(const CControlPoints& source);
    // Every coordinate of every point becomes v.
    CControlPoints& operator=(double v);
    ~CControlPoints() override;

    C3Point& operator[](int i);
    const C3Point& operator[](int i) const;
    // The wrapped index; -1 for an empty array.
    int IndexInRange(int i) const;
    void Set(int i, const C3Point& point);
    // Opens count places (at the origin) before the wrapped index i.
    GeoStatus MakeRoom(int i, int count);
    GeoStatus Insert(const C3Point& point, int i);
    // Removes count points from the wrapped index i on, continuing at the front.
    void Remove(int i, int count);
    // Rotates the points so that the one at the wrapped index k comes first.
    GeoStatus StartAt(int k);

    // The length of the polygon through the points in order.
    double DistanceSum() const;
    // 1 when all points lie in one plane: the plane of the widest triangle the points span (any
    // plane for points on one line), tested by the direction of each step between consecutive
    // points.
    int IsPlanar() const;
    // A new array (caller owns) of the points projected onto plane: along direction when given,
    // otherwise as curves project their points (see ProjectCurvePoint). None when memory runs out
    // or a point cannot be projected.
    CControlPoints* ProjectTo(const CPlane& plane, const C3Vector* direction, bool inPlane) const;

private:
    // The element at a wrapped index of a non-empty array.
    int Wrap(int i) const;
};

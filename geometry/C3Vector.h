#pragma once
// A CVector of three components, mixing with points.
#include "geometry/C3Point.h"
#include "geometry/CVector.h"

class C3Vector : public CVector {
public:
    C3Vector();
    C3Vector(double x, double y, double z);
    C3Vector(const C3Point& p);
    C3Vector(const CVector& v);
    C3Vector(const C3Vector& v);
    C3Vector& operator=(const C3Point& p);
    C3Vector& operator=(const C3Vector& v);

    using CVector::operator+;
    using CVector::operator-;

    double X() const { return At(0); }
    double Y() const { return At(1); }
    double Z() const { return At(2); }
    void Set(double x, double y, double z);
    C3Point AsPoint() const { return C3Point(At(0), At(1), At(2)); }
    double GetLength() const { return Magnitude(); }

    C3Vector operator^(const C3Vector& w) const;
    C3Vector Negate() const;
    // Negates in place.
    C3Vector& operator-();

    C3Point operator+(const C3Point& p) const { return AsPoint() + p; }
    C3Point operator-(const C3Point& p) const { return AsPoint() - p; }

    // Both expect unit vectors.
    int IsPerpendicularTo(const C3Vector& w) const;
    int IsParallelTo(const C3Vector& w) const;
    // Distance of this vector's tip from the line along the unit vector w.
    double GetDistanceTo(const C3Vector& w) const;
    double GetAngleTo(const C3Vector& w) const;
    // Full-turn angle measured about reference.
    double GetAngleTo(const C3Vector& w, const C3Vector& reference) const;
    // Rotates in place about axis.
    C3Vector& RotatedBy(double angle, const C3Vector& axis);
};

inline C3Point operator+(const C3Point& p, const C3Vector& v)
{
    return p + v.AsPoint();
}

inline C3Point operator-(const C3Point& p, const C3Vector& v)
{
    return p - v.AsPoint();
}

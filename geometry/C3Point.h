#pragma once
// The 3D point of the geometry library, used for points, directions and normals alike, and the
// free point functions. Where a plane normal is needed and none is given, it is +Z.
#include <cstdint>

#include "geometry/GeoDefs.h"

// A plain 2D point, used only for conversion.
struct tagWCPoint {
    double x = 0.0;
    double y = 0.0;
};

// A point of two 32-bit integers (the window system's pixel point).
struct tagPOINT {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

class C3Point {
public:
    C3Point() = default;
    C3Point(double x, double y, double z) : x(x), y(y), z(z) {}
    C3Point(const tagWCPoint& p) : x(p.x), y(p.y), z(0.0) {}
    C3Point(const tagPOINT& p) : x(p.x), y(p.y), z(0.0) {}
    C3Point& operator=(const tagWCPoint& p);
    C3Point& operator=(double v);
    operator tagWCPoint() const { return tagWCPoint{x, y}; }
    operator double*() { return &x; }
    operator const double*() const { return &x; }

    double X() const { return x; }
    double Y() const { return y; }
    double Z() const { return z; }
    double Coordinate(int i) const { return (&x)[i]; }
    void SetX(double v) { x = v; }
    void SetY(double v) { y = v; }
    void SetZ(double v) { z = v; }

    C3Point operator+(const C3Point& q) const { return C3Point(x + q.x, y + q.y, z + q.z); }
    C3Point operator-(const C3Point& q) const { return C3Point(x - q.x, y - q.y, z - q.z); }
    C3Point operator-() const { return C3Point(-x, -y, -z); }
    C3Point& operator+=(const C3Point& q);
    C3Point& operator-=(const C3Point& q);
    C3Point operator*(double s) const { return C3Point(x * s, y * s, z * s); }
    C3Point& operator*=(double s);
    C3Point operator/(double s) const;
    C3Point& operator/=(double s);
    double operator*(const C3Point& q) const { return x * q.x + y * q.y + z * q.z; }
    C3Point operator^(const C3Point& q) const;

    // Every coordinate within 1e-9 (strictly).
    int operator==(const C3Point& q) const;
    int operator!=(const C3Point& q) const { return !(*this == q); }
    // Every coordinate within tol (strictly).
    int Equal(const C3Point& q, double tol) const;

    // Length by GeoFsqrt; 0 when the squared length is below 1e-15.
    double Norm() const;
    double DistanceTo(const C3Point& q) const { return (*this - q).Norm(); }
    // Scales to unit length; 2103 (point unchanged) when the length is at most 1e-9.
    GeoStatus Unitize();
    // Becomes axis x point; axis +Z when none is given.
    void TurnLeft(const C3Point* axis = nullptr);
    // Turns about +Z by a random angle between 60 and 120 degrees (the library's generator).
    void RandomTurnLeft();

    // Packed form: x, y, z as little-endian binary64 (24 bytes); the cursor advances.
    GeoStatus Pack(unsigned char*& cursor) const;
    GeoStatus Unpack(unsigned char*& cursor);
    static int PackingSize() { return 24; }

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

inline C3Point operator*(double s, const C3Point& p)
{
    return p * s;
}

// Fast square root for positive x (the C library already declares a `fsqrt` of its own) (bit-level estimate of 1/sqrt refined by four Newton steps).
double GeoFsqrt(double x);
double PointDistance(const C3Point& p, const C3Point& q);
// Cosine of the angle between u and v; 2103 (c untouched) when a length product is at most 1e-9.
GeoStatus CosAngle(const C3Point& u, const C3Point& v, double& c);
// a . (b x c).
double Determinant(const C3Point& a, const C3Point& b, const C3Point& c);
// n . (a x b), n = +Z when none is given.
double Determinant(const C3Point& a, const C3Point& b, C3Point* n);
// 1 when r lies within 2 tol of the line pq in the XY plane, or when p and q coincide within tol.
int Collinear(const C3Point& p, const C3Point& q, const C3Point& r, double tol);
// Signed angle from u to v about n (+Z when none is given); 2103 and 0 when both terms vanish.
GeoStatus Angle(const C3Point& u, const C3Point& v, double& angle, C3Point* n = nullptr);

#pragma once
// The 3D point of the geometry library, used for points, directions and normals alike, and the
// free point functions. Where a plane normal is needed and none is given, it is +Z.
#include <bit>
#include <cmath>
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

// Fast square root for positive x (the C library already declares a `fsqrt` of its own) (bit-level estimate of 1/sqrt refined by four Newton steps).
inline double GeoFsqrt(double x)
{
    if (std::fabs(1.0 - x) < 1e-300)
        return 1.0;
    if (std::fabs(x) < 1e-300)
        return 0.0;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    const std::uint32_t low = static_cast<std::uint32_t>(bits);
    const std::uint32_t high = static_cast<std::uint32_t>(bits >> 32);
    const std::uint32_t estimateHigh = (0u - 1077066240u - high) >> 1; // modulo 2^32
    double y = std::bit_cast<double>((static_cast<std::uint64_t>(estimateHigh) << 32) | low);
    for (int i = 0; i < 4; ++i)
        y = y * (1.5 - 0.5 * x * y * y);
    return x * y;
}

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
    C3Point& operator+=(const C3Point& q)
    {
        x += q.x;
        y += q.y;
        z += q.z;
        return *this;
    }
    C3Point& operator-=(const C3Point& q)
    {
        x -= q.x;
        y -= q.y;
        z -= q.z;
        return *this;
    }
    C3Point operator*(double s) const { return C3Point(x * s, y * s, z * s); }
    C3Point& operator*=(double s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // Multiplies by 1 / s.
    C3Point operator/(double s) const
    {
        const double r = 1.0 / s;
        return C3Point(x * r, y * r, z * r);
    }
    C3Point& operator/=(double s) { return *this *= 1.0 / s; }
    double operator*(const C3Point& q) const { return x * q.x + y * q.y + z * q.z; }
    C3Point operator^(const C3Point& q) const
    {
        return C3Point(y * q.z - z * q.y, z * q.x - x * q.z, x * q.y - y * q.x);
    }

    // Every coordinate within 1e-9 (strictly).
    int operator==(const C3Point& q) const;
    int operator!=(const C3Point& q) const { return !(*this == q); }
    // Every coordinate within tol (strictly).
    int Equal(const C3Point& q, double tol) const
    {
        return std::fabs(x - q.x) < tol && std::fabs(y - q.y) < tol && std::fabs(z - q.z) < tol;
    }

    // Length by GeoFsqrt; 0 when the squared length is below 1e-15.
    double Norm() const
    {
        const double s = x * x + y * y + z * z;
        return s < 1e-15 ? 0.0 : GeoFsqrt(s);
    }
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

double PointDistance(const C3Point& p, const C3Point& q);
// Cosine of the angle between u and v; 2103 (c untouched) when a length product is at most 1e-9.
GeoStatus CosAngle(const C3Point& u, const C3Point& v, double& c);
// a . (b x c).
inline double Determinant(const C3Point& a, const C3Point& b, const C3Point& c)
{
    return a * (b ^ c);
}
// n . (a x b), n = +Z when none is given.
inline double Determinant(const C3Point& a, const C3Point& b, C3Point* n)
{
    const C3Point normal = n ? *n : C3Point(0.0, 0.0, 1.0);
    return normal * (a ^ b);
}
// 1 when r lies within 2 tol of the line pq in the XY plane, or when p and q coincide within tol.
int Collinear(const C3Point& p, const C3Point& q, const C3Point& r, double tol);
// Signed angle from u to v about n (+Z when none is given); 2103 and 0 when both terms vanish.
GeoStatus Angle(const C3Point& u, const C3Point& v, double& angle, C3Point* n = nullptr);

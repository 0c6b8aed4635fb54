#include "geometry/C3Point.h"

#include <bit>
#include <cmath>

#include "geometry/GeoPacking.h"
#include "geometry/GeoRandom.h"

C3Point& C3Point::operator=(const tagWCPoint& p)
{
    x = p.x;
    y = p.y;
    z = 0.0;
    return *this;
}

C3Point& C3Point::operator=(double v)
{
    x = y = z = v;
    return *this;
}

int C3Point::operator==(const C3Point& q) const
{
    return Equal(q, 1e-9);
}

GeoStatus C3Point::Unitize()
{
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length <= 1e-9)
        return GEO_VANISHING;
    *this *= 1.0 / length;
    return GEO_OK;
}

void C3Point::TurnLeft(const C3Point* axis)
{
    const C3Point a = axis ? *axis : C3Point(0.0, 0.0, 1.0);
    *this = a ^ *this;
}

void C3Point::RandomTurnLeft()
{
    const double c = static_cast<double>(GeoRand()) / 32767.0 - 0.5;
    const double s = std::sqrt(1.0 - c * c);
    const double nx = c * x - s * y;
    const double ny = c * y + s * x;
    x = nx;
    y = ny;
}

GeoStatus C3Point::Pack(unsigned char*& cursor) const
{
    GeoPackDouble(cursor, x);
    GeoPackDouble(cursor, y);
    GeoPackDouble(cursor, z);
    return GEO_OK;
}

GeoStatus C3Point::Unpack(unsigned char*& cursor)
{
    x = GeoUnpackDouble(cursor);
    y = GeoUnpackDouble(cursor);
    z = GeoUnpackDouble(cursor);
    return GEO_OK;
}

double PointDistance(const C3Point& p, const C3Point& q)
{
    return p.DistanceTo(q);
}

GeoStatus CosAngle(const C3Point& u, const C3Point& v, double& c)
{
    const double lengths = u.Norm() * v.Norm();
    if (std::fabs(lengths) <= 1e-9)
        return GEO_VANISHING;
    c = (u * v) / lengths;
    return GEO_OK;
}

int Collinear(const C3Point& p, const C3Point& q, const C3Point& r, double tol)
{
    const C3Point u = q - p;
    const C3Point v = r - p;
    const double length = u.Norm();
    if (length <= tol)
        return 1;
    return std::fabs(u.x * v.y - u.y * v.x) <= 2.0 * tol * length ? 1 : 0;
}

GeoStatus Angle(const C3Point& u, const C3Point& v, double& angle, C3Point* n)
{
    const C3Point normal = n ? *n : C3Point(0.0, 0.0, 1.0);
    const double x = u * v;
    const double y = normal * (u ^ v);
    if (std::fabs(x) <= 1e-9 && std::fabs(y) <= 1e-9) {
        angle = 0.0;
        return GEO_VANISHING;
    }
    angle = std::atan2(y, x);
    return GEO_OK;
}

#include "geometry/C3Vector.h"

#include <cmath>

#include "geometry/CAffine.h"

C3Vector::C3Vector()
{
    SetSize(3);
}

C3Vector::C3Vector(double x, double y, double z)
{
    SetSize(3);
    Set(x, y, z);
}

C3Vector::C3Vector(const C3Point& p) : C3Vector(p.x, p.y, p.z) {}

C3Vector::C3Vector(const CVector& v) : CVector(v) {}

C3Vector::C3Vector(const C3Vector& v) : CVector(v) {}

C3Vector& C3Vector::operator=(const C3Point& p)
{
    SetSize(3);
    Set(p.x, p.y, p.z);
    return *this;
}

C3Vector& C3Vector::operator=(const C3Vector& v)
{
    CVector::operator=(v);
    return *this;
}

void C3Vector::Set(double x, double y, double z)
{
    m_pData[0] = x;
    m_pData[1] = y;
    m_pData[2] = z;
    m_bSorted = false;
}

C3Vector C3Vector::operator^(const C3Vector& w) const
{
    const C3Point c = AsPoint() ^ w.AsPoint();
    return C3Vector(c.x, c.y, c.z);
}

C3Vector C3Vector::Negate() const
{
    return C3Vector(-At(0), -At(1), -At(2));
}

C3Vector& C3Vector::operator-()
{
    Set(-At(0), -At(1), -At(2));
    return *this;
}

int C3Vector::IsPerpendicularTo(const C3Vector& w) const
{
    return std::fabs(*this * w) <= 1e-9 ? 1 : 0;
}

int C3Vector::IsParallelTo(const C3Vector& w) const
{
    return std::fabs(std::fabs(*this * w) - 1.0) <= 1e-9 ? 1 : 0;
}

double C3Vector::GetDistanceTo(const C3Vector& w) const
{
    const double d = *this * w;
    return (AsPoint() - w.AsPoint() * d).Norm();
}

double C3Vector::GetAngleTo(const C3Vector& w) const
{
    const double c = (*this * w) / (Magnitude() * w.Magnitude());
    if (c > 1.0)
        return 0.0;
    if (c < -1.0)
        return GEO_PI;
    return std::acos(c);
}

double C3Vector::GetAngleTo(const C3Vector& w, const C3Vector& reference) const
{
    const double a = GetAngleTo(w);
    return ((*this ^ w) * reference < 0.0) ? GEO_TWO_PI - a : a;
}

C3Vector& C3Vector::RotatedBy(double angle, const C3Vector& axis)
{
    CAffine rotation;
    rotation.RotateAbout(angle, axis);
    C3Point turned;
    rotation.ApplyToVector(AsPoint(), turned);
    Set(turned.x, turned.y, turned.z);
    return *this;
}

#include "geometry/COffsetCurve.h"

#include <cmath>
#include <new>

#include "geometry/CRealArray.h"

COffsetCurve::COffsetCurve(const CCurve* curve, double offset, C3Point* normal)
    : m_base(curve), m_dOffset(offset), m_cNormal(normal)
{
    if (curve) {
        m_dStart = curve->Start();
        m_dEnd = curve->End();
    }
}

COffsetCurve& COffsetCurve::operator=(const COffsetCurve& other)
{
    if (this != &other) {
        CCurve::operator=(other);
        m_base = other.m_base;
        m_dOffset = other.m_dOffset;
        m_cNormal = other.m_cNormal;
        m_dStart = other.m_dStart;
        m_dEnd = other.m_dEnd;
    }
    return *this;
}

COffsetCurve::~COffsetCurve() = default;

CCurve* COffsetCurve::Clone() const
{
    if (!m_base.Get())
        return nullptr;
    auto* copy = new (std::nothrow) COffsetCurve(*this);
    if (copy && !copy->m_base.Get()) {
        delete copy;
        return nullptr;
    }
    return copy;
}

double COffsetCurve::Period() const
{
    return m_base.Get() ? m_base.Get()->Period() : 0.0;
}

int COffsetCurve::Planar() const
{
    return m_base.Get() ? m_base.Get()->Planar() : 0;
}

void COffsetCurve::SetOffset(double offset)
{
    m_dOffset = offset;
    GeometryChanged();
}

GeoStatus COffsetCurve::Seeds(CRealArray& seeds, double* from, double* to) const
{
    if (!m_base.Get())
        return GEO_BAD_ARGUMENT;
    double a = from ? *from : m_dStart;
    double b = to ? *to : m_dEnd;
    return m_base.Get()->Seeds(seeds, &a, &b);
}

GeoStatus COffsetCurve::SetDomain(double start, double end)
{
    if (start > end)
        return GEO_BAD_ARGUMENT;
    m_dStart = start;
    m_dEnd = end;
    GeometryChanged();
    return GEO_OK;
}

GeoStatus COffsetCurve::ResetStart(double t)
{
    if (!(t < m_dEnd))
        return GEO_BAD_ARGUMENT;
    m_dStart = t;
    GeometryChanged();
    return GEO_OK;
}

GeoStatus COffsetCurve::ResetEnd(double t)
{
    if (!(t > m_dStart))
        return GEO_BAD_ARGUMENT;
    m_dEnd = t;
    GeometryChanged();
    return GEO_OK;
}

GeoStatus COffsetCurve::Evaluate(double t, C3Point& point) const
{
    if (!m_base.Get())
        return GEO_BAD_ARGUMENT;
    C3Point p, d;
    const GeoStatus status = m_base.Get()->Evaluate(t, p, d);
    if (status != GEO_OK)
        return status;
    C3Point v = m_cNormal ^ d;
    const double length = v.Norm();
    if (length < 1e-9)
        return GEO_VANISHING;
    point = p + v * (m_dOffset / length);
    return GEO_OK;
}

GeoStatus COffsetCurve::Evaluate(double t, C3Point& point, C3Point& derivative) const
{
    if (!m_base.Get())
        return GEO_BAD_ARGUMENT;
    C3Point d[3];
    const GeoStatus status = m_base.Get()->Evaluate(t, 2, d);
    if (status != GEO_OK)
        return status;
    const double s = d[1].Norm();
    if (s < 1e-9)
        return GEO_VANISHING;
    const C3Point tangent = d[1] / s;
    const double k = d[2] * tangent;
    const C3Point left = m_cNormal ^ tangent;
    point = d[0] + left * m_dOffset;
    derivative = d[1] + ((m_cNormal ^ d[2]) - left * k) * (m_dOffset / s);
    return GEO_OK;
}

GeoStatus COffsetCurve::Evaluate(double t, C3Point& point, C3Point& tangent, double& curvature, double* speed,
                                 C3Point* normal) const
{
    curvature = GEO_INFINITE;
    if (!m_base.Get())
        return GEO_BAD_ARGUMENT;
    // The base is asked about the curve's own normal, which also carries the offset, so that the
    // point agrees with the other evaluations whatever normal the caller signs curvature about.
    C3Point own = m_cNormal;
    double kappa = 0.0;
    double sigma = 0.0;
    C3Point p;
    const GeoStatus status = m_base.Get()->Evaluate(t, p, tangent, kappa, &sigma, &own);
    if (status != GEO_OK)
        return status;
    point = p + (own ^ tangent) * m_dOffset;
    const double b = 1.0 - kappa * m_dOffset;
    double s = 0.0;
    if (std::fabs(kappa) > std::fabs(b) * 1e30) {
        curvature = (b * kappa < 0.0) ? -GEO_INFINITE : GEO_INFINITE;
        s = 0.0;
    } else {
        curvature = kappa / b;
        s = b * sigma;
        if (s < 0.0) {
            // Past the centre of curvature the offset runs backwards: with the tangent turned,
            // the turn it makes keeps the base curve's sense.
            tangent = -tangent;
            curvature = -curvature;
            s = -s;
        }
    }
    // Signed about the caller's normal (+Z when none): the same turn seen from the other side
    // has the opposite sign.
    const C3Point asked = normal ? *normal : C3Point(0.0, 0.0, 1.0);
    if (std::fabs(curvature) < GEO_INFINITE)
        curvature *= asked * own;
    else if (asked * own < 0.0)
        curvature = -curvature;
    if (speed)
        *speed = s;
    return GEO_OK;
}

#include "geometry/CExtents.h"

#include <algorithm>
#include <cfloat>
#include <utility>

#include "geometry/CTransform.h"

CExtents::CExtents()
{
    Reset();
}

CExtents::CExtents(double xmin, double xmax, double ymin, double ymax, double zmin, double zmax)
    : m_minX(xmin), m_maxX(xmax), m_minY(ymin), m_maxY(ymax), m_minZ(zmin), m_maxZ(zmax)
{
}

CExtents::~CExtents() = default;

void CExtents::Reset()
{
    m_minX = m_minY = m_minZ = DBL_MAX;
    m_maxX = m_maxY = m_maxZ = -DBL_MAX;
}

void CExtents::Update(const C3Point& p)
{
    UpdateX(p);
    UpdateY(p);
    UpdateZ(p);
}

void CExtents::UpdateX(const C3Point& p)
{
    if (p.x < m_minX)
        m_minX = p.x;
    if (p.x > m_maxX)
        m_maxX = p.x;
}

void CExtents::UpdateY(const C3Point& p)
{
    if (p.y < m_minY)
        m_minY = p.y;
    if (p.y > m_maxY)
        m_maxY = p.y;
}

void CExtents::UpdateZ(const C3Point& p)
{
    if (p.z < m_minZ)
        m_minZ = p.z;
    if (p.z > m_maxZ)
        m_maxZ = p.z;
}

void CExtents::Update(const C3Point& p, CTransform* t)
{
    if (!t) {
        Update(p);
        return;
    }
    C3Point q;
    if (t->ApplyToPoint(p, q) == GEO_OK)
        Update(q);
}

void CExtents::Update(const CExtents& other)
{
    m_minX = std::min(m_minX, other.m_minX);
    m_maxX = std::max(m_maxX, other.m_maxX);
    m_minY = std::min(m_minY, other.m_minY);
    m_maxY = std::max(m_maxY, other.m_maxY);
    m_minZ = std::min(m_minZ, other.m_minZ);
    m_maxZ = std::max(m_maxZ, other.m_maxZ);
}

void CExtents::Inflate(double d)
{
    m_minX -= d;
    m_minY -= d;
    m_minZ -= d;
    m_maxX += d;
    m_maxY += d;
    m_maxZ += d;
}

int CExtents::Contain(const C3Point& p, int flag) const
{
    const bool inXY = m_minX < p.x && p.x < m_maxX && m_minY < p.y && p.y < m_maxY;
    if (!inXY)
        return 0;
    return flag || (m_minZ < p.z && p.z < m_maxZ) ? 1 : 0;
}

int CExtents::Contain(const CExtents& b, int flag) const
{
    const bool inXY = m_minX <= b.m_minX && m_maxX >= b.m_maxX && m_minY <= b.m_minY && m_maxY >= b.m_maxY;
    if (!inXY)
        return 0;
    return flag || (m_minZ <= b.m_minZ && m_maxZ >= b.m_maxZ) ? 1 : 0;
}

int CExtents::Overlap(const CExtents& b, int flag) const
{
    constexpr double margin = 1e-6;
    const bool inXY = b.m_minX - margin <= m_maxX && b.m_maxX + margin >= m_minX &&
                      b.m_minY - margin <= m_maxY && b.m_maxY + margin >= m_minY;
    if (!inXY)
        return 0;
    return flag || (b.m_minZ - margin <= m_maxZ && b.m_maxZ + margin >= m_minZ) ? 1 : 0;
}

void CExtents::GetMinMax(const C3Point& direction, double& low, double& high) const
{
    const double xs[2] = {m_minX, m_maxX};
    const double ys[2] = {m_minY, m_maxY};
    low = DBL_MAX;
    high = -DBL_MAX;
    for (double x : xs)
        for (double y : ys) {
            const double v = direction.x * x + direction.y * y;
            low = std::min(low, v);
            high = std::max(high, v);
        }
}

PointBoxPosition IsPointIn2DBox(const C3Point& p, const C3Point* corners, double tol)
{
    C3Point u = corners[0] - corners[1];
    C3Point v = corners[2] - corners[1];
    const C3Point w = p - corners[1];
    double lu = u.Norm();
    double lv = v.Norm();
    if (lu < 1e-9 && lv < 1e-9)
        return w.Norm() < tol ? POINT_AT_CORNER : POINT_OUTSIDE;
    if (lu < 1e-9) {
        std::swap(u, v);
        std::swap(lu, lv);
    }
    u /= lu;
    if (lv < 1e-9) {
        // A box degenerated to a segment: measure across it along u turned left.
        v = u;
        v.TurnLeft();
    } else {
        v /= lv;
    }
    const double d = w * u;
    if (d < -tol || d > lu + tol)
        return POINT_OUTSIDE;
    const bool nearU = d < tol || d > lu - tol;
    const double e = w * v;
    if (e < -tol || e > lv + tol)
        return POINT_OUTSIDE;
    const bool nearV = e < tol || e > lv - tol;
    if (nearU && nearV)
        return POINT_AT_CORNER;
    return nearU || nearV ? POINT_ON_EDGE : POINT_INSIDE;
}

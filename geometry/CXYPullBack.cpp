#include "geometry/CXYPullBack.h"

CXYPullBack::CXYPullBack(const CCurve* curve, C3Point target, double toleranceSquared)
    : CPullBack(curve, target, toleranceSquared)
{
}

GeoStatus CXYPullBack::CorrectLine()
{
    const double tx = m_model.tangent.x;
    const double ty = m_model.tangent.y;
    const double n2 = tx * tx + ty * ty;
    if (n2 <= 1e-12) {
        m_dt = 0.0;
        return GEO_OK;
    }
    m_dt = (tx * (m_target.x - m_model.point.x) + ty * (m_target.y - m_model.point.y)) / (n2 * m_model.speed);
    return GEO_OK;
}

int CXYPullBack::IsSatisfied()
{
    const double dx = m_model.point.x - m_target.x;
    const double dy = m_model.point.y - m_target.y;
    m_sqDist = dx * dx + dy * dy;
    return m_sqDist < m_tolSq;
}

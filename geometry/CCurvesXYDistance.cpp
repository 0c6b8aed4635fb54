#include "geometry/CCurvesXYDistance.h"

CCurvesXYDistance::CCurvesXYDistance(CCurve* curve0, CCurve* curve1, double tolerance)
    : CCurvesDistance(curve0, curve1, tolerance)
{
}

int CCurvesXYDistance::IsSatisfied()
{
    const double dx = m_model[0].point.x - m_model[1].point.x;
    const double dy = m_model[0].point.y - m_model[1].point.y;
    m_sqDist = dx * dx + dy * dy;
    return m_sqDist < m_tolSq;
}

#include "geometry/CPullBack.h"

CPullBack::CPullBack(const CCurve* curve, C3Point target, double toleranceSquared)
    : C1CurveSolver(curve), m_target(target), m_tolSq(toleranceSquared)
{
}

GeoStatus CPullBack::CorrectLine()
{
    m_dt = ((m_target - m_model.point) * m_model.tangent) / m_model.speed;
    return GEO_OK;
}

GeoStatus CPullBack::CorrectArc()
{
    double angle = 0.0;
    if (Angle(m_model.point - m_model.center, m_target - m_model.center, angle, nullptr) != GEO_OK) {
        // The target sits at the centre: every point of the arc is as near.
        m_bSingular = 1;
        m_dt = 0.0;
        return GEO_OK;
    }
    m_dt = m_model.radius * angle / m_model.speed;
    return GEO_OK;
}

int CPullBack::IsSatisfied()
{
    const C3Point d = m_model.point - m_target;
    m_sqDist = d * d;
    return m_sqDist < m_tolSq;
}

#include "geometry/CInterceptor.h"

#include <cmath>

#include "geometry/CLine.h"

CInterceptor::CInterceptor(CLine* line, GeoStatus& status) : m_pLine(line)
{
    status = GEO_OK;
    if (!line) {
        status = GEO_BAD_ARGUMENT;
        return;
    }
    const C3Point v = line->Velocity();
    m_normal = v;
    m_normal.TurnLeft();
    m_offset = line->Origin() * m_normal;
    m_velocitySq = v * v;
    if (m_velocitySq < 1e-9)
        status = GEO_VANISHING;
}

int CInterceptor::FindIntercept(const C3Point& p, double& s, double& share)
{
    const double d = m_normal * p - m_offset;
    int crossed = 0;
    s = 0.0;
    share = 0.0;
    if (!m_bFirst && d * m_previousValue < 0.0) {
        const double e = std::fabs(d);
        const double f = std::fabs(m_previousValue);
        const C3Point v = m_pLine->Velocity();
        double later = 0.5;
        share = 0.5;
        if (e + f > 1e-9) {
            share = e / (e + f);
            later = f / (e + f);
        }
        const double along = share * (m_previous * v) + later * (p * v);
        s = (along - m_pLine->Origin() * v) / m_velocitySq;
        crossed = 1;
    }
    m_previous = p;
    m_previousValue = d;
    m_bFirst = false;
    return crossed;
}

bool CInterceptor::LastOnLine() const
{
    // The value is a distance times the line's length.
    return !m_bFirst && std::fabs(m_previousValue) <= 1e-9 * std::sqrt(m_velocitySq);
}

double CInterceptor::LastParameter() const
{
    return ((m_previous - m_pLine->Origin()) * m_pLine->Velocity()) / m_velocitySq;
}

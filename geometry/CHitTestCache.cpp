#include "geometry/CHitTestCache.h"

#include "geometry/CCurve.h"

CHitTestCache::CHitTestCache(const CCurve* curve, const C3Point& point, double tolerance)
    : m_pCurve(curve), m_point(point), m_dTolerance(tolerance), m_dToleranceSq(tolerance * tolerance)
{
}

CHitTestCache::~CHitTestCache() = default;

GeoStatus CHitTestCache::Accept(const C3Point& point, double t)
{
    const C3Point offset = point - m_point;
    bool hit = offset * offset < m_dToleranceSq;
    if (!hit && !m_bFirst) {
        // The chord from the previous sample: when the test point lies beside it, near enough, the
        // curve itself is searched from the matching parameter.
        const C3Point d = point - m_previous;
        const C3Point w = m_point - m_previous;
        const double length = d * d;
        if (length > 1e-9) {
            const double u = (d * w) / length;
            const C3Point away = w - d * u;
            if (u > 0.0 && u < 1.0 && away * away < 2.0 * m_dToleranceSq) {
                C3Point nearest;
                double at = 0.0;
                double distance = 0.0;
                hit = m_pCurve->PullBack(m_point, (1.0 - u) * m_dPrevious + u * t, nearest, at, distance, 1e-9) ==
                          GEO_OK &&
                      distance < m_dToleranceSq;
            }
        }
    }
    m_previous = point;
    m_dPrevious = t;
    m_bFirst = false;
    if (!hit)
        return GEO_OK;
    m_bHit = 1;
    return GEO_NO_RESULT;
}

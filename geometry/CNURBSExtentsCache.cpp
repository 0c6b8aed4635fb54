#include "geometry/CNURBSExtentsCache.h"

#include "geometry/CAffine.h"
#include "geometry/CExtents.h"
#include "geometry/CNURBS.h"
#include "geometry/CNURBSExtentDerivative.h"

CNURBSExtentsCache::CNURBSExtentsCache(const CNURBS* curve, CAffine* transform, CExtents* box)
    : m_pCurve(curve), m_pTransform(transform), m_pBox(box)
{
    if (transform) {
        // The transformed x of a curve point R is row 0 of the linear part times R plus a
        // constant: its rate along the curve is R' . row 0 (row 1 for y), also for a shear.
        m_xDirection = C3Point(transform->Entry(0, 0), transform->Entry(0, 1), transform->Entry(0, 2));
        m_yDirection = C3Point(transform->Entry(1, 0), transform->Entry(1, 1), transform->Entry(1, 2));
    }
}

CNURBSExtentsCache::~CNURBSExtentsCache() = default;

GeoStatus CNURBSExtentsCache::Accept(const C3Point& point, double t)
{
    m_pBox->Update(point);
    if (!m_bFirst) {
        // A difference of 0 keeps the last nonzero one, so that a turn across a flat step is seen.
        const double dx = point.x - m_dPreviousX;
        if (dx * m_dPreviousDx < 0.0)
            Refine(m_xDirection, t);
        if (dx != 0.0)
            m_dPreviousDx = dx;
        const double dy = point.y - m_dPreviousY;
        if (dy * m_dPreviousDy < 0.0)
            Refine(m_yDirection, t);
        if (dy != 0.0)
            m_dPreviousDy = dy;
    }
    m_dPreviousX = point.x;
    m_dPreviousY = point.y;
    m_bFirst = false;
    return GEO_OK;
}

void CNURBSExtentsCache::Refine(const C3Point& direction, double t)
{
    CNURBSExtentDerivative rate(m_pCurve, direction);
    double root = 0.0;
    if (rate.NewtonRaphson(t, root) != GEO_OK || !m_pCurve->PullIntoDomain(root, 1e-9))
        return;
    C3Point extreme;
    if (m_pCurve->Evaluate(root, extreme) != GEO_OK)
        return;
    if (m_pTransform)
        m_pTransform->ApplyToPoint(extreme, extreme);
    m_pBox->Update(extreme);
}

#include "geometry/CTransformedCurve.h"

#include <new>

#include "geometry/CTransform.h"

CTransformedCurve::CTransformedCurve(const CCurve* curve, CTransform* transform, GeoStatus& status)
{
    if (!curve) {
        status = GEO_BAD_ARGUMENT;
        return;
    }
    m_base = BaseCurveRef(curve);
    m_pTransform = transform;
    status = GEO_OK;
}

CTransformedCurve::CTransformedCurve(const CTransformedCurve& other)
    : CCurve(other), m_base(other.m_base), m_pTransform(other.m_pTransform)
{
    if (other.m_pOwnedTransform) {
        m_pOwnedTransform.reset(other.m_pOwnedTransform->Clone());
        m_pTransform = m_pOwnedTransform.get();
    }
}

CTransformedCurve& CTransformedCurve::operator=(const CTransformedCurve& other)
{
    if (this != &other) {
        CTransformedCurve copy(other);
        CCurve::operator=(other);
        m_base = std::move(copy.m_base);
        m_pTransform = copy.m_pTransform;
        m_pOwnedTransform = std::move(copy.m_pOwnedTransform);
    }
    return *this;
}

CTransformedCurve::~CTransformedCurve() = default;

CCurve* CTransformedCurve::Clone() const
{
    if (!m_base.Get())
        return nullptr;
    auto* copy = new (std::nothrow) CTransformedCurve(*this);
    // A copy whose owned parts could not be cloned is no copy.
    if (copy && (!copy->m_base.Get() || (m_pOwnedTransform && !copy->m_pOwnedTransform))) {
        delete copy;
        return nullptr;
    }
    return copy;
}

double CTransformedCurve::Start() const
{
    return m_base.Get() ? m_base.Get()->Start() : 0.0;
}

double CTransformedCurve::End() const
{
    return m_base.Get() ? m_base.Get()->End() : 0.0;
}

double CTransformedCurve::Period() const
{
    return m_base.Get() ? m_base.Get()->Period() : 0.0;
}

int CTransformedCurve::Planar() const
{
    return m_base.Get() ? m_base.Get()->Planar() : 0;
}

GeoStatus CTransformedCurve::Evaluate(double t, C3Point& point) const
{
    if (!m_base.Get())
        return GEO_BAD_ARGUMENT;
    const GeoStatus status = m_base.Get()->Evaluate(t, point);
    if (status != GEO_OK || !m_pTransform)
        return status;
    return m_pTransform->ApplyToPoint(point, point);
}

GeoStatus CTransformedCurve::OwnBase()
{
    std::unique_ptr<CTransform> transform;
    if (m_pTransform && !m_pOwnedTransform) {
        transform.reset(m_pTransform->Clone());
        if (!transform)
            return GEO_NOT_AVAILABLE;
    }
    BaseCurveRef base(m_base);
    const GeoStatus status = base.OwnCopy();
    if (status != GEO_OK)
        return status;
    m_base = std::move(base);
    if (transform) {
        m_pOwnedTransform = std::move(transform);
        m_pTransform = m_pOwnedTransform.get();
    }
    return GEO_OK;
}

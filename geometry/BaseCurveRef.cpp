#include "geometry/BaseCurveRef.h"

#include "geometry/CCurve.h"

BaseCurveRef::BaseCurveRef(const BaseCurveRef& other) : m_pCurve(other.m_pCurve)
{
    if (other.m_pOwned) {
        m_pOwned.reset(other.m_pOwned->Clone());
        m_pCurve = m_pOwned.get();
    }
}

BaseCurveRef& BaseCurveRef::operator=(const BaseCurveRef& other)
{
    if (this != &other) {
        BaseCurveRef copy(other);
        *this = std::move(copy);
    }
    return *this;
}

BaseCurveRef::~BaseCurveRef() = default;

GeoStatus BaseCurveRef::OwnCopy()
{
    if (!m_pCurve)
        return GEO_BAD_ARGUMENT;
    if (m_pOwned)
        return GEO_OK;
    std::unique_ptr<CCurve> copy(m_pCurve->Clone());
    if (!copy)
        return GEO_NO_MEMORY;
    m_pOwned = std::move(copy);
    m_pCurve = m_pOwned.get();
    return GEO_OK;
}

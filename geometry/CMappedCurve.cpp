#include "geometry/CMappedCurve.h"

#include "geometry/CRationalFunction.h"

#include <cmath>
#include <new>

CMappedCurve::CMappedCurve(const CCurve* curve, CRealFunction* map) : m_base(curve), m_pMap(map)
{
}

GeoStatus CMappedCurve::OwningCopy(const CCurve& curve, std::unique_ptr<CRealFunction> map, CCurve*& copy)
{
    copy = nullptr;
    if (!map)
        return GEO_NO_MEMORY;
    std::unique_ptr<CMappedCurve> mapped(new (std::nothrow) CMappedCurve(&curve, map.get()));
    if (!mapped)
        return GEO_NO_MEMORY;
    map.release();
    // The copy keeps its own curve, so it stays valid after the given one is gone.
    if (mapped->OwnBase() != GEO_OK)
        return GEO_NO_MEMORY;
    copy = mapped.release();
    return GEO_OK;
}

GeoStatus CMappedCurve::ArcLengthCopy(const CCurve& curve, const CRealArray& lengths, const CRealArray& parameters,
                                      const CRealArray& inverseSpeeds, CCurve*& copy)
{
    copy = nullptr;
    GeoStatus status = GEO_OK;
    std::unique_ptr<CRealFunction> map(
        new (std::nothrow) CRationalFunction(lengths, parameters, inverseSpeeds, status));
    if (!map)
        return GEO_NO_MEMORY;
    if (status != GEO_OK)
        return status;
    return OwningCopy(curve, std::move(map), copy);
}

CMappedCurve::CMappedCurve(const CMappedCurve& other)
    : CCurve(other), m_base(other.m_base), m_pMap(other.m_pMap ? other.m_pMap->Clone() : nullptr)
{
}

CMappedCurve& CMappedCurve::operator=(const CMappedCurve& other)
{
    if (this != &other) {
        CMappedCurve copy(other);
        CCurve::operator=(other);
        m_base = std::move(copy.m_base);
        m_pMap = std::move(copy.m_pMap);
    }
    return *this;
}

CMappedCurve::~CMappedCurve() = default;

CCurve* CMappedCurve::Clone() const
{
    if (!m_base.Get() || !m_pMap)
        return nullptr;
    auto* copy = new (std::nothrow) CMappedCurve(*this);
    if (copy && (!copy->m_base.Get() || !copy->m_pMap)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

double CMappedCurve::Start() const
{
    return m_pMap ? m_pMap->Start() : 0.0;
}

double CMappedCurve::End() const
{
    return m_pMap ? m_pMap->End() : 0.0;
}

int CMappedCurve::Planar() const
{
    return m_base.Get() ? m_base.Get()->Planar() : 0;
}

GeoStatus CMappedCurve::Evaluate(double t, C3Point& point) const
{
    if (!m_base.Get() || !m_pMap)
        return GEO_BAD_ARGUMENT;
    double u = 0.0;
    const GeoStatus status = m_pMap->Evaluate(t, u);
    return status != GEO_OK ? status : m_base.Get()->Evaluate(u, point);
}

GeoStatus CMappedCurve::Evaluate(double t, C3Point& point, C3Point& derivative) const
{
    if (!m_base.Get() || !m_pMap)
        return GEO_BAD_ARGUMENT;
    double u = 0.0;
    double du = 0.0;
    GeoStatus status = m_pMap->Evaluate(t, u, du);
    if (status != GEO_OK)
        return status;
    C3Point d;
    status = m_base.Get()->Evaluate(u, point, d);
    if (status == GEO_OK)
        derivative = d * du;
    return status;
}

GeoStatus CMappedCurve::Evaluate(double t, C3Point& point, C3Point& tangent, double& curvature, double* speed,
                                 C3Point* normal) const
{
    curvature = GEO_INFINITE;
    if (!m_base.Get() || !m_pMap)
        return GEO_BAD_ARGUMENT;
    double u = 0.0;
    double du = 0.0;
    GeoStatus status = m_pMap->Evaluate(t, u, du);
    if (status != GEO_OK)
        return status;
    double baseSpeed = 0.0;
    double kappa = 0.0;
    status = m_base.Get()->Evaluate(u, point, tangent, kappa, &baseSpeed, normal);
    if (status != GEO_OK)
        return status;
    if (std::fabs(du) <= 1e-9) {
        tangent = C3Point();
        return GEO_VANISHING;
    }
    // The same point set: only the direction of travel and the speed follow the map.
    if (du < 0.0) {
        tangent = -tangent;
        kappa = -kappa;
    }
    curvature = kappa;
    if (speed)
        *speed = baseSpeed * std::fabs(du);
    return GEO_OK;
}

#include "geometry/CSpeed.h"

#include <new>

#include "geometry/CCurve.h"

CSpeed::CSpeed(const CCurve* curve) : m_pCurve(curve)
{
    m_start = curve->Start();
    m_end = curve->End();
}

CRealFunction* CSpeed::Clone() const
{
    return new (std::nothrow) CSpeed(*this);
}

GeoStatus CSpeed::Evaluate(double t, double& value)
{
    C3Point point, derivative;
    const GeoStatus status = m_pCurve->Evaluate(t, point, derivative);
    if (status == GEO_OK)
        value = derivative.Norm();
    return status;
}

GeoStatus CSpeed::EvaluateInverse(double t, double& value)
{
    double speed = 0.0;
    const GeoStatus status = Evaluate(t, speed);
    if (status != GEO_OK)
        return status;
    if (speed <= 1e-9)
        return GEO_NOT_AVAILABLE;
    value = 1.0 / speed;
    return GEO_OK;
}

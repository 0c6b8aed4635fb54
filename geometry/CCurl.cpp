#include "geometry/CCurl.h"

#include <new>

#include "geometry/CCurve.h"

CCurl::CCurl(const CCurve* curve, const C3Point* normal) : m_pCurve(curve), m_normal(normal)
{
    m_start = curve->Start();
    m_end = curve->End();
}

CRealFunction* CCurl::Clone() const
{
    return new (std::nothrow) CCurl(*this);
}

GeoStatus CCurl::Evaluate(double t, double& value)
{
    C3Point point, derivative;
    const GeoStatus status = m_pCurve->Evaluate(t, point, derivative);
    if (status == GEO_OK)
        value = Determinant(point, derivative, m_normal);
    return status;
}

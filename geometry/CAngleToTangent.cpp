#include "geometry/CAngleToTangent.h"

#include <new>

#include "geometry/CCurve.h"

CAngleToTangent::CAngleToTangent(const CCurve* curve, const C3Point& point) : m_pCurve(curve), m_point(point)
{
    m_start = curve->Start();
    m_end = curve->End();
}

CRealFunction* CAngleToTangent::Clone() const
{
    return new (std::nothrow) CAngleToTangent(*this);
}

double CAngleToTangent::Period()
{
    return m_pCurve->Period();
}

GeoStatus CAngleToTangent::Evaluate(double t, double& value, double& derivative)
{
    C3Point d[3];
    const GeoStatus status = m_pCurve->Evaluate(t, 2, d);
    if (status != GEO_OK)
        return status;
    const C3Point r = d[0] - m_point;
    value = Determinant(r, d[1], nullptr);
    derivative = Determinant(r, d[2], nullptr);
    return GEO_OK;
}

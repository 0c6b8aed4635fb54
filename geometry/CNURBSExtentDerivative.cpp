/*
 * Feeds Newton's method with a spline's speed along a direction; the curve is only borrowed and
 * must outlive this object and its clones.
 */
#include "geometry/CNURBSExtentDerivative.h"

#include <new>

#include "geometry/CNURBS.h"

CNURBSExtentDerivative::CNURBSExtentDerivative(const CNURBS* curve, const C3Point& direction)
    : m_pCurve(curve), m_direction(direction)
{
    const double period = curve->Period();
    // With ends 0 and 1 and period 1 the domain is -3 to 4; a period of 0 adds nothing.
    m_start = curve->Start() - 3.0 * period;
    m_end = curve->End() + 3.0 * period;
    m_stepTolerance = 1e-12;
}

CNURBSExtentDerivative::~CNURBSExtentDerivative() = default;

CRealFunction* CNURBSExtentDerivative::Clone() const
{
    return new (std::nothrow) CNURBSExtentDerivative(*this);
}

double CNURBSExtentDerivative::Period()
{
    return m_pCurve->Period();
}

GeoStatus CNURBSExtentDerivative::Evaluate(double t, double& value, double& derivative)
{
    C3Point d[3];
    const GeoStatus status = m_pCurve->Evaluate(t, 2, d);
    // On failure value and derivative keep what the caller had in them.
    if (status != GEO_OK)
        return status;
    value = d[1] * m_direction;
    derivative = d[2] * m_direction;
    return GEO_OK;
}

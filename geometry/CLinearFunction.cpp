#include "geometry/CLinearFunction.h"

#include <cmath>
#include <new>

CLinearFunction::CLinearFunction()
{
    m_start = 0.0;
    m_end = 1.0;
}

CLinearFunction::CLinearFunction(double start, double end, double startValue, double endValue)
    : m_startValue(startValue), m_endValue(endValue)
{
    m_start = start;
    m_end = end;
}

CRealFunction* CLinearFunction::Clone() const
{
    return new (std::nothrow) CLinearFunction(*this);
}

GeoStatus CLinearFunction::Evaluate(double t, double& value, double& derivative)
{
    const double length = m_end - m_start;
    if (std::fabs(length) <= 1e-9) {
        value = m_startValue;
        derivative = 0.0;
        return GEO_NOT_AVAILABLE;
    }
    value = ((t - m_start) * m_endValue + (m_end - t) * m_startValue) / length;
    derivative = (m_endValue - m_startValue) / length;
    return GEO_OK;
}

GeoStatus CLinearFunction::Evaluate(double t, double& value)
{
    double derivative = 0.0;
    return Evaluate(t, value, derivative);
}

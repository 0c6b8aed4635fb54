#include "geometry/CRealFunction.h"

#include <cfloat>
#include <cmath>

GeoStatus CRealFunction::Evaluate(double, double&, double&)
{
    return GEO_NOT_AVAILABLE;
}

GeoStatus CRealFunction::Evaluate(double, double&)
{
    return GEO_NOT_AVAILABLE;
}

GeoStatus CRealFunction::NewtonRaphson(double x0, double& x)
{
    x = x0;
    double f = DBL_MAX;
    double derivative = 1.0;
    int below = 0;
    int above = 0;
    if (m_maxIterations < 1)
        return GEO_NO_RESULT;
    for (int step = 1;; ++step) {
        const GeoStatus status = Evaluate(x, f, derivative);
        if (status != GEO_OK)
            return status;
        if (std::fabs(f) <= m_stepTolerance || std::fabs(derivative) <= 1e-9 ||
            std::fabs(f / derivative) <= m_stepTolerance)
            break;
        x -= f / derivative;
        if (Clip(x, below, above) || step > m_maxIterations)
            break;
    }
    return std::fabs(f) <= m_valueTolerance ? GEO_OK : GEO_NO_RESULT;
}

int CRealFunction::Clip(double& x, int& belowFlag, int& aboveFlag)
{
    constexpr double eps = 1e-9;
    // Whole periods are removed in one step: a loop would not finish for huge arguments.
    const double period = std::fabs(Period());
    if (x < m_start - eps) {
        if (period != 0.0) {
            x += std::ceil((m_start - x) / period) * period;
            if (x < m_start)
                x += period;
            return 0;
        }
        if (belowFlag)
            return 1;
        belowFlag = 1;
        x = m_start;
    } else {
        belowFlag = 0;
    }
    if (x > m_end + eps) {
        if (period == 0.0) {
            if (aboveFlag)
                return 1;
            aboveFlag = 1;
            x = m_end;
        } else {
            x -= std::ceil((x - m_end) / period) * period;
            if (x > m_end)
                x -= period;
        }
    } else {
        aboveFlag = 0;
    }
    return 0;
}

#pragma once
// A real function of one real variable on an interval, with a guarded Newton-Raphson root finder.
#include "geometry/CGeoObject.h"
#include "geometry/GeoDefs.h"

class CRealFunction : public CGeoObject {
public:
    CRealFunction() = default;
    CRealFunction(const CRealFunction&) = default;
    CRealFunction& operator=(const CRealFunction&) = default;

    virtual CRealFunction* Clone() const = 0;
    // 0: not periodic; a nonzero period lets Clip wrap arguments.
    virtual double Period() { return 0.0; }
    // -1 in the base: not available.
    virtual GeoStatus Evaluate(double t, double& value, double& derivative);
    virtual GeoStatus Evaluate(double t, double& value);

    double Start() const { return m_start; }
    double End() const { return m_end; }

    // A zero from x0: 0 when the last |f| is within the value tolerance, 14 otherwise (x then holds
    // the last iterate); a failing evaluation's status is passed on.
    GeoStatus NewtonRaphson(double x0, double& x);
    // Brings an iterate back into the domain; nonzero means the iteration must stop (it left
    // through the same end twice running).
    int Clip(double& x, int& belowFlag, int& aboveFlag);

protected:
    double m_start = 0.0;
    double m_end = 0.0;
    double m_valueTolerance = 1e-9;
    double m_stepTolerance = 1e-15;
    int m_maxIterations = 20;
};

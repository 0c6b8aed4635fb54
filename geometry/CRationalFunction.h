#pragma once
// A monotone, piecewise rational function through given values and slopes at increasing
// parameters: on each half of an interval between two nodes a quotient of two linear functions.
// Arc-length copies of curves use it to map arc length to curve parameter.
//
// It is held as a spline of degree 1 in the XY plane whose points are (X, W, 0); the value is X / W.
// A function whose construction failed has no spline: every evaluation then fails with -1.
#include <memory>

#include "geometry/CRealFunction.h"

class CNURBS;
class CRealArray;

class CRationalFunction : public CRealFunction {
public:
    // Without a spline.
    CRationalFunction();
    // The interpolant through (t[i], y[i]) with slope d[i]. 2100 for fewer than 2 nodes, fewer
    // values or slopes than nodes, parameters that do not increase, or values and slopes that do not
    // all keep the sign of d[0]; 2 when memory runs out; the spline's status. On failure the
    // function has no spline.
    CRationalFunction(const CRealArray& t, const CRealArray& y, const CRealArray& d, GeoStatus& status);
    // Copies get their own spline (none when it cannot be copied).
    CRationalFunction(const CRationalFunction& other);
    CRationalFunction& operator=(const CRationalFunction& other);
    ~CRationalFunction() override;

    // None when the spline cannot be copied.
    CRealFunction* Clone() const override;
    // Without limiting t: value X / W and derivative (X' - value W') / W. 2104 where |W| <= 1e-9.
    GeoStatus Evaluate(double t, double& value, double& derivative) override;
    // t limited to the domain; 2104 where |W| <= 1e-9.
    GeoStatus Evaluate(double t, double& value) override;

    const CNURBS* Curve() const { return m_pCurve.get(); }

private:
    GeoStatus Build(const CRealArray& t, const CRealArray& y, const CRealArray& d);

    std::unique_ptr<CNURBS> m_pCurve;
};

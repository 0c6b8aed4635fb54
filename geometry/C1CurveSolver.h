#pragma once
// Newton-like iteration on one curve against a fixed point, on the curve's local models.
#include "geometry/C3Point.h"
#include "geometry/CurveLocalModel.h"
#include "geometry/GeoDefs.h"

class CCurve;
class SpanPolynomials;

class C1CurveSolver {
public:
    C1CurveSolver() = default;
    explicit C1CurveSolver(const CCurve* curve) : m_pCurve(curve) {}
    C1CurveSolver(const C1CurveSolver&) = default;
    C1CurveSolver& operator=(const C1CurveSolver&) = default;
    virtual ~C1CurveSolver();

    void Initialize();
    // Evaluates the curve through its span polynomials (null: through the curve), which must stay
    // while the solver is used.
    void UseSpanPolynomials(const SpanPolynomials* spans) { m_pSpans = spans; }
    // 14 when the iteration ends outside the domain; evaluation failures pass through.
    GeoStatus Solve(double seed);
    double Parameter() const { return m_t; }
    C3Point Point() const { return m_model.point; }
    int Singular() const { return m_bSingular; }
    // dt = 0 and 14.
    GeoStatus Fail();

protected:
    virtual GeoStatus CorrectLine();
    virtual GeoStatus CorrectArc();
    virtual int IsSatisfied() { return 0; }

    const CCurve* m_pCurve = nullptr;
    const SpanPolynomials* m_pSpans = nullptr;
    double m_t = 0.0;
    double m_dt = 0.0;
    CurveLocalModel m_model;
    int m_bSingular = 0;
};

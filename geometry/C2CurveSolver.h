#pragma once
// Newton-like iteration on two curves: each step replaces both curves by their local models (point,
// line or arc), solves the problem exactly for the models and turns the answer into parameter
// corrections. The kinds decide what "solved" means (closest approach, common tangent).
#include "geometry/C3Point.h"
#include "geometry/CurveLocalModel.h"
#include "geometry/GeoDefs.h"

class CCurve;
class SpanPolynomials;

class C2CurveSolver {
public:
    C2CurveSolver() = default;
    C2CurveSolver(CCurve* curve0, CCurve* curve1);
    C2CurveSolver(const C2CurveSolver&) = default;
    C2CurveSolver& operator=(const C2CurveSolver&) = default;
    virtual ~C2CurveSolver();

    void Initialize();
    // Evaluates curve i through its span polynomials (null: through the curve), which must stay
    // while the solver is used.
    void UseSpanPolynomials(int i, const SpanPolynomials* spans) { m_pSpans[i] = spans; }
    // 14 when the iteration ends outside a domain; evaluation failures pass through.
    GeoStatus Solve(double seed0, double seed1);
    // 1 when the local problem at the current parameters has no unique answer.
    int Singular();
    double Parameter(int i) const { return m_t[i]; }
    C3Point Point(int i) const { return m_model[i].point; }
    // Sets both corrections to 0 and returns 14.
    GeoStatus Fail();

protected:
    virtual GeoStatus CorrectPointLine(int pointIndex, int lineIndex);
    virtual GeoStatus CorrectPointArc(int pointIndex, int arcIndex);
    virtual GeoStatus CorrectLineLine();
    virtual GeoStatus CorrectLineArc(int lineIndex, int arcIndex);
    virtual GeoStatus CorrectArcArc();
    virtual int IsSatisfied() { return 0; }

    GeoStatus BuildModels();
    GeoStatus Correct();

    CCurve* m_pCurve[2] = {nullptr, nullptr};
    const SpanPolynomials* m_pSpans[2] = {nullptr, nullptr};
    double m_t[2] = {0.0, 0.0};
    double m_dt[2] = {0.0, 0.0};
    CurveLocalModel m_model[2];
    // Whether model i is the untouched model at the parameter m_modelAt[i]: it is built again
    // only for another parameter, and a correction (which may change the models) spoils it.
    bool m_bModelKept[2] = {false, false};
    double m_modelAt[2] = {0.0, 0.0};
    int m_bSingular = 0;
};

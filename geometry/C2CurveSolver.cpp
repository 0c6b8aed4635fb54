/*
 * Runs the iteration that solvers for two curves share. Each round of Solve builds a local model
 * per curve, asks IsSatisfied whether the goal is reached and, if not, has Correct choose the
 * virtual step for the pair of model kinds; the step's result is read from m_dt and added to m_t.
 * The steps defined here all fail, so a derived class overrides the ones its problem can meet.
 */
#include "geometry/C2CurveSolver.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "geometry/CCurve.h"

C2CurveSolver::C2CurveSolver(CCurve* curve0, CCurve* curve1)
{
    m_pCurve[0] = curve0;
    m_pCurve[1] = curve1;
}

C2CurveSolver::~C2CurveSolver() = default;

// Clears the curve and span polynomial pointers too. The assignment is this class's own, so
// members added by a derived class keep their values.
void C2CurveSolver::Initialize()
{
    *this = C2CurveSolver();
}

GeoStatus C2CurveSolver::Fail()
{
    m_dt[0] = m_dt[1] = 0.0;
    return GEO_NO_RESULT;
}

GeoStatus C2CurveSolver::CorrectPointLine(int, int) { return Fail(); }
GeoStatus C2CurveSolver::CorrectPointArc(int, int) { return Fail(); }
GeoStatus C2CurveSolver::CorrectLineLine() { return Fail(); }
GeoStatus C2CurveSolver::CorrectLineArc(int, int) { return Fail(); }
GeoStatus C2CurveSolver::CorrectArcArc() { return Fail(); }

GeoStatus C2CurveSolver::BuildModels()
{
    for (int i = 0; i < 2; ++i) {
        // The same parameter to the bit gives the same model.
        if (m_bModelKept[i] && std::bit_cast<std::uint64_t>(m_modelAt[i]) == std::bit_cast<std::uint64_t>(m_t[i]))
            continue;
        // Lowered before the build, so that a model left by a failed build is not taken for a kept
        // one.
        m_bModelKept[i] = false;
        const GeoStatus status = BuildCurveLocalModel(m_pCurve[i], m_t[i], m_model[i], m_pSpans[i]);
        if (status != GEO_OK)
            return status;
        m_bModelKept[i] = true;
        m_modelAt[i] = m_t[i];
    }
    return GEO_OK;
}

GeoStatus C2CurveSolver::Correct()
{
    m_bModelKept[0] = m_bModelKept[1] = false;
    const CurveLocalModel& a = m_model[0];
    const CurveLocalModel& b = m_model[1];
    // The indices passed on tell which curve has which kind: a line on curve 0 and a point on
    // curve 1 give CorrectPointLine(1, 0). A model that is neither point nor line is handled as an
    // arc.
    if (a.IsPoint())
        return b.IsPoint() ? GEO_NO_RESULT : (b.IsLine() ? CorrectPointLine(0, 1) : CorrectPointArc(0, 1));
    if (a.IsLine()) {
        if (b.IsPoint())
            return CorrectPointLine(1, 0);
        return b.IsLine() ? CorrectLineLine() : CorrectLineArc(0, 1);
    }
    if (b.IsPoint())
        return CorrectPointArc(1, 0);
    return b.IsLine() ? CorrectLineArc(1, 0) : CorrectArcArc();
}

namespace {
double Span(const CCurve* curve)
{
    // The longest step Solve accepts: a full period or, where that is 0, a hundred domain lengths,
    // so 200 for a domain from 0 to 2.
    const double period = curve->Period();
    return period != 0.0 ? period : 100.0 * (curve->End() - curve->Start());
}
} // namespace

GeoStatus C2CurveSolver::Solve(double seed0, double seed1)
{
    const double span[2] = {Span(m_pCurve[0]), Span(m_pCurve[1])};
    m_t[0] = seed0;
    m_t[1] = seed1;
    m_bSingular = 0;
    GeoStatus status = GEO_OK;
    // Running out of rounds leaves the status at GEO_OK, which thus says that no step failed, not
    // that IsSatisfied agreed.
    for (int iteration = 0; iteration < 31; ++iteration) {
        status = BuildModels();
        if (status != GEO_OK)
            return status;
        if (IsSatisfied())
            break;
        if (m_model[0].IsPoint() && m_model[1].IsPoint())
            break;
        status = Correct();
        if (status != GEO_OK || m_bSingular)
            break;
        // An overlong step is dropped before it is added, so the parameters stay at the last
        // models.
        if (std::fabs(m_dt[0]) > std::fabs(span[0]) || std::fabs(m_dt[1]) > std::fabs(span[1]))
            break;
        m_t[0] += m_dt[0];
        m_t[1] += m_dt[1];
        // Relative for large parameters and absolute below 1: at 1000 a step of 1e-12 ends the
        // loop.
        if (std::fabs(m_dt[0]) <= 1e-15 * std::max(1.0, std::fabs(m_t[0])) &&
            std::fabs(m_dt[1]) <= 1e-15 * std::max(1.0, std::fabs(m_t[1])))
            break;
    }
    if (!m_pCurve[0]->PullIntoDomain(m_t[0], 1e-9) || !m_pCurve[1]->PullIntoDomain(m_t[1], 1e-9))
        return GEO_NO_RESULT;
    if (status == GEO_OK) {
        // The answer is read at the final parameters, which the last step or the snap may have moved.
        const int singular = m_bSingular;
        if (BuildModels() == GEO_OK)
            IsSatisfied();
        // Undoes whatever this last IsSatisfied call did to the flag, so that the iteration's own
        // finding stands.
        m_bSingular = singular;
    }
    return status;
}

int C2CurveSolver::Singular()
{
    if (m_bSingular)
        return m_bSingular;
    // Reuses the models kept from Solve unless a parameter has changed; on failure the answer is
    // the 0 still stored.
    if (BuildModels() != GEO_OK)
        return m_bSingular;
    const CurveLocalModel& a = m_model[0];
    const CurveLocalModel& b = m_model[1];
    if (a.IsPoint() && b.IsPoint()) {
        m_bSingular = 1;
    } else if (a.IsLine() && b.IsLine()) {
        // Tangents that run opposite ways have a negative product and do not count.
        const bool sameWay = std::fabs(Determinant(a.tangent, b.tangent, nullptr)) <= 5e-6 &&
                             a.tangent * b.tangent > 0.0;
        // A straight curve against a curve that only runs straight here is a touching, not a
        // coincidence.
        const bool oneStraight = IsLineType(m_pCurve[0]->Type()) != IsLineType(m_pCurve[1]->Type());
        m_bSingular = sameWay && !oneStraight;
    } else if (a.IsArc() && b.IsArc()) {
        // Only one circle under both models has no unique answer; equal circles about different
        // centres cross or touch at definite points.
        const double larger = std::max(std::fabs(a.radius), std::fabs(b.radius));
        // The tolerance scales with the larger circle: at radius 1000, radii and centres may each
        // differ by 0.1. Radii are compared with their signs, so 5 and -5 do not match.
        m_bSingular = std::fabs(a.radius - b.radius) <= 1e-4 * larger &&
                      a.center.DistanceTo(b.center) <= 1e-4 * larger;
    } else {
        m_bSingular = 0;
    }
    return m_bSingular;
}

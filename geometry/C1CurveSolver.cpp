#include "geometry/C1CurveSolver.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "geometry/CCurve.h"

C1CurveSolver::~C1CurveSolver() = default;

void C1CurveSolver::Initialize()
{
    m_pCurve = nullptr;
    m_t = m_dt = 0.0;
    m_model = CurveLocalModel();
    m_bSingular = 0;
}

GeoStatus C1CurveSolver::Fail()
{
    m_dt = 0.0;
    return GEO_NO_RESULT;
}

GeoStatus C1CurveSolver::CorrectLine() { return Fail(); }
GeoStatus C1CurveSolver::CorrectArc() { return Fail(); }

GeoStatus C1CurveSolver::Solve(double seed)
{
    const double period = m_pCurve->Period();
    const double span = std::fabs(period != 0.0 ? period : 100.0 * (m_pCurve->End() - m_pCurve->Start()));
    m_t = seed;
    m_bSingular = 0;
    GeoStatus status = GEO_OK;
    // The parameter of the model while it is as built: a correction may change it.
    std::optional<double> builtAt;
    for (int iteration = 0; iteration < 21; ++iteration) {
        status = BuildCurveLocalModel(m_pCurve, m_t, m_model, m_pSpans);
        if (status != GEO_OK)
            return status;
        builtAt = m_t;
        if (IsSatisfied() || m_model.IsPoint())
            break;
        builtAt.reset();
        status = m_model.IsLine() ? CorrectLine() : CorrectArc();
        if (status != GEO_OK || m_bSingular)
            break;
        if (std::fabs(m_dt) > span)
            break;
        m_t += m_dt;
        if (std::fabs(m_dt) <= 1e-15 * std::max(1.0, std::fabs(m_t)))
            break;
    }
    if (!m_pCurve->PullIntoDomain(m_t, 1e-9))
        return GEO_NO_RESULT;
    // The answer is read at the final, possibly snapped, parameter: the model is built again
    // unless it is the one built there.
    const bool built = builtAt && std::bit_cast<std::uint64_t>(*builtAt) == std::bit_cast<std::uint64_t>(m_t);
    if (status == GEO_OK && (built || BuildCurveLocalModel(m_pCurve, m_t, m_model, m_pSpans) == GEO_OK))
        IsSatisfied();
    return status;
}

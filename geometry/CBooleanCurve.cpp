/*
 * Keeps a curve with its sorted crossing parameters and turns these into cuts, largest first.
 * UpdateIntersections records the crossings; Split then pops them one by one and lets GetNewCurve
 * decide whether a parameter opens a closed curve, falls on an end or divides the curve. After a
 * division the wrapped curve keeps the part before the cut and the new piece gets the part after
 * it, so parameters still waiting lie on the part kept here.
 */
#include "geometry/CBooleanCurve.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "geometry/CCurve.h"
#include "geometry/CRay.h"

namespace {
// GetNewCurve found no cut at this parameter: the next one is to be looked at.
constexpr int kTakeNext = -1;
} // namespace

CBooleanCurve::CBooleanCurve(CCurve* curve, double tolerance, std::int64_t id) : m_pCurve(curve), m_nID(id)
{
    UpdateExtents(tolerance);
}

CBooleanCurve::~CBooleanCurve()
{
    delete m_pCurve;
}

CCurve* CBooleanCurve::Release()
{
    CCurve* curve = m_pCurve;
    m_pCurve = nullptr;
    return curve;
}

double CBooleanCurve::Start() const
{
    return m_pCurve ? m_pCurve->Start() : 0.0;
}

double CBooleanCurve::End() const
{
    return m_pCurve ? m_pCurve->End() : 0.0;
}

int CBooleanCurve::Type() const
{
    return m_pCurve ? m_pCurve->Type() : TYPE_UNKNOWN;
}

GeoStatus CBooleanCurve::UpdateExtents(double margin)
{
    m_cExtents.Reset();
    if (!m_pCurve)
        return GEO_OK;
    const GeoStatus status = m_pCurve->UpdateExtents(1, 0, m_cExtents, nullptr);
    m_cExtents.Inflate(margin);
    return status;
}

GeoStatus CBooleanCurve::UpdateIntersections(double t, double tolerance)
{
    for (int i = 0; i < m_cParameters.Size(); ++i) {
        double snapped = t;
        const CRealArray& parameters = m_cParameters;
        // A snap to a recorded parameter counts as a repeat; the snapped value is dropped, since
        // the list already names that point.
        if (std::fabs(parameters[i] - t) <= 1e-12 || m_pCurve->SnapParameter(parameters[i], tolerance, snapped))
            return GEO_OK;
    }
    int index = 0;
    return m_cParameters.AddSort(t, 0.0, index);
}

void CBooleanCurve::UpdateIntersections()
{
    const double start = Start();
    const double end = End();
    const double period = end - start;
    if (period <= 1e-9)
        return;
    for (int i = 0; i < m_cParameters.Size(); ++i) {
        double& t = m_cParameters[i];
        // The inner fmod can be negative, so a period is added and the remainder taken again. On
        // the domain [4, 10], t = 1 gives -3, then 3, and ends up at 7.
        t = start + std::fmod(std::fmod(t - start, period) + period, period);
    }
    // Wrapping can change the order, and Split relies on popping the largest parameter.
    m_cParameters.Sort();
}

GeoStatus CBooleanCurve::Split(int index, int last, double tolerance, int& kind, CBooleanCurve*& piece,
                               int& pathClosed)
{
    piece = nullptr;
    kind = CUT_NONE;
    while (m_cParameters.Size() > 0) {
        const GeoStatus status = GetNewCurve(m_cParameters.Pop(), index, last, kind, piece, pathClosed, tolerance);
        // Opening a closed curve yields no piece, so the loop goes on in the shifted domain. A
        // lone crossing ends in GEO_NO_RESULT, with the curve open at that point.
        if (status != GEO_OK || (kind != CUT_ROTATED && kind != kTakeNext))
            return status;
    }
    kind = CUT_NONE;
    return GEO_NO_RESULT;
}

bool CBooleanCurve::AtEnd(double t, double end, double tolerance) const
{
    if (!(std::fabs(t - end) < 1e-7))
        return false;
    // Near in parameter is near in space only on a short curve: a long one may put a real
    // crossing within 1e-7 of its end.
    C3Point point, derivative;
    if (m_pCurve->Evaluate(end, point, derivative) != GEO_OK)
        return true;
    // Speed times parameter gap estimates the distance: a derivative of length 1e6 and a gap of
    // 5e-8 give 0.05, which under a tolerance of 0.001 is a real cut.
    return derivative.Norm() * std::fabs(t - end) <= std::max(tolerance, 1e-9);
}

GeoStatus CBooleanCurve::GetNewCurve(double t, int index, int last, int& kind, CBooleanCurve*& piece, int& pathClosed,
                                     double tolerance)
{
    if (pathClosed && last == 0 && m_pCurve->Closed()) {
        const GeoStatus status = m_pCurve->SetDomain(t, t + End() - Start());
        if (status != GEO_OK)
            return status;
        UpdateIntersections();
        // With the flag cleared, the next parameter is handled as a cut of an open curve.
        pathClosed = 0;
        kind = CUT_ROTATED;
        return GEO_OK;
    }
    if (AtEnd(t, Start(), tolerance)) {
        kind = index == 0 ? CUT_NONE : CUT_AT_START;
        return GEO_OK;
    }
    if (AtEnd(t, End(), tolerance)) {
        // The end of the path's last curve is no cut: look at the next parameter.
        kind = index == last ? kTakeNext : CUT_AFTER;
        return GEO_OK;
    }
    double lengthBefore = 0.0;
    const bool line = m_pCurve->Type() == TYPE_LINE;
    if (line)
        m_pCurve->Length(lengthBefore);
    CCurve* clone = m_pCurve->Clone();
    if (!clone)
        return GEO_NO_MEMORY;
    // The clone is cut first: when either cut fails, this curve keeps its whole extent.
    GeoStatus status = clone->ResetStart(t);
    if (status == GEO_OK)
        status = m_pCurve->ResetEnd(t);
    if (status != GEO_OK) {
        delete clone;
        return status;
    }
    piece = new (std::nothrow) CBooleanCurve(clone, tolerance, m_nID);
    if (!piece) {
        delete clone;
        return GEO_NO_MEMORY;
    }
    UpdateExtents(tolerance);
    if (line) {
        // A cut segment is parameterised anew over its shorter extent.
        double lengthAfter = 0.0;
        m_pCurve->Length(lengthAfter);
        // Scaling keeps the points where a line runs from 0 to 1: length 10 cut to 8 turns 0.4
        // into 0.5, both 4 from the start. Lengths near zero are left out to avoid a bad quotient.
        if (lengthBefore > 1e-9 && lengthAfter > 1e-9)
            for (int i = 0; i < m_cParameters.Size(); ++i)
                m_cParameters[i] *= lengthBefore / lengthAfter;
    }
    kind = CUT_INSIDE;
    return GEO_OK;
}

GeoStatus CBooleanCurve::RandomPoint(C3Point& point)
{
    double t = 0.0;
    return m_pCurve ? m_pCurve->RandomPoint(t, point) : GEO_NOT_AVAILABLE;
}

GeoStatus CBooleanCurve::CastRay(CRay& ray)
{
    if (!m_pCurve)
        return GEO_NOT_AVAILABLE;
    double t = 0.0;
    C3Point point, derivative;
    GeoStatus status = m_pCurve->RandomPoint(t, point, derivative);
    if (status != GEO_OK)
        return status;
    if ((status = derivative.Unitize()) != GEO_OK)
        return status;
    derivative.RandomTurnLeft();
    ray = CRay(point, derivative);
    return GEO_OK;
}

#include "geometry/CUnboundedLine.h"

#include <cmath>
#include <new>

#include "geometry/CAffine.h"
#include "geometry/CCache.h"
#include "geometry/CExtents.h"
#include "geometry/CStorage.h"

CUnboundedLine::CUnboundedLine(const C3Point& origin, const C3Point& direction)
    : CRay(origin, direction), m_s(-GEO_INFINITE), m_e(GEO_INFINITE)
{
}

CUnboundedLine::CUnboundedLine(const CLine* line) : CRay(line->Origin(), line->Velocity()), m_s(0.0), m_e(1.0)
{
    SetUserData(line->GetUserData());
    SetAs2DCurve(line->Is2DCurve());
    SetVisibility(line->Visibiity());
}

CUnboundedLine::~CUnboundedLine() = default;

CCurve* CUnboundedLine::Clone() const
{
    return new (std::nothrow) CUnboundedLine(*this);
}

int CUnboundedLine::PullIntoDomain(double& t, double tolerance) const
{
    return CCurve::PullIntoDomain(t, tolerance);
}

int CUnboundedLine::Degenerate() const
{
    return CCurve::Degenerate();
}

int CUnboundedLine::IsDegenerated() const
{
    return std::fabs(m_s - m_e) <= 1e-6;
}

GeoStatus CUnboundedLine::SnapEnd(SIDE side, const C3Point& point)
{
    // Moving an end of a line with its own interval moves that bound to the point's foot.
    const C3Point v = Velocity();
    const double a = v * v;
    if (a <= 1e-9)
        return GEO_NOT_AVAILABLE;
    const double t = (v * (point - Origin())) / a;
    return side == SIDE_START ? ResetStart(t) : ResetEnd(t);
}

GeoStatus CUnboundedLine::UpdateExtents(int, int, CExtents& box, CAffine* transform)
{
    box.Update(PointAt(m_e), transform);
    box.Update(PointAt(m_s), transform);
    return GEO_OK;
}

GeoStatus CUnboundedLine::Length(double& length) const
{
    if (!Bounded()) {
        length = GEO_INFINITE;
        return GEO_NO_RESULT;
    }
    length = PointAt(m_s).DistanceTo(PointAt(m_e));
    return GEO_OK;
}

GeoStatus CUnboundedLine::UpdateAreaIntegral(double& area, C3Point* normal) const
{
    GeoStatus status = GEO_OK;
    const CLine line(this, status);
    if (status != GEO_OK) {
        area = GEO_INFINITE;
        return GEO_NO_RESULT;
    }
    return line.UpdateAreaIntegral(area, normal);
}

GeoStatus CUnboundedLine::Linearize(double tolerance, CAffine* transform, CCache& cache) const
{
    if (Bounded())
        return CLine::LinearizePart(m_s, m_e, tolerance, transform, cache);
    C3Point origin = m_start;
    C3Point direction = m_end;
    if (transform) {
        transform->ApplyToPoint(m_start, origin);
        transform->ApplyToVector(m_end, direction);
    }
    const GeoStatus status = cache.Accept(origin, direction);
    if (status != GEO_OK)
        return status;
    return cache.Accept(origin, -direction);
}

GeoStatus CUnboundedLine::LinearizePart(double from, double to, double tolerance, CAffine* transform,
                                        CCache& cache) const
{
    if (from > -GEO_INFINITE && to < GEO_INFINITE)
        return CLine::LinearizePart(from, to, tolerance, transform, cache);
    return Linearize(tolerance, transform, cache);
}

GeoStatus CUnboundedLine::SetDomain(double start, double end)
{
    if (!(start < end - 1e-9))
        return GEO_NOT_AVAILABLE;
    m_s = start;
    m_e = end;
    GeometryChanged();
    return GEO_OK;
}

GeoStatus CUnboundedLine::ResetStart(double t)
{
    if (t > m_e)
        return GEO_NOT_AVAILABLE;
    m_s = t;
    GeometryChanged();
    return GEO_OK;
}

GeoStatus CUnboundedLine::ResetEnd(double t)
{
    if (t < m_s)
        return GEO_NOT_AVAILABLE;
    m_e = t;
    GeometryChanged();
    return GEO_OK;
}

GeoStatus CUnboundedLine::ReplaceWithRestriction(double start, double end, CCurve*& result)
{
    return CCurve::ReplaceWithRestriction(start, end, result);
}

GeoStatus CUnboundedLine::Reverse()
{
    m_end = -m_end;
    const double s = m_s;
    m_s = -m_e;
    m_e = -s;
    GeometryChanged();
    return GEO_OK;
}

GeoStatus CUnboundedLine::InitiatePath(CStorage* storage) const
{
    if (!Bounded())
        return GEO_OK;
    return CCurve::InitiatePath(storage);
}

GeoStatus CUnboundedLine::Persist(CStorage* storage) const
{
    if (!storage)
        return GEO_BAD_ARGUMENT;
    GeoStatus status = GEO_OK;
    const CLine line(this, status);
    if (status == GEO_OK)
        return storage->AcceptLine(&line);
    return storage->AcceptUnboundedLine(this);
}

GeoStatus CUnboundedLine::GetStartPoint(C3Point& point) const
{
    if (m_s <= -GEO_INFINITE)
        return GEO_NO_RESULT;
    point = PointAt(m_s);
    return GEO_OK;
}

GeoStatus CUnboundedLine::GetEndPoint(C3Point& point) const
{
    if (m_e >= GEO_INFINITE)
        return GEO_NO_RESULT;
    point = PointAt(m_e);
    return GEO_OK;
}

GeoStatus CUnboundedLine::GetEnds(C3Point& start, C3Point& end) const
{
    GetStartPoint(start);
    return GetEndPoint(end);
}

GeoStatus CUnboundedLine::GetPolylineEdges(C3Point* vertex, double* bulge, int& count)
{
    GeoStatus status = GEO_OK;
    CLine line(this, status);
    if (status != GEO_OK) {
        count = 0;
        return GEO_NO_RESULT;
    }
    return line.GetPolylineEdges(vertex, bulge, count);
}

CCurve* CUnboundedLine::ProjectTo(const CPlane& plane, const C3Vector* direction, bool as2D) const
{
    C3Point origin;
    C3Vector along;
    if (!ProjectOriginAndDirection(plane, direction, as2D, origin, along))
        return nullptr;
    CUnboundedLine* line = new (std::nothrow) CUnboundedLine(origin, along.AsPoint());
    if (line)
        line->SetAs2DCurve(as2D);
    return line;
}

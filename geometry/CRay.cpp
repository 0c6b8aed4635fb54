#include "geometry/CRay.h"

#include <cmath>
#include <new>

#include "geometry/CAffine.h"
#include "geometry/CCache.h"
#include "geometry/CExtents.h"
#include "geometry/CPlane.h"
#include "geometry/CPointArray.h"
#include "geometry/CRealArray.h"

CRay::~CRay() = default;

CCurve* CRay::Clone() const
{
    return new (std::nothrow) CRay(*this);
}

GeoStatus CRay::Evaluate(double t, C3Point& point) const
{
    if (std::fabs(t) >= GEO_INFINITE)
        return GEO_BAD_ARGUMENT;
    point = m_start + m_end * t;
    return GEO_OK;
}

GeoStatus CRay::Evaluate(double t, C3Point& point, C3Point& tangent, double& curvature) const
{
    const GeoStatus status = Evaluate(t, point);
    if (status != GEO_OK)
        return status;
    tangent = m_end;
    curvature = 0.0;
    return GEO_OK;
}

int CRay::PullIntoDomain(double& t, double tolerance) const
{
    if (-tolerance < t && t < 1e-9) {
        t = 0.0;
        return 1;
    }
    return t >= 0.0;
}

GeoStatus CRay::SnapEnd(SIDE side, const C3Point& point)
{
    if (side != SIDE_START)
        return GEO_NOT_AVAILABLE; // a ray has no end to move
    m_start = point;
    GeometryChanged();
    return GEO_OK;
}

GeoStatus CRay::UpdateExtents(int, int skipStart, CExtents& box, CAffine* transform)
{
    if (!skipStart)
        box.Update(m_start, transform);
    box.Update(m_start + m_end * GEO_INFINITE, transform);
    return GEO_OK;
}

GeoStatus CRay::Wireframe(int skipStart, CExtents& box, CAffine* transform)
{
    if (!skipStart)
        box.Update(m_start, transform);
    box.Update(m_start + m_end, transform);
    return GEO_OK;
}

GeoStatus CRay::Length(double&) const
{
    return GEO_NOT_AVAILABLE;
}

GeoStatus CRay::UpdateAreaIntegral(double&, C3Point*) const
{
    return GEO_NOT_AVAILABLE;
}

GeoStatus CRay::Linearize(double, CAffine* transform, CCache& cache) const
{
    C3Point origin = m_start;
    C3Point direction = m_end;
    if (transform) {
        transform->ApplyToPoint(m_start, origin);
        transform->ApplyToVector(m_end, direction);
    }
    GeoStatus status = GEO_OK;
    if (!cache.Started() && (status = cache.Accept(origin, 0.0)) != GEO_OK)
        return status;
    return cache.Accept(origin, direction);
}

GeoStatus CRay::LinearizePart(double from, double to, double tolerance, CAffine* transform, CCache& cache) const
{
    if (to < GEO_INFINITE)
        return CLine::LinearizePart(from, to, tolerance, transform, cache);
    return Linearize(tolerance, transform, cache);
}

GeoStatus CRay::ResetEnd(double)
{
    return GEO_NOT_AVAILABLE;
}

GeoStatus CRay::ReplaceWithRestriction(double start, double end, CCurve*& result)
{
    result = nullptr;
    if (start > end)
        return GEO_BAD_ARGUMENT;
    if (end < GEO_INFINITE)
        return GEO_NOT_AVAILABLE; // a bounded piece of a ray is not a ray
    const GeoStatus status = ResetStart(start);
    if (status == GEO_OK)
        result = this;
    return status;
}

GeoStatus CRay::Transform(CTransform& transform)
{
    if (!transform.Affine())
        return GEO_NOT_AVAILABLE;
    C3Point origin, direction;
    GeoStatus status = transform.ApplyToPoint(m_start, origin);
    if (status == GEO_OK)
        status = transform.ApplyToVector(m_end, direction);
    if (status == GEO_OK) {
        m_start = origin;
        m_end = direction;
        GeometryChanged();
    }
    return status;
}

GeoStatus CRay::Move(const C3Point& offset)
{
    m_start += offset;
    GeometryChanged();
    return GEO_OK;
}

GeoStatus CRay::InitiatePath(CStorage*) const
{
    return GEO_NOT_AVAILABLE;
}

GeoStatus CRay::Persist(CStorage*) const
{
    return GEO_NOT_AVAILABLE;
}

GeoStatus CRay::GetStartPoint(C3Point& point) const
{
    point = m_start;
    return GEO_OK;
}

GeoStatus CRay::GetEndPoint(C3Point&) const
{
    return GEO_NO_RESULT;
}

GeoStatus CRay::GetEnds(C3Point& start, C3Point&) const
{
    start = m_start;
    return GEO_NO_RESULT;
}

GeoStatus CRay::GetPolylineEdges(C3Point*, double*, int&)
{
    return GEO_NOT_AVAILABLE;
}

GeoStatus CRay::NextSlice(int& index, CCurve*& slice)
{
    return CCurve::NextSlice(index, slice);
}

int CRay::CoalescedWith(CCurve*)
{
    return 0;
}

GeoStatus CRay::GetPointsWithEqualInterval(int, CPointArray& points, CRealArray* params) const
{
    points.RemoveAll();
    if (params)
        params->RemoveAll();
    return GEO_NOT_AVAILABLE;
}

GeoStatus CRay::GetPointsWithEqualArcLength(int n, CPointArray& points, CRealArray* params) const
{
    return GetPointsWithEqualInterval(n, points, params);
}

int CRay::ProjectToXYPlane()
{
    m_start.z = 0.0;
    m_end.z = 0.0;
    GeometryChanged();
    return 1;
}

int CRay::ExtendTo(const C3Point& point, int& side)
{
    double t = 0.0;
    C3Point foot;
    if (!FootOnCarrier(point, t, foot) || t >= -1e-9)
        return 0;
    m_start = foot;
    GeometryChanged();
    side = 1;
    return 1;
}

CLine* CRay::GetExtensionCurve(const C3Point& point, CTransform& transform) const
{
    double t = 0.0;
    C3Point foot;
    if (!FootOnCarrier(point, t, foot) || t >= -1e-9)
        return nullptr;
    std::unique_ptr<CLine> extension(new (std::nothrow) CLine(foot, m_start));
    if (!extension || extension->Transform(transform) != GEO_OK)
        return nullptr;
    return extension.release();
}

CCurve* CRay::ProjectTo(const CPlane& plane, const C3Vector* direction, bool as2D) const
{
    C3Point origin;
    C3Vector along;
    if (!ProjectOriginAndDirection(plane, direction, as2D, origin, along))
        return nullptr;
    CRay* ray = new (std::nothrow) CRay(origin, along.AsPoint());
    if (ray)
        ray->SetAs2DCurve(as2D);
    return ray;
}

bool CRay::ProjectOriginAndDirection(const CPlane& plane, const C3Vector* direction, bool as2D, C3Point& origin,
                                     C3Vector& along) const
{
    const C3Vector sight = direction ? *direction : plane.GetNormal().Negate();
    return plane.ProjectPoint(m_start, sight, origin, as2D) == GEO_OK &&
           plane.ProjectVector(C3Vector(m_end), sight, along, as2D) == GEO_OK;
}

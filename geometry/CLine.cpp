#include "geometry/CLine.h"

#include <cmath>
#include <memory>
#include <new>

#include "geometry/CAffine.h"
#include "geometry/CCache.h"
#include "geometry/CExtents.h"
#include "geometry/CLinearFunction.h"
#include "geometry/CMappedCurve.h"
#include "geometry/CPlane.h"
#include "geometry/CPointArray.h"
#include "geometry/CRay.h"
#include "geometry/CRealArray.h"
#include "geometry/CStorage.h"
#include "geometry/CUnboundedLine.h"
#include "geometry/GeoPacking.h"

CLine::CLine(unsigned char*& cursor) : CCurve(cursor)
{
    m_start.Unpack(cursor);
    m_end.Unpack(cursor);
}

CLine::CLine(const CUnboundedLine* line, GeoStatus& status) : CCurve(*line)
{
    status = line->GetStartPoint(m_start);
    const GeoStatus endStatus = line->GetEndPoint(m_end);
    if (status == GEO_OK)
        status = endStatus;
}

CLine& CLine::operator=(const CLine& other)
{
    CCurve::operator=(other);
    m_start = other.m_start;
    m_end = other.m_end;
    return *this;
}

CLine::~CLine() = default;

CCurve* CLine::Clone() const
{
    return new (std::nothrow) CLine(*this);
}

// ---- evaluation --------------------------------------------------------------------------------

GeoStatus CLine::Evaluate(double t, int n, C3Point* derivatives) const
{
    C3Point point;
    const GeoStatus status = Evaluate(t, point);
    if (status != GEO_OK)
        return status;
    derivatives[0] = point;
    if (n > 0)
        derivatives[1] = Velocity();
    for (int i = 2; i <= n; ++i)
        derivatives[i] = C3Point();
    return GEO_OK;
}

GeoStatus CLine::Evaluate(double t, C3Point& point, C3Point& derivative) const
{
    const GeoStatus status = Evaluate(t, point);
    if (status == GEO_OK)
        derivative = Velocity();
    return status;
}

GeoStatus CLine::Evaluate(double t, C3Point& point) const
{
    point = m_start + (m_end - m_start) * t;
    return GEO_OK;
}

GeoStatus CLine::Evaluate(double t, C3Point& point, C3Point& tangent, double& curvature, C3Point*) const
{
    point = Origin() + Velocity() * t;
    tangent = Velocity();
    curvature = 0.0;
    return tangent.Unitize();
}

C3Point CLine::Direction() const
{
    C3Point d = m_end - m_start;
    if (d.Unitize() != GEO_OK)
        return C3Point(1.0, 0.0, 0.0);
    return d;
}

GeoStatus CLine::GetEnds(C3Point& start, C3Point& end) const
{
    start = m_start;
    end = m_end;
    return GEO_OK;
}

GeoStatus CLine::GetStartPoint(C3Point& point) const
{
    point = m_start;
    return GEO_OK;
}

GeoStatus CLine::GetEndPoint(C3Point& point) const
{
    point = m_end;
    return GEO_OK;
}

int CLine::Degenerate() const
{
    return m_start.DistanceTo(m_end) < 1e-9;
}

int CLine::IsDegenerated() const
{
    return std::fabs(m_start.x - m_end.x) <= 1e-6 && std::fabs(m_start.y - m_end.y) <= 1e-6 &&
           std::fabs(m_start.z - m_end.z) <= 1e-6;
}

GeoStatus CLine::Length(double& length) const
{
    length = m_start.DistanceTo(m_end);
    return GEO_OK;
}

GeoStatus CLine::GetLength(double from, double to, double& length) const
{
    C3Point a, b;
    if (Evaluate(from, a) != GEO_OK || Evaluate(to, b) != GEO_OK)
        return GEO_NOT_AVAILABLE;
    length = a.DistanceTo(b);
    return GEO_OK;
}

GeoStatus CLine::FindPointByLength(double s, double& t, C3Point& point) const
{
    double total = 0.0;
    const GeoStatus status = Length(total);
    if (status != GEO_OK)
        return status;
    if (!(s > 0.0 && s < total))
        return GEO_NOT_AVAILABLE;
    // Through the parameter interval, so rays and bounded unbounded lines answer alike.
    t = Start() + (End() - Start()) * (s / total);
    return Evaluate(t, point);
}

GeoStatus CLine::GetPointsWithEqualArcLength(int n, CPointArray& points, CRealArray* params) const
{
    return GetPointsWithEqualInterval(n, points, params);
}

GeoStatus CLine::UpdateAreaIntegral(double& area, C3Point* normal) const
{
    const C3Point n = normal ? *normal : C3Point(0.0, 0.0, 1.0);
    area += Determinant(m_start, m_end - m_start, n);
    return GEO_OK;
}

GeoStatus CLine::UpdateExtents(int, int skipStart, CExtents& box, CAffine* transform)
{
    if (!skipStart)
        box.Update(m_start, transform);
    box.Update(m_end, transform);
    return GEO_OK;
}

// ---- closest points -------------------------------------------------------------------------

bool CLine::FootOnCarrier(const C3Point& point, double& t, C3Point& foot) const
{
    const C3Point v = Velocity();
    const double a = v * v;
    if (std::fabs(a) <= 1e-9) {
        t = 0.0;
        foot = Origin();
        return false;
    }
    t = (v * (point - Origin())) / a;
    foot = Origin() + v * t;
    return true;
}

GeoStatus CLine::PullBack(C3Point point, C3Point& nearest, double& t, double& distance, double,
                          double avoid) const
{
    double u = 0.0;
    C3Point foot;
    if (FootOnCarrier(point, u, foot)) {
        if (!PullIntoDomain(u, 1e-9))
            return GEO_NO_RESULT;
        foot = Origin() + Velocity() * u;
    }
    if (std::fabs(u - avoid) <= 1e-6)
        return GEO_NO_RESULT;
    t = u;
    nearest = foot;
    distance = point.DistanceTo(foot);
    return GEO_OK;
}

GeoStatus CLine::PerpendicularThru(const C3Point& point, const C3Point&, C3Point& foot, double& t) const
{
    t = 0.0;
    if (Collinear(Origin(), Origin() + Direction(), point, 1e-6)) {
        double distance = 0.0;
        return PullBack(point, foot, t, distance, 1e-9, GEO_INFINITE);
    }
    const C3Point v = Velocity();
    const double a = v * v;
    if (a <= 0.0)
        return GEO_NO_RESULT;
    t = ((point - Origin()) * v) / a;
    foot = Origin() + v * t;
    double u = t;
    return PullIntoDomain(u, 1e-9) ? GEO_OK : GEO_NO_RESULT;
}

int CLine::HitTest(const C3Point& point, const C3Vector& view, double tolerance, double& t)
{
    std::unique_ptr<CCurve> raw(Clone());
    auto* clone = dynamic_cast<CLine*>(raw.get());
    if (!clone)
        return 0;
    C3Point q = point;
    if (std::fabs(view.X()) > 5e-6 || std::fabs(view.Y()) > 5e-6) {
        const CAffine frame(view);
        CAffine inverse;
        if (inverse.SetInverse(frame) != GEO_OK)
            return 0;
        inverse.ApplyToPoint(point, q);
        if (clone->Transform(inverse) != GEO_OK)
            return 0;
        // Seen along the view, only the plane coordinates count.
        clone->ProjectToXYPlane();
    }
    C3Point foot;
    double distance = 0.0;
    if (clone->PullBack(q, foot, t, distance, 1e-9, GEO_INFINITE) != GEO_OK)
        return 0;
    const double dx = foot.x - q.x;
    const double dy = foot.y - q.y;
    return dx * dx + dy * dy <= tolerance * tolerance;
}

GeoStatus CLine::UpdateIntercepts(CRay* ray, int& count)
{
    const C3Point v = Velocity();
    const C3Point a = Origin();
    const C3Point r = ray->Velocity();
    const C3Point w = ray->Origin() - a;
    const double det = Determinant(v, r, nullptr);
    if (std::fabs(det) <= 1e-9)
        return GEO_NO_RESULT; // parallel: the caller tries another ray
    double u = Determinant(w, v, nullptr) / det;
    double t = Determinant(w, r, nullptr) / det;
    if (!ray->PullIntoDomain(u, 1e-9) || !PullIntoDomain(t, 1e-9))
        return GEO_OK;
    if (std::fabs(t - Start()) <= 1e-9 || std::fabs(t - End()) <= 1e-9)
        return GEO_NO_RESULT; // through an end point: the count would be ambiguous
    ++count;
    return GEO_OK;
}

// ---- linearisation and visiting -------------------------------------------------------------------

namespace {
GeoStatus Emit(CCache& cache, CAffine* transform, C3Point point, double t, bool draw)
{
    if (transform)
        transform->ApplyToPoint(point, point);
    return draw ? cache.Accept(point, t) : cache.SkipTo(point);
}
} // namespace

GeoStatus CLine::Linearize(double tolerance, CAffine* transform, CCache& cache) const
{
    return LinearizePart(0.0, 1.0, tolerance, transform, cache);
}

GeoStatus CLine::LinearizePart(double from, double to, double, CAffine* transform, CCache& cache) const
{
    C3Point a, b;
    GeoStatus status = Evaluate(from, a);
    if (status == GEO_OK)
        status = Evaluate(to, b);
    if (status != GEO_OK)
        return status;
    if (!cache.Started() && (status = Emit(cache, transform, a, from, true)) != GEO_OK)
        return status;
    return Emit(cache, transform, b, to, Type() != TYPE_GAP);
}

GeoStatus CLine::Persist(CStorage* storage) const
{
    return storage ? storage->AcceptLine(this) : GEO_BAD_ARGUMENT;
}

GeoStatus CLine::Seeds(CRealArray& seeds, double*, double*) const
{
    return seeds.Add(0.0);
}

GeoStatus CLine::GetPolylineEdges(C3Point* vertex, double* bulge, int& count)
{
    if (vertex)
        vertex[0] = m_start;
    if (bulge)
        bulge[0] = 0.0;
    count = m_start.DistanceTo(m_end) > 1e-6 ? 1 : 0;
    return GEO_OK;
}

int CLine::HorizontalBorder(int horizontalOnly, double width)
{
    const C3Point v = Velocity();
    if (std::fabs(v.y) <= 1e-9)
        return 1;
    if (horizontalOnly || std::fabs(v.x) > 1e-9)
        return 0;
    const double x = Origin().x;
    return std::fabs(x) <= 1e-9 || std::fabs(x - width) <= 1e-9;
}

// ---- modification --------------------------------------------------------------------------

GeoStatus CLine::SnapEnd(SIDE side, const C3Point& point)
{
    if (side == SIDE_START)
        m_start = point;
    else
        m_end = point;
    GeometryChanged();
    return GEO_OK;
}

GeoStatus CLine::ResetStart(double t)
{
    C3Point p;
    const GeoStatus status = Evaluate(t, p);
    if (status == GEO_OK) {
        m_start = p;
        GeometryChanged();
    }
    return status;
}

GeoStatus CLine::ResetEnd(double t)
{
    C3Point p;
    const GeoStatus status = Evaluate(t, p);
    if (status == GEO_OK) {
        m_end = p;
        GeometryChanged();
    }
    return status;
}

GeoStatus CLine::ReplaceWithRestriction(double start, double end, CCurve*& result)
{
    result = nullptr;
    if (start > end)
        return GEO_BAD_ARGUMENT;
    C3Point a, b;
    GeoStatus status = Evaluate(start, a);
    if (status == GEO_OK)
        status = Evaluate(end, b);
    if (status != GEO_OK)
        return status;
    m_start = a;
    m_end = b;
    GeometryChanged();
    result = this;
    return GEO_OK;
}

GeoStatus CLine::ArcLengthCopy(double from, double to, CCurve*& copy)
{
    copy = nullptr;
    const double speed = Velocity().Norm();
    std::unique_ptr<CRealFunction> map(new (std::nothrow) CLinearFunction(0.0, speed * (to - from), from, to));
    return CMappedCurve::OwningCopy(*this, std::move(map), copy);
}

CCurve* CLine::ProjectTo(const CPlane& plane, const C3Vector* direction, bool as2D) const
{
    C3Point a, b;
    if (ProjectCurvePoint(plane, direction, as2D, m_start, a) != GEO_OK ||
        ProjectCurvePoint(plane, direction, as2D, m_end, b) != GEO_OK)
        return nullptr;
    std::unique_ptr<CCurve> copy(Clone());
    auto* line = dynamic_cast<CLine*>(copy.get());
    if (!line)
        return nullptr;
    line->m_start = a;
    line->m_end = b;
    line->SetAs2DCurve(as2D);
    return copy.release();
}

GeoStatus CLine::Transform(CTransform& transform)
{
    if (!transform.Affine())
        return GEO_NOT_AVAILABLE;
    C3Point a, b;
    GeoStatus status = transform.ApplyToPoint(m_start, a);
    if (status == GEO_OK)
        status = transform.ApplyToPoint(m_end, b);
    if (status == GEO_OK) {
        m_start = a;
        m_end = b;
        GeometryChanged();
    }
    return status;
}

GeoStatus CLine::Reverse()
{
    std::swap(m_start, m_end);
    GeometryChanged();
    return GEO_OK;
}

GeoStatus CLine::Move(const C3Point& offset)
{
    m_start += offset;
    m_end += offset;
    GeometryChanged();
    return GEO_OK;
}

int CLine::ProjectToXYPlane()
{
    m_start.z = 0.0;
    m_end.z = 0.0;
    GeometryChanged();
    return 1;
}

GeoStatus CLine::SelfIntersect(CRealArray&, double)
{
    return GEO_OK;
}

GeoStatus CLine::ProjSelfIntersect(CRealArray&, double, const C3Vector&, const C3Point*)
{
    return GEO_NOT_AVAILABLE;
}

GeoStatus CLine::Pack(unsigned char*& cursor) const
{
    GeoPackInt32(cursor, GetUserData());
    // Every straight kind packs as a segment: the tag says "line", the points are its two fields.
    GeoPackInt32(cursor, TYPE_LINE);
    m_start.Pack(cursor);
    m_end.Pack(cursor);
    return GEO_OK;
}

GeoStatus CLine::GetApproximation(double, CCurve*& copy)
{
    copy = Clone();
    return copy ? GEO_OK : GEO_NO_MEMORY;
}

GeoStatus CLine::Offset(double distance, CCurve*& offset, C3Point* normal) const
{
    return OffsetStraight(Velocity(), distance, offset, normal);
}

GeoStatus CLine::AdmitOffset(double, double, C3Point*)
{
    return GEO_OK;
}

GeoStatus CLine::NextSlice(int& index, CCurve*& slice)
{
    // The line is consumed: the engine works on the unbounded form with the same parameters.
    slice = new (std::nothrow) CUnboundedLine(this);
    const GeoStatus status = slice ? GEO_NO_RESULT : GEO_NO_MEMORY;
    if (slice)
        ++index;
    delete this;
    return status;
}

int CLine::CoalescedWith(CCurve* next)
{
    if (!next || !IsLineType(next->Type()))
        return 0;
    return ExtendAlong(next);
}

int CLine::ExtendAlong(CCurve* next)
{
    C3Point a, b, a2, b2;
    if (GetStartPoint(a) != GEO_OK || GetEndPoint(b) != GEO_OK || next->GetStartPoint(a2) != GEO_OK ||
        next->GetEndPoint(b2) != GEO_OK)
        return 0;
    if (!Collinear(a, b, b2, 1e-6) || (b - a) * (b2 - a2) < 0.0)
        return 0;
    m_end = b2;
    GeometryChanged();
    return 1;
}

int CLine::ExtendTo(const C3Point& point, int& side)
{
    double t = 0.0;
    C3Point foot;
    if (!FootOnCarrier(point, t, foot))
        return 0;
    if (t < Start() - 1e-9) {
        m_start = foot;
        GeometryChanged();
        side = 1;
        return 1;
    }
    if (t > End() + 1e-9) {
        m_end = foot;
        GeometryChanged();
        side = 0;
        return 1;
    }
    return 0;
}

CLine* CLine::GetExtensionCurve(const C3Point& point, CTransform& transform) const
{
    double t = 0.0;
    C3Point foot;
    if (!FootOnCarrier(point, t, foot))
        return nullptr;
    std::unique_ptr<CLine> extension;
    if (t < Start() - 1e-9)
        extension.reset(new (std::nothrow) CLine(foot, m_start));
    else if (t > End() + 1e-9)
        extension.reset(new (std::nothrow) CLine(m_end, foot));
    if (!extension || extension->Transform(transform) != GEO_OK)
        return nullptr;
    return extension.release();
}

GeoStatus IntersectLines(const C3Point& p1, const C3Point& d1, const C3Point& p2, const C3Point& d2, C3Point& x)
{
    const double det = Determinant(d1, d2, nullptr);
    if (std::fabs(det) <= 1e-9)
        return GEO_NO_RESULT;
    x = p1 + d1 * (Determinant(p2 - p1, d2, nullptr) / det);
    return GEO_OK;
}

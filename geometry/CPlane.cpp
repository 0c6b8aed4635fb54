#include "geometry/CPlane.h"

#include <cmath>
#include <new>

#include "geometry/CRay.h"
#include "geometry/CUnboundedLine.h"

namespace {
// A unit axis perpendicular to the unit normal n, as close to candidate as the rules allow.
C3Point PerpendicularAxis(const C3Point& n, C3Point candidate)
{
    if (candidate.Unitize() != GEO_OK)
        candidate = C3Point(1.0, 0.0, 0.0);
    if (candidate.x == n.x && candidate.y == n.y && candidate.z == n.z)
        candidate = C3Point(0.0, 1.0, 0.0);
    if (std::fabs(candidate * n) <= 5e-6)
        return candidate;
    C3Point u = (n ^ candidate) ^ n;
    if (u.Unitize() == GEO_OK)
        return u;
    // The candidate runs along the normal: any perpendicular direction will do.
    candidate = std::fabs(n.x) < 0.9 ? C3Point(1.0, 0.0, 0.0) : C3Point(0.0, 1.0, 0.0);
    u = (n ^ candidate) ^ n;
    u.Unitize();
    return u;
}

C3Vector AsVector(const C3Point& p)
{
    return C3Vector(p.x, p.y, p.z);
}
} // namespace

CPlane::CPlane() : CPlane(PLANE_XY) {}

CPlane::CPlane(PLANETYPE type)
{
    switch (type) {
    case PLANE_XY:
        m_normal.Set(0.0, 0.0, 1.0);
        m_uAxis.Set(1.0, 0.0, 0.0);
        break;
    case PLANE_YZ:
        m_normal.Set(1.0, 0.0, 0.0);
        m_uAxis.Set(0.0, 1.0, 0.0);
        break;
    default:
        m_normal.Set(0.0, 1.0, 0.0);
        m_uAxis.Set(0.0, 0.0, 1.0);
        break;
    }
}

CPlane::CPlane(const C3Point& origin, const C3Vector& normal, const C3Vector& uAxis)
{
    const C3Point u = uAxis.AsPoint();
    Build(origin, normal.AsPoint(), &u);
}

CPlane::CPlane(const C3Vector& normal)
{
    Build(C3Point(), normal.AsPoint(), nullptr);
}

CPlane::CPlane(const CPlane& other)
    : CSurface(other), m_origin(other.m_origin), m_normal(other.m_normal), m_uAxis(other.m_uAxis),
      m_pToPlane(other.m_pToPlane ? new (std::nothrow) CAffine(*other.m_pToPlane) : nullptr)
{
}

CPlane& CPlane::operator=(const CPlane& other)
{
    if (this != &other) {
        m_origin = other.m_origin;
        m_normal = other.m_normal;
        m_uAxis = other.m_uAxis;
        m_pToPlane.reset(other.m_pToPlane ? new (std::nothrow) CAffine(*other.m_pToPlane) : nullptr);
    }
    return *this;
}

CPlane::~CPlane() = default;

void CPlane::Build(const C3Point& origin, const C3Point& normal, const C3Point* uAxis)
{
    C3Point n = normal;
    if (n.Unitize() != GEO_OK)
        n = C3Point(0.0, 0.0, 1.0);
    m_origin = origin;
    m_normal = AsVector(n);
    m_uAxis = AsVector(PerpendicularAxis(n, uAxis ? *uAxis : C3Point(1.0, 0.0, 0.0)));
    m_pToPlane.reset();
}

CSurface* CPlane::Clone() const
{
    return new (std::nothrow) CPlane(*this);
}

void CPlane::SetOrigin(const C3Point& origin)
{
    m_pToPlane.reset();
    m_origin = origin;
}

void CPlane::SetNormal(const C3Vector& normal)
{
    m_pToPlane.reset();
    m_normal = normal;
    m_normal.Normalized();
}

void CPlane::SetUAxis(const C3Vector& uAxis)
{
    m_pToPlane.reset();
    m_uAxis = uAxis;
    m_uAxis.Normalized();
}

const CAffine& CPlane::ToPlane() const
{
    if (!m_pToPlane) {
        C3Point origin = m_origin;
        C3Point x = m_uAxis.AsPoint();
        C3Point z = m_normal.AsPoint();
        C3Point y = z ^ x;
        const CAffine frame(&origin, &x, &y, &z);
        auto inverse = std::make_unique<CAffine>();
        inverse->SetInverse(frame); // a frame with no area leaves the identity
        m_pToPlane = std::move(inverse);
    }
    return *m_pToPlane;
}

CAffine CPlane::WcsToEcsTransform() const
{
    return ToPlane();
}

C3Point CPlane::PlaneCoordinates(const C3Point& point) const
{
    C3Point q;
    ToPlane().ApplyToPoint(point, q);
    return q;
}

GeoStatus CPlane::Transform(CTransform& transform)
{
    C3Point origin, normal, axis;
    GeoStatus status = transform.ApplyToPoint(m_origin, origin);
    if (status == GEO_OK)
        status = transform.ApplyToVector(m_normal.AsPoint(), normal);
    if (status == GEO_OK)
        status = transform.ApplyToVector(m_uAxis.AsPoint(), axis);
    if (status != GEO_OK)
        return status;
    if (normal.Unitize() != GEO_OK)
        return GEO_DEGENERATE;
    m_pToPlane.reset();
    m_origin = origin;
    m_normal = AsVector(normal);
    m_uAxis = AsVector(PerpendicularAxis(normal, axis));
    return GEO_OK;
}

GeoStatus CPlane::TransformCopy(CTransform& transform, CSurface*& result) const
{
    result = nullptr;
    std::unique_ptr<CPlane> copy(new (std::nothrow) CPlane(*this));
    if (!copy)
        return GEO_NO_MEMORY;
    const GeoStatus status = copy->Transform(transform);
    if (status == GEO_OK)
        result = copy.release();
    return status;
}

GeoStatus CPlane::Evaluate(double u, double v, C3Point& point) const
{
    const C3Point n = m_normal.AsPoint();
    const C3Point x = m_uAxis.AsPoint();
    C3Point y = n ^ x;
    y.Unitize();
    point = m_origin + x * u + y * v;
    return GEO_OK;
}

GeoStatus CPlane::NearestPoint(C3Point point, C3Point& nearest, double& u, double& v, double& w) const
{
    const C3Point q = PlaneCoordinates(point);
    u = q.x;
    v = q.y;
    w = q.z;
    return Evaluate(u, v, nearest);
}

double CPlane::DistanceTo(const C3Point& point) const
{
    return m_normal.AsPoint() * (m_origin - point);
}

C3Point CPlane::Mirror(const C3Point& point) const
{
    return point + m_normal.AsPoint() * (2.0 * DistanceTo(point));
}

int CPlane::IsOnPlane(const C3Point& point) const
{
    return std::fabs(PlaneCoordinates(point).z) <= 1e-6;
}

int CPlane::IsParallelTo(const CPlane& other) const
{
    return std::fabs(m_normal.AsPoint() * other.m_normal.AsPoint() - 1.0) <= 1e-6;
}

int CPlane::IsPerpendicularTo(const CPlane& other) const
{
    return std::fabs(m_normal.AsPoint() * other.m_normal.AsPoint()) <= 5e-6;
}

int CPlane::Equal(const CSurface& other) const
{
    if (other.Type() != Type())
        return 0;
    const auto& plane = static_cast<const CPlane&>(other);
    const C3Point n = m_normal.AsPoint(), n2 = plane.m_normal.AsPoint();
    const C3Point u = m_uAxis.AsPoint(), u2 = plane.m_uAxis.AsPoint();
    return m_origin == plane.m_origin && n.x == n2.x && n.y == n2.y && n.z == n2.z && u.x == u2.x &&
           u.y == u2.y && u.z == u2.z;
}

int CPlane::HitTest(const CRay& ray, double& distance) const
{
    const C3Point n = m_normal.AsPoint();
    const C3Point d = ray.Direction();
    const double along = n * d;
    if (std::fabs(along) <= 1e-9)
        return 0;
    const double t = n * (m_origin - ray.Origin()) / along;
    distance = (d * t).Norm();
    return 1;
}

int CPlane::IntersectWith(const CPlane& a, const CPlane& b, C3Point& point) const
{
    const C3Point n = m_normal.AsPoint(), na = a.m_normal.AsPoint(), nb = b.m_normal.AsPoint();
    const double det = Determinant(n, na, nb);
    if (std::fabs(det) <= 1e-6)
        return 0;
    const double d = n * m_origin, da = na * a.m_origin, db = nb * b.m_origin;
    point = ((na ^ nb) * d + (nb ^ n) * da + (n ^ na) * db) / det;
    return 1;
}

CLine* CPlane::IntersectWith(const CPlane& other) const
{
    if (m_normal.IsParallelTo(other.m_normal))
        return nullptr;
    C3Point d = m_normal.AsPoint() ^ other.m_normal.AsPoint();
    if (d.Unitize() != GEO_OK)
        return nullptr;
    const CPlane across{C3Vector(d.x, d.y, d.z)};
    C3Point point;
    if (!IntersectWith(other, across, point))
        return nullptr;
    return new (std::nothrow) CUnboundedLine(point, d);
}

PLANETYPE CPlane::PlaneType() const
{
    if (!(m_origin == C3Point()))
        return PLANE_OTHER;
    const C3Point n = m_normal.AsPoint();
    const C3Point u = m_uAxis.AsPoint();
    const auto along = [](const C3Point& v, const C3Point& axis) { return std::fabs(v * axis - 1.0) <= 1e-6; };
    const C3Point x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    if (along(n, z) && along(u, x))
        return PLANE_XY;
    if (along(n, x) && along(u, y))
        return PLANE_YZ;
    if (along(n, y) && along(u, z))
        return PLANE_ZX;
    return PLANE_OTHER;
}

GeoStatus CPlane::ProjectPoint(const C3Point& point, const C3Vector& direction, C3Point& result, bool as2D) const
{
    const C3Point n = m_normal.AsPoint();
    const C3Point dir = direction.AsPoint();
    if (std::fabs(n * dir) <= 1e-9)
        return GEO_NOT_AVAILABLE;
    const C3Point q = PlaneCoordinates(point);
    C3Point projected(q.x, q.y, 0.0);
    const double angle = direction.GetAngleTo(C3Vector(-n.x, -n.y, -n.z));
    if (std::fabs(angle) > 5e-6) {
        C3Point along;
        ToPlane().ApplyToVector(dir, along);
        C3Point e(along.x, along.y, 0.0);
        // Straight along the normal there is no sideways shift to make.
        if (e.Unitize() == GEO_OK)
            projected = projected + e * (std::tan(angle) * q.z);
    }
    if (as2D) {
        result = projected;
        return GEO_OK;
    }
    return Evaluate(projected.x, projected.y, result);
}

GeoStatus CPlane::ProjectVector(const C3Vector& vector, const C3Vector& direction, C3Vector& result, bool as2D) const
{
    C3Point tail, tip;
    if (ProjectPoint(C3Point(), direction, tail, as2D) != GEO_OK ||
        ProjectPoint(vector.AsPoint(), direction, tip, as2D) != GEO_OK)
        return GEO_NOT_AVAILABLE;
    result = AsVector(tip - tail);
    return GEO_OK;
}

GeoStatus ProjectCurvePoint(const CPlane& plane, const C3Vector* direction, bool as2D, const C3Point& point,
                            C3Point& result)
{
    if (direction)
        return plane.ProjectPoint(point, *direction, result, as2D);
    switch (plane.PlaneType()) {
    case PLANE_XY:
        result = C3Point(point.x, point.y, 0.0);
        return GEO_OK;
    case PLANE_YZ:
        result = as2D ? C3Point(point.y, point.z, 0.0) : C3Point(0.0, point.y, point.z);
        return GEO_OK;
    case PLANE_ZX:
        result = as2D ? C3Point(point.z, point.x, 0.0) : C3Point(point.x, 0.0, point.z);
        return GEO_OK;
    default:
        return plane.ProjectPoint(point, plane.GetNormal().Negate(), result, as2D);
    }
}

#include "geometry/COle2Frame.h"

#include <cmath>
#include <new>

#include "geometry/CAffine.h"
#include "geometry/CExtents.h"
#include "geometry/CPlane.h"
#include "geometry/CTransform.h"
#include "geometry/GeoPacking.h"

COle2Frame::COle2Frame(unsigned char*& cursor) : CCurve(cursor)
{
    m_first.Unpack(cursor);
    m_second.Unpack(cursor);
}

COle2Frame& COle2Frame::operator=(const COle2Frame& other)
{
    CCurve::operator=(other);
    m_first = other.m_first;
    m_second = other.m_second;
    return *this;
}

COle2Frame::~COle2Frame() = default;

CCurve* COle2Frame::Clone() const
{
    return new (std::nothrow) COle2Frame(*this);
}

int COle2Frame::Degenerate() const
{
    return m_first.DistanceTo(m_second) < 1e-9;
}

int COle2Frame::IsDegenerated() const
{
    return std::fabs(m_first.x - m_second.x) <= 1e-6 && std::fabs(m_first.y - m_second.y) <= 1e-6 &&
           std::fabs(m_first.z - m_second.z) <= 1e-6;
}

GeoStatus COle2Frame::UpdateExtents(int, int skipStart, CExtents& box, CAffine* transform)
{
    if (!skipStart)
        box.Update(m_first, transform);
    box.Update(m_second, transform);
    return GEO_OK;
}

GeoStatus COle2Frame::Transform(CTransform& transform)
{
    if (!transform.Affine())
        return GEO_NOT_AVAILABLE;
    C3Point a, b;
    GeoStatus status = transform.ApplyToPoint(m_first, a);
    if (status == GEO_OK)
        status = transform.ApplyToPoint(m_second, b);
    if (status == GEO_OK) {
        m_first = a;
        m_second = b;
        GeometryChanged();
    }
    return status;
}

GeoStatus COle2Frame::Pack(unsigned char*& cursor) const
{
    GeoPackInt32(cursor, GetUserData());
    GeoPackInt32(cursor, TYPE_OLE2FRAME);
    m_first.Pack(cursor);
    m_second.Pack(cursor);
    return GEO_OK;
}

GeoStatus COle2Frame::Move(const C3Point& offset)
{
    m_first += offset;
    m_second += offset;
    GeometryChanged();
    return GEO_OK;
}

GeoStatus COle2Frame::GetApproximation(double, CCurve*& copy)
{
    copy = Clone();
    return copy ? GEO_OK : GEO_NO_MEMORY;
}

GeoStatus COle2Frame::Offset(double distance, CCurve*& offset, C3Point* normal) const
{
    return OffsetStraight(Velocity(), distance, offset, normal);
}

GeoStatus COle2Frame::AdmitOffset(double, double, C3Point*)
{
    return GEO_OK;
}

GeoStatus COle2Frame::GetStartPoint(C3Point& point) const
{
    point = m_first;
    return GEO_OK;
}

GeoStatus COle2Frame::GetEndPoint(C3Point& point) const
{
    point = m_second;
    return GEO_OK;
}

C3Point COle2Frame::Direction() const
{
    C3Point d = m_second - m_first;
    if (d.Unitize() != GEO_OK)
        return C3Point(1.0, 0.0, 0.0);
    return d;
}

GeoStatus COle2Frame::GetEnds(C3Point& first, C3Point& second) const
{
    first = m_first;
    second = m_second;
    return GEO_OK;
}

int COle2Frame::ProjectToXYPlane()
{
    m_first.z = 0.0;
    m_second.z = 0.0;
    GeometryChanged();
    return 1;
}

CCurve* COle2Frame::ProjectTo(const CPlane& plane, const C3Vector* direction, bool as2D) const
{
    C3Point a, b;
    if (ProjectCurvePoint(plane, direction, as2D, m_first, a) != GEO_OK ||
        ProjectCurvePoint(plane, direction, as2D, m_second, b) != GEO_OK)
        return nullptr;
    COle2Frame* frame = new (std::nothrow) COle2Frame(a, b);
    if (frame) {
        frame->SetUserData(GetUserData());
        frame->SetAs2DCurve(as2D);
    }
    return frame;
}

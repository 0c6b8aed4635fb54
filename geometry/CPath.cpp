#include "geometry/CPath.h"

#include "geometry/CCurve.h"

CPath::CPath(const CPath& source, GeoStatus& status)
    : m_nProperty(source.m_nProperty), m_dStartTrim(source.m_dStartTrim), m_dEndTrim(source.m_dEndTrim)
{
    status = GEO_OK;
    for (int i = 0; i < source.Size() && status == GEO_OK; ++i) {
        CCurve* copy = source.Curve(i)->Clone();
        status = copy ? CGeoObjectArray::Add(copy) : GEO_NO_MEMORY;
        if (status != GEO_OK)
            delete copy;
    }
}

CPath::~CPath() = default;

void CPath::SetProperty(unsigned char bit, int on)
{
    if (on)
        m_nProperty |= bit;
    else
        m_nProperty &= static_cast<unsigned char>(~bit);
}

GeoStatus CPath::Add(CCurve* curve, int connected)
{
    const GeoStatus status = CGeoObjectArray::Add(curve);
    if (status == GEO_OK && !connected)
        SetProperty(HAS_GAPS, 1);
    return status;
}

GeoStatus CPath::GetStartPoint(C3Point& point) const
{
    return Size() > 0 ? Curve(0)->GetStartPoint(point) : GEO_NOT_AVAILABLE;
}

GeoStatus CPath::GetEndPoint(C3Point& point) const
{
    return Size() > 0 ? Curve(Size() - 1)->GetEndPoint(point) : GEO_NOT_AVAILABLE;
}

GeoStatus CPath::EndPoints(C3Point& start, C3Point& end) const
{
    const GeoStatus status = GetStartPoint(start);
    return status != GEO_OK ? status : GetEndPoint(end);
}

GeoStatus CPath::UpdateExtents(int tight, CExtents& box, CAffine* transform)
{
    for (int i = 0; i < Size(); ++i) {
        const GeoStatus status = Curve(i)->UpdateExtents(tight, i > 0, box, transform);
        if (status != GEO_OK)
            return status;
    }
    return GEO_OK;
}

int CPath::Complexity() const
{
    int sum = 0;
    for (int i = 0; i < Size(); ++i)
        sum += Curve(i)->Complexity();
    return sum;
}

GeoStatus CPath::Length(double& length) const
{
    length = 0.0;
    for (int i = 0; i < Size(); ++i) {
        double piece = 0.0;
        const GeoStatus status = Curve(i)->Length(piece);
        if (status != GEO_OK)
            return status;
        length += piece;
    }
    return GEO_OK;
}

GeoStatus CPath::Move(const C3Point& offset)
{
    for (int i = 0; i < Size(); ++i) {
        const GeoStatus status = Curve(i)->Move(offset);
        if (status != GEO_OK)
            return status;
    }
    return GEO_OK;
}

GeoStatus CPath::Reverse()
{
    for (int i = 0; i < Size(); ++i) {
        const GeoStatus status = Curve(i)->Reverse();
        if (status != GEO_OK)
            return status;
    }
    CGeoObjectArray::Reverse();
    return GEO_OK;
}

GeoStatus CPath::WrapUp()
{
    if (Size() == 0) {
        RemoveAll();
        return GEO_NO_RESULT;
    }
    m_dStartTrim = Curve(0)->Start();
    m_dEndTrim = Curve(Size() - 1)->End();
    C3Point start, end;
    SetClosed(EndPoints(start, end) == GEO_OK && PointDistance(start, end) < 1e-6);
    return ReallocateToSize();
}

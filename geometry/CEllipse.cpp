#include "geometry/CEllipse.h"

#include <memory>
#include <new>

#include "geometry/CStorage.h"

CEllipse::CEllipse(const C3Point& center, const C3Vector& major, const C3Vector& minor)
    : CEllipArc(center, major.AsPoint(), minor.AsPoint(), 0.0, GEO_TWO_PI)
{
}

CEllipse::CEllipse(const C3Point& center, double r, GeoStatus& status) : CEllipArc(center, r, status) {}

CEllipse::CEllipse(const C3Point& center, double r, const C3Vector& normal, GeoStatus& status)
    : CEllipArc(center, r, normal, status)
{
}

CEllipse::CEllipse(const CEllipArc& arc) : CEllipArc(arc) {}

CEllipse::CEllipse(const CEllipse& other) : CEllipArc(other) {}

CEllipse::CEllipse(const C3Point& center, const C3Point& p2, const C3Point& p3)
    : CEllipArc(center, p2 - center, p3 - center, 0.0, GEO_TWO_PI)
{
    double shift = 0.0;
    RecalcAxes(shift);
}

CEllipse::~CEllipse() = default;

CCurve* CEllipse::Clone() const
{
    return new (std::nothrow) CEllipse(*this);
}

GeoStatus CEllipse::ReplaceWithRestriction(double start, double end, CCurve*& result)
{
    result = nullptr;
    std::unique_ptr<CEllipArc> arc(new (std::nothrow) CEllipArc(*this));
    if (!arc)
        return GEO_NO_MEMORY;
    const GeoStatus status = arc->SetDomain(start, end);
    if (status != GEO_OK)
        return status;
    result = arc.release();
    delete this;
    return GEO_OK;
}

GeoStatus CEllipse::Persist(CStorage* storage) const
{
    return storage ? storage->AcceptEllipse(this) : GEO_BAD_ARGUMENT;
}

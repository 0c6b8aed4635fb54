#include "geometry/CGap.h"

#include <new>

#include "geometry/CStorage.h"

CGap::~CGap() = default;

CCurve* CGap::Clone() const
{
    return new (std::nothrow) CGap(*this);
}

GeoStatus CGap::Length(double& length) const
{
    length = 0.0;
    return GEO_OK;
}

GeoStatus CGap::PullBack(C3Point, C3Point&, double&, double&, double, double) const
{
    return GEO_NO_RESULT;
}

GeoStatus CGap::Persist(CStorage* storage) const
{
    return storage ? storage->AcceptGap(this) : GEO_BAD_ARGUMENT;
}

int CGap::CoalescedWith(CCurve* next)
{
    if (!next || next->Type() != TYPE_GAP)
        return 0;
    return ExtendAlong(next);
}

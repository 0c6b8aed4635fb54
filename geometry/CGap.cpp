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
    C3Point a, b, a2, b2;
    if (GetStartPoint(a) != GEO_OK || GetEndPoint(b) != GEO_OK || next->GetStartPoint(a2) != GEO_OK ||
        next->GetEndPoint(b2) != GEO_OK)
        return 0;
    if (!Collinear(a, b, b2, 1e-6) || (b - a) * (b2 - a2) < 0.0)
        return 0;
    m_end = b2;
    return 1;
}

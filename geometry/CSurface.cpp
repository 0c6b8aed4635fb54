#include "geometry/CSurface.h"

CSurface::~CSurface() = default;

GeoStatus CSurface::Transform(CTransform&)
{
    return GEO_NOT_AVAILABLE;
}

GeoStatus CSurface::TransformCopy(CTransform&, CSurface*& result) const
{
    result = nullptr;
    return GEO_NOT_AVAILABLE;
}

GeoStatus CSurface::Evaluate(double, double, C3Point&) const
{
    return GEO_NOT_AVAILABLE;
}

GeoStatus CSurface::NearestPoint(C3Point, C3Point&, double&, double&, double&) const
{
    return GEO_NOT_AVAILABLE;
}

int CSurface::HitTest(const CRay&, double&) const
{
    return 0;
}

GeoStatus CSurface::ProjectPoint(const C3Point&, const C3Vector&, C3Point&, bool) const
{
    return GEO_NOT_AVAILABLE;
}

GeoStatus CSurface::ProjectVector(const C3Vector&, const C3Vector&, C3Vector&, bool) const
{
    return GEO_NOT_AVAILABLE;
}

int CSurface::Equal(const CSurface&) const
{
    return 0;
}

double CSurface::DistanceTo(const C3Point&) const
{
    return -1.0;
}

#include "geometry/CCache.h"

#include <algorithm>
#include <cmath>

namespace {
double ParameterToBoundary(double from, double direction)
{
    if (std::fabs(direction) <= 1e-9)
        return 32767.0;
    const double bound = direction > 0.0 ? 32767.0 : -32768.0;
    return (bound - from) / direction;
}
} // namespace

CCache::~CCache() = default;

GeoStatus CCache::Accept(CCurve* const)
{
    return GEO_NOT_AVAILABLE;
}

GeoStatus CCache::Accept(const C3Point& p, const C3Point& d)
{
    const double t = std::min(ParameterToBoundary(p.x, d.x), ParameterToBoundary(p.y, d.y));
    return Accept(p + d * t, 0.0);
}

GeoStatus CCache::Accept(const C3Point&, double)
{
    return GEO_NOT_AVAILABLE;
}

GeoStatus CCache::SkipTo(const C3Point& p)
{
    return Accept(p, 0.0);
}

GeoStatus CCache::Reset()
{
    return GEO_NOT_AVAILABLE;
}

GeoStatus CCache::WrapUp()
{
    return GEO_NOT_AVAILABLE;
}

int CCache::Started()
{
    return 1;
}

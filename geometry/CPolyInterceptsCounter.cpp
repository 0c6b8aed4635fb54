#include "geometry/CPolyInterceptsCounter.h"

#include <cmath>

CPolyInterceptsCounter::CPolyInterceptsCounter(CLine* ray, const CPolyLine* polyline, GeoStatus& status)
    : CPolyInterceptor(ray, polyline, status)
{
}

CPolyInterceptsCounter::~CPolyInterceptsCounter() = default;

GeoStatus CPolyInterceptsCounter::Record(double s, double share)
{
    if (s < 1e-9)
        return GEO_OK;
    if (std::fabs(share) <= 1e-9 || std::fabs(share - 1.0) <= 1e-9)
        return GEO_NO_RESULT;
    int index = -1;
    if (Search(s, 1e-9, index))
        return GEO_OK;
    const GeoStatus status = Insert(s, index + 1);
    return status == GEO_NO_RESULT ? GEO_OK : status;
}

GeoStatus CPolyInterceptsCounter::Touch(double s)
{
    return s < 1e-9 ? GEO_OK : GEO_NO_RESULT;
}

#include "geometry/CTransform.h"

#include "geometry/CPointArray.h"

GeoStatus CTransform::ApplyToVector(C3Point, C3Point&) const
{
    return GEO_NOT_AVAILABLE;
}

GeoStatus CTransform::ApplyToPointArray(CPointArray& points) const
{
    for (int i = 0; i < points.Size(); ++i)
        ApplyToPoint(points[i], points[i]);
    return GEO_OK;
}

GeoStatus CTransform::ApplyToPointArray(const CPointArray& in, CPointArray& out) const
{
    if (out.Size() < in.Size())
        return GEO_BAD_ARGUMENT;
    for (int i = 0; i < in.Size(); ++i)
        ApplyToPoint(in[i], out[i]);
    return GEO_OK;
}

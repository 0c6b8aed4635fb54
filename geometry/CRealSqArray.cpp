#include "geometry/CRealSqArray.h"

#include "geometry/CGeoArray.h"
#include "geometry/CPointArray.h"
#include "geometry/CRealArray.h"

#include <vector>

int CRealSqArray::IndexInRange(int i) const
{
    GeoWrapIndex(i, Size());
    return i;
}

GeoStatus CRealSqArray::LUSolveNoPivotR(CRealArray& values)
{
    const int n = Size();
    if (values.Size() < n)
        return GEO_BAD_ARGUMENT;
    std::vector<double> x(values.GetData(), values.GetData() + n);
    const GeoStatus status = SolveValues(x.data());
    if (status == GEO_OK)
        for (int i = 0; i < n; ++i)
            values[i] = x[i];
    return status;
}

GeoStatus CRealSqArray::LUSolveNoPivotP(CPointArray& points)
{
    return SolvePoints(points, 0);
}

GeoStatus CRealSqArray::SolvePoints(CPointArray& points, int offset)
{
    const int n = Size();
    if (offset < 0 || points.Size() - offset < n)
        return GEO_BAD_ARGUMENT;
    std::vector<double> x(n);
    for (int c = 0; c < 3; ++c) {
        for (int i = 0; i < n; ++i)
            x[i] = points[offset + i].Coordinate(c);
        const GeoStatus status = SolveValues(x.data());
        if (status != GEO_OK)
            return status;
        for (int i = 0; i < n; ++i)
            (&points[offset + i].x)[c] = x[i];
    }
    return GEO_OK;
}

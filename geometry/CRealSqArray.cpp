#include "geometry/CRealSqArray.h"

#include "geometry/CGeoArray.h"

int CRealSqArray::IndexInRange(int i) const
{
    GeoWrapIndex(i, Size());
    return i;
}

#include "geometry/CGeoArray.h"

CGeoArray::~CGeoArray() = default;

int CGeoArray::Mod(int& index) const
{
    return GeoWrapIndex(index, m_nSize);
}

int GeoWrapIndexByDivision(int& index, int n)
{
    if (n <= 0)
        return 0;
    // Floor division, computed wide so that no intermediate overflows.
    long long q = static_cast<long long>(index) / n;
    long long r = static_cast<long long>(index) - q * n;
    if (r < 0) {
        r += n;
        --q;
    }
    index = static_cast<int>(r);
    return static_cast<int>(q);
}

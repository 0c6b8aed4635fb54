#include "geometry/CBandedArray.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/CPointArray.h"
#include "geometry/CRealArray.h"

CBandedArray::CBandedArray(int N, int k, GeoStatus& status)
{
    status = GEO_OK;
    if (N <= 0)
        return;
    k = std::clamp(k, 0, N - 1);
    status = Allocate(N, 2 * k + 1);
    if (status != GEO_OK)
        return;
    m_nSize = N;
    m_nHalfBand = k;
}

double& CBandedArray::Entry(int i, int j)
{
    m_zero = 0.0; // a caller may have written through an earlier zero reference
    if (!InBand(i, j))
        return m_zero;
    j = IndexInRange(j);
    if (i < 0 || i >= m_nSize || !InBand(i, j))
        return m_zero;
    m_nFactored = 0;
    return Band(*this, i, j);
}

double CBandedArray::Entry(int i, int j) const
{
    if (!InBand(i, j))
        return 0.0;
    j = IndexInRange(j);
    if (i < 0 || i >= m_nSize || !InBand(i, j))
        return 0.0;
    return Band(*this, i, j);
}

double CBandedArray::Factor(int i, int j) const
{
    return InBand(i, j) && j >= 0 && j < m_nSize ? Band(m_lu, i, j) : 0.0;
}

GeoStatus CBandedArray::LUFactorNoPivot()
{
    if (m_nFactored)
        return GEO_OK;
    const int n = m_nSize;
    const int k = m_nHalfBand;
    if (n <= 0)
        return GEO_NOT_AVAILABLE;
    m_lu = static_cast<const CReal2DArray&>(*this);
    if (m_lu.RowCount() != n)
        return GEO_NO_MEMORY;
    const CReal2DArray& a = m_lu;
    if (std::fabs(Band(a, 0, 0)) <= 1e-9)
        return GEO_NOT_AVAILABLE;
    for (int i = 1; i < n; ++i) {
        for (int j = std::max(0, i - k); j < i; ++j) {
            double& lij = Band(a, i, j);
            if (lij == 0.0)
                continue;
            lij /= Band(a, j, j);
            for (int c = j + 1; c <= std::min(j + k, n - 1); ++c) {
                const double ujc = Band(a, j, c);
                if (ujc != 0.0)
                    Band(a, i, c) -= ujc * lij;
            }
        }
        if (std::fabs(Band(a, i, i)) <= 1e-9)
            return GEO_NOT_AVAILABLE;
    }
    m_nFactored = 1;
    return GEO_OK;
}

GeoStatus CBandedArray::SolveValues(double* x)
{
    const GeoStatus status = LUFactorNoPivot();
    if (status != GEO_OK)
        return status;
    const int n = m_nSize;
    const int k = m_nHalfBand;
    for (int i = 0; i < n; ++i)
        for (int j = std::max(0, i - k); j < i; ++j)
            x[i] -= Band(m_lu, i, j) * x[j];
    for (int i = n - 1; i >= 0; --i) {
        for (int j = i + 1; j <= std::min(i + k, n - 1); ++j)
            x[i] -= Band(m_lu, i, j) * x[j];
        x[i] /= Band(m_lu, i, i);
    }
    return GEO_OK;
}

GeoStatus CBandedArray::LUSolveNoPivot(CPointArray& points, int offset)
{
    return SolvePoints(points, offset);
}


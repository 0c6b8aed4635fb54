#include "geometry/CFullSqArray.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/CPointArray.h"
#include "geometry/CRealArray.h"

CFullSqArray::CFullSqArray(int N, GeoStatus& status) : CReal2DArray(N, N, status)
{
    if (status == GEO_OK && N > 0)
        m_nSize = N;
}

double& CFullSqArray::Entry(int i, int j)
{
    m_nFactored = 0;
    return (*this)[IndexInRange(i)][IndexInRange(j)];
}

double CFullSqArray::Entry(int i, int j) const
{
    return (*this)[IndexInRange(i)][IndexInRange(j)];
}

GeoStatus CFullSqArray::LUFactorNoPivot()
{
    if (m_nFactored)
        return GEO_OK;
    const int n = m_nSize;
    if (n <= 0)
        return GEO_NOT_AVAILABLE;
    // The factors go apart from the entries, so that entries written later are never mixed in.
    m_lu = static_cast<const CReal2DArray&>(*this);
    if (m_lu.RowCount() != n)
        return GEO_NO_MEMORY;
    const CReal2DArray& a = m_lu;
    if (std::fabs(a[0][0]) <= 1e-9)
        return GEO_NOT_AVAILABLE;
    for (int i = 1; i < n; ++i) {
        for (int j = 0; j < i; ++j) {
            if (a[i][j] == 0.0)
                continue;
            a[i][j] /= a[j][j];
            for (int k = j + 1; k < n; ++k)
                if (a[j][k] != 0.0)
                    a[i][k] -= a[j][k] * a[i][j];
        }
        if (std::fabs(a[i][i]) <= 1e-9)
            return GEO_NOT_AVAILABLE;
    }
    m_nFactored = 1;
    return GEO_OK;
}

GeoStatus CFullSqArray::SolveValues(double* x)
{
    const GeoStatus status = LUFactorNoPivot();
    if (status != GEO_OK)
        return status;
    const CReal2DArray& a = m_lu;
    const int n = m_nSize;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < i; ++j)
            x[i] -= a[i][j] * x[j];
    for (int i = n - 1; i >= 0; --i) {
        for (int j = i + 1; j < n; ++j)
            x[i] -= a[i][j] * x[j];
        x[i] /= a[i][i];
    }
    return GEO_OK;
}


#include "geometry/CAugmentedArray.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "geometry/CPointArray.h"
#include "geometry/CRealArray.h"

CAugmentedArray::CAugmentedArray(CBandedArray* B, int m, GeoStatus& status)
{
    status = GEO_OK;
    if (!B || m < 0) {
        status = GEO_BAD_ARGUMENT;
        return;
    }
    const int n = B->Size();
    GeoStatus lower = GEO_OK, upper = GEO_OK, corner = GEO_OK;
    m_lower = CReal2DArray(m, n, lower);
    m_upper = CReal2DArray(m, n, upper);
    m_corner = CFullSqArray(m, corner);
    if (lower != GEO_OK || upper != GEO_OK || corner != GEO_OK) {
        status = GEO_NO_MEMORY;
        return;
    }
    m_pBanded = B;
    m_nSize = n + m;
}

double& CAugmentedArray::Entry(int i, int j)
{
    m_nFactored = 0;
    const int n = BandSize();
    i = IndexInRange(i);
    j = IndexInRange(j);
    if (i >= n && j < n)
        return m_lower[i - n][j];
    if (i >= n)
        return m_corner.Entry(i - n, j - n);
    if (j >= n)
        return m_upper[j - n][i];
    return m_pBanded->Entry(i, j);
}

double CAugmentedArray::Entry(int i, int j) const
{
    const int n = BandSize();
    i = IndexInRange(i);
    j = IndexInRange(j);
    if (i >= n && j < n)
        return m_lower[i - n][j];
    if (i >= n)
        return std::as_const(m_corner).Entry(i - n, j - n);
    if (j >= n)
        return m_upper[j - n][i];
    return std::as_const(*m_pBanded).Entry(i, j);
}

GeoStatus CAugmentedArray::LUFactorNoPivot()
{
    if (!m_pBanded)
        return GEO_NOT_AVAILABLE;
    if (m_nFactored && m_pBanded->IsFactored())
        return GEO_OK;
    m_nFactored = 0;
    GeoStatus status = m_pBanded->LUFactorNoPivot();
    if (status != GEO_OK)
        return status;
    const CBandedArray& b = *m_pBanded;
    const int n = b.Size();
    const int k = b.HalfBandwidth();
    const int m = m_nSize - n;
    m_lowerFactor = m_lower;
    m_upperFactor = m_upper;
    m_schur = m_corner;
    if (m > 0 && (m_lowerFactor.RowCount() != m || m_upperFactor.RowCount() != m || m_schur.Size() != m))
        return GEO_NO_MEMORY;
    for (int r = 0; r < m; ++r) {
        // A column of U through B's unit lower factor.
        double* u = m_upperFactor[r];
        for (int j = 1; j < n; ++j)
            for (int c = std::max(0, j - k); c < j; ++c)
                u[j] -= u[c] * b.Factor(j, c);
        // A row of L against B's upper factor.
        double* l = m_lowerFactor[r];
        for (int j = 0; j < n; ++j) {
            for (int c = std::max(0, j - k); c < j; ++c)
                l[j] -= b.Factor(c, j) * l[c];
            l[j] /= b.Factor(j, j);
        }
    }
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) {
            double sum = 0.0;
            for (int c = 0; c < n; ++c)
                sum += m_upperFactor[j][c] * m_lowerFactor[i][c];
            m_schur.Entry(i, j) -= sum;
        }
    status = m > 0 ? m_schur.LUFactorNoPivot() : GEO_OK;
    if (status == GEO_OK)
        m_nFactored = 1;
    return status;
}

GeoStatus CAugmentedArray::SolveValues(double* x)
{
    const GeoStatus status = LUFactorNoPivot();
    if (status != GEO_OK)
        return status;
    const CBandedArray& b = *m_pBanded;
    const int n = b.Size();
    const int k = b.HalfBandwidth();
    const int m = m_nSize - n;
    double* border = x + n;
    for (int i = 0; i < n; ++i)
        for (int j = std::max(0, i - k); j < i; ++j)
            x[i] -= b.Factor(i, j) * x[j];
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < n; ++j)
            border[i] -= m_lowerFactor[i][j] * x[j];
        for (int j = 0; j < i; ++j)
            border[i] -= m_schur.Factor(i, j) * border[j];
    }
    for (int i = m - 1; i >= 0; --i) {
        for (int j = i + 1; j < m; ++j)
            border[i] -= m_schur.Factor(i, j) * border[j];
        border[i] /= m_schur.Factor(i, i);
    }
    for (int i = n - 1; i >= 0; --i) {
        for (int j = i + 1; j <= std::min(i + k, n - 1); ++j)
            x[i] -= b.Factor(i, j) * x[j];
        for (int r = 0; r < m; ++r)
            x[i] -= m_upperFactor[r][i] * border[r];
        x[i] /= b.Factor(i, i);
    }
    return GEO_OK;
}


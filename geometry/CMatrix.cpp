#include "geometry/CMatrix.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <utility>

namespace {
std::unique_ptr<double[]> AllocateElements(int n)
{
    return n > 0 ? std::unique_ptr<double[]>(new (std::nothrow) double[n]()) : nullptr;
}

// Determinant by elimination with partial pivoting, for sizes where cofactor expansion is too slow.
double EliminationDeterminant(const CMatrix& m)
{
    const int n = m.RowNumber();
    CMatrix a(m);
    double det = 1.0;
    for (int c = 0; c < n; ++c) {
        int pivot = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(a(r, c)) > std::fabs(a(pivot, c)))
                pivot = r;
        if (a(pivot, c) == 0.0)
            return 0.0;
        if (pivot != c) {
            for (int k = 0; k < n; ++k)
                std::swap(a(c, k), a(pivot, k));
            det = -det;
        }
        det *= a(c, c);
        for (int r = c + 1; r < n; ++r) {
            const double f = a(r, c) / a(c, c);
            for (int k = c; k < n; ++k)
                a(r, k) -= f * a(c, k);
        }
    }
    return det;
}

// Cofactor expansion is exact for the small matrices the library uses; it grows factorially.
constexpr int kLargestExpanded = 4;
} // namespace

CMatrix::CMatrix(int rows, int cols)
{
    Set(rows, cols);
}

CMatrix::CMatrix(int rows, int cols, double v)
{
    Set(rows, cols);
    *this = v;
}

CMatrix::CMatrix(const CMatrix& m) : CGeoObject()
{
    *this = m;
}

CMatrix& CMatrix::operator=(const CMatrix& m)
{
    if (this == &m)
        return *this;
    if (m.ElementCount() <= 0 || !m.m_pData) {
        m_pData.reset();
        m_nRows = m_nCols = 0;
        return *this;
    }
    if (ElementCount() != m.ElementCount() || !m_pData) {
        auto block = AllocateElements(m.ElementCount());
        if (!block)
            return *this;
        m_pData = std::move(block);
    }
    m_nRows = m.m_nRows;
    m_nCols = m.m_nCols;
    std::copy_n(m.m_pData.get(), ElementCount(), m_pData.get());
    return *this;
}

CMatrix& CMatrix::operator=(double v)
{
    std::fill_n(m_pData.get(), ElementCount(), v);
    return *this;
}

CMatrix::~CMatrix() = default;

CMatrix* CMatrix::Clone() const
{
    return new (std::nothrow) CMatrix(*this);
}

void CMatrix::Set(int rows, int cols)
{
    // A count past int's range could not be indexed: it gets no elements, like a failed allocation.
    if (rows <= 0 || cols <= 0 || static_cast<long long>(rows) * cols > std::numeric_limits<int>::max()) {
        m_pData.reset();
        m_nRows = m_nCols = 0;
        return;
    }
    m_pData = AllocateElements(rows * cols);
    m_nRows = m_pData ? rows : 0;
    m_nCols = m_pData ? cols : 0;
}

CVector CMatrix::Row(int i) const
{
    CVector row(m_nCols);
    for (int j = 0; j < m_nCols; ++j)
        row[j] = (*this)(i, j);
    return row;
}

CVector CMatrix::Column(int j) const
{
    CVector column(m_nRows);
    for (int i = 0; i < m_nRows; ++i)
        column[i] = (*this)(i, j);
    return column;
}

CMatrix& CMatrix::Transpose()
{
    if (IsSquare()) {
        for (int i = 0; i < m_nRows; ++i)
            for (int j = i + 1; j < m_nCols; ++j)
                std::swap((*this)(i, j), (*this)(j, i));
        return *this;
    }
    CMatrix t(m_nCols, m_nRows);
    for (int i = 0; i < m_nRows; ++i)
        for (int j = 0; j < m_nCols; ++j)
            t(j, i) = (*this)(i, j);
    return *this = t;
}

CMatrix& CMatrix::Identity()
{
    for (int i = 0; i < m_nRows; ++i)
        for (int j = 0; j < m_nCols; ++j)
            (*this)(i, j) = i == j ? 1.0 : 0.0;
    return *this;
}

CMatrix CMatrix::Cofactor(int r, int c) const
{
    CMatrix minor(m_nRows - 1, m_nCols - 1);
    for (int i = 0, mi = 0; i < m_nRows; ++i) {
        if (i == r)
            continue;
        for (int j = 0, mj = 0; j < m_nCols; ++j) {
            if (j == c)
                continue;
            minor(mi, mj++) = (*this)(i, j);
        }
        ++mi;
    }
    return minor;
}

double CMatrix::Determinant() const
{
    if (!IsSquare() || m_nRows <= 0)
        return 0.0;
    if (m_nRows == 1)
        return m_pData[0];
    if (m_nRows == 2)
        return (*this)(0, 0) * (*this)(1, 1) - (*this)(0, 1) * (*this)(1, 0);
    if (m_nRows > kLargestExpanded)
        return EliminationDeterminant(*this);
    double det = 0.0;
    for (int i = 0; i < m_nRows; ++i) {
        const double sign = (i % 2 == 0) ? 1.0 : -1.0;
        det += sign * (*this)(i, 0) * Cofactor(i, 0).Determinant();
    }
    return det;
}

GeoStatus CMatrix::Inverse(CMatrix& inverse) const
{
    if (!IsSquare() || m_nRows <= 0)
        return GEO_BAD_ARGUMENT;
    const double d = Determinant();
    if (!(std::fabs(d) >= 1e-6))
        return GEO_DEGENERATE;
    const int n = m_nRows;
    CMatrix result(n, n);
    if (n == 1) {
        result(0, 0) = 1.0 / d;
    } else if (n <= kLargestExpanded) {
        // The classical adjugate.
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const double sign = ((i + j) % 2 == 0) ? 1.0 : -1.0;
                result(j, i) = sign * Cofactor(i, j).Determinant() / d;
            }
    } else {
        // Gauss-Jordan with partial pivoting.
        CMatrix a(*this);
        result.Identity();
        for (int c = 0; c < n; ++c) {
            int pivot = c;
            for (int r = c + 1; r < n; ++r)
                if (std::fabs(a(r, c)) > std::fabs(a(pivot, c)))
                    pivot = r;
            for (int k = 0; k < n; ++k) {
                std::swap(a(c, k), a(pivot, k));
                std::swap(result(c, k), result(pivot, k));
            }
            const double p = a(c, c);
            for (int k = 0; k < n; ++k) {
                a(c, k) /= p;
                result(c, k) /= p;
            }
            for (int r = 0; r < n; ++r) {
                if (r == c || a(r, c) == 0.0)
                    continue;
                const double f = a(r, c);
                for (int k = 0; k < n; ++k) {
                    a(r, k) -= f * a(c, k);
                    result(r, k) -= f * result(c, k);
                }
            }
        }
    }
    inverse = result;
    return GEO_OK;
}

bool CMatrix::operator==(const CMatrix& m) const
{
    const int n = std::min(ElementCount(), m.ElementCount());
    if (n != ElementCount())
        return false;
    for (int i = 0; i < n; ++i)
        if (m_pData[i] != m.m_pData[i])
            return false;
    return true;
}

CMatrix& CMatrix::operator+=(const CMatrix& m)
{
    if (!SameShape(m))
        return *this;
    for (int i = 0; i < ElementCount(); ++i)
        m_pData[i] += m.m_pData[i];
    return *this;
}

CMatrix& CMatrix::operator-=(const CMatrix& m)
{
    if (!SameShape(m))
        return *this;
    for (int i = 0; i < ElementCount(); ++i)
        m_pData[i] -= m.m_pData[i];
    return *this;
}

CMatrix& CMatrix::operator*=(double s)
{
    for (int i = 0; i < ElementCount(); ++i)
        m_pData[i] *= s;
    return *this;
}

CMatrix& CMatrix::operator*=(const CMatrix& m)
{
    if (m_nCols != m.m_nRows)
        return *this;
    CMatrix product(m_nRows, m.m_nCols);
    for (int i = 0; i < m_nRows; ++i)
        for (int j = 0; j < m.m_nCols; ++j) {
            double sum = 0.0;
            for (int k = 0; k < m_nCols; ++k)
                sum += (*this)(i, k) * m(k, j);
            product(i, j) = sum;
        }
    return *this = product;
}

CMatrix operator+(const CMatrix& a, const CMatrix& b)
{
    CMatrix r(a);
    return r += b;
}

CMatrix operator-(const CMatrix& a, const CMatrix& b)
{
    CMatrix r(a);
    return r -= b;
}

CMatrix operator*(const CMatrix& a, const CMatrix& b)
{
    CMatrix r(a);
    return r *= b;
}

CMatrix operator*(CMatrix a, double s)
{
    return a *= s;
}

CVector operator*(const CMatrix& m, const CVector& v)
{
    if (v.Size() != m.ColumnNumber())
        return CVector();
    CVector r(m.RowNumber());
    for (int i = 0; i < m.RowNumber(); ++i) {
        double sum = 0.0;
        for (int j = 0; j < m.ColumnNumber(); ++j)
            sum += m(i, j) * std::as_const(v)[j];
        r[i] = sum;
    }
    return r;
}

CVector operator*(const CVector& v, const CMatrix& m)
{
    if (v.Size() != m.RowNumber())
        return CVector();
    CVector r(m.ColumnNumber());
    for (int j = 0; j < m.ColumnNumber(); ++j) {
        double sum = 0.0;
        for (int i = 0; i < m.RowNumber(); ++i)
            sum += std::as_const(v)[i] * m(i, j);
        r[j] = sum;
    }
    return r;
}

#include "geometry/CVector.h"

#include <cmath>

CVector::CVector(int n)
{
    SetSize(n);
}

CVector::CVector(int n, double v)
{
    SetSize(n);
    *this = v;
}

CVector::CVector(const CRealArray& a)
{
    if (a.Size() > 0)
        Copy(a, 0, a.Size());
}

CVector::CVector(const CVector& v) : CRealArray(v) {}

CVector& CVector::operator=(const CVector& v)
{
    CRealArray::operator=(v);
    return *this;
}

CVector& CVector::operator=(double v)
{
    for (int i = 0; i < m_nSize; ++i)
        m_pData[i] = v;
    m_bSorted = false;
    return *this;
}

bool CVector::operator==(const CVector& v) const
{
    if (m_nSize != v.m_nSize)
        return false;
    for (int i = 0; i < m_nSize; ++i)
        if (m_pData[i] != v.m_pData[i])
            return false;
    return true;
}

CVector CVector::operator+(const CVector& v) const
{
    CVector r(*this);
    return r += v;
}

CVector CVector::operator-(const CVector& v) const
{
    CVector r(*this);
    return r -= v;
}

CVector CVector::operator*(double s) const
{
    CVector r(*this);
    return r *= s;
}

CVector CVector::operator/(double s) const
{
    CVector r(*this);
    return r /= s;
}

CVector& CVector::operator+=(const CVector& v)
{
    if (v.m_nSize < m_nSize)
        return *this;
    for (int i = 0; i < m_nSize; ++i)
        m_pData[i] += v.m_pData[i];
    m_bSorted = false;
    return *this;
}

CVector& CVector::operator-=(const CVector& v)
{
    if (v.m_nSize < m_nSize)
        return *this;
    for (int i = 0; i < m_nSize; ++i)
        m_pData[i] -= v.m_pData[i];
    m_bSorted = false;
    return *this;
}

CVector& CVector::operator*=(double s)
{
    for (int i = 0; i < m_nSize; ++i)
        m_pData[i] *= s;
    m_bSorted = false;
    return *this;
}

CVector& CVector::operator/=(double s)
{
    for (int i = 0; i < m_nSize; ++i)
        m_pData[i] /= s;
    m_bSorted = false;
    return *this;
}

double CVector::operator*(const CVector& v) const
{
    if (v.m_nSize < m_nSize)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < m_nSize; ++i)
        sum += m_pData[i] * v.m_pData[i];
    return sum;
}

double CVector::Magnitude() const
{
    return std::sqrt(*this * *this);
}

CVector& CVector::Normalized()
{
    MagnitudeNormalize();
    return *this;
}

double CVector::MagnitudeNormalize()
{
    const double magnitude = Magnitude();
    if (magnitude > 1e-6)
        *this /= magnitude;
    return magnitude;
}

CVector CVector::Normalize() const
{
    CVector r(*this);
    r.Normalized();
    return r;
}

CVector CVector::ProjectTo(const CVector& v) const
{
    const CVector u = v.Normalize();
    return u * (*this * u);
}

CVector& CVector::LinearUniform(int n)
{
    SetSize(n);
    for (int i = 0; i < n; ++i)
        m_pData[i] = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
    m_bSorted = n > 0;
    return *this;
}

CVector& CVector::ShiftLeftFrom(int first, int n)
{
    const int start = first - 1;
    if (start < 0 || start >= m_nSize || n <= 0)
        return *this;
    if (n > m_nSize - start)
        n = m_nSize - start;
    for (int i = start; i + n < m_nSize; ++i)
        m_pData[i] = m_pData[i + n];
    m_nSize -= n;
    return *this;
}

int CVector::FindSmallestComponent(int from) const
{
    int best = from;
    for (int i = from + 1; i < m_nSize; ++i)
        if (m_pData[i] < m_pData[best])
            best = i;
    return best;
}

void CVector::Subset(int k, CVector& out) const
{
    out.RemoveAll();
    if (m_nSize <= 0 || k <= 0)
        return;
    if (m_nSize < k) {
        out.Copy(*this, 0, m_nSize);
        return;
    }
    if (k == 1) {
        out.Add(m_pData[0]);
        return;
    }
    const double step = static_cast<double>(m_nSize - 1) / (k - 1);
    for (int i = 0; i < k; ++i) {
        const double c = i * step;
        int j = static_cast<int>(c);
        if (j > m_nSize - 2)
            j = m_nSize - 2;
        out.Add(m_pData[j] + (m_pData[j + 1] - m_pData[j]) * (c - j));
    }
}

void CVector::RefineSubset(CVector& v) const
{
    const int m = v.Size();
    if (m <= 0)
        return;
    CVector result;
    for (int j = 0; j + 1 < m; ++j) {
        const double lo = v.At(j);
        const double hi = v.At(j + 1);
        result.Add(lo);
        const double middle = (lo + hi) / 2.0;
        int best = -1;
        for (int i = 0; i < m_nSize; ++i) {
            const double x = m_pData[i];
            if (lo < x && x < hi &&
                (best < 0 || std::fabs(x - middle) < std::fabs(m_pData[best] - middle)))
                best = i;
        }
        if (best >= 0)
            result.Add(m_pData[best]);
    }
    result.Add(v.At(m - 1));
    v.Swap(result);
}

CVector& CVector::Insert(const CVector& v)
{
    if (m_nSize <= 0)
        return *this;
    CVector result;
    for (int i = 0; i + 1 < m_nSize; ++i) {
        const double lo = m_pData[i];
        const double hi = m_pData[i + 1];
        result.Add(lo);
        for (int k = 0; k < v.m_nSize; ++k) {
            const double x = v.m_pData[k];
            if (lo < x && x < hi)
                result.Add(x);
        }
    }
    result.Add(m_pData[m_nSize - 1]);
    Swap(result);
    return *this;
}

CVector& CVector::Combine(const CVector& v, double tol)
{
    if (v.m_nSize <= 2 || m_nSize <= 0)
        return *this;
    CVector result;
    int scan = 0;
    for (int i = 0; i + 1 < m_nSize; ++i) {
        const double u = m_pData[i];
        result.Add(u);
        const double w = m_pData[i + 1];
        if (w - u < tol)
            continue;
        for (int k = scan; k < v.m_nSize; ++k) {
            const double t = v.m_pData[k];
            if (t < u || t > w)
                continue;
            if (w - t > t - u) {
                if (t - u > tol)
                    result.Add(t);
                else if (result.Size() > 1)
                    result.m_pData[result.m_nSize - 1] = (t + u) / 2.0;
            } else {
                if (w - t > tol)
                    result.Add(t);
                else if (i + 1 != m_nSize - 1)
                    m_pData[i + 1] = (t + w) / 2.0;
            }
            scan = k + 1;
        }
    }
    result.Add(m_pData[m_nSize - 1]);
    Swap(result);
    return *this;
}

#include "geometry/CKnots.h"

namespace {
bool ValidShape(int degree, int count)
{
    return degree >= 1 && degree <= 9 && count >= 0 && count <= CKnots::kMaxKnots;
}
} // namespace

CKnots::CKnots(int degree, int count, GeoStatus& status) : CRealArray(ValidShape(degree, count) ? count : 0, status)
{
    if (!ValidShape(degree, count)) {
        status = GEO_BAD_NURBS;
        return;
    }
    if (status != GEO_OK)
        return;
    m_nDegree = degree;
    m_nCurrentSpan = count > 0 ? count - 1 : 0;
}

CKnots::~CKnots() = default;

bool CKnots::Clamped() const
{
    const int n = Size();
    const CRealArray& knots = *this;
    return m_nDegree < n && knots[0] == knots[m_nDegree];
}

int CKnots::KnotCount() const
{
    return Clamped() ? Size() + m_nDegree + 1 : Size();
}

double CKnots::Knot(int i) const
{
    const int n = Size();
    if (n == 0)
        return 0.0;
    const int k = GeoWrapIndex(i, n);
    const CRealArray& knots = *this;
    return knots[i] + k * m_dInterval;
}

void CKnots::Set(int i, double x)
{
    const int n = Size();
    if (i == n) {
        if (n > 0)
            m_dInterval = x - static_cast<const CRealArray&>(*this)[0];
        return;
    }
    if (i >= 0 && i < n)
        (*this)[i] = x;
}

double CKnots::Period() const
{
    return Clamped() ? 0.0 : m_dInterval;
}

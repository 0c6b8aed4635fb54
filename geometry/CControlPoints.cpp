#include "geometry/CControlPoints.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "geometry/CPlane.h"

namespace {
constexpr int kGrowStep = 4;

// What element access on an empty array gives: a point of the calling thread that belongs to no
// array, reset to the origin on every use.
C3Point& NoPoint()
{
    thread_local C3Point scratch;
    scratch = C3Point();
    return scratch;
}
} // namespace

CControlPoints::CControlPoints()
{
    m_nGrowBy = kGrowStep;
}

CControlPoints::CControlPoints(int n, GeoStatus& status) : CPointArray(n, status)
{
    m_nGrowBy = kGrowStep;
}

CControlPoints::CControlPoints(const CPointArray& source, GeoStatus& status) : CPointArray(source, status)
{
    m_nGrowBy = kGrowStep;
}

CControlPoints::CControlPoints(const CControlPoints& source, GeoStatus& status) : CPointArray(source, status)
{
    m_nGrowBy = kGrowStep;
}

CControlPoints::CControlPoints(const CControlPoints& source) : CPointArray(source)
{
    m_nGrowBy = kGrowStep;
}

CControlPoints::CControlPoints(unsigned char*& cursor, GeoStatus& status) : CPointArray(cursor, status)
{
    m_nGrowBy = kGrowStep;
}

CControlPoints& CControlPoints::operator=(const CControlPoints& source)
{
    CPointArray::operator=(source);
    return *this;
}

CControlPoints& CControlPoints::operator=(double v)
{
    for (int i = 0; i < m_nSize; ++i)
        m_pData[i] = C3Point(v, v, v);
    return *this;
}

CControlPoints::~CControlPoints() = default;

int CControlPoints::Wrap(int i) const
{
    GeoWrapIndex(i, m_nSize);
    return i;
}

C3Point& CControlPoints::operator[](int i)
{
    return m_nSize > 0 ? m_pData[Wrap(i)] : NoPoint();
}

const C3Point& CControlPoints::operator[](int i) const
{
    return m_nSize > 0 ? m_pData[Wrap(i)] : NoPoint();
}

int CControlPoints::IndexInRange(int i) const
{
    return m_nSize > 0 ? Wrap(i) : -1;
}

void CControlPoints::Set(int i, const C3Point& point)
{
    if (m_nSize > 0)
        m_pData[Wrap(i)] = point;
}

GeoStatus CControlPoints::MakeRoom(int i, int count)
{
    return CPointArray::MakeRoom(m_nSize > 0 ? Wrap(i) : 0, count);
}

GeoStatus CControlPoints::Insert(const C3Point& point, int i)
{
    return CPointArray::Insert(point, m_nSize > 0 ? Wrap(i) : 0);
}

void CControlPoints::Remove(int i, int count)
{
    if (m_nSize <= 0 || count <= 0)
        return;
    if (count >= m_nSize) {
        RemoveAll();
        return;
    }
    const int from = Wrap(i);
    const int tail = std::min(count, m_nSize - from);
    CPointArray::Remove(from, tail);
    if (count > tail)
        CPointArray::Remove(0, count - tail);
}

GeoStatus CControlPoints::StartAt(int k)
{
    if (m_nSize <= 0)
        return GEO_BAD_ARGUMENT;
    std::rotate(m_pData.get(), m_pData.get() + Wrap(k), m_pData.get() + m_nSize);
    return GEO_OK;
}

double CControlPoints::DistanceSum() const
{
    double sum = 0.0;
    for (int i = 1; i < m_nSize; ++i)
        sum += PointDistance(m_pData[i - 1], m_pData[i]);
    return sum;
}

int CControlPoints::IsPlanar() const
{
    const int n = m_nSize;
    if (n < 4)
        return 1;
    // The plane of the widest triangle with the first point as a corner: the point farthest from
    // it, then the point farthest from the line of those two. Points that all lie on one line (or
    // in one spot) lie in a plane.
    const C3Point& origin = m_pData[0];
    int farIndex = 0;
    double farthest = 0.0;
    for (int i = 1; i < n; ++i) {
        const C3Point d = m_pData[i] - origin;
        if (d * d > farthest) {
            farthest = d * d;
            farIndex = i;
        }
    }
    if (farthest <= 1e-18)
        return 1;
    const C3Point a = m_pData[farIndex] - origin;
    C3Point normal;
    double widest = 0.0;
    for (int i = 1; i < n; ++i) {
        const C3Point cross = a ^ (m_pData[i] - origin);
        if (cross * cross > widest) {
            widest = cross * cross;
            normal = cross;
        }
    }
    // |a x b| / |a|^2 is the distance of the widest point from the line in units of |a|.
    if (widest <= 1e-24 * farthest * farthest)
        return 1;
    normal /= std::sqrt(widest);
    for (int i = 0; i + 1 < n; ++i) {
        C3Point d = m_pData[i] - m_pData[i + 1];
        if (d.Unitize() != GEO_OK)
            continue; // a repeated point has no direction
        if (std::fabs(d * normal) > 1e-6)
            return 0;
    }
    return 1;
}

CControlPoints* CControlPoints::ProjectTo(const CPlane& plane, const C3Vector* direction, bool inPlane) const
{
    GeoStatus status = GEO_OK;
    std::unique_ptr<CControlPoints> result(new (std::nothrow) CControlPoints(m_nSize, status));
    if (!result || status != GEO_OK)
        return nullptr;
    for (int i = 0; i < m_nSize; ++i) {
        C3Point projected;
        if (ProjectCurvePoint(plane, direction, inPlane, m_pData[i], projected) != GEO_OK)
            return nullptr;
        result->CPointArray::Set(i, projected);
    }
    return result.release();
}

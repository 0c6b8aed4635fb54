#include "geometry/CControlVertices.h"

#include <cmath>
#include <new>
#include <utility>

#include "geometry/CControlPoints.h"
#include "geometry/CMatrix.h"
#include "geometry/CRealArray.h"

CControlVertices::CControlVertices(const CControlPoints& points, const CRealArray* weights, GeoStatus& status)
{
    if ((status = Allocate(points.Size())) != GEO_OK)
        return;
    const int dimension = weights ? 4 : 3;
    for (int i = 0; i < m_nCount; ++i) {
        CVertex vertex(dimension);
        const C3Point& p = points[i];
        vertex[0] = p.x;
        vertex[1] = p.y;
        vertex[2] = p.z;
        if (weights)
            vertex[3] = i < weights->Size() ? (*weights)[i] : 1.0;
        m_pVertices[i] = vertex;
    }
}

CControlVertices::CControlVertices(CControlVertices& other, bool take, GeoStatus& status)
{
    status = GEO_OK;
    if (take) {
        m_pVertices = std::move(other.m_pVertices);
        m_nCount = other.m_nCount;
        other.m_nCount = 0;
        return;
    }
    if ((status = Allocate(other.m_nCount)) != GEO_OK)
        return;
    for (int i = 0; i < m_nCount; ++i)
        m_pVertices[i] = other.m_pVertices[i];
}

CControlVertices::~CControlVertices() = default;

GeoStatus CControlVertices::Allocate(int count)
{
    m_pVertices.reset();
    m_nCount = 0;
    if (count <= 0)
        return GEO_OK;
    m_pVertices.reset(new (std::nothrow) CVertex[count]);
    if (!m_pVertices)
        return GEO_NO_MEMORY;
    m_nCount = count;
    return GEO_OK;
}

GeoStatus CControlVertices::Resize(int count, int dimension)
{
    const GeoStatus status = Allocate(count);
    if (status != GEO_OK)
        return status;
    for (int i = 0; i < m_nCount; ++i)
        m_pVertices[i] = CVertex(dimension);
    return GEO_OK;
}

GeoStatus CControlVertices::Append(const CControlVertices& other, bool shared)
{
    const int dimension = m_nCount > 0 && Dimension() == 3 ? 3 : 4;
    const int skip = shared && m_nCount > 0 && other.m_nCount > 0 ? 1 : 0;
    const int count = m_nCount + other.m_nCount - skip;
    std::unique_ptr<CVertex[]> joined(count > 0 ? new (std::nothrow) CVertex[count] : nullptr);
    if (count > 0 && !joined)
        return GEO_NO_MEMORY;
    for (int i = 0; i < m_nCount; ++i)
        joined[i] = m_pVertices[i].InDimension(dimension);
    if (skip) {
        CVertex& last = joined[m_nCount - 1];
        last = (last + other.m_pVertices[0].InDimension(dimension)).Scaled(0.5);
    }
    for (int i = skip; i < other.m_nCount; ++i)
        joined[m_nCount + i - skip] = other.m_pVertices[i].InDimension(dimension);
    m_pVertices = std::move(joined);
    m_nCount = count;
    return GEO_OK;
}

CControlVertices* CControlVertices::Product(const CMatrix& matrix) const
{
    if (m_nCount <= 0)
        return nullptr;
    std::unique_ptr<CControlVertices> result(new (std::nothrow) CControlVertices());
    if (!result || result->Resize(matrix.RowNumber(), Dimension()) != GEO_OK)
        return nullptr;
    const int coefficients = matrix.ColumnNumber() - 1;
    for (int r = 0; r < matrix.RowNumber(); ++r) {
        // The first index is stored as a double; a value out of int's range means nothing here.
        const double stored = matrix(r, 0);
        if (!(std::fabs(stored) < 1e9))
            return nullptr;
        int first = static_cast<int>(std::lround(stored));
        CVertex sum(Dimension());
        for (int j = 1; j <= coefficients; ++j) {
            int index = first + j - 1;
            GeoWrapIndex(index, m_nCount);
            sum = sum + m_pVertices[index].Scaled(matrix(r, j));
        }
        (*result)[r] = sum;
    }
    return result.release();
}

CControlPoints* CControlVertices::Points() const
{
    if (m_nCount <= 0)
        return nullptr;
    GeoStatus status = GEO_OK;
    std::unique_ptr<CControlPoints> points(new (std::nothrow) CControlPoints(m_nCount, status));
    if (!points || status != GEO_OK)
        return nullptr;
    for (int i = 0; i < m_nCount; ++i) {
        const CVertex& v = m_pVertices[i];
        points->Set(i, C3Point(v[0], v[1], v[2]));
    }
    return points.release();
}

CRealArray* CControlVertices::Weights() const
{
    if (m_nCount <= 0)
        return nullptr;
    GeoStatus status = GEO_OK;
    std::unique_ptr<CRealArray> weights(new (std::nothrow) CRealArray(m_nCount, status));
    if (!weights || status != GEO_OK)
        return nullptr;
    for (int i = 0; i < m_nCount; ++i) {
        const CVertex& v = m_pVertices[i];
        (*weights)[i] = v.Dimension() == 4 ? v[3] : 1.0;
    }
    return weights.release();
}

#include "geometry/CReal2DArray.h"

#include <algorithm>
#include <new>

CReal2DArray::CReal2DArray(int rows, int cols, GeoStatus& status)
{
    status = Allocate(rows, cols);
}

CReal2DArray::CReal2DArray(const CReal2DArray& other)
{
    *this = other;
}

CReal2DArray& CReal2DArray::operator=(const CReal2DArray& other)
{
    if (this == &other)
        return *this;
    if (Allocate(other.m_nRows, other.m_nCols) == GEO_OK && m_pData)
        std::copy_n(other.m_pData.get(), static_cast<long long>(m_nRows) * m_nCols, m_pData.get());
    return *this;
}

CReal2DArray::~CReal2DArray() = default;

GeoStatus CReal2DArray::Allocate(int rows, int cols)
{
    m_pData.reset();
    m_nRows = m_nCols = 0;
    if (rows <= 0 || cols <= 0)
        return GEO_OK;
    const long long count = static_cast<long long>(rows) * cols;
    m_pData.reset(new (std::nothrow) double[count]());
    if (!m_pData)
        return GEO_NO_MEMORY;
    m_nRows = rows;
    m_nCols = cols;
    return GEO_OK;
}

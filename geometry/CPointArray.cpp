#include "geometry/CPointArray.h"

#include <algorithm>
#include <new>
#include <utility>

#include "geometry/GeoPacking.h"

CPointArray::CPointArray(int n, GeoStatus& status)
{
    status = GEO_OK;
    if (n <= 0)
        return;
    m_pData = AllocateBlock<C3Point>(n);
    if (!m_pData) {
        status = GEO_NO_MEMORY;
        return;
    }
    m_nSize = m_nCapacity = n;
}

CPointArray::CPointArray(const CPointArray& source, GeoStatus& status) : CGeoArray()
{
    status = CopyFrom(source);
}

CPointArray::CPointArray(const CPointArray& source) : CGeoArray()
{
    CopyFrom(source);
}

CPointArray::CPointArray(unsigned char*& cursor, GeoStatus& status)
{
    status = GEO_OK;
    const std::int32_t n = GeoUnpackInt32(cursor);
    if (n < 0) {
        status = GEO_BAD_ARGUMENT;
        return;
    }
    if (n == 0)
        return;
    m_pData = AllocateBlock<C3Point>(n);
    if (!m_pData) {
        status = GEO_NO_MEMORY;
        return;
    }
    for (int i = 0; i < n; ++i)
        m_pData[i].Unpack(cursor);
    m_nSize = m_nCapacity = n;
}

CPointArray& CPointArray::operator=(const CPointArray& source)
{
    if (this != &source)
        CopyFrom(source);
    return *this;
}

CPointArray::~CPointArray() = default;

GeoStatus CPointArray::CopyFrom(const CPointArray& source)
{
    RemoveAll();
    if (source.m_nSize <= 0)
        return GEO_OK;
    m_pData = AllocateBlock<C3Point>(source.m_nSize);
    if (!m_pData)
        return GEO_NO_MEMORY;
    std::copy_n(source.m_pData.get(), source.m_nSize, m_pData.get());
    m_nSize = m_nCapacity = source.m_nSize;
    return GEO_OK;
}

GeoStatus CPointArray::MakeRoom(int index, int n)
{
    if (n < 0 || index < 0 || index > m_nSize)
        return GEO_NOT_AVAILABLE;
    if (n == 0)
        return GEO_OK;
    if (m_nSize + n > m_nCapacity) {
        const int capacity = m_nCapacity + std::max(m_nGrowBy, n);
        auto block = AllocateBlock<C3Point>(capacity);
        if (!block)
            return GEO_NO_MEMORY;
        std::copy_n(m_pData.get(), index, block.get());
        std::copy(m_pData.get() + index, m_pData.get() + m_nSize, block.get() + index + n);
        m_pData = std::move(block);
        m_nCapacity = capacity;
    } else {
        std::copy_backward(m_pData.get() + index, m_pData.get() + m_nSize, m_pData.get() + m_nSize + n);
        std::fill(m_pData.get() + index, m_pData.get() + index + n, C3Point());
    }
    m_nSize += n;
    return GEO_OK;
}

GeoStatus CPointArray::Add(const C3Point& point)
{
    const C3Point copy = point; // point may live in this array
    GeoStatus status = MakeRoom(m_nSize, 1);
    if (status == GEO_OK)
        m_pData[m_nSize - 1] = copy;
    return status;
}

GeoStatus CPointArray::Insert(const C3Point& point, int index)
{
    const C3Point copy = point;
    GeoStatus status = MakeRoom(index, 1);
    if (status == GEO_OK)
        m_pData[index] = copy;
    return status;
}

GeoStatus CPointArray::Copy(const CPointArray& source, int from, int n)
{
    if (n <= 0)
        return GEO_OK;
    if (from < 0 || n > source.m_nSize - from)
        return GEO_BAD_ARGUMENT;
    if (&source == this) {
        const CPointArray copy(source);
        return Copy(copy, from, n);
    }
    const int oldSize = m_nSize;
    GeoStatus status = MakeRoom(oldSize, n);
    if (status == GEO_OK)
        std::copy_n(source.m_pData.get() + from, n, m_pData.get() + oldSize);
    return status;
}

void CPointArray::Remove(int index, int n)
{
    if (n <= 0 || index < 0 || index >= m_nSize)
        return;
    n = std::min(n, m_nSize - index);
    std::copy(m_pData.get() + index + n, m_pData.get() + m_nSize, m_pData.get() + index);
    m_nSize -= n;
}

void CPointArray::RemoveAll()
{
    m_pData.reset();
    m_nSize = m_nCapacity = 0;
}

GeoStatus CPointArray::ReverseOrder()
{
    std::reverse(m_pData.get(), m_pData.get() + m_nSize);
    return GEO_OK;
}

GeoStatus CPointArray::setSize(int n)
{
    if (n < 0)
        n = 0;
    if (m_nCapacity < n) {
        auto block = AllocateBlock<C3Point>(n);
        if (!block)
            return GEO_NO_MEMORY;
        m_pData = std::move(block);
        m_nCapacity = n;
    }
    m_nSize = n;
    return GEO_OK;
}

GeoStatus CPointArray::ReallocateToSize()
{
    return ShrinkBlock(m_pData);
}

GeoStatus CPointArray::Pack(unsigned char*& cursor) const
{
    GeoPackInt32(cursor, m_nSize);
    for (int i = 0; i < m_nSize; ++i)
        m_pData[i].Pack(cursor);
    return GEO_OK;
}

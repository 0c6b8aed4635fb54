#include "geometry/CGeoObjectArray.h"

#include <algorithm>
#include <new>
#include <utility>

CGeoObjectArray::CGeoObjectArray(int n)
{
    if (n <= 0)
        return;
    m_pData = AllocateBlock<CGeoObject*>(n);
    if (m_pData)
        m_nCapacity = n;
}

CGeoObjectArray::CGeoObjectArray(CGeoObjectArray&& other) noexcept
    : CGeoArray(other), m_pData(std::move(other.m_pData))
{
    other.m_nSize = other.m_nCapacity = 0;
}

CGeoObjectArray& CGeoObjectArray::operator=(CGeoObjectArray&& other) noexcept
{
    if (this != &other) {
        Purge();
        CGeoArray::operator=(other);
        m_pData = std::move(other.m_pData);
        other.m_nSize = other.m_nCapacity = 0;
    }
    return *this;
}

CGeoObjectArray::~CGeoObjectArray()
{
    // Not the virtual Purge: a derived part is already gone here.
    CGeoObjectArray::Purge();
}

void CGeoObjectArray::Purge()
{
    for (int i = 0; i < m_nSize; ++i)
        delete m_pData[i];
    RemoveAll();
}

GeoStatus CGeoObjectArray::Add(CGeoObject* object)
{
    GeoStatus status = MakeRoom(m_nSize, 1);
    if (status == GEO_OK)
        m_pData[m_nSize - 1] = object;
    return status;
}

GeoStatus CGeoObjectArray::AddDoubling(CGeoObject* object)
{
    if (m_nSize >= m_nGrowBy)
        SetGrowBy(m_nSize);
    return Add(object);
}

GeoStatus CGeoObjectArray::Insert(CGeoObject* object, int index)
{
    if (index < 0)
        return GEO_NOT_AVAILABLE;
    GeoStatus status = MakeRoom(index, 1);
    if (status == GEO_OK)
        m_pData[index] = object;
    return status;
}

GeoStatus CGeoObjectArray::ReallocateToSize()
{
    return ShrinkBlock(m_pData);
}

GeoStatus CGeoObjectArray::MakeRoom(int index, int n)
{
    return OpenBlock(m_pData, index, n);
}

int CGeoObjectArray::Remove(int index)
{
    return Remove(index, 1);
}

int CGeoObjectArray::Remove(int index, int n)
{
    return CloseBlock(m_pData, index, n);
}

void CGeoObjectArray::RemoveAll()
{
    m_pData.reset();
    m_nSize = m_nCapacity = 0;
}

void CGeoObjectArray::DeleteObject(int index)
{
    if (index < 0 || index >= m_nSize)
        return;
    delete m_pData[index];
    m_pData[index] = nullptr;
}

CGeoObject* CGeoObjectArray::Pop()
{
    if (m_nSize <= 0)
        return nullptr;
    return m_pData[--m_nSize];
}

GeoStatus CGeoObjectArray::Copy(const CGeoObjectArray& source, int from, int n)
{
    if (n <= 0)
        return GEO_OK;
    if (from < 0 || n > source.m_nSize - from)
        return GEO_BAD_ARGUMENT;
    if (&source == this) {
        // Growing may move the block that the source pointers live in.
        std::unique_ptr<CGeoObject*[]> taken(new (std::nothrow) CGeoObject*[n]);
        if (!taken)
            return GEO_NO_MEMORY;
        std::copy_n(m_pData.get() + from, n, taken.get());
        const int oldSize = m_nSize;
        GeoStatus status = MakeRoom(oldSize, n);
        if (status == GEO_OK)
            std::copy_n(taken.get(), n, m_pData.get() + oldSize);
        return status;
    }
    const int oldSize = m_nSize;
    GeoStatus status = MakeRoom(oldSize, n);
    if (status == GEO_OK)
        std::copy_n(source.m_pData.get() + from, n, m_pData.get() + oldSize);
    return status;
}

void CGeoObjectArray::Reverse()
{
    std::reverse(m_pData.get(), m_pData.get() + m_nSize);
}

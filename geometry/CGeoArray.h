#pragma once
// Common counters of the growable arrays: element count, allocated capacity and grow step.
#include "geometry/CGeoObject.h"
#include "geometry/GeoDefs.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

class CGeoArray : public CGeoObject {
public:
    CGeoArray() = default;
    CGeoArray(const CGeoArray&) = default;
    CGeoArray& operator=(const CGeoArray&) = default;
    ~CGeoArray() override;

    int Size() const { return m_nSize; }
    void SetGrowBy(int step) { m_nGrowBy = step; }

    // Wraps index into 0 ... count - 1 and returns how many times count was subtracted (negative:
    // added). An empty array leaves index alone and returns 0.
    int Mod(int& index) const;

protected:
    // Storage steps shared by the arrays; `data` is the derived array's block of m_nCapacity
    // elements, the first m_nSize of them in use.

    // A block of n value-initialised elements, or null when memory is short.
    template <class T>
    static std::unique_ptr<T[]> AllocateBlock(int n)
    {
        return std::unique_ptr<T[]>(new (std::nothrow) T[n]());
    }

    // Shrinks the block to the elements in use; an empty array frees it.
    template <class T>
    GeoStatus ShrinkBlock(std::unique_ptr<T[]>& data)
    {
        if (m_nSize == m_nCapacity)
            return GEO_OK;
        if (m_nSize <= 0) {
            data.reset();
            m_nSize = m_nCapacity = 0;
            return GEO_OK;
        }
        auto block = AllocateBlock<T>(m_nSize);
        if (!block)
            return GEO_NO_MEMORY;
        std::copy_n(data.get(), m_nSize, block.get());
        data = std::move(block);
        m_nCapacity = m_nSize;
        return GEO_OK;
    }

    // Opens n value-initialised elements at index; an index past the end opens the gap up to it
    // too. The block grows by at least the grow step.
    template <class T>
    GeoStatus OpenBlock(std::unique_ptr<T[]>& data, int index, int n)
    {
        if (n < 0 || index < 0)
            return GEO_NOT_AVAILABLE;
        if (n == 0)
            return GEO_OK;
        const int oldSize = m_nSize;
        const int needed = n + std::max(index, oldSize);
        if (m_nCapacity < needed) {
            const int capacity = m_nCapacity + std::max(m_nGrowBy, needed - m_nCapacity);
            auto block = AllocateBlock<T>(capacity);
            if (!block)
                return GEO_NO_MEMORY;
            std::copy_n(data.get(), oldSize, block.get());
            data = std::move(block);
            m_nCapacity = capacity;
        }
        if (index < oldSize)
            std::copy_backward(data.get() + index, data.get() + oldSize, data.get() + oldSize + n);
        else
            std::fill(data.get() + oldSize, data.get() + index, T());
        std::fill(data.get() + index, data.get() + index + n, T());
        m_nSize = needed;
        return GEO_OK;
    }

    // Removes up to n elements from index and returns the new count; n at least the count empties
    // the array, a bad index or n leaves it alone.
    template <class T>
    int CloseBlock(std::unique_ptr<T[]>& data, int index, int n)
    {
        if (n >= m_nSize) {
            data.reset();
            m_nSize = m_nCapacity = 0;
            return 0;
        }
        if (n <= 0 || index < 0 || index >= m_nSize)
            return m_nSize;
        n = std::min(n, m_nSize - index);
        std::copy(data.get() + index + n, data.get() + m_nSize, data.get() + index);
        m_nSize -= n;
        return m_nSize;
    }

    int m_nSize = 0;
    int m_nCapacity = 0;
    int m_nGrowBy = 10;
};

// Wraps index into 0 ... n - 1 in one step and returns the number of whole periods removed;
// n <= 0 leaves index alone and returns 0.
int GeoWrapIndexByDivision(int& index, int n);
// The same, without a division for an index already in range (nearly every index: the control
// points and knots of a span of a curve that is not periodic).
inline int GeoWrapIndex(int& index, int n)
{
    if (index >= 0 && index < n)
        return 0;
    return GeoWrapIndexByDivision(index, n);
}

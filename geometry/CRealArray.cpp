#include "geometry/CRealArray.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

CRealArray::CRealArray(int n, GeoStatus& status)
{
    status = GEO_OK;
    if (n <= 0)
        return;
    m_pData = AllocateBlock<double>(n);
    if (!m_pData) {
        status = GEO_NO_MEMORY;
        return;
    }
    m_nSize = m_nCapacity = n;
}

CRealArray::CRealArray(const CRealArray& source, GeoStatus& status) : CGeoArray()
{
    status = CopyFrom(source);
    m_nGrowBy = 10;
}

CRealArray::CRealArray(const CRealArray& source) : CGeoArray()
{
    CopyFrom(source);
    m_nGrowBy = 10;
}

CRealArray& CRealArray::operator=(const CRealArray& source)
{
    if (this == &source)
        return *this;
    CopyFrom(source);
    m_nGrowBy = source.m_nGrowBy;
    return *this;
}

CRealArray::~CRealArray() = default;

GeoStatus CRealArray::CopyFrom(const CRealArray& source)
{
    m_pData.reset();
    m_nSize = m_nCapacity = 0;
    m_bSorted = false;
    if (source.m_nSize <= 0)
        return GEO_OK;
    m_pData = AllocateBlock<double>(source.m_nSize);
    if (!m_pData)
        return GEO_NO_MEMORY;
    std::copy_n(source.m_pData.get(), source.m_nSize, m_pData.get());
    m_nSize = m_nCapacity = source.m_nSize;
    m_bSorted = source.m_bSorted;
    return GEO_OK;
}

double CRealArray::Pop()
{
    if (m_nSize <= 0)
        return 0.0;
    // Dropping the last element keeps the order.
    return m_pData[--m_nSize];
}

void CRealArray::SetSize(int n)
{
    if (n == m_nSize)
        return;
    if (n <= 0) {
        RemoveAll();
        return;
    }
    if (m_nCapacity < n) {
        auto block = AllocateBlock<double>(n);
        if (!block)
            return;
        std::copy_n(m_pData.get(), m_nSize, block.get());
        m_pData = std::move(block);
        m_nCapacity = n;
    }
    if (n > m_nSize) {
        // Opened elements are zero rather than stale values; the order is no longer known.
        std::fill(m_pData.get() + m_nSize, m_pData.get() + n, 0.0);
        m_bSorted = false;
    }
    m_nSize = n;
}

void CRealArray::Reset()
{
    m_nSize = 0;
    m_nGrowBy = 10;
}

void CRealArray::RemoveAll()
{
    m_pData.reset();
    m_nSize = m_nCapacity = 0;
}

GeoStatus CRealArray::MakeRoom(int index, int n)
{
    const GeoStatus status = OpenBlock(m_pData, index, n);
    if (status == GEO_OK && n > 0)
        m_bSorted = false;
    return status;
}

GeoStatus CRealArray::Add(double x)
{
    const bool wasSorted = m_bSorted;
    GeoStatus status = MakeRoom(m_nSize, 1);
    m_bSorted = wasSorted;
    if (status != GEO_OK)
        return status;
    m_pData[m_nSize - 1] = x;
    if (m_bSorted && m_nSize >= 2 && m_pData[m_nSize - 2] > x)
        m_bSorted = false;
    return GEO_OK;
}

GeoStatus CRealArray::Insert(double x, int index)
{
    const bool wasSorted = m_bSorted;
    const int oldSize = m_nSize;
    GeoStatus status = MakeRoom(index, 1);
    m_bSorted = wasSorted;
    if (status != GEO_OK)
        return status;
    m_pData[index] = x;
    if (m_bSorted) {
        // Both neighbours count: a value above its right neighbour breaks the order as well, and
        // an index past the end leaves a gap of opened elements.
        if (index > oldSize || (index > 0 && x < m_pData[index - 1]) ||
            (index + 1 < m_nSize && x > m_pData[index + 1]))
            m_bSorted = false;
    }
    return GEO_OK;
}

int CRealArray::Remove(int index)
{
    return Remove(index, 1);
}

int CRealArray::Remove(int index, int n)
{
    return CloseBlock(m_pData, index, n);
}

GeoStatus CRealArray::Copy(const CRealArray& source, int from, int n)
{
    if (n <= 0)
        return GEO_OK;
    if (from < 0 || n > source.m_nSize - from)
        return GEO_BAD_ARGUMENT;
    const int oldSize = m_nSize;
    const bool wasSorted = m_bSorted || oldSize == 0;
    // Read the source values first: source may be this array.
    const double firstNew = source.m_pData[from];
    CRealArray copy;
    const CRealArray* src = &source;
    if (&source == this) {
        copy = source;
        src = &copy;
    }
    GeoStatus status = MakeRoom(oldSize, n);
    if (status != GEO_OK)
        return status;
    std::copy_n(src->m_pData.get() + from, n, m_pData.get() + oldSize);
    // The result is sorted only when both parts are and they join in order.
    m_bSorted = src->m_bSorted && wasSorted && (oldSize == 0 || m_pData[oldSize - 1] <= firstNew);
    return GEO_OK;
}

void CRealArray::Reverse()
{
    std::reverse(m_pData.get(), m_pData.get() + m_nSize);
    m_bSorted = false;
}

double CRealArray::Sum() const
{
    double sum = 0.0;
    for (int i = 0; i < m_nSize; ++i)
        sum += m_pData[i];
    return sum;
}

void CRealArray::Sort()
{
    if (m_bSorted)
        return;
    if (m_nSize >= 2 && m_nSize <= 10)
        InsertionSort();
    else if (m_nSize >= 11 && m_nSize <= 40)
        ShellSort();
    else if (m_nSize >= 41)
        HeapSort();
    m_bSorted = true;
}

void CRealArray::SortIfNeeded() const
{
    if (!m_bSorted)
        const_cast<CRealArray*>(this)->Sort();
}

void CRealArray::InsertionSort()
{
    double* a = m_pData.get();
    for (int i = 1; i < m_nSize; ++i) {
        const double v = a[i];
        int j = i;
        for (; j > 0 && a[j - 1] > v; --j)
            a[j] = a[j - 1];
        a[j] = v;
    }
}

void CRealArray::ShellSort()
{
    // Gaps 1, 4, 13, 40: start one below the smallest gap that reaches the count.
    int upper = 1;
    while (upper < m_nSize)
        upper = 3 * upper + 1;
    double* a = m_pData.get();
    for (int gap = (upper - 1) / 3; gap >= 1; gap = (gap - 1) / 3) {
        for (int i = gap; i < m_nSize; ++i) {
            const double v = a[i];
            int j = i;
            for (; j >= gap && a[j - gap] > v; j -= gap)
                a[j] = a[j - gap];
            a[j] = v;
        }
    }
}

void CRealArray::HeapSort()
{
    double* a = m_pData.get();
    const int n = m_nSize;
    auto siftDown = [a](int root, int end) {
        while (2 * root + 1 < end) {
            int child = 2 * root + 1;
            if (child + 1 < end && a[child] < a[child + 1])
                ++child;
            if (!(a[root] < a[child]))
                return;
            std::swap(a[root], a[child]);
            root = child;
        }
    };
    for (int start = n / 2 - 1; start >= 0; --start)
        siftDown(start, n);
    for (int end = n - 1; end > 0; --end) {
        std::swap(a[0], a[end]);
        siftDown(0, end);
    }
}

GeoStatus CRealArray::ReallocateToSize()
{
    return ShrinkBlock(m_pData);
}

namespace {
// In n ascending values, the index of the last one at most tol above x as the bisection finds it,
// or -1 when the first is already further above.
int SortedFloor(const double* a, int n, double x, double tol)
{
    if (x < a[0] - tol)
        return -1;
    int lo = 0;
    int hi = n;
    int probe = n - 1;
    for (;;) {
        if (a[probe] - tol <= x)
            lo = probe;
        else
            hi = probe;
        if ((lo + hi) / 2 <= lo)
            break;
        probe = (lo + hi) / 2;
    }
    return lo;
}
} // namespace

int CRealArray::Search(double x, double tol, int& index) const
{
    index = -1;
    if (m_nSize <= 0)
        return 0;
    SortIfNeeded();
    const double* a = m_pData.get();
    const int lo = SortedFloor(a, m_nSize, x, tol);
    if (lo < 0)
        return 0;
    index = lo;
    return std::fabs(x - a[lo]) <= tol ? 1 : 0;
}

int CRealArray::Search(double x, double tol) const
{
    if (m_nSize <= 0)
        return 0;
    const double* a = m_pData.get();
    if (!m_bSorted) {
        for (int i = 0; i < m_nSize; ++i)
            if (std::fabs(x - a[i]) <= tol)
                return 1;
        return 0;
    }
    const int lo = SortedFloor(a, m_nSize, x, tol);
    if (lo < 0)
        return 0;
    return std::fabs(x - a[lo]) <= tol ? 1 : 0;
}

int CRealArray::Search(double x) const
{
    int index = -1;
    Search(x, 0.0, index);
    return index;
}

int CRealArray::BinarySearch(double x, int lo, int hi) const
{
    SortIfNeeded();
    const double* a = m_pData.get();
    int mid = (lo + hi) / 2;
    while (lo != mid) {
        if (x >= a[mid])
            lo = mid;
        else
            hi = mid;
        mid = (lo + hi) / 2;
    }
    return lo;
}

GeoStatus CRealArray::AddSort(double x, double tol, int& index)
{
    if (m_nSize <= 0) {
        GeoStatus status = Add(x);
        m_bSorted = status == GEO_OK;
        index = 0;
        return status;
    }
    Sort();
    if (Search(x, tol, index))
        return GEO_OK;
    ++index;
    return Insert(x, index);
}

GeoStatus CRealArray::AddSort(double x)
{
    int index = 0;
    return AddSort(x, 1e-6, index);
}

void CRealArray::SwapStorage(CRealArray& other)
{
    std::swap(m_pData, other.m_pData);
    std::swap(m_nSize, other.m_nSize);
    std::swap(m_nCapacity, other.m_nCapacity);
    std::swap(m_bSorted, other.m_bSorted);
}

#pragma once
// Growable array of doubles with a sorted flag, sorting and tolerant binary search.
// The flag, when set, promises ascending order: every operation that could break the order clears
// it, including writable element access (read through a const array to keep the flag).
#include <memory>

#include "geometry/CGeoArray.h"
#include "geometry/GeoDefs.h"

class CRealArray : public CGeoArray {
public:
    CRealArray() = default;
    CRealArray(int n, GeoStatus& status);
    CRealArray(const CRealArray& source, GeoStatus& status);
    CRealArray(const CRealArray& source);
    CRealArray& operator=(const CRealArray& source);
    ~CRealArray() override;

    // Writable access clears the sorted flag: the caller may break the order through it.
    double& operator[](int i)
    {
        m_bSorted = false;
        return m_pData[i];
    }
    double operator[](int i) const { return m_pData[i]; }
    double& Last()
    {
        m_bSorted = false;
        return m_pData[m_nSize - 1];
    }
    double Last() const { return m_pData[m_nSize - 1]; }
    double Pop();
    const double* GetData() const { return m_pData.get(); }

    void SetSize(int n);
    void Reset();
    void RemoveAll();
    GeoStatus MakeRoom(int index, int n);
    GeoStatus Add(double x);
    GeoStatus Insert(double x, int index);
    int Remove(int index);
    virtual int Remove(int index, int n);
    GeoStatus Copy(const CRealArray& source, int from, int n);
    void Reverse();
    double Sum() const;

    void SetSorted(bool sorted) { m_bSorted = sorted; }
    bool IsSorted() const { return m_bSorted; }
    virtual void Sort();
    virtual GeoStatus ReallocateToSize();

    // Tolerant search; sorts first. index receives the last element with a[i] - tol <= x
    // (-1 when there is none); 1 when that element lies within tol of x.
    int Search(double x, double tol, int& index) const;
    // 1 when some element lies within tol of x; never sorts.
    int Search(double x, double tol) const;
    int Search(double x) const;
    int BinarySearch(double x, int lo, int hi) const;
    // Inserts x in order unless an element lies within tol; index receives its position.
    GeoStatus AddSort(double x, double tol, int& index);
    GeoStatus AddSort(double x);

protected:
    // Exchanges storage and counters with other (the sorted flags too).
    void SwapStorage(CRealArray& other);
    // Sorting of a const array is logically const: the values stay the same.
    void SortIfNeeded() const;

    std::unique_ptr<double[]> m_pData;
    mutable bool m_bSorted = false;

private:
    GeoStatus CopyFrom(const CRealArray& source);
    void InsertionSort();
    void ShellSort();
    void HeapSort();
};

#pragma once
// Growable array of points with a packed form: a 32-bit little-endian count, then 24 bytes a point.
#include <memory>

#include "geometry/C3Point.h"
#include "geometry/CGeoArray.h"
#include "geometry/GeoDefs.h"

class CPointArray : public CGeoArray {
public:
    CPointArray() = default;
    CPointArray(int n, GeoStatus& status);
    CPointArray(const CPointArray& source, GeoStatus& status);
    CPointArray(const CPointArray& source);
    // Reads the packed form and advances the cursor past it.
    CPointArray(unsigned char*& cursor, GeoStatus& status);
    CPointArray& operator=(const CPointArray& source);
    ~CPointArray() override;

    GeoStatus MakeRoom(int index, int n);
    GeoStatus Add(const C3Point& point);
    GeoStatus Insert(const C3Point& point, int index);
    GeoStatus Copy(const CPointArray& source, int from, int n);
    void Remove(int index, int n);
    void RemoveAll();
    GeoStatus ReverseOrder();
    // Discards the old points when the capacity is too small; the count becomes n.
    GeoStatus setSize(int n);
    virtual GeoStatus ReallocateToSize();

    GeoStatus Pack(unsigned char*& cursor) const;
    int PackingSize() const { return 4 + 24 * m_nSize; }

    const C3Point& First() const { return m_pData[0]; }
    C3Point& operator[](int i) { return m_pData[i]; }
    const C3Point& operator[](int i) const { return m_pData[i]; }
    C3Point& Last() const { return m_pData[m_nSize - 1]; }
    C3Point Pop() { return m_nSize > 0 ? m_pData[--m_nSize] : C3Point(); }
    void Set(int i, const C3Point& p) { m_pData[i] = p; }
    void SetX(int i, double x) { m_pData[i].x = x; }
    void SetY(int i, double y) { m_pData[i].y = y; }
    const C3Point* GetData() const { return m_pData.get(); }

protected:
    std::unique_ptr<C3Point[]> m_pData;

private:
    GeoStatus CopyFrom(const CPointArray& source);
};

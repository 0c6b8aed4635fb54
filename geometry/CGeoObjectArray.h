#pragma once
// Growable array of object pointers that owns the objects it holds: its destructor deletes them.
// It cannot be copied (a copy would delete the objects twice); it can be moved. `Copy` shares
// pointers on purpose: the caller then empties one of the arrays with `RemoveAll`.
#include <memory>

#include "geometry/CGeoArray.h"
#include "geometry/GeoDefs.h"

class CGeoObjectArray : public CGeoArray {
public:
    CGeoObjectArray() = default;
    explicit CGeoObjectArray(int n);
    CGeoObjectArray(const CGeoObjectArray&) = delete;
    CGeoObjectArray& operator=(const CGeoObjectArray&) = delete;
    CGeoObjectArray(CGeoObjectArray&& other) noexcept;
    CGeoObjectArray& operator=(CGeoObjectArray&& other) noexcept;
    ~CGeoObjectArray() override;

    // Deletes every object and releases the block.
    virtual void Purge();
    // Appends; the array takes ownership.
    virtual GeoStatus Add(CGeoObject* object);
    // Adds, first raising the grow step to the count once the count has reached it, so that an
    // array filled by many appends grows by doubling instead of by a fixed step each time.
    GeoStatus AddDoubling(CGeoObject* object);
    // -1 for a negative index; otherwise the array takes ownership of the object at index.
    virtual GeoStatus Insert(CGeoObject* object, int index);
    virtual GeoStatus ReallocateToSize();
    GeoStatus MakeRoom(int index, int n);
    // Removed objects are not deleted: ownership passes to the caller.
    int Remove(int index);
    int Remove(int index, int n);
    // Releases the block without deleting the objects.
    void RemoveAll();
    // Deletes the object at index and leaves a null slot; the count stays.
    void DeleteObject(int index);

    // Null outside 0 ... count - 1.
    CGeoObject* operator[](int index) const { return index >= 0 && index < m_nSize ? m_pData[index] : nullptr; }
    CGeoObject** GetData() { return m_pData.get(); }
    CGeoObject* const* GetData() const { return m_pData.get(); }
    CGeoObject* Last() const { return m_pData[m_nSize - 1]; }
    // Removes the last pointer; ownership passes to the caller.
    CGeoObject* Pop();
    // Appends source pointers from ... from + n - 1; the objects are then shared.
    GeoStatus Copy(const CGeoObjectArray& source, int from, int n);
    void Reverse();

protected:
    std::unique_ptr<CGeoObject*[]> m_pData;
};

#pragma once
// Ordered map from handle to stored object. It refers to its objects and never owns them; adding
// under a key that is present keeps the entry that is there. Stored objects leave the table of
// their project when they are destroyed, so no entry outlives its object.
#include "core/model/CInfoHandle.h"

#include <map>

class CQuorelObject;

class CHandleTable {
public:
    // Inserts the object under its current handle; an existing entry with that handle stays.
    // True when the object is now the entry of its handle.
    bool Add(CQuorelObject* object);
    // Erases the entry keyed by the object's current handle, whichever object it holds.
    void Remove(CQuorelObject* object);
    CQuorelObject* Remove(const CInfoHandle& handle);
    CQuorelObject* Remove(std::int64_t handle) { return Remove(CInfoHandle(handle)); }
    CQuorelObject* Find(const CInfoHandle& handle) const;
    CQuorelObject* Find(std::int64_t handle) const { return Find(CInfoHandle(handle)); }

    std::size_t Count() const { return m_map.size(); }
    const std::map<std::uint64_t, CQuorelObject*>& Entries() const { return m_map; }

private:
    std::map<std::uint64_t, CQuorelObject*> m_map;
};

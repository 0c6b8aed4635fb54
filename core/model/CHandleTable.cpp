#include "core/model/CHandleTable.h"

#include "core/model/CQuorelObject.h"

bool CHandleTable::Add(CQuorelObject* object)
{
    if (!object)
        return false;
    // New handles come from the project's counter and go to the end, which the hint finds at
    // once; an object filed again costs a look-up, not an entry made and thrown away.
    const auto it = m_map.try_emplace(m_map.end(), object->RetHandle().Value(), object);
    return it->second == object;
}

void CHandleTable::Remove(CQuorelObject* object)
{
    if (object)
        m_map.erase(object->RetHandle().Value());
}

CQuorelObject* CHandleTable::Remove(const CInfoHandle& handle)
{
    const auto it = m_map.find(handle.Value());
    if (it == m_map.end())
        return nullptr;
    CQuorelObject* object = it->second;
    m_map.erase(it);
    return object;
}

CQuorelObject* CHandleTable::Find(const CInfoHandle& handle) const
{
    const auto it = m_map.find(handle.Value());
    return it == m_map.end() ? nullptr : it->second;
}

#include "core/model/CHandleTable.h"

#include "core/model/CQuorelObject.h"

bool CHandleTable::Add(CQuorelObject* object)
{
    if (!object)
        return false;
    const auto [it, inserted] = m_map.emplace(object->RetHandle().Value(), object);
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

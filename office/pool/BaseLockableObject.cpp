/*
 * A Use locks before it counts itself and uncounts before its lock member is released, so both
 * changes happen under the main lock.
 */
#include "office/pool/BaseLockableObject.h"

BaseLockableObject::~BaseLockableObject()
{
    MarkDestroyed();
}

bool BaseLockableObject::IsValid() const
{
    return m_nUseCount.load() >= 0;
}

BaseLockableObject::Use::Use(const BaseLockableObject& object) : m_object(object), m_lock(object.m_csMain)
{
    m_object.m_nUseCount.fetch_add(1);
}

BaseLockableObject::Use::~Use()
{
    m_object.m_nUseCount.fetch_sub(1);
}

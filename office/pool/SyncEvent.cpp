/*
 * Changes the flag under the group's mutex and sends both single-event waits through WaitAny, so
 * they consume an auto-reset event as a group wait does.
 */
#include "office/pool/SyncEvent.h"

SyncEvent::SyncEvent(Mode mode, std::shared_ptr<Group> group)
    : m_eMode(mode), m_pGroup(group ? std::move(group) : std::make_shared<Group>())
{
}

void SyncEvent::Set()
{
    {
        std::lock_guard lock(m_pGroup->m_mutex);
        m_bSignalled = true;
    }
    // Every waiter is woken because those sharing this condition variable may be waiting for
    // different events.
    m_pGroup->m_changed.notify_all();
}

void SyncEvent::Reset()
{
    std::lock_guard lock(m_pGroup->m_mutex);
    m_bSignalled = false;
}

bool SyncEvent::IsSet() const
{
    std::lock_guard lock(m_pGroup->m_mutex);
    return m_bSignalled;
}

void SyncEvent::Wait()
{
    WaitAny({this});
}

bool SyncEvent::WaitFor(std::chrono::milliseconds timeout)
{
    return WaitAny({this}, timeout).has_value();
}

std::optional<int> SyncEvent::WaitAny(std::initializer_list<SyncEvent*> events,
                                      std::optional<std::chrono::milliseconds> timeout)
{
    return WaitAnyOf(events, timeout);
}

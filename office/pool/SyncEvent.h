#pragma once
// A signal that threads set, reset and wait for. A manual-reset event stays signalled until it is
// reset; an auto-reset event lets one waiter through and resets itself.
//
// Events that are waited for together (WaitAny, WaitAll) belong to one Group: its mutex guards the
// states of all its events and its condition variable wakes their waiters, so a wait over several
// events never misses a Set. An event made without a group gets one of its own.
#include <chrono>
#include <condition_variable>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>

class SyncEvent {
public:
    enum class Mode { ManualReset, AutoReset };

    class Group {
    public:
        Group() = default;
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;

    private:
        friend class SyncEvent;
        std::mutex m_mutex;
        std::condition_variable m_changed;
    };

    explicit SyncEvent(Mode mode, std::shared_ptr<Group> group = nullptr);
    SyncEvent(const SyncEvent&) = delete;
    SyncEvent& operator=(const SyncEvent&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;

    void Wait();
    // False when the time ran out first.
    bool WaitFor(std::chrono::milliseconds timeout);

    // Waits until one of the events is signalled and returns the lowest index among the signalled
    // ones (an auto-reset event is consumed); nullopt when the time ran out. No limit without a
    // timeout. The events must share one group.
    static std::optional<int> WaitAny(std::initializer_list<SyncEvent*> events,
                                      std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    template <class Range>
    static std::optional<int> WaitAnyOf(const Range& events,
                                        std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    // Waits until all the events are signalled at the same time (auto-reset events are then
    // consumed together). The events must share one group.
    template <class Range>
    static void WaitAll(const Range& events);

private:
    // The lowest signalled index, consuming an auto-reset event; -1 when none. Group mutex held.
    template <class Range>
    static int TakeFirstSignalled(const Range& events);

    const Mode m_eMode;
    std::shared_ptr<Group> m_pGroup;
    bool m_bSignalled = false;   // guarded by the group's mutex
};

template <class Range>
int SyncEvent::TakeFirstSignalled(const Range& events)
{
    int index = 0;
    for (SyncEvent* event : events) {
        if (event->m_bSignalled) {
            if (event->m_eMode == Mode::AutoReset)
                event->m_bSignalled = false;
            return index;
        }
        ++index;
    }
    return -1;
}

template <class Range>
std::optional<int> SyncEvent::WaitAnyOf(const Range& events, std::optional<std::chrono::milliseconds> timeout)
{
    if (std::begin(events) == std::end(events))
        return std::nullopt;
    Group& group = *(*std::begin(events))->m_pGroup;
    std::unique_lock lock(group.m_mutex);
    int taken = -1;
    const auto ready = [&] { return (taken = TakeFirstSignalled(events)) >= 0; };
    if (timeout) {
        if (!group.m_changed.wait_for(lock, *timeout, ready))
            return std::nullopt;
    } else {
        group.m_changed.wait(lock, ready);
    }
    return taken;
}

template <class Range>
void SyncEvent::WaitAll(const Range& events)
{
    if (std::begin(events) == std::end(events))
        return;
    Group& group = *(*std::begin(events))->m_pGroup;
    std::unique_lock lock(group.m_mutex);
    group.m_changed.wait(lock, [&] {
        for (SyncEvent* event : events)
            if (!event->m_bSignalled)
                return false;
        return true;
    });
    for (SyncEvent* event : events)
        if (event->m_eMode == Mode::AutoReset)
            event->m_bSignalled = false;
}

#include "office/pool/NotificationChannel.h"

#include "office/pool/TaskNotifications.h"

#include <QMetaObject>
#include <algorithm>

struct NotificationChannel::Item {
    const Call* call = nullptr;
    bool running = false;
    bool done = false;
};

struct NotificationChannel::State {
    enum class Mode { Closed, Direct, Queued };

    std::mutex directCalls;   // one direct call at a time; taken before the mutex below
    std::mutex mutex;
    std::condition_variable changed;
    Mode mode = Mode::Closed;
    TaskNotifications* receiver = nullptr;
    std::function<void()> wakeUp;
    std::thread::id receiverThread;
    std::deque<Item*> waiting;
};

NotificationChannel::NotificationChannel() : m_pState(std::make_shared<State>()) {}

NotificationChannel::~NotificationChannel()
{
    Close();
}

void NotificationChannel::OpenDirect(TaskNotifications* receiver)
{
    Close();
    if (!receiver)
        return;
    std::lock_guard lock(m_pState->mutex);
    m_pState->mode = State::Mode::Direct;
    m_pState->receiver = receiver;
}

void NotificationChannel::OpenQueued(TaskNotifications* receiver, std::function<void()> wakeUp)
{
    Close();
    if (!receiver)
        return;
    std::lock_guard lock(m_pState->mutex);
    m_pState->mode = State::Mode::Queued;
    m_pState->receiver = receiver;
    m_pState->wakeUp = std::move(wakeUp);
    m_pState->receiverThread = std::this_thread::get_id();
}

void NotificationChannel::OpenQueued(TaskNotifications* receiver, QObject* uiObject)
{
    // The queued invocation holds the state weakly: one that arrives after the channel is gone
    // does nothing.
    std::weak_ptr<State> weak = m_pState;
    OpenQueued(receiver, [weak, uiObject] {
        QMetaObject::invokeMethod(
            uiObject,
            [weak] {
                if (std::shared_ptr<State> state = weak.lock())
                    Deliver(*state);
            },
            Qt::QueuedConnection);
    });
}

void NotificationChannel::Close()
{
    State& state = *m_pState;
    std::lock_guard direct(state.directCalls);
    {
        std::lock_guard lock(state.mutex);
        state.mode = State::Mode::Closed;
        state.receiver = nullptr;
        state.wakeUp = nullptr;
        state.waiting.clear();
    }
    state.changed.notify_all();
}

bool NotificationChannel::IsOpen() const
{
    std::lock_guard lock(m_pState->mutex);
    return m_pState->mode != State::Mode::Closed;
}

bool NotificationChannel::Send(const Call& call)
{
    State& state = *m_pState;
    std::unique_lock lock(state.mutex);
    if (state.mode == State::Mode::Direct) {
        lock.unlock();
        std::lock_guard direct(state.directCalls);
        lock.lock();
        TaskNotifications* receiver = state.mode == State::Mode::Direct ? state.receiver : nullptr;
        lock.unlock();
        if (!receiver)
            return false;
        call(*receiver);
        return true;
    }
    if (state.mode != State::Mode::Queued)
        return false;
    if (std::this_thread::get_id() == state.receiverThread) {
        // Sent on the receiver's own thread: what waits goes first, then this call.
        lock.unlock();
        Deliver(state);
        lock.lock();
        TaskNotifications* receiver = state.mode == State::Mode::Queued ? state.receiver : nullptr;
        lock.unlock();
        if (!receiver)
            return false;
        call(*receiver);
        return true;
    }
    Item item;
    item.call = &call;
    state.waiting.push_back(&item);
    if (state.wakeUp)
        state.wakeUp();
    // A call already being made finishes even when the channel closes meanwhile: it uses the
    // sender's objects.
    state.changed.wait(lock, [&] { return item.done || (state.mode == State::Mode::Closed && !item.running); });
    if (!item.done) {
        const auto it = std::find(state.waiting.begin(), state.waiting.end(), &item);
        if (it != state.waiting.end())
            state.waiting.erase(it);
    }
    return item.done;
}

void NotificationChannel::Deliver()
{
    Deliver(*m_pState);
}

void NotificationChannel::Deliver(State& state)
{
    std::unique_lock lock(state.mutex);
    if (std::this_thread::get_id() != state.receiverThread)
        return;
    // Only the calls waiting now: each call sent meanwhile has a wake-up of its own behind this
    // one. Workers that send again as soon as they are answered would otherwise keep this thread
    // here for a whole batch, its timers and painting waiting until the batch ends.
    std::size_t calls = state.waiting.size();
    while (calls-- > 0 && state.mode == State::Mode::Queued && state.receiver && !state.waiting.empty()) {
        Item* item = state.waiting.front();
        state.waiting.pop_front();
        item->running = true;
        TaskNotifications* receiver = state.receiver;
        lock.unlock();
        struct MarkDone {
            State& state;
            Item* item;
            ~MarkDone()
            {
                {
                    std::lock_guard lock(state.mutex);
                    item->running = false;
                    item->done = true;
                }
                state.changed.notify_all();
            }
        };
        {
            MarkDone mark{state, item};
            (*item->call)(*receiver);
        }
        lock.lock();
    }
}

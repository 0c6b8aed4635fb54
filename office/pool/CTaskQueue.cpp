/*
 * A blocking first-in, first-out queue that owns its tasks. Push wakes the waiters, and
 * WaitAndTake sleeps until a task arrives, the queue closes or a clear happens. A popped task
 * counts as in hand until HandedOver, so a task on its way to a worker keeps the queue from
 * looking drained.
 */
#include "office/pool/CTaskQueue.h"

#include "office/pool/CDelvanTask.h"

CTaskQueue::CTaskQueue() = default;

CTaskQueue::~CTaskQueue()
{
    Close();
    MarkDestroyed();
}

bool CTaskQueue::IsValid() const
{
    const int state = GetState();
    return BaseLockableObject::IsValid() && state >= STATE_OPEN && state <= STATE_CLOSED;
}

bool CTaskQueue::Push(std::unique_ptr<CDelvanTask>& task)
{
    {
        Use use(*this);
        if (m_nState != STATE_OPEN || !task)
            return false;
        // Moved from only on success, so a refused caller still owns its task.
        m_cTasks.push_back(std::move(task));
    }
    m_cChanged.notify_all();
    return true;
}

std::unique_ptr<CDelvanTask> CTaskQueue::Pop()
{
    Use use(*this);
    return WaitAndTake(use, m_nClears);
}

// Takes a ClearCount read earlier: a clear between that reading and this call gives null at once,
// where the plain Pop would miss it and wait.
std::unique_ptr<CDelvanTask> CTaskQueue::Pop(std::uint64_t clearsSeen)
{
    Use use(*this);
    return WaitAndTake(use, clearsSeen);
}

std::unique_ptr<CDelvanTask> CTaskQueue::WaitAndTake(Use& use, std::uint64_t clearsSeen)
{
    ++m_nWaiters;
    m_cChanged.wait(use.Lock(), [&] {
        return m_nClears != clearsSeen || m_nState != STATE_OPEN || !m_cTasks.empty();
    });
    --m_nWaiters;
    if (m_nClears != clearsSeen)
        return nullptr;
    return TakeOldest();
}

std::unique_ptr<CDelvanTask> CTaskQueue::TryPop()
{
    Use use(*this);
    return TakeOldest();
}

std::unique_ptr<CDelvanTask> CTaskQueue::TakeOldest()
{
    if (m_nState != STATE_OPEN || m_cTasks.empty())
        return nullptr;
    std::unique_ptr<CDelvanTask> task = std::move(m_cTasks.front());
    m_cTasks.pop_front();
    // Counted under the same lock as the removal, so IsDrained cannot see the task in neither
    // place.
    ++m_nInHand;
    return task;
}

void CTaskQueue::Clear()
{
    {
        Use use(*this);
        ClearTasks();
    }
    m_cChanged.notify_all();
}

void CTaskQueue::ClearTasks()
{
    const int state = m_nState;
    m_nState = STATE_CLEARING;
    for (std::unique_ptr<CDelvanTask>& task : m_cTasks)
        task->FreeContex();
    m_cTasks.clear();
    // Raised even when nothing was queued, so that a waiting Pop returns null.
    ++m_nClears;
    // Clearing does not reopen a closed queue.
    m_nState = state == STATE_CLOSED ? STATE_CLOSED : STATE_OPEN;
}

void CTaskQueue::Close()
{
    {
        Use use(*this);
        ClearTasks();
        m_nState = STATE_CLOSED;
    }
    m_cChanged.notify_all();
}

bool CTaskQueue::HasWaiters() const
{
    Use use(*this);
    return m_nWaiters != 0;
}

void CTaskQueue::HandedOver()
{
    Use use(*this);
    if (m_nInHand > 0)
        --m_nInHand;
}

bool CTaskQueue::IsDrained() const
{
    Use use(*this);
    return m_cTasks.empty() && m_nInHand == 0;
}

std::uint64_t CTaskQueue::ClearCount() const
{
    Use use(*this);
    return m_nClears;
}

int CTaskQueue::GetState() const
{
    Use use(*this);
    return m_nState;
}

std::size_t CTaskQueue::GetCount() const
{
    Use use(*this);
    return m_cTasks.size();
}

void CTaskQueue::Release(std::unique_ptr<CTaskQueue> queue)
{
    queue.reset();
}

#include "office/pool/TaskDispatcher.h"

#include "office/pool/CDelvanTask.h"
#include "office/pool/CDelvanThreadPool.h"
#include "office/pool/CTaskQueue.h"

#include <system_error>

TaskDispatcher::TaskDispatcher() = default;

TaskDispatcher::~TaskDispatcher()
{
    Quit();
}

int TaskDispatcher::Start(CDelvanThreadPool* pool, CTaskQueue* queue)
{
    m_pPool = pool;
    m_pQueue = queue;
    auto group = std::make_shared<SyncEvent::Group>();
    m_pStartEvent = std::make_unique<SyncEvent>(SyncEvent::Mode::AutoReset, group);
    m_pQuitEvent = std::make_unique<SyncEvent>(SyncEvent::Mode::AutoReset, group);
    try {
        m_cThread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        return -1;
    }
    m_nThreadId = m_cThread.get_id();
    return 0;
}

void TaskDispatcher::Kick()
{
    if (m_pStartEvent)
        m_pStartEvent->Set();
}

void TaskDispatcher::Quit()
{
    if (!m_cThread.joinable())
        return;
    m_pQuitEvent->Set();
    m_cThread.join();
}

void TaskDispatcher::Run()
{
    for (;;) {
        const std::optional<int> woken = SyncEvent::WaitAny({m_pStartEvent.get(), m_pQuitEvent.get()});
        if (!woken || *woken != 0)
            return;
        // A kick that came while a cancellation was ending starts the next round at once.
        do {
            DispatchQueuedTasks();
        } while (m_pPool->FinishCancel());
    }
}

void TaskDispatcher::DispatchQueuedTasks()
{
    for (;;) {
        // The clear count is read before the cancel flag: a cancellation that comes after this
        // look still makes Pop return none, even though no reader waited when it cleared the queue.
        const std::uint64_t clears = m_pQueue->ClearCount();
        if (m_pPool->IsStopping())
            return;
        std::unique_ptr<CDelvanTask> task = m_pQueue->Pop(clears);
        if (!task)
            return;
        const bool handedOver = m_pPool->DispatchTask(*task) == 0;
        if (!handedOver)
            task->FreeContex();
        m_pQueue->HandedOver();
        if (!handedOver)
            return;
    }
}

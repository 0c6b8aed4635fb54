/*
 * Carries tasks from submission to a worker and back, and keeps count of when a batch is over.
 * SubmitTask queues a copy of the task under a new id, the dispatcher thread brings it to a free
 * slot through DispatchTask, and the worker reports it in OnTaskDone. The batch flags and pending
 * ids change under the pool lock; notifications go out after it is released, since a send may wait
 * for a thread that wants the same lock. Cancel only marks and clears, while FinishCancel waits
 * for the workers and closes the batch. Start comes first, then BeginBatch, the submits and Kick.
 */
#include "office/pool/CDelvanThreadPool.h"

#include "dwg/CDWGFileAcceptHelper.h"
#include "office/pool/CDelvanTask.h"
#include "office/pool/CDelvanThread.h"
#include "office/pool/CMyDelvanContex.h"
#include "office/pool/TaskDispatcher.h"
#include "office/pool/TaskNotifications.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <new>

namespace {

// Task ids of the process: the first is 0; never reset, not even between batches.
std::atomic<std::int64_t> g_nNextTaskId{0};

} // namespace

CDelvanThreadPool::CDelvanThreadPool(AcceptHelperFactory factory) : m_fnCreateHelper(std::move(factory))
{
    if (!m_fnCreateHelper)
        m_fnCreateHelper = [] { return std::make_unique<CDWGFileAcceptHelper>(); };
}

CDelvanThreadPool::~CDelvanThreadPool()
{
    // The main window stops receiving first, so no thread joined below waits for it.
    StopNotifications();
    {
        // DispatchTask tests this flag under the same lock, so from here on no slot is given
        // another task and each Quit below is final.
        SingleThreadGuard lock(m_csPool);
        m_bStopping = true;
    }
    // Wakes a dispatcher that waits for an idle worker. The event is null when the pool was never
    // started.
    if (m_pStopEvent)
        m_pStopEvent->Set();
    m_cQueue.Close();
    for (const std::unique_ptr<CDelvanThread>& slot : m_cSlots)
        slot->Quit();
    if (m_pDispatcher)
        m_pDispatcher->Quit();
    // The dispatcher goes before the slots because its wait list points at their idle events.
    m_pDispatcher.reset();
    m_cPendingIds.clear();
    m_cSlots.clear();
}

int CDelvanThreadPool::WorkerCountFor(int processors)
{
    // A reported count of 0 or -1 still gives one worker, 4 gives 4 and 16 gives 8.
    return std::clamp(processors, 1, kMaxWorkers);
}

int CDelvanThreadPool::SystemProcessorCount()
{
    return QThread::idealThreadCount();
}

int CDelvanThreadPool::Start()
{
    return Start(SystemProcessorCount());
}

int CDelvanThreadPool::Start(int processors)
{
    // Also refuses a new start after one that failed half way: the slots made until then stay
    // until the destructor.
    if (m_pDispatcher || !m_cSlots.empty())
        return -1;
    {
        SingleThreadGuard lock(m_csPool);
        m_pNotifyReceiver = nullptr;
        m_bCancel = 0;
    }
    m_pIdleGroup = std::make_shared<SyncEvent::Group>();
    m_pStopEvent = std::make_unique<SyncEvent>(SyncEvent::Mode::ManualReset, m_pIdleGroup);
    const int count = WorkerCountFor(processors);
    for (int i = 0; i < count; ++i) {
        m_cSlots.push_back(std::make_unique<CDelvanThread>());
        if (m_cSlots.back()->StartWorker(this, i, m_pIdleGroup) < 0)
            return -1;
        // Slot i's idle event must sit at position i, because DispatchTask uses the position of
        // the signalled event as the slot index.
        m_cIdleWaitList.push_back(m_cSlots.back()->GetIdleEvent());
    }
    // Placed after the slots: with 4 workers it has index 4, which DispatchTask rejects as no
    // slot.
    m_cIdleWaitList.push_back(m_pStopEvent.get());
    m_pDispatcher = std::make_unique<TaskDispatcher>();
    if (m_pDispatcher->Start(this, &m_cQueue) < 0)
        return -1;
    SingleThreadGuard lock(m_csPool);
    m_nState = STATE_IDLE;
    return 0;
}

int CDelvanThreadPool::BeginBatch(TaskReceiver* receiver)
{
    SingleThreadGuard lock(m_csPool);
    // After a batch that ended normally the state stays running, so idleness is then judged by the
    // queue and the slots.
    if (m_nState != STATE_IDLE && !IsIdleLocked())
        return -1;
    m_pNotifyReceiver = receiver;
    m_cPendingIds.clear();
    m_bBatchOpen = false;
    return 0;
}

void CDelvanThreadPool::Kick()
{
    TaskReceiver* receiver = nullptr;
    bool batchEnded = false;
    {
        SingleThreadGuard lock(m_csPool);
        if (!m_pDispatcher || m_bStopping)
            return;
        m_bKicked = true;
        // The dispatcher still has the cancelled batch to end, so the start is left to
        // FinishCancel, which reads the pending flag.
        if (m_bCancel) {
            m_bKickPending = true;
            return;
        }
        if (m_nState == STATE_IDLE) {
            m_nState = STATE_RUNNING;
            m_pDispatcher->Kick();
        }
        // The workers may have finished every task before the batch was complete.
        batchEnded = ClaimBatchEnd(receiver);
    }
    if (batchEnded)
        m_cChannel.Send([receiver](TaskNotifications& notifications) { notifications.OnTasksAllFinished(receiver); });
}

// The caller holds the pool lock. Closing the batch here lets just one caller win, though Kick and
// several workers may ask. When two tasks are reporting at once, the first to return still finds
// m_nReporting at 1 and gets false; the second finds 0 and claims the end.
bool CDelvanThreadPool::ClaimBatchEnd(TaskReceiver*& receiver)
{
    if (!m_bBatchOpen || !m_bKicked || !m_cPendingIds.empty() || m_nReporting > 0 || m_bCancel)
        return false;
    m_bBatchOpen = false;
    receiver = m_pNotifyReceiver;
    m_pNotifyReceiver = nullptr;
    return true;
}

void CDelvanThreadPool::Cancel()
{
    SingleThreadGuard lock(m_csPool);
    // A batch whose end has been notified has nothing left to cancel, even while its last worker
    // is still on its way back to idle; a second cancel joins the first.
    if (m_bCancel || !m_bBatchOpen || IsIdleLocked())
        return;
    m_bCancel = 1;
    // Ids ascend, so the last one is the border: with 5, 6 and 7 pending it is 7, and a task
    // submitted later as 8 survives. With none pending, -1 lies below the first id, 0.
    m_nCancelledUpTo = m_cPendingIds.empty() ? -1 : m_cPendingIds.back();
    m_cQueue.Clear();
    for (const std::unique_ptr<CDelvanThread>& slot : m_cSlots) {
        const int state = slot->GetState();
        if (state != CDelvanThread::STATE_IDLE && state != CDelvanThread::STATE_NO_THREAD)
            slot->SetState(CDelvanThread::STATE_CANCEL);
    }
}

bool CDelvanThreadPool::IsIdle() const
{
    SingleThreadGuard lock(m_csPool);
    return IsIdleLocked();
}

bool CDelvanThreadPool::IsIdleLocked() const
{
    if (m_nState == STATE_IDLE)
        return true;
    // Even with an empty queue and idle workers the pool counts as busy until FinishCancel has
    // run.
    if (m_bCancel)
        return false;
    // Rather than whether the dispatcher waits in Pop: a dispatcher that was just kicked and has
    // not reached Pop yet has nothing to do either.
    if (!m_cQueue.IsDrained())
        return false;
    return std::all_of(m_cSlots.begin(), m_cSlots.end(), [](const std::unique_ptr<CDelvanThread>& slot) {
        return slot->GetState() == CDelvanThread::STATE_IDLE;
    });
}

void CDelvanThreadPool::SetNotifications(TaskNotifications* receiver)
{
    m_cChannel.OpenDirect(receiver);
}

void CDelvanThreadPool::SetNotifications(TaskNotifications* receiver, QObject* uiObject)
{
    m_cChannel.OpenQueued(receiver, uiObject);
}

void CDelvanThreadPool::StopNotifications()
{
    m_cChannel.Close();
}

void CDelvanThreadPool::DeliverNotifications()
{
    m_cChannel.Deliver();
}

int CDelvanThreadPool::DispatchTask(CDelvanTask& task)
{
    // Waits without the pool lock, so that workers can finish and Cancel can get in meanwhile.
    const std::optional<int> idle = SyncEvent::WaitAnyOf(m_cIdleWaitList);
    if (!idle || *idle < 0 || *idle >= GetWorkerCount())
        return -1;
    SingleThreadGuard lock(m_csPool);
    // A cancellation may have begun during the wait. The task is moved from only after this test,
    // so the caller gets it back whole.
    if (m_bCancel || m_bStopping)
        return -1;
    m_cSlots[*idle]->Assign(std::move(task));
    return 0;
}

void CDelvanThreadPool::OnTaskDone(CDelvanTask& task)
{
    bool cancelled = false;
    {
        // Removing the id and raising m_nReporting are one locked step. Otherwise another thread
        // could find no pending ids and send all-finished before this task's own notification.
        SingleThreadGuard lock(m_csPool);
        RemovePendingId(task.GetId());
        cancelled = m_bCancel != 0;
        if (!cancelled)
            ++m_nReporting;
    }
    if (cancelled) {
        task.FreeContex();
        return;
    }
    m_cChannel.Send([&task](TaskNotifications& notifications) { notifications.OnTaskFinished(task); });
    // Whatever the receiver left (everything, without a main window) goes now.
    task.FreeContex();

    TaskReceiver* receiver = nullptr;
    bool batchEnded = false;
    {
        SingleThreadGuard lock(m_csPool);
        --m_nReporting;
        batchEnded = ClaimBatchEnd(receiver);
    }
    if (batchEnded)
        m_cChannel.Send([receiver](TaskNotifications& notifications) { notifications.OnTasksAllFinished(receiver); });
}

bool CDelvanThreadPool::FinishCancel()
{
    {
        SingleThreadGuard lock(m_csPool);
        if (!m_bCancel)
            return false;
    }
    std::vector<SyncEvent*> idleEvents;
    for (const std::unique_ptr<CDelvanThread>& slot : m_cSlots) {
        if (slot->GetState() != CDelvanThread::STATE_NO_THREAD)
            slot->SetState(CDelvanThread::STATE_CANCEL);
        idleEvents.push_back(slot->GetIdleEvent());
    }
    // The pool lock must not be held here, because a worker that is ending its task needs it in
    // OnTaskDone.
    SyncEvent::WaitAll(idleEvents);
    // ChangeState touches only slots still marked as cancelled, so a slot without a thread keeps
    // its state.
    for (const std::unique_ptr<CDelvanThread>& slot : m_cSlots)
        slot->ChangeState(CDelvanThread::STATE_CANCEL, CDelvanThread::STATE_IDLE);

    TaskReceiver* receiver = nullptr;
    bool goOn = false;
    {
        SingleThreadGuard lock(m_csPool);
        DropCancelledIds();
        receiver = m_pNotifyReceiver;
        // Tasks submitted during the cancellation stay pending, for the same receiver.
        m_bBatchOpen = !m_cPendingIds.empty();
        if (!m_bBatchOpen)
            m_pNotifyReceiver = nullptr;
        m_bCancel = 0;
        goOn = m_bKickPending && !m_bStopping;
        m_bKickPending = false;
        m_nState = goOn ? STATE_RUNNING : STATE_IDLE;
    }
    // The cancel flag is already down and the new state set, so a receiver that queries the pool
    // now sees the cancellation as over.
    m_cChannel.Send([receiver](TaskNotifications& notifications) { notifications.OnTasksAllFinished(receiver); });
    m_cChannel.Send([receiver](TaskNotifications& notifications) { notifications.OnTasksCancelled(receiver); });
    return goOn;
}

void CDelvanThreadPool::DropCancelledIds()
{
    // Finds the first id above the border: with 6 and 9 pending and a border of 7, 6 is dropped
    // and 9 stays.
    const auto firstLater = std::upper_bound(m_cPendingIds.begin(), m_cPendingIds.end(), m_nCancelledUpTo);
    m_cPendingIds.erase(m_cPendingIds.begin(), firstLater);
}

bool CDelvanThreadPool::IsStopping() const
{
    SingleThreadGuard lock(m_csPool);
    return m_bCancel || m_bStopping;
}

// The index holds only while the list is unchanged, so a caller that uses it keeps the pool lock
// across the call.
int CDelvanThreadPool::FindPendingId(std::int64_t id) const
{
    SingleThreadGuard lock(m_csPool);
    const auto it = std::lower_bound(m_cPendingIds.begin(), m_cPendingIds.end(), id);
    if (it == m_cPendingIds.end() || *it != id)
        return -1;
    return static_cast<int>(it - m_cPendingIds.begin());
}

int CDelvanThreadPool::RemovePendingId(std::int64_t id)
{
    // FindPendingId locks again, and OnTaskDone calls with the lock held, so the section has to
    // let its owner re-enter.
    SingleThreadGuard lock(m_csPool);
    const int index = FindPendingId(id);
    if (index < 0)
        return -1;
    m_cPendingIds.erase(m_cPendingIds.begin() + index);
    return 0;
}

int CDelvanThreadPool::GetPendingCount() const
{
    SingleThreadGuard lock(m_csPool);
    return static_cast<int>(m_cPendingIds.size());
}

int CDelvanThreadPool::GetState() const
{
    SingleThreadGuard lock(m_csPool);
    return m_nState;
}

std::int64_t CDelvanThreadPool::SubmitTask(CDelvanTask& task)
{
    std::unique_ptr<CDelvanTask> copy;
    SingleThreadGuard lock(m_csPool);
    try {
        // The copy and the room for its id are obtained while the caller's task is still
        // untouched.
        copy = std::make_unique<CDelvanTask>(task.GetPath());
        m_cPendingIds.reserve(m_cPendingIds.size() + 1);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    copy->SetContex(task.TakeContex());
    // Drawn under the pool lock, so ids are appended in ascending order, as the binary searches
    // need. A refused push leaves a gap.
    const std::int64_t id = g_nNextTaskId.fetch_add(1);
    copy->SetId(id);
    // A refused push leaves the copy with us, so its context can go back to the caller's task.
    if (!m_cQueue.Push(copy)) {
        task.SetContex(copy->TakeContex());
        return -1;
    }
    // A worker may already have the task, but OnTaskDone waits for the lock held here and so finds
    // the id listed.
    m_cPendingIds.push_back(id);
    m_bBatchOpen = true;
    m_bKicked = false;
    return id;
}

std::unique_ptr<CFileAcceptHelper> CDelvanThreadPool::CreateAcceptHelper() const
{
    return m_fnCreateHelper();
}

#pragma once
// The extraction pool: reads batches of drawing files in the background. Tasks wait in a blocking
// queue; a dispatcher thread takes them in arrival order and hands each to the lowest idle worker
// slot; the worker reads the file through its accept helper, extracts the drawing's information,
// writes the outcome into the task's report and tells the receiver of the notifications
// (TaskNotifications: in the program the extraction service).
//
// The pool belongs to the extraction service of the main window: started when the window is
// created, stopped when it is destroyed. Start, BeginBatch, Submit, Kick, Cancel and IsIdle are
// called on the user-interface thread.
//
// Locks: the pool lock guards the state, the notify receiver, the cancel flag and the pending ids;
// each slot's lock guards that slot's state. The pool lock is taken before a slot lock, never
// after. No lock is held while a notification is sent or a file is read.
#include "core/model/SingleThreadSection.h"
#include "office/pool/CTaskQueue.h"
#include "office/pool/NotificationChannel.h"
#include "office/pool/SyncEvent.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CDelvanTask;
class CDelvanThread;
class CFileAcceptHelper;
class TaskDispatcher;
class TaskNotifications;
class TaskReceiver;

class CDelvanThreadPool {
public:
    enum : int {
        STATE_RUNNING = 1,   // the dispatcher has been started and takes tasks
        STATE_IDLE = 2,      // the dispatcher waits to be started
    };
    static constexpr int kMaxWorkers = 8;

    // Makes the accept helper of a worker slot (once per slot, on its first DWG or DXF task).
    using AcceptHelperFactory = std::function<std::unique_ptr<CFileAcceptHelper>()>;

    // Without a factory the workers read through the DWG module's helper.
    explicit CDelvanThreadPool(AcceptHelperFactory factory = nullptr);
    // Stops receiving notifications, releases the queued tasks, waits without a time limit for each
    // worker (a busy one first finishes its file) and for the dispatcher.
    ~CDelvanThreadPool();
    CDelvanThreadPool(const CDelvanThreadPool&) = delete;
    CDelvanThreadPool& operator=(const CDelvanThreadPool&) = delete;

    // The number of workers for a machine that reports that many processors: 1 to 8.
    static int WorkerCountFor(int processors);
    static int SystemProcessorCount();

    // Starts the workers (one per processor of the system, or of the count given) and the
    // dispatcher, which then waits for Kick: 0, or -1 when a thread cannot be started.
    int Start();
    int Start(int processors);

    // When the pool is idle: the receiver is named in the batch's end notification, the pending ids
    // are emptied; 0. Otherwise -1 and nothing changes (the new tasks join the running batch).
    int BeginBatch(TaskReceiver* receiver);
    // Says that the tasks just submitted are all in, and starts the dispatcher when it waits to be
    // started. The batch ends (all-finished) once it has been kicked and every task of it has
    // finished; when that is already so, the all-finished notification is sent from here. Never
    // waits: during a cancellation the dispatcher starts again by itself when the cancellation
    // has ended.
    void Kick();
    // Cancels the running batch: queued tasks are released without a trace, running ones are asked
    // to stop and are not reported; the batch then ends with the all-finished and cancelled
    // notifications. Nothing happens when the pool is idle.
    void Cancel();
    // The dispatcher waits to be started, or nothing is queued, the dispatcher holds no task and
    // every worker is idle.
    bool IsIdle() const;

    // The receiver of the notifications, called on the pool's threads (a receiver that is safe to
    // call from them, one call at a time); null: none.
    void SetNotifications(TaskNotifications* receiver);
    // The receiver is called on the thread of uiObject, which is the calling thread: each
    // notification waits until that thread has handled it.
    void SetNotifications(TaskNotifications* receiver, QObject* uiObject);
    // The main window stops receiving: a pool thread that waits for it to handle a notification
    // goes on at once and cleans up as if there were no main window.
    void StopNotifications();
    // Hands the waiting notifications to the receiver now. For the receiver's thread while it
    // waits for the pool (so that the two never wait for each other).
    void DeliverNotifications();

    // Dispatcher thread: waits for an idle worker (the lowest one) and hands it the task: 0; -1
    // when a cancellation is under way or the pool is stopping (the task stays with the caller).
    int DispatchTask(CDelvanTask& task);
    // Worker thread: ends a task that was not cancelled.
    void OnTaskDone(CDelvanTask& task);
    // Dispatcher thread, once it stopped popping: ends a cancelled batch (nothing when no
    // cancellation is under way). True when the dispatcher is to go on at once (Kick came meanwhile).
    bool FinishCancel();
    // A cancellation is under way or the pool is being destroyed.
    bool IsStopping() const;

    // Binary search of the ascending pending ids: the index, or -1.
    int FindPendingId(std::int64_t id) const;
    // 0, or -1 when the id is not pending.
    int RemovePendingId(std::int64_t id);
    int GetPendingCount() const;

    int GetState() const;
    int GetWorkerCount() const { return static_cast<int>(m_cSlots.size()); }
    const CDelvanThread& GetSlot(int index) const { return *m_cSlots[index]; }
    const CTaskQueue& GetQueue() const { return m_cQueue; }

    // Used by CDelvanTask::Submit.
    std::int64_t SubmitTask(CDelvanTask& task);
    // Used by the worker slots.
    std::unique_ptr<CFileAcceptHelper> CreateAcceptHelper() const;

private:
    bool IsIdleLocked() const;
    // Under the pool lock: true, with the notify receiver taken, when the batch has just ended and
    // its all-finished notification is now to be sent (by the caller, once out of the lock).
    bool ClaimBatchEnd(TaskReceiver*& receiver);
    // The ids of the tasks that were pending when the cancellation began leave the pending ids.
    void DropCancelledIds();

    std::vector<std::unique_ptr<CDelvanThread>> m_cSlots;
    std::unique_ptr<TaskDispatcher> m_pDispatcher;
    CTaskQueue m_cQueue;
    mutable SingleThreadSection m_csPool;
    int m_nState = STATE_IDLE;
    TaskReceiver* m_pNotifyReceiver = nullptr;
    int m_bCancel = 0;
    std::vector<std::int64_t> m_cPendingIds;   // ascending

    // An all-finished notification is owed: a task was submitted since the batch's last one.
    bool m_bBatchOpen = false;
    // Kick came after the last submitted task: the batch is complete. Tasks submitted one by one
    // into a running pool may finish before the next is submitted; the batch does not end then.
    bool m_bKicked = false;
    // Tasks whose ids have left the pending ids but whose finished notification is still being
    // sent: the all-finished notification waits for them.
    int m_nReporting = 0;
    // The last id submitted before the running cancellation began; later tasks survive it.
    std::int64_t m_nCancelledUpTo = -1;
    // Kick came while a cancellation was ending.
    bool m_bKickPending = false;
    bool m_bStopping = false;

    // The idle events of the slots and, last, the stop event, all in one group.
    std::shared_ptr<SyncEvent::Group> m_pIdleGroup;
    std::unique_ptr<SyncEvent> m_pStopEvent;
    std::vector<SyncEvent*> m_cIdleWaitList;

    AcceptHelperFactory m_fnCreateHelper;
    NotificationChannel m_cChannel;
};

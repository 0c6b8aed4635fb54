#pragma once
// The extraction pool's dispatcher: a thread that, once started, takes the queued tasks in arrival
// order and hands each to an idle worker slot, until a cancellation (or the pool's end) makes it
// stop; it then ends the cancelled batch and waits to be started again.
#include "office/pool/SyncEvent.h"

#include <memory>
#include <thread>

class CDelvanThreadPool;
class CTaskQueue;

class TaskDispatcher {
public:
    TaskDispatcher();
    // Stops the thread if it still runs (see Quit).
    ~TaskDispatcher();
    TaskDispatcher(const TaskDispatcher&) = delete;
    TaskDispatcher& operator=(const TaskDispatcher&) = delete;

    // Makes the events and starts the thread: 0, or -1 when the thread cannot be started.
    int Start(CDelvanThreadPool* pool, CTaskQueue* queue);
    // Lets the thread take tasks. The signal stays until the thread takes it, so starting never
    // waits for the thread to be ready.
    void Kick();
    // Signals the quit event and waits, without a time limit, for the thread to end. The thread
    // sees it only between batches: the pool first closes the queue.
    void Quit();

    std::thread::id GetThreadId() const { return m_nThreadId; }

private:
    void Run();
    // Pops and dispatches until the queue is cleared or closed or the batch is cancelled.
    void DispatchQueuedTasks();

    std::thread m_cThread;
    std::thread::id m_nThreadId;
    CDelvanThreadPool* m_pPool = nullptr;
    std::unique_ptr<SyncEvent> m_pStartEvent;   // auto reset
    std::unique_ptr<SyncEvent> m_pQuitEvent;    // auto reset, waited on with the start event
    CTaskQueue* m_pQueue = nullptr;
};

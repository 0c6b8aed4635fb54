#pragma once
// One worker slot of the extraction pool: its thread, its state, the accept helper through which
// it reads drawing files (made on its first DWG or DXF task and kept), its events and the task it
// runs or ran last.
//
// The worker never holds the slot lock while it reads or extracts, so a cancellation and the
// pool's idle test get their answer at once.
#include "core/model/SingleThreadSection.h"
#include "office/pool/CDelvanTask.h"
#include "office/pool/SyncEvent.h"

#include <memory>
#include <thread>

class CDelvanThreadPool;
class CFileAcceptHelper;

class CDelvanThread {
public:
    enum : int {
        STATE_NO_THREAD = 0,
        STATE_IDLE = 1,
        STATE_BUSY = 2,
        STATE_CANCEL = 3,   // cancel requested
    };

    // An empty slot: no thread, no helper, no events, a task with no path, no context and id -1.
    CDelvanThread();
    // Stops the worker if it still runs (see Quit).
    ~CDelvanThread();
    CDelvanThread(const CDelvanThread&) = delete;
    CDelvanThread& operator=(const CDelvanThread&) = delete;

    // Makes the slot's events (the idle event in the given group, which the dispatcher waits on
    // with the other slots') and starts its worker: 0, or -1 when the thread cannot be started.
    int StartWorker(CDelvanThreadPool* pool, int index, const std::shared_ptr<SyncEvent::Group>& idleGroup);
    // Signals the quit event and waits, without a time limit, for the worker to end (a busy worker
    // first finishes its file); state 0.
    void Quit();

    int GetState() const;
    void SetState(int state);
    // Changes the state from one value to another; false (nothing changed) when it held another.
    bool ChangeState(int from, int to);

    // Hands a task to the idle worker: the slot takes it, turns busy and the worker starts.
    void Assign(CDelvanTask task);

    SyncEvent* GetIdleEvent() const { return m_pIdleEvent.get(); }
    const CDelvanTask& GetTask() const { return m_cTask; }
    std::thread::id GetThreadId() const { return m_nThreadId; }
    int GetIndex() const { return m_nIndex; }
    bool HasAcceptHelper() const { return m_pAcceptHelper != nullptr; }

private:
    void Run();
    // Reads and extracts the slot's task, writing the outcome into its context. line: the head
    // of the task's report lines (the path, a colon and three blanks).
    void RunTask();
    void ReadDrawing(CMyDelvanContex& contex, const QString& line);
    void ExtractDrawing(CMyDelvanContex& contex, const QString& line);
    // The slot's helper, made on first use; null when it cannot be made.
    CFileAcceptHelper* AcceptHelper();

    std::thread m_cThread;
    std::thread::id m_nThreadId;
    int m_nState = STATE_NO_THREAD;
    mutable SingleThreadSection m_csLock;   // guards the state
    std::unique_ptr<CFileAcceptHelper> m_pAcceptHelper;
    std::unique_ptr<SyncEvent> m_pIdleEvent;    // manual reset
    std::unique_ptr<SyncEvent> m_pStartEvent;   // auto reset
    std::unique_ptr<SyncEvent> m_pQuitEvent;    // auto reset, waited on with the start event
    CDelvanTask m_cTask;
    CDelvanThreadPool* m_pPool = nullptr;
    int m_nIndex = -1;
};

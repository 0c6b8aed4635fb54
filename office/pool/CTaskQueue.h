#pragma once
// The extraction pool's blocking first-in first-out queue of tasks. The submitter pushes, the
// dispatcher pops (waiting while the queue is empty). Clear releases every queued task and makes
// waiting readers return none; Close does the same and refuses every later push.
//
// Clearing is counted: a reader that read ClearCount before it last looked at the pool and passes
// it to Pop returns none at once when a Clear ran in between, even if it was not waiting at that
// moment, so a cancellation that falls between two pops is never lost.
#include "office/pool/BaseLockableObject.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>

class CDelvanTask;

class CTaskQueue : public BaseLockableObject {
public:
    enum : int {
        STATE_UNUSABLE = 0,
        STATE_OPEN = 1,
        STATE_CLEARING = 2,
        STATE_CLOSED = 3,
    };

    CTaskQueue();
    // Clears the queue (queued tasks are released) and closes it.
    ~CTaskQueue() override;

    bool IsValid() const override;
    // Takes the task and wakes a reader when the queue is open; otherwise leaves the task with the
    // caller and returns false.
    virtual bool Push(std::unique_ptr<CDelvanTask>& task);
    // The oldest task, waiting without a time limit while the queue is open and empty. None when
    // the queue is cleared or closed, and at once when it has been cleared since clearsSeen.
    virtual std::unique_ptr<CDelvanTask> Pop();
    virtual std::unique_ptr<CDelvanTask> Pop(std::uint64_t clearsSeen);
    // The oldest task when the queue is open and not empty; never waits.
    virtual std::unique_ptr<CDelvanTask> TryPop();
    // Releases every queued task (FreeContex, then deletes it) and wakes every waiting reader.
    virtual void Clear();
    virtual void Close();
    // Some reader is waiting in Pop.
    virtual bool HasWaiters() const;
    // A task that Pop or TryPop gave out has been handed on (or dropped) by the reader.
    void HandedOver();
    // Nothing is queued and no reader holds a task it has not handed on: with every worker idle,
    // no work is under way.
    bool IsDrained() const;
    std::uint64_t ClearCount() const;
    int GetState() const;
    std::size_t GetCount() const;

    // Deletes the queue, when there is one.
    static void Release(std::unique_ptr<CTaskQueue> queue);

private:
    // Under the main lock.
    std::unique_ptr<CDelvanTask> WaitAndTake(Use& use, std::uint64_t clearsSeen);
    std::unique_ptr<CDelvanTask> TakeOldest();
    void ClearTasks();

    int m_nState = STATE_OPEN;
    int m_nWaiters = 0;
    int m_nInHand = 0;   // tasks given out and not yet handed over
    std::uint64_t m_nClears = 0;
    std::deque<std::unique_ptr<CDelvanTask>> m_cTasks;   // oldest first
    std::condition_variable m_cChanged;
};

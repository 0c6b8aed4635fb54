#pragma once
// Who queued extraction tasks and takes their results: a project (ProjectSession). The extraction
// service (ExtractionService) calls it on the user-interface thread while it is attached there.
class CDelvanTask;

class TaskReceiver {
public:
    // A task this receiver queued has ended on its worker (once per task), its report already
    // shown. The task is valid only during the call: the receiver takes the context's drawing
    // document when the status is 0 (or deletes it) and releases the context
    // (CDelvanTask::FreeContex).
    virtual void OnTaskFinished(CDelvanTask& task) = 0;
    // A batch has ended (its last task finished, or a cancellation has ended): nothing this
    // receiver queued is pending any more. ownBatch: the batch was begun for this receiver.
    virtual void OnTasksAllFinished(bool ownBatch) = 0;
    // The service the receiver is attached to goes: the receiver forgets it.
    virtual void OnServiceGone() = 0;

protected:
    ~TaskReceiver() = default;
};

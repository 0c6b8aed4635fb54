#pragma once
// What the extraction pool tells about a batch. The program's extraction service implements it
// (ExtractionService, which hands it on to the projects and the main window); the pool calls it
// from its own threads through a NotificationChannel, which in the program hands each call to the
// user-interface thread and waits until it has been handled there.
class CDelvanTask;
class TaskReceiver;

// The numbers of these notifications among the main window's messages.
inline constexpr unsigned kTaskFinishedMessage = 0x503;
inline constexpr unsigned kTasksAllFinishedMessage = 0x504;
inline constexpr unsigned kTasksCancelledMessage = 0x505;

class TaskNotifications {
public:
    virtual ~TaskNotifications() = default;

    // A task has ended on its worker (once per task). The task is valid only during the call: the
    // receiver shows the context's report, takes the context's document when the status is 0 (or
    // deletes it), and releases the context (CDelvanTask::FreeContex).
    virtual void OnTaskFinished(CDelvanTask& task) = 0;
    // The batch has ended: its last task finished, or a cancellation has ended. The receiver is the
    // one the batch was begun for and may be null.
    virtual void OnTasksAllFinished(TaskReceiver* receiver) = 0;
    // Right after OnTasksAllFinished when the batch was cancelled.
    virtual void OnTasksCancelled(TaskReceiver* receiver) = 0;
};

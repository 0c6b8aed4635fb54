#pragma once
// The extraction pool as the program runs it, with the projects that queue drawings on it. The
// main window owns the service (started when the window is created, stopped when it goes) and
// every project is handed it; a project attaches itself as a TaskReceiver and detaches when it
// goes.
//
// The pool's notifications arrive on the user-interface thread. A finished task's report is shown
// and the task goes to the receiver that queued it (while that one is attached; otherwise its
// drawing goes with its context); the end of a batch goes to every attached receiver, then to the
// listener (the main window), which shows what it concerns.
#include "office/pool/CDelvanThreadPool.h"
#include "office/pool/TaskNotifications.h"

#include <memory>
#include <vector>

class ExtractionListener;
class QObject;
class TaskProgressBars;
class TaskReceiver;

class ExtractionService : private TaskNotifications {
public:
    // Without a factory the workers read through the DWG module's helper.
    explicit ExtractionService(CDelvanThreadPool::AcceptHelperFactory factory = nullptr);
    // The receivers forget the service first; then the pool stops (see ~CDelvanThreadPool).
    ~ExtractionService() override;
    ExtractionService(const ExtractionService&) = delete;
    ExtractionService& operator=(const ExtractionService&) = delete;

    // Starts the pool's workers (one per processor of the system when processors is below 0) and
    // opens its notifications on the thread of uiObject, the calling thread: 0, or -1 when a
    // thread cannot be started.
    int Start(int processors, QObject* uiObject);

    CDelvanThreadPool& Pool() { return *m_pPool; }
    const CDelvanThreadPool& Pool() const { return *m_pPool; }

    // A receiver is attached once; it detaches before it goes.
    void Attach(TaskReceiver* receiver);
    void Detach(TaskReceiver* receiver);
    bool IsAttached(const TaskReceiver* receiver) const;

    // The listener (not owned); null: none.
    void SetListener(ExtractionListener* listener) { m_pListener = listener; }

    // What the receivers ask: the bars for the meters of new tasks (null without a listener), and
    // the start of the tasks they have just queued (the listener told, then the pool kicked).
    TaskProgressBars* PrepareProgressBars();
    void StartTasks();

private:
    void OnTaskFinished(CDelvanTask& task) override;
    void OnTasksAllFinished(TaskReceiver* receiver) override;
    void OnTasksCancelled(TaskReceiver* receiver) override;

    std::unique_ptr<CDelvanThreadPool> m_pPool;
    std::vector<TaskReceiver*> m_cReceivers;
    ExtractionListener* m_pListener = nullptr;
};

#pragma once
// What the extraction service tells the main window, for what the window shows: the progress
// bars of the tasks, the start and the end of a batch and of each task, a cancellation. Called on
// the user-interface thread.
class TaskProgressBars;

class ExtractionListener {
public:
    // The bars that the progress meters of new tasks show on, made ready to be shown; null: none.
    virtual TaskProgressBars* PrepareProgressBars() = 0;
    // A task has ended, before its project takes its result.
    virtual void OnTaskEnded() = 0;
    // The tasks just queued are about to start; pending: some are waiting to be read.
    virtual void OnTasksStarting(bool pending) = 0;
    // A batch has ended, after the projects have taken its results.
    virtual void OnTasksAllFinished() = 0;
    // Right after OnTasksAllFinished when the batch was cancelled.
    virtual void OnTasksCancelled() = 0;

protected:
    ~ExtractionListener() = default;
};

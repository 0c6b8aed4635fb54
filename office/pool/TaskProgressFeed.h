#pragma once
// What the multi-task progress dialog shows, as it reads it on the user-interface thread: one bar
// per worker and the batch's count of tasks done and in all. Whoever keeps the workers' progress
// implements it (TaskProgressBars); the dialog only reads.
#include <QString>

#include <cstdint>
#include <vector>

class TaskProgressFeed {
public:
    // One worker's bar as it is to be shown.
    struct Bar {
        QString text;        // the label: the file the worker reads, "就绪" when it is free
        int limit = 0;       // the steps of its phase; 0 for a phase without a range
        int shown = 0;       // the steps to show as done
        double part = 0.0;   // how far the step after them has come (0 to 1)
        bool inUse = false;
    };
    struct Batch {
        int done = 0;        // tasks of the batch that have ended
        int total = 0;       // tasks of the batch so far
    };

    virtual ~TaskProgressFeed() = default;
    virtual std::vector<Bar> BarsNow() const = 0;
    virtual Batch BatchNow() const = 0;
    // Grows with every change worth showing.
    virtual std::uint64_t Version() const = 0;
};

#pragma once
// The bar records of the multi-task progress dialog, one per extraction worker. The progress
// meters of the workers change them under the lock, from the workers' threads; the dialog shows
// them on the user-interface thread (CMultiProgressBarDlg). No widget is touched here.
//
// A bar index of -1 (or any other index that names no bar) is ignored by every operation, so a
// phase that found no free bar goes unshown.
//
// The batch's count of tasks is kept here too: tasks are counted in when they are queued, out when
// their end has been handled, and the count starts again at the end of the batch.
#include "office/pool/ProgressCounter.h"
#include "office/pool/TaskProgressFeed.h"

#include <QString>

#include <cstdint>
#include <mutex>
#include <vector>

class TaskProgressBars : public TaskProgressFeed {
public:
    // One bar record.
    struct _tarTaskProgress {
        QString text;            // the label's text
        ProgressCounter steps;   // limit, position and the position shown
        int partPermille = 0;    // how far the next step has come, in thousandths (never back)
        bool inUse = false;      // a meter holds the bar
    };

    explicit TaskProgressBars(int count);
    TaskProgressBars(const TaskProgressBars&) = delete;
    TaskProgressBars& operator=(const TaskProgressBars&) = delete;

    int GetCount() const;
    // Takes the given bar when it is free, else the lowest free bar; marks it in use with the
    // text. The index taken, or -1 when every bar is in use.
    int StartBar(int bar, const QString& text);
    // The label reads "就绪", the bar is empty and free again.
    void EndBar(int bar);
    void StepBar(int bar);
    void SetBarRange(int limit, int bar);
    // The inner phases of the bar's meter have done part (0 to 1) of its current step; the bar
    // never goes back within a step.
    void SetBarPart(int bar, double part);

    void TaskQueued();
    void TaskEnded();
    void EndBatch();

    std::vector<_tarTaskProgress> Snapshot() const;
    // Grows with every change that the dialog shows.
    std::uint64_t Version() const override;
    std::vector<Bar> BarsNow() const override;
    Batch BatchNow() const override;

private:
    bool IsBar(int bar) const { return bar >= 0 && bar < static_cast<int>(m_cBars.size()); }

    mutable std::mutex m_csLock;
    std::vector<_tarTaskProgress> m_cBars;
    Batch m_cBatch;
    std::uint64_t m_nVersion = 0;
};

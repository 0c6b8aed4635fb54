#pragma once
// The bar records of the multi-task progress dialog, one per extraction worker. The progress
// meters of the workers change them under the lock, from the workers' threads; the dialog shows
// them on the user-interface thread (CMultiProgressBarDlg). No widget is touched here.
//
// A bar index of -1 (or any other index that names no bar) is ignored by every operation, so a
// phase that found no free bar goes unshown.
#include "office/pool/ProgressCounter.h"

#include <QString>

#include <cstdint>
#include <mutex>
#include <vector>

class TaskProgressBars {
public:
    // One bar record.
    struct _tarTaskProgress {
        QString text;            // the label's text
        ProgressCounter steps;   // limit, position and the position shown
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

    std::vector<_tarTaskProgress> Snapshot() const;
    // Grows with every change that the dialog shows.
    std::uint64_t Version() const;

private:
    bool IsBar(int bar) const { return bar >= 0 && bar < static_cast<int>(m_cBars.size()); }

    mutable std::mutex m_csLock;
    std::vector<_tarTaskProgress> m_cBars;
    std::uint64_t m_nVersion = 0;
};

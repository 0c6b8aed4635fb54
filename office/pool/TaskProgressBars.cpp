/*
 * Keeps one record per worker bar, and the batch's task counts, behind a single mutex. A meter
 * takes a record with StartBar, ranges and steps it, and gives it back with EndBar; readers copy
 * the state out with BarsNow, BatchNow or Snapshot. Changes to be shown raise the version under
 * the same lock, so a reader that sees a new version also finds the change. The number of records
 * is fixed at construction, so GetCount can read it without the lock.
 */
#include "office/pool/TaskProgressBars.h"

#include "core/model/CResourceString.h"

#include <algorithm>

namespace {

constexpr int kReadyStringId = 168;

} // namespace

TaskProgressBars::TaskProgressBars(int count) : m_cBars(count > 0 ? count : 0)
{
    // A worker that has not had a task yet is as free as one that has finished its task.
    const CResourceString ready(kReadyStringId, QStringLiteral("就绪"));
    for (auto& bar : m_cBars)
        bar.text = ready.Text();
}

int TaskProgressBars::GetCount() const
{
    return static_cast<int>(m_cBars.size());
}

int TaskProgressBars::StartBar(int bar, const QString& text)
{
    std::lock_guard lock(m_csLock);
    // The wanted bar is only a preference: a bar that is taken or does not exist leads to a search
    // from 0 upwards.
    if (!IsBar(bar) || m_cBars[bar].inUse) {
        bar = -1;
        for (int i = 0; i < GetCount() && bar < 0; ++i)
            if (!m_cBars[i].inUse)
                bar = i;
        if (bar < 0)
            return -1;
    }
    m_cBars[bar].inUse = true;
    m_cBars[bar].text = text;
    m_cBars[bar].partPermille = 0;
    ++m_nVersion;
    return bar;
}

void TaskProgressBars::EndBar(int bar)
{
    const CResourceString ready(kReadyStringId, QStringLiteral("就绪"));
    std::lock_guard lock(m_csLock);
    if (!IsBar(bar))
        return;
    m_cBars[bar].text = ready.Text();
    // StartBar leaves the counter alone, so the next holder begins with what this reset leaves.
    m_cBars[bar].steps.Reset();
    m_cBars[bar].partPermille = 0;
    m_cBars[bar].inUse = false;
    ++m_nVersion;
}

void TaskProgressBars::StepBar(int bar)
{
    std::lock_guard lock(m_csLock);
    if (!IsBar(bar))
        return;
    m_cBars[bar].partPermille = 0;
    // The position may move without a new version: Step tells whether the shown position changed.
    if (m_cBars[bar].steps.Step())
        ++m_nVersion;
}

void TaskProgressBars::SetBarRange(int limit, int bar)
{
    std::lock_guard lock(m_csLock);
    if (!IsBar(bar))
        return;
    m_cBars[bar].steps.SetLimit(limit);
    m_cBars[bar].partPermille = 0;
    ++m_nVersion;
}

void TaskProgressBars::SetBarPart(int bar, double part)
{
    constexpr int kWhole = 1000;
    // Cut, not rounded: 0.875 gives 875 and 0.9999 gives 999.
    const int permille = static_cast<int>(std::clamp(part, 0.0, 1.0) * kWhole);
    std::lock_guard lock(m_csLock);
    // After 1000, a new inner phase at 0.1 gives 100 and is dropped until StepBar or SetBarRange
    // sets the part back to 0.
    if (!IsBar(bar) || permille <= m_cBars[bar].partPermille)
        return;
    m_cBars[bar].partPermille = permille;
    ++m_nVersion;
}

void TaskProgressBars::TaskQueued()
{
    std::lock_guard lock(m_csLock);
    ++m_cBatch.total;
    ++m_nVersion;
}

void TaskProgressBars::TaskEnded()
{
    std::lock_guard lock(m_csLock);
    // Capped at the total: with 4 queued and 4 done, a further end leaves 4.
    m_cBatch.done = std::min(m_cBatch.done + 1, m_cBatch.total);
    ++m_nVersion;
}

void TaskProgressBars::EndBatch()
{
    std::lock_guard lock(m_csLock);
    m_cBatch = Batch();
    ++m_nVersion;
}

std::vector<TaskProgressFeed::Bar> TaskProgressBars::BarsNow() const
{
    std::lock_guard lock(m_csLock);
    std::vector<Bar> bars;
    bars.reserve(m_cBars.size());
    for (const _tarTaskProgress& record : m_cBars) {
        Bar& bar = bars.emplace_back();
        bar.text = record.text;
        bar.limit = record.steps.Limit();
        bar.shown = record.steps.Shown();
        // The inner phases' part belongs to the step after the position; it shows once the
        // position itself is shown.
        if (record.steps.Shown() == record.steps.Position())
            bar.part = record.partPermille / 1000.0;
        bar.inUse = record.inUse;
    }
    return bars;
}

TaskProgressFeed::Batch TaskProgressBars::BatchNow() const
{
    std::lock_guard lock(m_csLock);
    return m_cBatch;
}

std::vector<TaskProgressBars::_tarTaskProgress> TaskProgressBars::Snapshot() const
{
    std::lock_guard lock(m_csLock);
    return m_cBars;
}

std::uint64_t TaskProgressBars::Version() const
{
    std::lock_guard lock(m_csLock);
    return m_nVersion;
}

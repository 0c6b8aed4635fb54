#include "office/pool/TaskProgressBars.h"

#include "core/model/CResourceString.h"

namespace {

constexpr int kReadyStringId = 168;

} // namespace

TaskProgressBars::TaskProgressBars(int count) : m_cBars(count > 0 ? count : 0) {}

int TaskProgressBars::GetCount() const
{
    return static_cast<int>(m_cBars.size());
}

int TaskProgressBars::StartBar(int bar, const QString& text)
{
    std::lock_guard lock(m_csLock);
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
    m_cBars[bar].steps.Reset();
    m_cBars[bar].inUse = false;
    ++m_nVersion;
}

void TaskProgressBars::StepBar(int bar)
{
    std::lock_guard lock(m_csLock);
    if (IsBar(bar) && m_cBars[bar].steps.Step())
        ++m_nVersion;
}

void TaskProgressBars::SetBarRange(int limit, int bar)
{
    std::lock_guard lock(m_csLock);
    if (!IsBar(bar))
        return;
    m_cBars[bar].steps.SetLimit(limit);
    ++m_nVersion;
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

/*
 * Counts a phase's steps and holds back redraws too small to matter.
 */
#include "office/pool/ProgressCounter.h"

namespace {

constexpr double kRedrawPercent = 0.7;

} // namespace

void ProgressCounter::SetLimit(int limit)
{
    m_nLimit = limit;
    Reset();
}

void ProgressCounter::Reset()
{
    m_nPosition = 0;
    m_nShown = 0;
}

bool ProgressCounter::Step()
{
    if (m_nLimit <= 0)
        return false;
    ++m_nPosition;
    if (m_nPosition > m_nLimit) {
        m_nPosition -= m_nLimit;
        m_nShown = 0;
    }
    // With a limit of 1000, step 7 gives 0.7 and no redraw; step 8 gives 0.8 and redraws.
    if ((m_nPosition - m_nShown) * 100.0 / m_nLimit <= kRedrawPercent)
        return false;
    m_nShown = m_nPosition;
    return true;
}

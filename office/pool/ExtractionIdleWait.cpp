/*
 * Polls idle() from a nested event loop, so calls queued to this thread still run between the
 * timer's ticks.
 */
#include "office/pool/ExtractionIdleWait.h"

#include <QEventLoop>
#include <QTimer>

bool ExtractionIdleWait::Run(const std::function<bool()>& idle, const std::function<void()>& deliver)
{
    m_nTicks = 0;
    if (deliver)
        deliver();
    if (idle())
        return true;

    QEventLoop loop;
    QTimer timer;
    timer.setInterval(kPeriodMs);
    bool becameIdle = false;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        ++m_nTicks;
        if (deliver)
            deliver();
        // Idle is tested before the tick limit, so a pool that becomes idle on the last tick still
        // counts as idle.
        if (idle()) {
            becameIdle = true;
            loop.quit();
        } else if (m_nTicks >= m_nMaxTicks) {
            loop.quit();
        }
    });
    timer.start();
    m_bTimerActive = true;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();
    m_bTimerActive = timer.isActive();
    return becameIdle;
}

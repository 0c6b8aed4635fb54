#pragma once
// The wait for the extraction pool to become idle after its batch was cancelled, before a
// configuration that the workers read is replaced.
//
// The user-interface thread keeps handling the workers' notifications meanwhile (they wait for
// it), so the wait is a local event loop driven by a 10 ms timer. The timer counts its ticks and
// the wait gives up after kMaxTicks of them; the timer is stopped however the wait ends. User
// input is held back while it runs, so no command starts from inside the wait.
#include <functional>

class ExtractionIdleWait {
public:
    static constexpr int kPeriodMs = 10;
    // Long enough for every worker to finish the drawing it reads when the batch is cancelled.
    static constexpr int kMaxTicks = 500;

    explicit ExtractionIdleWait(int maxTicks = kMaxTicks) : m_nMaxTicks(maxTicks) {}

    // True as soon as idle() answers true: at once, or at a tick (deliver() runs at every tick
    // first, to hand the workers' waiting notifications to the user-interface thread). False
    // after the tick limit without it.
    bool Run(const std::function<bool()>& idle, const std::function<void()>& deliver = {});

    // Ticks counted by the last Run.
    int Ticks() const { return m_nTicks; }
    // Whether the timer of the last Run still runs (never once Run has returned).
    bool TimerActive() const { return m_bTimerActive; }

private:
    int m_nMaxTicks;
    int m_nTicks = 0;
    bool m_bTimerActive = false;
};

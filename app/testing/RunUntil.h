#pragma once
// Waiting for the program in tests and tools that drive it: the event loop runs meanwhile.
#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>

namespace qdtest {

// Runs the event loop until the condition holds or the time is up: whether it holds.
inline bool RunUntil(const std::function<bool()>& condition, int milliseconds = 30000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace qdtest

#pragma once
// A work context for tests whose answer to IsSignaledCancel the test decides: from the moment it
// sets `cancel`, after a number of questions, or whenever a condition holds. Declared whole here,
// so that tests of any library use it without linking the core.
#include "host/CDelvanContex.h"

#include <functional>
#include <utility>

namespace hosttest {

class CancellingContex : public CDelvanContex {
public:
    // Cancels once `cancel` is set.
    CancellingContex() = default;
    // Answers "go on" to the first `after` questions and "stop" to every later one.
    explicit CancellingContex(int after) : m_after(after) {}
    // Cancels whenever `when` holds.
    explicit CancellingContex(std::function<bool()> when) : m_when(std::move(when)) {}

    int IsSignaledCancel() override
    {
        ++asked;
        return cancel || (m_after >= 0 && asked > m_after) || (m_when && m_when()) ? 1 : 0;
    }

    bool cancel = false;
    // How often the work has asked.
    int asked = 0;

private:
    int m_after = -1;
    std::function<bool()> m_when;
};

} // namespace hosttest

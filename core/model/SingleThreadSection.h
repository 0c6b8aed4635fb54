#pragma once
// The lock of the system: a recursive mutex, held for a scope with SingleThreadGuard.
#include <mutex>

class SingleThreadSection {
public:
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

class SingleThreadGuard {
public:
    explicit SingleThreadGuard(SingleThreadSection& section) : m_section(section) { m_section.Lock(); }
    ~SingleThreadGuard() { m_section.Unlock(); }
    SingleThreadGuard(const SingleThreadGuard&) = delete;
    SingleThreadGuard& operator=(const SingleThreadGuard&) = delete;

private:
    SingleThreadSection& m_section;
};

#pragma once
// Base of objects whose every operation runs under one main lock and counts itself as a use while
// it does (the task queue). The use counter turns -1 when the object is destroyed, so a late use
// can tell.
#include <atomic>
#include <mutex>

class BaseLockableObject {
public:
    BaseLockableObject() = default;
    virtual ~BaseLockableObject();
    BaseLockableObject(const BaseLockableObject&) = delete;
    BaseLockableObject& operator=(const BaseLockableObject&) = delete;

    // The use counter is not negative: the object has not been destroyed.
    virtual bool IsValid() const;

protected:
    // One operation: counted as a use, holding the main lock for its whole scope.
    class Use {
    public:
        explicit Use(const BaseLockableObject& object);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

        std::unique_lock<std::mutex>& Lock() { return m_lock; }

    private:
        const BaseLockableObject& m_object;
        std::unique_lock<std::mutex> m_lock;
    };

    // Marks the object destroyed; called by the most derived destructor when it is done.
    void MarkDestroyed() { m_nUseCount.store(-1); }

private:
    mutable std::atomic<int> m_nUseCount{0};
    mutable std::mutex m_csMain;
};

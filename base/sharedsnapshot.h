#pragma once

#include <memory>
#include <mutex>

// A value one thread replaces whole and others read: readers get the snapshot that was
// current when they asked and keep it alive for as long as they use it. The lock is held
// only for the pointer copy. std::mutex rather than QMutex, whose waits ThreadSanitizer
// cannot see.
template <typename T>
class CSharedSnapshot
{
public:
    void Set(std::shared_ptr<const T> value)
    {
        std::lock_guard<std::mutex> locker(m_lock);
        m_value.swap(value);
        // The old snapshot, if this held the last reference, goes after the lock is released.
    }

    std::shared_ptr<const T> Get() const
    {
        std::lock_guard<std::mutex> locker(m_lock);
        return m_value;
    }

private:
    mutable std::mutex m_lock;
    std::shared_ptr<const T> m_value;
};

#pragma once

#include <QMutex>
#include <QMutexLocker>

#include <memory>

// A value one thread replaces whole and others read: readers get the snapshot that was
// current when they asked and keep it alive for as long as they use it. The lock is held
// only for the pointer copy. QMutex rather than std::mutex: the 32-bit Windows compiler's
// threading model has no std::mutex (the sanitizer build makes QMutex visible to TSan).
template <typename T>
class CSharedSnapshot
{
public:
    void Set(std::shared_ptr<const T> value)
    {
        QMutexLocker locker(&m_lock);
        m_value.swap(value);
        // The old snapshot, if this held the last reference, goes after the lock is released.
    }

    std::shared_ptr<const T> Get() const
    {
        QMutexLocker locker(&m_lock);
        return m_value;
    }

private:
    mutable QMutex m_lock;
    std::shared_ptr<const T> m_value;
};

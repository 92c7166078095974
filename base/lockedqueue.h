#pragma once

#include <QList>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>

// A queue that one thread fills and another empties: the lock is held only for the list
// operation itself, never while an item is worked on.
template <typename T>
class CLockedQueue
{
public:
    void Add(const T& item)
    {
        QMutexLocker locker(&m_lock);
        m_items.append(item);
    }

    void Add(const QList<T>& items)
    {
        QMutexLocker locker(&m_lock);
        m_items.append(items);
    }

    // False when there is none.
    bool TakeFirst(T* item)
    {
        QMutexLocker locker(&m_lock);
        if (m_items.isEmpty())
            return false;
        *item = m_items.takeFirst();
        return true;
    }

    // Everything queued, in order; the queue is empty after.
    QList<T> TakeAll()
    {
        QList<T> taken;
        QMutexLocker locker(&m_lock);
        taken.swap(m_items);
        return taken;
    }

    // A copy of what is queued now.
    QList<T> Items() const
    {
        QMutexLocker locker(&m_lock);
        return m_items;
    }

    int Count() const
    {
        QMutexLocker locker(&m_lock);
        return m_items.size();
    }

    // Removes the items for which drop is true; returns how many.
    template <typename Predicate>
    int RemoveIf(Predicate drop)
    {
        QMutexLocker locker(&m_lock);
        const int before = m_items.size();
        m_items.erase(std::remove_if(m_items.begin(), m_items.end(), drop), m_items.end());
        return before - m_items.size();
    }

    void Clear()
    {
        QMutexLocker locker(&m_lock);
        m_items.clear();
    }

private:
    mutable QMutex m_lock;
    QList<T> m_items;
};

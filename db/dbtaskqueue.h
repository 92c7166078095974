#pragma once

#include "dbtask.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>

// The deletion requests of a history deleter: added from any thread, taken by the worker, the
// lock held only for the list operation.
class CDbTaskQueue
{
public:
    void Add(const CDbTask& task)
    {
        QMutexLocker locker(&m_lock);
        m_tasks.append(task);
    }

    // False when there is none.
    bool TakeFirst(CDbTask* task)
    {
        QMutexLocker locker(&m_lock);
        if (m_tasks.isEmpty())
            return false;
        *task = m_tasks.takeFirst();
        return true;
    }

    int Count() const
    {
        QMutexLocker locker(&m_lock);
        return m_tasks.size();
    }

    void Clear()
    {
        QMutexLocker locker(&m_lock);
        m_tasks.clear();
    }

private:
    mutable QMutex m_lock;
    QList<CDbTask> m_tasks;
};

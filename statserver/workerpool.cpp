/*
 * Runs a fixed number of threads that each own one Storage connection and take jobs from one
 * shared queue, guarded by a mutex and a condition variable. start launches the threads one at a
 * time and waits for each connection to open before starting the next. submit queues a job and
 * wakes one worker. stop sets the flag, wakes every worker and joins them once they have drained
 * the queue.
 */
#include "workerpool.h"

#include "apierror.h"
#include "storage.h"

#include <QLoggingCategory>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcPool, "statserver.pool")

WorkerPool::WorkerPool(const QString& dbUrl, int workers, const QString& name, int niceness)
    : m_url(dbUrl), m_name(name), m_count(workers), m_niceness(niceness)
{
}

WorkerPool::~WorkerPool()
{
    stop();
}

bool WorkerPool::start(QString* error)
{
    // The first connection that fails to open ends the loop. Threads already running are stopped,
    // and the error text is returned.
    for (int i = 0; i < m_count; ++i) {
        auto opened = std::make_shared<std::promise<QString>>();
        std::future<QString> result = opened->get_future();
        m_threads.emplace_back(&WorkerPool::run, this, i, opened);
        // This blocks until run has set the promise: empty text on success, the DbError message on
        // failure.
        const QString err = result.get();
        if (!err.isEmpty()) {
            *error = err;
            // The failed thread has already returned, so stop joins it and the ones started before
            // it.
            stop();
            return false;
        }
    }
    return true;
}

void WorkerPool::submit(Job job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(std::move(job));
    }
    // Notifying after the lock is released wakes one worker per job.
    m_cv.notify_one();
}

void WorkerPool::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The flag is set under the lock, so a worker between its predicate check and its wait
        // cannot miss it.
        m_stopping = true;
    }
    m_cv.notify_all();
    // After the threads are joined the vector is empty, so the destructor's second stop joins
    // nothing.
    for (std::thread& t : m_threads)
        if (t.joinable())
            t.join();
    m_threads.clear();
}

void WorkerPool::run(int index, std::shared_ptr<std::promise<QString>> opened)
{
    // On Linux a thread's nice value is its own.
    if (m_niceness > 0)
        setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), m_niceness);
    // The connection name combines the pool name and the index, for example "statserver-worker-0",
    // so every connection of every pool differs.
    Storage db(m_url, QStringLiteral("statserver-%1-%2").arg(m_name).arg(index));
    try {
        db.open();
    } catch (const DbError& e) {
        // The error is reported through the promise and the thread ends without entering the loop.
        opened->set_value(QString::fromUtf8(e.what()));
        return;
    }
    opened->set_value(QString());
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The wait ends on stop or on a queued job. A worker leaves only when stopping and the
            // queue is empty, so jobs queued before stop still run.
            m_cv.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty())
                break;
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        try {
            // The job runs outside the lock, so other workers keep taking jobs. A std::exception
            // is logged and the worker moves on.
            job(db);
        } catch (const std::exception& e) {
            qCWarning(lcPool) << "job failed:" << e.what();
        }
    }
}

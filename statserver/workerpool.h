#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class Storage;

// Database work off the I/O thread: each worker owns one named connection for its lifetime.
class WorkerPool
{
public:
    using Job = std::function<void(Storage&)>;

    // `name` tells the pools' connections apart; `niceness` above 0 lowers the threads' CPU
    // priority (for work that may wait for work that may not).
    WorkerPool(const QString& dbUrl, int workers, const QString& name = QStringLiteral("worker"), int niceness = 0);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Starts the threads; returns false (with the reason) when a connection cannot be opened.
    bool start(QString* error);
    void submit(Job job);
    // Runs what is queued, then joins the threads and closes their connections.
    void stop();

private:
    void run(int index, std::shared_ptr<std::promise<QString>> opened);

    QString m_url;
    QString m_name;
    int m_count;
    int m_niceness;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Job> m_queue;
    bool m_stopping = false;
};

#pragma once

#include <QDateTime>
#include <QThread>

#include <atomic>

// Base of the plugin's worker threads. run() returns at once when no user is logged in;
// otherwise it sleeps in 1 ms slices and calls Tick once a second until Stop. The second is
// measured, not counted in slices: a 1 ms sleep takes 1-2 ms, so a thousand of them would
// stretch a second to two. All the work lives in Tick, which tests call directly with chosen
// times.
class CWorkerThread : public QThread
{
    Q_OBJECT

public:
    static constexpr int kTickMs = 1000;

    explicit CWorkerThread(QObject* parent = nullptr);
    // Stops and joins: a thread object never outlives its thread.
    ~CWorkerThread() override;

    // Clears the stop flag and starts with the inherited priority.
    void Start();
    // Sets the stop flag and waits without time limit.
    void Stop();
    bool IsStopRequested() const { return m_stop.load(); }

    // One unit of work; now is the moment of this tick.
    virtual void Tick(const QDateTime& now) = 0;

protected:
    void run() override;
    // Called on the worker thread before the login check and after the loop, for what the
    // worker owns there (a named database connection).
    virtual void BeginRun() {}
    virtual void EndRun() {}

private:
    std::atomic_bool m_stop{false};
};

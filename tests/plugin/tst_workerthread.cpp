// The worker-thread base: the tick carries the work and takes its time from the caller; the
// thread starts, stops by flag and restarts; without a login run() ends at once.

#include "testworld.h"

#include "base/workerthread.h"

#include <QMutex>
#include <QSignalSpy>
#include <QtTest>

namespace {
class CCountingThread : public CWorkerThread
{
public:
    ~CCountingThread() override { Stop(); }

    void Tick(const QDateTime& now) override
    {
        QMutexLocker locker(&m_lock);
        m_ticks.append(now);
    }

    QList<QDateTime> Ticks() const
    {
        QMutexLocker locker(&m_lock);
        return m_ticks;
    }

    int begins = 0;
    int ends = 0;
    QThread* beganOn = nullptr;

protected:
    void BeginRun() override
    {
        ++begins;
        beganOn = QThread::currentThread();
    }
    void EndRun() override { ++ends; }

private:
    mutable QMutex m_lock;
    QList<QDateTime> m_ticks;
};
} // namespace

class TestWorkerThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        testworld::Setup(m_home);
    }

    void tickTakesTheGivenTime()
    {
        CCountingThread thread;
        const QDateTime midnight(QDate(2026, 12, 31), QTime(23, 59, 59));
        thread.Tick(midnight);
        thread.Tick(midnight.addSecs(1));
        QCOMPARE(thread.Ticks(), (QList<QDateTime>{midnight, midnight.addSecs(1)}));
        QVERIFY(!thread.isRunning());
    }

    void startsStopsAndRestarts()
    {
        CCountingThread thread;
        for (int round = 1; round <= 2; ++round) {
            QSignalSpy finished(&thread, &QThread::finished);
            thread.Start();
            QVERIFY(!thread.IsStopRequested());
            thread.Stop();
            QVERIFY(thread.IsStopRequested());
            QVERIFY(thread.isFinished());
            QCOMPARE(finished.size(), 1);
            QCOMPARE(thread.begins, round);
            QCOMPARE(thread.ends, round);
            QVERIFY(thread.beganOn == &thread);
        }
    }

    void withoutLoginRunEndsAtOnce()
    {
        CVnSimulator::World().SetLogin(QString(), QString()); // logged out
        CCountingThread thread;
        QSignalSpy finished(&thread, &QThread::finished);
        thread.Start();
        // No stop is asked for: the thread ends by itself (it may have ended already).
        QVERIFY(thread.wait(10000));
        QCOMPARE(finished.size(), 1);
        QVERIFY(!thread.IsStopRequested());
        QVERIFY(thread.Ticks().isEmpty());
        QCOMPARE(thread.ends, 1);
        testworld::Setup(m_home);
    }

private:
    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(TestWorkerThread)
#include "tst_workerthread.moc"

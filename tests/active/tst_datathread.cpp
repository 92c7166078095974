// The message counter: what one tick does with the queue, the day, the interval and the
// batches, driven with chosen times; and the stop that hands on what is pending.

#include "testworld.h"

#include "active/activedatathread.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
const QString kRoom = QStringLiteral("1001@chatroom");
const QDateTime kStart(QDate(2026, 12, 10), QTime(10, 0, 0));

struct Batch
{
    QDate date;
    QList<CLocalMemberMsgInfo> records;
};

QList<Batch> Batches(const QSignalSpy& spy)
{
    QList<Batch> batches;
    for (const QList<QVariant>& call : spy)
        batches.append({call.at(0).toDate(), call.at(1).value<QList<CLocalMemberMsgInfo>>()});
    return batches;
}

QVnRecvMsg Msg(const QString& sender, const QDateTime& time, const QString& room = kRoom)
{
    return QVnRecvMsg(time.toSecsSinceEpoch(), room, sender, QVnRecvMsg::TextMsg, QStringLiteral("hi"));
}
} // namespace

class TestDataThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<QList<CLocalMemberMsgInfo>>("QList<CLocalMemberMsgInfo>");
        QVERIFY(m_home.isValid());
        testworld::Setup(m_home);
    }

    void tenMessagesOneRecord()
    {
        CActiveDataThread thread;
        QSignalSpy sent(&thread, &CActiveDataThread::sgnMemberMsgSending);
        thread.Begin(kStart);
        for (int i = 0; i < 10; ++i)
            thread.AddRecvMsg(Msg(QStringLiteral("wxid_amy"), kStart.addSecs(i)));
        thread.Tick(kStart.addSecs(20));
        const QList<Batch> batches = Batches(sent);
        QCOMPARE(batches.size(), 1);
        QCOMPARE(batches.first().records.size(), 1);
        const CLocalMemberMsgInfo& r = batches.first().records.first();
        QCOMPARE(r.strRoomWxid, kRoom);
        QCOMPARE(r.strMemberWxid, QStringLiteral("wxid_amy"));
        QCOMPARE(r.iMsgCount, 10);
        QCOMPARE(r.dtFirstMsg, kStart);
        QCOMPARE(r.dtLastMsg, kStart.addSecs(9));
        QCOMPARE(r.date, kStart.date());
    }

    // A member who spoke in one interval and was silent in the next is sent once.
    void silentIntervalDropped()
    {
        CActiveDataThread thread;
        QSignalSpy sent(&thread, &CActiveDataThread::sgnMemberMsgSending);
        thread.Begin(kStart);
        thread.Tick(kStart); // nothing yet; the start set the clock back, so the next count goes at once
        thread.AddRecvMsg(Msg(QStringLiteral("wxid_amy"), kStart.addSecs(5)));
        thread.Tick(kStart.addSecs(10));
        thread.Tick(kStart.addSecs(300)); // not more than 300 s since that send
        QCOMPARE(sent.size(), 1);
        sent.clear();
        thread.Tick(kStart.addSecs(600));
        thread.Tick(kStart.addSecs(1000));
        thread.Tick(kStart.addSecs(1400));
        QCOMPARE(sent.size(), 0); // the silent intervals' zero records were dropped
        QCOMPARE(thread.PendingCount(), 1); // the member stays listed with 0
    }

    void intervalIsStrictlyMoreThan300Seconds()
    {
        CActiveDataThread thread;
        QSignalSpy sent(&thread, &CActiveDataThread::sgnMemberMsgSending);
        thread.Begin(kStart);
        thread.AddRecvMsg(Msg(QStringLiteral("wxid_amy"), kStart));
        thread.Tick(kStart); // first tick: the start hands on at once
        QCOMPARE(sent.size(), 1);
        thread.AddRecvMsg(Msg(QStringLiteral("wxid_bob"), kStart.addSecs(1)));
        thread.Tick(kStart.addSecs(300));
        QCOMPARE(sent.size(), 1);
        thread.Tick(kStart.addSecs(301));
        QCOMPARE(sent.size(), 2);
        QCOMPARE(Batches(sent).last().records.first().strMemberWxid, QStringLiteral("wxid_bob"));
    }

    void unknownTimeIsTheTickTime_data()
    {
        QTest::addColumn<qint64>("timeValue");
        QTest::newRow("zero") << qint64(0);
        QTest::newRow("negative") << qint64(-5);
    }

    void unknownTimeIsTheTickTime()
    {
        QFETCH(qint64, timeValue);
        CActiveDataThread thread;
        QSignalSpy sent(&thread, &CActiveDataThread::sgnMemberMsgSending);
        thread.Begin(kStart);
        thread.AddRecvMsg(QVnRecvMsg(timeValue, kRoom, QStringLiteral("wxid_amy"), QVnRecvMsg::TextMsg, QString()));
        const QDateTime now = kStart.addSecs(42);
        thread.Tick(now);
        const CLocalMemberMsgInfo r = Batches(sent).first().records.first();
        QCOMPARE(r.dtFirstMsg, now);
        QCOMPARE(r.dtLastMsg, now);
    }

    void batchesOfAtMost200()
    {
        CActiveDataThread thread;
        QSignalSpy sent(&thread, &CActiveDataThread::sgnMemberMsgSending);
        thread.Begin(kStart);
        for (int i = 0; i < 450; ++i)
            thread.AddRecvMsg(Msg(QStringLiteral("wxid_%1").arg(i, 4, 10, QLatin1Char('0')), kStart));
        thread.Tick(kStart.addSecs(1));
        const QList<Batch> batches = Batches(sent);
        QCOMPARE(batches.size(), 3);
        QCOMPARE(batches.at(0).records.size(), 200);
        QCOMPARE(batches.at(1).records.size(), 200);
        QCOMPARE(batches.at(2).records.size(), 50);
        // Key order: the members come out sorted, each exactly once.
        QCOMPARE(batches.at(0).records.first().strMemberWxid, QStringLiteral("wxid_0000"));
        QCOMPARE(batches.at(2).records.last().strMemberWxid, QStringLiteral("wxid_0449"));
    }

    // A message taken after midnight is counted before the day check moves everything out;
    // the batch carries the new day while each record keeps its own.
    void midnight()
    {
        const QDateTime evening(QDate(2026, 12, 10), QTime(23, 59, 0));
        CActiveDataThread thread;
        QSignalSpy sent(&thread, &CActiveDataThread::sgnMemberMsgSending);
        thread.Begin(evening);
        thread.Tick(evening);
        thread.AddRecvMsg(Msg(QStringLiteral("wxid_amy"), evening.addSecs(30)));
        thread.Tick(evening.addSecs(31));
        QCOMPARE(sent.size(), 1); // sent at once: the start set the clock back
        sent.clear();
        thread.AddRecvMsg(Msg(QStringLiteral("wxid_amy"), evening.addSecs(40)));
        thread.Tick(evening.addSecs(41));
        QCOMPARE(sent.size(), 0);
        thread.AddRecvMsg(Msg(QStringLiteral("wxid_amy"), evening.addSecs(62)));
        thread.AddRecvMsg(Msg(QStringLiteral("wxid_bob"), evening.addSecs(63)));
        const QDateTime afterMidnight(QDate(2026, 12, 11), QTime(0, 0, 5));
        thread.Tick(afterMidnight);
        const QList<Batch> batches = Batches(sent);
        QCOMPARE(batches.size(), 1);
        QCOMPARE(batches.first().date, afterMidnight.date());
        QCOMPARE(batches.first().records.size(), 2);
        const CLocalMemberMsgInfo amy = batches.first().records.at(0);
        const CLocalMemberMsgInfo bob = batches.first().records.at(1);
        QCOMPARE(amy.strMemberWxid, QStringLiteral("wxid_amy"));
        QCOMPARE(amy.iMsgCount, 2);
        QCOMPARE(amy.date, evening.date());
        QCOMPARE(bob.date, afterMidnight.date());
        QCOMPARE(thread.PendingCount(), 0);
    }

    void sendNowEmptiesTheMap()
    {
        CActiveDataThread thread;
        QSignalSpy sent(&thread, &CActiveDataThread::sgnMemberMsgSending);
        thread.Begin(kStart);
        thread.Tick(kStart);
        thread.AddRecvMsg(Msg(QStringLiteral("wxid_amy"), kStart.addSecs(2)));
        thread.Tick(kStart.addSecs(3));
        sent.clear();
        thread.AddRecvMsg(Msg(QStringLiteral("wxid_amy"), kStart.addSecs(4)));
        thread.Tick(kStart.addSecs(5));
        QCOMPARE(sent.size(), 0);
        thread.SendNow();
        thread.Tick(kStart.addSecs(6));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(thread.PendingCount(), 0);
        // The next message starts a new record with a new first time.
        thread.AddRecvMsg(Msg(QStringLiteral("wxid_amy"), kStart.addSecs(7)));
        thread.SendNow();
        thread.Tick(kStart.addSecs(8));
        QCOMPARE(Batches(sent).last().records.first().dtFirstMsg, kStart.addSecs(7));
        QCOMPARE(Batches(sent).last().records.first().iMsgCount, 1);
    }

    // The stop hands on what is queued and pending instead of dropping it.
    void stopHandsOnWhatIsPending()
    {
        CActiveDataThread thread;
        QSignalSpy sent(&thread, &CActiveDataThread::sgnMemberMsgSending);
        thread.Begin(kStart);
        thread.Tick(kStart);
        thread.AddRecvMsg(Msg(QStringLiteral("wxid_amy"), kStart.addSecs(1)));
        thread.Tick(kStart.addSecs(2)); // sent: the start set the clock back
        sent.clear();
        thread.AddRecvMsg(Msg(QStringLiteral("wxid_amy"), kStart.addSecs(3)));
        thread.Tick(kStart.addSecs(4)); // counted, not sent yet
        thread.AddRecvMsg(Msg(QStringLiteral("wxid_bob"), kStart.addSecs(5))); // still queued
        thread.Stop();
        const QList<Batch> batches = Batches(sent);
        QCOMPARE(batches.size(), 1);
        QCOMPARE(batches.first().records.size(), 2);
        QCOMPARE(batches.first().records.at(0).iMsgCount, 1);
        QCOMPARE(batches.first().records.at(1).strMemberWxid, QStringLiteral("wxid_bob"));
        QCOMPARE(thread.PendingCount(), 0);
        QCOMPARE(thread.QueuedCount(), 0);
    }

    // A cancelled group's counts, pending and still queued, are dropped at the next tick or
    // at the stop; the other groups' go out, and the group counts afresh once added back.
    void cancelledRoomDropped_data()
    {
        QTest::addColumn<bool>("byStop");
        QTest::newRow("tick") << false;
        QTest::newRow("stop") << true;
    }

    void cancelledRoomDropped()
    {
        QFETCH(bool, byStop);
        const QString other = QStringLiteral("1002@chatroom");
        CActiveDataThread thread;
        QSignalSpy sent(&thread, &CActiveDataThread::sgnMemberMsgSending);
        thread.Begin(kStart);
        thread.Tick(kStart);
        thread.AddRecvMsg(Msg(QStringLiteral("wxid_amy"), kStart.addSecs(1)));
        thread.AddRecvMsg(Msg(QStringLiteral("wxid_bob"), kStart.addSecs(1), other));
        thread.Tick(kStart.addSecs(2)); // sent: the start set the clock back
        sent.clear();
        thread.AddRecvMsg(Msg(QStringLiteral("wxid_amy"), kStart.addSecs(3)));
        thread.AddRecvMsg(Msg(QStringLiteral("wxid_bob"), kStart.addSecs(3), other));
        thread.Tick(kStart.addSecs(4)); // pending
        thread.AddRecvMsg(Msg(QStringLiteral("wxid_cat"), kStart.addSecs(5))); // queued
        thread.DropRoom(kRoom);
        QCOMPARE(sent.size(), 0);
        if (byStop) {
            thread.Stop();
        } else {
            thread.Tick(kStart.addSecs(6));
            thread.SendNow();
            thread.Tick(kStart.addSecs(7));
        }
        QList<CLocalMemberMsgInfo> records;
        for (const Batch& b : Batches(sent))
            records += b.records;
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().strRoomWxid, other);
        if (byStop)
            return;
        // Added back: only what is said from now on counts.
        sent.clear();
        thread.AddRecvMsg(Msg(QStringLiteral("wxid_amy"), kStart.addSecs(8)));
        thread.SendNow();
        thread.Tick(kStart.addSecs(9));
        QCOMPARE(Batches(sent).size(), 1);
        QCOMPARE(Batches(sent).first().records.size(), 1);
        QCOMPARE(Batches(sent).first().records.first().strRoomWxid, kRoom);
        QCOMPARE(Batches(sent).first().records.first().iMsgCount, 1);
        QCOMPARE(Batches(sent).first().records.first().dtFirstMsg, kStart.addSecs(8));
    }

    // A real start and stop: the thread runs on its own and the stop leaves nothing behind.
    void realStartStop()
    {
        CActiveDataThread thread;
        QSignalSpy sent(&thread, &CActiveDataThread::sgnMemberMsgSending);
        thread.Start();
        QVERIFY(thread.isRunning());
        thread.AddRecvMsg(Msg(QStringLiteral("wxid_amy"), QDateTime::currentDateTime()));
        thread.Stop();
        QVERIFY(thread.isFinished());
        // Counted by a tick or by the stop: either way exactly once.
        int total = 0;
        for (const Batch& b : Batches(sent))
            for (const CLocalMemberMsgInfo& r : b.records)
                total += r.iMsgCount;
        QCOMPARE(total, 1);
    }

private:
    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(TestDataThread)
#include "tst_datathread.moc"

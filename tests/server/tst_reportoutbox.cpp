// The outbox of live reports against the real statserver: a server that is down, then up,
// counts each report once; a report whose answer was lost (a killed plugin) is sent again
// after the next start and still counts once; refused data is dropped; old reports expire.

#include "eventwait.h"
#include "statserverfixture.h"
#include "testworld.h"

#include "active/activelogicmgr.h"
#include "config/plugincfgmgr.h"
#include "server/logicmgr.h"
#include "server/reportoutbox.h"
#include "server/statistichttpmgr.h"

#include <QSignalSpy>
#include <QtTest>
#include <hostlog.h>

using namespace testworld;

namespace {
constexpr int kWaitMs = 20000;
const char* kDeadUrl = "http://127.0.0.1:9";

bool Settled()
{
    return eventwait::For([]() { return CStatisticHttpMgr::Instance()->PendingCount() == 0; }, kWaitMs);
}

CLocalMemberMsgInfo Talk(const QString& member, int count)
{
    const QDateTime now = QDateTime::currentDateTime();
    return CLocalMemberMsgInfo{QDate::currentDate(), kRoomA, member, count, now.addSecs(-60), now};
}
} // namespace

class TestReportOutbox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("VANTOR_HOME", m_home.path().toUtf8());
        Setup(m_home);
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
        UseServer();
        qputenv("VANTOR_STAT_TOKEN", m_server.token(kOperator).toUtf8());
        CPluginCfgMgr::Instance()->ResetForNewUser();
        QSignalSpy added(CLogicMgr::Instance(), &CLogicMgr::sgnKboActiveRoomListAdded);
        CLogicMgr::Instance()->AddKboActiveRoomList({kRoomA}, false, false);
        QVERIFY(added.wait(kWaitMs));
        QVERIFY(Settled());
    }

    void init()
    {
        QVERIFY(CReportOutbox::Instance()->Open(m_home.filePath(QStringLiteral("outbox.db"))));
        CHostLog::ClearMemory();
    }

    void cleanup()
    {
        UseServer();
        CReportOutbox::Instance()->Close();
        QFile::remove(m_home.filePath(QStringLiteral("outbox.db")));
    }

    void cleanupTestCase()
    {
        CReportOutbox::DestroyInstance();
        CActiveLogicMgr::DestroyInstance();
        CLogicMgr::DestroyInstance();
        CPluginCfgMgr::DestroyInstance();
    }

    void serverDownThenUp()
    {
        const Figures before = RoomFigures();
        qputenv("VANTOR_STAT_URL", kDeadUrl);
        CLogicMgr* facade = CLogicMgr::Instance();
        facade->OnActiveMemberMsgSending(QDate::currentDate(), {Talk(QStringLiteral("wxid_amy"), 3)});
        facade->SetKboActiveEnterRoom(kRoomA, QStringLiteral("wxid_amy"), QStringLiteral("wxid_down1"));
        facade->SetActiveLeaveRoom(kRoomA, QStringLiteral("wxid_down2"));
        QVERIFY(Settled());
        CReportOutbox* outbox = CReportOutbox::Instance();
        QCOMPARE(outbox->Count(), 3);
        QCOMPARE(CHostLog::Texts(CHostLog::Error).size(), 3); // each failure is logged once

        // Not due yet: nothing goes out.
        outbox->Retry(QDateTime::currentDateTime());
        QCOMPARE(outbox->InFlight(), 0);

        UseServer();
        outbox->Retry(QDateTime::currentDateTime().addSecs(3600));
        QCOMPARE(outbox->InFlight(), 3);
        QVERIFY(outbox->WaitSettled(kWaitMs));
        QCOMPARE(outbox->Count(), 0);
        // Sent again: nothing left to send.
        outbox->Retry(QDateTime::currentDateTime().addSecs(7200));
        QCOMPARE(outbox->InFlight(), 0);

        const Figures after = RoomFigures();
        QCOMPARE(after.talks - before.talks, 3);
        QCOMPARE(after.joins - before.joins, 1);
        QCOMPARE(after.leaves - before.leaves, 1);
    }

    // The report reached the server, but its answer was lost with the plugin: the next
    // start sends it again under the same key and the server counts it once.
    void answerLostWithAKilledPlugin()
    {
        const Figures before = RoomFigures();
        const QString path = m_home.filePath(QStringLiteral("outbox.db"));
        CLogicMgr::Instance()->OnActiveMemberMsgSending(QDate::currentDate(), {Talk(QStringLiteral("wxid_bob"), 4)});
        CReportOutbox::Instance()->Close(); // the plugin dies with the request on the wire
        QVERIFY(Settled());
        QCOMPARE(RoomFigures().talks - before.talks, 4);

        QVERIFY(CReportOutbox::Instance()->Open(path)); // the next start
        QCOMPARE(CReportOutbox::Instance()->Count(), 1);
        CReportOutbox::Instance()->Retry(QDateTime::currentDateTime().addSecs(3600));
        QVERIFY(CReportOutbox::Instance()->WaitSettled(kWaitMs));
        QCOMPARE(CReportOutbox::Instance()->Count(), 0);
        QCOMPARE(RoomFigures().talks - before.talks, 4);
    }

    void refusedDataIsDropped()
    {
        // A day the server cannot read: refused with 40001, so sending it again cannot help.
        CLogicMgr::Instance()->OnActiveMemberMsgSending(QDate(), {Talk(QStringLiteral("wxid_amy"), 1)});
        QVERIFY(CReportOutbox::Instance()->WaitSettled(kWaitMs));
        QCOMPARE(CReportOutbox::Instance()->Count(), 0);
        QCOMPARE(CHostLog::Texts(CHostLog::Error).size(), 1);
    }

    void oldReportsExpire()
    {
        qputenv("VANTOR_STAT_URL", kDeadUrl);
        CLogicMgr::Instance()->SetActiveLeaveRoom(kRoomA, QStringLiteral("wxid_gone"));
        QVERIFY(Settled());
        CReportOutbox* outbox = CReportOutbox::Instance();
        QCOMPARE(outbox->Count(), 1);
        CHostLog::ClearMemory();
        outbox->Retry(QDateTime::currentDateTime().addSecs(CReportOutbox::kMaxAgeSecs + 60));
        QCOMPARE(outbox->Count(), 0);
        QCOMPARE(outbox->InFlight(), 0);
        QCOMPARE(CHostLog::Texts(CHostLog::Error).size(), 1);
    }

private:
    struct Figures
    {
        int talks = 0;
        int joins = 0;
        int leaves = 0;
    };

    void UseServer() { qputenv("VANTOR_STAT_URL", m_server.baseUrl().toUtf8()); }

    Figures RoomFigures()
    {
        QSignalSpy summed(CLogicMgr::Instance(), &CLogicMgr::sgnKboActiveRoomSumQueryed);
        CLogicMgr::Instance()->GetKboActiveRoomSumDatas(1, QDate(), QDate(), QString());
        if (!summed.wait(kWaitMs))
            return {};
        const QList<CActiveRoomSum> rows = summed.first().at(0).value<QList<CActiveRoomSum>>();
        for (const CActiveRoomSum& row : rows) {
            if (row.strRoomWxid == kRoomA)
                return {row.iMsgCount, row.iJoinCount, row.iLeaveCount};
        }
        return {};
    }

    QTemporaryDir m_home;
    StatServerFixture m_server;
};

QTEST_GUILESS_MAIN(TestReportOutbox)
#include "tst_reportoutbox.moc"

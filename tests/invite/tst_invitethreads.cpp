// The invitation threads, driven tick by tick: invitations reported one a tick, the
// encouragement scheduled, found due and posted with its placeholders filled, a failed rank
// query asked again; the command accepted or not, and answered from the rank list.

#include "eventwait.h"
#include "inviterows.h"
#include "testworld.h"

#include "config/plugincfgmgr.h"
#include "invite/invitelogicmgr.h"
#include "invite/invitemsgthread.h"
#include "invite/invitequerythread.h"
#include "config/inviteroomset.h"
#include "invite/invitewritethread.h"
#include "server/logicmgr.h"
#include "server/reportoutbox.h"
#include "server/statistichttpmgr.h"

#include <QSignalSpy>
#include <QtTest>
#include <qvnsendmsg.h>
#include <zuduvivo.h>

using namespace testworld;

namespace {
const QDateTime kT0(QDate(2026, 12, 10), QTime(10, 0, 0));
const QString kCommand = QStringLiteral("邀请查询");

bool Settled()
{
    return eventwait::For([]() { return CStatisticHttpMgr::Instance()->PendingCount() == 0; }, 20000);
}

struct Posted
{
    QString room;
    QString text;
};
} // namespace

class TestInviteThreads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        Setup(m_home);
        qputenv("VANTOR_STAT_URL", "http://127.0.0.1:9"); // nothing answers: only what is asked matters
    }

    void init()
    {
        QVERIFY(Settled());
        Setup(m_home);
        CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
        cfg->ResetForNewUser();
        cfg->AddInviteRooms({kRoomA, kRoomB});
        CInviteRoomSet* def = cfg->GetDefaultRoomSet();
        def->command_is_open = true;
        def->command_value = kCommand;
        def->encourage_is_open = true;
        def->encourage_value = QStringLiteral("感谢「[昵称]」邀请[邀请总数]人进群,现排行成绩为[排行成绩]");
        def->encourage_delay_seconds = 10;
        cfg->PublishInviteSettings(); // edited in place: no upload hands the change out
        CInviteLogicMgr::Instance()->Reload();
        m_posted.clear();
        m_postConnection = connect(ZUdUvivo::Instance(), &ZUdUvivoPrivate::sgnRoomMsgPosted, this,
                                   [this](const QString& room, const QString&, const QString& text) {
                                       m_posted.append({room, text});
                                   });
        m_started.reset(new QSignalSpy(CStatisticHttpMgr::Instance(), &CHttpMgr::sgnRequestStarted));
    }

    void cleanup() { disconnect(m_postConnection); }

    void threeInviteesOneEncouragement()
    {
        CInviteMsgThread thread;
        thread.OnRoomMemdetailIncrease(kRoomA, {QVnRoomMemInfo("wxid_n1", "一", "wxid_bob"),
                                                QVnRoomMemInfo("wxid_n2", "二", "wxid_bob"),
                                                QVnRoomMemInfo("wxid_n3", "三", "wxid_bob")});
        QCOMPARE(thread.QueuedCount(), 3);
        QCOMPARE(thread.PendingEncourageCount(), 1);
        const QDateTime now = QDateTime::currentDateTime();
        for (int tick = 1; tick <= 3; ++tick) {
            thread.Tick(now.addSecs(tick));
            QCOMPARE(m_started->size(), tick); // one report a tick
            QCOMPARE(m_started->last().at(0).toString(), QStringLiteral("/group-stat/invite"));
        }
        thread.Tick(now.addSecs(4));
        QCOMPARE(m_started->size(), 3);
        thread.Tick(now.addSecs(10)); // the delay has passed: the rank is asked for
        QCOMPARE(m_started->size(), 4);
        QCOMPARE(m_started->last().at(0).toString(), QStringLiteral("/group-stat/inviteRank"));
        QCOMPARE(thread.PendingEncourageCount(), 0);
    }

    // The rank is asked for only after the inviter's invitations went out, a tick earlier at
    // least, so it counts them.
    void encouragementWaitsForItsReports()
    {
        CInviteMsgThread thread;
        thread.OnRoomMemdetailIncrease(kRoomA, {QVnRoomMemInfo("wxid_n1", "一", "wxid_bob"),
                                                QVnRoomMemInfo("wxid_n2", "二", "wxid_bob")});
        const QDateTime late = QDateTime::currentDateTime().addSecs(60); // long past the delay
        thread.Tick(late);
        thread.Tick(late.addSecs(1));
        QCOMPARE(m_started->size(), 2);
        QCOMPARE(m_started->last().at(0).toString(), QStringLiteral("/group-stat/invite"));
        thread.Tick(late.addSecs(2));
        QCOMPARE(m_started->size(), 3);
        QCOMPARE(m_started->last().at(0).toString(), QStringLiteral("/group-stat/inviteRank"));
    }

    void whoIsEncouraged_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("inviter");
        QTest::addColumn<int>("reported");
        QTest::addColumn<int>("scheduled");
        QTest::newRow("a member") << kRoomA << "wxid_bob" << 1 << 1;
        QTest::newRow("no inviter: nothing at all") << kRoomA << "" << 0 << 0;
        QTest::newRow("the own account: reported only") << kRoomA << kOperator << 1 << 0;
        QTest::newRow("the group owner: reported only") << kRoomB << "wxid_bob" << 1 << 0;
        QTest::newRow("not an invitation group") << kRoomC << "wxid_amy" << 0 << 0;
        QTest::newRow("other letter case of the group") << QString(kRoomA).toUpper() << "wxid_bob" << 0 << 0;
    }

    void whoIsEncouraged()
    {
        QFETCH(QString, room);
        QFETCH(QString, inviter);
        QFETCH(int, reported);
        QFETCH(int, scheduled);
        CInviteMsgThread thread;
        thread.OnRoomMemdetailIncrease(room, {QVnRoomMemInfo("wxid_n1", "一", inviter)});
        QCOMPARE(thread.QueuedCount(), reported);
        QCOMPARE(thread.PendingEncourageCount(), scheduled);
    }

    void blockedInviterIsNotEncouraged()
    {
        CPluginCfgMgr::Instance()->SetBlockUserList({QStringLiteral("wxid_bob")});
        CInviteLogicMgr::Instance()->Reload();
        CInviteMsgThread thread;
        thread.OnRoomMemdetailIncrease(kRoomA, {QVnRoomMemInfo("wxid_n1", "一", "wxid_bob")});
        QCOMPARE(thread.QueuedCount(), 1);
        QCOMPARE(thread.PendingEncourageCount(), 0);
    }

    // A second invitation a second later keeps the first time: one message, 10 s after the first.
    void repeatedInvitationKeepsTheFirstTime()
    {
        CInviteMsgThread thread;
        thread.OnRoomMemdetailIncrease(kRoomA, {QVnRoomMemInfo("wxid_n1", "一", "wxid_bob")});
        const QDateTime first = QDateTime::currentDateTime();
        thread.OnRoomMemdetailIncrease(kRoomA, {QVnRoomMemInfo("wxid_n2", "二", "wxid_bob")});
        QCOMPARE(thread.PendingEncourageCount(), 1);
        thread.Tick(first.addSecs(2));
        thread.Tick(first.addSecs(3)); // both reported
        m_started->clear();
        thread.Tick(first.addSecs(9));
        QVERIFY(m_started->isEmpty());
        thread.Tick(first.addSecs(11));
        QCOMPARE(m_started->size(), 1);
        QCOMPARE(m_started->last().at(0).toString(), QStringLiteral("/group-stat/inviteRank"));
    }

    void encouragementText_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        const QString at = QVnSendMsg::atlistReplace();
        QTest::newRow("sample") << "感谢「[昵称]」邀请[邀请总数]人进群,现排行成绩为[排行成绩]"
                                << QStringLiteral("感谢「%1」邀请29人进群,现排行成绩为NO.1").arg(at);
        QTest::newRow("valid count") << "[有效邀请数]人还在群里" << "27人还在群里";
        QTest::newRow("empty text") << "" << "";
    }

    void encouragementText()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        CPluginCfgMgr::Instance()->GetDefaultRoomSet()->encourage_value = pattern;
        const InviteResult bob = RankRow(QStringLiteral("wxid_bob"), QStringLiteral("Bob"), 1, 30, 29, 27);
        QCOMPARE(CInviteMsgThread::EncourageText(kRoomA, bob), expected);

        CInviteMsgThread thread;
        thread.OnKboInviteResultQueryed(kRoomA, QStringLiteral("wxid_bob"), false,
                                        {RankRow(QStringLiteral("wxid_amy"), "Amy", 2, 1, 1, 1), bob});
        if (expected.isEmpty()) {
            QVERIFY(m_posted.isEmpty());
            return;
        }
        QCOMPARE(m_posted.size(), 1);
        QCOMPARE(m_posted.first().room, kRoomA);
        // The mention placeholder became the inviter's name in the group; without one the
        // host puts the mention in front.
        QVERIFY(!m_posted.first().text.contains(QVnSendMsg::atlistReplace()));
        const QString mention = QLatin1Char('@') + ZUdUvivo::Instance()->MentionName(kRoomA, "wxid_bob");
        QVERIFY(m_posted.first().text.contains(mention));
        QCOMPARE(m_posted.first().text.startsWith(mention), !pattern.contains(QStringLiteral("[昵称]")));
    }

    void answersThatDoNotEncourage()
    {
        CInviteMsgThread thread;
        const QList<InviteResult> list{RankRow(QStringLiteral("wxid_bob"), "Bob", 1, 1, 1, 1)};
        thread.OnKboInviteResultQueryed(kRoomA, QStringLiteral("wxid_bob"), true, list);  // the page's own
        thread.OnKboInviteResultQueryed(kRoomA, QString(), false, list);                   // a command reply's
        thread.OnKboInviteResultQueryed(kRoomA, QStringLiteral("wxid_cat"), false, list);  // not in the list
        QVERIFY(m_posted.isEmpty());
    }

    // A failed rank query does not lose the encouragement: it is due again at the next tick,
    // a bounded number of times.
    void failedRankQueryIsAskedAgain()
    {
        CInviteMsgThread thread;
        thread.Start();
        thread.OnRoomMemdetailIncrease(kRoomA, {QVnRoomMemInfo("wxid_n1", "一", "wxid_bob")});
        const QDateTime t = QDateTime::currentDateTime();
        thread.Tick(t.addSecs(1)); // the report
        int asked = 0;
        for (int attempt = 1; attempt <= CInviteMsgThread::kMaxEncourageAttempts + 1; ++attempt) {
            m_started->clear();
            thread.Tick(t.addSecs(20 + attempt));
            if (!m_started->isEmpty())
                ++asked;
            QVERIFY(Settled()); // the dead server refuses at once: the facade reports the failure
        }
        QCOMPARE(asked, CInviteMsgThread::kMaxEncourageAttempts);
        QCOMPARE(thread.PendingEncourageCount(), 0);
        thread.Stop();
    }

    void commandAccepted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("mentions");
        QTest::addColumn<bool>("asked");
        QTest::newRow("the command") << kCommand << QStringList() << true;
        QTest::newRow("spaces around it") << "  邀请查询 " << QStringList() << true;
        QTest::newRow("mentioning only the account") << "@运营 邀请查询" << QStringList{kOperator} << true;
        QTest::newRow("mentioning another member") << "@Amy 邀请查询" << QStringList{"wxid_amy"} << false;
        QTest::newRow("mentioning two") << "邀请查询" << QStringList{kOperator, "wxid_amy"} << false;
        QTest::newRow("inner space") << "邀请 查询" << QStringList() << false;
        QTest::newRow("other text") << "邀请查询一下" << QStringList() << false;
    }

    void commandAccepted()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, mentions);
        QFETCH(bool, asked);
        CInviteQueryThread thread;
        thread.OnRecvMsg(QVnRecvMsg(0, kRoomA, QStringLiteral("wxid_bob"), QVnRecvMsg::TextMsg, text, mentions));
        // Only commands wait in the queue, so chatter in busy groups cannot hold replies back.
        QCOMPARE(thread.QueuedCount(), asked ? 1 : 0);
        thread.Tick(kT0);
        QCOMPARE(thread.PendingAskerCount(), asked ? 1 : 0);
        QCOMPARE(m_started->size(), asked ? 1 : 0);
    }

    void commandNeedsATextInAnInvitationGroup()
    {
        CInviteQueryThread thread;
        thread.OnRecvMsg(QVnRecvMsg(0, kRoomC, QStringLiteral("wxid_amy"), QVnRecvMsg::TextMsg, kCommand));
        thread.OnRecvMsg(QVnRecvMsg(0, kRoomA, QStringLiteral("wxid_amy"), QVnRecvMsg::ImageMsg, kCommand));
        QCOMPARE(thread.QueuedCount(), 0);
        // Letter case of the group does not matter when a message is accepted.
        thread.OnRecvMsg(QVnRecvMsg(0, QString(kRoomA).toUpper(), QStringLiteral("wxid_amy"), QVnRecvMsg::TextMsg, kCommand));
        QCOMPARE(thread.QueuedCount(), 1);
    }

    void replyText_data()
    {
        QTest::addColumn<bool>("rank");
        QTest::addColumn<bool>("people");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("expected");
        const QString header = QStringLiteral("你在当前群里的邀请统计如下");
        QTest::newRow("all three") << true << true << true
                                   << header + QStringLiteral("\n排名：NO.2\n邀请总数：7\n有效邀请数：5");
        QTest::newRow("valid line only") << false << false << true << header + QStringLiteral("\n有效邀请数：5");
        QTest::newRow("none") << false << false << false << header;
    }

    void replyText()
    {
        QFETCH(bool, rank);
        QFETCH(bool, people);
        QFETCH(bool, valid);
        QFETCH(QString, expected);
        // The count switches are stored swapped: the people line is command_data_is_valid_count.
        CInviteRoomSet* def = CPluginCfgMgr::Instance()->GetDefaultRoomSet();
        def->command_data_is_rank_no = rank;
        def->command_data_is_valid_count = people;
        def->command_data_is_total_count = valid;
        const QList<InviteResult> list{RankRow(QStringLiteral("wxid_amy"), "Amy", 1, 9, 9, 9),
                                       RankRow(QStringLiteral("wxid_bob"), "Bob", 2, 8, 7, 5)};
        QCOMPARE(CInviteQueryThread::ReplyText(kRoomA, QStringLiteral("wxid_bob"), list), expected);
    }

    void replyFindsTheAsker()
    {
        // Not by id, but by the name in the group.
        const QList<InviteResult> list{RankRow(QStringLiteral("wxid_other"), QStringLiteral("群里的Amy"), 3, 4, 4, 4)};
        QVERIFY(CInviteQueryThread::ReplyText(kRoomA, QStringLiteral("wxid_amy"), list).contains(QStringLiteral("NO.3")));
        QCOMPARE(CInviteQueryThread::ReplyText(kRoomA, QStringLiteral("wxid_cat"), list),
                 QStringLiteral("还没有找到与你相关的邀请记录,继续加油"));
        // A group without a record of its own: the header alone.
        QCOMPARE(CInviteQueryThread::ReplyText(kRoomC, QStringLiteral("wxid_other"), list),
                 QStringLiteral("你在当前群里的邀请统计如下"));
    }

    void twoAskersOneQuery()
    {
        CInviteQueryThread thread;
        thread.OnRecvMsg(QVnRecvMsg(0, kRoomA, QStringLiteral("wxid_amy"), QVnRecvMsg::TextMsg, kCommand));
        thread.OnRecvMsg(QVnRecvMsg(0, kRoomA, QStringLiteral("wxid_bob"), QVnRecvMsg::TextMsg, kCommand));
        thread.Tick(kT0);
        thread.Tick(kT0.addSecs(1));
        QCOMPARE(thread.PendingAskerCount(), 2);
        // The first answer for the group serves both, newest asker first; the page's own does not.
        const QList<InviteResult> list{RankRow(QStringLiteral("wxid_amy"), "Amy", 1, 3, 3, 3),
                                       RankRow(QStringLiteral("wxid_bob"), "Bob", 2, 1, 1, 1)};
        thread.OnKboInviteResultQueryed(kRoomA, QString(), true, list);
        QVERIFY(m_posted.isEmpty());
        thread.OnKboInviteResultQueryed(kRoomA, QString(), false, list);
        QCOMPARE(m_posted.size(), 2);
        QVERIFY(m_posted.at(0).text.contains(QStringLiteral("NO.2")));
        QVERIFY(m_posted.at(1).text.contains(QStringLiteral("NO.1")));
        QCOMPARE(thread.PendingAskerCount(), 0);
    }

    // A group without invitations answers with an empty list: every asker hears so, once.
    void emptyRankAnswersEachAsker()
    {
        CInviteQueryThread thread;
        for (const char* asker : {"wxid_amy", "wxid_bob", "wxid_amy"})
            thread.OnRecvMsg(QVnRecvMsg(0, kRoomA, QString::fromLatin1(asker), QVnRecvMsg::TextMsg, kCommand));
        for (int tick = 0; tick < 3; ++tick)
            thread.Tick(kT0.addSecs(tick));
        QCOMPARE(thread.PendingAskerCount(), 2); // the member asking twice waits once
        QCOMPARE(m_started->size(), 2);
        thread.OnKboInviteResultQueryed(kRoomA, QString(), false, {});
        QCOMPARE(m_posted.size(), 2);
        // Newest asker first, each mentioned in front of the reply.
        QCOMPARE(m_posted.at(0).text, QStringLiteral("@Bob, 店长\u2005还没有找到与你相关的邀请记录,继续加油"));
        QCOMPARE(m_posted.at(1).text, QStringLiteral("@群里的Amy\u2005还没有找到与你相关的邀请记录,继续加油"));
        QCOMPARE(thread.PendingAskerCount(), 0);
    }

    // A failed query drops its askers once no other query of theirs is on its way; a later
    // answer then posts nothing stale. Failures of other queries of the group leave them.
    void failedRankQueryDropsItsAskers()
    {
        CInviteQueryThread thread;
        thread.OnRecvMsg(QVnRecvMsg(0, kRoomA, QStringLiteral("wxid_amy"), QVnRecvMsg::TextMsg, kCommand));
        thread.OnRecvMsg(QVnRecvMsg(0, kRoomA, QStringLiteral("wxid_bob"), QVnRecvMsg::TextMsg, kCommand));
        thread.Tick(kT0);
        thread.Tick(kT0.addSecs(1));
        QCOMPARE(thread.PendingAskerCount(), 2);
        thread.OnKboInviteRankFailed(kRoomA, QStringLiteral("wxid_bob"), false); // an encouragement's
        thread.OnKboInviteRankFailed(kRoomA, QString(), true);                   // the page's
        thread.OnKboInviteRankFailed(kRoomA, QString(), false);                  // one of two commands'
        QCOMPARE(thread.PendingAskerCount(), 2);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("rank query failed: 2 askers")));
        thread.OnKboInviteRankFailed(kRoomA, QString(), false);
        QCOMPARE(thread.PendingAskerCount(), 0);
        thread.OnKboInviteResultQueryed(kRoomA, QStringLiteral("wxid_bob"), false,
                                        {RankRow(QStringLiteral("wxid_bob"), "Bob", 1, 1, 1, 1)});
        QVERIFY(m_posted.isEmpty());
    }

    void pendingAskersAreBounded()
    {
        CInviteQueryThread thread;
        const int askers = CInviteQueryThread::kMaxPendingAskers + 5;
        for (int i = 0; i < askers; ++i) {
            thread.OnRecvMsg(QVnRecvMsg(0, kRoomA, QStringLiteral("wxid_u%1").arg(i), QVnRecvMsg::TextMsg, kCommand));
            thread.Tick(kT0.addSecs(i));
        }
        QCOMPARE(thread.PendingAskerCount(), CInviteQueryThread::kMaxPendingAskers);
        QCOMPARE(m_started->size(), CInviteQueryThread::kMaxPendingAskers);
    }

    // A member brings in 12 people and work stops a second later: every invitation was kept
    // in the outbox when captured, and the stop hands on what the ticks had not reached.
    // Unanswered (nothing listens), all 12 stay kept for the retry pass.
    void invitationsQueuedAtStopAreHandedOn()
    {
        CReportOutbox* outbox = CReportOutbox::Instance();
        QVERIFY(outbox->Open(m_home.filePath(QStringLiteral("outbox_stop.db"))));
        CInviteMsgThread thread;
        QList<QVnRoomMemInfo> members;
        for (int i = 0; i < 12; ++i)
            members.append(QVnRoomMemInfo(QStringLiteral("wxid_n%1").arg(i), "新人", "wxid_bob"));
        thread.OnRoomMemdetailIncrease(kRoomA, members);
        QCOMPARE(outbox->Count(), 12);
        thread.Tick(QDateTime::currentDateTime());
        QCOMPARE(m_started->size(), 1);
        thread.Stop();
        QCOMPARE(thread.QueuedCount(), 0);
        QCOMPARE(thread.PendingEncourageCount(), 0);
        QCOMPARE(m_started->size(), 12);
        for (const QList<QVariant>& request : qAsConst(*m_started))
            QCOMPARE(request.at(0).toString(), QStringLiteral("/group-stat/invite"));
        QVERIFY(Settled());
        QCOMPARE(outbox->Count(), 12);
        outbox->Close();
    }

    // Commands and askers do not outlive a stop: no answer would reach them, and the next
    // start may be another account's.
    void stopLeavesNoCommand()
    {
        CInviteQueryThread thread;
        thread.OnRecvMsg(QVnRecvMsg(0, kRoomA, QStringLiteral("wxid_amy"), QVnRecvMsg::TextMsg, kCommand));
        thread.OnRecvMsg(QVnRecvMsg(0, kRoomA, QStringLiteral("wxid_bob"), QVnRecvMsg::TextMsg, kCommand));
        thread.Tick(kT0);
        QCOMPARE(thread.QueuedCount(), 1);
        QCOMPARE(thread.PendingAskerCount(), 1);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("stop: 2 commands get no reply")));
        thread.Stop();
        QCOMPARE(thread.QueuedCount(), 0);
        QCOMPARE(thread.PendingAskerCount(), 0);
        thread.OnKboInviteResultQueryed(kRoomA, QString(), false, {RankRow(QStringLiteral("wxid_amy"), "Amy", 1, 1, 1, 1)});
        QVERIFY(m_posted.isEmpty());
    }

    // Deletions confirmed before a stop are done on that run's history file, not left for
    // whatever file the next start opens.
    void historyDeletionsDoneAtStop()
    {
        CInviteWriteThread writer;
        writer.SetDbPath(m_home.filePath(QStringLiteral("RoomInvite_local.db")), QString());
        QSignalSpy deleted(&writer, &CInviteWriteThread::sgnDbInviteRoomDeleted);
        writer.Start();
        writer.AddDeleteRoomTask(kRoomA);
        writer.AddDeleteRoomTask(kRoomB);
        writer.Stop();
        QCOMPARE(writer.PendingTaskCount(), 0);
        QCOMPARE(deleted.size(), 2);
        QCOMPARE(deleted.at(1).at(0).toString(), kRoomB);
    }

private:
    QTemporaryDir m_home;
    QList<Posted> m_posted;
    QMetaObject::Connection m_postConnection;
    QScopedPointer<QSignalSpy> m_started;
};

QTEST_GUILESS_MAIN(TestInviteThreads)
#include "tst_invitethreads.moc"

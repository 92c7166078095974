// The server facade against the real statserver.

#include "eventwait.h"
#include "statserverfixture.h"
#include "testworld.h"

#include "active/activelogicmgr.h"
#include "config/plugincfgmgr.h"
#include "invite/invitelogicmgr.h"
#include "server/logicmgr.h"
#include "server/statistichttpmgr.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <hostlog.h>

namespace {
const QString kA = testworld::kRoomA;
const QString kB = testworld::kRoomB;
const QString kC = testworld::kRoomC;
const QString kLeft = QStringLiteral("9999@chatroom"); // a group the account is no longer in
// Upper bound in milliseconds for every wait on the server in this test: spies, Settled and
// StoredCfg all give up after 20 s instead of hanging the run.
constexpr int kWaitMs = 20000;

CLogicMgr* Facade()
{
    // Every test goes through the one process-wide facade, so state such as the current groups
    // carries from one test to the next unless UseAccount resets it.
    return CLogicMgr::Instance();
}

CPluginCfgMgr* Cfg()
{
    return CPluginCfgMgr::Instance();
}

// Every request issued so far, and those issued from their callbacks, has been answered.
bool Settled()
{
    // Polls the HTTP manager's pending count until it reaches zero or kWaitMs passes. It returns
    // false on timeout, and callers wrap it in QVERIFY so that becomes a failure.
    return eventwait::For([]() { return CStatisticHttpMgr::Instance()->PendingCount() == 0; }, kWaitMs);
}

// One local message record for today: count messages by member in room, over a span that ends now
// and starts 60 seconds earlier. This is the shape OnActiveMemberMsgSending takes.
CLocalMemberMsgInfo Talk(const QString& room, const QString& member, int count)
{
    const QDateTime now = QDateTime::currentDateTime();
    return CLocalMemberMsgInfo{QDate::currentDate(), room, member, count, now.addSecs(-60), now};
}

QStringList Errors()
{
    // Error-level texts the host log keeps in memory. UseAccount clears them, so each test sees
    // only the errors it caused.
    return CHostLog::Texts(CHostLog::Error);
}
} // namespace

class TestFacade : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void uploadOlderFileThenDownloadForNewUser();
    void refusedSettingsUpload_data();
    void refusedSettingsUpload();
    void monitoredGroups();
    void inviteGroups();
    void summaryFilter();
    void memberSummaryFilter();
    void dailyRows();
    void enterAndLeave();
    void rankMergedAndRanked();
    void currentGroups();
    void usageReport();

private:
    // Logs the given account in, with its own token, and starts from empty settings.
    void UseAccount(const QString& wxid);
    QJsonObject StoredCfg();

    // Exported as VANTOR_HOME so settings files land in a directory that QTemporaryDir removes
    // with the test object.
    QTemporaryDir m_home;
    // Runs the statistics server for the whole test case. Each account's token is asked from it in
    // UseAccount.
    StatServerFixture m_server;
};

void TestFacade::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Set before testworld::Setup and before any singleton is first used, so both see the
    // temporary home.
    qputenv("VANTOR_HOME", m_home.path().toUtf8());
    testworld::Setup(m_home);
    QString error;
    QVERIFY2(m_server.start(&error), qPrintable(error));
    // The base URL is only known once the server has started, so it is exported after start
    // succeeds.
    qputenv("VANTOR_STAT_URL", m_server.baseUrl().toUtf8());
}

void TestFacade::cleanupTestCase()
{
    // The facade goes first, then the managers that follow its signals, and the settings manager
    // they read goes last.
    CLogicMgr::DestroyInstance();
    CActiveLogicMgr::DestroyInstance();
    CInviteLogicMgr::DestroyInstance();
    CPluginCfgMgr::DestroyInstance();
}

void TestFacade::UseAccount(const QString& wxid)
{
    // Waits until the previous test's requests are answered, so a late reply cannot land on the
    // settings of the account set up here.
    QVERIFY(Settled());
    CVnSimulator::World().SetLogin(wxid, wxid);
    const QString token = m_server.token(wxid);
    // A missing token fails the test, with the server's log as the message.
    QVERIFY2(!token.isEmpty(), qPrintable(m_server.log()));
    qputenv("VANTOR_STAT_TOKEN", token.toUtf8());
    // The memory log is cleared after stopping and resetting, so anything logged by those steps
    // does not count against the test.
    Facade()->StopWork();
    Cfg()->ResetForNewUser();
    CHostLog::ClearMemory();
}

QJsonObject TestFacade::StoredCfg()
{
    QJsonObject stored;
    bool done = false;
    // Asks the server for what it holds under the current token. A non-zero code leaves the result
    // empty, and done is set either way so the wait below ends.
    CStatisticHttpMgr::Instance()->GetPluginCfg([&](int code, QString, QJsonObject reply) {
        if (code == 0)
            stored = reply.value(QStringLiteral("data")).toObject();
        done = true;
    });
    // On timeout an empty object is returned, so the comparisons that follow fail with a visible
    // difference instead of hanging.
    if (!eventwait::For([&]() { return done; }, kWaitMs))
        qWarning("no answer to /config/get");
    return stored;
}

void TestFacade::uploadOlderFileThenDownloadForNewUser()
{
    UseAccount(QStringLiteral("wxid_sync"));
    // An older local settings file: no room setting list, activity groups implied.
    const QByteArray older = R"({"invite_password_is_open":true,"invite_password_value":"排行",)"
                             R"("invite_room_list":["1001@chatroom"],"join_room_list":["1002@chatroom"],)"
                             R"("message_room_list":["1001@chatroom"],"invite_block_user_list":["wxid_cat"]})";
    // Written before StartWork, so the start finds an older local file and has to push it up.
    const QString path = Cfg()->CfgFilePath();
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(older);
    }
    QString localPath = path;
    // The expected new name has _local before .json, e.g. a path ending in x.json becomes
    // x_local.json.
    localPath.replace(QStringLiteral(".json"), QStringLiteral("_local.json"));

    // Both spies exist before StartWork, so emissions made during the start are not missed.
    QSignalSpy inited(CInviteLogicMgr::Instance(), &CInviteLogicMgr::sgnInviteRoomInited);
    QSignalSpy inviteAdded(Facade(), &CLogicMgr::sgnKboInviteRoomListAdded);
    Facade()->StartWork();
    QVERIFY(inited.wait(kWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(!inviteAdded.isEmpty(), kWaitMs);
    QCOMPARE(inviteAdded.first().at(0).toStringList(), QStringList{kA});
    QVERIFY(Settled());

    // Moved aside only after the server took it.
    QVERIFY(!QFile::exists(path));
    QVERIFY(QFile::exists(localPath));
    const QJsonObject stored = StoredCfg();
    // The server's copy gains an active_room_list of two groups that the file never had, while the
    // block list passes through unchanged.
    QCOMPARE(stored.value(QStringLiteral("active_room_list")).toArray(), (QJsonArray{kA, kB}));
    QCOMPARE(stored.value(QStringLiteral("invite_block_user_list")).toArray(), QJsonArray{QStringLiteral("wxid_cat")});
    QCOMPARE(CInviteLogicMgr::Instance()->RoomList(), QStringList{kA});
    QVERIFY(CInviteLogicMgr::Instance()->IsEncourageBlocked(QStringLiteral("wxid_cat")));
    QVERIFY(Errors().isEmpty());

    // The same user at the next start: no file any more, the settings come from the server.
    UseAccount(QStringLiteral("wxid_sync"));
    // Confirms the reset emptied the local list, so the values compared after the start can only
    // have come from the server.
    QVERIFY(Cfg()->InviteRoomList().isEmpty());
    Facade()->StartWork();
    QVERIFY(inited.wait(kWaitMs));
    QCOMPARE(Cfg()->InviteRoomList(), QStringList{kA});
    QCOMPARE(Cfg()->BlockUserList(), QStringList{QStringLiteral("wxid_cat")});
    QVERIFY(Settled());

    // A new user: nothing stored anywhere, so the defaults of a new user.
    UseAccount(QStringLiteral("wxid_newcomer"));
    // Local changes made before a newcomer's start. The checks below expect every flag and list
    // back at its default, so the start must discard them.
    Cfg()->SetJoinNewRoom(true);
    Cfg()->AddActiveRoom(kC);
    Facade()->StartWork();
    QVERIFY(inited.wait(kWaitMs));
    QVERIFY(!Cfg()->IsActiveOpen());
    QVERIFY(!Cfg()->IsJoinNewRoom());
    QVERIFY(Cfg()->ActiveRoomList().isEmpty());
    QVERIFY(Cfg()->InviteRoomList().isEmpty());
    QVERIFY(CInviteLogicMgr::Instance()->RoomList().isEmpty());
    QVERIFY(Settled());
    QVERIFY2(Errors().isEmpty(), qPrintable(Errors().join(QLatin1Char('\n'))));
}

void TestFacade::refusedSettingsUpload_data()
{
    QTest::addColumn<bool>("restore");
    QTest::newRow("restored") << true;
    QTest::newRow("not asked to restore") << false;
}

void TestFacade::refusedSettingsUpload()
{
    QFETCH(bool, restore);
    UseAccount(QStringLiteral("wxid_refused"));
    // Sets a known value of false first, so the page's change to true below is a real change.
    Cfg()->SetJoinNewRoom(false);
    // The page changes a setting, then saves it; the server refuses the token.
    Cfg()->SetJoinNewRoom(true);
    // The token is swapped only after the change, so only the upload is refused.
    qputenv("VANTOR_STAT_TOKEN", "not-a-valid-token");
    QSignalSpy failed(Facade(), &CLogicMgr::sgnSetPluginCfgFailed);
    Facade()->SetPluginCfg(restore, {{QStringLiteral("is_join_new_room"), QStringLiteral("0")}});
    QVERIFY(failed.wait(kWaitMs));
    // A single refusal yields exactly one failure signal.
    QCOMPARE(failed.size(), 1);
    // The valid token returns before the checks, so any later request of this account is accepted
    // again.
    qputenv("VANTOR_STAT_TOKEN", m_server.token(QStringLiteral("wxid_refused")).toUtf8());

    const QString text = QStringLiteral("设置模块功能参数时失败，请检查网络");
    // With restore the flag goes back to false, its value before the change. Without restore the
    // refused value true stays.
    QCOMPARE(Cfg()->IsJoinNewRoom(), !restore);
    // The tip is shown only in the restore case.
    QCOMPARE(CHostLog::Texts(CHostLog::Tip).contains(text), restore);
    const QStringList errors = Errors();
    // In both cases exactly one error is logged: the fixed text, a space, then the server's
    // message. So its length is above text.size() + 1.
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(text + QLatin1Char(' ')), qPrintable(errors.first()));
    QVERIFY(errors.first().size() > text.size() + 1); // the server's message follows
}

void TestFacade::monitoredGroups()
{
    UseAccount(QStringLiteral("wxid_groups"));
    QSignalSpy added(Facade(), &CLogicMgr::sgnKboActiveRoomListAdded);
    QSignalSpy deleted(Facade(), &CLogicMgr::sgnKboActiveRoomDeleted);
    // Sees every request start; argument 0 is the request path, collected below.
    QSignalSpy started(CStatisticHttpMgr::Instance(), &CHttpMgr::sgnRequestStarted);
    QSignalSpy rowCount(CActiveLogicMgr::Instance(), &CActiveLogicMgr::sgnRoomCountChanged);

    // Nothing to add: nothing sent, nothing announced.
    Facade()->AddKboActiveRoomList({}, true, true);
    // An empty list must return before any request, whatever the two flags are.
    QCOMPARE(started.size(), 0);

    Facade()->AddKboActiveRoomList({kA, kB}, false, false);
    QVERIFY(added.wait(kWaitMs));
    QCOMPARE(added.last().at(0).toStringList(), (QStringList{kA, kB}));
    // The second argument is 0 here and 2 after the next add: the number of groups already
    // configured before each add.
    QCOMPARE(added.last().at(1).toInt(), 0);
    QVERIFY(Settled());

    // Three more to the two configured ones; then the member counts are reported.
    started.clear();
    Facade()->AddKboActiveRoomList({kC, kLeft, QStringLiteral("8888@chatroom")}, true, false);
    QVERIFY(added.wait(kWaitMs));
    QCOMPARE(added.last().at(0).toStringList(), (QStringList{kC, kLeft, QStringLiteral("8888@chatroom")}));
    QCOMPARE(added.last().at(1).toInt(), 2);
    // Two configured plus three added gives 5; kLeft and 8888 count though the account is not in
    // them.
    QCOMPARE(Cfg()->ActiveRoomCount(), 5);
    QVERIFY(!rowCount.isEmpty());
    QVERIFY(Settled());
    QStringList paths;
    for (const QList<QVariant>& call : qAsConst(started))
        paths << call.at(0).toString();
    QVERIFY2(paths.contains(QStringLiteral("/config/set")), qPrintable(paths.join(QLatin1Char(','))));
    QVERIFY2(paths.contains(QStringLiteral("/group-stat/memberNumber")), qPrintable(paths.join(QLatin1Char(','))));

    Facade()->DelKboActiveRooms({QStringLiteral("8888@chatroom"), kB});
    // One call with two groups yields one deletion signal per group.
    QTRY_COMPARE_WITH_TIMEOUT(deleted.size(), 2, kWaitMs);
    QVERIFY(Settled());
    // The remaining groups keep the order in which they were added.
    QCOMPARE(Cfg()->ActiveRoomList(), (QStringList{kA, kC, kLeft}));
    QCOMPARE(StoredCfg().value(QStringLiteral("active_room_list")).toArray(), (QJsonArray{kA, kC, kLeft}));

    // The server's list is what the next start takes, duplicates and all stored once.
    Cfg()->SetActiveRoomList({});
    Facade()->DownloadAcviteRoomList();
    QVERIFY(Settled());
    QCOMPARE(Cfg()->ActiveRoomList(), (QStringList{kA, kC, kLeft}));
    QVERIFY2(Errors().isEmpty(), qPrintable(Errors().join(QLatin1Char('\n'))));
    // Both limits are expected at 300 for this account.
    QCOMPARE(Facade()->GetActiveRoomLimit(), 300);
    QCOMPARE(Facade()->GetInviteRoomLimit(), 300);
}

void TestFacade::inviteGroups()
{
    UseAccount(QStringLiteral("wxid_invites"));
    QSignalSpy added(Facade(), &CLogicMgr::sgnKboInviteRoomListAdded);
    QSignalSpy deleted(Facade(), &CLogicMgr::sgnKboInviteRoomDeleted);
    QSignalSpy cleared(Facade(), &CLogicMgr::sgnKboInviteRoomListCleared);
    QSignalSpy dataCleared(Facade(), &CLogicMgr::sgnKboInviteDataCleared);

    Facade()->AddKboInviteRoomList({kA, kB}, true);
    // Each step is awaited on its own signal, so the lists compared after it reflect that step
    // alone.
    QVERIFY(added.wait(kWaitMs));
    QCOMPARE(added.first().at(0).toStringList(), (QStringList{kA, kB}));
    QCOMPARE(Cfg()->InviteRoomList(), (QStringList{kA, kB}));
    // The settings manager and the invitation manager must agree after every step, because the
    // latter follows the facade's signals.
    QCOMPARE(CInviteLogicMgr::Instance()->RoomList(), (QStringList{kA, kB}));

    Facade()->DelKboInviteRoom(kB);
    QVERIFY(deleted.wait(kWaitMs));
    QCOMPARE(deleted.first().at(0).toString(), kB);
    QCOMPARE(Cfg()->InviteRoomList(), QStringList{kA});
    QCOMPARE(CInviteLogicMgr::Instance()->RoomList(), QStringList{kA});

    // Clearing a group's data and clearing the whole list are separate calls, each with its own
    // signal.
    Facade()->ClearKboInviteData(kA);
    QVERIFY(dataCleared.wait(kWaitMs));
    QCOMPARE(dataCleared.first().at(0).toString(), kA);
    Facade()->ClearKboInviteRoomList();
    QVERIFY(cleared.wait(kWaitMs));
    QVERIFY(Settled());
    QVERIFY2(Errors().isEmpty(), qPrintable(Errors().join(QLatin1Char('\n'))));
    // No tip either, unlike a refused upload with restore, which shows one.
    QVERIFY(CHostLog::Texts(CHostLog::Tip).isEmpty());
}

void TestFacade::summaryFilter()
{
    UseAccount(QStringLiteral("wxid_summary"));
    // The server counts A and the left group; locally C is configured too but has no data.
    Facade()->AddKboActiveRoomList({kA, kLeft}, false, false);
    QVERIFY(Settled());
    Facade()->OnActiveMemberMsgSending(QDate::currentDate(), {Talk(kA, QStringLiteral("wxid_amy"), 5),
                                                              Talk(kLeft, QStringLiteral("wxid_amy"), 9)});
    QVERIFY(Settled());
    // Replaced after the uploads, so C is configured only locally and the server has no figures
    // for it.
    Cfg()->SetActiveRoomList({kA, kC, kLeft});

    QSignalSpy sums(Facade(), &CLogicMgr::sgnKboActiveRoomSumQueryed);
    Facade()->GetKboActiveRoomSumDatas(1, QDate::currentDate(), QDate::currentDate(), QString());
    QVERIFY(sums.wait(kWaitMs));
    const auto rows = sums.first().at(0).value<QList<CActiveRoomSum>>();
    QStringList shown;
    for (const CActiveRoomSum& row : rows)
        shown << QStringLiteral("%1:%2:%3").arg(row.strRoomWxid).arg(row.iMsgCount).arg(row.iTalkerCount);
    // A with its figures; C with only its id; the left group's figures are dropped and it
    // stays only as a configured group without a row.
    QCOMPARE(shown, (QStringList{kA + QStringLiteral(":5:1"), kC + QStringLiteral(":0:0"), kLeft + QStringLiteral(":0:0")}));
    // Only a row with server figures has a start date; index 1 is C, built from its id alone.
    QVERIFY(rows.at(1).strStartDate.isEmpty());
    QCOMPARE(rows.at(0).strStartDate, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    QVERIFY2(Errors().isEmpty(), qPrintable(Errors().join(QLatin1Char('\n'))));
}

void TestFacade::memberSummaryFilter()
{
    UseAccount(QStringLiteral("wxid_members"));
    Facade()->AddKboActiveRoomList({kA}, false, false);
    QVERIFY(Settled());
    // wxid_gone spoke and left; wxid_amy spoke; op, bob and cat have no figures.
    Facade()->OnActiveMemberMsgSending(QDate::currentDate(), {Talk(kA, QStringLiteral("wxid_gone"), 3),
                                                              Talk(kA, QStringLiteral("wxid_amy"), 4)});
    QVERIFY(Settled());

    QSignalSpy members(Facade(), &CLogicMgr::sgnKboActiveMemberSumQueryed);
    // Asks for group A over today only.
    Facade()->GetKboActiveMemberDatas(kA, 2, QDate::currentDate(), QDate::currentDate(), QString());
    QVERIFY(members.wait(kWaitMs));
    const auto rows = members.first().at(0).value<QList<CActiveMemberSum>>();
    QStringList shown;
    for (const CActiveMemberSum& row : rows)
        shown << QStringLiteral("%1:%2").arg(row.strMemberWxid).arg(row.iMsgCount);
    // Members with figures come first (amy with 4), then the other members at 0. wxid_gone's 3
    // messages appear nowhere, since it is no longer in the group.
    QCOMPARE(shown, (QStringList{"wxid_amy:4", "wxid_op:0", "wxid_bob:0", "wxid_cat:0"}));
    // The name comes from the server's row for amy.
    QCOMPARE(rows.first().strMemberName, QStringLiteral("群里的Amy"));
    QCOMPARE(rows.at(1).strRoomWxid, kA);
    QVERIFY(rows.at(1).strMemberName.isEmpty()); // a row without figures carries only the ids

    // Without a group nothing is asked.
    QSignalSpy started(CStatisticHttpMgr::Instance(), &CHttpMgr::sgnRequestStarted);
    // An empty group id returns before any request is started.
    Facade()->GetKboActiveMemberDatas(QString(), 1, QDate(), QDate(), QString());
    QCOMPARE(started.size(), 0);
}

void TestFacade::dailyRows()
{
    UseAccount(QStringLiteral("wxid_daily"));
    Facade()->AddKboActiveRoomList({kA, kB}, true, false);
    QVERIFY(Settled());
    Facade()->OnActiveMemberMsgSending(QDate::currentDate(), {Talk(kB, QStringLiteral("wxid_bob"), 2)});
    QVERIFY(Settled());

    QSignalSpy daily(Facade(), &CLogicMgr::sgnKboActiveRoomDailyQueryed);
    const QDate today = QDate::currentDate();
    Facade()->GetKboActiveRoomDailyDatas(today, today, 2, QString(), 1, 1);
    QVERIFY(daily.wait(kWaitMs));
    const auto rows = daily.first().at(0).value<QList<CActiveDailySum>>();
    // One row comes back although both groups are configured.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(daily.first().at(1).toInt(), 1);
    QCOMPARE(daily.first().at(2).toInt(), 2);
    QCOMPARE(rows.first().date, today);
    // Which group that row belongs to is not fixed, so either id is accepted.
    QVERIFY(rows.first().strRoomWxid == kA || rows.first().strRoomWxid == kB);
}

void TestFacade::enterAndLeave()
{
    UseAccount(QStringLiteral("wxid_moves"));
    Facade()->AddKboActiveRoomList({kA}, false, false);
    QVERIFY(Settled());
    // Records bob joining A, with amy as the inviter, as the checks on joins below show.
    Facade()->SetKboActiveEnterRoom(kA, QStringLiteral("wxid_amy"), QStringLiteral("wxid_bob"));
    Facade()->SetActiveLeaveRooms(kA, {QStringLiteral("wxid_cat")});
    QVERIFY(Settled());

    QSignalSpy entered(Facade(), &CLogicMgr::sgnKboActiveEnterQueryed);
    QSignalSpy details(Facade(), &CLogicMgr::sgnKboActiveEnterDetailsQueryed);
    // The QPoint is passed through and echoed in the answer's third argument.
    Facade()->GetKboActiveEnterAllDatas(kA, QPoint(3, 4));
    QVERIFY(entered.wait(kWaitMs));
    // The same answer with when and by whom, just before the set.
    QCOMPARE(details.size(), 1);
    const auto joins = details.first().at(1).value<QList<CActiveEnterMemberInfo>>();
    QCOMPARE(joins.size(), 1);
    QCOMPARE(joins.first().strMemberWxid, QStringLiteral("wxid_bob"));
    QCOMPARE(joins.first().strInviterWxid, QStringLiteral("wxid_amy"));
    QCOMPARE(joins.first().dtJoin.date(), QDate::currentDate());
    QCOMPARE(entered.first().at(0).toString(), kA);
    // The set holds only the joined member ids, here just bob.
    QCOMPARE(entered.first().at(1).value<QSet<QString>>(), QSet<QString>{QStringLiteral("wxid_bob")});
    QCOMPARE(entered.first().at(2).toPoint(), QPoint(3, 4));

    QSignalSpy left(Facade(), &CLogicMgr::sgnKboActiveLeaveQueryed);
    Facade()->GetKboActiveLeaveRangeDatas(kA, QDate::currentDate(), QDate::currentDate(), QPoint(5, 6));
    QVERIFY(left.wait(kWaitMs));
    const auto rows = left.first().at(1).value<QList<CActiveLeaveMemberInfo>>();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().strMemberWxid, QStringLiteral("wxid_cat"));
    QCOMPARE(rows.first().strMemberName, QStringLiteral("小猫"));
    // The range query echoes its own tag (5, 6), not the earlier one.
    QCOMPARE(left.first().at(2).toPoint(), QPoint(5, 6));

    Facade()->GetKboActiveLeaveAllDatas(kA, QPoint());
    Facade()->GetKboActiveEnterRangeDatas(kA, QDate::currentDate(), QDate::currentDate(), QPoint());
    QVERIFY(Settled());
    // The all-time leave query and the today range of joins each emit once more on the same spies,
    // so both counts reach 2.
    QCOMPARE(left.size(), 2);
    QCOMPARE(entered.size(), 2);
    QVERIFY2(Errors().isEmpty(), qPrintable(Errors().join(QLatin1Char('\n'))));
}

void TestFacade::rankMergedAndRanked()
{
    UseAccount(QStringLiteral("wxid_rank"));
    Facade()->AddKboInviteRoomList({kA, kB}, false);
    QVERIFY(Settled());
    // amy brings bob and cat into A and bob into B; bob brings someone who is not in B.
    Facade()->SetKboInviteEnterRoom(kA, QStringLiteral("wxid_amy"), QStringLiteral("wxid_bob"));
    Facade()->SetKboInviteEnterRoom(kA, QStringLiteral("wxid_amy"), QStringLiteral("wxid_cat"));
    Facade()->SetKboInviteEnterRoom(kB, QStringLiteral("wxid_amy"), QStringLiteral("wxid_bob"));
    Facade()->SetKboInviteEnterRoom(kB, QStringLiteral("wxid_bob"), QStringLiteral("wxid_zed"));
    Facade()->SetKboInviteEnterRoom(kB, QStringLiteral("wxid_bob"), QStringLiteral("wxid_yan"));
    QVERIFY(Settled());

    QSignalSpy ranked(Facade(), &CLogicMgr::sgnKboInviteResultQueryed);
    // An empty group id asks over all invitation groups.
    Facade()->GetKboInviteRank(QString(), QStringLiteral("wxid_amy"), true);
    QVERIFY(ranked.wait(kWaitMs));
    QCOMPARE(ranked.first().at(0).toString(), QString());
    QCOMPARE(ranked.first().at(1).toString(), QStringLiteral("wxid_amy"));
    QCOMPARE(ranked.first().at(2).toBool(), true);
    const auto all = ranked.first().at(3).value<QList<InviteResult>>();
    QStringList shown;
    for (const InviteResult& r : all)
        shown << QStringLiteral("%1 #%2 %3/%4/%5").arg(r.member_wxid).arg(r.rank).arg(r.invite_number)
                     .arg(r.invite_people_number).arg(r.valid_people_number);
    // Over all groups amy's two lines are one; bob invited more people, amy more who stayed.
    QCOMPARE(shown, (QStringList{"wxid_amy #1 3/3/3", "wxid_bob #2 2/2/0"}));
    // The rank answer also refilled the invitee items: amy's three across both groups.
    QCOMPARE(CInviteLogicMgr::Instance()->Items(QString(), QStringLiteral("wxid_amy")).size(), 3);
    QCOMPARE(CInviteLogicMgr::Instance()->Items(kB, QStringLiteral("wxid_bob")).size(), 2);

    // One group: its own lines, and only its invitee items are replaced.
    Facade()->GetKboInviteRank(kB, QString(), false);
    QVERIFY(ranked.wait(kWaitMs));
    const auto inB = ranked.last().at(3).value<QList<InviteResult>>();
    shown.clear();
    for (const InviteResult& r : inB)
        shown << QStringLiteral("%1 #%2 %3/%4/%5").arg(r.member_wxid).arg(r.rank).arg(r.invite_number)
                     .arg(r.invite_people_number).arg(r.valid_people_number);
    // Only B's lines: amy brought bob (1/1/1), and bob's two stay at 0 valid.
    QCOMPARE(shown, (QStringList{"wxid_amy #1 1/1/1", "wxid_bob #2 2/2/0"}));
    // A's two items for amy survive the B-only query, so a single-group answer replaces only that
    // group's items.
    QCOMPARE(CInviteLogicMgr::Instance()->Items(kA, QStringLiteral("wxid_amy")).size(), 2);
    QVERIFY2(Errors().isEmpty(), qPrintable(Errors().join(QLatin1Char('\n'))));
}

void TestFacade::currentGroups()
{
    QSignalSpy active(Facade(), &CLogicMgr::sgnCurActiveRoomChanged);
    QSignalSpy invite(Facade(), &CLogicMgr::sgnCurInviteRoomChanged);
    // Setting the same group twice emits twice, so the facade does not suppress an unchanged
    // value.
    Facade()->SetCurActiveRoom(kA);
    Facade()->SetCurActiveRoom(kA);
    QCOMPARE(active.size(), 2);
    QCOMPARE(active.at(1).at(0).toString(), kA);
    QCOMPARE(Facade()->GetCurActiveRoom(), kA);
    Facade()->SetCurInviteRoom(kB);
    Facade()->SetCurInviteRoom(kB);
    QCOMPARE(invite.size(), 2);
    QCOMPARE(Facade()->GetCurInviteRoom(), kB);
}

void TestFacade::usageReport()
{
    UseAccount(QStringLiteral("wxid_usage"));
    // Set on the application object before the report is issued.
    QCoreApplication::instance()->setProperty("kbo.share.8", QStringLiteral("host-members"));
    QSignalSpy started(CStatisticHttpMgr::Instance(), &CHttpMgr::sgnRequestStarted);
    Facade()->PutStatData();
    QVERIFY(Settled());
    // Exactly one request is started, and its path is /stat/report.
    QCOMPARE(started.size(), 1);
    QCOMPARE(started.first().at(0).toString(), QStringLiteral("/stat/report"));
    QVERIFY2(Errors().isEmpty(), qPrintable(Errors().join(QLatin1Char('\n'))));
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestFacade)
#include "tst_facade.moc"

// The parts of the activity and invitation managers that follow the facade's signals, and
// the facade's failure signal of each query kind.

#include "testworld.h"

#include "active/activelogicmgr.h"
#include "config/plugincfgmgr.h"
#include "invite/invitelogicmgr.h"
#include "server/logicmgr.h"
#include "server/statistichttpmgr.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {
// One query of the facade, and the spies on its failure and its answer.
struct QueryRow
{
    // issue sends the query. failure and answer each return a new spy that the caller owns.
    std::function<void(CLogicMgr*)> issue;
    std::function<QSignalSpy*(CLogicMgr*)> failure;
    std::function<QSignalSpy*(CLogicMgr*)> answer;
};
} // namespace
// Registered so a QueryRow can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(QueryRow)

class TestFacadeManagers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void activeRooms();
    void activeConfigReady();
    void inviteReload();
    void inviteRooms();
    void inviteItems();
    void managersFollowFacadeSignals();
    void rankAnswerReplacesItemsFirst();
    void queryFailureSignals_data();
    void queryFailureSignals();

private:
    // Home for testworld::Setup. No VANTOR_HOME is exported here.
    QTemporaryDir m_home;
};

void TestFacadeManagers::initTestCase()
{
    QVERIFY(m_home.isValid());
    testworld::Setup(m_home);
    // Nothing answers here; only what is issued matters.
    qputenv("VANTOR_STAT_URL", "http://127.0.0.1:9");
}

void TestFacadeManagers::activeRooms()
{
    CActiveLogicMgr* mgr = CActiveLogicMgr::Instance();
    QSignalSpy count(mgr, &CActiveLogicMgr::sgnRoomCountChanged);
    // The duplicate A and the empty id are skipped: one signal, two rooms.
    mgr->AddRooms({testworld::kRoomA, testworld::kRoomB, testworld::kRoomA, QString()});
    QCOMPARE(count.size(), 1);
    QCOMPARE(count.last().at(0).toInt(), 2);
    const QList<CActiveRoomSum> rows = mgr->RoomRows();
    QCOMPARE(rows.at(0).strRoomWxid, testworld::kRoomA);
    // The member numbers, 4 for A and 2 for B, come from the test world's group members.
    QCOMPARE(rows.at(0).iMemberNumber, 4);
    QCOMPARE(rows.at(0).strStartDate, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    QCOMPARE(rows.at(1).iMemberNumber, 2);

    // B is already there, so only C is new and the count becomes 3.
    mgr->AddRooms({testworld::kRoomB, testworld::kRoomC});
    QCOMPARE(count.last().at(0).toInt(), 3);

    // Not a group id: ignored without a signal.
    mgr->RemoveRoom(QStringLiteral("wxid_amy"));
    mgr->RemoveRoom(QString());
    // Still two signals: neither call changed the list.
    QCOMPARE(count.size(), 2);
    mgr->RemoveRoom(testworld::kRoomB);
    QCOMPARE(count.size(), 3);
    QCOMPARE(count.last().at(0).toInt(), 2);
    QCOMPARE(mgr->RoomCount(), 2);
}

void TestFacadeManagers::activeConfigReady()
{
    CActiveLogicMgr* mgr = CActiveLogicMgr::Instance();
    mgr->SetAllDate(false);
    QSignalSpy started(CStatisticHttpMgr::Instance(), &CHttpMgr::sgnRequestStarted);
    // Resets the rooms to none, switches to all dates and asks /group-stat/list once.
    mgr->OnConfigReady();
    QVERIFY(mgr->IsAllDate());
    QCOMPARE(mgr->RoomCount(), 0);
    QCOMPARE(started.size(), 1);
    QCOMPARE(started.first().at(0).toString(), QStringLiteral("/group-stat/list"));
    // Drops the request issued here, since no server answers in this test.
    CStatisticHttpMgr::Instance()->Clear();
}

void TestFacadeManagers::inviteReload()
{
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    cfg->ResetForNewUser();
    cfg->AddInviteRooms({testworld::kRoomA, testworld::kRoomB});
    cfg->SetBlockUserList({QStringLiteral("wxid_cat")});
    CInviteLogicMgr* mgr = CInviteLogicMgr::Instance();
    QSignalSpy inited(mgr, &CInviteLogicMgr::sgnInviteRoomInited);
    // Rebuilds the room list and the block list from the settings, emitting the init signal once.
    mgr->Reload();
    QCOMPARE(inited.size(), 1);
    QCOMPARE(mgr->RoomList(), (QStringList{testworld::kRoomA, testworld::kRoomB}));
    QVERIFY(mgr->IsEncourageBlocked(QStringLiteral("wxid_cat")));
    QVERIFY(!mgr->IsEncourageBlocked(QStringLiteral("wxid_amy")));
    // Group ids match regardless of case: A in upper case is still found.
    QVERIFY(mgr->IsInviteRoom(testworld::kRoomA.toUpper()));
    QVERIFY(!mgr->IsInviteRoom(testworld::kRoomC));
}

void TestFacadeManagers::inviteRooms()
{
    CInviteLogicMgr* mgr = CInviteLogicMgr::Instance();
    // Starts from A and B left by inviteReload. Only C is new; the duplicate, the empty id and a
    // member id are dropped, and C is appended last.
    mgr->AddRooms({testworld::kRoomC, testworld::kRoomC, QString(), QStringLiteral("wxid_amy"), testworld::kRoomA});
    QCOMPARE(mgr->RoomList(), (QStringList{testworld::kRoomA, testworld::kRoomB, testworld::kRoomC}));
    mgr->RemoveRoom(testworld::kRoomB);
    QCOMPARE(mgr->RoomList(), (QStringList{testworld::kRoomA, testworld::kRoomC}));
}

void TestFacadeManagers::inviteItems()
{
    auto item = [](const QString& room, const char* inviter, const char* invitee) {
        CInviteeItem i;
        i.strRoomWxid = room;
        i.strInviterWxid = QString::fromLatin1(inviter);
        i.strInviteeWxid = QString::fromLatin1(invitee);
        return i;
    };
    CInviteLogicMgr* mgr = CInviteLogicMgr::Instance();
    mgr->ClearItems();
    mgr->AppendItems({item(testworld::kRoomA, "wxid_amy", "wxid_bob"), item(testworld::kRoomB, "wxid_amy", "wxid_cat"),
                      item(testworld::kRoomA, "wxid_bob", "wxid_zed")});
    // An empty group id matches every group, so amy's items in A and B both count.
    QCOMPARE(mgr->Items(QString(), QStringLiteral("wxid_amy")).size(), 2);
    QCOMPARE(mgr->Items(testworld::kRoomA, QStringLiteral("wxid_amy")).size(), 1);
    // Removes only A's items, which takes bob's single item and one of amy's.
    mgr->RemoveItems(testworld::kRoomA);
    QCOMPARE(mgr->Items(QString(), QStringLiteral("wxid_amy")).size(), 1);
    QCOMPARE(mgr->Items(QString(), QStringLiteral("wxid_bob")).size(), 0);
    // An empty group id removes all remaining items.
    mgr->RemoveItems(QString());
    QCOMPARE(mgr->Items(QString(), QStringLiteral("wxid_amy")).size(), 0);
}

void TestFacadeManagers::managersFollowFacadeSignals()
{
    CActiveLogicMgr* active = CActiveLogicMgr::Instance();
    CInviteLogicMgr* invite = CInviteLogicMgr::Instance();
    invite->AddRooms({testworld::kRoomA});
    CLogicMgr* facade = CLogicMgr::Instance();
    // A baseline, since the singletons keep the rooms left by earlier tests.
    const int rooms = active->RoomCount();

    // Each manager has done its part when the emit returns: the facade's next step sees it.
    emit facade->sgnActiveRoomsChanged({QStringLiteral("8888@chatroom")}, QStringList());
    QCOMPARE(active->RoomCount(), rooms + 1);
    emit facade->sgnActiveRoomsChanged(QStringList(), {QStringLiteral("8888@chatroom")});
    QCOMPARE(active->RoomCount(), rooms);

    emit facade->sgnInviteRoomsChanged({testworld::kRoomB}, QStringList());
    QVERIFY(invite->RoomList().contains(testworld::kRoomB));
    emit facade->sgnInviteRoomsChanged(QStringList(), {testworld::kRoomB});
    QVERIFY(!invite->RoomList().contains(testworld::kRoomB));

    CPluginCfgMgr::Instance()->ResetForNewUser();
    CPluginCfgMgr::Instance()->AddInviteRooms({testworld::kRoomC});
    QSignalSpy inited(invite, &CInviteLogicMgr::sgnInviteRoomInited);
    QSignalSpy started(CStatisticHttpMgr::Instance(), &CHttpMgr::sgnRequestStarted);
    // Settings read from the server: the invitation manager reloads, the activity manager
    // asks nothing.
    emit facade->sgnPluginCfgReady(false);
    // The reload happens inside the emit, so the count and the list are checked at once.
    QCOMPARE(inited.size(), 1);
    QCOMPARE(invite->RoomList(), QStringList{testworld::kRoomC});
    QCOMPARE(started.size(), 0);
    // Settings pushed up from the local file: both managers start over.
    emit facade->sgnPluginCfgReady(true);
    QCOMPARE(inited.size(), 2);
    // Only the true case makes the activity manager reset and ask /group-stat/list.
    QCOMPARE(started.size(), 1);
    QCOMPARE(started.first().at(0).toString(), QStringLiteral("/group-stat/list"));
    CStatisticHttpMgr::Instance()->Clear();
}

void TestFacadeManagers::rankAnswerReplacesItemsFirst()
{
    CInviteLogicMgr* invite = CInviteLogicMgr::Instance();
    invite->ClearItems();
    CInviteeItem old;
    old.strRoomWxid = testworld::kRoomA;
    old.strInviterWxid = QStringLiteral("wxid_amy");
    old.strInviteeWxid = QStringLiteral("wxid_old");
    invite->AppendItems({old});
    const QJsonArray data{QJsonObject{
        {QStringLiteral("group_wxid"), testworld::kRoomA},
        {QStringLiteral("member_wxid"), QStringLiteral("wxid_amy")},
        {QStringLiteral("invite_list"),
         QJsonArray{QJsonObject{{QStringLiteral("member_wxid"), QStringLiteral("wxid_bob")},
                                {QStringLiteral("in_time"), QStringLiteral("2024-05-01 10:00:00")}},
                    QJsonObject{{QStringLiteral("member_wxid"), QStringLiteral("wxid_cat")},
                                {QStringLiteral("in_time"), QStringLiteral("2024-05-02 10:00:00")}}}}}};
    // The answer for group A replaces A's items for amy before the facade goes on, so the old item
    // is gone.
    emit CLogicMgr::Instance()->sgnKboInviteRankAnswered(testworld::kRoomA, data);
    const QList<CInviteeItem> items = invite->Items(testworld::kRoomA, QStringLiteral("wxid_amy"));
    QCOMPARE(items.size(), 2);
    // Sorted by in_time, latest first: cat at 05-02 comes before bob at 05-01.
    QCOMPARE(items.at(0).strInviteeWxid, QStringLiteral("wxid_cat")); // the latest first
    QCOMPARE(items.at(1).strInviteeWxid, QStringLiteral("wxid_bob"));
    // The room is taken from the answer's group_wxid.
    QCOMPARE(items.at(0).strRoomWxid, testworld::kRoomA);
}

void TestFacadeManagers::queryFailureSignals_data()
{
    QTest::addColumn<QueryRow>("row");
    const QString room = testworld::kRoomA;
    // A fixed day is enough; no answer ever arrives to depend on it.
    const QDate day(2024, 5, 1);
    const QPoint tag(3, 4);
    QTest::newRow("room sums") << QueryRow{
        [=](CLogicMgr* f) { f->GetKboActiveRoomSumDatas(2, day, day, QString()); },
        [](CLogicMgr* f) { return new QSignalSpy(f, &CLogicMgr::sgnKboActiveRoomSumFailed); },
        [](CLogicMgr* f) { return new QSignalSpy(f, &CLogicMgr::sgnKboActiveRoomSumQueryed); }};
    QTest::newRow("daily rows") << QueryRow{
        [=](CLogicMgr* f) { f->GetKboActiveRoomDailyDatas(day, day, 1, QString(), 1, 20); },
        [](CLogicMgr* f) { return new QSignalSpy(f, &CLogicMgr::sgnKboActiveRoomDailyFailed); },
        [](CLogicMgr* f) { return new QSignalSpy(f, &CLogicMgr::sgnKboActiveRoomDailyQueryed); }};
    QTest::newRow("header's sums") << QueryRow{
        [=](CLogicMgr* f) { f->GetKboActiveOverviewSum(day, day); },
        [](CLogicMgr* f) { return new QSignalSpy(f, &CLogicMgr::sgnKboActiveOverviewFailed); },
        [](CLogicMgr* f) { return new QSignalSpy(f, &CLogicMgr::sgnKboActiveOverviewSumQueryed); }};
    QTest::newRow("trend's days") << QueryRow{
        [=](CLogicMgr* f) { f->GetKboActiveOverviewDays(day, day, 1, 1000); },
        [](CLogicMgr* f) { return new QSignalSpy(f, &CLogicMgr::sgnKboActiveOverviewFailed); },
        [](CLogicMgr* f) { return new QSignalSpy(f, &CLogicMgr::sgnKboActiveOverviewDaysQueryed); }};
    QTest::newRow("member sums") << QueryRow{
        [=](CLogicMgr* f) { f->GetKboActiveMemberDatas(room, 1, day, day, QString()); },
        [](CLogicMgr* f) { return new QSignalSpy(f, &CLogicMgr::sgnKboActiveMemberSumFailed); },
        [](CLogicMgr* f) { return new QSignalSpy(f, &CLogicMgr::sgnKboActiveMemberSumQueryed); }};
    QTest::newRow("joins") << QueryRow{
        [=](CLogicMgr* f) { f->GetKboActiveEnterAllDatas(room, tag); },
        [](CLogicMgr* f) { return new QSignalSpy(f, &CLogicMgr::sgnKboActiveEnterFailed); },
        [](CLogicMgr* f) { return new QSignalSpy(f, &CLogicMgr::sgnKboActiveEnterQueryed); }};
    QTest::newRow("leaves") << QueryRow{
        [=](CLogicMgr* f) { f->GetKboActiveLeaveRangeDatas(room, day, day, tag); },
        [](CLogicMgr* f) { return new QSignalSpy(f, &CLogicMgr::sgnKboActiveLeaveFailed); },
        [](CLogicMgr* f) { return new QSignalSpy(f, &CLogicMgr::sgnKboActiveLeaveQueryed); }};
    QTest::newRow("rank") << QueryRow{
        [=](CLogicMgr* f) { f->GetKboInviteRank(room, QStringLiteral("wxid_amy"), true); },
        [](CLogicMgr* f) { return new QSignalSpy(f, &CLogicMgr::sgnKboInviteRankFailed); },
        [](CLogicMgr* f) { return new QSignalSpy(f, &CLogicMgr::sgnKboInviteResultQueryed); }};
}

void TestFacadeManagers::queryFailureSignals()
{
    QFETCH(QueryRow, row);
    CLogicMgr* facade = CLogicMgr::Instance();
    // Both spies are made before issue, so an early emission would be seen.
    QScopedPointer<QSignalSpy> failed(row.failure(facade));
    QScopedPointer<QSignalSpy> answered(row.answer(facade));
    row.issue(facade);
    // The failure is not reported synchronously; it arrives later, from the event loop.
    QVERIFY(failed->isEmpty());
    // Nothing listens at the server's address: the query fails, once, and is not answered.
    QVERIFY(failed->wait(20000));
    // One failed query, one failure signal, and its answer signal never fires.
    QCOMPARE(failed->size(), 1);
    QVERIFY(answered->isEmpty());
}

QTEST_GUILESS_MAIN(TestFacadeManagers)
#include "tst_facademanagers.moc"

// The parts of the activity and invitation managers that the facade calls.

#include "testworld.h"

#include "active/activelogicmgr.h"
#include "config/plugincfgmgr.h"
#include "invite/invitelogicmgr.h"
#include "server/statistichttpmgr.h"

#include <QSignalSpy>
#include <QTest>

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

private:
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
    mgr->AddRooms({testworld::kRoomA, testworld::kRoomB, testworld::kRoomA, QString()});
    QCOMPARE(count.size(), 1);
    QCOMPARE(count.last().at(0).toInt(), 2);
    const QList<CActiveRoomSum> rows = mgr->RoomRows();
    QCOMPARE(rows.at(0).strRoomWxid, testworld::kRoomA);
    QCOMPARE(rows.at(0).iMemberNumber, 4);
    QCOMPARE(rows.at(0).strStartDate, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    QCOMPARE(rows.at(1).iMemberNumber, 2);

    mgr->AddRooms({testworld::kRoomB, testworld::kRoomC});
    QCOMPARE(count.last().at(0).toInt(), 3);

    // Not a group id: ignored without a signal.
    mgr->RemoveRoom(QStringLiteral("wxid_amy"));
    mgr->RemoveRoom(QString());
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
    mgr->OnConfigReady();
    QVERIFY(mgr->IsAllDate());
    QCOMPARE(mgr->RoomCount(), 0);
    QCOMPARE(started.size(), 1);
    QCOMPARE(started.first().at(0).toString(), QStringLiteral("/group-stat/list"));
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
    mgr->Reload();
    QCOMPARE(inited.size(), 1);
    QCOMPARE(mgr->RoomList(), (QStringList{testworld::kRoomA, testworld::kRoomB}));
    QVERIFY(mgr->IsEncourageBlocked(QStringLiteral("wxid_cat")));
    QVERIFY(!mgr->IsEncourageBlocked(QStringLiteral("wxid_amy")));
    QVERIFY(mgr->IsInviteRoom(testworld::kRoomA.toUpper()));
    QVERIFY(!mgr->IsInviteRoom(testworld::kRoomC));
}

void TestFacadeManagers::inviteRooms()
{
    CInviteLogicMgr* mgr = CInviteLogicMgr::Instance();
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
    QCOMPARE(mgr->Items(QString(), QStringLiteral("wxid_amy")).size(), 2);
    QCOMPARE(mgr->Items(testworld::kRoomA, QStringLiteral("wxid_amy")).size(), 1);
    mgr->RemoveItems(testworld::kRoomA);
    QCOMPARE(mgr->Items(QString(), QStringLiteral("wxid_amy")).size(), 1);
    QCOMPARE(mgr->Items(QString(), QStringLiteral("wxid_bob")).size(), 0);
    mgr->RemoveItems(QString());
    QCOMPARE(mgr->Items(QString(), QStringLiteral("wxid_amy")).size(), 0);
}

QTEST_GUILESS_MAIN(TestFacadeManagers)
#include "tst_facademanagers.moc"

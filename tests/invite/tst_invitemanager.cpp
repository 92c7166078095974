// The invitation manager and its models: the group and block lists from the settings, the
// rank table and its proxy under Qt's model checker, sort marks, new groups under the limit.

#include "eventwait.h"
#include "inviterows.h"
#include "testworld.h"

#include "config/plugincfgmgr.h"
#include "invite/inviteconstants.h"
#include "invite/invitelogicmgr.h"
#include "invite/inviteresultproxymodel.h"
#include "invite/inviteresulttablemodel.h"
#include "server/logicmgr.h"
#include "server/statistichttpmgr.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>
#include <userlistmodel.h>

using namespace testworld;
using namespace InviteConstants;

namespace {
// Reads one column top to bottom in the model's current row order, so through a proxy it yields
// the sorted and filtered order. This lets a test compare a whole column at once; rows with no
// value for the role give empty strings.
QStringList Column(const QAbstractItemModel& model, int column, int role = Qt::DisplayRole)
{
    QStringList values;
    for (int r = 0; r < model.rowCount(); ++r)
        values.append(model.index(r, column).data(role).toString());
    return values;
}
} // namespace

class TestInviteManager : public QObject
{
    Q_OBJECT

private slots:
    // The temporary home must exist before Setup writes the test world into it.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        Setup(m_home);
        // Set once for the whole run, so each test's requests go to this statistics URL.
        qputenv("VANTOR_STAT_URL", "http://127.0.0.1:9");
    }

    // Group records may repeat in the settings, but the manager's list and model must hold each
    // group once, in the order first added.
    void reloadShowsEachGroupOnce()
    {
        CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
        // Clears what earlier tests stored, so the lists below hold only this test's records.
        cfg->ResetForNewUser();
        cfg->AddInviteRoom(kRoomA);
        cfg->AddInviteRoom(kRoomA); // a second record of the same group
        cfg->AddInviteRoom(kRoomB);
        cfg->SetBlockUserList({QStringLiteral("wxid_cat")});
        CInviteLogicMgr* mgr = CInviteLogicMgr::Instance();
        // Attached before Reload, so every row insertion and reset that reloading causes is
        // checked by Qt's model tester.
        QAbstractItemModelTester rooms(mgr->RoomModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The spy must exist before Reload, or the one emission would be missed.
        QSignalSpy inited(mgr, &CInviteLogicMgr::sgnInviteRoomInited);
        mgr->Reload();
        QCOMPARE(inited.size(), 1);
        // kRoomA was stored twice but is listed once, ahead of kRoomB as it was added first.
        QCOMPARE(mgr->RoomList(), (QStringList{kRoomA, kRoomB}));
        // The display role gives the group's name as shown, not its id; the id is read through
        // WxidRole below.
        QCOMPARE(mgr->RoomModel()->index(0, 0).data().toString(), QStringLiteral("宝妈群 💐"));
        QCOMPARE(mgr->RoomModel()->index(1, 0).data(CUserListModel::WxidRole).toString(), kRoomB);
        QVERIFY(mgr->IsEncourageBlocked(QStringLiteral("wxid_cat")));
        QVERIFY(!mgr->IsEncourageBlocked(QStringLiteral("wxid_amy")));

        // Of these five entries only one new group may result: the repeated kRoomC counts once,
        // and the member id, the empty string and the already listed kRoomA leave the list
        // unchanged.
        mgr->AddRooms({kRoomC, kRoomC, QStringLiteral("wxid_amy"), QString(), kRoomA});
        QCOMPARE(mgr->RoomList(), (QStringList{kRoomA, kRoomB, kRoomC}));
        // Removing the middle group keeps the order of the ones left.
        mgr->RemoveRoom(kRoomB);
        QCOMPARE(mgr->RoomList(), (QStringList{kRoomA, kRoomC}));
        // Stopping work empties what the pages show; the models themselves stay for the views.
        CUserListModel* model = mgr->RoomModel();
        mgr->ClearModels();
        // ClearModels empties the rows but must keep the same model object.
        QCOMPARE(mgr->RoomModel(), model);
        QCOMPARE(model->rowCount(), 0);
    }

    void rankTable()
    {
        // Both objects live on the stack, and the proxy gets its source before the tester is
        // attached, so the tester sees every change the proxy passes on.
        CInviteResultTableModel model;
        CInviteResultProxyModel proxy;
        proxy.setSourceModel(&model);
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // sgnRowCountChanged carries the new count as its first argument.
        QSignalSpy counted(&model, &CInviteResultTableModel::sgnRowCountChanged);
        // RankRow takes wxid, name, rank, invite total, distinct invitees and distinct valid
        // invitees, as the checks below show: Amy's fifth value 10 is read back from
        // kColInvitePeople, and 12345 from kColInviteNumber.
        model.SetRows({RankRow(QStringLiteral("wxid_amy"), QStringLiteral("群里的Amy"), 1, 12, 10, 9),
                       RankRow(QStringLiteral("wxid_bob"), QStringLiteral("Bob, 店长"), 2, 3, 3, 2),
                       RankRow(QStringLiteral("wxid_cat"), QStringLiteral("小猫"), 10, 1, 1, 0)});
        QCOMPARE(counted.last().at(0).toInt(), 3);
        // The six titles in column order.
        const QStringList headers{"排行榜", "成员昵称", "成员ID", "邀请总次数", "去重邀请人数", "去重有效人数"};
        for (int c = 0; c < headers.size(); ++c)
            QCOMPARE(model.headerData(c, Qt::Horizontal).toString(), headers.at(c));
        // The rank is shown as "NO." followed by its number.
        QCOMPARE(model.index(0, kColRank).data().toString(), QStringLiteral("NO.1"));
        QCOMPARE(model.index(0, kColInvitePeople).data().toInt(), 10);
        // Counts to the right under their titles, with separators on screen and the number to sort by.
        QCOMPARE(model.index(0, kColValidPeople).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        QCOMPARE(model.headerData(kColValidPeople, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignRight | Qt::AlignVCenter));
        QCOMPARE(model.index(0, kColMemberName).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
        // A separate model keeps the large figure out of the three-row table sorted below.
        CInviteResultTableModel big;
        big.SetRows({RankRow(QStringLiteral("wxid_amy"), QStringLiteral("群里的Amy"), 1, 12345, 1234, 5)});
        // Shown with a thousands separator, while kRoleSortValue keeps the plain integer, so
        // sorting compares numbers rather than text.
        QCOMPARE(big.index(0, kColInviteNumber).data().toString(), QStringLiteral("12,345"));
        QCOMPARE(big.index(0, kColInviteNumber).data(kRoleSortValue).toInt(), 12345);
        // Identity values for the export: a friend's remark, an account name, a group nickname.
        QCOMPARE(model.index(0, 0).data(kRoleFriendRemark).toString(), QStringLiteral("客户 Amy"));
        QCOMPARE(model.index(0, 0).data(kRoleGroupNickname).toString(), QStringLiteral("群里的Amy"));
        QCOMPARE(model.index(1, 0).data(kRoleAccountName).toString(), QStringLiteral("bob_acct"));
        QCOMPARE(model.index(2, 0).data(kRoleFriendRemark).toString(), QString()); // not a friend

        // The rank sorts as a number (NO.10 after NO.2).
        proxy.sort(kColRank, Qt::AscendingOrder);
        QCOMPARE(Column(proxy, kColRank), (QStringList{"NO.1", "NO.2", "NO.10"}));
        // Ascending by distinct valid invitees: cat has 0, bob 2 and amy 9, so the member ids come
        // out as cat, bob, amy.
        proxy.sort(kColValidPeople, Qt::AscendingOrder);
        QCOMPARE(Column(proxy, kColMemberWxid), (QStringList{"wxid_cat", "wxid_bob", "wxid_amy"}));

        // Two words must occur in this order in the member's ids and names.
        proxy.SetSearchText(QStringLiteral("wxid_bob 店长"));
        QCOMPARE(Column(proxy, kColMemberWxid), QStringList{"wxid_bob"});
        // The same two words reversed match no row.
        proxy.SetSearchText(QStringLiteral("店长 wxid_bob"));
        QCOMPARE(proxy.rowCount(), 0);
        // Upper case still finds amy, so matching ignores case.
        proxy.SetSearchText(QStringLiteral("AMY"));
        QCOMPARE(Column(proxy, kColMemberWxid), QStringList{"wxid_amy"});
        // Words are text, not patterns: "." does not stand for any character.
        proxy.SetSearchText(QStringLiteral("wxid.bob"));
        QCOMPARE(proxy.rowCount(), 0);
        // A lone "(" would be an invalid pattern if it were not escaped; the filter stays valid
        // and simply matches nothing.
        proxy.SetSearchText(QStringLiteral("("));
        QVERIFY(proxy.filterRegularExpression().isValid());
        QCOMPARE(proxy.rowCount(), 0);
    }

    // SortState reports a code per column: 3 for the column sorted descending, 2 for ascending, 1
    // for a column that is not sorted, and 0 for the index one past the last column.
    void sortMarks()
    {
        CInviteLogicMgr* mgr = CInviteLogicMgr::Instance();
        // These are the manager's own models, so these rows stay in place for the tests that
        // follow.
        mgr->ResultModel()->SetRows({RankRow(QStringLiteral("wxid_amy"), "Amy", 1, 1, 1, 1)});
        mgr->ResultProxy()->sort(kColInviteNumber, Qt::DescendingOrder);
        QCOMPARE(mgr->SortState(kColInviteNumber), 3);
        QCOMPARE(mgr->SortState(kColRank), 1);
        mgr->ResultProxy()->sort(kColInviteNumber, Qt::AscendingOrder);
        QCOMPARE(mgr->SortState(kColInviteNumber), 2);
        QCOMPARE(mgr->SortState(kResultColumnCount), 0);
    }

    // Answers asked for by the pages fill the rank table; those of the threads do not.
    void pageAnswersFillTheTable()
    {
        CInviteLogicMgr* mgr = CInviteLogicMgr::Instance();
        // Emptied first, so a count of 0 after the first emission shows that answer was ignored.
        mgr->ResultModel()->Clear();
        const QList<InviteResult> list{RankRow(QStringLiteral("wxid_amy"), "Amy", 1, 1, 1, 1)};
        // Emitting the facade's signal directly delivers an answer without a server; only the
        // third argument differs between the two emissions.
        emit CLogicMgr::Instance()->sgnKboInviteResultQueryed(kRoomA, QString(), false, list);
        QCOMPARE(mgr->ResultModel()->rowCount(), 0);
        emit CLogicMgr::Instance()->sgnKboInviteResultQueryed(kRoomA, QString(), true, list);
        QCOMPARE(mgr->ResultModel()->rowCount(), 1);
    }

    // 300 stored groups are enough to refuse the new one, 10 are not, and with the switch off even
    // 10 refuse it.
    void newGroupUnderTheLimit_data()
    {
        QTest::addColumn<int>("groups");
        QTest::addColumn<bool>("joinNewRoom");
        QTest::addColumn<bool>("added");
        QTest::newRow("below the limit") << 10 << true << true;
        QTest::newRow("at the limit") << 300 << true << false;
        QTest::newRow("switched off") << 10 << false << false;
    }

    void newGroupUnderTheLimit()
    {
        QFETCH(int, groups);
        QFETCH(bool, joinNewRoom);
        QFETCH(bool, added);
        // Waits up to 20 s for requests left by earlier tests, so the spy below counts only the
        // request this test may start.
        QVERIFY(eventwait::For([]() { return CStatisticHttpMgr::Instance()->PendingCount() == 0; }, 20000));
        CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
        cfg->ResetForNewUser();
        // Group ids run from 6000@chatroom upward; with 10 groups they are 6000 to 6009, so the
        // new 8888@chatroom is not among them.
        for (int i = 0; i < groups; ++i)
            cfg->AddInviteRoom(QStringLiteral("%1@chatroom").arg(6000 + i));
        cfg->SetJoinNewRoom(joinNewRoom);
        // Connected before OnNewRoom, so a request started synchronously is counted.
        QSignalSpy started(CStatisticHttpMgr::Instance(), &CHttpMgr::sgnRequestStarted);
        CInviteLogicMgr::Instance()->OnNewRoom(QStringLiteral("8888@chatroom"));
        // When the group is accepted, exactly one request starts; its first argument is the
        // request path.
        QCOMPARE(started.size(), added ? 1 : 0);
        if (added)
            QCOMPARE(started.first().at(0).toString(), QStringLiteral("/group-stat/setInviteStat"));
    }

private:
    // Lives as long as the test object and is removed with it.
    QTemporaryDir m_home;
};

// No widgets are built here, so a non-GUI application is enough.
QTEST_GUILESS_MAIN(TestInviteManager)
#include "tst_invitemanager.moc"

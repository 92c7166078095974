// The monitored-room dialogs: the group picker, the limits and their tips, the flag uploads
// with their restore, and what reaches the server (a capturing loopback server).

#include "eventwait.h"
#include "../server/capturingserver.h"
#include "active/activelogicmgr.h"
#include "config/plugincfgmgr.h"
#include "invite/invitelogicmgr.h"
#include "server/logicmgr.h"
#include "server/statistichttpmgr.h"
#include "testworld.h"
#include "widgets/deleteroomdlg.h"
#include "widgets/selectroomdlg.h"

#include <QCheckBox>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <hostlog.h>
#include <messagebox.h>
#include <userlistwidget.h>

namespace {
// Short names for the three test-world groups, in the order the picker lists them.
const QString kA = testworld::kRoomA;
const QString kB = testworld::kRoomB;
const QString kC = testworld::kRoomC;
// Upper bound, in milliseconds, for the statistics requests to finish.
constexpr int kWaitMs = 20000;
// %1 is the limit and %2 the total a selection would reach; the rows use a limit of 300.
const QString kLimitTip = QStringLiteral("最多支持%1个，总共已选择%2个，超过上限，请重选！");

// Groups that are monitored but not offered by the picker (the account left them, say).
QStringList Fakes(int count, const char* prefix)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids.append(QStringLiteral("%1%2@chatroom").arg(QLatin1String(prefix)).arg(i));
    return ids;
}

bool Settled()
{
    // Waits up to kWaitMs until the statistics manager has no request in flight; each test calls
    // it before reading what the server captured.
    return eventwait::For([]() { return CStatisticHttpMgr::Instance()->PendingCount() == 0; }, kWaitMs);
}

// One tip from the host log: its text, its kind and the widget it was shown on.
struct Tip
{
    QString text;
    int kind = 0;
    QWidget* widget = nullptr;
};

QList<Tip> Tips()
{
    QList<Tip> tips;
    // Only tip entries count, in the order they were logged; init() clears the log, so a test sees
    // only its own tips.
    for (const CHostLog::Entry& entry : CHostLog::Entries())
        if (entry.kind == CHostLog::Tip)
            tips.append(Tip{entry.text, entry.tipKind, entry.widget});
    return tips;
}
} // namespace

// Drives the real dialogs against the settings singleton and a loopback server that captures every
// request; m_cfgSetCode lets a test make the server refuse configuration uploads.
class TestRoomDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void selectDialogLayout();
    void selectPicksHostGroups();
    void selectLimits_data();
    void selectLimits();
    void flagUploads_data();
    void flagUploads();
    void selectRoomMarksGroup();
    void deleteDialogShowsFeatureGroups();
    void deleteSearch();
    void deleteStart_data();
    void deleteStart();

private:
    QStringList Paths() const;
    QStringList BodiesOf(const QString& path) const;

    QTemporaryDir m_home;
    CapturingServer m_server;
    int m_cfgSetCode = 0;
};

void TestRoomDialogs::initTestCase()
{
    QVERIFY(m_home.isValid());
    // The environment is set before any manager reads it, and the statistics URL is set only once
    // the server listens and its port is known.
    qputenv("VANTOR_HOME", m_home.path().toUtf8());
    testworld::Setup(m_home);
    QVERIFY(m_server.listen());
    qputenv("VANTOR_STAT_URL", m_server.baseUrl().toUtf8());
    qputenv("VANTOR_STAT_TOKEN", "token");
}

void TestRoomDialogs::init()
{
    // Otherwise a request still in flight from the previous test could be captured after the
    // reset.
    QVERIFY(Settled());
    m_server.reset();
    m_cfgSetCode = 0;
    // Only /config/set can be refused, and only when m_cfgSetCode is non-zero; every other path
    // gets the default response.
    m_server.setResponder([this](const CapturingServer::Request& request, int) {
        CapturingServer::Response response;
        if (request.path() == QLatin1String("/config/set") && m_cfgSetCode != 0)
            response.body = QByteArrayLiteral("{\"errcode\":") + QByteArray::number(m_cfgSetCode)
                            + QByteArrayLiteral(",\"message\":\"refused\"}");
        return response;
    });
    // Clears the invitation records; the activity list is emptied explicitly as well, so each test
    // states its own.
    CPluginCfgMgr::Instance()->ResetForNewUser();
    CPluginCfgMgr::Instance()->SetActiveRoomList({});
    CHostLog::ClearMemory();
}

void TestRoomDialogs::cleanupTestCase()
{
    QVERIFY(Settled());
    // The managers are destroyed only after the last request settles.
    CLogicMgr::DestroyInstance();
    CActiveLogicMgr::DestroyInstance();
    CInviteLogicMgr::DestroyInstance();
    CPluginCfgMgr::DestroyInstance();
}

QStringList TestRoomDialogs::Paths() const
{
    QStringList paths;
    for (const CapturingServer::Request& request : m_server.requests)
        paths.append(request.path());
    return paths;
}

QStringList TestRoomDialogs::BodiesOf(const QString& path) const
{
    QStringList bodies;
    for (const CapturingServer::Request& request : m_server.requests)
        if (request.path() == path)
            bodies.append(QString::fromUtf8(request.body));
    return bodies;
}

void TestRoomDialogs::selectDialogLayout()
{
    CPluginCfgMgr::Instance()->SetSyncToAllStatistic(true);
    // The check boxes take their state from the settings when the dialog is built, so sync shows
    // as ticked because of the line above.
    CSelectRoomDlg dlg(4);
    QCOMPARE(dlg.Title(), QStringLiteral("选择统计群"));
    QVERIFY(dlg.findChild<CUserListWidget*>(QStringLiteral("listRoom")));
    auto* sync = dlg.findChild<QCheckBox*>(QStringLiteral("cboxSyncToAllStatistic"));
    auto* joinNew = dlg.findChild<QCheckBox*>(QStringLiteral("cboxIsJoinNewRoom"));
    QVERIFY(sync && joinNew);
    QCOMPARE(sync->text(), QStringLiteral("勾选后将同步设置“群统计”和“邀请统计”"));
    QCOMPARE(joinNew->text(), QStringLiteral("新群自动加入到监控名单"));
    QVERIFY(sync->isChecked());
    // is_join_new_room is off after ResetForNewUser in init().
    QVERIFY(!joinNew->isChecked());
    QCOMPARE(dlg.findChild<QPushButton*>(QStringLiteral("btnStart"))->text(), QStringLiteral("开始统计"));

    // The delete dialog uses the same button name, btnStart, with a different label.
    CDeleteRoomDlg del(4);
    QCOMPARE(del.Title(), QStringLiteral("批量删除群"));
    QCOMPARE(del.findChild<QPushButton*>(QStringLiteral("btnStart"))->text(), QStringLiteral("开始删除"));
}

void TestRoomDialogs::selectPicksHostGroups()
{
    CPluginCfgMgr::Instance()->SetActiveRoomList({kB});
    CSelectRoomDlg dlg(4);
    auto* picker = dlg.findChild<CUserListWidget*>(QStringLiteral("listRoom"));
    // Groups come in test-world order, not in the order of the settings.
    QCOMPARE(picker->ShownUsers(CUserListWidget::kRoom), (QStringList{kA, kB, kC}));
    QVERIFY(picker->IsRoomViewExpanded());
    // A monitored group starts selected.
    QCOMPARE(dlg.SelectedRooms(), QStringList{kB});
    // The search matches names and ids, and a selection survives it.
    picker->findChild<QLineEdit*>(QStringLiteral("editSearch"))->setText(QStringLiteral("南山"));
    QCOMPARE(picker->VisibleUsers(CUserListWidget::kRoom), QStringList{kB});
    picker->SearchUser(QStringLiteral("1003"));
    QCOMPARE(picker->VisibleUsers(CUserListWidget::kRoom), QStringList{kC});
    // kC is selected while the search shows only kC; clearing the search keeps both selections.
    picker->SelectUser(kC, CUserListWidget::kSelectAndShow);
    picker->SearchUser(QString());
    QCOMPARE(picker->VisibleUsers(CUserListWidget::kRoom), (QStringList{kA, kB, kC}));
    // kB comes from the start and kC from the pick above.
    QCOMPARE(dlg.SelectedRooms(), (QStringList{kB, kC}));
}

void TestRoomDialogs::selectLimits_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("sync");
    QTest::addColumn<QStringList>("active");
    QTest::addColumn<QStringList>("invite");
    QTest::addColumn<QStringList>("pick");     // groups ticked in the picker besides the preselected ones
    QTest::addColumn<QString>("tip");          // empty: none
    QTest::addColumn<bool>("addsActive");
    QTest::addColumn<bool>("addsInvite");

    // 298 fakes plus kA and kB make 300; kA and kB start selected, so the total stays at 300 and
    // passes.
    QTest::newRow("all already monitored count once")
        << 4 << false << (Fakes(298, "a") << kA << kB) << QStringList() << QStringList() << QString() << true << false;
    // 299 fakes plus kA make 300, and picking kB makes 301: over 300, so one tip appears and
    // nothing is sent.
    QTest::newRow("one over the activity limit")
        << 4 << false << (Fakes(299, "a") << kA) << QStringList() << QStringList{kB} << kLimitTip.arg(300).arg(301)
        << false << false;
    // Both totals would be over (301 and 306), yet only the activity tip shows.
    QTest::newRow("activity exceeded: only its tip")
        << 3 << true << Fakes(300, "a") << Fakes(305, "i") << QStringList{kA} << kLimitTip.arg(300).arg(301) << false
        << false;
    // Activity reaches 12 and passes; invitations hold 300, and the two picks make 302.
    QTest::newRow("invitation exceeded with sync")
        << 4 << true << Fakes(10, "a") << (Fakes(299, "i") << kC) << QStringList{kA, kB}
        << kLimitTip.arg(300).arg(302) << false << false;
    // With sync, even the join type sends both uploads.
    QTest::newRow("sync adds to both")
        << 1 << true << Fakes(10, "a") << Fakes(10, "i") << QStringList{kA} << QString() << true << true;
    // Without sync, the activity total of 301 is never checked.
    QTest::newRow("invitation type checks only its limit")
        << 3 << false << Fakes(300, "a") << Fakes(5, "i") << QStringList{kA} << QString() << false << true;
    QTest::newRow("activity type checks only its limit")
        << 4 << false << Fakes(5, "a") << Fakes(300, "i") << QStringList{kA} << QString() << true << false;
    QTest::newRow("join type changes nothing")
        << 1 << false << QStringList() << QStringList() << QStringList{kA} << QString() << false << false;
    QTest::newRow("message type changes nothing")
        << 2 << false << QStringList() << QStringList() << QStringList{kA} << QString() << false << false;
    // No tip appears and the dialog accepts, but no upload is sent.
    QTest::newRow("nothing selected")
        << 4 << false << Fakes(3, "a") << QStringList() << QStringList() << QString() << false << false;
}

void TestRoomDialogs::selectLimits()
{
    QFETCH(int, type);
    QFETCH(bool, sync);
    QFETCH(QStringList, active);
    QFETCH(QStringList, invite);
    QFETCH(QStringList, pick);
    QFETCH(QString, tip);
    QFETCH(bool, addsActive);
    QFETCH(bool, addsInvite);

    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    cfg->SetActiveRoomList(active);
    cfg->AddInviteRooms(invite);
    // The fakes are stored as given, so the totals in the tips are known.
    QCOMPARE(cfg->InviteRoomList(), invite);
    cfg->SetSyncToAllStatistic(sync);

    CSelectRoomDlg dlg(type);
    for (const QString& room : pick)
        dlg.SelectRoom(room);
    // Taken before the click; the upload body must list exactly these, in this order.
    const QStringList selection = dlg.SelectedRooms();
    dlg.show();
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("btnStart")), Qt::LeftButton);
    // Waits for the uploads the click started, so every request is captured before the checks.
    QVERIFY(Settled());

    const QList<Tip> tips = Tips();
    if (tip.isEmpty()) {
        QCOMPARE(tips.size(), 0);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(!dlg.isVisible());
    } else {
        QCOMPARE(tips.size(), 1);
        QCOMPARE(tips.first().text, tip);
        QCOMPARE(tips.first().kind, 1);
        // The tip is shown on the dialog, which stays open so the user can reselect.
        QCOMPARE(tips.first().widget, &dlg);
        QVERIFY(dlg.isVisible());
    }
    const QStringList paths = Paths();
    QCOMPARE(paths.contains(QStringLiteral("/group-stat/setGroupStat")), addsActive);
    QCOMPARE(paths.contains(QStringLiteral("/group-stat/setInviteStat")), addsInvite);
    if (addsActive) {
        const QJsonObject body = QJsonDocument::fromJson(BodiesOf(QStringLiteral("/group-stat/setGroupStat")).first().toUtf8()).object();
        QCOMPARE(body.value(QStringLiteral("group_wxids")).toVariant().toStringList(), selection);
        // The server accepted: the settings now hold the new groups.
        for (const QString& room : selection)
            QVERIFY(cfg->ActiveRoomList().contains(room));
    }
    // When nothing is sent, the activity list is exactly as set, refused rows included.
    if (!addsActive && !addsInvite)
        QCOMPARE(cfg->ActiveRoomList(), active);
}

void TestRoomDialogs::flagUploads_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("serverCode");
    QTest::addColumn<bool>("expected");

    QTest::newRow("sync accepted") << "cboxSyncToAllStatistic" << 0 << true;
    QTest::newRow("sync refused, restored") << "cboxSyncToAllStatistic" << 40001 << false;
    QTest::newRow("join new accepted") << "cboxIsJoinNewRoom" << 0 << true;
    QTest::newRow("join new refused, restored") << "cboxIsJoinNewRoom" << 50000 << false;
}

void TestRoomDialogs::flagUploads()
{
    QFETCH(QString, box);
    QFETCH(int, serverCode);
    QFETCH(bool, expected);

    // The responder in init() refuses /config/set with this code; 0 lets it pass.
    m_cfgSetCode = serverCode;
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    CSelectRoomDlg dlg(4);
    dlg.show();
    // A refusal is reported through this signal of the logic manager.
    QSignalSpy failed(CLogicMgr::Instance(), &CLogicMgr::sgnSetPluginCfgFailed);
    auto* check = dlg.findChild<QCheckBox*>(box);
    QTest::mouseClick(check, Qt::LeftButton);
    const bool sync = box == QLatin1String("cboxSyncToAllStatistic");
    // Set at once, before the server answers.
    QCOMPARE(sync ? cfg->IsSyncToAllStatistic() : cfg->IsJoinNewRoom(), true);
    QVERIFY(Settled());

    // One click sends exactly one upload of the whole settings object under config_value.
    const QStringList uploads = BodiesOf(QStringLiteral("/config/set"));
    QCOMPARE(uploads.size(), 1);
    const QJsonObject value = QJsonDocument::fromJson(uploads.first().toUtf8()).object().value(QStringLiteral("config_value")).toObject();
    // The stored object spells the key correctly; only the change set keeps the older spelling.
    QCOMPARE(value.value(sync ? QStringLiteral("is_sync_to_all_statistic") : QStringLiteral("is_join_new_room")).toBool(), true);

    // After a refusal, both the setting and the check box go back to unticked.
    QCOMPARE(sync ? cfg->IsSyncToAllStatistic() : cfg->IsJoinNewRoom(), expected);
    QCOMPARE(check->isChecked(), expected);
    QCOMPARE(failed.count(), serverCode == 0 ? 0 : 1);
    bool tipOnDialog = false;
    for (const Tip& tip : Tips())
        if (tip.widget == &dlg && tip.text == QStringLiteral("设置模块功能参数时失败，请检查网络") && tip.kind == 1)
            tipOnDialog = true;
    QCOMPARE(tipOnDialog, serverCode != 0);
}

void TestRoomDialogs::selectRoomMarksGroup()
{
    CSelectRoomDlg dlg(4);
    // With nothing monitored, a new dialog starts with no selection.
    QCOMPARE(dlg.SelectedRooms(), QStringList());
    dlg.SelectRoom(kC);
    dlg.SelectRoom(QStringLiteral("0000@chatroom")); // not one of the host's groups
    // An id the picker does not show is ignored.
    QCOMPARE(dlg.SelectedRooms(), QStringList{kC});
}

void TestRoomDialogs::deleteDialogShowsFeatureGroups()
{
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    cfg->SetActiveRoomList({kC, kA});
    cfg->AddInviteRooms({kB});
    CDeleteRoomDlg dlg(4);
    auto* picker = dlg.findChild<CUserListWidget*>(QStringLiteral("listRoom"));
    // Type 4 lists the activity groups in their stored order, kC before kA, not in test-world
    // order.
    QCOMPARE(picker->ShownUsers(CUserListWidget::kRoom), (QStringList{kC, kA}));
    QCOMPARE(dlg.SelectedRooms(), QStringList());
    dlg.SetType(3);
    // Type 3 lists the invitation groups instead.
    QCOMPARE(picker->ShownUsers(CUserListWidget::kRoom), QStringList{kB});
    dlg.SetType(7);
    // Type 7 shows no groups.
    QCOMPARE(picker->ShownUsers(CUserListWidget::kRoom), QStringList());
}

void TestRoomDialogs::deleteSearch()
{
    CPluginCfgMgr::Instance()->SetActiveRoomList({kA, kB, kC});
    CDeleteRoomDlg dlg(4);
    auto* picker = dlg.findChild<CUserListWidget*>(QStringLiteral("listRoom"));
    picker->SearchUser(QStringLiteral("读书"));
    QCOMPARE(picker->VisibleUsers(CUserListWidget::kRoom), QStringList{kC});
    picker->SearchUser(QStringLiteral("没有这个群"));
    QCOMPARE(picker->VisibleUsers(CUserListWidget::kRoom), QStringList());
    // Choosing the type again starts from an empty search.
    dlg.SetType(4);
    QCOMPARE(picker->SearchText(), QString());
    QCOMPARE(picker->VisibleUsers(CUserListWidget::kRoom), (QStringList{kA, kB, kC}));
}

void TestRoomDialogs::deleteStart_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("pick");
    QTest::addColumn<QStringList>("deleted");
    QTest::addColumn<bool>("tip");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("asked");

    // An empty asked means that no question may be put.
    const QString none;
    // With nothing picked, the tip shows and no question is asked, yet the dialog still closes as
    // accepted.
    QTest::newRow("nothing selected: tip, closes") << 4 << QStringList() << QStringList() << true << 0 << none;
    QTest::newRow("activity groups deleted after asking")
        << 4 << QStringList{kA, kC} << QStringList{kA, kC} << false << int(QMessageBox::Yes)
        << QStringLiteral("确定删除选中的2个群吗？删除后将清空这些群的历史记录。");
    QTest::newRow("answered no: nothing deleted, stays open")
        << 4 << QStringList{kA} << QStringList() << false << int(QMessageBox::No)
        << QStringLiteral("确定删除选中的1个群吗？删除后将清空这些群的历史记录。");
    // Type 3 neither asks nor sends, and the dialog closes.
    QTest::newRow("invitation type deletes nothing") << 3 << QStringList{kA} << QStringList() << false << 0 << none;
}

void TestRoomDialogs::deleteStart()
{
    QFETCH(int, type);
    QFETCH(QStringList, pick);
    QFETCH(QStringList, deleted);
    QFETCH(bool, tip);
    QFETCH(int, answer);
    QFETCH(QString, asked);

    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    cfg->SetActiveRoomList({kA, kB, kC});
    cfg->AddInviteRooms({kA, kB, kC});
    QStringList questions;
    // The hook stands in for the question box: it records the text and gives the row's answer
    // without waiting for a click.
    CMessageBox::SetAnswerHook([&](const QString&, const QString& text) {
        questions.append(text);
        return QMessageBox::StandardButton(answer);
    });
    CDeleteRoomDlg dlg(type);
    for (const QString& room : pick)
        dlg.SelectRoom(room);
    dlg.show();
    auto* start = dlg.findChild<QPushButton*>(QStringLiteral("btnStart"));
    // The button starts nothing until a group is chosen.
    QCOMPARE(start->isEnabled(), !pick.isEmpty());
    if (start->isEnabled())
        QTest::mouseClick(start, Qt::LeftButton);
    else
        dlg.OnStartClicked();
    // The hook is removed before any check, since a failed QCOMPARE returns at once and the hook
    // refers to locals of this function.
    CMessageBox::SetAnswerHook({});
    QCOMPARE(questions, asked.isEmpty() ? QStringList() : QStringList{asked});
    const bool declined = answer == int(QMessageBox::No);
    // Only a No answer keeps the dialog open; every other row ends accepted.
    QCOMPARE(dlg.isVisible(), declined);
    if (!declined)
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(Settled());

    QStringList sent;
    // One delete request is sent per group, each naming a single group_wxid.
    for (const QString& body : BodiesOf(QStringLiteral("/group-stat/deleteGroupStat")))
        sent.append(QJsonDocument::fromJson(body.toUtf8()).object().value(QStringLiteral("group_wxid")).toString());
    // Sorted so that the comparison does not depend on the order in which the requests arrive.
    sent.sort();
    QCOMPARE(sent, deleted);
    // No row, the invitation type included, sends a delete for invitation statistics.
    QCOMPARE(BodiesOf(QStringLiteral("/group-stat/deleteInviteStat")).size(), 0);
    const QList<Tip> tips = Tips();
    QCOMPARE(tips.size(), tip ? 1 : 0);
    if (tip) {
        QCOMPARE(tips.first().text, QStringLiteral("请先选择将要批量删除的群聊"));
        QCOMPARE(tips.first().widget, &dlg);
    }
    // A deleted group also leaves the activity list.
    for (const QString& room : deleted)
        QVERIFY(!cfg->ActiveRoomList().contains(room));
}

// Widget tests need a full QApplication.
QTEST_MAIN(TestRoomDialogs)
#include "tst_roomdialogs.moc"

// The plugin object: its compiled-in metadata, the inter-plugin exchange, page requests,
// style sheets and its life cycle.

#include "active/activedatathread.h"
#include "active/activelogicmgr.h"
#include "active/activequerystate.h"
#include "active/roomactivepage.h"
#include "config/plugincfgmgr.h"
#include "invite/roominvitepage.h"
#include "plugin/mainpage.h"
#include "plugin/statistictabpage.h"
#include "plugin/zirivirevorurur.h"
#include "reports/chatstatisticpage.h"
#include "server/statistichttpmgr.h"
#include "testworld.h"

#include <QFile>
#include <QPluginLoader>
#include <QSignalSpy>
#include <QtTest>
#include <pluginid.h>
#include <vtabwidget.h>

using namespace testworld;

namespace {
// Builds one inter-plugin message with the three keys the plugin reads: from_id for the sender,
// request for the request name, and param for the argument. The exchange and page-request tests
// all send their messages through it.
QJsonObject Request(const QString& from, const QString& request, const QString& param)
{
    return QJsonObject{{"from_id", from}, {"request", request}, {"param", param}};
}

// Reads a style sheet compiled into the Qt resources by its base name, for example "blue_style"
// becomes ":/ZIRiviRevorurur/qss/styles/blue_style.qss". If the file cannot be opened it returns
// an empty string, so a missing sheet and a cleared sheet compare the same.
QString Resource(const QString& name)
{
    QFile f(QStringLiteral(":/ZIRiviRevorurur/qss/styles/%1.qss").arg(name));
    return f.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(f.readAll()) : QString();
}
}

// One plugin object, m_plugin, serves every test function. init() rebuilds the settings before
// each test, and cleanup() releases the plugin after it, so no test depends on pages or settings
// left by an earlier one.
class TestPlugin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        Setup(m_home);
        qputenv("VANTOR_STAT_URL", "http://127.0.0.1:9");
        // Every message the plugin sends to the RADovudedIzazi id lands in m_answers. Counting and
        // reading that list is the only way the exchange tests see a reply.
        CVnSimulator::RegisterPluginHandler(CPluginId::RADovudedIzazi(), [this](const QJsonObject& o) { m_answers.append(o); });
    }

    // Each test starts from the same fixture: kRoomA is both monitored for activity and an
    // invitation group, kRoomB is an invitation group only, and kRoomC is neither. The data rows
    // below depend on this split.
    void init()
    {
        m_answers.clear();
        CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
        cfg->Reset();
        cfg->SetActiveRoomList({kRoomA});
        cfg->AddInviteRoom(kRoomA);
        cfg->AddInviteRoom(kRoomB);
    }

    void cleanup() { m_plugin.Release(); }

    // Uses the metadata compiled into the built library, whose path comes from the
    // ZSTAT_PLUGIN_DIR definition. The check that isLoaded() is false shows the metadata was read
    // without loading the library.
    void metadataReadWithoutLoading()
    {
        QPluginLoader loader(QStringLiteral(ZSTAT_PLUGIN_DIR "/libZIRiviRevorurur.so"));
        const QJsonObject meta = loader.metaData();
        QVERIFY(!loader.isLoaded());
        QCOMPARE(meta.value("IID").toString(), QStringLiteral("Vantor.QVnPlugins.IMainPageInterfacePro"));
        QCOMPARE(meta.value("className").toString(), QStringLiteral("CZIRiviRevorurur"));
        const QJsonObject data = meta.value("MetaData").toObject();
        // QJsonObject::keys() comes back sorted, so this line fixes the exact set of metadata
        // keys: any extra key or missing key fails the test.
        QCOMPARE(data.keys(), (QStringList{"des", "feature_num", "keywords", "plugin_name", "tags", "version"}));
        QCOMPARE(data.value("des").toString(), QStringLiteral("群活跃统计，邀请统计，入群人数统计，好友统计，会话统计"));
        QVERIFY(data.value("feature_num").isDouble());
        QCOMPARE(data.value("feature_num").toInt(), 1);
        QCOMPARE(data.value("keywords").toString(), QStringLiteral("拉人统计 进群统计 入群统计 群活跃度统计 消息统计 退群 群信息 新增好友"));
        QCOMPARE(data.value("plugin_name").toString(), QStringLiteral("数据统计"));
        QCOMPARE(data.value("tags").toString(), QStringLiteral("运营助手 群聊管理"));
        QCOMPARE(data.value("version").toString(), QStringLiteral("2.0.62"));
    }

    void castsToItsInterface()
    {
        // The cast must succeed both through qobject_cast and through qt_metacast, once by the
        // class name and once by the interface IID.
        QVERIFY(qobject_cast<IMainPageInterfacePro*>(&m_plugin));
        QVERIFY(m_plugin.qt_metacast("CZIRiviRevorurur"));
        QVERIFY(m_plugin.qt_metacast("Vantor.QVnPlugins.IMainPageInterfacePro"));
    }

    // The param field holds group ids separated by semicolons. The reply lists only the asked ids
    // that are configured in either list, in the order they were asked, each one once, and empty
    // entries are skipped. For example, "B;;C" gives "B", because the empty middle entry is
    // dropped and C is not configured. Messages from another sender, with another request name, or
    // with no fields at all get no reply.
    void roomIsCfgedExchange_data()
    {
        QTest::addColumn<QJsonObject>("request");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("param");
        const QString from = CPluginId::RADovudedIzazi();
        const QString req = CPluginReq::RoomIsCfged();
        QTest::newRow("empty middle id") << Request(from, req, kRoomB + ";;" + kRoomC) << true << kRoomB;
        QTest::newRow("in both lists, listed once") << Request(from, req, kRoomA) << true << kRoomA;
        QTest::newRow("order of the question") << Request(from, req, kRoomB + ";" + kRoomA) << true << kRoomB + ";" + kRoomA;
        QTest::newRow("none configured") << Request(from, req, kRoomC) << true << QString();
        QTest::newRow("no param") << QJsonObject{{"from_id", from}, {"request", req}} << true << QString();
        QTest::newRow("other sender") << Request("SomeoneElse", req, kRoomA) << false << QString();
        QTest::newRow("other request") << Request(from, "Whatever", kRoomA) << false << QString();
        QTest::newRow("empty object") << QJsonObject() << false << QString();
    }

    // A row that expects an answer expects exactly one reply. It must come from this plugin's own
    // id and repeat the request name, and QTEST checks its param against the row's "param" column.
    void roomIsCfgedExchange()
    {
        QFETCH(QJsonObject, request);
        QFETCH(bool, answered);
        m_plugin.DoWork(request);
        QCOMPARE(m_answers.size(), answered ? 1 : 0);
        if (answered) {
            const QJsonObject answer = m_answers.first();
            QCOMPARE(answer.value("from_id").toString(), CPluginId::ZIRiviRevorurur());
            QCOMPARE(answer.value("request").toString(), CPluginReq::RoomIsCfged());
            QTEST(answer.value("param").toString(), "param");
        }
    }

    void isRoomCfgedAlwaysFalse()
    {
        // Both return false even for kRoomA, which is configured in both lists. Only the DoWork
        // exchange reports which groups are configured.
        QVERIFY(!m_plugin.IsRoomCfged(kRoomA));
        QVERIFY(!m_plugin.IsUserCfged("wxid_amy"));
    }

    // The tab that opens follows the settings. A group monitored for activity opens 群统计 (group
    // statistics), an invitation-only group opens 邀请统计 (invitation statistics), and a group in
    // neither list opens 群统计 with the group offered on the activity page for monitoring.
    void showRoomCfgPage_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<bool>("offered");
        QTest::newRow("activity and invitation") << kRoomA << "群统计" << false;
        QTest::newRow("invitation only") << kRoomB << "邀请统计" << false;
        QTest::newRow("neither: offered for monitoring") << kRoomC << "群统计" << true;
    }

    void showRoomCfgPage()
    {
        QFETCH(QString, room);
        QFETCH(QString, tab);
        QFETCH(bool, offered);
        m_plugin.DoWork(Request(CPluginId::RADovudedIzazi(), CPluginReq::ShowRoomCfgPage(), room));
        // The static_cast depends on mainPage() returning a CMainPage. tabsInOrder also checks
        // this through the object name.
        auto* page = static_cast<CMainPage*>(m_plugin.mainPage());
        CVTabWidget* tabs = page->TabPage()->TabWidget();
        QCOMPARE(tabs->TabText(tabs->CurrentIndex()), tab);
        QCOMPARE(page->TabPage()->ActivePage()->OfferedRoom() == room, offered);
        // Opening a page request never sends a reply back to the other plugin.
        QVERIFY(m_answers.isEmpty());
    }

    void tabsInOrder()
    {
        auto* page = static_cast<CMainPage*>(m_plugin.mainPage());
        CStatisticTabPage* tabPage = page->TabPage();
        QCOMPARE(page->objectName(), QStringLiteral("CMainPage"));
        QCOMPARE(tabPage->objectName(), QStringLiteral("widgetMain"));
        CVTabWidget* tabs = tabPage->TabWidget();
        // The tab order is fixed at four tabs: 会话统计 (conversation), 好友统计 (friends), 群统计 (groups),
        // 邀请统计 (invitations). The index accessors must agree with this order: fans tab 1, activity
        // tab 2, invitation tab 3.
        QCOMPARE(tabs->Count(), 4);
        QCOMPARE(tabs->TabText(0), QStringLiteral("会话统计"));
        QCOMPARE(tabs->TabText(1), QStringLiteral("好友统计"));
        QCOMPARE(tabs->TabText(2), QStringLiteral("群统计"));
        QCOMPARE(tabs->TabText(3), QStringLiteral("邀请统计"));
        QCOMPARE(tabPage->FansTabIndex(), 1);
        QCOMPARE(tabPage->ActiveTabIndex(), 2);
        QCOMPARE(tabPage->InviteTabIndex(), 3);
    }

    void tabClicks()
    {
        auto* page = static_cast<CMainPage*>(m_plugin.mainPage());
        CStatisticTabPage* tabPage = page->TabPage();
        // The spy's first argument is the request path. Clicking the friends tab must start
        // exactly one request, and it must be for /stat/report.
        QSignalSpy requests(CStatisticHttpMgr::Instance(), &CHttpMgr::sgnRequestStarted);
        tabPage->OnTabClicked(tabPage->FansTabIndex());
        QCOMPARE(requests.count(), 1);
        QCOMPARE(requests.first().first().toString(), QStringLiteral("/stat/report"));

        // The invitation page checks the settings again on each click. With no invitation groups
        // left it shows its empty state, and once kRoomC is added, the next click leaves that
        // state.
        CPluginCfgMgr::Instance()->RemoveInviteRoom(kRoomA);
        CPluginCfgMgr::Instance()->RemoveInviteRoom(kRoomB);
        tabPage->OnTabClicked(tabPage->InviteTabIndex());
        QVERIFY(tabPage->InvitePage()->IsShowingEmptyState());
        CPluginCfgMgr::Instance()->AddInviteRoom(kRoomC);
        tabPage->OnTabClicked(tabPage->InviteTabIndex());
        QVERIFY(!tabPage->InvitePage()->IsShowingEmptyState());
    }

    void reportLoadSendsCounts()
    {
        // A load of the conversation report first has the counter send what it holds, and
        // waits for it as the group summary's refresh does.
        auto* page = static_cast<CMainPage*>(m_plugin.mainPage());
        CChatStatisticPage* report = page->TabPage()->ChatPage();
        // The report waits exactly as long as the group summary's refresh delay.
        QCOMPARE(report->CountsWait(), CActiveQueryState::kRefreshDelayMs);
        CActiveDataThread* counter = CActiveLogicMgr::Instance()->GetDataThread();
        const QDateTime now = QDateTime::currentDateTime();
        // The message added here counts as pending only after the tick at +1 s. After the report's
        // sgnCountsWanted signal, the tick at +2 s brings the pending count from 1 to 0.
        counter->Begin(now);
        counter->Tick(now);
        counter->AddRecvMsg(QVnRecvMsg(now.toSecsSinceEpoch(), kRoomA, QStringLiteral("wxid_amy"), QVnRecvMsg::TextMsg,
                                       QStringLiteral("早")));
        counter->Tick(now.addSecs(1));
        QCOMPARE(counter->PendingCount(), 1);
        emit report->sgnCountsWanted();
        counter->Tick(now.addSecs(2));
        QCOMPARE(counter->PendingCount(), 0);
    }

    // An empty name falls back to the "style" sheet, and a name with no matching resource leaves
    // an empty sheet.
    void styleSheets_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("resource");
        QTest::newRow("empty name: style") << QString() << "style";
        QTest::newRow("blue") << "blue_style" << "blue_style";
        QTest::newRow("no such sheet") << "no_such" << "";
    }

    void styleSheets()
    {
        QFETCH(QString, name);
        QFETCH(QString, resource);
        const QString expected = resource.isEmpty() ? QString() : Resource(resource);
        // Makes sure each named resource really exists. Without this check, a wrong resource path
        // would make both sides empty and the comparison would pass for nothing.
        QVERIFY(resource.isEmpty() || !expected.isEmpty());
        QWidget* page = m_plugin.mainPage();
        m_plugin.SetStyleSheet(name);
        // One call sets the same sheet in three places: the static StyleSheet(), the main page,
        // and the activity page inside it.
        QCOMPARE(CZIRiviRevorurur::StyleSheet(), expected);
        QCOMPARE(page->styleSheet(), expected);
        QCOMPARE(static_cast<CMainPage*>(page)->TabPage()->ActivePage()->styleSheet(), expected);
    }

    void stopBeforeStartThenLifecycle()
    {
        CPluginCfgMgr::Instance()->SetActiveRoomList({kRoomA});
        // Stopping before any start is allowed. The check below shows it resets the active list
        // that was set on the line above.
        m_plugin.StopWork(); // creates the page, resets the settings
        QVERIFY(m_plugin.mainPage());
        QVERIFY(CPluginCfgMgr::Instance()->ActiveRoomList().isEmpty());

        m_plugin.StartWork();
        auto* page = static_cast<CMainPage*>(m_plugin.mainPage());
        QCOMPARE(page->TabPage()->TabWidget()->CurrentIndex(), 0);
        m_plugin.StopWork();
        m_plugin.StartWork();
        m_plugin.StopWork();

        m_plugin.Release();
        // After Release the settings singleton no longer exists, and a second Release changes
        // nothing. QPointer then confirms that mainPage() builds a new page with all four tabs.
        QVERIFY(!CPluginCfgMgr::Exists()); // released singletons stay released
        m_plugin.Release(); // twice is harmless
        QPointer<QWidget> fresh = m_plugin.mainPage();
        QVERIFY(fresh);
        QCOMPARE(static_cast<CMainPage*>(fresh.data())->TabPage()->TabWidget()->Count(), 4);
    }

private:
    QTemporaryDir m_home;
    CZIRiviRevorurur m_plugin;
    QList<QJsonObject> m_answers;
};

// QTEST_MAIN rather than the GUI-less form, because the tests create widgets.
QTEST_MAIN(TestPlugin)
#include "tst_zirivirevorurur.moc"

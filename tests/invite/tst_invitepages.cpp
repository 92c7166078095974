// The invitation tab against the real statserver with the demo world and the demo operator's
// settings: the page without groups, the rank over a range of days, search, export, the
// per-group settings dialog, clearing, and screenshots of every page in both looks.

#include "eventwait.h"
#include "statserverfixture.h"

#include "config/plugincfgmgr.h"
#include "export/csvwriter.h"
#include "invite/inviteconstants.h"
#include "invite/inviteelisttip.h"
#include "invite/inviteelistmodel.h"
#include "invite/invitelogicmgr.h"
#include "invite/invitenoroomwidget.h"
#include "invite/inviteresultproxymodel.h"
#include "invite/inviteresulttablemodel.h"
#include "invite/inviteroomdatawidget.h"
#include "config/inviteroomset.h"
#include "invite/inviteroomsetdialog.h"
#include "invite/inviteroomsettablemodel.h"
#include "invite/inviteroomsetwidget.h"
#include "invite/invitetabledatawidget.h"
#include "widgets/tabdatebutton.h"
#include "invite/invitewidgetcommand.h"
#include "invite/invitewidgetencourage.h"
#include "invite/roomblockusercfgdlg.h"
#include "invite/roominvitepage.h"
#include "plugin/zirivirevorurur.h"
#include "server/logicmgr.h"
#include "server/statistichttpmgr.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTextCodec>
#include <QVBoxLayout>
#include <animatedtextedit.h>
#include <filedialog.h>
#include <filterpopupfriendtime.h>
#include <hostlog.h>
#include <hostsettings.h>
#include <messagebox.h>
#include <vnsimulator.h>
#include <zuduvivo.h>

namespace {
// The longest time, in milliseconds, that any wait on the server may take.
constexpr int kWaitMs = 20000;
// The operator whose token is sent with every request.
const QString kOperator = QStringLiteral("wxid_op_lin");
// kFitness and kFruit are the two groups the demo settings list for invitations, in that order.
const QString kFitness = QStringLiteral("18900003@chatroom");
const QString kFruit = QStringLiteral("18900005@chatroom");
// A group outside the demo settings; its only invitations are the six dated ones seeded in
// initTestCase.
const QString kRangeRoom = QStringLiteral("18900001@chatroom");
const QString kRangeInviter = QStringLiteral("wxid_range_inviter");

// Polls until the statistics manager has no request pending, for at most kWaitMs. It returns false
// on timeout, so callers wrap it in QVERIFY and the assertions after it see the answers already
// applied.
bool Settled()
{
    return eventwait::For([]() { return CStatisticHttpMgr::Instance()->PendingCount() == 0; }, kWaitMs);
}

QString SourceDir()
{
    // Falls back to the path fixed at build time when the variable is not set.
    return qEnvironmentVariable("ZSTAT_SOURCE_DIR", QStringLiteral(SOURCE_DIR_FALLBACK));
}

QString ScreenshotDir()
{
    // Without ZSTAT_BUILD_DIR the pictures go under the current directory.
    const QString dir = qEnvironmentVariable("ZSTAT_BUILD_DIR", QStringLiteral(".")) + QStringLiteral("/screenshots");
    // mkpath also creates missing parents and succeeds when the folder already exists.
    QDir().mkpath(dir);
    return dir;
}

// Tips of earlier steps would sit in the pictures.
void CloseTips()
{
    // Matches by class name with inherits, so subclasses of CTipLabel are hidden too; hidden tips
    // are not deleted.
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->inherits("CTipLabel"))
            widget->hide();
}

// Returns an empty object when the file cannot be opened; unparsable JSON or a top-level array
// also gives an empty object, so one isEmpty check by the caller covers every failure.
QJsonObject ReadJson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Collects the text of each tip the host log recorded for exactly this widget. init clears the
// log's memory, so only the current test's tips are found.
QStringList TipsNear(const QWidget* widget)
{
    QStringList texts;
    for (const CHostLog::Entry& entry : CHostLog::Entries())
        if (entry.kind == CHostLog::Tip && entry.widget == widget)
            texts.append(entry.text);
    return texts;
}

// The questions and notices the page asked, answered with one button.
struct Boxes
{
    QStringList titles;
    QStringList texts;
    // The hook keeps a pointer to this Boxes, so the object must outlive every box the page shows;
    // cleanup removes the hook before the next test.
    void Answer(QMessageBox::StandardButton button)
    {
        CMessageBox::SetAnswerHook([this, button](const QString& title, const QString& text) {
            titles << title;
            texts << text;
            return button;
        });
    }
};

// Builds one invitation record of room, inviter, invitee and time.
CLocalInviteDetail Detail(const QString& room, const QString& inviter, const QString& invitee, const QDateTime& time)
{
    CLocalInviteDetail detail;
    detail.strRoomWxid = room;
    detail.strInviterWxid = inviter;
    detail.strInviteeWxid = invitee;
    detail.dtTime = time;
    return detail;
}
} // namespace

class TestInvitePages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void noGroupShowsWhatToDo();
    void rankOverDays_data();
    void rankOverDays();
    void sharedDatePicker();
    void lateAnswerForAnotherGroup();
    void groupColumnOverAllGroups();
    void searchWords_data();
    void searchWords();
    void exportVisibleRows_data();
    void exportVisibleRows();
    void emptyRoomSetting_data();
    void emptyRoomSetting();
    void roomSettingSaved_data();
    void roomSettingSaved();
    void roomSettingDeleted_data();
    void roomSettingDeleted();
    void blockListSaved();
    void encourageLine_data();
    void encourageLine();
    void defaultSwitch_data();
    void defaultSwitch();
    void screenshots_data();
    void screenshots();
    void clearing_data();
    void clearing();

private:
    // Makes a group current on the facade and waits until its queries are answered; an empty id
    // stands for all groups.
    void ShowRoom(const QString& room);

    // Data directory of the host for the whole run.
    QTemporaryDir m_home;
    // Folder offered for exports; each test removes the files it writes there.
    QTemporaryDir m_exports;
    // The statistics server the pages talk to, started in initTestCase.
    StatServerFixture m_server;
    // The demo settings as read from disk; tests that change the settings parse them again to
    // restore them.
    QJsonObject m_settings;
    // Parent of the page; deleting it deletes the page as well.
    QWidget* m_main = nullptr;
    CRoomInvitePage* m_page = nullptr;
};

void TestInvitePages::initTestCase()
{
    QVERIFY(m_home.isValid());
    // The home path is set before the world file loads and before the server starts.
    qputenv("VANTOR_HOME", m_home.path().toUtf8());
    CHostSettings::SetDataDir(m_home.path());
    QString error;
    // On failure the loader's error text becomes the failure message.
    QVERIFY2(CVnSimulator::LoadWorldFile(SourceDir() + QStringLiteral("/examples/world.json"), &error), qPrintable(error));
    QVERIFY2(m_server.start(&error), qPrintable(error));
    // The URL and the token are only known once the server is running, so both variables are set
    // after start.
    qputenv("VANTOR_STAT_URL", m_server.baseUrl().toUtf8());
    qputenv("VANTOR_STAT_TOKEN", m_server.token(kOperator).toUtf8());
    // Export tests expect the save dialog's suggested path in this folder.
    qApp->setProperty("export_path", m_exports.path());

    // The demo operator's settings, on the server as the seed script puts them.
    m_settings = ReadJson(SourceDir() + QStringLiteral("/examples/demo-settings.json"));
    QVERIFY(!m_settings.isEmpty());
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    cfg->ParseCfg(m_settings);
    // The rest of the file assumes exactly these two groups, in this order.
    QCOMPARE(cfg->InviteRoomList(), (QStringList{kFitness, kFruit}));
    CLogicMgr* facade = CLogicMgr::Instance();
    // Pushes the settings and the invitation groups to the server, then waits until both are
    // stored.
    facade->SetPluginCfg(false, {});
    facade->AddKboInviteRoomList(cfg->InviteRoomList(), false);
    QVERIFY(Settled());

    // The demo world's invitations as uploaded history over the last three weeks, and the demo
    // scenario's joins as live reports.
    const QJsonObject world = ReadJson(SourceDir() + QStringLiteral("/examples/world.json"));
    // Each member with an inviter gets a time going back i % 21 days from today at 10:00, plus i
    // minutes. For example, i = 22 gives one day back at 10:22, so the history spreads over 21
    // days.
    const QDateTime base(QDate::currentDate(), QTime(10, 0));
    for (const QJsonValue& roomValue : world.value(QStringLiteral("rooms")).toArray()) {
        const QJsonObject room = roomValue.toObject();
        const QString id = room.value(QStringLiteral("id")).toString();
        if (id != kFitness && id != kFruit)
            continue;
        QList<CLocalInviteDetail> details;
        int i = 0;
        for (const QJsonValue& memberValue : room.value(QStringLiteral("members")).toArray()) {
            const QJsonObject member = memberValue.toObject();
            const QString inviter = member.value(QStringLiteral("inviter")).toString();
            // Members without an inviter are skipped and do not advance i.
            if (inviter.isEmpty())
                continue;
            details << Detail(id, inviter, member.value(QStringLiteral("wxid")).toString(),
                              base.addDays(-(i % 21)).addSecs(i * 60));
            ++i;
        }
        // One upload per group, with all of its records at once.
        facade->OnInviteDetailUploading(id, details);
    }
    QFile scenario(SourceDir() + QStringLiteral("/examples/demo-scenario.jsonl"));
    QVERIFY(scenario.open(QIODevice::ReadOnly));
    // The scenario file holds one JSON object per line; lines that fail to parse give an empty
    // object whose event is empty and is skipped.
    while (!scenario.atEnd()) {
        const QJsonObject event = QJsonDocument::fromJson(scenario.readLine()).object();
        if (event.value(QStringLiteral("event")).toString() != QLatin1String("join"))
            continue;
        const QString room = event.value(QStringLiteral("room")).toString();
        for (const QJsonValue& value : event.value(QStringLiteral("members")).toArray()) {
            const QJsonObject member = value.toObject();
            const QString wxid = member.value(QStringLiteral("wxid")).toString();
            const QString inviter = member.value(QStringLiteral("inviter")).toString();
            // Every joining member enters the simulated world, but only joins into invitation
            // groups are reported to the server.
            CVnSimulator::AddMembers(room, {{wxid, member.value(QStringLiteral("name")).toString(), inviter}});
            if (cfg->InviteRoomList().contains(room))
                facade->SetKboInviteEnterRoom(room, inviter, wxid);
        }
    }
    // One inviter of a group outside the demo on three days, for the rank over days.
    facade->OnInviteDetailUploading(
        kRangeRoom, {Detail(kRangeRoom, kRangeInviter, QStringLiteral("wxid_r1"), QDateTime(QDate(2026, 3, 1), QTime(9, 0))),
                     Detail(kRangeRoom, kRangeInviter, QStringLiteral("wxid_r2"), QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59))),
                     Detail(kRangeRoom, kRangeInviter, QStringLiteral("wxid_r3"), QDateTime(QDate(2026, 3, 2), QTime(0, 0))),
                     Detail(kRangeRoom, kRangeInviter, QStringLiteral("wxid_r4"), QDateTime(QDate(2026, 3, 2), QTime(12, 0))),
                     Detail(kRangeRoom, kRangeInviter, QStringLiteral("wxid_r5"), QDateTime(QDate(2026, 3, 2), QTime(18, 0))),
                     Detail(kRangeRoom, kRangeInviter, QStringLiteral("wxid_r6"), QDateTime(QDate(2026, 3, 3), QTime(8, 0)))});
    QVERIFY(Settled());
    // Any error logged while seeding fails here, with the errors as the message.
    QVERIFY2(CHostLog::Texts(CHostLog::Error).isEmpty(), qPrintable(CHostLog::Texts(CHostLog::Error).join('\n')));

    // The manager reads the settings again only after they and the data are in place, and before
    // the page that shows them is built.
    CInviteLogicMgr::Instance()->Reload();
    m_main = new QWidget;
    m_main->setObjectName(QStringLiteral("CMainPage"));
    // The wide size that screenshots restores after its narrow picture.
    m_main->resize(1180, 720);
    auto* layout = new QVBoxLayout(m_main);
    layout->setContentsMargins(0, 0, 0, 0);
    m_page = new CRoomInvitePage(m_main);
    layout->addWidget(m_page);
    // Starts the page's queries before it is shown; Settled then waits until they are answered.
    m_page->StartWork();
    m_main->show();
    QVERIFY(Settled());
}

void TestInvitePages::init()
{
    // Clears the log memory, so tip and error checks see only this test's entries.
    CHostLog::ClearMemory();
    CMessageBox::SetAnswerHook({});
    // Without a hook of its own, a test's save dialog gets an empty path.
    CFileDialog::SetSaveHook([](const QString&, const QString&, const QString&) { return QString(); });
}

void TestInvitePages::cleanup()
{
    // The hooks capture Boxes objects and locals of the test just run, so they are removed before
    // those go out of scope.
    CMessageBox::SetAnswerHook({});
    CFileDialog::SetSaveHook({});
    // The next test must not receive this test's answers.
    QVERIFY(Settled());
}

void TestInvitePages::cleanupTestCase()
{
    // Work stops before the page is deleted together with m_main.
    if (m_page)
        m_page->StopWork();
    delete m_main;
    // The singletons are destroyed in order: the invitation manager, then the facade, then the
    // configuration.
    CInviteLogicMgr::Instance()->Stop();
    CInviteLogicMgr::DestroyInstance();
    CLogicMgr::DestroyInstance();
    CPluginCfgMgr::DestroyInstance();
}

void TestInvitePages::ShowRoom(const QString& room)
{
    CLogicMgr::Instance()->SetCurInviteRoom(room);
    QVERIFY(Settled());
}

// Without invitation groups the tab says so and offers to choose some.
void TestInvitePages::noGroupShowsWhatToDo()
{
    // initTestCase left two groups, so the tab starts on the data page.
    QCOMPARE(m_page->Stack()->currentWidget()->objectName(), QStringLiteral("pageRoomData"));
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    // Kept so the groups can be restored at the end.
    const QJsonObject saved = cfg->ToJson();
    for (const QString& room : cfg->InviteRoomList())
        cfg->RemoveInviteRoom(room);
    // The page learns the new count of groups, here 0, only through this call.
    m_page->OnInviteRoomChanged(cfg->InviteRoomCount());
    QVERIFY(m_page->IsShowingEmptyState());
    QCOMPARE(m_page->Stack()->currentWidget()->objectName(), QStringLiteral("pageNoRoom"));
    QStringList texts;
    for (const QLabel* label : m_page->NoRoomPage()->findChildren<QLabel*>())
        texts << label->text();
    QVERIFY(texts.contains(QStringLiteral("暂无监控群，请先")));
    const auto* button = m_page->NoRoomPage()->findChild<QPushButton*>(QStringLiteral("pbtnSelectRoom"));
    QVERIFY(button && button->isVisible());
    QCOMPARE(button->text(), QStringLiteral("设置监控群"));

    // Refreshing without groups asks nothing.
    QVERIFY(Settled());
    m_page->DataPage()->TableWidget()->OnRefreshClicked();
    QCOMPARE(CStatisticHttpMgr::Instance()->PendingCount(), 0);

    // Restores both groups, and the page returns to the data page.
    cfg->ParseCfg(saved);
    m_page->OnInviteRoomChanged(cfg->InviteRoomCount());
    QCOMPARE(m_page->Stack()->currentWidget()->objectName(), QStringLiteral("pageRoomData"));
}

void TestInvitePages::rankOverDays_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<int>("invitations");

    // Invalid dates mean no limit, so all six invitations count. The first day's two include the
    // one at its last second; the next two days give three plus one, including the one at
    // midnight; the week after the last invitation has none.
    QTest::newRow("all time") << QDate() << QDate() << 6;
    QTest::newRow("first day, both ends of it") << QDate(2026, 3, 1) << QDate(2026, 3, 1) << 2;
    QTest::newRow("two of three days") << QDate(2026, 3, 2) << QDate(2026, 3, 3) << 4;
    QTest::newRow("a week without any") << QDate(2026, 3, 4) << QDate(2026, 3, 10) << 0;
}

// The date button's range reaches the server, which counts only the invitations of those days.
void TestInvitePages::rankOverDays()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(int, invitations);

    CInviteTableDataWidget* table = m_page->DataPage()->TableWidget();
    ShowRoom(kRangeRoom);
    // Connected before the range is set, so the answer cannot arrive unseen.
    QSignalSpy answered(CLogicMgr::Instance(), &CLogicMgr::sgnKboInviteResultQueryed);
    table->SetDateRange(start, end);
    QVERIFY(answered.wait(kWaitMs));
    QVERIFY(Settled());
    const QList<InviteResult> rows = CInviteLogicMgr::Instance()->ResultModel()->Rows();
    if (invitations == 0) {
        QVERIFY(rows.isEmpty());
        // The table stays, so another range can be chosen.
        QVERIFY(!m_page->DataPage()->IsShowingNoData());
    } else {
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().member_wxid, kRangeInviter);
        // Each of the six records has a different invitee, so the total and the distinct count are
        // equal.
        QCOMPARE(rows.first().invite_number, invitations);
        QCOMPARE(rows.first().invite_people_number, invitations);
    }
    // Back to all time, so later tests see the whole rank.
    table->SetDateRange(QDate(), QDate());
    QVERIFY(Settled());
}

// The rank's date button opens the same picker as the activity pages; its quick choice becomes
// the rank's days, and the button's clear mark goes back to all time.
void TestInvitePages::sharedDatePicker()
{
    CInviteTableDataWidget* table = m_page->DataPage()->TableWidget();
    ShowRoom(kRangeRoom);
    // The picker opens as a child of the table widget, where findChild finds it.
    table->OnDateIconClicked();
    auto* picker = table->findChild<CFilterPopupFriendTime*>();
    QVERIFY(picker);
    QVERIFY(picker->isVisible());
    const QDate today(2026, 3, 10);
    // A fixed today makes the preset's range the same on every run: the last seven days end today
    // and start six days earlier.
    picker->SetToday(today);
    QSignalSpy answered(CLogicMgr::Instance(), &CLogicMgr::sgnKboInviteResultQueryed);
    picker->ChoosePreset(CFilterPopupFriendTime::kLast7Days);
    QCOMPARE(table->RangeStart(), QDate(2026, 3, 4));
    QCOMPARE(table->RangeEnd(), today);
    QCOMPARE(table->findChild<CTabDateButton*>()->Text(), QStringLiteral("2026.03.04-03.10"));
    QVERIFY(answered.wait(kWaitMs));
    QVERIFY(Settled());
    // All invitations of the range group fall before that week, so the answer holds no rows.
    QVERIFY(CInviteLogicMgr::Instance()->ResultModel()->Rows().isEmpty()); // no invitation those days
    // Clearing the button leaves an invalid start, which means all time again.
    table->OnDateCleared();
    QVERIFY(!table->RangeStart().isValid());
    QVERIFY(Settled());
}

// An answer for a group chosen before arrives after the current group's: the table ends with
// the current group's rank.
void TestInvitePages::lateAnswerForAnotherGroup()
{
    ShowRoom(kFruit);
    // The query for kFitness goes out after kFruit's answer; every row left in the table must
    // still belong to kFruit, the group being shown.
    CLogicMgr::Instance()->GetKboInviteRank(kFitness, QString(), true);
    QVERIFY(Settled());
    const QList<InviteResult> rows = CInviteLogicMgr::Instance()->ResultModel()->Rows();
    QVERIFY(!rows.isEmpty());
    for (const InviteResult& row : rows)
        QCOMPARE(row.group_wxid, kFruit);
}

// Over all groups a line adds up an inviter's groups and names them; one group's rank needs
// no such column.
void TestInvitePages::groupColumnOverAllGroups()
{
    const QTableView* view = m_page->DataPage()->TableWidget()->findChild<QTableView*>(QStringLiteral("tableView"));
    QVERIFY(view);
    CInviteResultTableModel* model = CInviteLogicMgr::Instance()->ResultModel();
    // With no current group the rank covers all groups, so the group column is shown.
    ShowRoom(QString());
    QVERIFY(model->CoversSeveralGroups());
    QVERIFY(!view->isColumnHidden(InviteConstants::kColGroup));
    QCOMPARE(model->headerData(InviteConstants::kColGroup, Qt::Horizontal).toString(), QStringLiteral("所在群"));
    QSet<QString> groups;
    for (int row = 0; row < model->rowCount(); ++row) {
        // Groups() lists the inviter's groups, first one first.
        const QStringList lineGroups = model->Rows().at(row).Groups();
        QVERIFY(!lineGroups.isEmpty());
        const QModelIndex cell = model->index(row, InviteConstants::kColGroup);
        const QString first = ZUdUvivo::Instance()->NickName(lineGroups.first(), QString());
        QVERIFY(cell.data().toString().startsWith(first));
        if (lineGroups.size() > 1)
            QCOMPARE(cell.data().toString(), QStringLiteral("%1 等%2个群").arg(first).arg(lineGroups.size()));
        for (const QString& group : lineGroups) {
            // The tooltip names every group, each with its id in full-width parentheses.
            QVERIFY(cell.data(Qt::ToolTipRole).toString().contains(QStringLiteral("（%1）").arg(group)));
            groups.insert(group);
        }
    }
    // At least two groups must occur across the lines, or the column is not really tested.
    QVERIFY(groups.size() > 1);
    ShowRoom(kFruit);
    // A single group's rank hides the column again.
    QVERIFY(model->rowCount() > 0);
    QVERIFY(!model->CoversSeveralGroups());
    QVERIFY(view->isColumnHidden(InviteConstants::kColGroup));
}

void TestInvitePages::searchWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");

    // The names are "王 小明", "小明 王" and "王大明". "王 明" finds the first and third, since any text may
    // lie between the words, and the reversed words find only the second. The spaces and tab leave
    // just the words wxid and s3.
    QTest::newRow("nothing typed") << "" << QStringList{"wxid_s1", "wxid_s2", "wxid_s3"};
    QTest::newRow("two words in order") << "王 明" << QStringList{"wxid_s1", "wxid_s3"};
    QTest::newRow("two words the other way") << "明 王" << QStringList{"wxid_s2"};
    QTest::newRow("runs of white space") << "  wxid \t s3 " << QStringList{"wxid_s3"};
    QTest::newRow("case does not matter") << "WXID_S2" << QStringList{"wxid_s2"};
    QTest::newRow("no such member") << "王 赵" << QStringList{};
}

// Words of the search must occur in the given order, anything in between.
void TestInvitePages::searchWords()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);

    QList<InviteResult> rows;
    const QStringList names = {QStringLiteral("王 小明"), QStringLiteral("小明 王"), QStringLiteral("王大明")};
    for (int i = 0; i < names.size(); ++i) {
        InviteResult row;
        row.member_wxid = QStringLiteral("wxid_s%1").arg(i + 1);
        row.member_name = names.at(i);
        row.rank = i + 1;
        rows << row;
    }
    // The rows go into the manager's model, the one the page's table shows.
    CInviteLogicMgr::Instance()->ResultModel()->SetRows(rows);
    auto* edit = m_page->DataPage()->TableWidget()->findChild<QLineEdit*>(QStringLiteral("lineEditSearch"));
    QVERIFY(edit);
    edit->clear();
    edit->setText(text);
    // setText emits no textEdited, so the Return key is what submits the typed text here.
    QTest::keyClick(edit, Qt::Key_Return);
    const QAbstractItemModel* shown = m_page->DataPage()->TableWidget()->TableView()->model();
    QStringList wxids;
    for (int row = 0; row < shown->rowCount(); ++row)
        wxids << shown->index(row, 2).data().toString();
    QCOMPARE(wxids, found);
    edit->clear();
}

void TestInvitePages::exportVisibleRows_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("folder");

    QTest::newRow("search shows nothing") << "nobody-by-this-name" << false << QString();
    QTest::newRow("whole rank") << "" << true << QString();
    QTest::newRow("folder gone: says so, no file") << "" << false << QStringLiteral("gone");
}

// An empty filtered table is not exported; otherwise the visible rows go to a GBK CSV file.
void TestInvitePages::exportVisibleRows()
{
    QFETCH(QString, search);
    QFETCH(bool, written);
    QFETCH(QString, folder);

    ShowRoom(kFruit);
    CInviteTableDataWidget* table = m_page->DataPage()->TableWidget();
    // Filters the table directly, as typing in the search box would.
    table->OnSearchTextEdited(search);
    Boxes boxes;
    boxes.Answer(QMessageBox::Ok);
    QStringList asked;
    // The file name holds a comma and quotes. In the folder case the subfolder does not exist
    // under m_exports, so writing must fail.
    const QString target = m_exports.filePath(folder.isEmpty() ? QStringLiteral("rank, \"fruit\".csv")
                                                               : folder + QStringLiteral("/rank.csv"));
    // Records caption, suggested path and filter, then answers with the target. It captures locals
    // by reference, which is why cleanup removes it.
    CFileDialog::SetSaveHook([&](const QString& caption, const QString& path, const QString& filter) {
        asked << caption << path << filter;
        return target;
    });
    table->OnExportDataClicked();
    // The filter is removed at once, before any assertion can end the test early.
    table->OnSearchTextEdited(QString());

    // Each case shows exactly one box: the failure, the empty table, or the success message.
    QCOMPARE(boxes.titles.size(), 1);
    if (!folder.isEmpty()) {
        QCOMPARE(boxes.titles.first(), QStringLiteral("提示信息"));
        QCOMPARE(boxes.texts.first(), QStringLiteral("保存文件失败：%1").arg(QDir::toNativeSeparators(target)));
        QVERIFY(!QFile::exists(target));
        return;
    }
    if (!written) {
        QCOMPARE(boxes.titles.first(), QStringLiteral("提示信息"));
        QCOMPARE(boxes.texts.first(), QStringLiteral("当前显示的记录为空，请重新查询"));
        // With nothing to export the save dialog is never opened.
        QVERIFY(asked.isEmpty());
        QVERIFY(!QFile::exists(target));
        return;
    }
    QCOMPARE(asked.size(), 3);
    QCOMPARE(asked.at(0), QStringLiteral("保存"));
    // The suggested name starts with 邀请统计 and sits in the folder given as export_path.
    QVERIFY2(QFileInfo(asked.at(1)).fileName().startsWith(QStringLiteral("邀请统计")), qPrintable(asked.at(1)));
    QCOMPARE(QFileInfo(asked.at(1)).absolutePath(), QDir(m_exports.path()).absolutePath());
    QCOMPARE(asked.at(2), QStringLiteral("Text files (*.csv)"));
    QCOMPARE(boxes.titles.first(), QStringLiteral("群邀请统计导出完成"));
    QCOMPARE(boxes.texts.first(),
             QStringLiteral("已导出保存到文件<a href='file:///%1'>%1</a>").arg(QDir::toNativeSeparators(target)));

    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is GBK-encoded, with CRLF line ends; the trailing empty line is dropped by the
    // split.
    const QString content = QTextCodec::codecForName("GBK")->toUnicode(file.readAll());
    const QStringList lines = content.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const int rows = CInviteLogicMgr::Instance()->ResultModel()->rowCount();
    QVERIFY(rows > 3);
    // One header line plus one line per row of the rank.
    QCOMPARE(lines.size(), rows + 1);
    // The export has nine columns, more than the table shows: account, own nickname, friend remark
    // and group nickname.
    QCOMPARE(lines.first(), QStringLiteral("排行榜,成员ID,成员账号,成员自昵称,成员好友备注,成员群昵称,邀请总次数,去重邀请人数,去重有效人数"));
    // GBK has no emoji: they come back as "?", as in any GBK file.
    QTextCodec* gbk = QTextCodec::codecForName("GBK");
    // ExportRows holds the header first, matching the file's first line. Each expected row goes
    // through GBK and back, so characters lost in the file are lost on both sides.
    const QList<QStringList> expected = table->ExportRows();
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(lines.at(i), gbk->toUnicode(gbk->fromUnicode(CCsvWriter::Row(expected.at(i)))));
    QVERIFY(lines.at(1).startsWith(QStringLiteral("NO.1,")));
    // Removed, because the next data row checks that the same target name does not exist.
    QFile::remove(target);
}

void TestInvitePages::emptyRoomSetting_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("No keeps everything") << int(QMessageBox::No);
    QTest::newRow("Yes drops the group's own setting") << int(QMessageBox::Yes);
}

// Saving a group's setting with neither command nor encouragement asks before dropping it.
void TestInvitePages::emptyRoomSetting()
{
    QFETCH(int, answer);

    CInviteRoomSet* set = CPluginCfgMgr::Instance()->FindRoomSet(kFitness);
    QVERIFY(set);
    // Both texts on, and a delay other than 5, so that resetting the setting shows in every field.
    set->room_is_setted = true;
    set->command_is_open = true;
    set->command_value = QStringLiteral("排行");
    set->encourage_is_open = true;
    set->encourage_value = QStringLiteral("谢谢");
    set->encourage_delay_seconds = 12;
    const QJsonObject before = set->ToJson();

    // A dialog on the stack, built for one group.
    CInviteRoomSetDialog dlg(kFitness, m_main);
    QCOMPARE(dlg.Title(), QStringLiteral("单群设置【健身打卡 💪 每日一练】"));
    dlg.findChild<QLineEdit*>(QString(), Qt::FindChildrenRecursively); // editors are built
    // Clears every line edit of the command editor.
    for (QLineEdit* edit : dlg.CommandEditor()->findChildren<QLineEdit*>())
        edit->clear();
    dlg.EncourageEditor()->TextEdit()->clear();
    QVERIFY(!dlg.CommandEditor()->IsValid(false));
    QVERIFY(!dlg.EncourageEditor()->IsValid(false));

    Boxes boxes;
    boxes.Answer(QMessageBox::StandardButton(answer));
    dlg.OnSaveClicked();
    // Exactly one question, whatever the answer.
    QCOMPARE(boxes.titles, QStringList{QStringLiteral("删除提示")});
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("口令和鼓励语都为空，是否删除该群设置？")});
    // No rejects the dialog and leaves the setting, field for field, as it was, with nothing sent.
    if (answer == QMessageBox::No) {
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(set->ToJson(), before);
        QCOMPARE(CStatisticHttpMgr::Instance()->PendingCount(), 0);
        return;
    }
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(!set->room_is_setted);
    QVERIFY(set->command_value.isEmpty());
    QVERIFY(set->encourage_value.isEmpty());
    // The reset puts the delay from 12 back to 5.
    QCOMPARE(set->encourage_delay_seconds, 5);
    QVERIFY(Settled());
    QVERIFY2(CHostLog::Texts(CHostLog::Error).isEmpty(), qPrintable(CHostLog::Texts(CHostLog::Error).join('\n')));
    // Back to the demo's setting for the pages that follow.
    CPluginCfgMgr::Instance()->ParseCfg(m_settings);
    CLogicMgr::Instance()->SetPluginCfg(false, {});
}

void TestInvitePages::roomSettingSaved_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("encourage");

    QTest::newRow("command only") << "我的排名" << "";
    QTest::newRow("encouragement only") << "" << "谢谢邀请";
    QTest::newRow("both") << "查排名" << "欢迎新朋友";
}

// A group's own setting from the dialog: what the editors hold, marked as the group's own.
void TestInvitePages::roomSettingSaved()
{
    QFETCH(QString, command);
    QFETCH(QString, encourage);

    CInviteRoomSet* set = CPluginCfgMgr::Instance()->FindRoomSet(kFruit);
    QVERIFY(set);
    // The demo gives kFruit no setting of its own, so saving is what sets the flag.
    QVERIFY(!set->room_is_setted);
    CInviteRoomSetDialog dlg(kFruit, m_main);
    QLineEdit* edit = dlg.CommandEditor()->findChild<QLineEdit*>();
    QVERIFY(edit);
    edit->setText(command);
    dlg.EncourageEditor()->TextEdit()->setPlainText(encourage);
    Boxes boxes;
    // No question is expected; if one came, it would be answered No and the checks below would
    // fail.
    boxes.Answer(QMessageBox::No);
    dlg.OnSaveClicked();
    QVERIFY(boxes.texts.isEmpty());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(set->room_is_setted);
    QCOMPARE(set->command_value, command);
    QCOMPARE(set->encourage_value, encourage);
    // Each feature counts as open exactly when its text is not empty.
    QCOMPARE(CPluginCfgMgr::Instance()->IsCommandOpen(kFruit), !command.isEmpty());
    QCOMPARE(CPluginCfgMgr::Instance()->IsEncourageOpen(kFruit), !encourage.isEmpty());
    QVERIFY(Settled());
    QVERIFY2(CHostLog::Texts(CHostLog::Error).isEmpty(), qPrintable(CHostLog::Texts(CHostLog::Error).join('\n')));
    // Back to the demo settings and the server's copy of them.
    CPluginCfgMgr::Instance()->ParseCfg(m_settings);
    CLogicMgr::Instance()->SetPluginCfg(false, {});
}

void TestInvitePages::roomSettingDeleted_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("No") << int(QMessageBox::No);
    QTest::newRow("Yes") << int(QMessageBox::Yes);
}

// "删除" on a group with its own setting asks, then makes the group follow the default.
void TestInvitePages::roomSettingDeleted()
{
    QFETCH(int, answer);

    CInviteRoomSetWidget* page = m_page->SetPage();
    // Fills the page, then the search narrows its proxy to the fitness group alone.
    page->OnInviteRoomInited();
    page->SetSearchText(QStringLiteral("健身"));
    QCOMPARE(page->Proxy()->rowCount(), 1);
    CInviteRoomSet* set = CPluginCfgMgr::Instance()->FindRoomSet(kFitness);
    // The demo gives kFitness its own setting, so there is something to delete.
    QVERIFY(set && set->room_is_setted);
    Boxes boxes;
    boxes.Answer(QMessageBox::StandardButton(answer));
    page->OnCfgDeletingClicked(page->Proxy()->index(0, 0));
    QCOMPARE(boxes.titles, QStringList{QStringLiteral("删除提示")});
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("删除该群单独设置后将使用默认设置，是否删除该群设置？")});
    // Only Yes clears the flag; the table row's IsSettedRole follows the setting.
    QCOMPARE(set->room_is_setted, answer != QMessageBox::Yes);
    QCOMPARE(page->Proxy()->index(0, 0).data(CInviteRoomSetTableModel::IsSettedRole).toBool(), answer != QMessageBox::Yes);
    QVERIFY(Settled());
    page->SetSearchText(QString());
    CPluginCfgMgr::Instance()->ParseCfg(m_settings);
    CLogicMgr::Instance()->SetPluginCfg(false, {});
}

// The block list dialog stores the right-hand list and the manager's block model follows.
void TestInvitePages::blockListSaved()
{
    CRoomBlockUserCfgDlg dlg(m_main);
    // Starts from an empty block list.
    QCOMPARE(dlg.CountLabel()->text(), QStringLiteral("(0)"));
    dlg.SearchUser(QStringLiteral("王"));
    // At least two members must match, since two are checked below.
    QVERIFY(dlg.SearchModel()->rowCount() >= 2);
    const QString first = dlg.SearchModel()->item(0)->data(Qt::UserRole + 1).toString();
    // Checking two and unchecking the second leaves only the first blocked.
    dlg.SearchModel()->item(0)->setCheckState(Qt::Checked);
    dlg.SearchModel()->item(1)->setCheckState(Qt::Checked);
    dlg.SearchModel()->item(1)->setCheckState(Qt::Unchecked);
    QCOMPARE(dlg.BlockedUsers(), QStringList{first});
    QCOMPARE(dlg.CountLabel()->text(), QStringLiteral("(1)"));
    // Searching again marks who is blocked already.
    dlg.SearchUser(QStringLiteral("王"));
    QCOMPARE(dlg.SearchModel()->item(0)->checkState(), Qt::Checked);
    dlg.OnSaveClicked();
    QCOMPARE(CPluginCfgMgr::Instance()->BlockUserList(), QStringList{first});
    QVERIFY(CInviteLogicMgr::Instance()->IsEncourageBlocked(first));
    QVERIFY(Settled());
    QVERIFY2(CHostLog::Texts(CHostLog::Error).isEmpty(), qPrintable(CHostLog::Texts(CHostLog::Error).join('\n')));
    // Empties the block list again; Reload makes the manager's block model follow, and the
    // settings go back to the server.
    CPluginCfgMgr::Instance()->SetBlockUserList({});
    CInviteLogicMgr::Instance()->Reload();
    CLogicMgr::Instance()->SetPluginCfg(false, {});
}

void TestInvitePages::encourageLine_data()
{
    QTest::addColumn<bool>("defaultOn");
    QTest::addColumn<int>("ownOn");
    QTest::addColumn<QString>("line");
    const QString off = QStringLiteral("默认鼓励语未开启，开启后群成员邀请好友进群时会收到鼓励");
    // ownOn is how many of the two groups, counted from the first, turn on their own
    // encouragement. With the default on, the line names the default even though one group has its
    // own.
    QTest::newRow("nothing on") << false << 0 << off;
    QTest::newRow("one group's own") << false << 1 << QStringLiteral("默认鼓励语未开启，1个群的分群邀请设置开启了鼓励语");
    QTest::newRow("both groups' own") << false << 2 << QStringLiteral("默认鼓励语未开启，2个群的分群邀请设置开启了鼓励语");
    QTest::newRow("the default") << true << 1 << QStringLiteral("默认鼓励语：欢迎新朋友");
}

// Over all groups the line says which encouragement is on: the default, or else the groups'
// own, rather than "not on" while a group sends its own.
void TestInvitePages::encourageLine()
{
    QFETCH(bool, defaultOn);
    QFETCH(int, ownOn);
    QFETCH(QString, line);
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    const QStringList rooms = cfg->InviteRoomList();
    QCOMPARE(rooms.size(), 2);
    CInviteRoomSet* def = cfg->GetDefaultRoomSet();
    // Copies of the default and of each group's setting, for restoring.
    const CInviteRoomSet savedDefault = *def;
    QList<CInviteRoomSet> savedRooms;
    def->encourage_is_open = defaultOn;
    def->encourage_value = QStringLiteral("欢迎新朋友");
    for (int i = 0; i < rooms.size(); ++i) {
        CInviteRoomSet* set = cfg->FindRoomSet(rooms.at(i));
        QVERIFY(set);
        savedRooms.append(*set);
        set->room_is_setted = true;
        set->encourage_is_open = i < ownOn;
        set->encourage_value = i < ownOn ? QStringLiteral("谢谢[昵称]") : QString();
    }
    ShowRoom(QString());
    CInviteTableDataWidget* table = m_page->DataPage()->TableWidget();
    // The line is built from the changed settings, here over all groups.
    table->UpdateEncourageLine();
    auto* label = table->findChild<QLabel*>(QStringLiteral("labelEncourage"));
    *def = savedDefault;
    for (int i = 0; i < rooms.size(); ++i)
        *cfg->FindRoomSet(rooms.at(i)) = savedRooms.at(i);
    QVERIFY(label);
    QCOMPARE(label->toolTip(), line);
    // Rebuilt from the restored settings for the tests that follow.
    table->UpdateEncourageLine();
}

void TestInvitePages::defaultSwitch_data()
{
    QTest::addColumn<bool>("command");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("dialogOpens");

    QTest::newRow("command without keyword") << true << "" << true;
    QTest::newRow("command with keyword") << true << "邀请查询" << false;
    // Text of spaces alone counts as no text, so the dialog opens.
    QTest::newRow("encouragement without text") << false << "  " << true;
    QTest::newRow("encouragement with text") << false << "谢谢[昵称]" << false;
}

// Switching a default feature on without its text opens its dialog; closed without saving,
// the switch goes off again.
void TestInvitePages::defaultSwitch()
{
    QFETCH(bool, command);
    QFETCH(QString, value);
    QFETCH(bool, dialogOpens);

    CInviteRoomSet* def = CPluginCfgMgr::Instance()->GetDefaultRoomSet();
    const CInviteRoomSet saved = *def;
    // Both switches start off, then only the chosen feature gets the row's text.
    def->command_is_open = false;
    def->encourage_is_open = false;
    (command ? def->command_value : def->encourage_value) = value;
    CInviteRoomSetWidget* page = m_page->SetPage();
    // The switches are read from the default setting just changed.
    page->UpdateDefaultSwitches();
    QCheckBox* box = command ? page->CommandSwitch() : page->EncourageSwitch();
    QVERIFY(!box->isChecked());

    QString opened;
    // The dialog runs modally: close it, unsaved, as soon as it shows.
    QTimer::singleShot(0, this, [&opened]() {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = QString::fromLatin1(modal->metaObject()->className());
            static_cast<QDialog*>(modal)->reject();
        }
    });
    box->setChecked(true);
    QCoreApplication::processEvents();
    QCOMPARE(!opened.isEmpty(), dialogOpens);
    if (dialogOpens)
        QCOMPARE(opened, command ? QStringLiteral("CFormCommand") : QStringLiteral("CFormEncourage"));
    // A dialog closed unsaved leaves the switch and the flag off; with text present both turn on.
    QCOMPARE(box->isChecked(), !dialogOpens);
    QCOMPARE(command ? def->command_is_open : def->encourage_is_open, !dialogOpens);
    QVERIFY(Settled());
    QVERIFY2(CHostLog::Texts(CHostLog::Error).isEmpty(), qPrintable(CHostLog::Texts(CHostLog::Error).join('\n')));

    *def = saved;
    page->UpdateDefaultSwitches();
    CLogicMgr::Instance()->SetPluginCfg(false, {});
}

void TestInvitePages::screenshots_data()
{
    QTest::addColumn<QString>("style");
    QTest::newRow("green") << "style";
    QTest::newRow("blue") << "blue_style";
}

// Every page filled from the server, for a person to look at: <build>/screenshots.
void TestInvitePages::screenshots()
{
    QFETCH(QString, style);

    CZIRiviRevorurur plugin;
    plugin.SetStyleSheet(style);
    // The host widget takes the sheet of the chosen look, from CZIRiviRevorurur after
    // SetStyleSheet.
    m_main->setStyleSheet(CZIRiviRevorurur::StyleSheet());
    const QString dir = ScreenshotDir();
    CInviteRoomDataWidget* data = m_page->DataPage();

    // Without groups.
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    for (const QString& room : cfg->InviteRoomList())
        cfg->RemoveInviteRoom(room);
    // The page is told it has 0 groups and shows its no-group page.
    m_page->OnInviteRoomChanged(0);
    CloseTips();
    QVERIFY(m_main->grab().save(QStringLiteral("%1/invite_no_room_%2.png").arg(dir, style)));
    cfg->ParseCfg(m_settings);
    m_page->OnInviteRoomChanged(cfg->InviteRoomCount());
    CInviteTableDataWidget* table = data->TableWidget();

    // The rank of all groups, then of the fruit group.
    ShowRoom(QString());
    // Over all groups the rank must fill the picture with more than ten lines.
    QVERIFY(CInviteLogicMgr::Instance()->ResultModel()->rowCount() > 10);
    QCOMPARE(m_page->Stack()->currentWidget(), static_cast<QWidget*>(data));
    CloseTips();
    QVERIFY(m_main->grab().save(QStringLiteral("%1/invite_rank_all_%2.png").arg(dir, style)));
    ShowRoom(kFruit);
    table->OnRefreshClicked();
    QVERIFY(Settled());
    // After the answers arrive the refresh is done and the table's tip reports success.
    QVERIFY(!table->IsRefreshing());
    QVERIFY(TipsNear(table).contains(QStringLiteral("刷新成功")));
    CloseTips();
    QVERIFY(m_main->grab().save(QStringLiteral("%1/invite_rank_room_%2.png").arg(dir, style)));
    // Where a 1024x700 host window puts the page: every tool still in view.
    const QSize wide = m_main->size();
    // The minimum width must fit 658, or the resize below would be limited and the check
    // meaningless.
    QVERIFY2(m_main->minimumSizeHint().width() <= 658, qPrintable(QString::number(m_main->minimumSizeHint().width())));
    m_main->resize(658, 666);
    QCoreApplication::processEvents();
    for (QWidget* tool : {static_cast<QWidget*>(table->TableView()), m_main->findChild<QWidget*>(QStringLiteral("pbtnQuery"))}) {
        QVERIFY(tool && tool->isVisible());
        // Each tool's rectangle, mapped into m_main, must lie wholly inside it.
        QVERIFY(m_main->rect().contains(QRect(tool->mapTo(m_main, QPoint(0, 0)), tool->size())));
    }
    QVERIFY(m_main->grab().save(QStringLiteral("%1/invite_window_1024x700_%2.png").arg(dir, style)));
    // Back to the wide size for the remaining pictures.
    m_main->resize(wide);
    QCoreApplication::processEvents();

    // The last seven days only.
    const QDate today = QDate::currentDate();
    // Today and the six days before it, seven days in all.
    table->SetDateRange(today.addDays(-6), today);
    QVERIFY(Settled());
    CloseTips();
    QVERIFY(m_main->grab().save(QStringLiteral("%1/invite_rank_days_%2.png").arg(dir, style)));
    table->SetDateRange(QDate(), QDate());
    QVERIFY(Settled());

    // Who the first inviter brought in.
    const QAbstractItemModel* shown = table->TableView()->model();
    // The first row in the table's current order; column 2 is the id and column 1 the name.
    const QString wxid = shown->index(0, 2).data().toString();
    const QString name = shown->index(0, 1).data().toString();
    // Opens the list of the members this inviter brought in.
    table->OnClickRecord(wxid, name, m_main->mapToGlobal(QPoint(600, 200)), 0);
    CInviteeListTip* tip = table->InviteeTip();
    QVERIFY(tip->isVisible());
    QVERIFY(tip->Model()->rowCount() > 0);
    // Each line reads as who invited whom, ending in 进入该群.
    QVERIFY(tip->Model()->index(0, 0).data().toString().contains(QStringLiteral(" 邀请 ")));
    QVERIFY(tip->Model()->index(0, 0).data().toString().endsWith(QStringLiteral("进入该群")));
    // The tip is styled on its own because it is not drawn inside m_main.
    tip->setStyleSheet(CZIRiviRevorurur::StyleSheet());
    CloseTips();
    QVERIFY(tip->grab().save(QStringLiteral("%1/invite_invitees_%2.png").arg(dir, style)));
    tip->hide();

    // The settings page, and the group's own setting from the encouragement line.
    data->OnRoomEncourageSetClicked();
    QCOMPARE(m_page->Stack()->currentWidget(), static_cast<QWidget*>(m_page->SetPage()));
    QCOMPARE(m_page->SetPage()->SearchText(), ZUdUvivo::Instance()->NickName(kFruit, QString()));
    m_page->SetPage()->SetSearchText(QString());
    // With the search cleared, both groups are listed.
    QCOMPARE(m_page->SetPage()->Proxy()->rowCount(), 2);
    CloseTips();
    QVERIFY(m_main->grab().save(QStringLiteral("%1/invite_settings_%2.png").arg(dir, style)));
    m_page->OnBackToHomeClicked();
    QCOMPARE(m_page->Stack()->currentWidget(), static_cast<QWidget*>(data));

    CInviteRoomSetDialog roomSet(kFitness, m_main);
    roomSet.show();
    QVERIFY(roomSet.grab().save(QStringLiteral("%1/invite_room_setting_%2.png").arg(dir, style)));

    CRoomBlockUserCfgDlg block(m_main);
    // Setting the text runs the search without pressing a key.
    block.findChild<QLineEdit*>(QStringLiteral("lineEditBlockSearch"))->setText(QStringLiteral("王"));
    QVERIFY(block.SearchModel()->rowCount() > 0);
    QCOMPARE(block.EmptyLabel()->text(), QStringLiteral("暂无屏蔽对象\n请在左侧搜索并添加"));
    block.show();
    QVERIFY(block.EmptyLabel()->isVisible());
    QVERIFY(block.grab().save(QStringLiteral("%1/invite_block_empty_%2.png").arg(dir, style)));
    // Two members checked give a count of 2.
    block.SearchModel()->item(0)->setCheckState(Qt::Checked);
    block.SearchModel()->item(1)->setCheckState(Qt::Checked);
    QCOMPARE(block.BlockedUsers().size(), 2);
    QCOMPARE(block.CountLabel()->text(), QStringLiteral("(2)"));
    QVERIFY(block.grab().save(QStringLiteral("%1/invite_block_%2.png").arg(dir, style)));
    // Closed without saving, so the block list stays empty.
    block.reject();

    // Later tests run without a style sheet.
    m_main->setStyleSheet(QString());
    plugin.SetStyleSheet(QString());
}

void TestInvitePages::clearing_data()
{
    QTest::addColumn<QString>("room");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("tip");

    const QString fitness = QStringLiteral("健身打卡 💪 每日一练");
    // The rows run in this order on purpose: No changes nothing, one group clears only kFitness,
    // and all groups come last, as it leaves no rows anywhere.
    QTest::newRow("one group, answered No") << kFitness << int(QMessageBox::No)
                                            << QStringLiteral("确定要删除群【%1】的历史邀请数据吗？").arg(fitness)
                                            << QString() << QString();
    QTest::newRow("one group") << kFitness << int(QMessageBox::Yes)
                               << QStringLiteral("确定要删除群【%1】的历史邀请数据吗？").arg(fitness)
                               << QStringLiteral("手动删除监控群【%1】的历史邀请数据...").arg(fitness)
                               << QStringLiteral("已成功清除群【%1】的历史邀请数据").arg(fitness);
    QTest::newRow("no current group") << QString() << int(QMessageBox::Yes)
                                      << QStringLiteral("确定要删除所有监控群的历史邀请数据吗？")
                                      << QStringLiteral("手动删除所有监控群的历史邀请数据...")
                                      << QStringLiteral("已成功清除所有群的历史邀请数据");
}

// Clearing asks about the current group or, without one, about all groups, and the server
// forgets what was asked.
void TestInvitePages::clearing()
{
    QFETCH(QString, room);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(QString, log);
    QFETCH(QString, tip);

    ShowRoom(room);
    CInviteResultTableModel* model = CInviteLogicMgr::Instance()->ResultModel();
    // The group must have rows before clearing, or an empty table afterwards would prove nothing.
    QVERIFY(model->rowCount() > 0);
    CInviteTableDataWidget* table = m_page->DataPage()->TableWidget();
    CLogicMgr* facade = CLogicMgr::Instance();
    // One signal reports clearing a single group, the other clearing all groups.
    QSignalSpy one(facade, &CLogicMgr::sgnKboInviteDataCleared);
    QSignalSpy all(facade, &CLogicMgr::sgnKboInviteRoomListCleared);
    Boxes boxes;
    boxes.Answer(QMessageBox::StandardButton(answer));
    table->OnClearDataClicked();
    // One question, titled 提示信息, with the current group's name or about all groups.
    QCOMPARE(boxes.titles, QStringList{QStringLiteral("提示信息")});
    QCOMPARE(boxes.texts, QStringList{question});
    QVERIFY(Settled());
    if (answer == QMessageBox::No) {
        // No sends neither signal and leaves the rows in place.
        QCOMPARE(one.count() + all.count(), 0);
        QVERIFY(model->rowCount() > 0);
        return;
    }
    // Exactly one of the two signals, depending on whether a group was current.
    QCOMPARE(one.count(), room.isEmpty() ? 0 : 1);
    QCOMPARE(all.count(), room.isEmpty() ? 1 : 0);
    QVERIFY(CHostLog::Texts(CHostLog::Info).contains(log));
    // The data page shows exactly one tip, the success message.
    QCOMPARE(TipsNear(m_page->DataPage()), QStringList{tip});
    // The rank asked again after the clearing is empty, and the page says there is no data.
    QCOMPARE(model->rowCount(), 0);
    QVERIFY(m_page->DataPage()->IsShowingNoData());
    if (!room.isEmpty()) {
        // Clearing one group leaves the other group's rank intact.
        ShowRoom(kFruit);
        QVERIFY(model->rowCount() > 0);
    }
}

// A full application object is needed, since the pages are real widgets.
QTEST_MAIN(TestInvitePages)
#include "tst_invitepages.moc"

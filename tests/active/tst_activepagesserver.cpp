// The activity pages filled from the real statserver with the demo world: what happens in the
// groups goes through the counter (ticks driven here) to the server, and each page shows the
// server's figures. Each page is also written as a PNG into <build>/screenshots.

#include "eventwait.h"
#include "statserverfixture.h"

#include "active/activeconstants.h"
#include "active/activedailystatisticwidget.h"
#include "active/activedailytablemodel.h"
#include "active/activedatathread.h"
#include "active/activejoinmemberframe.h"
#include "active/activejoinmemberitemdelegate.h"
#include "active/activekpibar.h"
#include "active/activeoverview.h"
#include "active/activetotalsrow.h"
#include "active/activeleavememberlistmodel.h"
#include "active/activeleavememberlisttip.h"
#include "active/activelogicmgr.h"
#include "active/activememberstatisticwidget.h"
#include "active/activemembertablemodel.h"
#include "active/activeroomstatisticwidget.h"
#include "active/activeroomtablemodel.h"
#include "active/roomactivepage.h"
#include "base/displayformat.h"
#include "config/plugincfgmgr.h"
#include "export/exportlogicmgr.h"
#include "server/logicmgr.h"
#include "server/statistichttpmgr.h"
#include "widgets/wrapbar.h"

#include <QDir>
#include <QHeaderView>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>
#include <hostlog.h>
#include <hostsettings.h>
#include <hovertableview.h>
#include <messagebox.h>
#include <userlistview.h>
#include <vnsimulator.h>
#include <zuduvivo.h>

using namespace ActiveConstants;

namespace {
// Limit in milliseconds for every wait on a signal or on the HTTP queue, except the export, which
// gets 60000. The three ids must match groups in examples/world.json. The moms group gets five
// messages, the cars group three messages with two joins and two leaves, and the fruit group one
// message.
constexpr int kWaitMs = 20000;
const QString kRoomMoms = QStringLiteral("18900001@chatroom");
const QString kRoomCars = QStringLiteral("18900002@chatroom");
const QString kRoomFruit = QStringLiteral("18900005@chatroom");

// Resolves a path against ZSTAT_SOURCE_DIR, so the world and settings files are found wherever the
// test is run from.
QString SourceFile(const QString& relative)
{
    return QDir(qEnvironmentVariable("ZSTAT_SOURCE_DIR")).filePath(relative);
}

// True once the HTTP manager has no pending requests. It returns false after kWaitMs, so a request
// that never finishes fails the QVERIFY around the call.
bool Settled()
{
    return eventwait::For([]() { return CStatisticHttpMgr::Instance()->PendingCount() == 0; }, kWaitMs);
}

CActiveLogicMgr* Mgr()
{
    return CActiveLogicMgr::Instance();
}

// The n-th member of a group in the world, the operator left out.
QString MemberOf(const QString& room, int n)
{
    // The operator is removed before indexing, so index 0 is the first member other than the
    // operator. An index past the end gives an empty QString through value().
    QStringList members = ZUdUvivo::Instance()->RoomInfo(room).MemberList();
    members.removeAll(ZUdUvivo::Instance()->LoginUserID());
    return members.value(n);
}

int RowIndexOf(const QString& room)
{
    // Returns -1 when the group has no row, which makes the later model index invalid rather than
    // pointing at another group.
    const QList<CActiveRoomSum> rows = Mgr()->RoomRows();
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).strRoomWxid == room)
            return i;
    return -1;
}

CActiveRoomSum RowOf(const QString& room)
{
    // A default CActiveRoomSum comes back when the group is not listed, so count checks fail
    // instead of crashing.
    for (const CActiveRoomSum& row : Mgr()->RoomRows())
        if (row.strRoomWxid == room)
            return row;
    return CActiveRoomSum();
}
} // namespace

class TestActivePagesServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The temporary home must exist before the environment variable and data dir point at it,
        // so nothing is written into the real home.
        QVERIFY(m_home.isValid());
        qputenv("VANTOR_HOME", m_home.path().toUtf8());
        CHostSettings::SetDataDir(m_home.path());
        QString error;
        // The world must be loaded before the server starts and before LoginUserID is read,
        // because the token is issued for that operator.
        QVERIFY2(CVnSimulator::LoadWorldFile(SourceFile("examples/world.json"), &error), qPrintable(error));
        QVERIFY2(m_server.start(&error), qPrintable(error));
        const QString op = ZUdUvivo::Instance()->LoginUserID();
        qputenv("VANTOR_STAT_URL", m_server.baseUrl().toUtf8());
        qputenv("VANTOR_STAT_TOKEN", m_server.token(op).toUtf8());
        QDir(m_home.path()).mkpath("export");
        // Exports go under the temporary home; dailyExportThroughTheServer checks that the written
        // file exists.
        QCoreApplication::instance()->setProperty("export_path", m_home.filePath("export"));
        // Registered so lists of CLocalMemberMsgInfo can travel through queued signal connections.
        qRegisterMetaType<QList<CLocalMemberMsgInfo>>("QList<CLocalMemberMsgInfo>");
        // Every message box is answered Yes at once and recorded as "title|text". This lets
        // cancelMonitoring confirm without a dialog blocking, and lets later tests compare the
        // boxes shown.
        CMessageBox::SetAnswerHook([this](const QString& title, const QString& text) {
            m_boxes.append(title + QLatin1Char('|') + text);
            return QMessageBox::Yes;
        });
        m_shots = QDir(qEnvironmentVariable("ZSTAT_BUILD_DIR")).filePath("screenshots");
        QDir().mkpath(m_shots);

        // The demo operator's monitored groups, as examples/seed-demo-account.py stores them.
        QFile settings(SourceFile("examples/demo-settings.json"));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QJsonArray rooms = QJsonDocument::fromJson(settings.readAll()).object().value("active_room_list").toArray();
        for (const QJsonValue& room : rooms)
            m_rooms.append(room.toString());
        // The summary test expects RoomCount 5, so the seeded list must hold exactly five groups.
        QCOMPARE(m_rooms.size(), 5);
        CPluginCfgMgr::Instance()->ResetForNewUser();
        CLogicMgr* facade = CLogicMgr::Instance();
        // The spy exists before the call, so the signal is caught even if it is emitted during
        // AddKboActiveRoomList.
        QSignalSpy added(facade, &CLogicMgr::sgnKboActiveRoomListAdded);
        facade->AddKboActiveRoomList(m_rooms, true, false);
        QVERIFY(added.wait(kWaitMs));
        QVERIFY(Settled());

        // What happens today: messages, two joins (one leaves again) and a departure.
        CActiveDataThread* counter = Mgr()->GetDataThread();
        const QDateTime start = QDateTime::currentDateTime();
        // The counter is started and ticked at the same moment, so nothing is counted before the
        // events below.
        counter->Begin(start);
        counter->Tick(start);
        m_talker = MemberOf(kRoomMoms, 0);
        // Index 5 gives a member who posts nothing; memberPage expects zero messages and "--" as
        // the last time for this member.
        m_silent = MemberOf(kRoomMoms, 5);
        for (int i = 0; i < 4; ++i)
            CVnSimulator::PostMessage(kRoomMoms, m_talker, QStringLiteral("早上好 🌞"));
        CVnSimulator::PostMessage(kRoomMoms, MemberOf(kRoomMoms, 1), QStringLiteral("好的"));
        for (int i = 0; i < 3; ++i)
            CVnSimulator::PostMessage(kRoomCars, MemberOf(kRoomCars, i), QStringLiteral("明早 8 点有车吗"));
        CVnSimulator::PostMessage(kRoomFruit, MemberOf(kRoomFruit, 2), QStringLiteral("西瓜还有吗🍉"));
        // The second member left in the same step, so the group has two joins and two leaves: new1
        // stays, new2 joins and leaves, and one older member leaves.
        CVnSimulator::AddMembers(kRoomCars, {{"wxid_pages_new1", "新同学, 小王", MemberOf(kRoomCars, 0)},
                                             {"wxid_pages_new2", "来去匆匆", MemberOf(kRoomCars, 0)}});
        CVnSimulator::RemoveMembers(kRoomCars, {"wxid_pages_new2", MemberOf(kRoomCars, 4)});
        // The events reach the server only at this tick one second later; Settled then waits for
        // those reports.
        counter->Tick(start.addSecs(1));
        QVERIFY(Settled());
        // Any error logged while the reports were sent fails the set-up and shows the logged
        // texts.
        QVERIFY2(CHostLog::Texts(CHostLog::Error).isEmpty(), qPrintable(CHostLog::Texts(CHostLog::Error).join('\n')));

        // One page is shared by all tests and deleted in cleanupTestCase. Each test leaves the
        // page in a state the next one relies on.
        m_page = new CRoomActivePage();
        QFile sheet(":/ZIRiviRevorurur/qss/styles/style.qss");
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        m_page->setStyleSheet(QString::fromUtf8(sheet.readAll()));
        m_page->resize(1000, 640);
        m_page->show();
    }

    void cleanupTestCase()
    {
        delete m_page;
        // The hook is cleared before the singletons are destroyed, so no later box reaches a
        // lambda holding this test object.
        CMessageBox::SetAnswerHook({});
        CActiveLogicMgr::DestroyInstance();
        CLogicMgr::DestroyInstance();
        CPluginCfgMgr::DestroyInstance();
    }

    void summaryPage()
    {
        QSignalSpy done(m_page->RoomWidget(), &CActiveRoomStatisticWidget::sgnQueryFinished);
        m_page->OnTabClicked(CRoomActivePage::kTabSum);
        QCOMPARE(m_page->CurrentPage(), int(CRoomActivePage::kPageRoomStatistic));
        // The query must still be running right after the tab switch; sgnQueryFinished then ends
        // it.
        QVERIFY(m_page->RoomWidget()->IsQuerying());
        QVERIFY(done.wait(kWaitMs));
        QVERIFY(!m_page->RoomWidget()->IsQuerying());
        QCOMPARE(Mgr()->RoomCount(), 5);
        const CActiveRoomSum moms = RowOf(kRoomMoms);
        // Five messages: four from m_talker and one from member 1, so two talkers.
        QCOMPARE(moms.iMsgCount, 5);
        QCOMPARE(moms.iTalkerCount, 2);
        const CActiveRoomSum cars = RowOf(kRoomCars);
        QCOMPARE(cars.iMsgCount, 3);
        QCOMPARE(cars.iJoinCount, 2);
        QCOMPARE(cars.iLeaveCount, 2);
        // The member count shown must equal the world's count after the joins and leaves.
        QCOMPARE(cars.iMemberNumber, ZUdUvivo::Instance()->GetRoomMemberCount(kRoomCars));
        // The header's figures and the rows' trends come with their own queries.
        QVERIFY(Settled());
        CActiveKpiBar* kpi = m_page->RoomWidget()->KpiBar();
        // The expected members figure is the sum of every row's member number, formatted the same
        // way as the bar formats it.
        qint64 members = 0;
        for (const CActiveRoomSum& row : Mgr()->RoomRows())
            members += row.iMemberNumber;
        // Nine messages by six speakers; two joined and two left.
        QCOMPARE(kpi->Values(), (QStringList{"9", "6", "0", CDisplayFormat::Count(members)}));
        QCOMPARE(kpi->Changes().first(), QStringLiteral("无上期对比")); // all time has no period before
        QVERIFY(kpi->RangeText().contains(CDisplayFormat::TodayMark()));
        const QModelIndex momsRow = Mgr()->RoomTableModel()->index(RowIndexOf(kRoomMoms), kColTalkNumber);
        // The trend has one value per day over kTrendDays; its last value is today's 5 messages
        // for the moms group.
        const QList<int> trend = momsRow.data(kRoleTalkTrend).value<QList<int>>();
        QCOMPARE(trend.size(), CActiveOverview::kTrendDays);
        QCOMPARE(trend.last(), 5);
        QVERIFY(momsRow.data(kRoleTrendEndsToday).toBool());
        QCOMPARE(m_page->RoomWidget()->TotalsRow()->Text(kColTalkNumber), QStringLiteral("9"));
        // Two groups are checked only for the screenshot and unchecked afterwards, so later layout
        // checks see no selection.
        m_page->RoomWidget()->SetChecked(kRoomMoms, true);
        m_page->RoomWidget()->SetChecked(kRoomCars, true);
        Shot("activity-summary");
        m_page->RoomWidget()->SetChecked(kRoomMoms, false);
        m_page->RoomWidget()->SetChecked(kRoomCars, false);
    }

    // The last seven days against the seven before: nothing happened then.
    void headerComparesWithThePeriodBefore()
    {
        QSignalSpy done(m_page->RoomWidget(), &CActiveRoomStatisticWidget::sgnQueryFinished);
        const QDate today = QDate::currentDate();
        Mgr()->SetAllDate(false);
        // The seven-day window is today-6 to today. Its previous period is the seven days before
        // it, today-13 to today-7, as the next checks assert.
        Mgr()->QueryRoomSum(today.addDays(-6), today);
        QVERIFY(done.wait(kWaitMs));
        QVERIFY(Settled());
        CActiveOverview* overview = m_page->RoomWidget()->Overview();
        QVERIFY(overview->HasPrevious());
        QCOMPARE(overview->PreviousEnd(), today.addDays(-7));
        QCOMPARE(overview->PreviousBegin(), today.addDays(-13));
        const QStringList changes = m_page->RoomWidget()->KpiBar()->Changes();
        // The previous period had no messages, so the message change is 0 to 9, shown as +9.
        QCOMPARE(changes.at(0), QStringLiteral("较上期 +9"));
        QCOMPARE(changes.at(2), QStringLiteral("较上期 持平"));
        // No group had a member count a week before: no change of members is made up.
        QCOMPARE(changes.at(3), QStringLiteral("上期无完整成员记录"));
        Shot("activity-summary-week");
        // The all-time view is restored and waited for, so later tests read the same totals as
        // summaryPage.
        Mgr()->SetAllDate(true);
        Mgr()->QueryRoomSumAll();
        QVERIFY(done.wait(kWaitMs));
        QVERIFY(Settled());
    }

    // The page where the host window puts it: 1440x800 leaves it about 1000x766 beside the
    // chat and the tab bar, 1024x700 about 658x666. Every control stays in view.
    void windowSizes_data()
    {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<int>("barLines");
        QTest::addColumn<int>("nameWidth");
        QTest::addColumn<int>("sumLines");
        QTest::newRow("1440x800") << QSize(998, 766) << 1 << 130 << 1;
        QTest::newRow("1024x700") << QSize(658, 666) << 2 << 100 << 2;
    }

    void windowSizes()
    {
        QFETCH(QSize, area);
        QFETCH(int, barLines);
        QFETCH(int, nameWidth);
        QFETCH(int, sumLines);
        const QSize before = m_page->size();
        // The page's minimum width must fit the area first; otherwise the in-view checks below
        // could not pass at any layout.
        QVERIFY2(m_page->minimumSizeHint().width() <= area.width(), qPrintable(QString::number(m_page->minimumSizeHint().width())));
        m_page->resize(area);
        // Pending layout events run so the wrap bars and header sections have their new sizes
        // before they are measured.
        QCoreApplication::processEvents();
        auto* top = m_page->findChild<CWrapBar*>(QStringLiteral("frameMsgTop"));
        QVERIFY(top);
        QCOMPARE(top->Lines(), barLines);
        for (const char* name : {"btnRefresh", "lineEditSearch", "tbtnSelectDate", "pbtnDeleteRoom", "btnCfgRoom"}) {
            QWidget* control = m_page->findChild<QWidget*>(QLatin1String(name));
            QVERIFY2(control && control->isVisible(), name);
            // Each control's rectangle is mapped into page coordinates; it must lie fully inside
            // the page's rect.
            const QRect shown(control->mapTo(m_page, QPoint(0, 0)), control->size());
            QVERIFY2(m_page->rect().contains(shown), name);
        }
        // The names keep room to be read, and every column is in view: the narrow window puts
        // titles on two lines and narrows the columns rather than scroll sideways.
        QTableView* table = m_page->RoomWidget()->TableView();
        QVERIFY(table->horizontalHeader()->sectionSize(kColRoomName) >= nameWidth);
        // A horizontal scroll bar maximum of 0 means no sideways scrolling, so every column fits.
        QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
        // The export buttons stay on the line of the selected count; the figures go below.
        auto* sum = m_page->RoomWidget()->findChild<CWrapBar*>(QStringLiteral("frameSum"));
        QVERIFY(sum);
        QCOMPARE(sum->Lines(), sumLines);
        const QWidget* count = sum->findChild<QWidget*>(QStringLiteral("labelCheckCount"));
        for (const char* name : {"pbtnExportCfg", "pbtnExport"}) {
            const QWidget* button = sum->findChild<QWidget*>(QLatin1String(name));
            // The button's centre may differ from the count label's centre by at most 2 pixels
            // vertically, so both sit on the same line.
            QVERIFY2(qAbs(button->mapTo(sum, button->rect().center()).y() - count->mapTo(sum, count->rect().center()).y()) <= 2, name);
            QVERIFY2(sum->rect().contains(QRect(button->mapTo(sum, QPoint(0, 0)), button->size())), name);
        }
        Shot(QStringLiteral("activity-window-%1").arg(QLatin1String(QTest::currentDataTag())));
        // The earlier size is restored so later screenshots are taken at 1000x640.
        m_page->resize(before);
        QCoreApplication::processEvents();
    }

    void joinAndLeavePopups()
    {
        CActiveRoomStatisticWidget* widget = m_page->RoomWidget();
        QSignalSpy entered(CLogicMgr::Instance(), &CLogicMgr::sgnKboActiveEnterQueryed);
        widget->OnJoinCountClicked(kRoomCars, m_page->mapToGlobal(QPoint(400, 120)));
        QVERIFY(entered.wait(kWaitMs));
        CActiveJoinMemberFrame* join = widget->JoinFrame();
        QVERIFY(join->isVisible());
        const QStringList users = join->ListView()->Users();
        // Compared as a set because the order is checked separately on the next line.
        QCOMPARE(QSet<QString>(users.cbegin(), users.cend()), (QSet<QString>{"wxid_pages_new1", "wxid_pages_new2"}));
        // The one who left again is marked, and listed after those who stayed.
        QCOMPARE(join->ListView()->Users().last(), QStringLiteral("wxid_pages_new2"));
        // Each with the day and minute of the join and the inviter's name.
        const QString inviter = ZUdUvivo::Instance()->NickName(MemberOf(kRoomCars, 0), kRoomCars);
        for (int row = 0; row < 2; ++row) {
            const QString detail = join->ListView()->model()->index(row, 0).data(kRolePopupDetail).toString();
            QVERIFY2(detail.startsWith(CDisplayFormat::Day(QDate::currentDate())), qPrintable(detail));
            QVERIFY2(detail.endsWith(QStringLiteral("邀请人 %1").arg(inviter)), qPrintable(detail));
        }
        // new2 counts as left because RemoveMembers took it out after the join; new1 is still in
        // the group.
        QVERIFY(CActiveJoinMemberFrame::HasLeft(kRoomCars, "wxid_pages_new2"));
        QVERIFY(!CActiveJoinMemberFrame::HasLeft(kRoomCars, "wxid_pages_new1"));
        Shot("activity-join-popup", join);
        join->hide();

        QSignalSpy left(CLogicMgr::Instance(), &CLogicMgr::sgnKboActiveLeaveQueryed);
        widget->OnLeaveCountClicked(kRoomCars, m_page->mapToGlobal(QPoint(480, 120)));
        QVERIFY(left.wait(kWaitMs));
        CActiveLeaveMemberListTip* tip = widget->LeaveTip();
        // Two rows match the cars group's two leaves: new2 and the older member removed in
        // initTestCase.
        QCOMPARE(tip->Model()->rowCount(), 2);
        for (int row = 0; row < 2; ++row)
            QVERIFY(tip->Model()->index(row, 0).data(Qt::ToolTipRole).toString().endsWith(QStringLiteral(" 已退出此群。")));
        // The title carries the same count of 2 as the model.
        QCOMPARE(tip->Title(), QStringLiteral("退群成员（2）"));
        Shot("activity-leave-popup", tip);
        tip->hide();
    }

    void dailyPage()
    {
        CActiveDailyStatisticWidget* daily = m_page->DailyWidget();
        QSignalSpy done(daily, &CActiveDailyStatisticWidget::sgnQueryFinished);
        m_page->OnTabClicked(CRoomActivePage::kTabDaily);
        QCOMPARE(m_page->CurrentPage(), int(CRoomActivePage::kPageDailyStatistic));
        QVERIFY(done.wait(kWaitMs));
        const QList<CActiveDailySum> byDay = Mgr()->DailyTableModel()->Rows();
        QVERIFY(!byDay.isEmpty());
        // The page holds at most kDailyPageSize rows, ordered by date ascending.
        QVERIFY(byDay.size() <= kDailyPageSize);
        for (int i = 1; i < byDay.size(); ++i)
            QVERIFY(byDay.at(i - 1).date <= byDay.at(i).date);
        int todayMessages = 0;
        // Today's rows are summed across groups: 5 + 3 + 1 gives 9, the same as the summary.
        for (const CActiveDailySum& row : byDay)
            if (row.date == QDate::currentDate())
                todayMessages += row.iMsgCount;
        QCOMPARE(todayMessages, 9);
        Shot("activity-daily");

        // By group: the headers swap and the server orders by group name, descending.
        done.clear();
        daily->OnSortByRoomClicked();
        QVERIFY(done.wait(kWaitMs));
        QAbstractItemModel* model = daily->TableView()->model();
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("群聊"));
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("日期"));
        const QList<CActiveDailySum> byRoom = Mgr()->DailyTableModel()->Rows();
        // Sorting changes only the order, so the row count must equal the count sorted by date.
        QCOMPARE(byRoom.size(), byDay.size());
        QStringList names;
        for (const CActiveDailySum& row : byRoom)
            names.append(ZUdUvivo::Instance()->NickName(row.strRoomWxid, QString()));
        QStringList sorted = names;
        // The group names read back must already be in descending order, compared as QStrings.
        std::sort(sorted.begin(), sorted.end(), std::greater<QString>());
        QCOMPARE(names, sorted);
        Shot("activity-daily-by-group");
        done.clear();
        // The date order is restored so the export that follows sees the default order.
        daily->OnSortByDateClicked();
        QVERIFY(done.wait(kWaitMs));
    }

    void dailyExportThroughTheServer()
    {
        CActiveDailyStatisticWidget* daily = m_page->DailyWidget();
        // Boxes from earlier tests are dropped, so the comparison below sees only this export's
        // box.
        m_boxes.clear();
        QSignalSpy finished(CExportLogicMgr::Instance(), &CExportLogicMgr::sgnExportFinished);
        daily->OnExportClicked();
        QVERIFY(daily->ExportTipText().startsWith(QStringLiteral("报表生成中")));
        // The export gets 60000 ms, more than kWaitMs. The second signal argument is the written
        // file's path.
        QVERIFY(finished.wait(60000));
        const QString file = finished.first().at(1).toString();
        QVERIFY(QFile::exists(file));
        // Exactly one box must appear: the completion notice linking the file path.
        QCOMPARE(m_boxes, QStringList{QStringLiteral("群统计导出完成|已导出保存到文件<a href='file:///%1'>%1</a>").arg(file)});
        QVERIFY(daily->ExportTipText().isEmpty());
    }

    void memberPage()
    {
        CActiveMemberStatisticWidget* members = m_page->MemberWidget();
        QSignalSpy answered(CLogicMgr::Instance(), &CLogicMgr::sgnKboActiveMemberSumQueryed);
        // Opening one group's statistic switches the page to the member view and queries that
        // group.
        m_page->ShowRoomStatistic(kRoomMoms);
        QCOMPARE(m_page->CurrentPage(), int(CRoomActivePage::kPageMemberStatistic));
        QVERIFY(answered.wait(kWaitMs));
        QVERIFY(!members->IsQuerying());
        QHash<QString, CActiveMemberSum> byMember;
        for (const CActiveMemberSum& row : Mgr()->MemberTableModel()->Rows())
            byMember.insert(row.strMemberWxid, row);
        // Every member of the moms group has a row, including m_silent with no messages.
        QCOMPARE(byMember.size(), ZUdUvivo::Instance()->GetRoomMemberCount(kRoomMoms));
        QCOMPARE(byMember.value(m_talker).iMsgCount, 4);
        QCOMPARE(byMember.value(m_silent).iMsgCount, 0);
        QCOMPARE(CActiveMemberTableModel::TimeText(byMember.value(m_silent).dtLastMsg), QStringLiteral("--"));
        // Most messages first.
        members->OnTableSectionClicked(kColMemberTalkNumber);
        // After sorting by message count, the first row is m_talker with 4.
        QCOMPARE(members->TableView()->model()->index(0, kColMemberTalkNumber).data().toInt(), 4);
        Shot("activity-members");
        // Going back issues a new room query; refreshShowsNewCounts waits for its answer first.
        members->OnBackClicked();
        QCOMPARE(m_page->CurrentPage(), int(CRoomActivePage::kPageRoomStatistic));
    }

    void refreshShowsNewCounts()
    {
        QSignalSpy done(m_page->RoomWidget(), &CActiveRoomStatisticWidget::sgnQueryFinished);
        // The spy is created after the query from OnBackClicked began, so it catches that query's
        // finish.
        QVERIFY(done.wait(kWaitMs)); // the query of the way back
        CVnSimulator::PostMessage(kRoomFruit, MemberOf(kRoomFruit, 3), QStringLiteral("我要两个"));
        // The log is cleared so the success tip checked at the end can only come from this
        // refresh.
        CHostLog::ClearMemory();
        m_page->OnRefreshClicked();
        QCOMPARE(m_page->RefreshButton()->text(), QStringLiteral("刷新中..."));
        // The counter sends at its next tick after SendNow; then the delayed query runs.
        Mgr()->GetDataThread()->Tick(QDateTime::currentDateTime());
        QVERIFY(Settled());
        done.clear();
        // The delayed refresh is called directly instead of waiting for its timer, after the
        // counter's report has settled.
        m_page->OnDelayRefresh();
        QVERIFY(done.wait(kWaitMs));
        // Fruit had one message from initTestCase; this refresh adds a second.
        QCOMPARE(RowOf(kRoomFruit).iMsgCount, 2);
        QVERIFY(m_page->RefreshButton()->text().startsWith(QStringLiteral("刷新于")));
        QVERIFY(CHostLog::Texts(CHostLog::Tip).contains(QStringLiteral("刷新成功")));
    }

    void cancelMonitoring()
    {
        CHostLog::ClearMemory();
        m_boxes.clear();
        QSignalSpy deleted(CLogicMgr::Instance(), &CLogicMgr::sgnKboActiveRoomDeleted);
        // The confirmation box is answered Yes by the hook, so the deletion goes through without a
        // dialog.
        m_page->RoomWidget()->OnCancelClicked(kRoomFruit);
        QVERIFY(deleted.wait(kWaitMs));
        QCOMPARE(m_boxes.size(), 1);
        // Five groups minus the fruit group leave four; the config no longer lists it either.
        QCOMPARE(Mgr()->RoomCount(), 4);
        QVERIFY(!CPluginCfgMgr::Instance()->IsActiveRoom(kRoomFruit));
        const QString tip = QStringLiteral("已成功取消群 [%1] 的群统计监控")
                                .arg(ZUdUvivo::Instance()->NickName(kRoomFruit, QString()));
        QVERIFY2(CHostLog::Texts(CHostLog::Tip).contains(tip), qPrintable(CHostLog::Texts(CHostLog::Tip).join('\n')));
    }

private:
    // The widget in both looks: <name>.png in the green one, <name>-blue.png in the blue one.
    void Shot(const QString& name, QWidget* widget = nullptr)
    {
        QWidget* shown = widget ? widget : m_page;
        // Blue comes first so the page ends on the "style" sheet, the same file initTestCase
        // applied. Later screenshots and layout checks therefore see the default look.
        for (const QString& look : {QStringLiteral("blue_style"), QStringLiteral("style")}) {
            // Pop-ups are the page's children: the page's sheet reaches them too.
            m_page->setStyleSheet(StyleSheet(look));
            // Events are processed so the new sheet is polished before grab() takes the picture.
            QCoreApplication::processEvents();
            const QString file = look == QLatin1String("style") ? name : name + QStringLiteral("-blue");
            // A failed save fails the test; the file name carries "-blue" only for the blue sheet.
            QVERIFY(shown->grab().save(QDir(m_shots).filePath(file + ".png")));
        }
    }

    static QString StyleSheet(const QString& look)
    {
        QFile sheet(QStringLiteral(":/ZIRiviRevorurur/qss/styles/%1.qss").arg(look));
        // A sheet that cannot be opened gives an empty string, which clears the page's style
        // instead of failing.
        return sheet.open(QIODevice::ReadOnly) ? QString::fromUtf8(sheet.readAll()) : QString();
    }

    QTemporaryDir m_home;
    StatServerFixture m_server;
    QStringList m_rooms;
    QStringList m_boxes;
    QString m_shots;
    QString m_talker;
    QString m_silent;
    CRoomActivePage* m_page = nullptr;
};

QTEST_MAIN(TestActivePagesServer)
#include "tst_activepagesserver.moc"

// The activity pages on their own: page choice, the date-range rule, sorting, the selection
// totals and the room export, the member rows, the pop-ups and the refresh cycle. The rows are
// put into the manager's models as the facade's answers would put them.

#include "active/activeconstants.h"
#include "active/activedailyitemdelegate.h"
#include "active/activedailyproxymodel.h"
#include "active/activedailystatisticwidget.h"
#include "active/activedailytablemodel.h"
#include "active/activejoinmemberframe.h"
#include "active/activejoinmemberitemdelegate.h"
#include "active/activeleavememberlistmodel.h"
#include "active/activelogicmgr.h"
#include "active/activememberproxymodel.h"
#include "active/activememberstatisticwidget.h"
#include "active/activemembertablemodel.h"
#include "active/activepagehelper.h"
#include "active/activequerystate.h"
#include "active/activeroomitemdelegate.h"
#include "active/activeroomproxymodel.h"
#include "active/activeroomstatisticwidget.h"
#include "active/activeroomtablemodel.h"
#include "active/roomactivepage.h"
#include "config/plugincfgmgr.h"
#include "gbkcsv.h"
#include "server/logicmgr.h"
#include "testworld.h"
#include "widgets/deleteroomdlg.h"
#include "widgets/selectroomdlg.h"
#include "widgets/statisticheaderview.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTextCodec>
#include <QTimer>
#include <QtTest>
#include <filedialog.h>
#include <filterpopupfriendtime.h>
#include <hostlog.h>
#include <hovertableview.h>
#include <messagebox.h>
#include <pagewidget.h>
#include <userlistview.h>
#include <zuduvivo.h>

using namespace testworld;
using namespace ActiveConstants;

namespace {
// The two looks of the plugin, by their style-sheet names.
QStringList Looks()
{
    // Each name is both the style sheet's file name in the resources and the key ShotPath uses to
    // choose the picture's suffix.
    return {QStringLiteral("style"), QStringLiteral("blue_style")};
}

QString Sheet(const QString& look)
{
    QFile sheet(QStringLiteral(":/ZIRiviRevorurur/qss/styles/%1.qss").arg(look));
    // A sheet that cannot be opened gives empty text, so the widget keeps its default look instead
    // of failing.
    return sheet.open(QIODevice::ReadOnly) ? QString::fromUtf8(sheet.readAll()) : QString();
}

// <build>/screenshots/<name>.png in the green look, <name>-blue.png in the blue one.
QString ShotPath(const QString& name, const QString& look)
{
    // When ZSTAT_BUILD_DIR is unset, QDir of an empty path is the current directory, so the
    // pictures go to "screenshots" below it.
    const QString dir = QDir(qEnvironmentVariable("ZSTAT_BUILD_DIR")).filePath("screenshots");
    QDir().mkpath(dir);
    // "style" gives name.png and any other look gives name-blue.png, for example
    // activity-no-room-blue.png.
    return QDir(dir).filePath(look == QLatin1String("style") ? name + ".png" : name + "-blue.png");
}

// Every row starts on 2026-03-01, and the numbers are stored in argument order. For example,
// Room(kRoomA, 100, 3, 1, 20, 50) means 100 members, 3 joins, 1 leave, 20 speakers and 50
// messages.
CActiveRoomSum Room(const QString& id, int members, int joins, int leaves, int talkers, int messages)
{
    CActiveRoomSum row;
    row.strRoomWxid = id;
    row.strStartDate = QStringLiteral("2026-03-01");
    row.iMemberNumber = members;
    row.iJoinCount = joins;
    row.iLeaveCount = leaves;
    row.iTalkerCount = talkers;
    row.iMsgCount = messages;
    return row;
}

QString InGbk(const QString& text)
{
    // Encoding and decoding through GBK turns characters it cannot hold into the codec's
    // replacement, which is what an export written in GBK reads back as.
    QTextCodec* gbk = QTextCodec::codecForName("GBK");
    return gbk->toUnicode(gbk->fromUnicode(text));
}

bool TipShown(const QString& text)
{
    // init clears the host log, so a tip counts only if the current test showed it.
    return CHostLog::Texts(CHostLog::Tip).contains(text);
}

CActiveLogicMgr* Mgr()
{
    // One manager is shared by every test, and its date range and model rows carry over between
    // tests, which is why init and several tests reset them.
    return CActiveLogicMgr::Instance();
}
} // namespace

class TestActivePages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Every export and the member CSV are written into this temporary directory.
        QVERIFY(m_home.isValid());
        Setup(m_home);
        // No server: queries fail quietly in the host log, the rows come from the tests.
        qputenv("VANTOR_STAT_URL", "http://127.0.0.1:9");
        // The exports read their target directory from this application property;
        // dailyExportRefusals empties it and then puts it back.
        QCoreApplication::instance()->setProperty("export_path", m_home.path());
        // Each message box is recorded as "title|text" and answered No, so no dialog blocks and a
        // cancel confirmation leaves the group monitored.
        CMessageBox::SetAnswerHook([this](const QString& title, const QString& text) {
            m_boxes.append(title + QLatin1Char('|') + text);
            return QMessageBox::No;
        });
    }

    void cleanupTestCase()
    {
        // The hooks are removed before the singletons are destroyed, while the application object
        // still exists.
        CMessageBox::SetAnswerHook({});
        CFileDialog::SetSaveHook({});
        CActiveLogicMgr::DestroyInstance();
        CLogicMgr::DestroyInstance();
        CPluginCfgMgr::DestroyInstance();
    }

    void init()
    {
        // Each test starts with no tips, no recorded boxes, the two groups configured and the
        // range set to all time.
        CHostLog::ClearMemory();
        m_boxes.clear();
        CPluginCfgMgr::Instance()->SetActiveRoomList({kRoomA, kRoomB});
        Mgr()->SetAllDate(true);
    }

    void noRoomPage_data()
    {
        QTest::addColumn<QStringList>("rooms");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("page");
        // With no group configured, either tab shows the no-room page. With two groups, each tab
        // shows its own page.
        QTest::newRow("none, summary tab") << QStringList() << int(CRoomActivePage::kTabSum) << int(CRoomActivePage::kPageNoRoom);
        QTest::newRow("none, daily tab") << QStringList() << int(CRoomActivePage::kTabDaily) << int(CRoomActivePage::kPageNoRoom);
        QTest::newRow("two, summary tab") << QStringList{kRoomA, kRoomB} << int(CRoomActivePage::kTabSum)
                                          << int(CRoomActivePage::kPageRoomStatistic);
        QTest::newRow("two, daily tab") << QStringList{kRoomA, kRoomB} << int(CRoomActivePage::kTabDaily)
                                        << int(CRoomActivePage::kPageDailyStatistic);
    }

    void noRoomPage()
    {
        QFETCH(QStringList, rooms);
        QFETCH(int, tab);
        QFETCH(int, page);
        CPluginCfgMgr::Instance()->SetActiveRoomList(rooms);
        Mgr()->RoomTableModel()->Clear();
        // Clearing the rows first means that only the configured list decides the page.
        CRoomActivePage activePage;
        activePage.OnTabClicked(tab);
        QCOMPARE(activePage.CurrentPage(), page);
        // A count from the manager does not bring a page back while nothing is configured.
        activePage.OnRoomCountChanged(0);
        QCOMPARE(activePage.CurrentPage(), page);
        // The no-room page exists in every case; only which page is current changes.
        QCOMPARE(activePage.findChild<QWidget*>(QStringLiteral("pageNoRoom")) != nullptr, true);
        // The picture is taken once per look, on the first data row only.
        if (rooms.isEmpty() && tab == CRoomActivePage::kTabSum) {
            // The empty state as the user sees it, in both looks.
            activePage.resize(1000, 560);
            for (const QString& look : Looks()) {
                activePage.setStyleSheet(Sheet(look));
                // save fails, and with it the check, when the pictures directory cannot be
                // written.
                QVERIFY(activePage.grab().save(ShotPath("activity-no-room", look)));
            }
        }
    }

    void dateRange_data()
    {
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<bool>("accepted");
        // 1 to 31 March is 31 days and is accepted, while 1 March to 1 April is 32 days. 31
        // January to 3 March is 1 + 28 + 3 = 32 days, since 2026 has no 29 February.
        QTest::newRow("1 March to 31 March") << QDate(2026, 3, 1) << QDate(2026, 3, 31) << true;
        QTest::newRow("1 March to 1 April") << QDate(2026, 3, 1) << QDate(2026, 4, 1) << false;
        QTest::newRow("one day") << QDate(2026, 3, 5) << QDate(2026, 3, 5) << true;
        QTest::newRow("31 January to 3 March") << QDate(2026, 1, 31) << QDate(2026, 3, 3) << false;
    }

    void dateRange()
    {
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        QFETCH(bool, accepted);
        CRoomActivePage page;
        // These are the seconds for the start of the first day and the end of the last day, as the
        // picker hands them over.
        const qint64 from = CFilterPopupFriendTime::DayStart(begin);
        const qint64 to = CFilterPopupFriendTime::DayEnd(end);
        QCOMPARE(page.ApplyRange(from, to), accepted);
        // The over-31-days tip appears exactly when the range is refused.
        QCOMPARE(TipShown(QStringLiteral("当前选中的日期范围已超过31天，请重新选择")), !accepted);
        // A refused range leaves the all-time setting from init in place.
        QCOMPARE(Mgr()->IsAllDate(), !accepted);
        if (accepted) {
            QCOMPARE(Mgr()->DateBegin(), begin);
            QCOMPARE(Mgr()->DateEnd(), end);
            // The button text joins both days in yyyy.MM.dd form, for example
            // "2026.03.01-2026.03.31".
            QCOMPARE(page.DateText(), begin.toString("yyyy.MM.dd") + "-" + end.toString("yyyy.MM.dd"));
            // Clearing returns to all time.
            page.OnDateCleared();
            QVERIFY(Mgr()->IsAllDate());
        } else {
            QCOMPARE(page.DateText(), QStringLiteral("全部时间"));
        }
        // The picker's times count only when both are set.
        QVERIFY(!page.ApplyRange(0, to));
    }

    void everyDateButtonFollowsTheSharedRange()
    {
        // The range lives in the shared manager, so the group page and the member page show the
        // same text.
        CRoomActivePage page;
        const QString range = QStringLiteral("2026.12.10-2026.12.12");
        // Chosen on the member page: the group page's button shows it too, and back again.
        QVERIFY(page.MemberWidget()->ApplyRange(CFilterPopupFriendTime::DayStart(QDate(2026, 12, 10)),
                                                CFilterPopupFriendTime::DayEnd(QDate(2026, 12, 12))));
        QCOMPARE(page.DateText(), range);
        page.OnBackClicked();
        QCOMPARE(page.DateText(), range);
        // Cleared on the member page: all time everywhere.
        page.MemberWidget()->OnDateCleared();
        QCOMPARE(page.DateText(), QStringLiteral("全部时间"));
        // The daily page's query moves the range for every button as well.
        Mgr()->QueryDaily(QDate(2026, 12, 1), QDate(2026, 12, 3), 0, QString(), 1, 40);
        Mgr()->SetAllDate(false);
        QCOMPARE(page.DateText(), QStringLiteral("2026.12.01-2026.12.03"));
        // Clearing returns to all time before the page is destroyed.
        page.OnDateCleared();
    }

    void rangePicker()
    {
        CFilterPopupFriendTime picker;
        // A new picker reports 0 until a range is confirmed.
        QCOMPARE(picker.BeginTime(), 0);
        QSignalSpy confirmed(&picker, &CFilterPopupFriendTime::sgnTimeConfirmed);
        // Chosen the wrong way round: the earlier day still begins the range.
        picker.SetRange(QDate(2026, 3, 31), QDate(2026, 3, 1));
        picker.OnConfirmClicked();
        QCOMPARE(confirmed.count(), 1);
        // The first day starts at 00:00 and the last day ends at 23:59:59.
        QCOMPARE(QDateTime::fromSecsSinceEpoch(picker.BeginTime()), QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
        QCOMPARE(QDateTime::fromSecsSinceEpoch(picker.EndTime()), QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)));
        QDate begin;
        QDate end;
        // DaysFromTimes turns the two times back into days, and the round trip gives the same
        // days.
        QVERIFY(CActivePageHelper::DaysFromTimes(picker.BeginTime(), picker.EndTime(), &begin, &end));
        QCOMPARE(begin, QDate(2026, 3, 1));
        QCOMPARE(end, QDate(2026, 3, 31));
        CFilterPopupFriendTime shown;
        shown.SetRange(QDate(2026, 3, 1), QDate(2026, 3, 31));
        shown.adjustSize();
        const QString dir = QDir(qEnvironmentVariable("ZSTAT_BUILD_DIR")).filePath("screenshots");
        QDir().mkpath(dir);
        // Only the default look is pictured here, unlike the pages that loop over Looks().
        QVERIFY(shown.grab().save(QDir(dir).filePath("activity-range-picker.png")));
    }

    void ratioSortsByValue()
    {
        // As text "9.0%" > "50.0%" > "100.0%"; as values the other way round.
        Mgr()->RoomTableModel()->SetRows({Room(kRoomA, 100, 0, 0, 9, 20), Room(kRoomB, 10, 0, 0, 10, 30),
                                          Room(kRoomC, 100, 0, 0, 50, 40)});
        // The ratio is speakers over members: A is 9/100, B is 10/10 and C is 50/100.
        CActiveRoomStatisticWidget widget;
        CActiveRoomProxyModel* proxy = Mgr()->RoomProxyModel();
        auto ratios = [proxy]() {
            QStringList texts;
            for (int row = 0; row < proxy->rowCount(); ++row)
                texts.append(proxy->index(row, kColTalkRatio).data().toString());
            return texts;
        };
        // The first click sorts descending and the second ascending.
        widget.OnTableSectionClicked(kColTalkRatio);
        QCOMPARE(ratios(), (QStringList{"100.0%", "50.0%", "9.0%"}));
        QCOMPARE(widget.HeaderView()->SortStateOf(kColTalkRatio), int(CStatisticHeaderView::kDescending));
        widget.OnTableSectionClicked(kColTalkRatio);
        QCOMPARE(ratios(), (QStringList{"9.0%", "50.0%", "100.0%"}));
        QCOMPARE(widget.HeaderView()->SortStateOf(kColTalkRatio), int(CStatisticHeaderView::kAscending));
        // A column that does not sort leaves the order alone.
        widget.OnTableSectionClicked(kColRoomName);
        QCOMPARE(ratios(), (QStringList{"9.0%", "50.0%", "100.0%"}));
        QCOMPARE(widget.HeaderView()->SortStateOf(kColRoomName), int(CStatisticHeaderView::kNotSortable));
        // sort(-1) restores the source order on the shared proxy, so later tests see the rows as
        // set.
        proxy->sort(-1);
    }

    void selectionTotals()
    {
        Mgr()->RoomTableModel()->SetRows({Room(kRoomA, 100, 3, 1, 20, 50), Room(kRoomB, 60, 2, 4, 10, 30)});
        CActiveRoomStatisticWidget widget;
        auto label = [&widget](const char* name) { return widget.findChild<QLabel*>(name)->text(); };
        // With nothing checked, the totals are 0 and the rate is "-".
        QCOMPARE(label("labelMemberCount"), QStringLiteral("0"));
        QCOMPARE(label("labelMsgRate"), QStringLiteral("-"));
        QCOMPARE(widget.HeaderView()->CheckState(), int(Qt::Unchecked));
        widget.SetChecked(kRoomB, true);
        QCOMPARE(label("labelCheckCount"), QStringLiteral("1"));
        // One of two rows checked makes the header's box partial.
        QCOMPARE(widget.HeaderView()->CheckState(), int(Qt::PartiallyChecked));
        widget.OnSelectAllChecked(true);
        QCOMPARE(label("labelCheckCount"), QStringLiteral("2"));
        // Both rows together give members 100 + 60 = 160, joins 3 + 2 = 5, leaves 1 + 4 = 5,
        // speakers 20 + 10 = 30 and messages 50 + 30 = 80. The rate is 30/160 = 18.75 %, shown as
        // 18.8 %.
        QCOMPARE(label("labelMemberCount"), QStringLiteral("160"));
        QCOMPARE(label("labelEnterMemberCount"), QStringLiteral("5"));
        QCOMPARE(label("labelLeaveMemberCount"), QStringLiteral("5"));
        QCOMPARE(label("labelMsgMemberCount"), QStringLiteral("30"));
        QCOMPARE(label("labelMsgCount"), QStringLiteral("80"));
        QCOMPARE(label("labelMsgRate"), QStringLiteral("18.8%"));
        QCOMPARE(widget.HeaderView()->CheckState(), int(Qt::Checked));
        widget.OnSelectAllChecked(false);
        QCOMPARE(label("labelCheckCount"), QStringLiteral("0"));
        QCOMPARE(label("labelMsgRate"), QStringLiteral("-"));
    }

    void roomExport_data()
    {
        QTest::addColumn<QStringList>("checked");
        QTest::newRow("two groups, one name with a comma") << QStringList{kRoomA, kRoomB};
        QTest::newRow("one group") << QStringList{kRoomC};
    }

    void roomExport()
    {
        QFETCH(QStringList, checked);
        Mgr()->RoomTableModel()->SetRows({Room(kRoomA, 100, 3, 1, 20, 50), Room(kRoomB, 60, 2, 4, 10, 30),
                                          Room(kRoomC, 8, 0, 0, 2, 2)});
        CActiveRoomStatisticWidget widget;
        const QString path = m_home.filePath(QStringLiteral("rooms.csv"));
        QString proposed;
        QString caption;
        // The hook records the caption and the proposed path and returns the path to write, so no
        // dialog opens.
        CFileDialog::SetSaveHook([&](const QString& askedCaption, const QString& proposedPath, const QString&) {
            caption = askedCaption;
            proposed = proposedPath;
            return path;
        });
        for (const QString& room : checked)
            widget.SetChecked(room, true);
        widget.OnExportClicked();
        CFileDialog::SetSaveHook({});
        QCOMPARE(caption, QStringLiteral("保存"));
        QVERIFY2(QFileInfo(proposed).fileName().startsWith(QStringLiteral("群统计")), qPrintable(proposed));
        // The proposed name is the prefix, eight digits of date, an underscore, six digits of time
        // and ".csv".
        QVERIFY(QRegularExpression(QStringLiteral("群统计\\d{8}_\\d{6}\\.csv$")).match(proposed).hasMatch());
        QCOMPARE(m_boxes.size(), 1);
        // Exactly one box appears: the completion message with a link to the written file.
        QCOMPARE(m_boxes.first(), QStringLiteral("群统计导出完成|已导出保存到文件<a href='file:///%1'>%1</a>").arg(path));

        bool gbk = false;
        // gbk is set when the file reads back as GBK.
        const QList<QStringList> rows = gbkcsv::Read(path, &gbk);
        QVERIFY(gbk);
        // The file holds a header, one line per checked group and a total line, so two checked
        // groups give 4 lines.
        QCOMPARE(rows.size(), checked.size() + 2);
        QCOMPARE(rows.first().mid(0, 3), (QStringList{"群id", "群聊", "标签"}));
        CActiveRoomSum sum;
        for (int i = 0; i < checked.size(); ++i) {
            const QStringList& line = rows.at(i + 1);
            QCOMPARE(line.size(), rows.first().size());
            QCOMPARE(line.at(0), checked.at(i));
            // GBK has no emoji: they come back as "?", the rest of the name as it was.
            QCOMPARE(line.at(1), InGbk(ZUdUvivo::Instance()->NickName(checked.at(i), QString())));
            // The start date stored as 2026-03-01 is written with dots.
            QCOMPARE(line.at(3), QStringLiteral("2026.03.01")); // days as the page writes them
            // The expected total is summed with the row type's own +=, over the checked groups
            // only.
            for (const CActiveRoomSum& r : Mgr()->RoomRows())
                if (r.strRoomWxid == checked.at(i))
                    sum += r;
        }
        const QStringList total = rows.last();
        QCOMPARE(total.at(0), QStringLiteral("汇总"));
        // From column 4 on, the total line holds members, joins, leaves, speakers, messages and
        // the ratio text.
        QCOMPARE(total.mid(4), (QStringList{QString::number(sum.iMemberNumber), QString::number(sum.iJoinCount),
                                            QString::number(sum.iLeaveCount), QString::number(sum.iTalkerCount),
                                            QString::number(sum.iMsgCount), sum.RatioText()}));
    }

    void roomExportNeedsAChoice()
    {
        Mgr()->RoomTableModel()->SetRows({Room(kRoomA, 100, 3, 1, 20, 50)});
        CActiveRoomStatisticWidget widget;
        bool asked = false;
        // The hook would record a save dialog, but with nothing checked the export stops at the
        // tip.
        CFileDialog::SetSaveHook([&](const QString&, const QString&, const QString&) {
            asked = true;
            return QString();
        });
        widget.OnExportClicked();
        CFileDialog::SetSaveHook({});
        QVERIFY(!asked);
        QVERIFY(TipShown(QStringLiteral("请先选择待导出的群")));
    }

    void detailOfALeftGroup()
    {
        CActiveRoomStatisticWidget widget;
        QSignalSpy details(&widget, &CActiveRoomStatisticWidget::sgnDetailClicked);
        // A group the operator is not in gets the tip and emits no signal; a monitored one emits
        // once.
        widget.OnDetailClicked(QStringLiteral("9999@chatroom"));
        QVERIFY(TipShown(QStringLiteral("你已不在此群！")));
        QCOMPARE(details.count(), 0);
        widget.OnDetailClicked(kRoomA);
        QCOMPARE(details.count(), 1);
    }

    void cancelAsksFirst()
    {
        CActiveRoomStatisticWidget widget;
        // The recorded box was answered No, so the group stays configured.
        widget.OnCancelClicked(kRoomA);
        QCOMPARE(m_boxes, QStringList{"取消监控|取消监控将清空该群的历史记录，是否取消监控？"});
        QVERIFY(CPluginCfgMgr::Instance()->IsActiveRoom(kRoomA)); // answered no
    }

    void dailyModes_data()
    {
        QTest::addColumn<bool>("byRoom");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("keyColumn");
        QTest::addColumn<QString>("order");
        // Sorting by day puts the date first, filters on column 1 and orders "stat_date-asc".
        // Sorting by group swaps the first two columns.
        QTest::newRow("by day") << false << "日期" << "群聊" << 1 << "stat_date-asc";
        QTest::newRow("by group") << true << "群聊" << "日期" << 0 << "group_name-desc";
    }

    void dailyModes()
    {
        QFETCH(bool, byRoom);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, keyColumn);
        QFETCH(QString, order);
        CActiveDailyStatisticWidget widget;
        if (byRoom)
            widget.OnSortByRoomClicked();
        else
            widget.OnSortByDateClicked();
        QAbstractItemModel* model = widget.TableView()->model();
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), first);
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), second);
        QCOMPARE(Mgr()->DailyProxyModel()->filterKeyColumn(), keyColumn);
        QCOMPARE(widget.ExportParams().value("order"), order);
        // Switching the mode starts a query from page 1.
        QVERIFY(widget.IsQuerying());
        QCOMPARE(widget.Page(), 1);
        // The answer's page and page count reach the pager, which asks for its neighbours.
        widget.OnKboActiveRoomDailyQueryed({}, 2, 3);
        QVERIFY(!widget.IsQuerying());
        CPageWidget* pager = widget.Pager();
        QCOMPARE(pager->objectName(), QStringLiteral("widgetPager"));
        QCOMPARE(pager->findChild<QLabel*>("labelPage")->text(), QStringLiteral("2 / 3"));
        pager->OnNextClicked();
        QCOMPARE(widget.Page(), 3);
        QVERIFY(widget.IsQuerying());
        widget.OnKboActiveRoomDailyQueryed({}, 3, 3);
        // On the last page Next is disabled, and a click leaves the page at 3.
        QVERIFY(!pager->findChild<QPushButton*>("btnNext")->isEnabled());
        pager->OnNextClicked(); // nothing beyond the last page
        QCOMPARE(widget.Page(), 3);
        pager->OnPreviousClicked();
        QCOMPARE(widget.Page(), 2);
        // Going to page 1 directly works from any page.
        widget.OnGotoPageClicked(1);
        QCOMPARE(widget.Page(), 1);
    }

    // Days of uploaded history before the monitoring start are shown as the server gives them.
    void historyDaysBeforeTheStart()
    {
        Mgr()->RoomTableModel()->SetRows({Room(kRoomA, 100, 3, 1, 20, 50)}); // counted since 1 March
        // Range mode keeps the days given to QueryDaily instead of all time.
        Mgr()->SetAllDate(false);
        CActiveDailyStatisticWidget widget;
        widget.OnSortByDateClicked();
        // The range starts on 20 February, before the group's 1 March start, and the manager keeps
        // it as it is.
        Mgr()->QueryDaily(QDate(2026, 2, 20), QDate(2026, 3, 5), kDailyByDay, QString(), 1, 40);
        QCOMPARE(Mgr()->DateBegin(), QDate(2026, 2, 20));
        CActiveDailySum before;
        before.InitFrom(QDate(2026, 2, 20), kRoomA);
        before.iMsgCount = 7;
        CActiveDailySum after;
        after.InitFrom(QDate(2026, 3, 2), kRoomA);
        // The answer is emitted as the logic manager would deliver it. The day before the start
        // keeps its 7 messages in the table.
        emit CLogicMgr::Instance()->sgnKboActiveRoomDailyQueryed({before, after}, 1, 1);
        QAbstractItemModel* model = widget.TableView()->model();
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->index(0, kColTalkNumber).data().toInt(), 7);
        QVERIFY(!widget.IsQuerying());
    }

    // All time on the daily page is every day since the earliest group start, so that a group's
    // rows add up to its summary row; the picker keeps a range it can show.
    void dailyAllTimeFromTheEarliestStart()
    {
        Mgr()->RoomTableModel()->SetRows({Room(kRoomA, 100, 3, 1, 20, 50), Room(kRoomB, 60, 2, 4, 10, 30)});
        QList<CActiveRoomSum> rows = Mgr()->RoomRows();
        // The second group now starts on 2025-11-20, the earliest start.
        rows[1].strStartDate = QStringLiteral("2025-11-20");
        Mgr()->RoomTableModel()->SetRows(rows);
        Mgr()->QueryDaily(QDate(2026, 12, 1), QDate(2026, 12, 3), 0, QString(), 1, 40);
        // After a range query, all time is set again: QueryRange follows all time while the
        // manager keeps the queried days.
        Mgr()->SetAllDate(true);
        const QDate today = QDate::currentDate();
        QDate begin;
        QDate end;
        CActiveDailyStatisticWidget::QueryRange(&begin, &end);
        // The start is the earlier of the earliest group start and the first of kMaxRangeDays days
        // ending today, with today counted.
        QCOMPARE(begin, qMin(QDate(2025, 11, 20), today.addDays(-(kMaxRangeDays - 1))));
        QCOMPARE(end, today);
        CActiveDailyStatisticWidget widget;
        widget.OnSortByDateClicked();
        // The export asks from the same first day, in ISO form.
        QCOMPARE(widget.ExportParams().value("start_date"), begin.toString(Qt::ISODate));
        QCOMPARE(Mgr()->DateBegin(), QDate(2026, 12, 1));
        QCOMPARE(Mgr()->DateEnd(), QDate(2026, 12, 3));
        // No group known yet: the last 31 days.
        Mgr()->RoomTableModel()->Clear();
        CActiveDailyStatisticWidget::QueryRange(&begin, &end);
        QCOMPARE(begin, today.addDays(-(kMaxRangeDays - 1)));
    }

    void dailyExportRefusals()
    {
        Mgr()->DailyTableModel()->Clear();
        CActiveDailyStatisticWidget widget;
        // An empty table refuses the export with a tip.
        widget.OnExportClicked();
        QVERIFY(TipShown(QStringLiteral("当前显示的记录为空，请重新查询")));
        CActiveDailySum day;
        day.InitFrom(QDate(2026, 3, 2), kRoomA);
        Mgr()->DailyTableModel()->SetRows({day});
        // An empty export directory is refused. The property is restored at once, so later exports
        // still have somewhere to write.
        QCoreApplication::instance()->setProperty("export_path", QString());
        widget.OnExportClicked();
        QCoreApplication::instance()->setProperty("export_path", m_home.path());
        QVERIFY(TipShown(QStringLiteral("导出目录为空，请先选择")));
        // A refused export leaves no export tip text.
        QVERIFY(widget.ExportTipText().isEmpty());
    }

    void memberRows()
    {
        CActiveMemberSum spoke;
        // InitEmpty leaves zero messages and no last message time, which is what the silent member
        // shows.
        spoke.InitEmpty(kRoomA, QStringLiteral("wxid_amy"));
        spoke.iMsgCount = 7;
        spoke.iActiveDays = 2;
        spoke.dtLastMsg = QDateTime(QDate(2026, 3, 2), QTime(9, 5));
        spoke.dtJoin = QDateTime(QDate(2026, 1, 9), QTime(18, 30));
        CActiveMemberSum silent;
        silent.InitEmpty(kRoomA, QStringLiteral("wxid_bob"));
        CActiveMemberSum early = spoke;
        early.strMemberWxid = QStringLiteral("wxid_cat");
        early.dtLastMsg = QDateTime(QDate(2026, 2, 1), QTime(8, 0));
        Mgr()->MemberTableModel()->SetRows({spoke, silent, early});
        CActiveMemberStatisticWidget widget;
        CActiveMemberProxyModel* proxy = Mgr()->MemberProxyModel();
        // A member who never spoke.
        int silentRow = -1;
        for (int row = 0; row < proxy->rowCount(); ++row)
            if (proxy->index(row, 0).data(kRoleMemberWxid).toString() == QStringLiteral("wxid_bob"))
                silentRow = row;
        QVERIFY(silentRow >= 0);
        // A member with no messages shows "0" and "--".
        QCOMPARE(proxy->index(silentRow, kColMemberTalkNumber).data().toString(), QStringLiteral("0"));
        QCOMPARE(proxy->index(silentRow, kColLastTalkTime).data().toString(), QStringLiteral("--"));
        // Last message time ascending: "--" first, then by time.
        widget.OnTableSectionClicked(kColLastTalkTime);
        widget.OnTableSectionClicked(kColLastTalkTime);
        QCOMPARE(proxy->sortOrder(), Qt::AscendingOrder);
        QStringList order;
        for (int row = 0; row < proxy->rowCount(); ++row)
            order.append(proxy->index(row, kColLastTalkTime).data().toString());
        // "--" sorts before every time, and the times follow in date order.
        QCOMPARE(order, (QStringList{"--", "2026.02.01 08:00", "2026.03.02 09:05"}));
        // The shared proxy's order is restored for later tests.
        proxy->sort(-1);
    }

    // Beside the group's name: the members shown, their speakers and messages, as the group's
    // summary row counts them; a search narrows them with the table.
    void memberTotals()
    {
        CActiveMemberSum amy;
        amy.InitEmpty(kRoomA, QStringLiteral("wxid_amy"));
        amy.iMsgCount = 1200;
        CActiveMemberSum bob;
        bob.InitEmpty(kRoomA, QStringLiteral("wxid_bob"));
        CActiveMemberSum cat = amy;
        cat.strMemberWxid = QStringLiteral("wxid_cat");
        cat.iMsgCount = 38;
        Mgr()->MemberTableModel()->SetRows({amy, bob, cat});
        CActiveMemberStatisticWidget widget;
        auto* label = widget.findChild<QLabel*>(QStringLiteral("labelMemberTotals"));
        QVERIFY(label);
        // Three members, two speakers (bob has none) and 1,200 + 38 = 1,238 messages, with a
        // thousands separator.
        QCOMPARE(label->text(), QStringLiteral("成员 3 · 总发言人数 2 · 总发言次数 1,238"));
        // The search leaves only amy's row, and the label counts only the rows shown.
        widget.OnSearchEdited(QStringLiteral("Amy"));
        QCOMPARE(label->text(), QStringLiteral("成员 1 · 总发言人数 1 · 总发言次数 1,200"));
        widget.OnSearchEdited(QString());
        Mgr()->MemberTableModel()->Clear();
        // An empty table leaves the label empty instead of showing zeros.
        QCOMPARE(label->text(), QString());
    }

    void memberExport()
    {
        CActiveMemberSum amy;
        amy.InitEmpty(kRoomA, QStringLiteral("wxid_amy"));
        amy.iMsgCount = 3;
        CActiveMemberSum bob;
        bob.InitEmpty(kRoomA, QStringLiteral("wxid_bob"));
        const QString path = m_home.filePath(QStringLiteral("members.csv"));
        // WriteMemberCsv reports whether the file was written.
        QVERIFY(CActiveMemberStatisticWidget::WriteMemberCsv(path, kRoomA, {amy, bob}));
        const QList<QStringList> rows = gbkcsv::Read(path);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).mid(0, 5), (QStringList{"成员ID", "成员账号", "成员自昵称", "成员好友备注", "成员群昵称"}));
        // The names come from the group's world data. The self name passes through GBK like any
        // exported text, and the sixth field is amy's 3 messages.
        QCOMPARE(rows.at(1).mid(0, 6), (QStringList{"wxid_amy", "", InGbk("Amy 🌸"), "客户 Amy", "群里的Amy", "3"}));
        // "Bob, 店长" holds a comma and stays one field.
        QCOMPARE(rows.at(2).at(2), QStringLiteral("Bob, 店长"));
        QCOMPARE(rows.at(2).at(1), QStringLiteral("bob_acct"));
        // bob has no message time, so his last field is "--".
        QCOMPARE(rows.at(2).last(), QStringLiteral("--"));
    }

    void leftGroupsTakeNoCancelClicks_data()
    {
        QTest::addColumn<bool>("daily");
        QTest::newRow("summary row") << false;
        QTest::newRow("daily row") << true;
    }

    void leftGroupsTakeNoCancelClicks()
    {
        QFETCH(bool, daily);
        // One operation cell for a group the operator is in and one for a group it has left.
        QStandardItemModel model(2, kColOperation + 1);
        const QString gone = QStringLiteral("9999@chatroom");
        model.setData(model.index(0, kColOperation), kRoomA, kRoleRoomWxid);
        model.setData(model.index(1, kColOperation), gone, kRoleRoomWxid);
        // The delegates only paint: whether the operator is still in the group is a role.
        model.setData(model.index(0, kColOperation), true, kRoleRoomIsMine);
        model.setData(model.index(1, kColOperation), false, kRoleRoomIsMine);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 240, 40);
        // The click lands at the centre of the cancel area computed by the delegate itself, so it
        // follows the delegate's layout.
        const QRect cancel = daily ? CActiveDailyItemDelegate::CancelRect(option.rect, QFontMetrics(option.font))
                                   : CActiveRoomItemDelegate::CancelRect(option.rect, QFontMetrics(option.font));
        QMouseEvent release(QEvent::MouseButtonRelease, cancel.center(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        CActiveRoomItemDelegate roomDelegate;
        CActiveDailyItemDelegate dailyDelegate;
        QAbstractItemDelegate* delegate = daily ? static_cast<QAbstractItemDelegate*>(&dailyDelegate) : &roomDelegate;
        QSignalSpy spy(delegate, SIGNAL(sgnCancelClicked(QString)));
        // The same release reaches both rows, and only the row whose group is the operator's
        // emits.
        for (int row = 0; row < 2; ++row)
            delegate->editorEvent(&release, &model, option, model.index(row, kColOperation));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().first().toString(), kRoomA);
    }

    void joinPopupMarksLeftMembers()
    {
        CActiveJoinMemberFrame frame;
        // The member joins and then leaves, so HasLeft reports them and the popup marks their row.
        CVnSimulator::AddMembers(kRoomA, {{"wxid_gone", "来了又走", "wxid_amy"}});
        CVnSimulator::RemoveMembers(kRoomA, {"wxid_gone"});
        CActiveEnterMemberInfo amy;
        amy.strRoomWxid = kRoomA;
        amy.strMemberWxid = QStringLiteral("wxid_amy");
        amy.strInviterWxid = QStringLiteral("wxid_bob");
        amy.dtJoin = QDateTime(QDate(2026, 3, 2), QTime(9, 5));
        frame.SetDetails(kRoomA, {amy});
        frame.SetMembers(kRoomA, {QStringLiteral("wxid_amy"), QStringLiteral("wxid_gone")});
        // Wide enough for a name, its join line and the badge; as tall as its rows.
        QVERIFY(frame.width() >= CActivePopupFrame::kMinWidth && frame.width() <= CActivePopupFrame::kMaxWidth);
        QVERIFY(frame.height() < 200);
        // The title counts both members, including the one who left.
        QCOMPARE(frame.Title(), QStringLiteral("进群成员（2）"));
        const QModelIndex first = frame.ListView()->model()->index(0, 0);
        QCOMPARE(first.data(kRolePopupDetail).toString(),
                 QStringLiteral("2026.03.02 09:05 进群 · 邀请人 %1").arg(ZUdUvivo::Instance()->NickName("wxid_bob", kRoomA)));
        for (int row = 0; row < 2; ++row) {
            const QModelIndex index = frame.ListView()->model()->index(row, 0);
            QVERIFY(CActivePopupItemDelegate::WidthFor(index, frame.ListView()->font()) <= frame.width());
        }
        QCOMPARE(frame.ListView()->objectName(), QStringLiteral("userListView"));
        QCOMPARE(frame.ListView()->Users(), (QStringList{"wxid_amy", "wxid_gone"}));
        QVERIFY(CActiveJoinMemberFrame::HasLeft(kRoomA, QStringLiteral("wxid_gone")));
        QVERIFY(!CActiveJoinMemberFrame::HasLeft(kRoomA, QStringLiteral("wxid_amy")));
        // The badge is painted in its colours on the left member's row only.
        QImage image(206, 80, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        CActiveJoinMemberItemDelegate delegate;
        QStyleOptionViewItem option;
        option.font = frame.font();
        auto badgeIn = [&](int row) {
            option.rect = QRect(0, row * 40, 206, 40);
            delegate.paint(&painter, option, frame.ListView()->model()->index(row, 0));
            for (int y = row * 40; y < row * 40 + 40; ++y)
                for (int x = 100; x < 206; ++x)
                    if (image.pixelColor(x, y) == QColor(0xFF, 0xF9, 0xE0))
                        return true;
            return false;
        };
        // amy's row has no badge and the departed member's row has one.
        QVERIFY(!badgeIn(0));
        QVERIFY(badgeIn(1));
    }

    void leaveLines_data()
    {
        QTest::addColumn<QString>("roomName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("line");
        QTest::newRow("group name and server name") << "群里的猫" << "小猫" << "2026.03.02 10:20:30 群里的猫 (小猫) 已退出此群。";
        QTest::newRow("same names: the id") << "小猫" << "小猫" << "2026.03.02 10:20:30 小猫 (wxid_cat) 已退出此群。";
        QTest::newRow("no names") << "" << "" << "2026.03.02 10:20:30 wxid_cat (wxid_cat) 已退出此群。";
    }

    void leaveLines()
    {
        QFETCH(QString, roomName);
        QFETCH(QString, name);
        QFETCH(QString, line);
        CActiveLeaveMemberInfo info;
        info.strMemberWxid = QStringLiteral("wxid_cat");
        info.strMemberRoomName = roomName;
        info.strMemberName = name;
        info.dtLeave = QDateTime(QDate(2026, 3, 2), QTime(10, 20, 30));
        QCOMPARE(CActiveLeaveMemberListModel::LineText(info), line);
        // The row shows the name once, with the time and (when the name is not the id) the id.
        CActiveLeaveMemberListModel model;
        model.SetDatas({info});
        const QModelIndex row = model.index(0, 0);
        // The shown name is the group name, else the server name, else the id. The third data row
        // therefore shows "wxid_cat".
        const QString shown = roomName.isEmpty() ? (name.isEmpty() ? QStringLiteral("wxid_cat") : name) : roomName;
        QCOMPARE(row.data().toString(), shown);
        // The detail omits the id when the shown name already is the id, and the time drops its
        // seconds.
        QCOMPARE(row.data(kRolePopupDetail).toString(),
                 shown == QStringLiteral("wxid_cat") ? QStringLiteral("2026.03.02 10:20 退群")
                                                     : QStringLiteral("2026.03.02 10:20 退群 · wxid_cat"));
        QCOMPARE(row.data(Qt::ToolTipRole).toString(), line);
    }

    void refreshCycle()
    {
        Mgr()->RoomTableModel()->SetRows({Room(kRoomA, 100, 3, 1, 20, 50)});
        CRoomActivePage page;
        page.OnTabClicked(CRoomActivePage::kTabSum);
        QCOMPARE(page.CurrentPage(), int(CRoomActivePage::kPageRoomStatistic));
        // A click shows the refreshing text and starts a 1000 ms timer. The success tip comes only
        // with an answer.
        page.OnRefreshClicked();
        QCOMPARE(page.RefreshButton()->text(), QStringLiteral("刷新中..."));
        QVERIFY(page.DelayTimer()->isActive());
        QCOMPARE(page.DelayTimer()->interval(), 1000);
        QVERIFY(!TipShown(QStringLiteral("刷新成功")));
        // The timer's slot is called directly instead of waiting a second.
        page.OnDelayRefresh();
        QVERIFY(page.RoomWidget()->IsQuerying());
        // An emitted answer ends the query, puts the time on the button and shows the tip.
        emit CLogicMgr::Instance()->sgnKboActiveRoomSumQueryed({Room(kRoomA, 100, 3, 1, 20, 50)});
        QVERIFY(!page.RoomWidget()->IsQuerying());
        QVERIFY(page.RefreshButton()->text().startsWith(QStringLiteral("刷新于")));
        QVERIFY(TipShown(QStringLiteral("刷新成功")));
    }

    void failedQueryEndsTheWait()
    {
        // The server address of this test refuses connections: the query fails.
        CRoomActivePage page;
        page.OnTabClicked(CRoomActivePage::kTabSum);
        QSignalSpy failed(page.RoomWidget(), &CActiveRoomStatisticWidget::sgnQueryFailed);
        page.OnRefreshClicked();
        page.OnDelayRefresh();
        QVERIFY(page.RoomWidget()->IsQuerying());
        // The address set in initTestCase refuses the connection. The wait allows up to 20 s for
        // the failure signal.
        QVERIFY(failed.wait(20000));
        QVERIFY(!page.RoomWidget()->IsQuerying());
        QCOMPARE(page.RefreshButton()->text(), QStringLiteral("刷新"));
        QVERIFY(page.RefreshButton()->isEnabled());
        QVERIFY(!TipShown(QStringLiteral("刷新成功")));
    }

    // The cover and the refresh every activity view shares.
    void queryState()
    {
        QWidget table;
        QPushButton button;
        CActiveQueryState state(&table);
        state.CoverTable(&table);
        state.SetRefreshButton(&button);
        QCOMPARE(button.text(), QStringLiteral("刷新"));
        QVERIFY(!state.IsQuerying());
        QVERIFY(!state.Fail()); // a failure with no query running is no news
        // Fail ends a running query and returns true; with none running it returns false.
        state.Start();
        QVERIFY(state.IsQuerying());
        QVERIFY(state.Fail());
        QVERIFY(!state.IsQuerying());
        state.Start();
        state.Finish();
        QVERIFY(!state.Fail()); // the answer came first: its late failure changes nothing

        QSignalSpy due(&state, &CActiveQueryState::sgnRefreshDue);
        // Refreshing disables the button and starts a single 1000 ms timer. sgnRefreshDue fires
        // only when that timer runs out.
        state.StartRefresh();
        QCOMPARE(button.text(), QStringLiteral("刷新中..."));
        QVERIFY(!button.isEnabled());
        QVERIFY(state.IsRefreshing());
        QVERIFY(state.DelayTimer()->isActive());
        QCOMPARE(state.DelayTimer()->interval(), 1000);
        QVERIFY(state.DelayTimer()->isSingleShot());
        QCOMPARE(due.count(), 0);
        // A failed refresh restores the button text and enables the button again.
        state.RefreshFailed();
        QCOMPARE(button.text(), QStringLiteral("刷新"));
        QVERIFY(button.isEnabled());
        state.RefreshAnswered(&table); // the failed refresh has ended: no tip
        QVERIFY(!TipShown(QStringLiteral("刷新成功")));
        state.StartRefresh();
        // A refresh that gets its answer shows the time and the tip, and ends the refresh.
        state.RefreshAnswered(&table);
        QVERIFY(button.text().startsWith(QStringLiteral("刷新于")));
        QVERIFY(button.isEnabled());
        QVERIFY(!state.IsRefreshing());
        QVERIFY(TipShown(QStringLiteral("刷新成功")));
    }

    // The member page refreshes as the group page does, through the same state.
    void memberRefreshCycle()
    {
        CActiveMemberStatisticWidget widget;
        widget.OnRefreshClicked();
        QCOMPARE(widget.RefreshButton()->text(), QStringLiteral("刷新中..."));
        QVERIFY(widget.DelayTimer()->isActive());
        // The slot stops the timer and starts the member query.
        widget.OnDelayRefresh();
        QVERIFY(!widget.DelayTimer()->isActive());
        QVERIFY(widget.IsQuerying());
        emit CLogicMgr::Instance()->sgnKboActiveMemberSumQueryed({});
        QVERIFY(!widget.IsQuerying());
        QVERIFY(widget.RefreshButton()->text().startsWith(QStringLiteral("刷新于")));
        QVERIFY(TipShown(QStringLiteral("刷新成功")));

        // A failed refresh ends the wait and the refresh, without the tip.
        CHostLog::ClearMemory();
        QSignalSpy failed(&widget, &CActiveMemberStatisticWidget::sgnQueryFailed);
        widget.OnRefreshClicked();
        widget.OnDelayRefresh();
        // A failure with an empty message still ends the query and restores the button.
        emit CLogicMgr::Instance()->sgnKboActiveMemberSumFailed(QString());
        QCOMPARE(failed.count(), 1);
        QVERIFY(!widget.IsQuerying());
        QCOMPARE(widget.RefreshButton()->text(), QStringLiteral("刷新"));
        QVERIFY(widget.RefreshButton()->isEnabled());
        QVERIFY(!TipShown(QStringLiteral("刷新成功")));
    }

    void dialogsOfTheGroupButtons()
    {
        for (const QString& look : Looks()) {
            CRoomActivePage page;
            page.setStyleSheet(Sheet(look));
            // The offered group is expected among the dialog's preselected ones, and the offer is
            // cleared once the dialog closes.
            page.OfferRoomForMonitoring(kRoomC);
            QStringList offered;
            int type = 0;
            bool shot = false;
            QColor startColour;
            // Both dialogs get their body's text from the one rule of their base class.
            int bodyFont = 0;
            auto bodyFontOf = [](QWidget* dialog) {
                const QWidget* body = dialog->findChild<QWidget*>("tdialogBody");
                return body ? body->font().pixelSize() : -1;
            };
            // The dialog is modal: it is read, pictured and closed from the event loop it runs.
            QTimer::singleShot(0, [&]() {
                // The callback runs inside the modal dialog's event loop started by the click
                // below. Without a dialog, nothing is recorded and the checks after the click
                // fail.
                auto* dialog = qobject_cast<CSelectRoomDlg*>(QApplication::activeModalWidget());
                if (dialog) {
                    bodyFont = bodyFontOf(dialog);
                    offered = dialog->SelectedRooms();
                    type = dialog->Type();
                    shot = dialog->grab().save(ShotPath("activity-select-rooms", look));
                    // Starting to count is no destructive act: the look's own colour, not red.
                    const QImage button = dialog->findChild<QPushButton*>("btnStart")->grab().toImage();
                    // A pixel a sixth of the way across, at mid-height, is read as the button's
                    // background colour.
                    startColour = button.pixelColor(button.width() / 6, button.height() / 2);
                    dialog->reject();
                }
            });
            page.findChild<QPushButton*>("btnCfgRoom")->click();
            QCOMPARE(type, 4);
            QVERIFY(shot);
            QCOMPARE(bodyFont, 13);
            // Green in the green look, blue in the blue one (a state may lighten it a little).
            const int accent = look == QLatin1String("style") ? startColour.green() : startColour.blue();
            // The look's channel must exceed red by more than 80. A colour like (40, 180, 100)
            // passes in the green look.
            QVERIFY2(accent > startColour.red() + 80, qPrintable(startColour.name()));
            QVERIFY2(offered.contains(kRoomC), qPrintable(offered.join(',')));
            QVERIFY(page.OfferedRoom().isEmpty());

            shot = false;
            QTimer::singleShot(0, [&]() {
                auto* dialog = qobject_cast<CDeleteRoomDlg*>(QApplication::activeModalWidget());
                // -1 when no delete dialog opened, so the type check below fails.
                type = dialog ? dialog->Type() : -1;
                if (dialog) {
                    bodyFont = bodyFontOf(dialog);
                    shot = dialog->grab().save(ShotPath("activity-delete-rooms", look));
                    dialog->reject();
                }
            });
            // Reset before the second dialog, so the first dialog's value cannot pass the check.
            bodyFont = 0;
            page.findChild<QPushButton*>("pbtnDeleteRoom")->click();
            QCOMPARE(type, 4);
            QVERIFY(shot);
            QCOMPARE(bodyFont, 13);
        }
    }

    void detailsOpenTheMemberPage()
    {
        CRoomActivePage page;
        page.OnTabClicked(CRoomActivePage::kTabSum);
        // The detail signal switches to the member page for that group and shows its name.
        emit page.RoomWidget()->sgnDetailClicked(kRoomA);
        QCOMPARE(page.CurrentPage(), int(CRoomActivePage::kPageMemberStatistic));
        QCOMPARE(page.MemberWidget()->RoomWxid(), kRoomA);
        QCOMPARE(page.MemberWidget()->findChild<QLabel*>("labelRoomName")->text(),
                 ZUdUvivo::Instance()->NickName(kRoomA, QString()));
        // Back returns to the group page.
        page.MemberWidget()->OnBackClicked();
        QCOMPARE(page.CurrentPage(), int(CRoomActivePage::kPageRoomStatistic));
    }

private:
    // Removed with the object, together with the exported files.
    QTemporaryDir m_home;
    // Filled by the message box hook as "title|text".
    QStringList m_boxes;
};

// QTEST_MAIN creates the application object that the widgets need and runs every private slot as a
// test.
QTEST_MAIN(TestActivePages)
#include "tst_activepages.moc"

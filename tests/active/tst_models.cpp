// The activity table models and proxies: columns, display values, roles, sorting by value,
// filtering, the daily modes, the header sort marks, all under Qt's model checker.

#include "testworld.h"

#include "active/activeconstants.h"
#include "active/activedailyproxymodel.h"
#include "active/activedailytablemodel.h"
#include "active/activelogicmgr.h"
#include "active/activememberproxymodel.h"
#include "active/activemembertablemodel.h"
#include "active/activeoverview.h"
#include "active/activeroomproxymodel.h"
#include "active/activeroomtablemodel.h"
#include "server/logicmgr.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace ActiveConstants;
using namespace testworld;

namespace {
// Builds a room row with a fixed start date of 2026-12-01. The ratio column is derived from
// talkers divided by members, so Room(kRoomA, 4, 3) shows 75.0%.
CActiveRoomSum Room(const QString& id, int members, int talkers, int messages = 0)
{
    CActiveRoomSum row;
    row.strRoomWxid = id;
    row.strStartDate = QStringLiteral("2026-12-01");
    row.iMemberNumber = members;
    row.iTalkerCount = talkers;
    row.iMsgCount = messages;
    return row;
}

// Collects one column's values as strings for the given role, in the model's row order. When it is
// given a proxy, the result reflects that proxy's sort and filter.
QStringList Column(const QAbstractItemModel& model, int column, int role = Qt::DisplayRole)
{
    QStringList values;
    for (int r = 0; r < model.rowCount(); ++r)
        values.append(model.index(r, column).data(role).toString());
    return values;
}
} // namespace

class TestModels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        Setup(m_home);
    }

    void roomModelColumnsAndRoles()
    {
        CActiveRoomTableModel model;
        // The checker verifies the model's structure and signals on every change and reports any
        // breach as a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The signal's first argument is the new row count. It is checked after SetRows,
        // AppendRows, RemoveRoom and Clear, and reads 2, 3, 2 and then 0.
        QSignalSpy counted(&model, &CActiveRoomTableModel::sgnRowCountChanged);
        CActiveRoomSum a = Room(kRoomA, 4, 3, 12);
        a.iJoinCount = 2;
        a.iLeaveCount = 1;
        CActiveRoomSum noStart = Room(kRoomB, 2, 1);
        // With an empty start date the start-date cell shows "--" instead of a date.
        noStart.strStartDate.clear();
        model.SetRows({a, noStart});
        QCOMPARE(counted.last().at(0).toInt(), 2);
        QCOMPARE(model.columnCount(), 9);
        const QStringList headers{"群聊", "监控开始日期", "群成员数", "进群人数", "退群人数",
                                  "总发言人数", "总发言次数", "发言人数占比", "操作"};
        for (int c = 0; c < headers.size(); ++c)
            QCOMPARE(model.headerData(c, Qt::Horizontal).toString(), headers.at(c));
        // The name column shows the test world's name for the room id, and the start date is shown
        // with dots in place of the stored dashes.
        QCOMPARE(model.index(0, kColRoomName).data().toString(), QStringLiteral("宝妈群 💐"));
        QCOMPARE(model.index(0, kColStartDate).data().toString(), QStringLiteral("2026.12.01"));
        QCOMPARE(model.index(1, kColStartDate).data().toString(), QStringLiteral("--"));
        QCOMPARE(model.index(0, kColInNumber).data().toInt(), 2);
        QCOMPARE(model.index(0, kColOutNumber).data().toInt(), 1);
        QCOMPARE(model.index(0, kColTalkPeople).data().toInt(), 3);
        QCOMPARE(model.index(0, kColTalkNumber).data().toInt(), 12);
        // The ratio is talkers over members with one decimal: 3 / 4 gives 75.0%.
        QCOMPARE(model.index(0, kColTalkRatio).data().toString(), QStringLiteral("75.0%"));
        // Figures and their titles to the right, with separators on screen and the number in the role.
        CActiveRoomSum big = Room(kRoomC, 12345, 678, 1234567);
        model.SetRows({a, noStart, big});
        QCOMPARE(model.index(2, kColMemberNumber).data().toString(), QStringLiteral("12,345"));
        QCOMPARE(model.index(2, kColTalkNumber).data().toString(), QStringLiteral("1,234,567"));
        // 678 / 12345 is about 0.0549, which rounds to 5.5%. The member and message counts get
        // thousands separators on screen.
        QCOMPARE(model.index(2, kColTalkRatio).data().toString(), QStringLiteral("5.5%"));
        // kRoleTalkNumber returns the raw number, not the text with separators, and it does so on
        // column 0 as well.
        QCOMPARE(model.index(2, 0).data(kRoleTalkNumber).toInt(), 1234567);
        for (int c = kColMemberNumber; c <= kColTalkRatio; ++c) {
            // The mask keeps only the horizontal bits, because the alignment role may also carry a
            // vertical flag.
            QCOMPARE(model.index(2, c).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
            QCOMPARE(model.headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
                     int(Qt::AlignRight));
        }
        QCOMPARE(model.index(2, kColRoomName).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
                 int(Qt::AlignLeft));
        model.SetRows({a, noStart});
        QCOMPARE(model.index(0, 0).data(kRoleRoomWxid).toString(), kRoomA);
        QCOMPARE(model.index(0, 0).data(kRoleTalkRatio).toDouble(), 0.75);
        QCOMPARE(model.index(0, 0).data(kRoleMemberNumber).toInt(), 4);
        // In the test world kRoomA counts as the operator's own room, and the operation column
        // reports this through kRoleRoomIsMine.
        QCOMPARE(model.index(0, kColOperation).data(kRoleRoomIsMine).toBool(), true);
        // Only columns 2 through 7 sort, which runs from member number to ratio. The name, start
        // date and operation columns do not sort.
        for (int c = 0; c < 9; ++c)
            QCOMPARE(model.IsSortable(c), c >= 2 && c <= 7);

        // AppendRows adds to the rows already there instead of replacing them, and RemoveRoom
        // removes a row by room id.
        model.AppendRows({Room(kRoomC, 2, 2)});
        QCOMPARE(counted.last().at(0).toInt(), 3);
        model.RemoveRoom(kRoomA);
        QCOMPARE(counted.last().at(0).toInt(), 2);
        QVERIFY(!model.HasRoom(kRoomA));
        model.Clear();
        QCOMPARE(counted.last().at(0).toInt(), 0);
    }

    // The ratio column sorts by the value, not by its text ("10.0%" < "5.0%" as text).
    void roomProxySortsByValue()
    {
        CActiveRoomTableModel model;
        CActiveRoomProxyModel proxy;
        proxy.setSourceModel(&model);
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The ratios are 5/10 = 50%, 1/10 = 10% and 1/20 = 5%. Sorting by value gives 5, 10, 50,
        // whereas sorting as text would put "10.0%" first.
        model.SetRows({Room(kRoomA, 10, 5), Room(kRoomB, 10, 1), Room(kRoomC, 20, 1)});
        proxy.sort(kColTalkRatio, Qt::AscendingOrder);
        QCOMPARE(Column(proxy, kColTalkRatio), (QStringList{"5.0%", "10.0%", "50.0%"}));
        proxy.sort(kColMemberNumber, Qt::DescendingOrder);
        // Descending by member number puts 20 first, followed by the two rooms that have 10
        // members.
        QCOMPARE(Column(proxy, kColMemberNumber), (QStringList{"20", "10", "10"}));
        // A column that does not sort leaves the order as it was.
        proxy.sort(kColRoomName, Qt::AscendingOrder);
        // Asking to sort by the name column is ignored: the sort column stays the member number
        // and the row order does not change.
        QCOMPARE(proxy.sortColumn(), int(kColMemberNumber));
        QCOMPARE(Column(proxy, kColMemberNumber), (QStringList{"20", "10", "10"}));
    }

    void roomProxyFiltersCaseInsensitively()
    {
        CActiveRoomTableModel model;
        CActiveRoomProxyModel proxy;
        proxy.setSourceModel(&model);
        model.SetRows({Room(kRoomA, 4, 1), Room(kRoomB, 2, 1), Room(kRoomC, 2, 1)});
        // Only kRoomB's name in the test world contains this text, so it is the single row left.
        proxy.SetFilterText(QStringLiteral("拼车"));
        QCOMPARE(Column(proxy, 0, kRoleRoomWxid), QStringList{kRoomB});
        // The text is matched as it stands, never as a pattern.
        proxy.SetFilterText(QStringLiteral("读书|宝妈"));
        QCOMPARE(proxy.rowCount(), 0);
        proxy.SetFilterText(QStringLiteral("宝妈群 💐"));
        QCOMPARE(Column(proxy, 0, kRoleRoomWxid), QStringList{kRoomA});
        // Each of these characters on its own would be an invalid regular expression. The proxy's
        // expression must stay valid and match nothing.
        for (const QString& text : {QStringLiteral("("), QStringLiteral("+"), QStringLiteral("[")}) {
            proxy.SetFilterText(text);
            QVERIFY2(proxy.filterRegularExpression().isValid(), qPrintable(text));
            QCOMPARE(proxy.rowCount(), 0);
        }
        // An empty filter text shows all three rows again.
        proxy.SetFilterText(QString());
        QCOMPARE(proxy.rowCount(), 3);
    }

    void dailyModesSwapTheFirstColumns()
    {
        // In day mode the date is column 0 and the room is column 1. Switching to room mode swaps
        // these two columns, and RoomColumn follows the swap.
        CActiveDailyTableModel model(kDailyByDay);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        CActiveDailySum day;
        day.date = QDate(2026, 12, 3);
        day.strRoomWxid = kRoomA;
        day.iMemberNumber = 4;
        day.iTalkerCount = 2;
        model.SetRows({day});
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("日期"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("群聊"));
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("2026.12.03"));
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("宝妈群 💐"));
        // The name reads in full under the mouse, where its column cuts it short; the day needs no tip.
        QCOMPARE(model.index(0, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("宝妈群 💐"));
        // Only the room column gives a tooltip with the full name; the date column returns no
        // tooltip at all.
        QVERIFY(model.index(0, 0).data(Qt::ToolTipRole).isNull());
        QCOMPARE(model.RoomColumn(), 1);
        QSignalSpy headers(&model, &QAbstractItemModel::headerDataChanged);
        // Changing the mode emits headerDataChanged exactly once, and the header titles and cell
        // values of the first two columns trade places.
        model.SetSortMode(kDailyByRoom);
        QCOMPARE(headers.size(), 1);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("群聊"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("日期"));
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("宝妈群 💐"));
        QCOMPARE(model.index(0, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("宝妈群 💐"));
        QVERIFY(model.index(0, 1).data(Qt::ToolTipRole).isNull());
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("2026.12.03"));
        // The ratio works as in the room model: 2 talkers out of 4 members gives 50.0%.
        QCOMPARE(model.index(0, kColTalkRatio).data().toString(), QStringLiteral("50.0%"));
        QCOMPARE(model.RoomColumn(), 0);
        // Removing the room drops every daily row that belongs to it; here that leaves none.
        model.RemoveRoom(kRoomA);
        QCOMPARE(model.rowCount(), 0);
    }

    void memberModelTimesAndSorting()
    {
        CActiveMemberTableModel model;
        CActiveMemberProxyModel proxy;
        proxy.setSourceModel(&model);
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        CActiveMemberSum spoke;
        spoke.strRoomWxid = kRoomA;
        spoke.strMemberWxid = QStringLiteral("wxid_amy");
        spoke.strMemberName = QStringLiteral("群里的Amy");
        spoke.iMsgCount = 7;
        spoke.iActiveDays = 2;
        spoke.dtLastMsg = QDateTime(QDate(2026, 12, 9), QTime(8, 5));
        spoke.dtJoin = QDateTime(QDate(2026, 1, 2), QTime(9, 30));
        CActiveMemberSum never; // a member who never spoke: only ids
        // InitEmpty fills in only the room and member ids, so the last talk time is unset and
        // shows "--".
        never.InitEmpty(kRoomA, QStringLiteral("wxid_cat"));
        CActiveMemberSum year2000 = never;
        year2000.strMemberWxid = QStringLiteral("wxid_bob");
        // A last talk time of 2000-01-01 00:00 also shows "--", the same as an unset time.
        year2000.dtLastMsg = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
        model.SetRows({spoke, never, year2000});

        QCOMPARE(model.index(0, kColJoinTime).data().toString(), QStringLiteral("2026.01.02 09:30"));
        QCOMPARE(model.index(0, kColLastTalkTime).data().toString(), QStringLiteral("2026.12.09 08:05"));
        QCOMPARE(model.index(1, kColLastTalkTime).data().toString(), QStringLiteral("--"));
        QCOMPARE(model.index(2, kColLastTalkTime).data().toString(), QStringLiteral("--"));
        QCOMPARE(model.index(1, kColMemberTalkNumber).data().toInt(), 0);
        // This row carries no name of its own, so the name column shows the name the test world
        // holds for wxid_cat.
        QCOMPARE(model.index(1, kColMemberName).data().toString(), QStringLiteral("小猫")); // host's name
        QVERIFY(!model.IsSortable(kColMemberName));

        // Ascending by last talk time places both "--" rows before the dated row.
        proxy.sort(kColLastTalkTime, Qt::AscendingOrder);
        QCOMPARE(Column(proxy, kColLastTalkTime), (QStringList{"--", "--", "2026.12.09 08:05"}));
        proxy.sort(kColMemberTalkNumber, Qt::DescendingOrder);
        // Descending by message count puts the member with 7 messages in the first row.
        QCOMPARE(Column(proxy, kColMemberTalkNumber).first(), QStringLiteral("7"));
        proxy.SetFilterText(QStringLiteral("amy"));
        QCOMPARE(Column(proxy, 0, kRoleMemberWxid), QStringList{"wxid_amy"});
    }

    void headerSortMarks()
    {
        // This uses the singleton manager's models. The sort state reads 0 for a column that does
        // not sort, 1 for a sortable column that is not sorted, 2 for ascending and 3 for
        // descending, as these checks show.
        CActiveLogicMgr* mgr = CActiveLogicMgr::Instance();
        mgr->RoomTableModel()->SetRows({Room(kRoomA, 4, 1)});
        mgr->RoomProxyModel()->sort(kColTalkNumber, Qt::DescendingOrder);
        QCOMPARE(mgr->RoomSortState(kColRoomName), 0);
        QCOMPARE(mgr->RoomSortState(kColMemberNumber), 1);
        QCOMPARE(mgr->RoomSortState(kColTalkNumber), 3);
        mgr->RoomProxyModel()->sort(kColTalkNumber, Qt::AscendingOrder);
        QCOMPARE(mgr->RoomSortState(kColTalkNumber), 2);

        // The daily view without a state reads as members ascending.
        mgr->DailyTableModel();
        QCOMPARE(mgr->DailySortState(kColMemberNumber), 2);
        QCOMPARE(mgr->DailySortState(kColInNumber), 1);
        QCOMPARE(mgr->DailySortState(0), 0);
        // The sort buttons' keys: the state becomes the last key, a column that does not sort.
        mgr->SetDailySortKeys({{0, Qt::AscendingOrder}, {1, Qt::AscendingOrder}});
        QCOMPARE(mgr->DailySortState(1), 0);
        QCOMPARE(mgr->DailySortState(kColMemberNumber), 1);
        // One key alone leaves the state as it was.
        mgr->SetDailySortKeys({{kColTalkNumber, Qt::DescendingOrder}});
        QCOMPARE(mgr->DailySortState(kColTalkNumber), 1);

        mgr->MemberProxyModel()->sort(kColActiveDays, Qt::AscendingOrder);
        // The member proxy reports ascending for active days, and 0 for the name column because
        // that column does not sort.
        QCOMPARE(mgr->MemberSortState(kColActiveDays), 2);
        QCOMPARE(mgr->MemberSortState(kColMemberName), 0);
    }

private:
    // A temporary home directory for the test world; Setup fills it in initTestCase.
    QTemporaryDir m_home;

private slots:
    // The header compares with the period of equal length before; the trend covers the range
    // from a week on, else the 14 days that end with it.
    void overviewRanges_data()
    {
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QDate>("prevBegin");
        QTest::addColumn<QDate>("prevEnd");
        QTest::addColumn<QDate>("trendBegin");
        QTest::addColumn<QDate>("trendEnd");
        const QDate today(2026, 12, 13);
        // The week runs from Dec 7 to Dec 13, seven days. The previous period is the seven days
        // from Nov 30 to Dec 6, and the trend covers the range itself.
        QTest::newRow("a week") << QDate(2026, 12, 7) << today << QDate(2026, 11, 30) << QDate(2026, 12, 6)
                                << QDate(2026, 12, 7) << today;
        // For a single day on Dec 3 the previous period is Dec 2. The trend covers the 14 days
        // from Nov 20 to Dec 3, which is 11 days of November plus 3 of December.
        QTest::newRow("one day") << QDate(2026, 12, 3) << QDate(2026, 12, 3) << QDate(2026, 12, 2) << QDate(2026, 12, 2)
                                 << QDate(2026, 11, 20) << QDate(2026, 12, 3);
        // The range Dec 20 to Jan 19 is 31 days, so the previous period is Nov 19 to Dec 19, also
        // 31 days. Because the range is longer than a week, the trend is the range itself.
        QTest::newRow("a month over a year end") << QDate(2026, 12, 20) << QDate(2027, 1, 19) << QDate(2026, 11, 19)
                                                 << QDate(2026, 12, 19) << QDate(2026, 12, 20) << QDate(2027, 1, 19);
        // All time is given as invalid dates, and there is then no previous period. The trend is
        // the 14 days ending today: Nov 30 plus Dec 1 through Dec 13.
        QTest::newRow("all time") << QDate() << QDate() << QDate() << QDate() << QDate(2026, 11, 30) << today;
    }

    void overviewRanges()
    {
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        QFETCH(QDate, prevBegin);
        QFETCH(QDate, prevEnd);
        QFETCH(QDate, trendBegin);
        QFETCH(QDate, trendEnd);
        CActiveOverview overview;
        // The third argument is the day taken as today; the expected dates above are derived from
        // it.
        overview.Start(begin, end, QDate(2026, 12, 13));
        QCOMPARE(overview.PreviousBegin(), prevBegin);
        QCOMPARE(overview.PreviousEnd(), prevEnd);
        QCOMPARE(overview.TrendBegin(), trendBegin);
        QCOMPARE(overview.TrendEnd(), trendEnd);
        // A previous-period answer is awaited only when the range has bounds.
        QCOMPARE(overview.PreviousPending(), begin.isValid());
    }

    // Answers for a range no longer shown are dropped; the trend waits for its last page.
    void overviewTakesItsOwnAnswers()
    {
        CLogicMgr* facade = CLogicMgr::Instance();
        CActiveOverview overview;
        QSignalSpy figures(&overview, &CActiveOverview::sgnFiguresChanged);
        QSignalSpy trends(&overview, &CActiveOverview::sgnTrendsChanged);
        const QDate today(2026, 12, 13);
        overview.Start(QDate(2026, 12, 7), today, today);
        // The current figures are sums over the rows: messages 40 + 2 = 42, speakers 4 + 1 = 5,
        // members 10 + 5 = 15.
        overview.SetCurrent({Room(kRoomA, 10, 4, 40), Room(kRoomB, 5, 1, 2)});
        QCOMPARE(overview.Current().messages, qint64(42));
        QCOMPARE(overview.Current().speakers, qint64(5));
        QCOMPARE(overview.Current().members, qint64(15));

        // This answer covers Nov 1 to Nov 7, which is not the expected previous period of Nov 30
        // to Dec 6, so it is ignored and its 99 messages never appear.
        emit facade->sgnKboActiveOverviewSumQueryed(QDate(2026, 11, 1), QDate(2026, 11, 7), {Room(kRoomA, 1, 1, 99)});
        QVERIFY(!overview.HasPrevious());
        CActiveRoomSum before = Room(kRoomA, 9, 2, 30);
        before.iJoinCount = 3;
        before.iLeaveCount = 1;
        // This answer matches the previous period. Net joins are joins minus leaves: 3 - 1 = 2.
        emit facade->sgnKboActiveOverviewSumQueryed(QDate(2026, 11, 30), QDate(2026, 12, 6), {before});
        QVERIFY(overview.HasPrevious());
        QVERIFY(!overview.PreviousPending());
        QCOMPARE(overview.Previous().messages, qint64(30));
        QCOMPARE(overview.Previous().netJoins, qint64(2));
        // One group counted before against two now: the members do not compare.
        QVERIFY(!CActiveOverview::MembersComparable(overview.Current(), overview.Previous()));

        auto day = [](const QString& room, const QDate& date, int messages) {
            CActiveDailySum row;
            row.strRoomWxid = room;
            row.date = date;
            row.iMsgCount = messages;
            return row;
        };
        // This is the first of two pages for the matching range, so no trend is emitted yet.
        emit facade->sgnKboActiveOverviewDaysQueryed(QDate(2026, 12, 7), today,
                                                     {day(kRoomA, QDate(2026, 12, 7), 5), day(kRoomA, today, 2)}, 1, 2);
        QCOMPARE(trends.size(), 0);
        // The begin date of Dec 1 does not match the trend range, so room B's 50 messages are
        // dropped and still nothing is emitted.
        emit facade->sgnKboActiveOverviewDaysQueryed(QDate(2026, 12, 1), today, {day(kRoomB, today, 50)}, 2, 2);
        QCOMPARE(trends.size(), 0);
        // The last page of the matching range completes the trend, and it is emitted exactly once.
        emit facade->sgnKboActiveOverviewDaysQueryed(QDate(2026, 12, 7), today, {day(kRoomB, QDate(2026, 12, 9), 1)}, 2,
                                                     2);
        QCOMPARE(trends.size(), 1);
        // There is one entry per day from Dec 7 to Dec 13. Room A has 5 on the first day and 2 on
        // the last, room B has 1 at index 2 (Dec 9), and the total adds the rooms day by day.
        QCOMPARE(overview.Trends().value(kRoomA), (QList<int>{5, 0, 0, 0, 0, 0, 2}));
        QCOMPARE(overview.Trends().value(kRoomB), (QList<int>{0, 0, 1, 0, 0, 0, 0}));
        QCOMPARE(overview.TotalTrend(), (QList<int>{5, 0, 1, 0, 0, 0, 2}));
        QVERIFY(overview.RangeHoldsToday());
        // The figures signal fires more than once while the current and previous figures come in,
        // at least three times in all.
        QVERIFY(figures.size() >= 3);

        // The rows show their trend; the last day is today and says so.
        CActiveRoomTableModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.SetRows({Room(kRoomA, 10, 4, 40), Room(kRoomC, 3, 0)});
        // The model receives each room's series together with the first day and today. Room C has
        // no series, so its role returns an empty list.
        model.SetTrends(overview.Trends(), overview.TrendBegin(), today);
        QCOMPARE(model.index(0, kColTalkNumber).data(kRoleTalkTrend).value<QList<int>>(), overview.Trends().value(kRoomA));
        QVERIFY(model.index(0, kColTalkNumber).data(kRoleTrendEndsToday).toBool());
        // The trend tooltip lists each day with its count, and the last day is labelled as today
        // and not yet complete, with its count of 2.
        QVERIFY(model.index(0, kColTalkNumber).data(Qt::ToolTipRole).toString().contains(
            QStringLiteral("2026.12.13 今天（未完）  2")));
        QVERIFY(model.index(1, kColTalkNumber).data(kRoleTalkTrend).value<QList<int>>().isEmpty());
        // The name column's tooltip repeats the name exactly as it is displayed.
        QCOMPARE(model.index(0, kColRoomName).data(Qt::ToolTipRole).toString(), model.index(0, kColRoomName).data().toString());
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestModels)
#include "tst_models.moc"

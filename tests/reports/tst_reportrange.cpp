// The conversation report's days as the page keeps them: a quick choice follows the calendar,
// custom days stay, a range the report cannot cover is refused, and the page hands the days
// to the report in its script and its call.

#include "base/displayformat.h"
#include "reports/chatstatisticpage.h"
#include "reports/reportsconstants.h"
#include "widgets/tabdatebutton.h"

#include <QPushButton>
#include <QtTest>
#include <filterpopupfriendtime.h>

// Every slot but scripts builds its own CChatStatisticPage and pins today with SetToday, so no
// result depends on the machine's clock.
class TestReportRange : public QObject
{
    Q_OBJECT

private slots:
    void startsOnLast30Days();
    void choiceOnNextDay_data();
    void choiceOnNextDay();
    void applyRange_data();
    void applyRange();
    void scripts();
};

void TestReportRange::startsOnLast30Days()
{
    CChatStatisticPage page;
    // The default covers thirty days counting today: 2026-12-13 minus 29 days is 2026-11-14, and
    // both ends are included.
    page.SetToday(QDate(2026, 12, 13));
    QCOMPARE(page.RangeBegin(), QDate(2026, 11, 14));
    QCOMPARE(page.RangeEnd(), QDate(2026, 12, 13));
    // The label shows both included ends as year.month.day, joined by a hyphen.
    QCOMPARE(page.DateButton()->Text(), QStringLiteral("2026.11.14-2026.12.13"));
    QVERIFY(page.DateButton()->IsChecked());
    // There is no "all time" to clear back to.
    QVERIFY(page.DateButton()->findChild<QPushButton*>(QStringLiteral("pbtnClear"))->isHidden());
}

// Each row gives a today, a range set on that day, and the range expected once today moves forward
// one day. The week 12-07..12-13 slides to 12-08..12-14. The month 12-01..12-31, set on 12-31,
// becomes 2027-01-01..2027-01-01, because the new month has only its first day so far.
void TestReportRange::choiceOnNextDay_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("begin");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QDate>("nextBegin");
    QTest::addColumn<QDate>("nextEnd");
    const QDate d(2026, 12, 13);
    QTest::newRow("今天") << d << d << d << d.addDays(1) << d.addDays(1);
    // Yesterday as 12-12..12-12 becomes 12-13..12-13, the new yesterday.
    QTest::newRow("昨天") << d << d.addDays(-1) << d.addDays(-1) << d << d;
    QTest::newRow("近7天") << d << QDate(2026, 12, 7) << d << QDate(2026, 12, 8) << d.addDays(1);
    QTest::newRow("近30天") << d << QDate(2026, 11, 14) << d << QDate(2026, 11, 15) << d.addDays(1);
    QTest::newRow("本月 into the next month") << QDate(2026, 12, 31) << QDate(2026, 12, 1) << QDate(2026, 12, 31)
                                            << QDate(2027, 1, 1) << QDate(2027, 1, 1);
    // Custom ranges are kept exactly as set and do not slide with the calendar.
    QTest::newRow("自定义 stays") << d << QDate(2026, 12, 1) << QDate(2026, 12, 5) << QDate(2026, 12, 1)
                               << QDate(2026, 12, 5);
    // A custom range that ends on today, 12-02..12-13, still stays put. It is not pulled forward
    // to 12-14 the way a quick choice is.
    QTest::newRow("custom ending today stays") << d << QDate(2026, 12, 2) << d << QDate(2026, 12, 2) << d;
}

void TestReportRange::choiceOnNextDay()
{
    // A host left running overnight: the quick choice means the same words the next day.
    QFETCH(QDate, today);
    QFETCH(QDate, begin);
    QFETCH(QDate, end);
    QFETCH(QDate, nextBegin);
    QFETCH(QDate, nextEnd);
    CChatStatisticPage page;
    page.SetToday(today);
    page.SetRange(begin, end);
    // These checks confirm the range was stored as given before today moves.
    QCOMPARE(page.RangeBegin(), begin);
    QCOMPARE(page.RangeEnd(), end);
    page.SetToday(today.addDays(1));
    QCOMPARE(page.RangeBegin(), nextBegin);
    QCOMPARE(page.RangeEnd(), nextEnd);
    // The label is checked against CDisplayFormat::Range, so the button and the stored range
    // cannot drift apart.
    QCOMPARE(page.DateButton()->Text(), CDisplayFormat::Range(nextBegin, nextEnd));
}

// Ranges arrive as epoch seconds, from DayStart of the first day to DayEnd of the last.
void TestReportRange::applyRange_data()
{
    QTest::addColumn<qint64>("beginSecs");
    QTest::addColumn<qint64>("endSecs");
    QTest::addColumn<bool>("taken");
    const QDate end(2026, 12, 13);
    // Days are counted inclusively: DayStart(end + 1 - most) to DayEnd(end) spans exactly most
    // days, and starting one day earlier makes most + 1, which is refused.
    const int most = ReportsConstants::kMaxRangeDays;
    // Zero for both ends means nothing was picked, and it is refused.
    QTest::newRow("not chosen") << qint64(0) << qint64(0) << false;
    // end - 6 through end is seven days, counting both ends.
    QTest::newRow("a week") << CFilterPopupFriendTime::DayStart(end.addDays(-6)) << CFilterPopupFriendTime::DayEnd(end) << true;
    QTest::newRow("the most the report covers")
        << CFilterPopupFriendTime::DayStart(end.addDays(1 - most)) << CFilterPopupFriendTime::DayEnd(end) << true;
    QTest::newRow("a day more") << CFilterPopupFriendTime::DayStart(end.addDays(-most)) << CFilterPopupFriendTime::DayEnd(end)
                                << false;
}

void TestReportRange::applyRange()
{
    QFETCH(qint64, beginSecs);
    QFETCH(qint64, endSecs);
    QFETCH(bool, taken);
    CChatStatisticPage page;
    page.SetToday(QDate(2026, 12, 13));
    // The begin is kept so a refused range can be shown to leave the page untouched.
    const QDate before = page.RangeBegin();
    QCOMPARE(page.ApplyRange(beginSecs, endSecs), taken);
    if (taken) {
        // The stored begin is the local date of the start seconds.
        QCOMPARE(page.RangeBegin(), QDateTime::fromSecsSinceEpoch(beginSecs).date());
        QCOMPARE(page.RangeEnd(), QDate(2026, 12, 13));
    } else {
        QCOMPARE(page.RangeBegin(), before);
    }
}

// Both builders are static. Each emits the dates as ISO strings with end_date listed before
// start_date. The call also assigns the getter on window and calls zsShowRange only when the page
// defines it.
void TestReportRange::scripts()
{
    const QDate begin(2026, 12, 1);
    const QDate end(2026, 12, 13);
    QCOMPARE(CChatStatisticPage::RangeScript(begin, end),
             QStringLiteral(R"(function _g_getReportRange() {return {"end_date":"2026-12-13","start_date":"2026-12-01"}})"));
    QCOMPARE(CChatStatisticPage::ShowRangeCall(begin, end),
             QStringLiteral(R"(window._g_getReportRange = function () {return {"end_date":"2026-12-13","start_date":"2026-12-01"}};)"
                            " if (typeof window.zsShowRange === 'function') window.zsShowRange('2026-12-01', '2026-12-13');"));
}

QTEST_MAIN(TestReportRange)

#include "tst_reportrange.moc"

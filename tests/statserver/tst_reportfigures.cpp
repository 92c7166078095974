// The retention view of the conversation report against a small hand-made data set.

#include "reportfigures.h"

#include <QJsonArray>
#include <QtTest>

using Event = ReportFigures::MemberEvent;
using Talk = ReportFigures::TalkDay;

namespace {

const QDate kToday(2026, 6, 17); // a Wednesday; with three weeks the window starts on Monday 2026-06-01

QDate day(const char* text)
{
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

Event ev(const char* group, const char* member, const char* time)
{
    return {QString::fromLatin1(group), QString::fromLatin1(member), QString::fromLatin1(time)};
}

Talk talk(const char* group, const char* member, const char* d)
{
    return {QString::fromLatin1(group), QString::fromLatin1(member), day(d)};
}

QJsonArray ints(std::initializer_list<int> v)
{
    QJsonArray a;
    for (int x : v)
        a.append(x);
    return a;
}

} // namespace

class TestReportFigures : public QObject
{
    Q_OBJECT

private slots:
    void cohorts_data();
    void cohorts();
    void shares();
    void weekStart_data();
    void weekStart();

private:
    QJsonObject build() const;
};

QJsonObject TestReportFigures::build() const
{
    const QVector<Event> joins{
        // week of 06-01
        ev("g1", "A", "2026-06-02 10:00:00"), ev("g1", "B", "2026-06-03 09:00:00"), ev("g1", "B", "2026-06-10 09:00:00"),
        ev("g2", "C", "2026-06-07 23:00:00"), ev("g2", "A", "2026-06-03 11:00:00"),
        // week of 06-08: D joins twice (the first join places him), E joins and leaves in the same second
        ev("g1", "D", "2026-06-09 08:00:00"), ev("g1", "D", "2026-06-12 08:00:00"), ev("g1", "E", "2026-06-11 12:00:00"),
        // week of 06-15: G joined once before the window too
        ev("g1", "F", "2026-06-16 10:00:00"), ev("g1", "G", "2026-05-20 10:00:00"), ev("g1", "G", "2026-06-16 11:00:00"),
    };
    const QVector<Event> leaves{
        ev("g1", "B", "2026-06-05 18:00:00"), ev("g2", "C", "2026-06-08 07:00:00"), ev("g1", "E", "2026-06-11 12:00:00"),
        ev("g1", "H", "2026-06-10 10:00:00"), // never joined in the window
    };
    const QVector<Talk> talks{
        talk("g1", "A", "2026-06-02"), talk("g1", "A", "2026-06-09"), talk("g1", "B", "2026-06-16"),
        talk("g2", "C", "2026-06-06"), // before C joined
        talk("g1", "D", "2026-06-15"), talk("g1", "F", "2026-06-17"),
        talk("g1", "F", "2026-06-18"), // after today
        talk("g1", "X", "2026-06-10"), // never joined
    };
    return ReportFigures::cohorts(joins, leaves, talks, kToday, 3);
}

void TestReportFigures::cohorts_data()
{
    QTest::addColumn<int>("cohort");
    QTest::addColumn<QString>("weekStart");
    QTest::addColumn<int>("size");
    QTest::addColumn<QJsonArray>("retained");
    QTest::addColumn<QJsonArray>("spoke");

    // A/g1 stays and speaks in weeks 0 and 1; B leaves in week 0 and is back from week 1 on, speaks
    // in week 2; C stays until week 1 and spoke only before joining; A/g2 stays and never speaks.
    QTest::newRow("week of 06-01") << 0 << "2026-06-01" << 4 << ints({3, 3, 3}) << ints({1, 1, 1});
    // D stays and speaks in week 1; E left at the second he joined.
    QTest::newRow("week of 06-08") << 1 << "2026-06-08" << 2 << ints({1, 1}) << ints({0, 1});
    // F and G (by his join inside the window) stay; F spoke today, his message of tomorrow is not counted.
    QTest::newRow("week of 06-15, the current week") << 2 << "2026-06-15" << 2 << ints({2}) << ints({1});
}

void TestReportFigures::cohorts()
{
    QFETCH(int, cohort);
    QFETCH(QString, weekStart);
    QFETCH(int, size);
    QFETCH(QJsonArray, retained);
    QFETCH(QJsonArray, spoke);

    const QJsonObject all = build();
    QCOMPARE(all.value(QStringLiteral("weeks")).toInt(), 3);
    const QJsonArray list = all.value(QStringLiteral("cohorts")).toArray();
    QCOMPARE(list.size(), 3);
    const QJsonObject c = list.at(cohort).toObject();
    QCOMPARE(c.value(QStringLiteral("week_start")).toString(), weekStart);
    QCOMPARE(c.value(QStringLiteral("size")).toInt(), size);
    QCOMPARE(c.value(QStringLiteral("retained")).toArray(), retained);
    QCOMPARE(c.value(QStringLiteral("spoke")).toArray(), spoke);
}

void TestReportFigures::shares()
{
    const QJsonArray list = build().value(QStringLiteral("cohorts")).toArray();
    QCOMPARE(list.at(0).toObject().value(QStringLiteral("retained_share")).toArray(), (QJsonArray{0.75, 0.75, 0.75}));
    QCOMPARE(list.at(1).toObject().value(QStringLiteral("spoke_share")).toArray(), (QJsonArray{0.0, 0.5}));
    // An empty window gives empty cohorts, not a division by zero.
    const QJsonObject none = ReportFigures::cohorts({}, {}, {}, kToday, 2);
    QCOMPARE(none.value(QStringLiteral("cohorts")).toArray().at(0).toObject().value(QStringLiteral("retained_share")).toArray(),
             (QJsonArray{0.0, 0.0}));
}

void TestReportFigures::weekStart_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QDate>("monday");
    QTest::newRow("monday") << day("2026-06-15") << day("2026-06-15");
    QTest::newRow("sunday") << day("2026-06-21") << day("2026-06-15");
    QTest::newRow("across a year") << day("2026-01-01") << day("2025-12-29");
}

void TestReportFigures::weekStart()
{
    QFETCH(QDate, day);
    QFETCH(QDate, monday);
    QCOMPARE(ReportFigures::weekStart(day), monday);
}

QTEST_APPLESS_MAIN(TestReportFigures)
#include "tst_reportfigures.moc"

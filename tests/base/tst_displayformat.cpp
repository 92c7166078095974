// How figures, shares, days and times read on the pages and in the export files.

#include "base/displayformat.h"

#include <QtTest>

// Each slot ending in _data fills a table of columns and named rows. QtTest then runs the slot of
// the same name without the suffix once per row, and QFETCH reads that row's values.
class TestDisplayFormat : public QObject
{
    Q_OBJECT

private slots:
    void counts_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("change");
        // Change gives zero no sign, puts a "+" before a positive value and keeps the "-" of a
        // negative one.
        QTest::newRow("zero") << qint64(0) << "0" << "0";
        QTest::newRow("below a thousand") << qint64(999) << "999" << "+999";
        // Commas start at four digits: 999 stays as it is and 1000 becomes "1,000".
        QTest::newRow("a thousand") << qint64(1000) << "1,000" << "+1,000";
        QTest::newRow("millions") << qint64(1234567) << "1,234,567" << "+1,234,567";
        QTest::newRow("negative") << qint64(-12345) << "-12,345" << "-12,345";
    }

    void counts()
    {
        QFETCH(qint64, value);
        QFETCH(QString, text);
        QFETCH(QString, change);
        QCOMPARE(CDisplayFormat::Count(value), text);
        QCOMPARE(CDisplayFormat::Change(value), change);
    }

    // Separators stay commas whatever language the system speaks.
    void countsIgnoreTheSystemLocale()
    {
        // The default is saved first and restored before any QCOMPARE. A failing QCOMPARE returns
        // from the slot, and returning early would leave German as the default for every later
        // test.
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::German));
        const QString text = CDisplayFormat::Count(1234567);
        // Share is formatted under the same German default, so its decimal point is checked along
        // with the count's separators.
        const QString share = CDisplayFormat::Share(0.0567);
        QLocale::setDefault(saved);
        QCOMPARE(text, QStringLiteral("1,234,567"));
        QCOMPARE(share, QStringLiteral("5.7%"));
    }

    void shares_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0.0 << "0.0%";
        QTest::newRow("all") << 1.0 << "100.0%";
        // 2/3 is 0.6666…, which is 66.666…%; rounded to one decimal that is 66.7%.
        QTest::newRow("rounded up") << 2.0 / 3.0 << "66.7%";
        // 1/81 is 0.012345…, which is 1.2345%; rounded to one decimal that is 1.2%.
        QTest::newRow("rounded down") << 1.0 / 81.0 << "1.2%";
        QTest::newRow("half a percent") << 0.005 << "0.5%";
    }

    void shares()
    {
        QFETCH(double, ratio);
        QFETCH(QString, text);
        QCOMPARE(CDisplayFormat::Share(ratio), text);
    }

    void days_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<QString>("second");
        // Month, day, hour, minute and second are all padded to two digits: 3 December at 8:05:09
        // gives "12.03" and "08:05:09".
        QTest::newRow("padded") << QDateTime(QDate(2026, 12, 3), QTime(8, 5, 9)) << "2026.12.03"
                                << "2026.12.03 08:05" << "2026.12.03 08:05:09";
        QTest::newRow("january first") << QDateTime(QDate(2027, 1, 1), QTime(0, 0)) << "2027.01.01"
                                       << "2027.01.01 00:00" << "2027.01.01 00:00:00";
        // A default QDateTime is invalid, and so is its date(). All three formats then give an
        // empty string, not a placeholder.
        QTest::newRow("invalid") << QDateTime() << "" << "" << "";
    }

    void days()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, day);
        QFETCH(QString, minute);
        QFETCH(QString, second);
        QCOMPARE(CDisplayFormat::Day(time.date()), day);
        QCOMPARE(CDisplayFormat::Minute(time), minute);
        QCOMPARE(CDisplayFormat::Second(time), second);
    }

    void serverDays_data()
    {
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("text");
        QTest::newRow("server day") << "2026-12-03" << "2026.12.03";
        // Text that does not read as a yyyy-MM-dd day comes back unchanged, so "--" stays "--" and
        // an empty string stays empty.
        QTest::newRow("not a day") << "--" << "--";
        QTest::newRow("empty") << "" << "";
    }

    void serverDays()
    {
        QFETCH(QString, iso);
        QFETCH(QString, text);
        QCOMPARE(CDisplayFormat::DayFromIso(iso), text);
    }

    void todayIsMarked()
    {
        const QDate today(2026, 12, 13);
        // The today marker is added only when the day equals the today passed in; the day before
        // gets the bare date.
        QCOMPARE(CDisplayFormat::DayMarked(today, today), QStringLiteral("2026.12.13 今天（未完）"));
        QCOMPARE(CDisplayFormat::DayMarked(today.addDays(-1), today), QStringLiteral("2026.12.12"));
    }

    void range()
    {
        // Both days are written in full and joined by a hyphen with no spaces.
        QCOMPARE(CDisplayFormat::Range(QDate(2026, 12, 1), QDate(2026, 12, 10)), QStringLiteral("2026.12.01-2026.12.10"));
    }

    // How the invitation rank's date button shows its days.
    void shortRange_data()
    {
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("text");
        const QDate sunday(2026, 12, 13);
        // Two invalid dates mean no range was chosen, and the label is empty.
        QTest::newRow("all time") << QDate() << QDate() << "";
        QTest::newRow("one day") << sunday << sunday << "2026.12.13";
        // When begin and end fall in the same year, the end drops its year: 7 to 13 December 2026
        // gives "2026.12.07-12.13".
        QTest::newRow("within a week") << QDate(2026, 12, 7) << sunday << "2026.12.07-12.13";
        QTest::newRow("within a month") << QDate(2026, 12, 1) << sunday << "2026.12.01-12.13";
        QTest::newRow("over a month's end") << QDate(2026, 11, 14) << sunday << "2026.11.14-12.13";
        // Across a new year the end keeps its year, so both days are written in full.
        QTest::newRow("over a new year") << QDate(2026, 12, 28) << QDate(2027, 1, 3) << "2026.12.28-2027.01.03";
    }

    void shortRange()
    {
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        QFETCH(QString, text);
        QCOMPARE(CDisplayFormat::ShortRange(begin, end), text);
    }
};

// QTEST_GUILESS_MAIN builds a main() on QCoreApplication. The .moc include supplies the
// meta-object code that a Q_OBJECT class declared in a .cpp file needs.
QTEST_GUILESS_MAIN(TestDisplayFormat)
#include "tst_displayformat.moc"

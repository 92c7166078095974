/*
 * Turns counts, shares, days, times and day ranges into fixed-form text. Numbers go through one
 * shared C locale, built once, so digits and separators do not follow the system language. Days
 * and times use explicit patterns. Invalid inputs give empty text, except in DayFromIso, which
 * hands its input back unchanged. Range, ShortRange and DayMarked build on Day, and Change builds
 * on Count.
 */
#include "displayformat.h"

#include <QLocale>

namespace {
// The C locale writes digits and separators alike whatever the user's system language is.
const QLocale& Numbers()
{
    // Built by the lambda on the first call only; every later call returns the same object.
    static const QLocale locale = [] {
        QLocale c = QLocale::c();
        // The C locale leaves out group separators by default; resetting the options to the
        // defaults turns them back on, so 12345 reads "12,345".
        c.setNumberOptions(QLocale::DefaultNumberOptions);
        return c;
    }();
    return locale;
}
} // namespace

QString CDisplayFormat::Count(qint64 value)
{
    return Numbers().toString(value);
}

QString CDisplayFormat::Share(double ratio)
{
    // 0.05 becomes 5.0 with one fixed decimal plus the sign, "5.0%"; the ratio is not clamped, so
    // 1.5 gives "150.0%".
    return Numbers().toString(ratio * 100.0, 'f', 1) + QLatin1Char('%');
}

QString CDisplayFormat::Day(const QDate& day)
{
    return day.isValid() ? day.toString(QStringLiteral("yyyy.MM.dd")) : QString();
}

QString CDisplayFormat::DayMarked(const QDate& day, const QDate& today)
{
    // The validity test keeps two invalid dates, which compare equal, from getting the mark.
    return day.isValid() && day == today ? Day(day) + QLatin1Char(' ') + TodayMark() : Day(day);
}

QString CDisplayFormat::DayFromIso(const QString& isoDay)
{
    const QDate day = QDate::fromString(isoDay, QStringLiteral("yyyy-MM-dd"));
    // Text that does not parse in this exact pattern, such as a day already written with dots,
    // comes back as it was.
    return day.isValid() ? Day(day) : isoDay;
}

QString CDisplayFormat::Minute(const QDateTime& time)
{
    return time.isValid() ? time.toString(QStringLiteral("yyyy.MM.dd hh:mm")) : QString();
}

QString CDisplayFormat::Second(const QDateTime& time)
{
    return time.isValid() ? time.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")) : QString();
}

QString CDisplayFormat::Range(const QDate& begin, const QDate& end)
{
    // Neither day is checked, so an invalid end gives the first day followed by a bare "-".
    return QStringLiteral("%1-%2").arg(Day(begin), Day(end));
}

QString CDisplayFormat::ShortRange(const QDate& begin, const QDate& end)
{
    if (!begin.isValid() || !end.isValid())
        return QString();
    if (begin == end)
        return Day(begin);
    // Within one year the second day leaves the year out, so the range fits the field.
    if (begin.year() == end.year())
        return QStringLiteral("%1-%2").arg(Day(begin), end.toString(QStringLiteral("MM.dd")));
    // The days are in different years, so both are written in full.
    return Range(begin, end);
}

QString CDisplayFormat::Change(qint64 delta)
{
    // Only positive values gain a sign; negatives already carry Count's minus, and zero stays "0".
    return delta > 0 ? QLatin1Char('+') + Count(delta) : Count(delta);
}

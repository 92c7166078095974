#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// How figures, shares, days and times read on every page and in every export file, so that a
// table and the file written from it agree.
class CDisplayFormat
{
public:
    // A count with thousands separators: "12,345".
    static QString Count(qint64 value);
    // A share of 0..1 as a percentage with one decimal: "5.0%".
    static QString Share(double ratio);
    // A day zero-padded: "2026.12.03"; empty for an invalid day.
    static QString Day(const QDate& day);
    // Day(), and for today a mark that its figures still grow: "2026.12.13 今天（未完）".
    static QString DayMarked(const QDate& day, const QDate& today);
    static QString TodayMark() { return QStringLiteral("今天（未完）"); }
    // A server day "yyyy-MM-dd" as Day() writes it; the text unchanged when it is no such day.
    static QString DayFromIso(const QString& isoDay);
    // A time to the minute: "2026.12.03 08:05"; empty when invalid.
    static QString Minute(const QDateTime& time);
    // A time to the second: "2026.12.03 08:05:09"; empty when invalid.
    static QString Second(const QDateTime& time);
    // "yyyy.MM.dd-yyyy.MM.dd" as the date buttons show a range.
    static QString Range(const QDate& begin, const QDate& end);
    // A range in as little room as reads clearly: one day alone, the end's year left out within
    // one year ("2026.12.07-12.13"); empty when either day is invalid (all time).
    static QString ShortRange(const QDate& begin, const QDate& end);
    // A signed change from the previous period: "+1,234", "-5", "0".
    static QString Change(qint64 delta);
};

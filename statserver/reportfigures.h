#pragma once

#include <QDate>
#include <QJsonObject>
#include <QString>
#include <QVector>

class Storage;

// The figures of the conversation report, read for one account over its monitored groups.
class ReportFigures
{
public:
    // Per day of [start, end]: messages in all groups and per group, speakers, joins and
    // leaves: the figures of the daily rows of /group-stat/daily added up per day (none after
    // today); with the range's start_date and end_date, as the JSON text of the object.
    static QByteArray daily(Storage& db, const QString& wxid, const QDate& start, const QDate& end,
                             const QDate& today);
    // The most active groups (by messages) and members (by messages over all groups) of the range.
    static QJsonObject top(Storage& db, const QString& wxid, const QDate& start, const QDate& end, int limit);
    // Weekly cohorts of joins over the last `weeks` weeks up to `today`.
    static QJsonObject retention(Storage& db, const QString& wxid, const QDate& today, int weeks);

    struct MemberEvent
    {
        QString group;
        QString member;
        QString time; // "yyyy-MM-dd HH:mm:ss"
    };
    struct TalkDay
    {
        QString group;
        QString member;
        QDate day;
    };
    // Members of a cohort are the (group, member) pairs whose first join in the window falls
    // in the cohort's week (weeks start on Monday). For each week from the join week on:
    // `retained` counts those whose latest join or leave up to the week's end (or up to now,
    // for the current week) is a join; `spoke` counts those with messages in that week on or
    // after their join day. Weeks after the current one are not given.
    static QJsonObject cohorts(const QVector<MemberEvent>& joins, const QVector<MemberEvent>& leaves,
                               const QVector<TalkDay>& talks, const QDate& today, int weeks);

    static QDate weekStart(const QDate& day) { return day.addDays(1 - day.dayOfWeek()); }
};

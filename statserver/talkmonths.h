#pragma once

#include <QDate>
#include <QPair>
#include <QString>
#include <QVariantList>
#include <QVector>

class Storage;

// The member rows (live talks and uploaded member days with messages) summed per account,
// member, month and group: messages, and the days of the month with messages as bits (bit 0 is
// the 1st). Distinct days and groups over a range are exact from these rows: months do not
// overlap, and a member's days of a month over several groups are the OR of their bits. Kept
// for every group, monitored or not, like the rows it sums; readers pick the monitored ones.
class TalkMonths
{
public:
    // How a range falls on months: the months it touches, the days it covers of the first and
    // the last as bits (one combined mask when they are the same month), the whole months, and
    // the day spans outside whole months.
    struct Cover
    {
        QString firstMonth, lastMonth; // "yyyy-MM"
        qint64 firstMask = 0, lastMask = 0;
        QString wholeFrom, wholeTo; // empty when the range holds no whole month
        QVector<QPair<QDate, QDate>> partial;
        bool hasWhole() const { return !wholeFrom.isEmpty(); }
    };
    static Cover cover(const QDate& start, const QDate& end);
    static QString month(const QDate& day);
    static QString month(const QString& day) { return day.left(7); }
    static constexpr qint64 kAllDays = 0x7fffffff;

    // "(alias.day_bits & <the range's days of alias.month>) <> 0" and its binds.
    static QString inRangeSql(const QString& alias);
    static QVariantList inRangeBinds(const Cover& c);

    // Statements that make the rows of the months of `filter`'s days equal to the member rows
    // again: `filter` is a condition on wxid, group_wxid, member_wxid and day of the member rows
    // that selects whole months, `monthFilter` the same rows of the summary (on wxid,
    // group_wxid, member_wxid and month); each takes its own binds, the rebuild's twice (the
    // live and the uploaded rows).
    static QString deleteSql(const QString& monthFilter);
    static QString rebuildSql(const QString& filter);
    static void rebuild(Storage& db, const QString& monthFilter, const QVariantList& monthBinds,
                        const QString& filter, const QVariantList& binds);
    // member_totals: each member's messages over all groups and all time, the sum of their
    // month rows; no range holds more of a member's messages, which lets the report find its
    // leaders among the members with most messages overall. Statements that set the rows of
    // `filter` (on wxid and member_wxid) to their month rows again, with its binds each.
    static QString deleteTotalsSql(const QString& filter);
    static QString rebuildTotalsSql(const QString& filter);
    static void rebuildTotals(Storage& db, const QString& filter, const QVariantList& binds);
    // Takes a group's month rows out of the summary, its messages out of the totals and its
    // spans away.
    static void dropGroup(Storage& db, const QString& wxid, const QString& group);

    // talk_spans: each member's first and last day with messages per group, over all time (the
    // bits of their first and last month row). Statements that set the spans of `filter` (on
    // wxid, group_wxid and member_wxid) to their month rows again, with its binds each.
    static QString deleteSpansSql(const QString& filter);
    static QString rebuildSpansSql(const QString& filter);
    static void rebuildSpans(Storage& db, const QString& filter, const QVariantList& binds);
    // Per monitored group of the account (group_wxid, count): the distinct members with
    // messages in [start, end]. Exact from the spans: a member whose span meets the range and
    // who starts or ends in it spoke in it; one who spoke before and after it is looked up in
    // their month rows of the range. So a range ending today reads the spans alone.
    static QString speakersSql();
    static QVariantList speakersBinds(const QString& wxid, const QDate& start, const QDate& end);

    // First and last day text of a "yyyy-MM" month, for filters on days.
    static QString firstDay(const QString& month) { return month + QStringLiteral("-01"); }
    static QString lastDay(const QString& month) { return month + QStringLiteral("-31"); }
};

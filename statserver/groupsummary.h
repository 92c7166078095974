#pragma once

#include <QHash>
#include <QString>

class DateRange;
class Storage;

// The summary figures of each group of an account over a range, live and uploaded history
// added: the one reading of a group's range that /group-stat/list and the report share.
//
// Speakers over a range, on every endpoint: the distinct members with at least one message
// in the range in the member rows (live talks and uploaded member days), or, when larger, the
// largest uploaded day-level speaker figure (group days) of a day in the range. Distinct
// speakers cannot be added across days, so the day figures bound the range's from below. One
// day's figure follows the same rule for that day.
class GroupSummary
{
public:
    struct Figures
    {
        qint64 talk = 0, people = 0, in = 0, out = 0;
        qint64 member = 0;        // the latest member count on or before the range end
        qint64 membersInRange = 0; // members present during the range: see read()
    };

    // Per group with any figure (monitored or not; callers pick theirs). membersInRange is the
    // largest member count in force on a day of the range (the count at its start included),
    // and at least the range's speakers, so a speaker share over it is never above 1.
    static QHash<QString, Figures> read(Storage& db, const QString& wxid, const DateRange& range);
};

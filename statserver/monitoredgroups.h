#pragma once

#include <QDate>
#include <QString>
#include <QVector>

class Storage;

// The account's monitored activity groups in the order they were added, each with its start:
// the earliest day with a figure of the daily rows (live or uploaded), or the day monitoring
// began when that is earlier or there is none. Every answer that clamps to a group's start
// reads it here, so the daily rows of a group cover everything its summary counts.
class MonitoredGroups
{
public:
    struct Group
    {
        QString wxid;
        QString name;
        QDate start;
    };

    static QVector<Group> read(Storage& db, const QString& wxid);
    // The statement read() runs, with the account as its one value (for the benchmark's
    // straight-to-the-store timing).
    static QString sql();
};

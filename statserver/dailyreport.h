#pragma once

#include <QDate>
#include <QString>
#include <QVector>

class Storage;

// Per monitored group and day: the five figures, live and uploaded history added together.
// Shared by the daily answer and the CSV export.
class DailyReport
{
public:
    struct Row
    {
        QDate date;
        QString groupWxid;
        QString groupName;
        qint64 memberNumber = 0;
        qint64 inNumber = 0;
        qint64 outNumber = 0;
        qint64 talkNumber = 0;
        qint64 talkPeopleNumber = 0;
    };

    // order: "stat_date" or "group_name" or a figure, ascending unless desc.
    static QVector<Row> build(Storage& db, const QString& wxid, QDate start, QDate end, QDate today,
                              const QString& nameFilter, const QString& orderField, bool desc);
    static const QStringList& orderFields();
};

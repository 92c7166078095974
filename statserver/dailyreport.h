#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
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

    // Rows offset..offset+limit-1 (limit < 0: all) in the given order, and the total row count.
    // Ordered by date or name, only the page's days are read from the store.
    static QVector<Row> build(Storage& db, const QString& wxid, QDate start, QDate end, QDate today,
                              const QString& nameFilter, const QString& orderField, bool desc,
                              int offset = 0, int limit = -1, int* total = nullptr);
    static const QStringList& orderFields();
};

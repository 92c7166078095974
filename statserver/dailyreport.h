#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class Storage;

// Per monitored group and day: the five figures, live and uploaded history added together.
// Shared by the daily answer and the CSV export. Rows run from max(range start, group start)
// to min(range end, today); only the rows asked for are read, a bounded number of cells at a
// time, so memory does not grow with the range or the number of groups.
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

    // The most rows one answer or export reaches: what /daily pages through (page and
    // pagesize at most 1000 each).
    static constexpr qint64 kMaxRows = 1000 * 1000;

    struct Query
    {
        QString wxid;
        QDate start, end, today;
        QString nameFilter;
        QString orderField;
        bool desc = false;
    };

    // Number of rows of the whole answer; reads only the monitored groups.
    static qint64 count(Storage& db, const Query& q);
    // Calls sink for rows offset..offset+limit-1 (limit < 0: all) in order; sink may return
    // false to stop. Returns the total row count.
    static qint64 stream(Storage& db, const Query& q, qint64 offset, qint64 limit,
                         const std::function<bool(const Row&)>& sink);
    // The rows of one page, and the total row count.
    static QVector<Row> build(Storage& db, const QString& wxid, QDate start, QDate end, QDate today,
                              const QString& nameFilter, const QString& orderField, bool desc,
                              int offset = 0, int limit = -1, int* total = nullptr);
    static const QStringList& orderFields();
};

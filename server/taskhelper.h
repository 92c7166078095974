#pragma once

#include "serverconstants.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>

class IHttpTask;
class QNetworkAccessManager;
class QNetworkReply;

// What every statistics task shares: the date-range items, compact bodies and the reading
// of the reply envelope {"errcode", "message", ...}.
class CTaskHelper
{
public:
    struct Envelope
    {
        int code = -1;
        QString message;
        QJsonObject reply;
        QString error; // the host's reason when the reply object is empty
        bool read = false; // the envelope was read: neither empty nor the clock warning
    };

    static QString ClockWarning();
    static QString DateText(const QDate& date);
    static QString CompactText(const QJsonObject& object);
    static QString CompactText(const QJsonArray& array);

    // rangeType 2: type=date, with both dates when they are valid and in order; else type=all.
    static void AddRangeItems(IHttpTask& task, int rangeType, const QDate& start, const QDate& end);

    // History uploads: logs, then posts one batch {source_type, data_type, group_wxid, data}
    // inside an array, with the query items wxid and type=group_stat. logText takes the
    // group id, its name, the path and the body.
    static QNetworkReply* PostHistoryBatch(IHttpTask& task, QNetworkAccessManager* manager, const QString& wxid,
                                           const QString& room, const QString& sourceType, const QString& dataType,
                                           const QJsonArray& data, const QString& logText);
    template <typename Record>
    static QJsonArray ToJsonArray(const QList<Record>& records)
    {
        QJsonArray array;
        for (const Record& record : records)
            array.append(record.toJson());
        return array;
    }

    // Splits records into consecutive pieces whose history bodies stay within limit bytes
    // (the batch's own keys included); a record too large for any piece goes alone.
    template <typename Record>
    static QList<QList<Record>> SplitHistoryBatch(const QList<Record>& records,
                                                  int limit = ServerConstants::kHistoryBodyLimit)
    {
        QList<QList<Record>> pieces;
        QList<Record> piece;
        int bytes = kHistoryBatchKeysBytes;
        for (const Record& record : records) {
            const int size = HistoryRecordBytes(record.toJson());
            if (!piece.isEmpty() && bytes + size > limit) {
                pieces.append(piece);
                piece.clear();
                bytes = kHistoryBatchKeysBytes;
            }
            piece.append(record);
            bytes += size;
        }
        if (!piece.isEmpty() || pieces.isEmpty())
            pieces.append(piece);
        return pieces;
    }
    // What one record adds to a history body: its compact UTF-8 JSON and a comma.
    static int HistoryRecordBytes(const QJsonObject& record);
    // Room for the batch's keys around its records: source and data type and a group id of
    // up to the server's 128 characters, each taking up to three UTF-8 bytes.
    static constexpr int kHistoryBatchKeysBytes = 1024;

    // Counts the server sends as decimal text; a missing key or another type reads as 0.
    static int TextNumber(const QJsonObject& json, const char* key);

    // "errcode" as a number; absent reads as 0. Text is read as the number it writes, and
    // text that is not a number is a failure (-1).
    static int ErrCode(const QJsonValue& value);

    // Parses the reply and reads the envelope. logReply, when set, sees the reply text
    // before anything else is decided. clockOnError also looks for the clock warning in
    // the host's error text.
    static Envelope ReadReply(IHttpTask& task, QNetworkReply* reply, const QString& failureText,
                              const std::function<void(const QString& replyText)>& logReply = {},
                              bool clockOnError = false);
};

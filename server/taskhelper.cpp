/*
 * Helpers every statistics task shares: date and compact JSON text, reading a reply envelope into
 * code and message, and posting one history batch. Each task's OnReply goes through ReadReply,
 * which decides in a fixed order: the clock warning first, then an empty reply, then errcode and
 * message. Byte counting here feeds SplitHistoryBatch, so HistoryRecordBytes must match how
 * PostHistoryBatch serializes records.
 */
#include "taskhelper.h"

#include <zuduvivo.h>

#include <QJsonDocument>
#include <limits>
#include <httptask.h>

QString CTaskHelper::ClockWarning()
{
    return QStringLiteral("请将设备时间改成标准的北京时间");
}

QString CTaskHelper::DateText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString CTaskHelper::CompactText(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString CTaskHelper::CompactText(const QJsonArray& array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// Example: a record {"a":1} is 7 compact bytes, so it counts 8; the extra byte is the comma that
// separates records in the data array.
int CTaskHelper::HistoryRecordBytes(const QJsonObject& record)
{
    return QJsonDocument(record).toJson(QJsonDocument::Compact).size() + 1;
}

void CTaskHelper::AddRangeItems(IHttpTask& task, int rangeType, const QDate& start, const QDate& end)
{
    // Any type other than the date range asks for all data, whatever dates are passed.
    if (rangeType != ServerConstants::kRangeDate) {
        task.SetQueryItem(QStringLiteral("type"), QStringLiteral("all"));
        return;
    }
    task.SetQueryItem(QStringLiteral("type"), QStringLiteral("date"));
    // An invalid date, or a start after the end, still sends type=date but with no bounds.
    if (start.isValid() && end.isValid() && start <= end) {
        task.SetQueryItem(QStringLiteral("start_date"), DateText(start));
        task.SetQueryItem(QStringLiteral("end_date"), DateText(end));
    }
}

int CTaskHelper::ErrCode(const QJsonValue& value)
{
    if (value.isString()) {
        bool ok = false;
        // Trimming lets " 12 " read as 12; text such as "abc" fails and gives -1.
        const int code = value.toString().trimmed().toInt(&ok);
        return ok ? code : -1;
    }
    if (value.isDouble()) {
        // A number outside int (or not whole) is no code the server gives: a failure.
        const double number = value.toDouble();
        if (!(number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()))
            return -1;
        return int(number);
    }
    // Any other type, such as bool, null or absent, reads as 0.
    return value.toInt(0);
}

CTaskHelper::Envelope CTaskHelper::ReadReply(IHttpTask& task, QNetworkReply* reply, const QString& failureText,
                                             const std::function<void(const QString&)>& logReply, bool clockOnError)
{
    Envelope env;
    // When parsing gives no object, ParseReplyWithData leaves the reply empty and puts the host's
    // reason in env.error.
    env.reply = task.ParseReplyWithData(reply, env.error);
    const QString text = CompactText(env.reply);
    if (logReply)
        logReply(text);
    const QString warning = ClockWarning();
    // The warning is checked before the empty test, so it wins even when the host also reports a
    // failure; code -1, with read left false.
    if (text.contains(warning) || (clockOnError && env.error.contains(warning))) {
        env.code = -1;
        env.message = warning;
        return env;
    }
    // An empty reply keeps code -1, and its message is failureText with %1 the path and %2 the
    // host's reason.
    if (env.reply.isEmpty()) {
        env.message = failureText.arg(task.ApiPath(), env.error);
        return env;
    }
    // read is set only here, after both early returns have been ruled out.
    env.read = true;
    env.code = ErrCode(env.reply.value(QStringLiteral("errcode")));
    env.message = env.reply.value(QStringLiteral("message")).toString();
    return env;
}

QNetworkReply* CTaskHelper::PostHistoryBatch(IHttpTask& task, QNetworkAccessManager* manager, const QString& wxid,
                                             const QString& room, const QString& sourceType, const QString& dataType,
                                             const QJsonArray& data, const QString& logText)
{
    task.SetQueryItem(QStringLiteral("wxid"), wxid);
    task.SetQueryItem(QStringLiteral("type"), QStringLiteral("group_stat"));
    QJsonObject batch;
    batch.insert(QStringLiteral("source_type"), sourceType);
    batch.insert(QStringLiteral("data_type"), dataType);
    batch.insert(QStringLiteral("group_wxid"), room);
    batch.insert(QStringLiteral("data"), data);
    // The body is an array holding the single batch object, so SplitHistoryBatch's key allowance
    // covers these keys and brackets.
    const QString text = CompactText(QJsonArray{batch});
    // Logs the group, its name, the path and the exact body before the request goes out.
    ZUdUvivo::LogInfo(logText.arg(room, ZUdUvivo::Instance()->NickName(room, QString()), task.ApiPath(), text));
    return task.Post(manager, text, ServerConstants::kRequestWrite);
}

int CTaskHelper::TextNumber(const QJsonObject& json, const char* key)
{
    // A count sent as a JSON number reads as 0: toString gives empty text for any non-string
    // value.
    return json.value(QLatin1String(key)).toString().toInt();
}

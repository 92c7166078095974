/*
 * Asks the statistics server for one day's per-group figures of an account and keeps them as an
 * ordered list of group ids plus a map from id to figures. Fetch builds the request URL and bearer
 * header from the host settings, then waits on a local event loop until the reply finishes or the
 * timeout fires. Only a finished reply with no network error and an "errcode" of 0 replaces the
 * stored rooms; RoomIds and Of then read what the last successful Fetch left.
 */
#include "serverfigures.h"

#include <hostsettings.h>

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrlQuery>

namespace {
// Reads a count that the server may send either as a JSON number or as a string, so "42" and 42
// both give 42; a missing key or a non-numeric string gives 0.
int Number(const QJsonObject& item, const char* key)
{
    const QJsonValue value = item.value(QLatin1String(key));
    return value.isString() ? value.toString().toInt() : value.toInt();
}
} // namespace

bool CServerFigures::Fetch(const QString& wxid, const QDate& day, int timeoutMs, QString* error)
{
    QString base = CHostSettings::StatUrl().trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QUrl url(base + QStringLiteral("/group-stat/list"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("wxid"), wxid);
    query.addQueryItem(QStringLiteral("type"), QStringLiteral("date"));
    // Start and end are the same day, so the answer covers exactly that one day.
    query.addQueryItem(QStringLiteral("start_date"), day.toString(QStringLiteral("yyyy-MM-dd")));
    query.addQueryItem(QStringLiteral("end_date"), day.toString(QStringLiteral("yyyy-MM-dd")));
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer " + CHostSettings::StatToken().toUtf8());

    // The manager and the loop live on the stack, so Fetch blocks its caller until the loop quits.
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(request);
    QEventLoop loop;
    // Whichever comes first quits the loop: the reply finishing or the single-shot timeout of
    // timeoutMs.
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    // Still unfinished after the loop means the timer won; the request is aborted and the error
    // names the server base.
    if (!reply->isFinished()) {
        reply->abort();
        reply->deleteLater();
        *error = QStringLiteral("no answer from %1").arg(base);
        return false;
    }
    reply->deleteLater();
    // deleteLater only deletes once control returns to an event loop, so the body can still be
    // read here.
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    // A body that is not JSON parses to an empty object, whose missing "errcode" reads as -1 and
    // so counts as a failure; a network error takes priority over the server's message.
    if (reply->error() != QNetworkReply::NoError || answer.value(QStringLiteral("errcode")).toInt(-1) != 0) {
        *error = reply->error() != QNetworkReply::NoError ? reply->errorString()
                                                          : answer.value(QStringLiteral("message")).toString();
        return false;
    }
    // Cleared only after success, so a failed Fetch leaves the previous figures in place.
    m_order.clear();
    m_rooms.clear();
    const QJsonArray data = answer.value(QStringLiteral("data")).toArray();
    for (const QJsonValue& value : data) {
        const QJsonObject item = value.toObject();
        const QString id = item.value(QStringLiteral("group_wxid")).toString();
        Room room;
        room.name = item.value(QStringLiteral("group_name")).toString();
        room.members = Number(item, "member_number");
        room.joins = Number(item, "in_number");
        room.leaves = Number(item, "out_number");
        room.speakers = Number(item, "talk_people_number");
        room.messages = Number(item, "talk_number");
        // The list keeps the server's order; the hash alone would lose it.
        m_order.append(id);
        m_rooms.insert(id, room);
    }
    return true;
}

#pragma once

#include <QByteArray>
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrlQuery>
#include <QVector>

#include <functional>
#include <memory>

class Clock;
class Storage;

// What the HTTP layer hands to the router: parsed enough to route, never logged in full.
struct ApiRequest
{
    QString method;
    QString path;
    QUrlQuery query;
    QByteArray body;
    QString host;          // Host header, for links the client follows
    QString bearer;        // token from Authorization
    QString account;       // the bearer's account, when the HTTP layer resolved it before the body
    bool accountResolved = false;
    QByteArray idempotencyKey; // raw header bytes, checked by the router
    QString clientTime;    // X-Client-Time
    QString cookie;        // Cookie, for the report pages
    bool hasClientTime = false;
};

// Shared pieces the handlers may poke.
struct ApiServices
{
    std::function<void()> exportQueued; // wakes the export runner of this instance
    QString reportKey;                  // signs report entries; too short: reports refused
    QString sessionSecret;              // signs report sessions; never derived from the report key
    QString assetsDir;                  // where Chart.js is served from; empty: the default
};

// One request being answered: its storage connection, the account, and strict readers for
// query items and body fields that refuse bad input with 40001.
class ApiContext
{
public:
    ApiContext(Storage& db, const Clock& clock, const ApiRequest& req, const QString& account,
               const ApiServices& services);

    Storage& db;
    const Clock& clock;
    const ApiRequest& req;
    const QString account;
    const ApiServices& services;
    // What a write route's check phase produced before the write transaction began.
    std::shared_ptr<void> prepared;

    // Limits on stored texts that real ids and names stay far below (UTF-16 units).
    static constexpr int kMaxId = 128;
    static constexpr int kMaxName = 256;

    // Query items
    bool hasQuery(const QString& name) const { return req.query.hasQueryItem(name); }
    QString queryText(const QString& name, bool required, int maxLength = kMaxId) const;
    int queryInt(const QString& name, int def, int min, int max) const;
    QDate queryDate(const QString& name) const; // invalid if absent, 40001 if malformed

    // Body
    QJsonObject bodyObject() const;
    QJsonArray bodyArray() const;

    // The account that a wxid item or field names: must be the token's (40003).
    void checkWxid(const QString& given) const;
    void checkQueryWxid() const;
    void checkBodyWxid(const QJsonObject& body) const;

    // Field readers
    static QString text(const QJsonObject& o, const QString& name, bool required, bool nonEmpty,
                        int maxLength = kMaxId);
    // Refuses (40001) text that a store cannot keep as given: NUL, a lone surrogate, or
    // longer than maxLength.
    static void checkText(const QString& name, const QString& value, int maxLength);
    // Strict UTF-8 without NUL, for raw bytes.
    static bool validUtf8(const QByteArray& bytes);
    // Integer given as a JSON number, or, when allowText, as decimal text.
    static qint64 integer(const QJsonObject& o, const QString& name, bool allowText, qint64 min, qint64 max);
    static QDate date(const QJsonObject& o, const QString& name);
    // "yyyy-MM-dd HH:mm:ss" or "" (when allowEmpty)
    static QString time(const QJsonObject& o, const QString& name, bool allowEmpty);
    static QJsonArray array(const QJsonObject& o, const QString& name);
    static QDate parseDate(const QString& s);
    static bool validTime(const QString& s);

private:
    mutable QJsonValue m_parsed;
    mutable bool m_didParse = false;
    QJsonValue parsedBody() const;
};

// "field-asc" / "field-desc" over a fixed set of answer fields.
struct SortOrder
{
    QString field;
    bool desc = false;
    static SortOrder parse(const QString& text, const QStringList& allowed, const SortOrder& def);
};

// Stable sort of answer rows by one of their fields; counts (sent as decimal text) compare as numbers.
void sortJsonRows(QVector<QJsonObject>& rows, const SortOrder& order, const QStringList& numericFields);
QJsonArray toJsonArray(const QVector<QJsonObject>& rows);

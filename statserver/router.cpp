/*
 * Turns each parsed request into a response. Export file downloads and report pages are routed
 * first, and any other path is looked up in the route table built by the constructor. A table
 * route must pass the method, token, client-time and Idempotency-Key checks in handle. Then run
 * executes its optional prepare step and its handler, either in a read transaction or, for writing
 * routes, together with the idempotency claim inside a write transaction. The token cache, report
 * handler and write batcher are held through shared pointers and used from const methods.
 */
#include "router.h"

#include "activityhandler.h"
#include "apierror.h"
#include "clock.h"
#include "confighandler.h"
#include "exporthandler.h"
#include "invitehandler.h"
#include "reporthandler.h"
#include "storage.h"
#include "synchandler.h"
#include "tokencache.h"
#include "tokenstore.h"
#include "usagehandler.h"
#include "writebatcher.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRouter, "statserver.router")

namespace {

const QString kFilesPrefix = QStringLiteral("/export/files/");

// Every JSON answer goes through envelope. The HTTP status is left at ApiResponse's default;
// download sets 404 itself.
ApiResponse jsonResponse(int errcode, const QString& message, const QJsonObject& extra = {})
{
    ApiResponse r;
    r.errcode = errcode;
    r.body = Router::envelope(errcode, message, extra);
    return r;
}

// Printable ASCII only: other bytes would not survive as text (different keys would collide).
bool validIdempotencyKey(const QByteArray& key)
{
    // An empty key passes and means no key. Any byte of 0x80 or above fails one of the two
    // comparisons, whether char is signed or not.
    if (key.size() > 64)
        return false;
    for (const char c : key)
        if (c < 0x20 || c > 0x7e)
            return false;
    return true;
}

} // namespace

Router::Router(const Clock& clock, ApiServices services)
    : m_clock(clock), m_services(std::move(services)),
      m_reports(std::make_shared<ReportHandler>(clock, m_services.reportKey, m_services.sessionSecret,
                                                m_services.assetsDir)),
      m_tokens(std::make_shared<TokenCache>()),
      m_batcher(std::make_shared<WriteBatcher>([](int errcode, const QString& message) {
          // The batcher builds its own error answers through the same envelope.
          return jsonResponse(errcode, message);
      }))
{
    const QString get = QStringLiteral("GET"), post = QStringLiteral("POST");
    // Each entry starts with the method that handle requires, followed by the writes flag that run
    // checks. export/addTask is a GET that writes. A fourth value, where present, is the prepare
    // step.
    m_routes = {
        {QStringLiteral("/group-stat/setGroupStat"), {post, true, &ActivityHandler::setGroupStat}},
        {QStringLiteral("/group-stat/deleteGroupStat"), {post, true, &ActivityHandler::deleteGroupStat}},
        {QStringLiteral("/group-stat/groups"), {get, false, &ActivityHandler::groups}},
        {QStringLiteral("/group-stat/memberNumber"), {post, true, &ActivityHandler::memberNumber}},
        {QStringLiteral("/group-stat/invite"), {post, true, &ActivityHandler::invite}},
        {QStringLiteral("/group-stat/out"), {post, true, &ActivityHandler::out}},
        {QStringLiteral("/group-stat/talk"), {post, true, &ActivityHandler::talk, &ActivityHandler::prepareTalk, true}},
        {QStringLiteral("/group-stat/list"), {get, false, &ActivityHandler::list}},
        {QStringLiteral("/group-stat/daily"), {get, false, &ActivityHandler::daily}},
        {QStringLiteral("/group-stat/memberData"), {get, false, &ActivityHandler::memberData}},
        {QStringLiteral("/group-stat/inviteList"), {get, false, &ActivityHandler::inviteList}},
        {QStringLiteral("/group-stat/outList"), {get, false, &ActivityHandler::outList}},
        {QStringLiteral("/group-stat/setInviteStat"), {post, true, &InviteHandler::setInviteStat}},
        {QStringLiteral("/group-stat/deleteInviteStat"), {post, true, &InviteHandler::deleteInviteStat}},
        {QStringLiteral("/group-stat/cleanInviteStat"), {post, true, &InviteHandler::cleanInviteStat}},
        {QStringLiteral("/group-stat/cleaninviteLog"), {post, true, &InviteHandler::cleanInviteLog}},
        {QStringLiteral("/group-stat/inviteRank"), {get, false, &InviteHandler::inviteRank}},
        {QStringLiteral("/sync-data/addTask"), {post, true, &SyncHandler::addTask, &SyncHandler::prepare}},
        {QStringLiteral("/config/get"), {get, false, &ConfigHandler::get}},
        {QStringLiteral("/config/set"), {post, true, &ConfigHandler::set}},
        {QStringLiteral("/export/addTask"), {get, true, &ExportHandler::addTask}},
        {QStringLiteral("/export/getFile"), {get, false, &ExportHandler::getFile}},
        {QStringLiteral("/stat/report"), {post, true, &UsageHandler::report}},
    };
}

QByteArray Router::envelope(int errcode, const QString& message, const QJsonObject& extra)
{
    // Keys are inserted after copying extra, so errcode and message always replace same-named keys
    // returned by a handler.
    QJsonObject o = extra;
    o.insert(QStringLiteral("errcode"), errcode);
    o.insert(QStringLiteral("message"), message);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

bool Router::needsToken(const QString& path)
{
    // Downloads and report pages do not require a bearer token; handle authenticates them in their
    // own way.
    return !path.startsWith(kFilesPrefix) && !ReportHandler::handles(path);
}

QString Router::cachedAccount(const QString& bearer) const
{
    if (bearer.isEmpty())
        return QString();
    // Only the cache is consulted, so a valid token that is not yet cached gives an empty account
    // here.
    return m_tokens->find(TokenStore::hash(bearer), std::chrono::steady_clock::now());
}

QString Router::authenticate(Storage& db, const QString& bearer) const
{
    if (bearer.isEmpty())
        return QString();
    const QString hash = TokenStore::hash(bearer);
    const auto now = std::chrono::steady_clock::now();
    QString account = m_tokens->find(hash, now);
    // Only found accounts are cached, so an unknown token queries TokenStore again on every
    // request.
    if (account.isEmpty()) {
        account = TokenStore(db).accountOfHash(hash);
        if (!account.isEmpty())
            m_tokens->insert(hash, account, now);
    }
    return account;
}

ApiResponse Router::handle(Storage& db, const ApiRequest& req) const
{
    try {
        // Only GET reaches downloads. Another method on this prefix finds no route and gets
        // unknown endpoint.
        if (req.method == QLatin1String("GET") && req.path.startsWith(kFilesPrefix))
            return download(db, req);
        // The report pages authenticate by signed entry and session cookie; the entry also by
        // the token of the account it opens.
        if (ReportHandler::handles(req.path)) {
            // Only the entry resolves the bearer's account; every other report path is passed an
            // empty one.
            const bool entry = ReportHandler::isEntry(req.path);
            const QString bearerAccount = !entry ? QString() : req.accountResolved ? req.account
                                                                                  : authenticate(db, req.bearer);
            return m_reports->handle(db, req, bearerAccount);
        }
        const auto it = m_routes.constFind(req.path);
        if (it == m_routes.constEnd())
            return jsonResponse(ApiError::NotFound, QStringLiteral("unknown endpoint"));
        // A known path used with the wrong method gets BadParam, not NotFound.
        if (it->method != req.method)
            return jsonResponse(ApiError::BadParam, QStringLiteral("%1 expects %2").arg(req.path, it->method));

        // accountResolved lets a caller that has already looked up the token skip the lookup.
        const QString account = req.accountResolved ? req.account : authenticate(db, req.bearer);
        if (account.isEmpty())
            return jsonResponse(ApiError::NoToken, QStringLiteral("missing or unknown token"));
        if (req.hasClientTime) {
            bool ok = false;
            const qint64 t = req.clientTime.trimmed().toLongLong(&ok);
            if (!ok)
                return jsonResponse(ApiError::BadParam, QStringLiteral("invalid parameter X-Client-Time"));
            // Compared against bounds near now, so that no client value can overflow.
            const qint64 now = m_clock.nowEpoch();
            if (t < now - kClockSkewSeconds || t > now + kClockSkewSeconds)
                return jsonResponse(ApiError::ClockOff,
                                    QStringLiteral("设备时间与服务器时间相差过大，请将设备时间改成标准的北京时间"));
        }
        // The key is checked after authentication, so an unknown token gets NoToken before any key
        // error.
        if (!validIdempotencyKey(req.idempotencyKey))
            return jsonResponse(ApiError::BadParam,
                                QStringLiteral("invalid parameter Idempotency-Key: up to 64 printable ASCII characters"));
        return run(db, req, *it, account);
    } catch (const DbError& e) {
        qCWarning(lcRouter) << "database failure on" << req.path << e.what();
        return jsonResponse(ApiError::Internal, QStringLiteral("internal error"));
    }
}

ApiResponse Router::run(Storage& db, const ApiRequest& req, const Route& route, const QString& account) const
{
    const QString idemKey = QString::fromLatin1(req.idempotencyKey);
    // Only writing routes claim a key; a read route ignores any key it is sent.
    const bool claim = route.writes && !req.idempotencyKey.isEmpty();
    QString bodyHash;
    if (claim) {
        // The hash covers method, path, encoded query and body, separated by newlines, so reusing
        // a key with any of them changed is refused inside work.
        QCryptographicHash h(QCryptographicHash::Sha256);
        h.addData(req.method.toUtf8());
        h.addData("\n");
        h.addData(req.path.toUtf8());
        h.addData("\n");
        h.addData(req.query.query(QUrl::FullyEncoded).toUtf8());
        h.addData("\n");
        h.addData(req.body);
        bodyHash = QString::fromLatin1(h.result().toHex());
    }

    std::shared_ptr<void> prepared;
    if (route.prepare) {
        ApiContext ctx(db, m_clock, req, account, m_services);
        try {
            // prepare runs before any transaction is opened, and its ApiError ends the request
            // before anything is written.
            prepared = route.prepare(ctx);
        } catch (const ApiError& e) {
            return jsonResponse(e.code(), e.message());
        }
    }

    if (!route.writes) {
        ApiContext ctx(db, m_clock, req, account, m_services);
        try {
            // Even read-only handlers run inside one transaction, begun here and committed after
            // they return.
            db.beginRead();
            const QJsonObject extra = route.handler(ctx);
            db.commit();
            return jsonResponse(0, QString(), extra);
        } catch (const ApiError& e) {
            if (db.inTransaction())
                db.rollback();
            return jsonResponse(e.code(), e.message());
        } catch (const DbError&) {
            // A failing rollback is swallowed, so the original DbError is the one rethrown to
            // handle.
            if (db.inTransaction()) {
                try {
                    db.rollback();
                } catch (const DbError&) {
                }
            }
            throw;
        }
    }

    // The request's writes inside an open transaction: the key's claim, the handler, the
    // answer kept for the key. A replayed answer writes nothing.
    const WriteBatcher::Work work = [&](Storage& tx) -> ApiResponse {
        ApiContext ctx(tx, m_clock, req, account, m_services);
        ctx.prepared = prepared;
        if (claim) {
            const qint64 now = m_clock.nowEpoch();
            const Rows prev = tx.select(QStringLiteral("SELECT body_hash, answer, created_epoch FROM idempotency"
                                                       " WHERE wxid = ? AND idem_key = ?"),
                                        {account, idemKey});
            // A row younger than kIdempotencySeconds is live. If its hash matches, the stored
            // answer is replayed and its errcode read back from the stored JSON. An older row is
            // deleted below and the key is claimed again.
            if (!prev.isEmpty() && prev.first().at(2).toLongLong() > now - kIdempotencySeconds) {
                if (prev.first().at(0).toString() != bodyHash)
                    throw ApiError(ApiError::BadParam,
                                   QStringLiteral("invalid parameter Idempotency-Key: reused with another request"));
                ApiResponse r;
                r.body = prev.first().at(1).toString().toUtf8();
                r.errcode = QJsonDocument::fromJson(r.body).object().value(QStringLiteral("errcode")).toInt();
                return r;
            }
            if (!prev.isEmpty())
                tx.exec(QStringLiteral("DELETE FROM idempotency WHERE wxid = ? AND idem_key = ?"), {account, idemKey});
            // A concurrent twin (PostgreSQL) waits here for our commit, then finds no row inserted
            // and runs again to replay our answer.
            const int n = tx.exec(QStringLiteral("INSERT INTO idempotency (wxid, idem_key, body_hash, answer, created_epoch)"
                                                 " VALUES (?, ?, ?, '', ?) ON CONFLICT (wxid, idem_key) DO NOTHING"),
                                  {account, idemKey, bodyHash, now});
            // n == 0 means another request inserted the key after our select. The error is built
            // transient, so the retry loop below runs work again.
            if (n == 0)
                throw DbError(QStringLiteral("idempotency key claimed concurrently"), true);
        }
        // A handler's ApiError throws out of work before the answer is stored, so every stored
        // answer carries errcode 0.
        const QJsonObject extra = route.handler(ctx);
        ApiResponse r = jsonResponse(0, QString(), extra);
        if (claim)
            tx.exec(QStringLiteral("UPDATE idempotency SET answer = ? WHERE wxid = ? AND idem_key = ?"),
                    {QString::fromUtf8(r.body), account, idemKey});
        return r;
    };
    ApiResponse r;
    if (db.dialect() == Storage::Dialect::Sqlite) {
        // One writer per file: waiting writes go into one transaction.
        r = m_batcher->run(db, work);
    } else {
        // A single-statement route without a claim is not wrapped in beginWrite and commit.
        const bool alone = route.oneStatement && !claim;
        // attempt runs from 0 to 5. Transient failures on attempts 0 to 4 retry, so the work is
        // tried at most six times before the DbError goes up to handle.
        for (int attempt = 0;; ++attempt) {
            try {
                if (alone) {
                    r = work(db);
                    break;
                }
                db.beginWrite();
                r = work(db);
                db.commit();
                break;
            } catch (const ApiError& e) {
                if (db.inTransaction())
                    db.rollback();
                return jsonResponse(e.code(), e.message());
            } catch (const DbError& e) {
                if (db.inTransaction()) {
                    try {
                        db.rollback();
                    } catch (const DbError&) {
                    }
                }
                if (e.transient() && attempt < 5)
                    continue;
                throw;
            }
        }
    }
    // Runs after the write has finished, and also when a replayed answer is a success.
    if (r.errcode == 0 && req.path == QLatin1String("/export/addTask") && m_services.exportQueued)
        m_services.exportQueued();
    return r;
}

ApiResponse Router::download(Storage& db, const ApiRequest& req) const
{
    // /export/files/abc.csv gives the key abc; a path without the suffix keeps its key as is.
    QString key = req.path.mid(kFilesPrefix.size());
    if (key.endsWith(QLatin1String(".csv")))
        key.chop(4);
    // Downloads need no token, so the context's account is empty.
    ApiContext ctx(db, m_clock, req, QString(), m_services);
    std::shared_ptr<ResponseStream> stream = ExportHandler::download(ctx, key);
    if (!stream) {
        // A downloader must not mistake a refusal for the file.
        ApiResponse r = jsonResponse(ApiError::NotFound, QStringLiteral("unknown or expired export file"));
        r.status = 404;
        return r;
    }
    ApiResponse r;
    r.contentType = "text/csv; charset=utf-8";
    // The body stays empty; the stream produces it piece by piece.
    r.stream = std::move(stream);
    return r;
}

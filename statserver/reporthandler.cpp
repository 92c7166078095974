/*
 * Serves the report's HTML pages, its static scripts and styles, and its JSON figures. handle()
 * checks the method, then routes the path. The entry path, the friend page and static files need
 * no session. The report page and the API need a session cookie whose account equals the request's
 * wxid. The entry path checks its signed query and the bearer token, sets that cookie and
 * redirects. The figures endpoints read under one read transaction and wrap their result in the
 * JSON envelope.
 */
#include "reporthandler.h"

#include "apierror.h"
#include "clock.h"
#include "reportfigures.h"
#include "storage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcReport, "statserver.report")

// Resources of a static library are linked only when referenced.
static void initWebResources()
{
    Q_INIT_RESOURCE(web);
}

namespace {

const QString kEntry = QStringLiteral("/user/openpage");
const QString kReport = QStringLiteral("/hand/report");
const QString kFriend = QStringLiteral("/hand/report/friend");
const QString kApiPrefix = QStringLiteral("/hand/api/");
const QString kStaticPrefix = QStringLiteral("/hand/static/");
// Without start_date the range ends at end and starts 29 days before it, so it spans 30 days
// inclusive.
constexpr int kDefaultDays = 30;
// start.daysTo(end) must stay below this, so a range spans at most 366 days counting both ends.
constexpr int kMaxDays = 366;
constexpr int kDefaultWeeks = 8;

// The pages load only what this server serves; scripts come from files, never inline.
const QByteArray kPolicy = "default-src 'self'; img-src 'self' data:; style-src 'self'; object-src 'none';"
                           " base-uri 'none'; frame-ancestors 'none'";

void addHeader(ApiResponse& r, const QByteArray& name, const QByteArray& value)
{
    r.headers.append(qMakePair(name, value));
}

QByteArray htmlEscape(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

// Given to HTML pages and 403 pages; assets get only nosniff and their own cache rule.
void secureHeaders(ApiResponse& r)
{
    addHeader(r, "Content-Security-Policy", kPolicy);
    addHeader(r, "X-Content-Type-Options", "nosniff");
    addHeader(r, "Cache-Control", "no-store");
}

} // namespace

// An empty assetsDir falls back to the directory beside the executable. The web resources are
// registered here so that every later ":/web/" open finds them.
ReportHandler::ReportHandler(const Clock& clock, const QString& reportKey, const QString& sessionSecret,
                             const QString& assetsDir)
    : m_clock(clock), m_session(reportKey, sessionSecret), m_assetsDir(assetsDir.isEmpty() ? defaultAssetsDir() : assetsDir)
{
    initWebResources();
}

QString ReportHandler::defaultAssetsDir()
{
    // Used only for chart.umd.js; every other asset is compiled into the resources.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/statserver");
}

bool ReportHandler::isEntry(const QString& path)
{
    return path == kEntry;
}

bool ReportHandler::handles(const QString& path)
{
    // The three page paths match exactly; API and static paths match by prefix, so unknown API
    // names still reach figures() and get NotFound there.
    return path == kEntry || path == kReport || path == kFriend || path.startsWith(kApiPrefix)
           || path.startsWith(kStaticPrefix);
}

ApiResponse ReportHandler::handle(Storage& db, const ApiRequest& req, const QString& bearerAccount) const
{
    // Every method but GET is refused with the HTML 403 page, API paths included.
    if (req.method != QLatin1String("GET"))
        return forbidden(QStringLiteral("只接受 GET 请求。"));
    // These three routes are answered before any session check.
    if (req.path == kEntry)
        return openPage(req, bearerAccount);
    if (req.path == kFriend)
        return page(QStringLiteral(":/web/friend.html"));
    if (req.path.startsWith(kStaticPrefix))
        return asset(req.path.mid(kStaticPrefix.size()));

    const QString account = m_session.sessionAccount(req.cookie, m_clock.nowEpoch());
    const QString wxid = req.query.queryItemValue(QStringLiteral("wxid"), QUrl::FullyDecoded);
    // The cookie's account must be the wxid asked for. An empty session account never passes, even
    // against an empty wxid.
    const bool allowed = !account.isEmpty() && account == wxid;
    if (req.path == kReport) {
        if (!allowed)
            return forbidden(QStringLiteral("会话已过期或未登录，请从客户端重新打开报表。"));
        return page(QStringLiteral(":/web/report.html"));
    }
    // API callers get a JSON envelope with NoToken, not the HTML page the report path gives.
    if (!allowed) {
        ApiResponse r;
        r.status = 403;
        r.errcode = ApiError::NoToken;
        r.body = Router::envelope(ApiError::NoToken, QStringLiteral("no report session for this account"));
        return r;
    }
    return figures(db, req, account);
}

ApiResponse ReportHandler::openPage(const ApiRequest& req, const QString& bearerAccount) const
{
    // checkEntry judges the entry query against the current time and the request's host; its
    // reason is only logged.
    ReportSession::Entry entry = m_session.checkEntry(req.query, m_clock.nowEpoch(), req.host);
    // The report key is in every client's hands: only the account's own token opens its report.
    if (entry.ok && bearerAccount != entry.wxid) {
        entry.ok = false;
        entry.reason = bearerAccount.isEmpty() ? QStringLiteral("no known token") : QStringLiteral("token of another account");
    }
    if (!entry.ok) {
        qCInfo(lcReport) << "report entry refused:" << entry.reason;
        return forbidden(QStringLiteral("报表入口地址无效或已过期，请从客户端重新打开。"));
    }
    // Redirects to the report with the session cookie set; no-store and no-referrer keep the entry
    // URL out of caches and Referer headers.
    ApiResponse r;
    r.status = 302;
    r.contentType = "text/plain; charset=utf-8";
    addHeader(r, "Location", entry.location.toUtf8());
    addHeader(r, "Set-Cookie", m_session.cookieHeader(entry.wxid, m_clock.nowEpoch()));
    addHeader(r, "Cache-Control", "no-store");
    addHeader(r, "Referrer-Policy", "no-referrer");
    return r;
}

ApiResponse ReportHandler::page(const QString& resource) const
{
    // Callers pass only fixed resource paths; a missing one gives the generic 403 page.
    QFile f(resource);
    ApiResponse r;
    if (!f.open(QIODevice::ReadOnly))
        return forbidden(QStringLiteral("页面缺失。"));
    r.contentType = "text/html; charset=utf-8";
    r.body = f.readAll();
    secureHeaders(r);
    return r;
}

ApiResponse ReportHandler::asset(const QString& name) const
{
    static const QHash<QString, QByteArray> types{{QStringLiteral("report.js"), "text/javascript; charset=utf-8"},
                                                  {QStringLiteral("friend.js"), "text/javascript; charset=utf-8"},
                                                  {QStringLiteral("common.js"), "text/javascript; charset=utf-8"},
                                                  {QStringLiteral("report.css"), "text/css; charset=utf-8"},
                                                  {QStringLiteral("chart.umd.js"), "text/javascript; charset=utf-8"}};
    // A fixed list: no path from the request reaches the file system.
    const auto type = types.constFind(name);
    ApiResponse r;
    r.contentType = "text/plain; charset=utf-8";
    if (type == types.constEnd()) {
        r.status = 404;
        r.body = "not found\n";
        return r;
    }
    // chart.umd.js is read from the assets directory on disk; the other names come from the
    // compiled resources.
    QFile f(name == QLatin1String("chart.umd.js") ? m_assetsDir + QLatin1Char('/') + name : QStringLiteral(":/web/") + name);
    if (!f.open(QIODevice::ReadOnly)) {
        qCWarning(lcReport) << "static asset missing:" << f.fileName();
        r.status = 404;
        r.body = "not found\n";
        return r;
    }
    r.contentType = *type;
    r.body = f.readAll();
    addHeader(r, "X-Content-Type-Options", "nosniff");
    // Revalidated each time: an upgraded server must not meet pages of the old one in a browser cache.
    addHeader(r, "Cache-Control", "no-cache");
    return r;
}

ApiResponse ReportHandler::figures(Storage& db, const ApiRequest& req, const QString& account) const
{
    ApiResponse r;
    try {
        // today sets the default end and is passed on, so daily leaves days after it empty and
        // retention counts its weeks back from it.
        const QDate today = m_clock.today();
        auto date = [&](const QString& name) {
            const QString v = req.query.queryItemValue(name);
            if (v.isEmpty())
                return QDate();
            const QDate d = Clock::parseDate(v);
            if (!d.isValid())
                throw ApiError(ApiError::BadParam, QStringLiteral("invalid parameter %1").arg(name));
            return d;
        };
        // An empty parameter means "use the default"; a non-empty one that does not parse throws
        // BadParam naming the parameter.
        QDate end = date(QStringLiteral("end_date"));
        QDate start = date(QStringLiteral("start_date"));
        if (!end.isValid())
            end = today;
        if (!start.isValid())
            start = end.addDays(1 - kDefaultDays);
        // For example, 1 January to 31 December of a common year gives daysTo 364 and passes; end
        // before start, or daysTo 366 or more, is refused.
        if (start > end || start.daysTo(end) >= kMaxDays)
            throw ApiError(ApiError::BadParam, QStringLiteral("invalid parameter start_date: range of 1 to 366 days"));

        QJsonObject data;
        QByteArray dataJson;
        // All of the endpoint's reads run inside one read transaction, committed below on success
        // and rolled back in the catch.
        db.beginRead();
        const QString what = req.path.mid(kApiPrefix.size());
        if (what == QLatin1String("daily")) {
            // daily returns finished JSON text, holding its own start_date and end_date; the other
            // endpoints return an object.
            dataJson = ReportFigures::daily(db, account, start, end, today);
        } else if (what == QLatin1String("top")) {
            data = ReportFigures::top(db, account, start, end, 10);
        } else if (what == QLatin1String("retention")) {
            bool ok = true;
            const QString w = req.query.queryItemValue(QStringLiteral("weeks"));
            // weeks defaults to 8; a non-numeric value sets ok to false and is refused like one
            // outside 1 to 26.
            const int weeks = w.isEmpty() ? kDefaultWeeks : w.toInt(&ok);
            if (!ok || weeks < 1 || weeks > 26)
                throw ApiError(ApiError::BadParam, QStringLiteral("invalid parameter weeks: 1..26"));
            data = ReportFigures::retention(db, account, today, weeks);
        } else {
            throw ApiError(ApiError::NotFound, QStringLiteral("unknown endpoint"));
        }
        db.commit();
        // An empty dataJson marks an object result, which gets the range's dates added before it
        // is serialised.
        if (dataJson.isEmpty()) {
            data.insert(QStringLiteral("start_date"), Clock::dateText(start));
            data.insert(QStringLiteral("end_date"), Clock::dateText(end));
            dataJson = QJsonDocument(data).toJson(QJsonDocument::Compact);
        }
        // The envelope's keys in QJsonDocument's order, around figures written as text.
        r.body = "{\"data\":" + dataJson + ",\"errcode\":0,\"message\":\"\"}";
    } catch (const ApiError& e) {
        // Parameter errors are thrown before beginRead, so a rollback is needed only when a
        // transaction is open.
        if (db.inTransaction())
            db.rollback();
        r.errcode = e.code();
        r.body = Router::envelope(e.code(), e.message());
    }
    // Figures are never cached, whether the request succeeded or failed.
    addHeader(r, "Cache-Control", "no-store");
    return r;
}

ApiResponse ReportHandler::forbidden(const QString& text)
{
    ApiResponse r;
    r.status = 403;
    r.contentType = "text/html; charset=utf-8";
    // The message is HTML-escaped before it goes into the page.
    r.body = "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>403</title></head>"
             "<body><h2>无法打开报表</h2><p>"
             + htmlEscape(text) + "</p></body></html>";
    secureHeaders(r);
    return r;
}

// statserver_bench: builds a realistic year of activity for 300 groups, then measures
//  - talk-report ingestion through HTTP (200-record POSTs over keep-alive connections) against
//    the same records going straight into the same store in one prepared transaction;
//  - median and 99th percentile of the summary queries the plugin's pages issue;
// for SQLite and, when installed, PostgreSQL. Loopback only. Not part of ctest.
//
// statserver_bench [--backend sqlite|postgresql|both] [--groups N] [--days N] [--talkers N]
//                  [--connections N] [--repeat N] [--sqlite-dir DIR] [--ingestion-only yes]

#include "activityhandler.h"
#include "daterange.h"
#include "groupsummary.h"
#include "groupmonths.h"
#include "monitoredgroups.h"
#include "reportfigures.h"
#include "reportsession.h"
#include "schema.h"
#include "statserverfixture.h"
#include "storage.h"
#include "tokenstore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include <unistd.h>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using Clock = std::chrono::steady_clock;

namespace {

// Defaults of the data set and the runs; main overrides them from name-value argument pairs.
struct Options
{
    QString backend = QStringLiteral("both");
    int groups = 300;
    int days = 365;
    double talkers = 4.0;   // mean members with messages per group and day
    // Parallel keep-alive connections for HTTP ingestion. The PostgreSQL baseline runs with 1 and
    // with 4 connections whatever this is.
    int connections = 4;
    // Timed runs per query, each after one untimed warm-up; the report queries use a quarter of
    // this, at least 5.
    int repeat = 40;
    QString sqliteDir; // keep the SQLite file here instead of a temporary directory
    bool ingestionOnly = false; // skip the queries (for quick runs while working on ingestion)
};

// One member's talk in one group on one day. day is yyyy-MM-dd, first and last are "yyyy-MM-dd
// hh:mm:ss" text, and n is the message count.
struct Talk
{
    QString group, member, day, first, last;
    int n;
};

// Everything generate makes. main builds it once, and both backends get the same records.
struct DataSet
{
    std::vector<Talk> talks;
    // A group's member count on a day.
    struct Count { QString group, day; int n; };
    std::vector<Count> counts;
    // other is the inviter for a join and empty for a leave; time is the event's full timestamp.
    struct Event { QString group, member, other, day, time; };
    std::vector<Event> joins, leaves;
    QStringList groups;
};

// The fixed "today": the generated days, the server's clock (--fake-now) and every query range
// hang on it, so results do not depend on the date of the run.
const QDate kToday(2026, 6, 15);

// Group sizes are skewed (many small groups, a few large ones); within a group a few members
// do most of the talking; activity rises and falls over the week.
DataSet generate(const Options& o)
{
    DataSet d;
    // Fixed seed, so the same options always give the same data set.
    std::mt19937 rng(20261212);
    std::exponential_distribution<double> sizeDist(1.0 / 120.0);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::geometric_distribution<int> msgs(0.2);
    for (int g = 0; g < o.groups; ++g) {
        const QString gid = QStringLiteral("%1@chatroom").arg(100000 + g);
        d.groups << gid;
        // The draw has a mean of 120 above the floor of 20 and is clamped to 500; most groups stay
        // well below 140 members.
        const int size = std::clamp(int(20 + sizeDist(rng)), 20, 500);
        // A per-group factor of 0.3 to 1.7 that scales how many members talk on each day.
        const double liveliness = 0.3 + 1.4 * u(rng);
        // Oldest day first, so each group's records are appended in date order. Groups follow one
        // another, so the list is ordered by group, then day.
        for (int day = o.days - 1; day >= 0; --day) {
            const QDate date = kToday.addDays(-day);
            const QString ds = date.toString(QStringLiteral("yyyy-MM-dd"));
            // Qt numbers Saturday and Sunday 6 and 7; they get 30% more talkers.
            const double weekly = date.dayOfWeek() >= 6 ? 1.3 : 1.0;
            // The mean scales with size: a group of 120 with liveliness 1.0 on a weekday averages
            // o.talkers, 4.0 by default.
            std::poisson_distribution<int> active(o.talkers * liveliness * weekly * size / 120.0);
            const int n = std::min(active(rng), size);
            QSet<int> seen;
            for (int i = 0; i < n; ++i) {
                // The product of two uniforms leans toward low indices, so a few members do most
                // of the talking. A repeated draw is skipped, so a day can yield fewer than n
                // records, and each member appears at most once per group and day.
                const int m = int(size * u(rng) * u(rng));
                if (seen.contains(m))
                    continue;
                seen.insert(m);
                // First message in hours 8 to 19. The last is at the same minute, one or more
                // hours later: h = 10 and span = 75 give 10:15 and 12:15.
                const int h = 8 + int(u(rng) * 12);
                const int span = int(u(rng) * 120);
                d.talks.push_back({gid, QStringLiteral("wxid_%1_%2").arg(g).arg(m), ds,
                                   QStringLiteral("%1 %2:%3:00").arg(ds).arg(h, 2, 10, QLatin1Char('0')).arg(span % 60, 2, 10, QLatin1Char('0')),
                                   QStringLiteral("%1 %2:%3:00").arg(ds).arg(h + span / 60 + 1, 2, 10, QLatin1Char('0')).arg(span % 60, 2, 10, QLatin1Char('0')),
                                   1 + msgs(rng)});
            }
            // The member count stays the group's fixed size on every day.
            d.counts.push_back({gid, ds, size});
            // A join on about half the days, by an id new for each day and invited by member 0. A
            // leave on about 30% of days, by an index counting down from the top: day 0 takes size
            // - 1.
            if (u(rng) < 0.5)
                d.joins.push_back({gid, QStringLiteral("wxid_%1_new%2").arg(g).arg(day), QStringLiteral("wxid_%1_0").arg(g), ds, ds + QStringLiteral(" 12:00:00")});
            if (u(rng) < 0.3)
                d.leaves.push_back({gid, QStringLiteral("wxid_%1_%2").arg(g).arg(size - 1 - day % size), QString(), ds, ds + QStringLiteral(" 13:00:00")});
        }
    }
    return d;
}

// Loads records straight into the store with the server's own statements, in one transaction.
// (Records are unique per group, day and member, as the server's batches are after aggregation.)
double loadDirect(Storage& db, const QString& wxid, const std::vector<Talk>& talks)
{
    const auto t0 = Clock::now();
    QVector<ActivityHandler::TalkRecord> records;
    records.reserve(int(talks.size()));
    for (const Talk& t : talks)
        records.append({t.group, t.day, t.member, t.n, t.first, t.last});
    db.beginWrite();
    // Slices only bound the memory of the statement values; it is all one transaction.
    for (int at = 0; at < records.size(); at += 10000)
        ActivityHandler::storeTalks(db, wxid, records.mid(at, 10000));
    db.commit();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The account monitors every group (the server counts talks of monitored groups only).
void monitorAll(Storage& db, const QString& wxid, const DataSet& d)
{
    // Sequence numbers run from 1 in generation order. The start date lies 400 days back, before
    // the earliest generated day at the default 365 days.
    db.beginWrite();
    int seq = 0;
    for (const QString& g : d.groups) {
        db.exec(QStringLiteral("INSERT INTO act_groups (wxid, group_wxid, start_date, seq) VALUES (?, ?, ?, ?)"),
                {wxid, g, kToday.addDays(-400).toString(QStringLiteral("yyyy-MM-dd")), ++seq});
        db.exec(QStringLiteral("INSERT INTO group_names (wxid, group_wxid, group_name) VALUES (?, ?, ?)"),
                {wxid, g, QStringLiteral("Group %1").arg(seq)});
    }
    db.commit();
}

// Member counts, joins and leaves for one account, then the totals and monthly figures derived
// from them, all in one write transaction.
void loadRest(Storage& db, const QString& wxid, const DataSet& d)
{
    db.beginWrite();
    for (const auto& c : d.counts)
        db.exec(QStringLiteral("INSERT INTO member_counts (wxid, group_wxid, day, member_number) VALUES (?, ?, ?, ?)"),
                {wxid, c.group, c.day, c.n});
    for (const auto& j : d.joins)
        db.exec(QStringLiteral("INSERT INTO joins (wxid, group_wxid, day, member_wxid, invite_wxid, source, ctime)"
                               " VALUES (?, ?, ?, ?, ?, 'group', ?)"), {wxid, j.group, j.day, j.member, j.other, j.time});
    for (const auto& l : d.leaves)
        db.exec(QStringLiteral("INSERT INTO leaves (wxid, group_wxid, day, member_wxid, member_name, ctime)"
                               " VALUES (?, ?, ?, ?, '', ?)"), {wxid, l.group, l.day, l.member, l.time});
    // The all-time figures the server keeps as joins and leaves arrive.
    db.exec(QStringLiteral("INSERT INTO talk_totals (wxid, group_wxid, talk_number, talk_people_number, in_number, out_number)"
                           " SELECT wxid, group_wxid, 0, 0, COUNT(*), 0 FROM joins WHERE wxid = ? AND source = 'group'"
                           " GROUP BY wxid, group_wxid ON CONFLICT (wxid, group_wxid) DO UPDATE SET in_number = excluded.in_number"),
            {wxid});
    db.exec(QStringLiteral("INSERT INTO talk_totals (wxid, group_wxid, talk_number, talk_people_number, in_number, out_number)"
                           " SELECT wxid, group_wxid, 0, 0, 0, COUNT(*) FROM leaves WHERE wxid = ?"
                           " GROUP BY wxid, group_wxid ON CONFLICT (wxid, group_wxid) DO UPDATE SET out_number = excluded.out_number"),
            {wxid});
    // And per group and month, with the messages already loaded.
    GroupMonths::rebuild(db, QStringLiteral("wxid = ?"), {wxid}, QStringLiteral("wxid = ?"), {wxid});
    db.commit();
}

// A blocking keep-alive HTTP connection.
class Connection
{
public:
    // Resolves and connects once, at construction. TCP_NODELAY sends each small request at once
    // instead of holding it back for earlier acknowledgements.
    Connection(const std::string& host, const std::string& port, const std::string& token)
        : m_socket(m_io), m_token(token), m_host(host)
    {
        asio::ip::tcp::resolver r(m_io);
        asio::connect(m_socket, r.resolve(host, port));
        m_socket.set_option(asio::ip::tcp::no_delay(true));
    }
    // Returns the answer's body.
    std::string request(http::verb verb, const std::string& target, const std::string& body = {})
    {
        return exchange(verb, target, body).body();
    }
    // Writes one HTTP/1.1 request with the bearer token, a JSON content type and, once openReport
    // has set one, the session cookie. It then reads exactly one response; bytes read past it stay
    // in m_buffer for the next read on this connection.
    http::response<http::string_body> exchange(http::verb verb, const std::string& target, const std::string& body = {})
    {
        http::request<http::string_body> req(verb, target, 11);
        req.set(http::field::host, m_host);
        req.set(http::field::authorization, "Bearer " + m_token);
        req.set(http::field::content_type, "application/json");
        if (!m_cookie.empty())
            req.set(http::field::cookie, m_cookie);
        req.keep_alive(true);
        req.body() = body;
        req.prepare_payload();
        http::write(m_socket, req);
        http::response<http::string_body> res;
        http::read(m_socket, m_buffer, res);
        return res;
    }
    // Opens a report session through the signed entry; false when refused.
    bool openReport(const QString& wxid, const QString& key, qint64 now)
    {
        // The report page on this same host; it travels as the signed target parameter.
        const QString target = QStringLiteral("http://%1/hand/report?wxid=%2").arg(QString::fromStdString(m_host), wxid);
        QList<QPair<QString, QString>> params{{QStringLiteral("appid"), QStringLiteral("bench")},
                                              {QStringLiteral("target"), target},
                                              {QStringLiteral("timestamp"), QString::number(now)}};
        QStringList parts;
        for (const auto& p : params)
            parts << p.first + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(p.second));
        // The signature covers the three parameters with their raw values and is appended last.
        // Only the URL carries the values percent-encoded.
        parts << QStringLiteral("sign=") + ReportSession::sign(params, key);
        const auto res = exchange(http::verb::get, "/user/openpage?" + parts.join(QLatin1Char('&')).toStdString());
        const auto it = res.find(http::field::set_cookie);
        // Accepted only as a 302 redirect that sets a cookie.
        if (res.result_int() != 302 || it == res.end())
            return false;
        const std::string c(it->value());
        // Keeps name=value and drops the attributes after the first ';': "sid=abc; Path=/" becomes
        // "sid=abc".
        m_cookie = c.substr(0, c.find(';'));
        return true;
    }

private:
    asio::io_context m_io;
    asio::ip::tcp::socket m_socket;
    beast::flat_buffer m_buffer;
    std::string m_token;
    std::string m_host;
    std::string m_cookie;
};

// Builds every POST body before the clock starts. It then times `connections` threads, each on its
// own connection, taking bodies from a shared atomic index. Returns seconds and stores in
// *failures the number of answers without errcode 0.
double ingestHttp(const QUrl& base, const std::string& token, const std::string& wxid, const std::vector<Talk>& talks,
                  int connections, int* failures)
{
    std::vector<std::string> bodies;
    // 200 records per body: 1,000 records give five bodies.
    for (size_t i = 0; i < talks.size(); i += 200) {
        QJsonArray data;
        for (size_t k = i; k < std::min(talks.size(), i + 200); ++k) {
            const Talk& t = talks[k];
            data.append(QJsonObject{{"date", t.day}, {"group_wxid", t.group}, {"member_wxid", t.member},
                                    {"talk_number", t.n}, {"first_talk_time", t.first}, {"last_talk_time", t.last}});
        }
        // A body's date is that of its first record. Records come ordered by group and then day,
        // so one body can span several days and groups.
        bodies.push_back(QJsonDocument(QJsonObject{{"wxid", QString::fromStdString(wxid)}, {"date", talks[i].day},
                                                   {"data", data}}).toJson(QJsonDocument::Compact).toStdString());
    }
    std::atomic<size_t> next{0};
    std::atomic<int> bad{0};
    const auto t0 = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < connections; ++c) {
        threads.emplace_back([&] {
            Connection conn(base.host().toStdString(), std::to_string(base.port()), token);
            // next++ hands each body index to exactly one thread; a thread stops once its index is
            // past the last body. Connecting happens inside the timing.
            for (size_t i = next++; i < bodies.size(); i = next++)
                if (conn.request(http::verb::post, "/group-stat/talk", bodies[i]).find("\"errcode\":0") == std::string::npos)
                    ++bad;
        });
    }
    for (auto& t : threads)
        t.join();
    *failures = bad;
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// ---- Baselines measured without the server's code: plain statements through Qt Sql.

QSqlDatabase openPlain(const QString& url, const QString& name)
{
    QSqlDatabase db;
    // "sqlite:" followed by a path names a file. Any other URL is read as PostgreSQL: host, port,
    // user, and the path without its slash as the database name. No password is set.
    if (url.startsWith(QLatin1String("sqlite:"))) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(url.mid(7));
    } else {
        const QUrl u(url);
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(u.host());
        db.setPort(u.port());
        db.setUserName(u.userName());
        db.setDatabaseName(u.path().mid(1));
    }
    if (!db.open())
        std::fprintf(stderr, "baseline: cannot open %s: %s\n", qPrintable(url), qPrintable(db.lastError().text()));
    return db;
}

const char* const kPlainTable =
    "CREATE TABLE plain_talks (wxid TEXT NOT NULL, group_wxid TEXT NOT NULL, day TEXT NOT NULL,"
    " member_wxid TEXT NOT NULL, talk_number BIGINT NOT NULL, first_time TEXT NOT NULL, last_time TEXT NOT NULL,"
    " PRIMARY KEY (wxid, group_wxid, day, member_wxid))";
// Upsert rule: counts add up, first_time keeps the earlier non-empty value and last_time the later
// one. Text comparison orders these times because they are "yyyy-MM-dd hh:mm:ss".
const char* const kPlainUpdate =
    " ON CONFLICT (wxid, group_wxid, day, member_wxid) DO UPDATE SET"
    " talk_number = plain_talks.talk_number + excluded.talk_number,"
    " first_time = CASE WHEN plain_talks.first_time = '' OR (excluded.first_time <> ''"
    " AND excluded.first_time < plain_talks.first_time) THEN excluded.first_time ELSE plain_talks.first_time END,"
    " last_time = CASE WHEN excluded.last_time > plain_talks.last_time THEN excluded.last_time"
    " ELSE plain_talks.last_time END";

// SQLite: one prepared single-row upsert per record through the C library, 200 records per
// transaction, WAL and synchronous=NORMAL as the server uses; a file of its own. Returns
// records per second.
double plainSqlite(const QString& path, const std::vector<Talk>& talks)
{
    // Starts from a fresh file every run.
    QFile::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "baseline: cannot open %s\n", qPrintable(path));
        sqlite3_close(db);
        return 0;
    }
    auto exec = [db](const QString& sql) {
        char* err = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK)
            std::fprintf(stderr, "baseline: %s: %s\n", qPrintable(sql), err);
        sqlite3_free(err);
    };
    exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    // WITHOUT ROWID keeps rows in the primary key's b-tree. It is SQLite syntax, so it is appended
    // here and not in kPlainTable, which PostgreSQL also runs.
    exec(QString::fromLatin1(kPlainTable) + QStringLiteral(" WITHOUT ROWID"));
    // The records as UTF-8, ready before the clock starts, as a client library would have them.
    struct Utf8 { QByteArray group, day, member, first, last; int n; };
    std::vector<Utf8> rows;
    rows.reserve(talks.size());
    for (const Talk& t : talks)
        rows.push_back({t.group.toUtf8(), t.day.toUtf8(), t.member.toUtf8(), t.first.toUtf8(), t.last.toUtf8(), t.n});
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = "INSERT INTO plain_talks VALUES ('plain', ?, ?, ?, ?, ?, ?)" + QByteArray(kPlainUpdate);
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    QElapsedTimer t;
    t.start();
    for (size_t i = 0; i < rows.size(); i += 200) {
        exec(QStringLiteral("BEGIN"));
        for (size_t k = i; k < std::min(rows.size(), i + 200); ++k) {
            const Utf8& r = rows[k];
            // With SQLITE_STATIC, SQLite reads the bytes in place without copying them; rows keeps
            // them alive until the loop is over.
            sqlite3_bind_text(st, 1, r.group.constData(), r.group.size(), SQLITE_STATIC);
            sqlite3_bind_text(st, 2, r.day.constData(), r.day.size(), SQLITE_STATIC);
            sqlite3_bind_text(st, 3, r.member.constData(), r.member.size(), SQLITE_STATIC);
            sqlite3_bind_int64(st, 4, r.n);
            sqlite3_bind_text(st, 5, r.first.constData(), r.first.size(), SQLITE_STATIC);
            sqlite3_bind_text(st, 6, r.last.constData(), r.last.size(), SQLITE_STATIC);
            if (sqlite3_step(st) != SQLITE_DONE)
                std::fprintf(stderr, "baseline upsert: %s\n", sqlite3_errmsg(db));
            // The reset readies the statement for the next record; every parameter is bound again
            // there.
            sqlite3_reset(st);
        }
        exec(QStringLiteral("COMMIT"));
    }
    // The rate covers the transactions only, not the UTF-8 conversion or the prepare.
    const double rate = rows.size() / (t.nsecsElapsed() / 1e9);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rate;
}

// Builds a PostgreSQL array literal of one column over talks[from, to). Column 0 is the constant
// account, column 4 holds unquoted counts, and the other columns are quoted with backslash and
// double quote escaped, e.g. {"a\"b","c"}. The column order is plain_talks' own.
QByteArray pgArray(const std::vector<Talk>& talks, size_t from, size_t to, int column)
{
    QString out = QStringLiteral("{");
    for (size_t k = from; k < to; ++k) {
        const Talk& r = talks[k];
        if (k != from)
            out += QLatin1Char(',');
        if (column == 4) {
            out += QString::number(r.n);
            continue;
        }
        const QString& v = column == 0 ? QStringLiteral("plain") : column == 1 ? r.group : column == 2 ? r.day
                         : column == 3 ? r.member : column == 5 ? r.first : r.last;
        // Backslashes are escaped first, so the backslashes added before quotes are not doubled
        // again.
        out += QLatin1Char('"') + QString(v).replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                                               .replace(QLatin1Char('"'), QStringLiteral("\\\""))
               + QLatin1Char('"');
    }
    return (out + QLatin1Char('}')).toUtf8();
}

QByteArray libpqConnInfo(const QString& url)
{
    const QUrl u(url);
    // A libpq key=value string with the values unquoted and no password, taken from the same URL
    // form openPlain reads.
    return QStringLiteral("host=%1 port=%2 user=%3 dbname=%4").arg(u.host()).arg(u.port()).arg(u.userName(), u.path().mid(1)).toUtf8();
}

// PostgreSQL through libpq: a prepared "INSERT ... SELECT FROM unnest(arrays) ON CONFLICT DO
// UPDATE" of 200 records per statement (each its own transaction), over `connections`
// connections in parallel; the array texts are built before the clock starts. Returns records
// per second.
double plainPostgres(const QString& url, const std::vector<Talk>& talks, int connections)
{
    const QByteArray info = libpqConnInfo(url);
    {
        // A setup connection drops and recreates the table, so each call starts empty; the 1- and
        // 4-connection runs do not see each other's rows.
        PGconn* c = PQconnectdb(info.constData());
        PQclear(PQexec(c, "DROP TABLE IF EXISTS plain_talks"));
        PQclear(PQexec(c, kPlainTable));
        PQfinish(c);
    }
    // All array texts are built before the clock starts, seven per batch of up to 200 records.
    std::vector<std::array<QByteArray, 7>> batches;
    for (size_t i = 0; i < talks.size(); i += 200) {
        std::array<QByteArray, 7> b;
        for (int col = 0; col < 7; ++col)
            b[col] = pgArray(talks, i, std::min(talks.size(), i + 200), col);
        batches.push_back(b);
    }
    std::vector<PGconn*> conns;
    // unnest zips the seven arrays position by position into rows; each execution runs outside any
    // explicit transaction, so each batch commits on its own.
    const QByteArray sql = "INSERT INTO plain_talks SELECT * FROM unnest($1::text[], $2::text[], $3::text[], $4::text[],"
                           " $5::bigint[], $6::text[], $7::text[])" + QByteArray(kPlainUpdate);
    for (int c = 0; c < connections; ++c) {
        conns.push_back(PQconnectdb(info.constData()));
        // Prepared under the same name on every connection, since a prepared statement belongs to
        // the connection that prepared it.
        PQclear(PQprepare(conns.back(), "up", sql.constData(), 7, nullptr));
    }
    std::atomic<size_t> next{0};
    const auto t0 = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < connections; ++c)
        threads.emplace_back([&, c] {
            for (size_t i = next++; i < batches.size(); i = next++) {
                const char* values[7];
                for (int col = 0; col < 7; ++col)
                    values[col] = batches[i][col].constData();
                PGresult* r = PQexecPrepared(conns[c], "up", 7, values, nullptr, nullptr, 0);
                if (PQresultStatus(r) != PGRES_COMMAND_OK)
                    std::fprintf(stderr, "baseline unnest: %s\n", PQerrorMessage(conns[c]));
                PQclear(r);
            }
        });
    for (auto& t : threads)
        t.join();
    // The timing covers the batches only; the connections are closed after it.
    const double rate = talks.size() / std::chrono::duration<double>(Clock::now() - t0).count();
    for (PGconn* c : conns)
        PQfinish(c);
    return rate;
}

struct Quantiles { double median, p99; };

// The statements one /daily page runs (groups; the page's days of each figure; the member
// count in force), sent straight to the store.
Quantiles timeDailySql(const QString& url, const std::string& wxid, const QString& from, const QString& to, int repeat)
{
    // Runs the /daily page's statements on a plain Qt Sql connection and returns the median and
    // 99th percentile in milliseconds.
    std::vector<double> ms;
    {
        QSqlDatabase db = openPlain(url, QStringLiteral("plain-daily"));
        const QString w = QString::fromStdString(wxid);
        // MonitoredGroups::sql uses '?' placeholders; they become :w so the one named account
        // binding fills them all.
        const QStringList sqls = {
            MonitoredGroups::sql().replace(QLatin1Char('?'), QStringLiteral(":w")),
            QStringLiteral("SELECT group_wxid, day, COUNT(*) FROM h_member_daily h WHERE wxid = :w AND day BETWEEN :s AND :e"
                           " AND talk_number > 0 AND NOT EXISTS (SELECT 1 FROM talks t WHERE t.wxid = h.wxid"
                           " AND t.group_wxid = h.group_wxid AND t.day = h.day AND t.member_wxid = h.member_wxid)"
                           " GROUP BY group_wxid, day"),
            QStringLiteral("SELECT group_wxid, day, talk_number, talk_people_number FROM talk_daily"
                           " WHERE wxid = :w AND day BETWEEN :s AND :e"),
            QStringLiteral("SELECT group_wxid, day, COUNT(*) FROM joins WHERE wxid = :w AND source = 'group'"
                           " AND day BETWEEN :s AND :e GROUP BY group_wxid, day"),
            QStringLiteral("SELECT group_wxid, day, COUNT(*) FROM leaves WHERE wxid = :w AND day BETWEEN :s AND :e"
                           " GROUP BY group_wxid, day"),
            QStringLiteral("SELECT group_wxid, day, member_number, in_number, out_number, talk_number, talk_people_number"
                           " FROM h_group_daily WHERE wxid = :w AND day BETWEEN :s AND :e"),
            QStringLiteral("SELECT group_wxid, day, member_number FROM member_counts WHERE wxid = :w"
                           " AND day BETWEEN :s AND :e"),
            QStringLiteral("SELECT g.group_wxid, (SELECT m.member_number FROM member_counts m WHERE m.wxid = g.wxid"
                           " AND m.group_wxid = g.group_wxid AND m.day < :s ORDER BY m.day DESC LIMIT 1)"
                           " FROM act_groups g WHERE g.wxid = :w"),
        };
        std::vector<std::unique_ptr<QSqlQuery>> qs;
        for (const QString& sql : sqls) {
            qs.push_back(std::make_unique<QSqlQuery>(db));
            qs.back()->setForwardOnly(true);
            qs.back()->prepare(sql);
        }
        // i == -1 is an untimed warm-up; the repeat runs that follow are timed.
        for (int i = -1; i < repeat; ++i) {
            const auto t0 = Clock::now();
            for (auto& q : qs) {
                q->bindValue(QStringLiteral(":w"), w);
                // :s and :e are bound only in the statements whose text names them.
                if (q->lastQuery().contains(QLatin1String(":s")))
                    q->bindValue(QStringLiteral(":s"), from);
                if (q->lastQuery().contains(QLatin1String(":e")))
                    q->bindValue(QStringLiteral(":e"), to);
                q->exec();
                // Every row is fetched, with only its first column read.
                while (q->next())
                    q->value(0);
                // finish releases the result so the prepared query can run again.
                q->finish();
            }
            if (i >= 0)
                ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        // The queries are destroyed before removeDatabase, which Qt wants with no query still
        // using the connection.
        qs.clear();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plain-daily"));
    std::sort(ms.begin(), ms.end());
    // The median is element n/2. The p99 index is ceil(0.99·n) - 1, capped at n - 1: for 40 runs
    // ceil(39.6) = 40 gives index 39, the slowest run.
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, size_t(std::ceil(ms.size() * 0.99)) - 1)]};
}

// A request's own statements, sent straight to the store: `run` does the request's reading
// once on a traced connection, in one read transaction as the server does; the statements it
// ran, with their values, are then run `repeat` times through a plain connection (each text
// prepared once), every column of every row read.
Quantiles timeOwnSql(const QString& url, const std::function<void(Storage&)>& run, int repeat)
{
    QVector<Storage::Statement> statements;
    {
        Storage db(url, QStringLiteral("bench-trace"));
        db.open();
        // Tracing is on only while run reads, and is switched off before the Storage is destroyed.
        db.traceInto(&statements);
        db.beginRead();
        run(db);
        db.commit();
        db.traceInto(nullptr);
    }
    std::vector<double> ms;
    {
        QSqlDatabase db = openPlain(url, QStringLiteral("plain-own"));
        QHash<QString, std::shared_ptr<QSqlQuery>> prepared;
        for (const Storage::Statement& st : qAsConst(statements)) {
            if (prepared.contains(st.sql))
                continue;
            auto q = std::make_shared<QSqlQuery>(db);
            q->setForwardOnly(true);
            if (!q->prepare(st.sql))
                std::fprintf(stderr, "own SQL: %s\n", qPrintable(q->lastError().text()));
            prepared.insert(st.sql, q);
        }
        for (int i = -1; i < repeat; ++i) {
            const auto t0 = Clock::now();
            // On SQLite the transaction opens with a plain BEGIN statement; on other stores with
            // QSqlDatabase::transaction.
            if (url.startsWith(QLatin1String("sqlite:")))
                QSqlQuery(QStringLiteral("BEGIN"), db);
            else
                db.transaction();
            for (const Storage::Statement& st : qAsConst(statements)) {
                QSqlQuery& q = *prepared.value(st.sql);
                for (int b = 0; b < st.binds.size(); ++b)
                    q.bindValue(b, st.binds.at(b).isNull() && st.binds.at(b).type() == QVariant::String
                                       ? QVariant(QStringLiteral("")) : st.binds.at(b));
                if (!q.exec())
                    std::fprintf(stderr, "own SQL: %s\n", qPrintable(q.lastError().text()));
                const int columns = q.record().count();
                while (q.next())
                    for (int c = 0; c < columns; ++c)
                        q.value(c);
                q.finish();
            }
            db.commit();
            if (i >= 0)
                ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        prepared.clear();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plain-own"));
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, size_t(std::ceil(ms.size() * 0.99)) - 1)]};
}

// One untimed request warms up the connection and the server. Each timed answer without errcode 0
// is printed but still counts in the figures.
Quantiles timeQuery(Connection& conn, const std::string& target, int repeat)
{
    std::vector<double> ms;
    conn.request(http::verb::get, target); // warm
    for (int i = 0; i < repeat; ++i) {
        const auto t0 = Clock::now();
        const std::string body = conn.request(http::verb::get, target);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (body.find("\"errcode\":0") == std::string::npos)
            std::fprintf(stderr, "query failed: %s -> %.200s\n", target.c_str(), body.c_str());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, size_t(std::ceil(ms.size() * 0.99)) - 1)]};
}

// Loads one store for four accounts. bench_query gets the whole year and is queried; bench_direct
// times the sample going into the store directly. bench_http and bench_loaded get no talks up
// front and receive the sample over HTTP, the latter while a report session runs.
void runBackend(const QString& name, const QString& url, const Options& o, const DataSet& d)
{
    std::printf("\n== %s ==\n", qPrintable(name));
    const QString wxQuery = QStringLiteral("bench_query"), wxHttp = QStringLiteral("bench_http"),
                  wxDirect = QStringLiteral("bench_direct");
    // The ingestion sample: the last 30 days of every group.
    const QString since = kToday.addDays(-29).toString(QStringLiteral("yyyy-MM-dd"));
    std::vector<Talk> sample;
    for (const Talk& t : d.talks)
        if (t.day >= since)
            sample.push_back(t);

    QString httpToken, loadedToken;
    double directSeconds = 0, yearSeconds = 0;
    {
        Storage db(url, QStringLiteral("bench"));
        db.open();
        Schema::migrate(db);
        for (const QString& account : {wxQuery, wxHttp, wxDirect, QStringLiteral("bench_loaded")})
            monitorAll(db, account, d);
        // The year is loaded before loadRest, whose monthly rebuild reads the loaded talks. The
        // direct sample goes to its own account last.
        yearSeconds = loadDirect(db, wxQuery, d.talks);
        loadRest(db, wxQuery, d);
        directSeconds = loadDirect(db, wxDirect, sample);
        // Planner statistics of the loaded year, as a store in use has them (the server runs
        // ANALYZE itself on SQLite when it migrates a store with data; PostgreSQL's autovacuum
        // would otherwise analyse the fresh tables at some moment during the queries).
        if (db.dialect() == Storage::Dialect::Postgres)
            db.execRaw(QStringLiteral("ANALYZE"));
        // Tokens are issued in the store before the server starts. The query token is put in the
        // environment and read back by both query connections.
        TokenStore tokens(db);
        httpToken = tokens.add(wxHttp, QStringLiteral("bench"));
        loadedToken = tokens.add(QStringLiteral("bench_loaded"), QStringLiteral("bench"));
        const QString qt = tokens.add(wxQuery, QStringLiteral("bench"));
        qputenv("BENCH_QUERY_TOKEN", qt.toUtf8());
    }
    std::printf("data set: %d groups, %d days, %zu talk records, %zu member counts, %zu joins, %zu leaves\n",
                o.groups, o.days, d.talks.size(), d.counts.size(), d.joins.size(), d.leaves.size());
    std::printf("year loaded straight into the store: %.0f records/s\n", d.talks.size() / yearSeconds);

    // The server's clock is fixed at 20:00 UTC on kToday (--tz UTC, --fake-now), so its "today" is
    // kToday for every range below.
    const qint64 now = QDateTime(kToday, QTime(20, 0), Qt::UTC).toSecsSinceEpoch();
    // The same key is given to the server and used by openReport to sign its entry.
    const QString reportKey = QStringLiteral("bench-report-key-0123456789abcdefghijklmnop");
    StatServerFixture server(url, {QStringLiteral("--tz"), QStringLiteral("UTC"), QStringLiteral("--fake-now"),
                                   QString::number(now), QStringLiteral("--report-key"), reportKey});
    QString error;
    if (!server.start(&error)) {
        std::printf("cannot start statserver: %s\n", qPrintable(error));
        return;
    }
    const QUrl base(server.baseUrl());
    int failures = 0;
    // The same sample that loadDirect timed for bench_direct, now sent over HTTP for bench_http,
    // so the two rates compare like for like.
    const double httpSeconds = ingestHttp(base, httpToken.toStdString(), wxHttp.toStdString(), sample, o.connections, &failures);
    const double httpRate = sample.size() / httpSeconds, directRate = sample.size() / directSeconds;
    std::printf("talk ingestion, %zu records (last 30 days):\n", sample.size());
    std::printf("  HTTP, 200-record POSTs, %d keep-alive connections: %9.0f records/s%s\n", o.connections, httpRate,
                failures ? qPrintable(QStringLiteral(" (%1 failed requests)").arg(failures)) : "");
    std::printf("  the server's statements in one transaction:       %9.0f records/s\n", directRate);
    if (url.startsWith(QLatin1String("sqlite:"))) {
        // The baseline file sits beside the store's file with ".plain" appended and never touches
        // it.
        const double plain = plainSqlite(url.mid(7) + QStringLiteral(".plain"), sample);
        std::printf("  baseline: plain prepared upsert, 200 per transaction: %9.0f records/s\n", plain);
        std::printf("  ratio HTTP / baseline: %.2f (target >= 0.5)\n", httpRate / plain);
    } else {
        const double one = plainPostgres(url, sample, 1);
        const double four = plainPostgres(url, sample, 4);
        std::printf("  baseline: unnest upsert of 200, 1 connection:      %9.0f records/s\n", one);
        std::printf("  baseline: unnest upsert of 200, 4 connections:     %9.0f records/s\n", four);
        std::printf("  ratio HTTP / 1-connection baseline: %.2f\n", httpRate / one);
        std::printf("  ratio HTTP / 4-connection baseline: %.2f (target >= 0.5)\n", httpRate / four);
    }

    // Ingestion-only runs stop here, before any query connection is opened.
    if (o.ingestionOnly) {
        server.stop();
        return;
    }
    Connection conn(base.host().toStdString(), std::to_string(base.port()), qgetenv("BENCH_QUERY_TOKEN").toStdString());
    const std::string w = wxQuery.toStdString();
    // 30 days back to today, both ends included: 31 days.
    const std::string from31 = kToday.addDays(-30).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    const std::string to = kToday.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    // 364 days back to today: 365 days.
    const std::string fromYear = kToday.addDays(-364).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    // The group in the middle of the generation order.
    const std::string group = d.groups.value(d.groups.size() / 2).toStdString();
    const struct { const char* name; std::string target; } queries[] = {
        {"/group-stat/list, 31 days", "/group-stat/list?wxid=" + w + "&type=date&start_date=" + from31 + "&end_date=" + to},
        {"/group-stat/list, all time", "/group-stat/list?wxid=" + w + "&type=all"},
        {"/group-stat/daily, page of 40 (31 days)", "/group-stat/daily?wxid=" + w + "&start_date=" + from31 + "&end_date=" + to
                                                         + "&order=stat_date-asc&page=2&pagesize=40"},
        {"/group-stat/memberData, one group, a year", "/group-stat/memberData?wxid=" + w + "&group_wxid=" + group
                                                           + "&type=date&start_date=" + fromYear + "&end_date=" + to},
    };
    // The server's CPU time per answer (user and system, warm-up included), which the other
    // builds on a shared machine change less than the wall times.
    const double tick = 1000.0 / double(sysconf(_SC_CLK_TCK));
    // Converts the server's clock ticks to milliseconds. It divides by repeat + 1 because the
    // warm-up answer is counted too.
    auto cpuPerAnswer = [&](qint64 before, int answers) {
        return (server.cpuTicks() - before) * tick / answers;
    };
    std::printf("queries (%d runs each):                      median ms    p99 ms    CPU ms\n", o.repeat);
    double dailyP99 = 0, list31P99 = 0;
    for (const auto& q : queries) {
        const qint64 before = server.cpuTicks();
        const Quantiles r = timeQuery(conn, q.target, o.repeat);
        std::printf("  %-44s %9.2f %9.2f %9.1f\n", q.name, r.median, r.p99, cpuPerAnswer(before, o.repeat + 1));
        // rfind with position 0 tests whether the name starts with this prefix.
        if (std::string(q.name).rfind("/group-stat/daily", 0) == 0)
            dailyP99 = r.p99;
        if (std::string(q.name) == "/group-stat/list, 31 days")
            list31P99 = r.p99;
    }
    {
        DateRange range;
        range.all = false;
        range.start = kToday.addDays(-30);
        range.end = kToday;
        // Traces what GroupSummary and MonitoredGroups read for the same 31 days and account, then
        // times those statements alone.
        const Quantiles own = timeOwnSql(url, [&](Storage& db) {
            GroupSummary::read(db, wxQuery, range);
            MonitoredGroups::read(db, wxQuery);
        }, o.repeat);
        std::printf("  %-44s %9.2f %9.2f\n", "/list, 31 days: its SQL straight to the store", own.median, own.p99);
        // Compares the HTTP p99 of the 31-day list with the p99 of its statements alone.
        std::printf("  ratio /list p99 / its SQL p99: %.2f (target <= 1.5)\n", list31P99 / own.p99);
    }
    // Page 2 of 40 over 300 groups lies on the range's first day.
    const Quantiles sql = timeDailySql(url, w, QString::fromStdString(from31), QString::fromStdString(from31), o.repeat);
    // dailyP99 comes from the /group-stat/daily query in the loop above.
    std::printf("  %-44s %9.2f %9.2f\n", "/daily page: its SQL straight to the store", sql.median, sql.p99);
    std::printf("  ratio /daily p99 / its SQL p99: %.2f (target <= 1.5)\n", dailyP99 / sql.p99);

    // The conversation report's figures, as its page asks for them, over a year.
    Connection report(base.host().toStdString(), std::to_string(base.port()), qgetenv("BENCH_QUERY_TOKEN").toStdString());
    // A connection of its own, so the session cookie from openReport goes only with report
    // requests.
    if (!report.openReport(wxQuery, reportKey, now)) {
        std::printf("report entry refused\n");
        server.stop();
        return;
    }
    const std::vector<std::pair<const char*, std::string>> reportQueries = {
        {"/hand/api/daily, a year", "/hand/api/daily?wxid=" + w + "&start_date=" + fromYear + "&end_date=" + to},
        {"/hand/api/top, a year", "/hand/api/top?wxid=" + w + "&start_date=" + fromYear + "&end_date=" + to},
        {"/hand/api/retention, 26 weeks", "/hand/api/retention?wxid=" + w + "&weeks=26"},
    };
    // Beside each, the statements it runs sent straight to the store, and the ratio of the p99s.
    const QDate yearStart = kToday.addDays(-364);
    // Same order as reportQueries; the loop below pairs them by index.
    const std::function<void(Storage&)> ownSql[] = {
        [&](Storage& db) { ReportFigures::daily(db, wxQuery, yearStart, kToday, kToday); },
        [&](Storage& db) { ReportFigures::top(db, wxQuery, yearStart, kToday, 10); },
        [&](Storage& db) { ReportFigures::retention(db, wxQuery, kToday, 26); },
    };
    for (size_t i = 0; i < reportQueries.size(); ++i) {
        const auto& q = reportQueries[i];
        // A quarter of o.repeat, at least 5: the default 40 gives 10.
        const int repeat = std::max(5, o.repeat / 4);
        const qint64 before = server.cpuTicks();
        const Quantiles r = timeQuery(report, q.second, repeat);
        std::printf("  %-44s %9.2f %9.2f %9.1f\n", q.first, r.median, r.p99, cpuPerAnswer(before, repeat + 1));
        const Quantiles own = timeOwnSql(url, ownSql[i], repeat);
        std::printf("  %-44s %9.2f %9.2f\n", "  its SQL straight to the store", own.median, own.p99);
        std::printf("  ratio p99 / its SQL p99: %.2f (target <= 1.5)\n", r.p99 / own.p99);
    }

    // Ingestion again, for another account, while one report session asks for its figures
    // back to back.
    std::atomic<bool> ingesting{true};
    std::atomic<int> reportAnswers{0};
    // Report requests go over the report connection from a second thread while ingestHttp opens
    // its own connections. A round of all three requests is finished before the flag is checked
    // again.
    std::thread session([&] {
        while (ingesting)
            for (const auto& q : reportQueries) {
                report.request(http::verb::get, q.second);
                ++reportAnswers;
            }
    });
    // failures is overwritten with this run's count.
    const double loadedSeconds = ingestHttp(base, loadedToken.toStdString(), "bench_loaded", sample, o.connections, &failures);
    ingesting = false;
    session.join();
    const double loadedRate = sample.size() / loadedSeconds;
    // Compared with httpRate, the first HTTP ingestion of the same sample over the same number of
    // connections.
    std::printf("talk ingestion during a report session (%d report answers meanwhile): %.0f records/s,"
                " %.2f of the rate without (target >= 0.8)\n", reportAnswers.load(), loadedRate, loadedRate / httpRate);
    server.stop();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    Options o;
    const QStringList a = app.arguments();
    // Arguments come in name-value pairs; an unknown name is skipped together with its value.
    for (int i = 1; i + 1 < a.size(); i += 2) {
        if (a[i] == QLatin1String("--backend")) o.backend = a[i + 1];
        else if (a[i] == QLatin1String("--groups")) o.groups = a[i + 1].toInt();
        else if (a[i] == QLatin1String("--days")) o.days = a[i + 1].toInt();
        else if (a[i] == QLatin1String("--talkers")) o.talkers = a[i + 1].toDouble();
        else if (a[i] == QLatin1String("--connections")) o.connections = a[i + 1].toInt();
        else if (a[i] == QLatin1String("--repeat")) o.repeat = a[i + 1].toInt();
        else if (a[i] == QLatin1String("--sqlite-dir")) o.sqliteDir = a[i + 1];
        else if (a[i] == QLatin1String("--ingestion-only")) o.ingestionOnly = a[i + 1] == QLatin1String("yes");
    }
    // By default the build directory is the parent of the program's own directory.
    if (qEnvironmentVariableIsEmpty("ZSTAT_BUILD_DIR"))
        qputenv("ZSTAT_BUILD_DIR", QFileInfo(app.applicationDirPath()).dir().absolutePath().toUtf8());

    // Generated once; the SQLite and PostgreSQL runs get identical records.
    const DataSet d = generate(o);
    if (o.backend != QLatin1String("postgresql")) {
        // The temporary directory is created in every case. With --sqlite-dir the file lives there
        // instead and stays after the run.
        QTemporaryDir dir;
        const QString path = (o.sqliteDir.isEmpty() ? dir.path() : o.sqliteDir) + QStringLiteral("/bench.db");
        // Removes a file left by an earlier run in --sqlite-dir, so the store starts empty.
        QFile::remove(path);
        runBackend(QStringLiteral("SQLite"), QStringLiteral("sqlite:") + path, o, d);
    }
    if (o.backend != QLatin1String("sqlite")) {
        // A missing PostgreSQL ends the run with status 0. A cluster or database that fails ends
        // it with status 1.
        if (!PostgresCluster::installed()) {
            std::printf("\nPostgreSQL not installed; skipped\n");
            return 0;
        }
        PostgresCluster cluster;
        QString error;
        // The database is created only if the cluster started; either failure leaves url empty and
        // error filled.
        const QString url = cluster.start(&error) ? cluster.createDatabase(&error) : QString();
        if (url.isEmpty()) {
            std::printf("\nPostgreSQL cluster failed: %s\n", qPrintable(error));
            return 1;
        }
        runBackend(QStringLiteral("PostgreSQL 15"), url, o, d);
    }
    return 0;
}

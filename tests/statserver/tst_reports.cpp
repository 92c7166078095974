// The web reports: the signed entry, the session cookie it sets, the pages and their JSON
// figures, and the static assets.

#include "reportentry.h"
#include "statclient.h"
#include "statserverfixture.h"

#include <QCryptographicHash>
#include <QMap>
#include <QMessageAuthenticationCode>
#include <QNetworkCookie>
#include <QtTest>

namespace {

// Passed to both servers as --report-key and used to sign every entry link. noKeyRefusesEntries
// shows that a server given the key "short" refuses an entry signed with that same key, so these
// tests depend on this key being accepted.
const QString kKey = QStringLiteral("k3y-0123456789abcdef-ABCDEFGHIJKLMNOP-xyz");
// Passed as --fake-now, so entry timestamps are offsets from it. entry_data shows the accepted
// window: kNow - 20 and kNow + 300 pass, while kNow - 301 and kNow + 301 are refused. figures also
// takes today's date from it in UTC.
constexpr qint64 kNow = 1781510400; // the server's frozen clock
// The account every test reports on. Its token is the bearer on good entries, and the redirect
// location ends in "wxid=wxid_op".
const QString kWxid = QStringLiteral("wxid_op");

// A session cookie as anyone holding the report key could compute it: HMAC-SHA256 under the key.
QByteArray cookieFromKey(const QString& wxid, const QString& key)
{
    // Payload is the account id in unpadded base64url, a dot, then an expiry one hour after the
    // frozen clock (kNow + 3600).
    const QByteArray payload = wxid.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
                               + '.' + QByteArray::number(kNow + 3600);
    // Appends a dot and the hex HMAC of the payload. entryBoundToTheAccount expects 403 for this
    // cookie, proving a session cannot be derived from the report key alone.
    return "zsreport=" + payload + '.'
           + QMessageAuthenticationCode::hash(payload, key.toUtf8(), QCryptographicHash::Sha256).toHex();
}

} // namespace

// Always runs a SQLite-backed server. A PostgreSQL-backed one runs only when a local install is
// found. Rows with a backend column pick between them and skip when the second is absent.
class TestReports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // The PostgreSQL server fixture is reset before the cluster it connects to, and the SQLite one
    // first of all.
    void cleanupTestCase()
    {
        m_server.reset();
        m_pgServer.reset();
        m_cluster.reset();
    }
    void entry_data();
    void entry();
    void entryBoundToTheAccount_data();
    void entryBoundToTheAccount();
    void sessionCookie();
    void figures_data();
    void figures();
    void staticAssets();
    void noKeyRefusesEntries();

private:
    QString base() const { return m_server->baseUrl(); }
    // Signs the entry link for this test's own server with kKey unless another key is given.
    QString entryUrl(const QString& target, qint64 ts, const QString& key = kKey) const
    {
        return entryUrlOn(base(), target, ts, key);
    }
    static QString entryUrlOn(const QString& base, const QString& target, qint64 ts, const QString& key = kKey)
    {
        // QMap keeps the parameters sorted by key, so the query has a fixed order. The channel
        // value holds '&' and spaces, so the signature must still match after encoding.
        QMap<QString, QString> p{{QStringLiteral("target"), target},
                                 {QStringLiteral("appid"), QStringLiteral("vantor")},
                                 {QStringLiteral("channel"), QStringLiteral("demo & co")},
                                 {QStringLiteral("client"), QStringLiteral("2.0")},
                                 {QStringLiteral("timestamp"), QString::number(ts)}};
        // The signature arrives as a "&sign=" parameter; entry_data cuts the URL there to make an
        // unsigned link.
        return base + QStringLiteral("/user/openpage?") + signedQuery(p, key);
    }
    QByteArray login() const { return loginOn(m_server.get()); }
    // Logs in by a good entry: a report target, timestamp kNow and the account's own token. It
    // returns cookiePair of the Set-Cookie header for later fetch calls.
    static QByteArray loginOn(StatServerFixture* server)
    {
        const QString base = server->baseUrl();
        return cookiePair(fetch(entryUrlOn(base, base + QStringLiteral("/hand/report?wxid=") + kWxid, kNow), {},
                                server->token(kWxid)).setCookie);
    }
    // Any backend other than "sqlite" maps to the PostgreSQL fixture. That fixture is null when
    // none was started, and callers QSKIP on null.
    StatServerFixture* serverOf(const QString& backend) const
    {
        return backend == QLatin1String("sqlite") ? m_server.get() : m_pgServer.get();
    }
    // Both backends get the same key, frozen clock and UTC zone. This is why figures can compute
    // "today" from kNow in UTC.
    static QStringList serverArgs()
    {
        return {QStringLiteral("--report-key"), kKey, QStringLiteral("--fake-now"), QString::number(kNow),
                QStringLiteral("--tz"), QStringLiteral("UTC")};
    }

    std::unique_ptr<StatServerFixture> m_server;
    std::unique_ptr<PostgresCluster> m_cluster;
    std::unique_ptr<StatServerFixture> m_pgServer;
};

void TestReports::initTestCase()
{
    // An empty database URL starts the SQLite-backed server.
    m_server = std::make_unique<StatServerFixture>(QString(), serverArgs());
    QString error;
    QVERIFY2(m_server->start(&error), qPrintable(error));
    if (PostgresCluster::installed()) {
        m_cluster = std::make_unique<PostgresCluster>();
        QVERIFY2(m_cluster->start(&error), qPrintable(error));
        // An empty URL means the database could not be made, with the reason in error.
        const QString url = m_cluster->createDatabase(&error);
        QVERIFY2(!url.isEmpty(), qPrintable(error));
        m_pgServer = std::make_unique<StatServerFixture>(url, serverArgs());
        QVERIFY2(m_pgServer->start(&error), qPrintable(error));
    }
}

void TestReports::entry_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("location");

    const QString report = base() + QStringLiteral("/hand/report?wxid=") + kWxid;
    // The location is the target's path and query only, without the base URL.
    QTest::newRow("good") << entryUrl(report, kNow - 20) << 302 << QByteArray("/hand/report?wxid=wxid_op");
    QTest::newRow("good, clock ahead") << entryUrl(report, kNow + 300) << 302 << QByteArray("/hand/report?wxid=wxid_op");
    QTest::newRow("friend page target") << entryUrl(base() + QStringLiteral("/hand/report/friend?wxid=") + kWxid, kNow)
                                        << 302 << QByteArray("/hand/report/friend?wxid=wxid_op");
    QTest::newRow("stale") << entryUrl(report, kNow - 301) << 403 << QByteArray();
    QTest::newRow("from the future") << entryUrl(report, kNow + 301) << 403 << QByteArray();
    // Replacing 'A' with 'B' gives a key of the same length that differs from kKey.
    QTest::newRow("forged: other key") << entryUrl(report, kNow, QString(kKey).replace(QLatin1Char('A'), QLatin1Char('B')))
                                       << 403 << QByteArray();
    QString tampered = entryUrl(report, kNow);
    // Rewrites the account in the signed target, so the link no longer matches its signature.
    tampered.replace(QStringLiteral("wxid_op"), QStringLiteral("wxid_xx"));
    QTest::newRow("forged: target changed after signing") << tampered << 403 << QByteArray();
    QString unsignedUrl = entryUrl(report, kNow);
    // Cuts the URL at the signature, leaving every other parameter unchanged.
    unsignedUrl.truncate(unsignedUrl.indexOf(QStringLiteral("&sign=")));
    QTest::newRow("no signature") << unsignedUrl << 403 << QByteArray();
    QTest::newRow("target outside /hand/") << entryUrl(base() + QStringLiteral("/group-stat/list?wxid=") + kWxid, kNow)
                                           << 403 << QByteArray();
    // The prefix /hand/ alone is not enough: a path with ".." leading out of it must be refused.
    QTest::newRow("target climbing out of /hand/")
        << entryUrl(base() + QStringLiteral("/hand/../config/get?wxid=") + kWxid, kNow) << 403 << QByteArray();
    // Same port as the real server, so only the host differs.
    QTest::newRow("target on another host")
        << entryUrl(QStringLiteral("http://evil.example:%1/hand/report?wxid=%2").arg(QUrl(base()).port()).arg(kWxid), kNow)
        << 403 << QByteArray();
    QTest::newRow("target on another port")
        << entryUrl(QStringLiteral("http://127.0.0.1:1/hand/report?wxid=") + kWxid, kNow) << 403 << QByteArray();
    // A target without a wxid gives no account to bind the session to.
    QTest::newRow("target without account") << entryUrl(base() + QStringLiteral("/hand/report"), kNow) << 403 << QByteArray();
}

void TestReports::entry()
{
    QFETCH(QString, url);
    QFETCH(int, status);
    QFETCH(QByteArray, location);
    const HttpReply r = fetch(url, {}, m_server->token(kWxid));
    QCOMPARE(r.status, status);
    QCOMPARE(r.location, location);
    // A good entry sets an HttpOnly, SameSite=Lax cookie limited to /hand/.
    if (status == 302) {
        QVERIFY(r.setCookie.startsWith("zsreport="));
        QVERIFY(r.setCookie.contains("HttpOnly"));
        QVERIFY(r.setCookie.contains("SameSite=Lax"));
        QVERIFY(r.setCookie.contains("Path=/hand/"));
    } else {
        // Refusals set no cookie and answer with an HTML error page.
        QVERIFY(r.setCookie.isEmpty());
        QVERIFY(r.contentType.startsWith("text/html"));
        QVERIFY(r.body.contains("无法打开报表"));
    }
    // Nothing secret in the log: neither the key nor a signature.
    QVERIFY(!m_server->log().contains(kKey));
    // Checked after every row, so no row may write the key or any signature to the server log.
    QVERIFY(!m_server->log().contains(QStringLiteral("sign=")));
}

void TestReports::entryBoundToTheAccount_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("token"); // whose token the entry request carries: "own", "other" or "none"
    QTest::addColumn<int>("status");
    // Four token cases per backend; the PostgreSQL rows are skipped at run time if it is absent.
    for (const char* backend : {"sqlite", "postgresql"}) {
        auto row = [&](const char* name, const char* token, int status) {
            QTest::addRow("%s: %s", backend, name) << QString::fromLatin1(backend) << QString::fromLatin1(token) << status;
        };
        row("the account's own token", "own", 302);
        row("a signed link without a token", "none", 403);
        row("another account's token", "other", 403);
        row("an unknown token", "unknown", 403);
    }
}

// The report key is in every client's settings: only the account's own token opens its report,
// and no session cookie can be made from the key.
void TestReports::entryBoundToTheAccount()
{
    QFETCH(QString, backend);
    QFETCH(QString, token);
    QFETCH(int, status);
    StatServerFixture* server = serverOf(backend);
    if (!server)
        QSKIP("PostgreSQL 15 is not installed");
    const QString base = server->baseUrl();
    // "unknown" is 64 'a' characters; "none" gives an empty bearer.
    const QString bearer = token == QLatin1String("own") ? server->token(kWxid)
                           : token == QLatin1String("other") ? server->token(QStringLiteral("wxid_someone_else"))
                           : token == QLatin1String("unknown") ? QString(64, QLatin1Char('a'))
                                                                : QString();
    const QString report = base + QStringLiteral("/hand/report?wxid=") + kWxid;
    const HttpReply r = fetch(entryUrlOn(base, report, kNow), {}, bearer);
    QCOMPARE(r.status, status);
    // A cookie is set exactly when the entry redirects.
    QCOMPARE(r.setCookie.isEmpty(), status != 302);
    if (status == 403)
        QVERIFY(r.body.contains("无法打开报表"));
    // An empty bearer would match any log, so in that case the key is checked instead.
    QVERIFY(!server->log().contains(bearer.isEmpty() ? kKey : bearer));

    // A cookie computed from the report key opens nothing.
    const QByteArray forged = cookieFromKey(kWxid, kKey);
    QCOMPARE(fetch(report, forged).status, 403);
    // The forged cookie must fail on the API as well as on the page.
    QCOMPARE(fetch(base + QStringLiteral("/hand/api/daily?wxid=") + kWxid, forged).status, 403);
}

void TestReports::sessionCookie()
{
    const QByteArray cookie = login();
    QVERIFY(!cookie.isEmpty());
    const QString report = base() + QStringLiteral("/hand/report?wxid=") + kWxid;

    // The page references the bundled chart script, which staticAssets checks is served.
    HttpReply r = fetch(report, cookie);
    QCOMPARE(r.status, 200);
    QVERIFY(r.body.contains("/hand/static/chart.umd.js"));
    QCOMPARE(fetch(report).status, 403);
    QCOMPARE(fetch(base() + QStringLiteral("/hand/report?wxid=wxid_other"), cookie).status, 403);
    QByteArray forged = cookie;
    // The last byte becomes '1' if it was '0', otherwise '0', so it always differs from the real
    // cookie.
    forged[forged.size() - 1] = forged.endsWith('0') ? '1' : '0';
    QCOMPARE(fetch(report, forged).status, 403);
    QCOMPARE(fetch(base() + QStringLiteral("/hand/api/daily?wxid=") + kWxid).status, 403);
    // A valid session for one account opens no other account's data.
    r = fetch(base() + QStringLiteral("/hand/api/daily?wxid=wxid_other"), cookie);
    QCOMPARE(r.status, 403);
    // The friend page needs no session: its data comes from the embedding program.
    QCOMPARE(fetch(base() + QStringLiteral("/hand/report/friend?wxid=") + kWxid).status, 200);
}

void TestReports::figures_data()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

void TestReports::figures()
{
    QFETCH(QString, backend);
    StatServerFixture* server = serverOf(backend);
    if (!server)
        QSKIP("PostgreSQL 15 is not installed");
    const QString base = server->baseUrl();
    StatClient c(base, server->token(kWxid));
    // Ids are any text: the report's aggregated day texts must not split this one.
    const QString g1 = QStringLiteral("g1@chatroom"), g2 = QStringLiteral("g2\x1f,9 @chatroom");
    QCOMPARE(c.post(QStringLiteral("/group-stat/setGroupStat"),
                    QJsonObject{{"wxid", kWxid}, {"group_wxids", QJsonArray{g1, g2}}}).errcode(), 0);
    QCOMPARE(c.post(QStringLiteral("/group-stat/memberNumber"),
                    QJsonObject{{"wxid", kWxid}, {"data", QJsonArray{QJsonObject{{"group_wxid", g1}, {"group_name", "读书会 <b>"}, {"member_number", 9}}}}})
                 .errcode(), 0);
    // Posts one talk row for one member on one date, with first and last talk at 09:00. It returns
    // the server's errcode.
    auto talk = [&](const QString& date, const QString& g, const QString& m, int n) {
        const QString t = date + QStringLiteral(" 09:00:00");
        return c.post(QStringLiteral("/group-stat/talk"),
                      QJsonObject{{"wxid", kWxid}, {"date", date},
                                  {"data", QJsonArray{QJsonObject{{"date", date}, {"group_wxid", g}, {"member_wxid", m},
                                                                  {"talk_number", n}, {"first_talk_time", t}, {"last_talk_time", t}}}}})
            .errcode();
    };
    const QDate today = QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC).date();
    const QString d0 = today.toString(Qt::ISODate), d1 = today.addDays(-1).toString(Qt::ISODate);
    // Day totals: d1 has 4 (m2 in g1) and d0 has 5 + 2 = 7 (m1 in both groups). This gives talk
    // [4, 7].
    QCOMPARE(talk(d0, g1, QStringLiteral("m1"), 5), 0);
    QCOMPARE(talk(d0, g2, QStringLiteral("m1"), 2), 0);
    QCOMPARE(talk(d1, g1, QStringLiteral("m2"), 4), 0);
    // A report of a group the account does not monitor is refused, so the outbox drops it.
    QCOMPARE(talk(d1, QStringLiteral("unmonitored@chatroom"), QStringLiteral("m3"), 50), 40001);
    // The invite carries no date, so it falls on the server's frozen day d0. This gives joins [0,
    // 1] and the current week's retention cohort of one.
    QCOMPARE(c.post(QStringLiteral("/group-stat/invite"),
                    QJsonObject{{"wxid", kWxid}, {"group_wxid", g1}, {"member_wxid", "m9"}, {"invite_wxid", "m1"}, {"source", "group"}})
                 .errcode(), 0);

    const QByteArray cookie = loginOn(server);
    // start_date d1 and end_date d0 cover two days, oldest first.
    const QString range = QStringLiteral("wxid=%1&start_date=%2&end_date=%3").arg(kWxid, d1, d0);
    HttpReply r = fetch(base + QStringLiteral("/hand/api/daily?") + range, cookie);
    QCOMPARE(r.status, 200);
    QJsonObject data = QJsonDocument::fromJson(r.body).object().value("data").toObject();
    QCOMPARE(data.value("days").toArray(), (QJsonArray{d1, d0}));
    QCOMPARE(data.value("talk").toArray(), (QJsonArray{4, 7}));
    // The groups' speakers of each day added, as the daily rows: m1 spoke in both groups.
    QCOMPARE(data.value("speakers").toArray(), (QJsonArray{1, 2}));
    QCOMPARE(data.value("joins").toArray(), (QJsonArray{0, 1}));
    QCOMPARE(data.value("groups").toArray().at(0).toObject().value("group_name").toString(), QStringLiteral("读书会 <b>"));
    QCOMPARE(data.value("groups").toArray().at(1).toObject().value("talk").toArray(), (QJsonArray{0, 2}));
    QCOMPARE(data.value("groups").toArray().at(1).toObject().value("group_wxid").toString(), g2);

    r = fetch(base + QStringLiteral("/hand/api/top?") + range, cookie);
    data = QJsonDocument::fromJson(r.body).object().value("data").toObject();
    const QJsonArray members = data.value("members").toArray();
    QCOMPARE(members.size(), 2);
    QCOMPARE(members.at(0).toObject().value("member_wxid").toString(), QStringLiteral("m1"));
    QCOMPARE(members.at(0).toObject().value("talk_number").toInt(), 7);
    QCOMPARE(members.at(0).toObject().value("group_number").toInt(), 2);
    // g1's total over the range is 4 + 5 = 9.
    QCOMPARE(data.value("groups").toArray().at(0).toObject().value("talk_number").toInt(), 9);

    // With weeks=2 the second cohort is the current week. It holds m9's join, and it has one
    // retained entry, as the current week gets in ReportFigures.
    r = fetch(base + QStringLiteral("/hand/api/retention?weeks=2&wxid=") + kWxid, cookie);
    data = QJsonDocument::fromJson(r.body).object().value("data").toObject();
    const QJsonArray cohorts = data.value("cohorts").toArray();
    QCOMPARE(cohorts.size(), 2);
    QCOMPARE(cohorts.at(1).toObject().value("size").toInt(), 1);
    QCOMPARE(cohorts.at(1).toObject().value("retained").toArray(), QJsonArray{1});

    // A range whose start is after its end is refused with errcode 40001.
    r = fetch(base + QStringLiteral("/hand/api/daily?wxid=%1&start_date=%2&end_date=%3").arg(kWxid, d0, d1), cookie);
    QCOMPARE(QJsonDocument::fromJson(r.body).object().value("errcode").toInt(), 40001);
}

void TestReports::staticAssets()
{
    QVERIFY(fetch(base() + QStringLiteral("/hand/static/report.js")).body.contains("/hand/api/"));
    const HttpReply chart = fetch(base() + QStringLiteral("/hand/static/chart.umd.js"));
    QCOMPARE(chart.status, 200);
    QVERIFY(chart.contentType.startsWith("text/javascript"));
    // The chart script is bundled in full, not a stub.
    QVERIFY(chart.body.size() > 10000);
    // An encoded "../" in a static path must not reach other resources.
    QCOMPARE(fetch(base() + QStringLiteral("/hand/static/..%2Fweb.qrc")).status, 404);
    // The page template is not served as a static file.
    QCOMPARE(fetch(base() + QStringLiteral("/hand/static/report.html")).status, 404);
}

void TestReports::noKeyRefusesEntries()
{
    // No --fake-now here, so the timestamp below uses the real clock. The refusal therefore comes
    // from the short key, not from a stale time.
    StatServerFixture server(QString(), {QStringLiteral("--report-key"), QStringLiteral("short")});
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));
    const QString target = server.baseUrl() + QStringLiteral("/hand/report?wxid=") + kWxid;
    QMap<QString, QString> p{{QStringLiteral("target"), target},
                             {QStringLiteral("timestamp"), QString::number(QDateTime::currentSecsSinceEpoch())}};
    QCOMPARE(fetch(server.baseUrl() + QStringLiteral("/user/openpage?") + signedQuery(p, QStringLiteral("short")), {},
                   server.token(kWxid)).status, 403);
}

// Unlike the appless figures test, this creates a QCoreApplication for the server fixtures and
// network fetches.
QTEST_GUILESS_MAIN(TestReports)
#include "tst_reports.moc"

// Refusals and guarantees: authentication, bad input writing nothing, idempotent retries,
// concurrent reports, connection limits and a clean stop; on SQLite and PostgreSQL.

#include "backends.h"

#include <QTcpSocket>

#include <limits>
#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Runs each request-level guarantee of the stat server once per store backend: refusals carry an
// errcode and a message and leave an account's readable data unchanged, replays are deduplicated,
// and memory, connection and descriptor limits hold. Some tests use the shared servers from
// m_backends; the rest start their own fixture with extra arguments.
class TestStatServerSafety : public QObject
{
    Q_OBJECT

private slots:
    // Adds the global backend column, so every test function runs once per backend row and reads
    // its backend with QFETCH_GLOBAL.
    void initTestCase_data() { Backends::addColumn(); }
    // Starts the shared servers before any test function runs; tests that need their own server
    // arguments build a separate fixture from a fresh store URL instead.
    void initTestCase() { m_backends.start(); }

    void auth_data();
    void auth();
    void badInput_data();
    void badInput();
    void idempotency();
    void headerChecks_data();
    void headerChecks();
    void noBodyWithoutToken_data();
    void noBodyWithoutToken();
    void bodyMemoryBounded();
    void exportStreamed();
    void concurrentTalks();
    void connectionLimits_data();
    void connectionLimits();
    void descriptorLimit_data();
    void descriptorLimit();
    void stopsCleanly();

private:
    // Shared across all test functions, so state written by one test can still be in a shared
    // server's store when a later test runs against it.
    Backends m_backends;
};

namespace {

// Report template used across tests: one talk record for group g1 and member m1 with talk_number
// 2, so each accepted send adds 2 to the totals read back. $W is replaced by the test account
// before sending.
const char* const kTalk = R"({"wxid":"$W","date":"2026-06-15","data":[{"date":"2026-06-15","group_wxid":"g1","member_wxid":"m1","talk_number":2,"first_talk_time":"2026-06-15 08:00:00","last_talk_time":"2026-06-15 08:05:00"}]})";

// Everything an account can read, as one text: equal before and after means nothing was written.
QByteArray snapshot(StatClient& c, const QString& w)
{
    // Each reply body is followed by a newline, so neighbouring bodies cannot run together and
    // turn a changed pair into an equal concatenation.
    QByteArray all;
    for (const QString& q : {QStringLiteral("/group-stat/groups?wxid=%1"), QStringLiteral("/group-stat/list?wxid=%1&type=all"),
                             QStringLiteral("/group-stat/memberData?wxid=%1&group_wxid=g1&type=all"),
                             QStringLiteral("/group-stat/inviteList?wxid=%1&group_wxid=g1&type=all"),
                             QStringLiteral("/group-stat/outList?wxid=%1&group_wxid=g1&type=all"),
                             QStringLiteral("/group-stat/inviteRank?wxid=%1"),
                             QStringLiteral("/group-stat/daily?wxid=%1&page=1&pagesize=100"),
                             QStringLiteral("/config/get?config_name=kbo")})
        all += c.get(q.contains(QLatin1String("%1")) ? q.arg(w) : q).body + '\n';
    // The /config/get query has no %1 and is sent unchanged; its value comes from the token's
    // account, not from a wxid in the query.
    return all;
}

// Appends one badInput row; the column order must match the four columns declared in
// badInput_data.
void addRows(const char* name, const QByteArray& method, const QString& path, const QByteArray& body, int errcode)
{
    // The streamed values must match the declared column types: QByteArray, QString, QByteArray,
    // int.
    QTest::newRow(name) << method << path << body << errcode;
}

// A connection that sends its request and then reads nothing, with a small receive window, so
// that what the server has not sent stays with the server.
class StalledClient
{
public:
    // The receive buffer is set before connect, so the small window is already in place when the
    // connection is made rather than changed afterwards.
    StalledClient(const QUrl& base, const QByteArray& request)
    {
        // A raw POSIX socket is used because the test needs a connection that reads nothing at all
        // while holding its small receive buffer.
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int small = 4096;
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        // Only the port is taken from base; the address is fixed to IPv4 loopback, so base must
        // point at a server listening there.
        a.sin_port = htons(quint16(base.port()));
        ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        // m_ok is true only if connect succeeds and write sends the whole request in one call; a
        // partial write counts as failure.
        m_ok = ::connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0
               && ::write(m_fd, request.constData(), size_t(request.size())) == request.size();
    }
    // Closing the descriptor drops the connection, so the server can release what it still holds
    // for that download.
    ~StalledClient() { ::close(m_fd); }
    // Copying is deleted so that each descriptor is closed by exactly one destructor.
    StalledClient(const StalledClient&) = delete;
    StalledClient& operator=(const StalledClient&) = delete;
    bool ok() const { return m_ok; }

private:
    // Stays -1 if socket() fails; connect on -1 then fails, so ok() reports false.
    int m_fd = -1;
    bool m_ok = false;
};

// The head of the answer to a raw request on a new connection (up to its JSON envelope).
QByteArray rawAnswer(const QUrl& base, const QByteArray& request, QTcpSocket* s)
{
    // The caller owns the socket, so the connection stays open after return for as long as the
    // caller keeps it alive.
    s->connectToHost(base.host(), quint16(base.port()));
    // An empty answer means the connection failed; callers' checks on the answer's start then fail
    // and print it.
    if (!s->waitForConnected(10000))
        return {};
    s->write(request);
    QByteArray answer;
    // Reads until the JSON envelope's errcode key appears or 10 s pass with no new data. The
    // answer may hold only part of the body, which is enough for prefix and contains checks.
    while (!answer.contains("\"errcode\"") && s->waitForReadyRead(10000))
        answer += s->readAll();
    return answer;
}

} // namespace

void TestStatServerSafety::auth_data()
{
    // "wrong" is built in auth by overwriting the first four characters of the valid token with
    // ffff; "none" sends an empty token.
    QTest::addColumn<QString>("token"); // "good", "none" or "wrong"
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("errcode");
    {
        auto row = [&](const char* name, const char* token, const QByteArray& m, const QString& p, const QByteArray& body,
                       int code) {
            // Streams name, token kind, method, path, body and expected errcode in the order of
            // the columns above.
            QTest::newRow(name) << QString::fromLatin1(token) << m << p << body << code;
        };
        // 40100 is the errcode the tests expect for a missing or unknown token; 40003 is expected
        // for a valid token used for another account's wxid.
        row("no token", "none", "GET", "/group-stat/groups?wxid=$W", {}, 40100);
        row("wrong token", "wrong", "GET", "/group-stat/groups?wxid=$W", {}, 40100);
        // A write without a token must be refused too, and the snapshot check in auth shows it
        // wrote nothing.
        row("no token on a write", "none", "POST", "/group-stat/talk", kTalk, 40100);
        row("foreign wxid in the query", "good", "GET", "/group-stat/groups?wxid=someone_else", {}, 40003);
        row("foreign wxid in the body", "good", "POST", "/group-stat/setGroupStat",
            R"({"wxid":"someone_else","group_wxids":["g1"]})", 40003);
        row("foreign wxid of a history upload", "good", "POST", "/sync-data/addTask?wxid=someone_else&type=group_stat",
            "[]", 40003);
        // The only accepted row: a settings read names no wxid, so it cannot name a foreign one
        // and is answered for the token's account.
        row("settings use the token's account", "good", "GET", "/config/get?config_name=kbo", {}, 0);
    }
}

void TestStatServerSafety::auth()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, token);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(int, errcode);
    BACKEND_SERVER(m_backends, backend);
    const QString w = Backends::account(backend);
    // The valid token for account w; each request below is sent with it, altered or left out
    // according to the row.
    const QString good = server->token(w);
    StatClient client(server->baseUrl(), token == QLatin1String("good") ? good
                                         : token == QLatin1String("wrong") ? QString(good).replace(0, 4, QStringLiteral("ffff"))
                                                                           : QString());
    // A separate client with the valid token reads the snapshots, so they show the account's data
    // whatever token the tested request carries.
    StatClient owner(server->baseUrl(), good);
    const QByteArray before = snapshot(owner, w);
    const StatClient::Reply r = client.send({method, QString(path).replace(QLatin1String("$W"), w),
                                             QByteArray(body).replace("$W", w.toUtf8()), {}});
    // Refusals still come back as HTTP 200; the outcome is read only from the errcode in the JSON
    // body.
    QCOMPARE(r.status, 200);
    QCOMPARE(r.errcode(), errcode);
    // Every refusal carries a non-empty message; only the accepted row may leave it empty.
    QVERIFY(!r.json().value(QStringLiteral("message")).toString().isEmpty() || errcode == 0);
    // An equal snapshot after the request shows the refused request wrote nothing the account can
    // read.
    QCOMPARE(snapshot(owner, w), before);
}

void TestStatServerSafety::badInput_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("errcode");

    const QString talk = QStringLiteral("/group-stat/talk");
    const QString sync = QStringLiteral("/sync-data/addTask?wxid=$W&type=group_stat");
    // The inner {] is invalid JSON, so the whole body fails to parse.
    addRows("malformed JSON", "POST", talk, "{\"wxid\":\"$W\",\"data\":[{]}", 40001);
    // The first 60 bytes of kTalk end inside the record, so the body is cut off mid-document.
    addRows("truncated JSON", "POST", talk, QByteArray(kTalk).left(60), 40001);
    addRows("array where an object belongs", "POST", talk, "[]", 40001);
    addRows("talk_number of the wrong type", "POST", talk,
            R"({"wxid":"$W","data":[{"date":"2026-06-15","group_wxid":"g1","member_wxid":"m1","talk_number":"many","first_talk_time":"","last_talk_time":""}]})", 40001);
    addRows("talk_number negative", "POST", talk,
            R"({"wxid":"$W","data":[{"date":"2026-06-15","group_wxid":"g1","member_wxid":"m1","talk_number":-3,"first_talk_time":"","last_talk_time":""}]})", 40001);
    addRows("bad record date", "POST", talk,
            R"({"wxid":"$W","data":[{"date":"2026/06/15","group_wxid":"g1","member_wxid":"m1","talk_number":1,"first_talk_time":"","last_talk_time":""}]})", 40001);
    // The second record's first_talk_time "08:00" lacks the date part. Expecting 40001 and an
    // unchanged snapshot means the valid first record must not be stored either, so the batch is
    // all or nothing.
    addRows("a bad second record writes nothing of the first", "POST", talk,
            R"({"wxid":"$W","data":[{"date":"2026-06-15","group_wxid":"g1","member_wxid":"m1","talk_number":1,"first_talk_time":"","last_talk_time":""},)"
            R"({"date":"2026-06-15","group_wxid":"g1","member_wxid":"m2","talk_number":1,"first_talk_time":"08:00","last_talk_time":""}]})", 40001);
    addRows("group list not an array", "POST", "/group-stat/setGroupStat", R"({"wxid":"$W","group_wxids":"g2"})", 40001);
    addRows("member number as a word", "POST", "/group-stat/memberNumber",
            R"({"wxid":"$W","data":[{"group_wxid":"g1","group_name":"x","member_number":"lots"}]})", 40001);
    addRows("unknown join source", "POST", "/group-stat/invite",
            R"({"wxid":"$W","group_wxid":"g1","member_wxid":"m2","invite_wxid":"m1","source":"friend"})", 40001);
    addRows("leave without member", "POST", "/group-stat/out", R"({"wxid":"$W","group_wxid":"g1"})", 40001);
    addRows("unknown data_type", "POST", sync, R"([{"source_type":"group","data_type":"group_weekly","group_wxid":"g1","data":[]}])", 40001);
    addRows("data_type of the other source", "POST", sync, R"([{"source_type":"group","data_type":"invite_stat","group_wxid":"g1","data":[]}])", 40001);
    addRows("history batch with one bad day", "POST", sync,
            R"([{"source_type":"group","data_type":"group_daily","group_wxid":"g1","data":[{"date":"2026-06-01","member_number":"3","in_number":"0","out_number":"0","talk_number":"1","talk_people_number":"1"},)"
            R"({"date":"2026-13-01","member_number":"3","in_number":"0","out_number":"0","talk_number":"1","talk_people_number":"1"}]}])", 40001);
    addRows("history without type", "POST", "/sync-data/addTask?wxid=$W", "[]", 40001);
    addRows("settings value not an object", "POST", "/config/set", R"({"config_name":"kbo","config_value":"on"})", 40001);
    // 1,100,000 bytes of 'a' exceed 1 MiB (1,048,576 bytes), so the value is over the limit even
    // before the JSON around it is counted.
    addRows("settings value above 1 MiB", "POST", "/config/set",
            "{\"config_name\":\"kbo\",\"config_value\":{\"x\":\"" + QByteArray(1100000, 'a') + "\"}}", 40001);
    addRows("usage report not an array", "POST", "/stat/report", R"({"module":109})", 40001);
    addRows("range type unknown", "GET", "/group-stat/list?wxid=$W&type=week", {}, 40001);
    addRows("range type missing", "GET", "/group-stat/list?wxid=$W", {}, 40001);
    addRows("bad start date", "GET", "/group-stat/list?wxid=$W&type=date&start_date=2026-6-1&end_date=2026-06-15", {}, 40001);
    addRows("reversed range", "GET", "/group-stat/list?wxid=$W&type=date&start_date=2026-06-15&end_date=2026-06-01", {}, 40001);
    addRows("unknown order field", "GET", "/group-stat/list?wxid=$W&type=all&order=password-asc", {}, 40001);
    addRows("order without direction", "GET", "/group-stat/list?wxid=$W&type=all&order=talk_number", {}, 40001);
    addRows("page 0", "GET", "/group-stat/daily?wxid=$W&page=0&pagesize=10", {}, 40001);
    addRows("pagesize 1001", "GET", "/group-stat/daily?wxid=$W&page=1&pagesize=1001", {}, 40001);
    addRows("daily reversed", "GET", "/group-stat/daily?wxid=$W&start_date=2026-06-15&end_date=2026-06-14", {}, 40001);
    addRows("member data without group", "GET", "/group-stat/memberData?wxid=$W&type=all", {}, 40001);
    addRows("export of another kind", "GET", "/export/addTask?task_type=member_stat&wxid=$W&start_date=2026-06-01&end_date=2026-06-02", {}, 40001);
    // Unlike the rows above, an unknown task id is expected to get 40004.
    addRows("unknown export task", "GET", "/export/getFile?task_id=0123456789abcdef", {}, 40004);
    // Text a store cannot keep, or keep as sent, is refused by both stores alike.
    const QByteArray rec = R"({"wxid":"$W","data":[{"date":"%D","group_wxid":"g1","member_wxid":"%M","talk_number":1,"first_talk_time":"%F","last_talk_time":""}]})";
    auto talkWith = [&](const QByteArray& day, const QByteArray& member, const QByteArray& first) {
        return QByteArray(rec).replace("%D", day).replace("%M", member).replace("%F", first);
    };
    addRows("NUL in a member id", "POST", talk, talkWith("2026-06-15", "m\\u0000x", ""), 40001);
    addRows("lone surrogate in a member id", "POST", talk, talkWith("2026-06-15", "m\\ud800", ""), 40001);
    addRows("NUL in a group name", "POST", "/group-stat/memberNumber",
            R"({"wxid":"$W","data":[{"group_wxid":"g1","group_name":"a\u0000b","member_number":3}]})", 40001);
    addRows("NUL in a monitored group id", "POST", "/group-stat/setGroupStat", R"({"wxid":"$W","group_wxids":["g\u0000"]})", 40001);
    // A low surrogate before a high one never forms a pair, so the decoded id holds two lone
    // surrogates.
    addRows("reversed surrogates in a group id", "POST", "/group-stat/setInviteStat", R"({"wxid":"$W","group_wxids":["\udc00\ud800"]})", 40001);
    addRows("NUL in a leaving member's name", "POST", "/group-stat/out", R"({"wxid":"$W","group_wxid":"g1","member_wxid":"m2","member_name":"\u0000"})", 40001);
    addRows("NUL in a setting's name", "POST", "/config/set", R"({"config_name":"k\u0000","config_value":{}})", 40001);
    addRows("NUL in a usage field", "POST", "/stat/report", R"([{"module":109,"field":"f\u0000","num":1}])", 40001);
    addRows("NUL in an uploaded member id", "POST", sync,
            R"([{"source_type":"group","data_type":"out_list","group_wxid":"g1","data":[{"member_wxid":"m\u0000","ctime":"2026-06-01 10:00:00"}]}])", 40001);
    // %00 is a percent-encoded NUL, so the decoded query value contains a NUL byte.
    addRows("NUL in a query item", "GET", "/config/get?config_name=kbo%00", {}, 40001);
    addRows("NUL in a queried group", "GET", "/group-stat/memberData?wxid=$W&group_wxid=g1%00&type=all", {}, 40001);
    addRows("bytes that are not UTF-8 in a query item", "GET", "/group-stat/outList?wxid=$W&group_wxid=g%FF&type=all", {}, 40001);
    addRows("encoded surrogate in a query item", "GET", "/group-stat/inviteRank?wxid=$W&group_wxid=%ED%A0%80", {}, 40001);
    // Lengths no real id or name reaches.
    addRows("member id of 129 characters", "POST", talk, talkWith("2026-06-15", QByteArray(129, 'm'), ""), 40001);
    // A 1,000,000-byte id tests the same limit far beyond it, in a body that still stays under the
    // 8 MiB body cap of connectionLimits.
    addRows("member id of 1 MB", "POST", talk, talkWith("2026-06-15", QByteArray(1000000, 'm'), ""), 40001);
    addRows("group name of 257 characters", "POST", "/group-stat/memberNumber",
            R"({"wxid":"$W","data":[{"group_wxid":"g1","group_name":")" + QByteArray(257, 'n') + R"(","member_number":3}]})", 40001);
    // 4 << 20 is 4,194,304 bytes of 'k' in the setting name.
    addRows("setting name of 4 MiB", "POST", "/config/set", "{\"config_name\":\"" + QByteArray(4 << 20, 'k') + "\",\"config_value\":{}}", 40001);
    addRows("queried group id of 129 characters", "GET", "/group-stat/outList?wxid=$W&type=all&group_wxid=" + QString(129, QLatin1Char('g')), {}, 40001);
    // Dates and times only in their fixed layout, and real.
    addRows("record date with a sign", "POST", talk, talkWith("+026-01-01", "m1", ""), 40001);
    addRows("record date with a short year", "POST", talk, talkWith("026-01-01", "m1", ""), 40001);
    addRows("record date that does not exist", "POST", talk, talkWith("2026-02-30", "m1", ""), 40001);
    addRows("record date with spaces", "POST", talk, talkWith("2026-06- 1", "m1", ""), 40001);
    // The year is written in non-ASCII digits, so a check that only asks whether each character is
    // a digit would accept it, while the fixed layout does not.
    addRows("record date with other digits", "POST", talk, talkWith("２０２６-06-15", "m1", ""), 40001);
    // Hour 24 is outside 00 to 23, so the time is refused even though 24:00:00 is sometimes read
    // as midnight.
    addRows("time at hour 24", "POST", talk, talkWith("2026-06-15", "m1", "2026-06-15 24:00:00"), 40001);
    addRows("time with a signed year", "POST", talk, talkWith("2026-06-15", "m1", "+026-06-15 08:00:00"), 40001);
    addRows("time with a T", "POST", talk, talkWith("2026-06-15", "m1", "2026-06-15T08:00:00"), 40001);
    // %2B is a percent-encoded plus sign, so start_date decodes to a signed year.
    addRows("range start with a sign", "GET", "/group-stat/list?wxid=$W&type=date&start_date=%2B026-06-01&end_date=2026-06-15", {}, 40001);
    addRows("export start with a sign", "GET", "/export/addTask?task_type=group_daily_stat&wxid=$W&start_date=%2B026-01-01&end_date=2026-06-15", {}, 40001);
    // /group-stat/talk exists, so a GET there is expected to get 40001, while an unknown path
    // below gets 40004.
    addRows("wrong method", "GET", "/group-stat/talk", {}, 40001);
    addRows("unknown endpoint", "GET", "/group-stat/everything", {}, 40004);
}

void TestStatServerSafety::badInput()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(int, errcode);
    BACKEND_SERVER(m_backends, backend);
    const QString w = Backends::account(backend);
    StatClient client(server->baseUrl(), server->token(w));
    // Some data to be left alone.
    runSteps(client, QStringLiteral(R"([["POST","/group-stat/setGroupStat",{"wxid":"$W","group_wxids":["g1"]}],["POST","/group-stat/talk",%1]])")
                         .arg(QString::fromLatin1(kTalk)), w);
    // Taken after seeding, so only the tested request can make the two snapshots differ.
    const QByteArray before = snapshot(client, w);
    const StatClient::Reply r = client.send({method, QString(path).replace(QLatin1String("$W"), w),
                                             QByteArray(body).replace("$W", w.toUtf8()), {}});
    QCOMPARE(r.status, 200);
    QCOMPARE(r.errcode(), errcode);
    // The body is printed on failure, showing which refusal arrived without a message.
    QVERIFY2(!r.json().value(QStringLiteral("message")).toString().isEmpty(), r.body.constData());
    QCOMPARE(snapshot(client, w), before);
}

void TestStatServerSafety::idempotency()
{
    QFETCH_GLOBAL(QString, backend);
    BACKEND_SERVER(m_backends, backend);
    const QString w = Backends::account(backend);
    StatClient client(server->baseUrl(), server->token(w));
    // Only monitoring is set up here, so the talk totals read back come from this test's sends
    // alone.
    runSteps(client, QStringLiteral(R"([["POST","/group-stat/setGroupStat",{"wxid":"$W","group_wxids":["g1"]}]])"), w);
    const QByteArray talk = QByteArray(kTalk).replace("$W", w.toUtf8());
    const auto send = [&](const QByteArray& body, const QByteArray& key) {
        return client.send({"POST", QStringLiteral("/group-stat/talk"), body, {{"Idempotency-Key", key}}});
    };
    const auto count = [&] {
        // Reads talk_number of the first row of the all-time list; the count lambda compares it as
        // a string, and it must be updated after each accepted send.
        return client.get(QStringLiteral("/group-stat/list?wxid=%1&type=all").arg(w)).json()
            .value(QStringLiteral("data")).toArray().at(0).toObject().value(QStringLiteral("talk_number")).toString();
    };
    const StatClient::Reply first = send(talk, "retry-1");
    QCOMPARE(first.errcode(), 0);
    const StatClient::Reply replay = send(talk, "retry-1");
    // The replay under the same key gets the first reply's body, and count stays at 2, so the
    // stored talk_number was not raised a second time.
    QCOMPARE(replay.body, first.body);
    QCOMPARE(count(), QStringLiteral("2"));

    // The same key with another body is refused and changes nothing.
    const StatClient::Reply conflict = send(QByteArray(talk).replace("\"talk_number\":2", "\"talk_number\":5"), "retry-1");
    QCOMPARE(conflict.errcode(), 40001);
    QCOMPARE(count(), QStringLiteral("2"));

    // A refused request claims no key: the corrected retry under the same key runs.
    QCOMPARE(send("{broken", "retry-2").errcode(), 40001);
    // retry-2 was not claimed by the parse failure, so the valid send runs and adds 2: 2 + 2 = 4.
    QCOMPARE(send(talk, "retry-2").errcode(), 0);
    QCOMPARE(count(), QStringLiteral("4"));

    // Keys are per account.
    const QString w2 = w + QStringLiteral("_b");
    // A second account, w with _b appended; its token is used to show that retry-1, already used
    // by w, is free for it.
    StatClient other(server->baseUrl(), server->token(w2));
    QCOMPARE(other.send({"POST", QStringLiteral("/group-stat/setGroupStat"),
                         QStringLiteral(R"({"wxid":"%1","group_wxids":["g1"]})").arg(w2).toUtf8(),
                         {{"Idempotency-Key", "retry-1"}}}).errcode(), 0);
    // One monitored group shows the setGroupStat under retry-1 really ran for the second account
    // rather than replaying w's reply.
    QCOMPARE(other.get(QStringLiteral("/group-stat/groups?wxid=%1").arg(w2)).json()
                 .value(QStringLiteral("data")).toArray().size(), 1);

    // Twins sent at the same time still count once.
    QList<StatClient::Call> twins;
    // Six identical sends share the key twin, so together they must add 2 once.
    for (int i = 0; i < 6; ++i)
        twins.append({"POST", QStringLiteral("/group-stat/talk"), talk, {{"Idempotency-Key", "twin"}}});
    // Every twin expects errcode 0: each one after the first is answered as a replay, not refused.
    for (const StatClient::Reply& r : client.sendAll(twins))
        QCOMPARE(r.errcode(), 0);
    // 4 + 2 = 6: only one of the six concurrent twins was applied.
    QCOMPARE(count(), QStringLiteral("6"));
}

void TestStatServerSafety::headerChecks_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("errcode");
    // Client time offsets in these rows are measured from Backends::kNow.
    const qint64 now = Backends::kNow;
    QTest::newRow("client time now") << QByteArray("X-Client-Time") << QByteArray::number(now) << 0;
    // 600 s behind is accepted and 601 s ahead is refused; the rows test only these two points,
    // not a limit on each side.
    QTest::newRow("client time 600 s behind") << QByteArray("X-Client-Time") << QByteArray::number(now - 600) << 0;
    QTest::newRow("client time 601 s ahead") << QByteArray("X-Client-Time") << QByteArray::number(now + 601) << 40010;
    // now - 2^63: the difference to now does not fit in 64 bits.
    QTest::newRow("client time now - 2^63") << QByteArray("X-Client-Time")
                                            << QByteArray::number(now + std::numeric_limits<qint64>::min()) << 40010;
    // The maximum value would overflow a plain signed subtraction of now; the server is still
    // expected to refuse it with 40010.
    QTest::newRow("client time at the 64-bit maximum") << QByteArray("X-Client-Time")
                                                      << QByteArray::number(std::numeric_limits<qint64>::max()) << 40010;
    // Space and braces are printable ASCII, so a key containing them is accepted.
    QTest::newRow("key of printable ASCII") << QByteArray("Idempotency-Key") << QByteArray("k-1 {~}") << 0;
    QTest::newRow("key of 64 characters") << QByteArray("Idempotency-Key") << QByteArray(64, 'k') << 0;
    // 64 characters pass and 65 fail, so 64 is the longest key accepted.
    QTest::newRow("key of 65 characters") << QByteArray("Idempotency-Key") << QByteArray(65, 'k') << 40001;
    // Such bytes all decoded to U+FFFD, so different keys collided.
    QTest::newRow("key with a byte that is not UTF-8") << QByteArray("Idempotency-Key") << QByteArray("k\xff") << 40001;
    QTest::newRow("key with another such byte") << QByteArray("Idempotency-Key") << QByteArray("k\xfe") << 40001;
    // The bytes C3 A9 are valid UTF-8 for a single non-ASCII letter, so keys are limited to ASCII
    // and not only to valid UTF-8.
    QTest::newRow("key in UTF-8 beyond ASCII") << QByteArray("Idempotency-Key") << QByteArray("k\xc3\xa9") << 40001;
    // A tab is ASCII but not printable, so it is refused too.
    QTest::newRow("key with a tab") << QByteArray("Idempotency-Key") << QByteArray("k\tk") << 40001;
}

void TestStatServerSafety::headerChecks()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, value);
    QFETCH(int, errcode);
    BACKEND_SERVER(m_backends, backend);
    const QString w = Backends::account(backend);
    StatClient client(server->baseUrl(), server->token(w));
    // Monitoring g1 makes an accepted talk visible in the snapshot, so the success rows can check
    // that something was written.
    runSteps(client, QStringLiteral(R"([["POST","/group-stat/setGroupStat",{"wxid":"$W","group_wxids":["g1"]}]])"), w);
    const QByteArray before = snapshot(client, w);
    // The row's header is the only extra header, so each row tests one header alone.
    const StatClient::Reply r = client.send({"POST", QStringLiteral("/group-stat/talk"),
                                             QByteArray(kTalk).replace("$W", w.toUtf8()), {{header, value}}});
    QCOMPARE(r.status, 200);
    QCOMPARE(r.errcode(), errcode);
    // A refused row must leave the snapshot equal; an accepted row must change it, which shows the
    // talk was written and not only answered.
    if (errcode != 0)
        QCOMPARE(snapshot(client, w), before);
    else
        QVERIFY(snapshot(client, w) != before);
}

void TestStatServerSafety::noBodyWithoutToken_data()
{
    QTest::addColumn<QByteArray>("auth");
    QTest::newRow("no token") << QByteArray();
    // 64 f characters have the form of a bearer token, but no account owns it.
    QTest::newRow("unknown token") << QByteArray("Authorization: Bearer " + QByteArray(64, 'f') + "\r\n");
}

// A body announced without a known token is refused from the header: the server neither waits
// for it nor keeps it.
void TestStatServerSafety::noBodyWithoutToken()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QByteArray, auth);
    BACKEND_SERVER(m_backends, backend);
    QTcpSocket s;
    // Content-Length announces 8 MiB but only one body byte follows. A server that waited for the
    // body would send nothing within rawAnswer's 10 s, so an errcode in the answer shows the
    // refusal came from the header alone.
    const QByteArray answer = rawAnswer(QUrl(server->baseUrl()),
                                        "POST /group-stat/talk HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                                        + auth + "Content-Length: " + QByteArray::number(8 * 1024 * 1024) + "\r\n\r\n{",
                                        &s);
    QVERIFY2(answer.startsWith("HTTP/1.1 200") && answer.contains("\"errcode\":40100"), answer.constData());
    // The unread body bytes are left on the connection, so the server must close it rather than
    // read them as the next request.
    QVERIFY(answer.contains("Connection: close"));
}

// Bodies in flight share a bounded budget: past it a request gets 503 at once, and the budget
// is free again when they end.
void TestStatServerSafety::bodyMemoryBounded()
{
    QFETCH_GLOBAL(QString, backend);
    if (!m_backends.server(backend))
        QSKIP(qPrintable(m_backends.skipReason()));
    QString error;
    StatServerFixture server(m_backends.freshUrl(backend, &error),
                             Backends::serverArgs() + QStringList{QStringLiteral("--body-memory"), QStringLiteral("16")});
    // freshUrl reports failure through error, so the store URL is checked before the server is
    // started.
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(server.start(&error), qPrintable(error));
    const QString w = QStringLiteral("budget");
    const QByteArray token = server.token(w).toUtf8();
    const QUrl base(server.baseUrl());
    // The head ends at the Content-Length value, so each use appends its own length, blank line
    // and body.
    const QByteArray head = "POST /group-stat/talk HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nAuthorization: Bearer "
                            + token + "\r\nContent-Length: ";
    // A first request puts the token in the server's cache, so that each request below is
    // admitted as its header arrives, in order.
    StatClient warm(server.baseUrl(), QString::fromUtf8(token));
    QCOMPARE(warm.get(QStringLiteral("/group-stat/groups?wxid=") + w).errcode(), 0);
    // Monitoring g1 for this account makes the small talk request below succeed once the budget is
    // free again.
    QCOMPARE(warm.post(QStringLiteral("/group-stat/setGroupStat"),
                       QJsonObject{{QStringLiteral("wxid"), w}, {QStringLiteral("group_wxids"), QJsonArray{QStringLiteral("g1")}}})
                 .errcode(), 0);
    // Two stalled 8 MiB bodies take the whole budget.
    std::vector<std::unique_ptr<QTcpSocket>> stalled;
    for (int i = 0; i < 2; ++i) {
        stalled.push_back(std::make_unique<QTcpSocket>());
        stalled.back()->connectToHost(base.host(), quint16(base.port()));
        QVERIFY(stalled.back()->waitForConnected(10000));
        // Each connection announces 8 MiB but sends only the start of the body, so the server
        // holds its share of the budget while waiting for the rest.
        stalled.back()->write(head + QByteArray::number(8 * 1024 * 1024) + "\r\n\r\n{\"wxid\":");
        // Both headers reach the server before the small request is sent, so the budget is already
        // taken when that request arrives.
        QVERIFY(stalled.back()->waitForBytesWritten(10000));
    }
    const QByteArray small = QByteArray(kTalk).replace("$W", w.toUtf8());
    const QByteArray request = head + QByteArray::number(small.size()) + "\r\n\r\n" + small;
    QByteArray answer;
    {
        QTcpSocket s;
        // The scope closes this connection before the retries below, so it holds no share of the
        // budget while they run.
        answer = rawAnswer(base, request, &s);
    }
    // The expected refusal is 503 with errcode 50000, answered at once instead of waiting for room
    // in the budget.
    QVERIFY2(answer.startsWith("HTTP/1.1 503") && answer.contains("\"errcode\":50000"),
             answer.constData());
    // Destroying the sockets closes both stalled connections, which is what frees their share of
    // the budget.
    stalled.clear();
    // Once they are gone the same request is answered (the server notices the closed
    // connections in its own time; asked a bounded number of times).
    for (int i = 0; i < 1000 && !answer.startsWith("HTTP/1.1 200"); ++i) {
        QTcpSocket s;
        answer = rawAnswer(base, request, &s);
    }
    QVERIFY2(answer.startsWith("HTTP/1.1 200") && answer.contains("\"errcode\":0"), answer.constData());
    // A stop result of 0 means the server ended without error after the budget was used and
    // released.
    QCOMPARE(server.stop(), 0);
}

// Downloads that the client does not read hold one piece each in the server, not the file.
void TestStatServerSafety::exportStreamed()
{
    QFETCH_GLOBAL(QString, backend);
    if (!m_backends.server(backend))
        QSKIP(qPrintable(m_backends.skipReason()));
    QString error;
    StatServerFixture server(m_backends.freshUrl(backend, &error), Backends::serverArgs());
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(server.start(&error), qPrintable(error));
    const QString w = QStringLiteral("exporter");
    StatClient client(server.baseUrl(), server.token(w));
    // 300 groups monitored for 1001 days: 300,300 rows, about 11 MB of CSV.
    const int groups = 300;
    // 1000 days before today, inclusive of both ends, gives 1001 days, which the line count below
    // relies on.
    const QString since = QDate::fromString(Backends::today(), Qt::ISODate).addDays(-1000).toString(Qt::ISODate);
    QJsonArray ids;
    for (int g = 0; g < groups; ++g)
        ids.append(QStringLiteral("g%1@chatroom").arg(g, 4, 10, QLatin1Char('0')));
    QCOMPARE(client.post(QStringLiteral("/group-stat/setGroupStat"),
                         QJsonObject{{QStringLiteral("wxid"), w}, {QStringLiteral("group_wxids"), ids}}).errcode(), 0);
    {
        StorePeek store(server.dbUrl());
        // Moves every monitored group's start date back to since directly in the store, so the
        // export spans the 1001 days without reporting each one.
        QVERIFY(store.exec(QStringLiteral("UPDATE act_groups SET start_date = '%1'").arg(since)));
    }
    const StatClient::Reply task = client.get(QStringLiteral("/export/addTask?task_type=group_daily_stat&wxid=%1&start_date=%2"
                                                             "&end_date=%3").arg(w, since, Backends::today()));
    QCOMPARE(task.errcode(), 0);
    const QJsonObject state = exportState(client, task.json().value(QStringLiteral("task_id")).toString());
    // The test requires status 1 before it downloads the file.
    QCOMPARE(state.value(QStringLiteral("status")).toInt(), 1);
    const QString link = state.value(QStringLiteral("file_path")).toString();
    // The link is made a full URL by prefixing http:, so its path can be taken for the raw
    // requests below.
    const QString path = QUrl(QStringLiteral("http:") + link).path();

    // One whole download: the file is complete.
    StatClient anonymous(QStringLiteral("http:"), QString());
    const StatClient::Reply file = anonymous.get(link);
    QCOMPARE(file.status, 200);
    // One line per group and day plus one more: 300 × 1001 + 1 = 300,301 newlines.
    QCOMPARE(file.body.count('\n'), groups * 1001 + 1);
    const qint64 fileKiB = file.body.size() / 1024;
    // The file must exceed 8 MiB, so holding one whole file per stalled download would be clearly
    // visible in resident memory.
    QVERIFY(fileKiB > 8 * 1024);

    const QString requestLine = QStringLiteral("GET %1 200").arg(path);
    // Log lines counted before the stalled downloads start, so the wait below counts only the new
    // ones.
    const int logged = server.log().count(requestLine);
    // Measured after the full download, so memory that the first download left in use is part of
    // the baseline.
    const qint64 before = server.residentKiB();
    QVERIFY(before > 0);
    const int stalledDownloads = 12;
    std::vector<std::unique_ptr<StalledClient>> stalled;
    for (int i = 0; i < stalledDownloads; ++i) {
        stalled.push_back(std::make_unique<StalledClient>(QUrl(server.baseUrl()),
                                                          "GET " + path.toUtf8() + " HTTP/1.1\r\nHost: x\r\n\r\n"));
        QVERIFY(stalled.back()->ok());
    }
    // Every download has been answered (its line is logged when its answer starts).
    QTRY_VERIFY_WITH_TIMEOUT(server.log().count(requestLine) == logged + stalledDownloads, 60000);
    // Its memory: far below one file per download.
#if defined(__SANITIZE_ADDRESS__)
    // Built with AddressSanitizer (the server too), the resident size also holds the blocks it
    // keeps back after free and their shadow: half a file per download still tells streaming
    // from a server that holds whole files.
    const qint64 bound = stalledDownloads * fileKiB / 2;
#else
    // The growth must stay under three files' worth for twelve downloads; with fileKiB 11,000 the
    // bound is 12 × 11,000 / 4 = 33,000 KiB.
    const qint64 bound = stalledDownloads * fileKiB / 4;
#endif
    // Taken once all twelve answers have started, so each download holds whatever the server keeps
    // while the client does not read.
    const qint64 grown = server.residentKiB() - before;
    QVERIFY2(grown < bound,
             qPrintable(QStringLiteral("grew by %1 KiB with %2 stalled downloads of %3 KiB").arg(grown).arg(stalledDownloads).arg(fileKiB)));
    // Closes the stalled connections before stop, so the server is not stopped while they are
    // still open.
    stalled.clear();
    QCOMPARE(server.stop(), 0);
}

void TestStatServerSafety::concurrentTalks()
{
    QFETCH_GLOBAL(QString, backend);
    BACKEND_SERVER(m_backends, backend);
    const QString w = Backends::account(backend);
    StatClient a(server->baseUrl(), server->token(w));
    // Two clients with the same account's token, so their requests reach the server on separate
    // connections.
    StatClient b(server->baseUrl(), server->token(w));
    runSteps(a, QStringLiteral(R"([["POST","/group-stat/setGroupStat",{"wxid":"$W","group_wxids":["g1"]}]])"), w);

    // Each request reports every member once; the two clients' batches interleave on the server.
    const int members = 20, perClient = 15;
    QJsonArray records;
    // Member ids are zero-padded (m00 to m19), so sorting by member_wxid in ascending order
    // matches the index m used below.
    for (int m = 0; m < members; ++m)
        records.append(QJsonObject{{QStringLiteral("date"), Backends::today()}, {QStringLiteral("group_wxid"), QStringLiteral("g1")},
                                   {QStringLiteral("member_wxid"), QStringLiteral("m%1").arg(m, 2, 10, QLatin1Char('0'))},
                                   {QStringLiteral("talk_number"), m + 1},
                                   {QStringLiteral("first_talk_time"), QStringLiteral("2026-06-15 08:00:00")},
                                   {QStringLiteral("last_talk_time"), QStringLiteral("2026-06-15 09:00:00")}});
    const QByteArray body = StatClient::toBytes(QJsonObject{{QStringLiteral("wxid"), w},
                                                            {QStringLiteral("date"), Backends::today()},
                                                            {QStringLiteral("data"), records}});
    QList<StatClient::Call> calls;
    // Each client sends the same body 15 times, so each member is reported 30 times in all.
    for (int i = 0; i < perClient; ++i)
        calls.append({"POST", QStringLiteral("/group-stat/talk"), body, {}});
    // Both clients' requests are in flight before either is awaited.
    QList<StatClient::Reply> ra, rb;
    {
        QEventLoop loop;
        // Counts the clients still sending; the one that finishes second quits the loop.
        int pending = 2;
        // Both sends are queued and run only once loop.exec() starts, so neither client's batch is
        // awaited before both are set up.
        QMetaObject::invokeMethod(&loop, [&] { ra = a.sendAll(calls); if (--pending == 0) loop.quit(); }, Qt::QueuedConnection);
        QMetaObject::invokeMethod(&loop, [&] { rb = b.sendAll(calls); if (--pending == 0) loop.quit(); }, Qt::QueuedConnection);
        loop.exec();
    }
    for (const StatClient::Reply& r : ra + rb)
        QCOMPARE(r.errcode(), 0);

    const QJsonArray data = a.get(QStringLiteral("/group-stat/memberData?wxid=%1&group_wxid=g1&type=all&order=member_wxid-asc").arg(w))
                                .json().value(QStringLiteral("data")).toArray();
    QCOMPARE(data.size(), members);
    // Member m reports m + 1 per request, 30 times: member 0 totals 30 and member 19 totals 20 ×
    // 30 = 600.
    for (int m = 0; m < members; ++m)
        QCOMPARE(data.at(m).toObject().value(QStringLiteral("talk_number")).toString(),
                 QString::number((m + 1) * perClient * 2));
    // Each member counts once as a speaker, whichever batch came first.
    for (const QString& range : {QStringLiteral("all"), QStringLiteral("date")}) {
        const QJsonObject sum = a.get(QStringLiteral("/group-stat/list?wxid=%1&type=%2").arg(w, range))
                                    .json().value(QStringLiteral("data")).toArray().at(0).toObject();
        QCOMPARE(sum.value(QStringLiteral("talk_people_number")).toString(), QString::number(members));
        // 1 + 2 + ... + 20 = 210 per request, times 30 requests = 6300.
        QCOMPARE(sum.value(QStringLiteral("talk_number")).toString(),
                 QString::number(members * (members + 1) / 2 * perClient * 2));
    }
    // The first row of the daily list must also count 20 speakers, not one per accepted batch.
    const QJsonObject day = a.get(QStringLiteral("/group-stat/daily?wxid=%1").arg(w)).json()
                                .value(QStringLiteral("data")).toArray().at(0).toObject();
    QCOMPARE(day.value(QStringLiteral("talk_people_number")).toString(), QString::number(members));
}

void TestStatServerSafety::connectionLimits_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<int>("status");
    // Announces 9 MiB and sends no body, so the answer can only come from the header.
    const QByteArray big = "POST /group-stat/talk HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: "
                           + QByteArray::number(9 * 1024 * 1024) + "\r\n\r\n";
    // 9000 bytes of padding in a single header line push the header past 8 KiB (8192 bytes).
    const QByteArray longHeader = "GET /group-stat/groups HTTP/1.1\r\nHost: x\r\nX-Pad: " + QByteArray(9000, 'p') + "\r\n\r\n";
    QTest::newRow("body above 8 MiB") << big << 413;
    QTest::newRow("header above 8 KiB") << longHeader << 431;
    // The bytes do not begin with an HTTP request line, so the server must answer with 400 rather
    // than wait for one.
    QTest::newRow("not HTTP") << QByteArray("\x16\x03\x01 hello\r\n\r\n") << 400;
}

void TestStatServerSafety::connectionLimits()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QByteArray, raw);
    QFETCH(int, status);
    BACKEND_SERVER(m_backends, backend);
    const QUrl url(server->baseUrl());
    QTcpSocket s;
    s.connectToHost(url.host(), quint16(url.port()));
    QVERIFY(s.waitForConnected(10000));
    s.write(raw);
    QByteArray answer;
    // Reads only until the first CRLF, which ends the status line; that is all the check below
    // needs.
    while (!answer.contains("\r\n") && s.waitForReadyRead(10000))
        answer += s.readAll();
    QVERIFY2(answer.startsWith("HTTP/1.1 " + QByteArray::number(status)), answer.constData());
}

void TestStatServerSafety::descriptorLimit_data()
{
    QTest::addColumn<int>("fdLimit");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("idle"); // idle connections opened before the request
    // 150 idle connections against a limit of 64 descriptors, with no connection cap given.
    QTest::newRow("more idle connections than descriptors") << 64 << QStringList() << 150;
    // A cap of 1000 is far above what 64 descriptors allow, so the descriptor limit is reached
    // first.
    QTest::newRow("out of descriptors below a cap set too high") << 64 << QStringList{QStringLiteral("--max-connections"), QStringLiteral("1000")} << 150;
    // 256 descriptors are enough here; the cap of 20 is reached by the 60 idle connections before
    // the descriptors run out.
    QTest::newRow("idle connections at a configured cap") << 256 << QStringList{QStringLiteral("--max-connections"), QStringLiteral("20")} << 60;
}

// Idle connections beyond what the process may hold: new clients are still answered and the
// server does not spin (its CPU time stays far below the time spent).
void TestStatServerSafety::descriptorLimit()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(int, fdLimit);
    QFETCH(QStringList, args);
    QFETCH(int, idle);
    if (!m_backends.server(backend))
        QSKIP(qPrintable(m_backends.skipReason()));
    QString error;
    StatServerFixture server(m_backends.freshUrl(backend, &error), Backends::serverArgs() + args);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The descriptor limit is set before start, so it is already in force when the server begins.
    server.setDescriptorLimit(fdLimit);
    QVERIFY2(server.start(&error), qPrintable(error));
    const QString token = server.token(QStringLiteral("crowded"));
    const QUrl url(server.baseUrl());
    std::vector<std::unique_ptr<QTcpSocket>> crowd;
    for (int i = 0; i < idle; ++i) {
        crowd.push_back(std::make_unique<QTcpSocket>());
        crowd.back()->connectToHost(url.host(), quint16(url.port()));
        // Each idle connection is opened and then left silent, taking a descriptor or a connection
        // slot on the server.
        QVERIFY(crowd.back()->waitForConnected(10000));
    }
    // A negative value would mean the server's CPU time could not be read.
    const qint64 before = server.cpuTicks();
    QVERIFY(before >= 0);
    // Each request on a new connection, waited for with a bound.
    for (int i = 0; i < 5; ++i) {
        QTcpSocket s;
        s.connectToHost(url.host(), quint16(url.port()));
        QVERIFY(s.waitForConnected(10000));
        // Connection: close keeps each of the five answered clients from staying on as one more
        // idle connection.
        s.write("GET /group-stat/groups?wxid=crowded HTTP/1.1\r\nHost: x\r\nConnection: close\r\nAuthorization: Bearer "
                + token.toUtf8() + "\r\n\r\n");
        QByteArray answer;
        // Allows 15 s per read, against 10 s elsewhere, while the server is busy with the crowd.
        while (!answer.contains("\"errcode\"") && s.waitForReadyRead(15000))
            answer += s.readAll();
        QVERIFY2(answer.startsWith("HTTP/1.1 200") && answer.contains("\"errcode\":0"), answer.constData());
    }
    // Left alone with the crowd for a while, it sleeps: well under half a second of CPU in two
    // seconds (a spinning accept loop takes all of them).
    QTest::qWait(2000);
    const qint64 ticks = server.cpuTicks() - before;
    // _SC_CLK_TCK is ticks per second, so half of it is half a second of CPU; at 100 ticks per
    // second fewer than 50 ticks may pass in the two seconds.
    QVERIFY2(ticks < sysconf(_SC_CLK_TCK) / 2, qPrintable(QStringLiteral("%1 ticks").arg(ticks)));
    QCOMPARE(server.stop(), 0);
}

void TestStatServerSafety::stopsCleanly()
{
    QFETCH_GLOBAL(QString, backend);
    if (!m_backends.server(backend))
        QSKIP(qPrintable(m_backends.skipReason()));
    QString error;
    StatServerFixture server(m_backends.freshUrl(backend, &error), Backends::serverArgs());
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(server.start(&error), qPrintable(error));
    StatClient client(server.baseUrl(), server.token(QStringLiteral("stopper")));
    // The request leaves a keep-alive connection open in client for the stop that follows.
    QCOMPARE(client.get(QStringLiteral("/group-stat/groups?wxid=stopper")).errcode(), 0);
    // The open keep-alive connection must not hold the stop.
    QCOMPARE(server.stop(), 0);
    // The log must hold the request line for the earlier GET, with status 200 followed by 0.
    QVERIFY2(server.log().contains(QStringLiteral("GET /group-stat/groups 200 0")), qPrintable(server.log()));
    // The first 16 characters of the account's token must appear nowhere in the log.
    QVERIFY(!server.log().contains(server.token(QStringLiteral("stopper")).left(16)));
}

// The test runs without a GUI application; Qt's network classes and an event loop are still
// available.
QTEST_GUILESS_MAIN(TestStatServerSafety)
#include "tst_safety.moc"

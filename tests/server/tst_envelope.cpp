// How the tasks read the reply envelope {"errcode", "message", ...}.

#include "eventwait.h"
#include "capturingserver.h"
#include "testworld.h"

#include "server/statistichttpmgr.h"
#include "server/taskhelper.h"

#include <QTest>

namespace {
// The fixed text for an unreadable or unreachable reply. prefixOnly rows expect it followed by a
// reason.
const QString kFailure = QStringLiteral("获取群统计的群列表 /group-stat/groups，应答的json数据为空或格式不正确或网络不通 ");

// Records what the callback passed. calls counts invocations, so a missing or repeated callback
// shows up.
struct Answer
{
    int calls = 0;
    int code = 0;
    QString message;
    QJsonObject reply;
};
} // namespace

class TestEnvelope : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void envelope_data();
    void envelope();
    void connectionRefused();
    void exportClockWarning();

private:
    Answer Ask();

    QTemporaryDir m_home;
    CapturingServer m_server;
};

void TestEnvelope::initTestCase()
{
    QVERIFY(m_home.isValid());
    testworld::Setup(m_home);
    // Listens before the URL is exported, because baseUrl needs the port that was picked.
    QVERIFY(m_server.listen());
    // The URL and token go into the environment before the first request. connectionRefused later
    // swaps the URL between asks.
    qputenv("VANTOR_STAT_URL", m_server.baseUrl().toUtf8());
    qputenv("VANTOR_STAT_TOKEN", "tok-envelope");
}

Answer TestEnvelope::Ask()
{
    // A shared_ptr keeps the answer alive if the callback fires after Ask has given up waiting.
    auto answer = std::make_shared<Answer>();
    CStatisticHttpMgr::Instance()->GetActiveRoomList(testworld::kOperator,
                                                     [answer](int code, QString message, QJsonObject reply) {
                                                         ++answer->calls;
                                                         answer->code = code;
                                                         answer->message = message;
                                                         answer->reply = reply;
                                                     });
    // Pumps events for up to 40 s. On timeout it returns calls 0, which fails the calls check.
    if (!eventwait::For([&]() { return answer->calls > 0; }, 40000))
        qWarning("no answer");
    return *answer;
}

// Worked cases: errcode "5" gives 5, "abc" gives -1, and 1e20 or -1e20 gives -1. A missing errcode
// gives 0 and a missing message gives empty. The clock warning sets -1 and ClockWarning even over
// errcode 40010. A 413 that carries an envelope keeps its errcode. Non-JSON, array or empty bodies
// give -1 with kFailure as a prefix.
void TestEnvelope::envelope_data()
{
    QTest::addColumn<int>("action"); // CapturingServer::Action
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");   // exact, or a prefix when prefixOnly
    QTest::addColumn<bool>("prefixOnly");
    QTest::addColumn<int>("requests");      // how many requests the server saw (a retry makes 2)

    // Actions travel through the data table as int.
    const int reply = int(CapturingServer::Action::Reply);
    const int close = int(CapturingServer::Action::Close);
    const QString warning = CTaskHelper::ClockWarning();

    QTest::newRow("success") << reply << 200 << QByteArray(R"({"errcode":0,"message":"ok","data":[]})") << 0
                             << "ok" << false << 1;
    QTest::newRow("empty object") << reply << 200 << QByteArray("{}") << -1 << kFailure << false << 1;
    QTest::newRow("missing message") << reply << 200 << QByteArray(R"({"errcode":0})") << 0 << QString() << false << 1;
    QTest::newRow("missing errcode") << reply << 200 << QByteArray(R"({"message":"m"})") << 0 << "m" << false << 1;
    QTest::newRow("errcode text 0") << reply << 200 << QByteArray(R"({"errcode":"0","message":""})") << 0 << QString()
                                    << false << 1;
    QTest::newRow("errcode text 5") << reply << 200 << QByteArray(R"({"errcode":"5","message":"refused"})") << 5
                                    << "refused" << false << 1;
    QTest::newRow("errcode text abc") << reply << 200 << QByteArray(R"({"errcode":"abc","message":"odd"})") << -1
                                      << "odd" << false << 1;
    QTest::newRow("errcode number") << reply << 200 << QByteArray(R"({"errcode":40003,"message":"not yours"})")
                                    << 40003 << "not yours" << false << 1;
    QTest::newRow("errcode beyond int") << reply << 200 << QByteArray(R"({"errcode":1e20,"message":"huge"})") << -1
                                        << "huge" << false << 1;
    QTest::newRow("errcode below int") << reply << 200 << QByteArray(R"({"errcode":-1e20,"message":"tiny"})") << -1
                                       << "tiny" << false << 1;
    QTest::newRow("clock warning in message")
        << reply << 200 << QByteArray(R"({"errcode":0,"message":"请将设备时间改成标准的北京时间！"})") << -1 << warning
        << false << 1;
    QTest::newRow("clock warning with errcode")
        << reply << 200 << QByteArray(R"({"errcode":40010,"message":"时间不对，请将设备时间改成标准的北京时间"})") << -1
        << warning << false << 1;
    QTest::newRow("non-JSON body") << reply << 200 << QByteArray("<html>busy</html>") << -1 << kFailure << true << 1;
    QTest::newRow("JSON array body") << reply << 200 << QByteArray("[1,2]") << -1 << kFailure << true << 1;
    QTest::newRow("empty body") << reply << 200 << QByteArray() << -1 << kFailure << true << 1;
    QTest::newRow("HTTP error with envelope") << reply << 413 << QByteArray(R"({"errcode":40001,"message":"too big"})")
                                              << 40001 << "too big" << false << 1;
    // The server cuts the reply short and the manager retries once. The server sees two requests,
    // yet the callback still comes once.
    QTest::newRow("connection dropped, retried once") << close << 0 << QByteArray() << -1 << kFailure << true << 2;
}

void TestEnvelope::envelope()
{
    QFETCH(int, action);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(bool, prefixOnly);
    QFETCH(int, requests);

    // Clears the previous row's log and responder, so requests counts only this row.
    m_server.reset();
    // Captures by value: the responder is kept by the server after this row's locals are gone.
    m_server.setResponder([=](const CapturingServer::Request&, int) {
        CapturingServer::Response response;
        response.action = CapturingServer::Action(action);
        response.status = status;
        response.body = body;
        return response;
    });
    const Answer answer = Ask();
    // Exactly one callback, even when a retry happened.
    QCOMPARE(answer.calls, 1);
    QCOMPARE(answer.code, code);
    if (prefixOnly) {
        QVERIFY2(answer.message.startsWith(message), qPrintable(answer.message));
        // The host's reason follows the fixed text.
        QVERIFY2(answer.message.size() > message.size(), qPrintable(answer.message));
    } else {
        QCOMPARE(answer.message, message);
    }
    QCOMPARE(m_server.requests.size(), requests);
}

void TestEnvelope::connectionRefused()
{
    // A port that was just free: nothing listens there.
    quint16 port = 0;
    {
        // The probe closes when the block ends, freeing the port it was given.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    qputenv("VANTOR_STAT_URL", QStringLiteral("http://127.0.0.1:%1").arg(port).toUtf8());
    const Answer answer = Ask();
    // The URL is restored before any assertion, since a failing QCOMPARE returns early and would
    // leave later tests pointed at the dead port.
    qputenv("VANTOR_STAT_URL", m_server.baseUrl().toUtf8());
    QCOMPARE(answer.calls, 1);
    QCOMPARE(answer.code, -1);
    QVERIFY2(answer.message.startsWith(kFailure), qPrintable(answer.message));
    QVERIFY(answer.message.size() > kFailure.size());
    // A transport failure gives an empty reply object.
    QVERIFY(answer.reply.isEmpty());
}

void TestEnvelope::exportClockWarning()
{
    m_server.reset();
    // The clock warning wins over errcode 0 and over a task_id in the same reply.
    m_server.setResponder([](const CapturingServer::Request&, int) {
        CapturingServer::Response response;
        response.body = QByteArrayLiteral(R"({"errcode":0,"message":"请将设备时间改成标准的北京时间","task_id":"t-9"})");
        return response;
    });
    int calls = 0;
    int code = 0;
    QString message;
    // Starts as "unset", so the callback clearing it to empty is visible.
    QString taskId = QStringLiteral("unset");
    CStatisticHttpMgr::Instance()->AddExportTask(testworld::kOperator, {}, [&](int c, QString m, QString id) {
        ++calls;
        code = c;
        message = m;
        taskId = id;
    });
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 15000);
    QCOMPARE(code, -1);
    QCOMPARE(message, CTaskHelper::ClockWarning());
    QVERIFY(taskId.isEmpty());

    // The same calls counter carries on, so the next wait is for 2.
    m_server.setResponder([](const CapturingServer::Request&, int) {
        CapturingServer::Response response;
        response.body = QByteArrayLiteral(R"({"errcode":0,"message":"","status":1,"percent":100,"file_path":"//h:1/f.csv"})");
        return response;
    });
    int status = -1;
    int percent = -1;
    QString path;
    // A finished task reports status 1, percent 100 and the file path, all passed through as sent.
    CStatisticHttpMgr::Instance()->QueryExportTask(QStringLiteral("t-9"), [&](int c, QString, int s, int p, QString f) {
        ++calls;
        code = c;
        status = s;
        percent = p;
        path = f;
    });
    QTRY_COMPARE_WITH_TIMEOUT(calls, 2, 15000);
    QCOMPARE(code, 0);
    QCOMPARE(status, 1);
    QCOMPARE(percent, 100);
    QCOMPARE(path, QStringLiteral("//h:1/f.csv"));
}

QTEST_GUILESS_MAIN(TestEnvelope)
#include "tst_envelope.moc"

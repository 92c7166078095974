// The host's task queue and downloads: time-out, one retry with the same key, disposal,
// Clear, and files that appear only when complete.

#include "capturingserver.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <downloadfile.h>
#include <hostsettings.h>
#include <httpmgr.h>
#include <httptask.h>

namespace {
// The smallest task: GET "/probe", answers with what the host made of the reply.
class ProbeTask : public IHttpTask
{
public:
    // Set by each test to capture the parsed object and the error string; left unset, OnReply
    // still parses the reply and drops the result.
    std::function<void(QJsonObject, QString)> answer;

    QString ApiPath() const override { return QStringLiteral("/probe"); }
    // Sets the query item a=1 before issuing the GET, so each captured target in retry() must read
    // "/probe?a=1", on the first attempt and on the retry alike.
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override
    {
        SetQueryItem(QStringLiteral("a"), QStringLiteral("1"));
        return Get(manager, 1);
    }
    // The host calls this once per task answer, however many attempts it took; the tests count
    // these calls to prove exactly one answer.
    void OnReply(QNetworkReply* reply) override
    {
        QString error;
        const QJsonObject object = ParseReplyWithData(reply, error);
        if (answer)
            answer(object, error);
    }
};
} // namespace

// Drives CHttpMgr and CDownloadFile against a CapturingServer on the loopback; init() clears the
// server's recorded requests and responder state before each test function.
class TestHttpMgr : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void retry_data();
    void retry();
    void timeout();
    void clearDropsTasks();
    void configName();
    void download_data();
    void download();

private:
    QTemporaryDir m_home;
    CapturingServer m_server;
};

void TestHttpMgr::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Points the host's data directory at the temporary folder, so anything the host writes there
    // is removed with the test object.
    CHostSettings::SetDataDir(m_home.path());
    QVERIFY(m_server.listen());
    // The base URL is given a trailing "/" on purpose, so retry() can check that joining it with
    // "/probe" sends a single slash.
    qputenv("VANTOR_STAT_URL", (m_server.baseUrl() + QStringLiteral("/")).toUtf8());
    qputenv("VANTOR_STAT_TOKEN", "tok-mgr");
}

void TestHttpMgr::init()
{
    m_server.reset();
}

void TestHttpMgr::retry_data()
{
    // Entry i is the action for the attempt with index i; attempts beyond the list's end get Reply
    // (see the responder in retry()).
    QTest::addColumn<QList<int>>("actions"); // per attempt, CapturingServer::Action
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("requests");
    QTest::addColumn<bool>("answered"); // a JSON object came back

    const int reply = int(CapturingServer::Action::Reply);
    const int close = int(CapturingServer::Action::Close);
    QTest::newRow("first attempt answers") << QList<int>{reply} << QByteArray(R"({"errcode":0})") << 1 << true;
    QTest::newRow("dropped once, retry answers") << QList<int>{close, reply} << QByteArray(R"({"errcode":0})") << 2 << true;
    // Three actions are listed but only two requests are expected: the connection closes on the
    // first attempt and on its one retry, so the task answers with an error and an empty object
    // and the trailing Reply is never used.
    QTest::newRow("dropped twice, no third attempt") << QList<int>{close, close, reply} << QByteArray(R"({"errcode":0})")
                                                     << 2 << false;
    // A reply that arrives but is not JSON is not a network failure: one request only, yet the
    // answer has an error and no object.
    QTest::newRow("non-JSON is not retried") << QList<int>{reply, reply} << QByteArray("oops") << 1 << false;
}

void TestHttpMgr::retry()
{
    QFETCH(QList<int>, actions);
    QFETCH(QByteArray, body);
    QFETCH(int, requests);
    QFETCH(bool, answered);

    // index counts requests since reset(); actions.value(index, Reply) falls back to Reply past
    // the list, e.g. index 1 in the first row.
    m_server.setResponder([=](const CapturingServer::Request&, int index) {
        CapturingServer::Response response;
        response.action = CapturingServer::Action(actions.value(index, int(CapturingServer::Action::Reply)));
        response.body = body;
        return response;
    });
    CHttpMgr mgr;
    auto* task = new ProbeTask;
    // The QPointer turns null once the task object is destroyed, letting the test observe disposal
    // without keeping the task alive.
    QPointer<IHttpTask> alive(task);
    int calls = 0;
    QJsonObject object;
    QString error;
    task->answer = [&](QJsonObject o, QString e) {
        ++calls;
        object = o;
        error = e;
    };
    mgr.AddTask(task);
    // AddTask makes the manager the task's parent, so the manager owns it and the test must not
    // delete it.
    QCOMPARE(task->parent(), &mgr);
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 15000);
    QCOMPARE(m_server.requests.size(), requests);
    // Success rows need a non-empty object and an empty error; failure rows need the reverse, so
    // the two checks together rule out an answer with both or with neither.
    QCOMPARE(!object.isEmpty(), answered);
    QCOMPARE(error.isEmpty(), answered);
    // The double slash of a base URL ending in "/" is not sent.
    QCOMPARE(m_server.requests.first().target, QByteArray("/probe?a=1"));
    // A retry is the same request, with the same idempotency key.
    const QByteArray key = m_server.requests.first().headers.value("idempotency-key");
    QVERIFY(!key.isEmpty());
    for (const CapturingServer::Request& request : qAsConst(m_server.requests)) {
        QCOMPARE(request.headers.value("idempotency-key"), key);
        QCOMPARE(request.target, QByteArray("/probe?a=1"));
    }
    // Disposed of after its answer.
    QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), 5000);
    QCOMPARE(mgr.PendingCount(), 0);
}

void TestHttpMgr::timeout()
{
    m_server.setResponder([](const CapturingServer::Request&, int) {
        CapturingServer::Response response;
        response.action = CapturingServer::Action::Hang;
        return response;
    });
    CHttpMgr mgr;
    // With Hang, each attempt runs into the 300 ms time-out; two attempts end after roughly 600
    // ms, well inside the 15 s wait.
    mgr.SetTimeoutMs(300);
    auto* task = new ProbeTask;
    int calls = 0;
    QString error;
    task->answer = [&](QJsonObject, QString e) {
        ++calls;
        error = e;
    };
    mgr.AddTask(task);
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 15000);
    QCOMPARE(error, QStringLiteral("request timed out"));
    // A time-out is a network failure: retried once.
    QCOMPARE(m_server.requests.size(), 2);
}

void TestHttpMgr::clearDropsTasks()
{
    m_server.setResponder([](const CapturingServer::Request&, int) {
        CapturingServer::Response response;
        response.action = CapturingServer::Action::Hang;
        return response;
    });
    CHttpMgr mgr;
    auto* task = new ProbeTask;
    QPointer<IHttpTask> alive(task);
    int calls = 0;
    task->answer = [&](QJsonObject, QString) { ++calls; };
    mgr.AddTask(task);
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requests.size(), 1, 15000);
    // Waiting for the first request before Clear ensures the task is already on the wire, not just
    // queued, when it is dropped.
    QCOMPARE(mgr.PendingCount(), 1);
    mgr.Clear();
    QCOMPARE(mgr.PendingCount(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), 5000);
    // A cleared task is deleted without its answer callback ever running.
    QCOMPARE(calls, 0);
}

void TestHttpMgr::configName()
{
    ProbeTask task;
    // With no plugin id the config name is empty; with one it is "kbo_plugin_cfg_" followed by the
    // id unchanged.
    QVERIFY(task.GetKboConfigName().isEmpty());
    task.SetPluginId(QStringLiteral("ZIRiviRevorurur"));
    QCOMPARE(task.GetKboConfigName(), QStringLiteral("kbo_plugin_cfg_ZIRiviRevorurur"));
}

void TestHttpMgr::download_data()
{
    QTest::addColumn<QString>("url");  // %1 = host:port
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("success");

    QTest::newRow("protocol-relative link") << "//%1/export/files/abc.csv" << "daily.csv" << 200 << true;
    QTest::newRow("full link") << "http://%1/export/files/abc.csv" << "daily.csv" << 200 << true;
    QTest::newRow("not found") << "//%1/export/files/gone.csv" << "daily.csv" << 404 << false;
    // These names are refused even though the server answers 200, so nothing may be written
    // beneath or outside the target directory.
    QTest::newRow("name with a separator") << "//%1/export/files/abc.csv" << "sub/daily.csv" << 200 << false;
    QTest::newRow("name leaving the directory") << "//%1/export/files/abc.csv" << "../daily.csv" << 200 << false;
}

void TestHttpMgr::download()
{
    QFETCH(QString, url);
    QFETCH(QString, fileName);
    QFETCH(int, status);
    QFETCH(bool, success);

    const QByteArray content = QByteArrayLiteral("group,date\n1001@chatroom,2026-12-01\n");
    m_server.setResponder([=](const CapturingServer::Request&, int) {
        CapturingServer::Response response;
        response.status = status;
        response.body = content;
        response.contentType = QByteArrayLiteral("text/csv");
        return response;
    });
    QTemporaryDir dir;
    // The "out" directory does not exist beforehand; on success the downloader must create it to
    // hold the file.
    const QString local = dir.path() + QStringLiteral("/out");
    CDownloadFile downloader;
    downloader.SetLocalPath(local);
    QSignalSpy done(&downloader, &CDownloadFile::sgnFileDownloaded);
    const QString link = url.arg(QStringLiteral("127.0.0.1:%1").arg(m_server.port()));
    downloader.DownloadFile(QStringLiteral("id-1"), link, fileName);
    // The spy is checked right after the call, so an emission inside DownloadFile itself, even for
    // a refused name, fails here.
    QVERIFY(done.isEmpty()); // answered from the event loop, never synchronously
    QVERIFY(done.wait(15000));
    QCOMPARE(done.size(), 1);
    // Signal arguments in order: id, link, success flag and file name, each echoed as passed in.
    QCOMPARE(done.first().at(0).toString(), QStringLiteral("id-1"));
    QCOMPARE(done.first().at(1).toString(), link);
    QCOMPARE(done.first().at(2).toBool(), success);
    QCOMPARE(done.first().at(3).toString(), fileName);

    // On failure neither a partial file in "out" nor a "daily.csv" one level up may remain; the
    // "../daily.csv" row would land there.
    const QStringList left = QDir(local).entryList(QDir::Files);
    if (success) {
        QCOMPARE(left, QStringList{fileName});
        QFile file(QDir(local).filePath(fileName));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
    } else {
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(','))));
        QVERIFY(!QFile::exists(dir.path() + QStringLiteral("/daily.csv")));
    }
}

QTEST_GUILESS_MAIN(TestHttpMgr)
#include "tst_httpmgr.moc"

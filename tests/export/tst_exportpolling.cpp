// The export manager against scripted answers: refusals, a server that never finishes, and
// downloads that fail or hang. No export ever stays "in progress" without a signal.

#include "eventwait.h"
#include "../server/capturingserver.h"
#include "testworld.h"

#include "export/exportlogicmgr.h"
#include "server/statistichttpmgr.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTextCodec>
#include <QFile>

namespace {
// Upper bound in milliseconds for each wait on the scripted server.
constexpr int kWaitMs = 20000;
// The task id that the default responder's addTask answer hands out.
const QString kTaskId = QStringLiteral("t1");

CExportLogicMgr* Mgr()
{
    return CExportLogicMgr::Instance();
}

// A fixed January 2024 range; the scripted server ignores it, and it only has to be non-empty.
QHash<QString, QString> Params()
{
    return {{QStringLiteral("start_date"), QStringLiteral("2024-01-01")},
            {QStringLiteral("end_date"), QStringLiteral("2024-01-31")},
            {QStringLiteral("order"), QStringLiteral("stat_date-asc")}};
}

// A reply carrying only a body, with every other field left at its default.
CapturingServer::Response Json(const QByteArray& body)
{
    CapturingServer::Response response;
    response.body = body;
    return response;
}

// Runs one pass of the manager's poll slot by name, since automatic polling is off.
void Poll()
{
    QMetaObject::invokeMethod(Mgr(), "OnQueryTimeout");
}
} // namespace

// Drives CExportLogicMgr against a CapturingServer whose answers each test scripts, and counts the
// requests it receives.
class TestExportPolling : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void emptyParamsSendNothing();
    void refusedStart_data();
    void refusedStart();
    void failedProgress_data();
    void failedProgress();
    void neverFinishes();
    void oneQueryAtATime();
    void downloadUrl_data();
    void downloadUrl();
    void downloadFailsHalfWay();
    void twoInOneMillisecond();
    void downloadHangs();
    void noExportFolder();
    void rewrite_data();
    void rewrite();
    void rewriteOfMissingFile();

private:
    // Starts an export and waits until the manager holds its task.
    bool Start();
    // Polls once and waits for the answer to be handled.
    bool PollAnswered();
    // The number of captured requests to exactly this path.
    int Count(const QString& path) const;
    // Hidden and system files are listed too, so a leftover partial or temporary file would show
    // up.
    QStringList ExportFiles() const;

    QTemporaryDir m_home;
    QTemporaryDir* m_exportDir = nullptr;
    CapturingServer m_server;
    // m_getFile is the body of every getFile answer, and tests swap it to move the job along.
    // m_fileAction decides how the file download request is answered.
    QByteArray m_getFile;
    CapturingServer::Action m_fileAction = CapturingServer::Action::Reply;
};

void TestExportPolling::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("VANTOR_HOME", m_home.path().toUtf8());
    testworld::Setup(m_home);
    QVERIFY(m_server.listen());
    qputenv("VANTOR_STAT_URL", m_server.baseUrl().toUtf8());
    qputenv("VANTOR_STAT_TOKEN", "token");
    Mgr()->SetAutoPoll(false);
    // The fixed clock gives file names stamped 20240201_093015250, that is 09:30:15 and 250 ms.
    Mgr()->SetClock([]() { return QDateTime(QDate(2024, 2, 1), QTime(9, 30, 15, 250)); });
}

void TestExportPolling::init()
{
    m_exportDir = new QTemporaryDir;
    QCoreApplication::instance()->setProperty("export_path", m_exportDir->path());
    // The default responder answers addTask with task t1 and getFile with m_getFile, which starts
    // as status 0 at 40 percent. Any other path is taken as the file download and answered by
    // m_fileAction.
    m_server.reset();
    m_getFile = QByteArrayLiteral("{\"errcode\":0,\"message\":\"\",\"status\":0,\"percent\":40,\"file_path\":\"\"}");
    m_fileAction = CapturingServer::Action::Reply;
    m_server.setResponder([this](const CapturingServer::Request& request, int) {
        if (request.path() == QLatin1String("/export/addTask"))
            return Json("{\"errcode\":0,\"message\":\"\",\"task_id\":\"t1\"}");
        if (request.path() == QLatin1String("/export/getFile"))
            return Json(m_getFile);
        CapturingServer::Response response;
        response.action = m_fileAction;
        response.contentType = "text/csv";
        response.body = "group_wxid,date\n1001@chatroom,2024-01-01\n";
        return response;
    });
}

void TestExportPolling::cleanup()
{
    // Waits for the HTTP queue to drain before checking the task count, so late answers cannot
    // spill into the next test.
    QVERIFY(eventwait::For([]() { return CStatisticHttpMgr::Instance()->PendingCount() == 0; }, kWaitMs));
    QCOMPARE(Mgr()->TaskCount(), 0);
    delete m_exportDir;
    m_exportDir = nullptr;
}

bool TestExportPolling::Start()
{
    Mgr()->ExportGroupDailyStat(Params());
    return eventwait::For([]() { return Mgr()->TaskCount() == 1; }, kWaitMs);
}

bool TestExportPolling::PollAnswered()
{
    // If the pass sent no query, for example because the task was already dropped, there is
    // nothing to wait for.
    Poll();
    if (!Mgr()->Task(kTaskId).bQueryInFlight)
        return true;
    // Every answer ends in one of these signals; waiting on them costs no polling interval.
    QEventLoop loop;
    connect(Mgr(), &CExportLogicMgr::sgnExportPercentChanged, &loop, &QEventLoop::quit);
    connect(Mgr(), &CExportLogicMgr::sgnExportFailed, &loop, &QEventLoop::quit);
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    // True once the answer has been handled; a time-out of the local loop leaves the flag set.
    return !Mgr()->Task(kTaskId).bQueryInFlight;
}

int TestExportPolling::Count(const QString& path) const
{
    int count = 0;
    for (const CapturingServer::Request& request : m_server.requests)
        count += request.path() == path ? 1 : 0;
    return count;
}

QStringList TestExportPolling::ExportFiles() const
{
    return QDir(m_exportDir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// An empty parameter set is rejected on the spot: nothing is queued and nothing reaches the
// server.
void TestExportPolling::emptyParamsSendNothing()
{
    Mgr()->ExportGroupDailyStat({});
    QCOMPARE(CStatisticHttpMgr::Instance()->PendingCount(), 0);
    QCOMPARE(m_server.requests.size(), 0);
}

void TestExportPolling::refusedStart_data()
{
    // Three ways a start can fail: a non-zero errcode, a success with no task_id, and a body that
    // is not JSON.
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("server refuses") << QByteArray("{\"errcode\":40001,\"message\":\"bad start_date\"}");
    QTest::newRow("no task id") << QByteArray("{\"errcode\":0,\"message\":\"\"}");
    QTest::newRow("not json") << QByteArray("<html>");
}

void TestExportPolling::refusedStart()
{
    QFETCH(QByteArray, answer);
    // The same answer is given on every path, so only the start request matters here.
    m_server.setResponder([answer](const CapturingServer::Request&, int) { return Json(answer); });
    QSignalSpy failed(Mgr(), &CExportLogicMgr::sgnExportFailed);
    Mgr()->ExportGroupDailyStat(Params());
    QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty(), kWaitMs);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("导出群统计失败请重试"));
    QCOMPARE(Mgr()->TaskCount(), 0);
    // A refused start must leave neither a task nor a poll timer.
    QVERIFY(!Mgr()->IsPolling());
}

void TestExportPolling::failedProgress_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("errcode") << QByteArray("{\"errcode\":40004,\"message\":\"unknown task_id\"}");
    QTest::newRow("server job failed") << QByteArray("{\"errcode\":0,\"message\":\"\",\"status\":2,\"percent\":10}");
}

void TestExportPolling::failedProgress()
{
    QFETCH(QByteArray, answer);
    QVERIFY(Start());
    QVERIFY(Mgr()->IsPolling());
    m_getFile = answer;
    QSignalSpy failed(Mgr(), &CExportLogicMgr::sgnExportFailed);
    // The failure is reported while the answer is handled, within the same PollAnswered.
    QVERIFY(PollAnswered());
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("导出群统计失败请重试"));
    QCOMPARE(Mgr()->TaskCount(), 0);
    // The pass after the task is gone finds nothing to poll and stops.
    Poll();
    QVERIFY(!Mgr()->IsPolling());
}

// Each answer at status 0 adds one to iPolls and reports percent. The pass after kMaxPolls answers
// gives up without sending another query, so the number of getFile requests equals kMaxPolls.
void TestExportPolling::neverFinishes()
{
    QVERIFY(Start());
    QSignalSpy percent(Mgr(), &CExportLogicMgr::sgnExportPercentChanged);
    QSignalSpy failed(Mgr(), &CExportLogicMgr::sgnExportFailed);
    for (int i = 0; i < CExportLogicMgr::kMaxPolls; ++i) {
        QVERIFY(PollAnswered());
        QCOMPARE(Mgr()->Task(kTaskId).iPolls, i + 1);
    }
    QCOMPARE(failed.count(), 0);
    QCOMPARE(percent.count(), CExportLogicMgr::kMaxPolls);
    QCOMPARE(percent.last().at(0).toInt(), 40);
    // The pass after the last allowed query gives up, and says so.
    Poll();
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), CExportLogicMgr::TimedOutText());
    QCOMPARE(Mgr()->TaskCount(), 0);
    QVERIFY(!Mgr()->IsPolling());
    QCOMPARE(Count(QStringLiteral("/export/getFile")), CExportLogicMgr::kMaxPolls);
}

void TestExportPolling::oneQueryAtATime()
{
    QVERIFY(Start());
    // A server that is slow to answer is not asked again while it thinks.
    m_server.setResponder([](const CapturingServer::Request& request, int) {
        CapturingServer::Response response;
        if (request.path() == QLatin1String("/export/getFile"))
            response.action = CapturingServer::Action::Hang;
        return response;
    });
    // Short enough for the test, long enough for the five passes below.
    CStatisticHttpMgr::Instance()->SetTimeoutMs(1000);
    QSignalSpy failed(Mgr(), &CExportLogicMgr::sgnExportFailed);
    Poll();
    // The first query must have reached the server before the extra passes run.
    QVERIFY(eventwait::For([this]() { return Count(QStringLiteral("/export/getFile")) == 1; }, kWaitMs));
    for (int i = 0; i < 5; ++i)
        Poll();
    // While a query is in flight, a pass sends nothing and does not count, so iPolls stays at 1
    // after the five extra passes.
    QCOMPARE(Mgr()->Task(kTaskId).iPolls, 1);
    QCOMPARE(failed.count(), 0);
    // The queue's time-out (after its one retry) ends the query as a failed one.
    QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty(), kWaitMs);
    // The default is restored so later tests run with the normal time-out.
    CStatisticHttpMgr::Instance()->SetTimeoutMs(CHttpMgr::kDefaultTimeoutMs);
    QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("导出群统计失败请重试"));
    QCOMPARE(Mgr()->TaskCount(), 0);
}

void TestExportPolling::downloadUrl_data()
{
    QTest::addColumn<QString>("filePath");
    QTest::addColumn<QString>("url");
    // The host is the capturing server itself, so the download is answered by the scripted file
    // reply.
    const QString host = QStringLiteral("127.0.0.1:%1").arg(m_server.port());
    QTest::newRow("protocol-relative gets http")
        << QStringLiteral("//%1/export/files/a.csv").arg(host) << QStringLiteral("http://%1/export/files/a.csv").arg(host);
    QTest::newRow("absolute unchanged")
        << QStringLiteral("http://%1/export/files/b.csv").arg(host) << QStringLiteral("http://%1/export/files/b.csv").arg(host);
}

void TestExportPolling::downloadUrl()
{
    QFETCH(QString, filePath);
    QFETCH(QString, url);
    // The ready answer comes on the first poll, with the file_path of this row.
    QVERIFY(Start());
    m_getFile = QStringLiteral("{\"errcode\":0,\"message\":\"\",\"status\":1,\"percent\":100,\"file_path\":\"%1\"}")
                    .arg(filePath)
                    .toUtf8();
    QSignalSpy percent(Mgr(), &CExportLogicMgr::sgnExportPercentChanged);
    QSignalSpy finished(Mgr(), &CExportLogicMgr::sgnExportFinished);
    QVERIFY(PollAnswered());
    QCOMPARE(percent.count(), 1);
    QCOMPARE(percent.at(0).at(0).toInt(), 100);
    QCOMPARE(Mgr()->Task(kTaskId).strUrl, url);
    // Ready: the poll pass leaves the task to its download.
    Poll();
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), kWaitMs);
    // The name comes from the fixed clock set in initTestCase.
    const QString path = m_exportDir->filePath(QStringLiteral("群统计20240201_093015250.csv"));
    QCOMPARE(finished.at(0).at(0).toInt(), 6);
    QCOMPARE(finished.at(0).at(1).toString(), path);
    // The last request went to the file's path, so the download used the URL built from file_path;
    // only one getFile was sent.
    QCOMPARE(m_server.requests.last().path(), QUrl(url).path());
    QCOMPARE(Count(QStringLiteral("/export/getFile")), 1);
}

void TestExportPolling::downloadFailsHalfWay()
{
    QVERIFY(Start());
    m_getFile = QStringLiteral("{\"errcode\":0,\"message\":\"\",\"status\":1,\"percent\":100,"
                               "\"file_path\":\"//127.0.0.1:%1/export/files/c.csv\"}")
                    .arg(m_server.port())
                    .toUtf8();
    // The download connection is closed without a full reply.
    m_fileAction = CapturingServer::Action::Close;
    QSignalSpy failed(Mgr(), &CExportLogicMgr::sgnExportFailed);
    QSignalSpy finished(Mgr(), &CExportLogicMgr::sgnExportFinished);
    QVERIFY(PollAnswered());
    QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty(), kWaitMs);
    QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("下载群统计导出文件失败请重试"));
    QCOMPARE(finished.count(), 0);
    QCOMPARE(Mgr()->TaskCount(), 0);
    // Neither the final name nor the partial download is left behind.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(ExportFiles(), QStringList());
}

void TestExportPolling::twoInOneMillisecond()
{
    // The clock stands still: both files are stamped with the same millisecond.
    int added = 0;
    const QString fileUrl = QStringLiteral("//127.0.0.1:%1/export/files/x.csv").arg(m_server.port());
    m_server.setResponder([&added, fileUrl](const CapturingServer::Request& request, int) {
        if (request.path() == QLatin1String("/export/addTask"))
            return Json(QStringLiteral("{\"errcode\":0,\"message\":\"\",\"task_id\":\"t%1\"}").arg(++added).toUtf8());
        if (request.path() == QLatin1String("/export/getFile"))
            return Json(QStringLiteral("{\"errcode\":0,\"message\":\"\",\"status\":1,\"percent\":100,\"file_path\":\"%1\"}")
                            .arg(fileUrl)
                            .toUtf8());
        CapturingServer::Response response;
        response.contentType = "text/csv";
        response.body = "group_wxid,date\n1001@chatroom,2024-01-01\n";
        return response;
    });
    Mgr()->ExportGroupDailyStat(Params());
    Mgr()->ExportGroupDailyStat(Params());
    QVERIFY(eventwait::For([]() { return Mgr()->TaskCount() == 2; }, kWaitMs));
    QSignalSpy finished(Mgr(), &CExportLogicMgr::sgnExportFinished);
    QSignalSpy failed(Mgr(), &CExportLogicMgr::sgnExportFailed);
    // The first pass queries both tasks; the wait ensures both ready answers have been handled.
    Poll();
    QVERIFY(eventwait::For([]() { return !Mgr()->Task(QStringLiteral("t1")).bQueryInFlight
                                          && !Mgr()->Task(QStringLiteral("t2")).bQueryInFlight; }, kWaitMs));
    // The second pass follows the ready answers; both downloads must then finish.
    Poll();
    QVERIFY(eventwait::For([&finished]() { return finished.count() == 2; }, kWaitMs));
    QCOMPARE(failed.count(), 0);
    QStringList paths{finished.at(0).at(1).toString(), finished.at(1).at(1).toString()};
    paths.sort();
    // With the clock standing still, the second file gets "_2" before ".csv" instead of
    // overwriting the first.
    QCOMPARE(paths, (QStringList{m_exportDir->filePath(QStringLiteral("群统计20240201_093015250.csv")),
                                 m_exportDir->filePath(QStringLiteral("群统计20240201_093015250_2.csv"))}));
    QCOMPARE(ExportFiles().size(), 2);
}

void TestExportPolling::downloadHangs()
{
    QVERIFY(Start());
    m_getFile = QStringLiteral("{\"errcode\":0,\"message\":\"\",\"status\":1,\"percent\":100,"
                               "\"file_path\":\"//127.0.0.1:%1/export/files/d.csv\"}")
                    .arg(m_server.port())
                    .toUtf8();
    // The download request is accepted but never answered.
    m_fileAction = CapturingServer::Action::Hang;
    QSignalSpy failed(Mgr(), &CExportLogicMgr::sgnExportFailed);
    QVERIFY(PollAnswered());
    // The download has started by the time the ready answer is handled, with no further pass
    // needed.
    QVERIFY(eventwait::For([this]() { return m_server.requests.last().path().endsWith(QLatin1String("d.csv")); }, kWaitMs));
    // The first kMaxDownloadPasses-1 passes leave a hanging download alone; the next one gives it
    // up.
    for (int i = 1; i < CExportLogicMgr::kMaxDownloadPasses; ++i)
        Poll();
    QCOMPARE(failed.count(), 0);
    QCOMPARE(Mgr()->TaskCount(), 1);
    Poll();
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("下载群统计导出文件失败请重试"));
    QCOMPARE(Mgr()->TaskCount(), 0);
    QVERIFY(!Mgr()->IsPolling());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(ExportFiles(), QStringList());
}

void TestExportPolling::noExportFolder()
{
    // With no export folder there is nowhere to save, so the manager must fail before requesting
    // the file.
    QCoreApplication::instance()->setProperty("export_path", QString());
    QVERIFY(Start());
    m_getFile = QStringLiteral("{\"errcode\":0,\"message\":\"\",\"status\":1,\"percent\":100,"
                               "\"file_path\":\"//127.0.0.1:%1/export/files/e.csv\"}")
                    .arg(m_server.port())
                    .toUtf8();
    QSignalSpy failed(Mgr(), &CExportLogicMgr::sgnExportFailed);
    QVERIFY(PollAnswered());
    // The failure comes while the ready answer is handled, and e.csv is never requested.
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), CExportLogicMgr::SaveFailedText());
    QCOMPARE(Count(QStringLiteral("/export/files/e.csv")), 0);
}

void TestExportPolling::rewrite_data()
{
    QTest::addColumn<QByteArray>("server");
    QTest::addColumn<QString>("user");

    const QString header = QStringLiteral("群id,群聊,日期,总发言次数\r\n");
    QTest::newRow("rows get the group name")
        << QByteArray("group_wxid,date,talk_number\n1001@chatroom,2024-01-01,3\n1002@chatroom,2024-01-01,0\n")
        << header + QStringLiteral("1001@chatroom,宝妈群 ?,2024.01.01,3\r\n1002@chatroom,\"拼车, 南山\",2024.01.01,0\r\n");
    QTest::newRow("header only") << QByteArray("group_wxid,date,talk_number\n") << header;
    QTest::newRow("crlf, no final line end, blank line")
        << QByteArray("group_wxid,date,talk_number\r\n\r\n1003@chatroom,2024-01-02,7")
        << header + QStringLiteral("1003@chatroom,读书会,2024.01.02,7\r\n");
    QTest::newRow("quoted id of an unknown group keeps the id as its name")
        << QByteArray("group_wxid,date,talk_number\n\"9,9@chatroom\",2024-01-01,1\n")
        << header + QStringLiteral("\"9,9@chatroom\",\"9,9@chatroom\",2024.01.01,1\r\n");
    QTest::newRow("a day that cannot be read stays as the server wrote it")
        << QByteArray("group_wxid,date,talk_number\n1003@chatroom,2024-13-45,1\n")
        << header + QStringLiteral("1003@chatroom,读书会,2024-13-45,1\r\n");
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbfgroup_wxid,date,talk_number\n") << header;
    // An empty server file stays empty.
    QTest::newRow("empty file") << QByteArray() << QString();
}

void TestExportPolling::rewrite()
{
    QFETCH(QByteArray, server);
    QFETCH(QString, user);
    // The rewrite works in place on the given path.
    const QString path = m_exportDir->filePath(QStringLiteral("daily.csv"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(server);
    }
    QVERIFY(CExportLogicMgr::RewriteGroupDailyFile(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QTextCodec::codecForName("GBK")->fromUnicode(user));
    // Nothing but the file itself is left in the folder.
    QCOMPARE(ExportFiles(), QStringList{QStringLiteral("daily.csv")});
}

void TestExportPolling::rewriteOfMissingFile()
{
    // A missing file makes the rewrite return false and leaves no file behind.
    QVERIFY(!CExportLogicMgr::RewriteGroupDailyFile(m_exportDir->filePath(QStringLiteral("missing.csv"))));
    QCOMPARE(ExportFiles(), QStringList());
}

QTEST_GUILESS_MAIN(TestExportPolling)
#include "tst_exportpolling.moc"

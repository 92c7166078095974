// The export manager against the real statserver: a daily export from task to file, with
// the group-name column in GBK, names that need quoting, an existing file kept under its
// backup name, a header-only export, and the demo world's groups.

#include "eventwait.h"
#include "pycsv.h"
#include "statserverfixture.h"
#include "testworld.h"

#include "export/exportlogicmgr.h"
#include "server/statistichttpmgr.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTextCodec>
#include <zuduvivo.h>

namespace {
// Upper bound in milliseconds for every wait on the real server; a wait that runs out makes
// eventwait::For return false, and the calling check fails instead of hanging.
constexpr int kWaitMs = 30000;
// Room created in initTestCase whose name holds a double quote and a comma, so the CSV writer has
// to quote that field.
const QString kQuoted = QStringLiteral("2001@chatroom");
// Room created in initTestCase whose name holds a line break.
const QString kMultiLine = QStringLiteral("2002@chatroom");
// The user's file names its columns in Chinese, as the pages do.
const QStringList kHeader{QStringLiteral("群id"),     QStringLiteral("群聊"),     QStringLiteral("日期"),
                          QStringLiteral("群成员数"),   QStringLiteral("进群人数"),   QStringLiteral("退群人数"),
                          QStringLiteral("总发言次数"), QStringLiteral("总发言人数")};
// Fixed time that init hands to the manager's clock, so file names can be predicted.
const QDateTime kNow(QDate(2024, 3, 5), QTime(8, 7, 6, 5));
// The name derived from kNow: date 20240305, then 08:07:06 and 5 ms written as 080706005.
const QString kFileName = QStringLiteral("群统计20240305_080706005.csv");

// Every test shares this one manager and its state, which is why cleanup checks that no task or
// polling is left behind.
CExportLogicMgr* Mgr()
{
    return CExportLogicMgr::Instance();
}

// Encodes the text to GBK and decodes it back, so characters GBK cannot hold come out as the
// codec's substitute. The exported file is GBK, so expected names are compared in this form.
QString Gbk(const QString& text)
{
    QTextCodec* codec = QTextCodec::codecForName("GBK");
    return codec->toUnicode(codec->fromUnicode(text));
}

// Parameters for a one-day export of the current date: both start and end are today in yyyy-MM-dd,
// sorted by stat_date ascending. An empty groupName adds no group_name key, so there is no name
// filter.
QHash<QString, QString> Today(const QString& groupName = QString())
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QHash<QString, QString> params{{QStringLiteral("start_date"), today},
                                   {QStringLiteral("end_date"), today},
                                   {QStringLiteral("order"), QStringLiteral("stat_date-asc")}};
    if (!groupName.isEmpty())
        params.insert(QStringLiteral("group_name"), groupName);
    return params;
}

// Registers the rooms as active for the logged-in user. The -2 marks "no answer yet", so the
// result is true only if the callback came within kWaitMs with code 0.
bool Monitor(const QStringList& rooms)
{
    int result = -2;
    CStatisticHttpMgr::Instance()->AddActiveRoomList(ZUdUvivo::Instance()->LoginUserID(), rooms,
                                                     [&result](int code, QString) { result = code; });
    return eventwait::For([&result]() { return result != -2; }, kWaitMs) && result == 0;
}
} // namespace

// Drives CExportLogicMgr against a running StatServerFixture, with polling driven by hand through
// OnQueryTimeout.
class TestExportLogicMgr : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void exportPathFromApplication();
    void taskToFileWithNameColumn();
    void existingFileMovedToBackup();
    void headerOnly();
    void refusedStart();
    void demoWorldDaily();

private:
    void UseAccount(const QString& wxid);
    // Runs one export to its end; the file's path, or empty with the failure message.
    QString RunExport(const QHash<QString, QString>& params, QString* failure = nullptr);

    // m_home lives for the whole run. m_exportDir is created in init and deleted in cleanup, so
    // each test starts with an empty export folder.
    QTemporaryDir m_home;
    QTemporaryDir* m_exportDir = nullptr;
    StatServerFixture m_server;
};

// The order matters here. VANTOR_HOME is set before the world is built, and the stat URL is set
// only once the server has started and its base URL is known.
void TestExportLogicMgr::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("VANTOR_HOME", m_home.path().toUtf8());
    testworld::Setup(m_home);
    // Names that need CSV quoting: one with a quote and a comma, one spanning two lines.
    QVERIFY(CVnSimulator::CreateRoom(kQuoted, QStringLiteral("说\"书\", 会"), {QStringLiteral("wxid_amy")}));
    QVERIFY(CVnSimulator::CreateRoom(kMultiLine, QStringLiteral("两行\n名字"), {QStringLiteral("wxid_bob")}));
    QString error;
    QVERIFY2(m_server.start(&error), qPrintable(error));
    qputenv("VANTOR_STAT_URL", m_server.baseUrl().toUtf8());
    UseAccount(testworld::kOperator);
    // With automatic polling off, a poll pass runs only when a test invokes OnQueryTimeout.
    Mgr()->SetAutoPoll(false);
}

void TestExportLogicMgr::init()
{
    // GetExportPath reads this application property; exportPathFromApplication checks the link.
    m_exportDir = new QTemporaryDir;
    QCoreApplication::instance()->setProperty("export_path", m_exportDir->path());
    Mgr()->SetClock([]() { return kNow; });
}

// Any test that leaves a task or a running poll fails here, before its folder is removed.
void TestExportLogicMgr::cleanup()
{
    QCOMPARE(Mgr()->TaskCount(), 0);
    QVERIFY(!Mgr()->IsPolling());
    delete m_exportDir;
    m_exportDir = nullptr;
}

void TestExportLogicMgr::UseAccount(const QString& wxid)
{
    // An empty token fails the test and shows the server's log as the reason.
    const QString token = m_server.token(wxid);
    QVERIFY2(!token.isEmpty(), qPrintable(m_server.log()));
    qputenv("VANTOR_STAT_TOKEN", token.toUtf8());
}

QString TestExportLogicMgr::RunExport(const QHash<QString, QString>& params, QString* failure)
{
    // The spies are attached before the export starts, so no early signal is missed.
    QSignalSpy finished(Mgr(), &CExportLogicMgr::sgnExportFinished);
    QSignalSpy failed(Mgr(), &CExportLogicMgr::sgnExportFailed);
    QSignalSpy percent(Mgr(), &CExportLogicMgr::sgnExportPercentChanged);
    Mgr()->ExportGroupDailyStat(params);
    // Waits until the manager holds its task or reports failure. A time-out or a failure returns
    // empty, with the first failure message copied out.
    if (!eventwait::For([&]() { return Mgr()->TaskCount() == 1 || failed.count() > 0; }, kWaitMs) || failed.count()) {
        if (failure)
            *failure = failed.value(0).value(0).toString();
        return QString();
    }
    const QString taskId = Mgr()->TaskIds().first();

    // Waits, with queries of its own, until the server's job is done; the manager's own polls
    // then start at the answer that matters.
    QString serverPath;
    // asked keeps one query in flight at a time. The callback clears it, so the next check of the
    // predicate asks again; the job counts as done when code is 0 and status is 1.
    bool asked = false;
    bool ready = false;
    const bool done = eventwait::For([&]() {
        if (!asked) {
            asked = true;
            CStatisticHttpMgr::Instance()->QueryExportTask(taskId, [&](int code, QString, int status, int, QString path) {
                asked = false;
                ready = code == 0 && status == 1;
                serverPath = path;
            });
        }
        return ready;
    }, kWaitMs);
    // Lets the HTTP queue drain first, so the manager's own poll is not queued behind a test
    // query.
    if (!done || !eventwait::For([]() { return CStatisticHttpMgr::Instance()->PendingCount() == 0; }, kWaitMs))
        return QString();

    // One poll pass by hand; the answer to it must report 100 percent.
    QMetaObject::invokeMethod(Mgr(), "OnQueryTimeout");
    if (!percent.wait(kWaitMs) || percent.last().at(0).toInt() != 100)
        return QString();
    // The protocol-relative link of the server, made http.
    if (!serverPath.startsWith(QStringLiteral("//")) || Mgr()->Task(taskId).strUrl != QStringLiteral("http:") + serverPath) {
        qWarning() << "url" << serverPath << Mgr()->Task(taskId).strUrl;
        return QString();
    }
    // Waits for the download to end in either signal; a failure returns empty with its message.
    if (!eventwait::For([&]() { return finished.count() + failed.count() > 0; }, kWaitMs) || failed.count()) {
        if (failure)
            *failure = failed.value(0).value(0).toString();
        return QString();
    }
    // The first argument of the finished signal must be 6, as the polling tests also expect;
    // anything else returns empty.
    if (finished.first().at(0).toInt() != 6)
        return QString();
    QMetaObject::invokeMethod(Mgr(), "OnQueryTimeout"); // the empty pass stops polling
    return finished.first().at(1).toString();
}

void TestExportLogicMgr::exportPathFromApplication()
{
    QCOMPARE(Mgr()->GetExportPath(), m_exportDir->path());
}

// The CSV is read back by python's parser, so quoting is checked by an independent reader.
void TestExportLogicMgr::taskToFileWithNameColumn()
{
    if (!pycsv::Available())
        QSKIP("python3 is not installed");
    // Three world rooms plus the two with awkward names; the file must hold one row per room after
    // the header.
    const QStringList rooms{testworld::kRoomA, testworld::kRoomB, testworld::kRoomC, kQuoted, kMultiLine};
    QVERIFY(Monitor(rooms));
    const QString path = RunExport(Today());
    QCOMPARE(path, m_exportDir->filePath(kFileName));
    // Exactly one file is in the folder, so no temporary or partial file is left.
    QCOMPARE(QDir(m_exportDir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{kFileName});

    QString error;
    const QList<QStringList> rows = pycsv::Rows(path, QStringLiteral("gbk"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(rows.value(0), kHeader);
    QCOMPARE(rows.size(), rooms.size() + 1);
    QStringList seen;
    for (int i = 1; i < rows.size(); ++i) {
        const QStringList& row = rows.at(i);
        QCOMPARE(row.size(), kHeader.size());
        seen.append(row.at(0));
        QCOMPARE(row.at(1), Gbk(ZUdUvivo::Instance()->NickName(row.at(0), QString())));
        // Days as the pages write them, not as the server sent them.
        QCOMPARE(row.at(2), QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")));
    }
    // Row order is not checked; the ids are compared as sorted lists.
    seen.sort();
    QStringList expected = rooms;
    expected.sort();
    QCOMPARE(seen, expected);
    // The names that need quoting came through as single fields.
    bool quoted = false;
    for (const QStringList& row : rows)
        quoted = quoted || (row.at(0) == kQuoted && row.at(1) == QStringLiteral("说\"书\", 会"));
    QVERIFY(quoted);
}

// A file already sits at the name the export will use; the export must take that name and move the
// old file aside.
void TestExportLogicMgr::existingFileMovedToBackup()
{
    QVERIFY(Monitor({testworld::kRoomC}));
    const QString existing = m_exportDir->filePath(kFileName);
    {
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the user's own file\n");
    }
    const QString path = RunExport(Today());
    QCOMPARE(path, existing);
    // The backup name is the original base name, then the clock's stamp as yyyyMMddhhmmsszzz
    // (20240305080706005 from kNow), then "_backup.csv".
    const QString backupName = QStringLiteral("群统计20240305_080706005_20240305080706005_backup.csv");
    QStringList files = QDir(m_exportDir->path()).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    QStringList expected{kFileName, backupName};
    expected.sort();
    QCOMPARE(files, expected);
    QFile backup(m_exportDir->filePath(backupName));
    QVERIFY(backup.open(QIODevice::ReadOnly));
    QCOMPARE(backup.readAll(), QByteArray("the user's own file\n"));
    QFile exported(path);
    QVERIFY(exported.open(QIODevice::ReadOnly));
    const QString text = QTextCodec::codecForName("GBK")->toUnicode(exported.readAll());
    // The header is comma-joined, ends in CRLF and is read back as GBK.
    QVERIFY2(text.startsWith(kHeader.join(QLatin1Char(',')) + QStringLiteral("\r\n")), qPrintable(text));
    // kRoomC's row holds its id followed by its name.
    QVERIFY(text.contains(QStringLiteral("1003@chatroom,读书会,")));
}

void TestExportLogicMgr::headerOnly()
{
    QVERIFY(Monitor({testworld::kRoomA}));
    // A group_name that matches no group still gives a file.
    const QString path = RunExport(Today(QStringLiteral("没有这个群")));
    QVERIFY(!path.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file holds only the header line, GBK-encoded with CRLF.
    QCOMPARE(file.readAll(), QTextCodec::codecForName("GBK")->fromUnicode(kHeader.join(QLatin1Char(',')) + QStringLiteral("\r\n")));
}

void TestExportLogicMgr::refusedStart()
{
    QString failure;
    auto params = Today();
    // Month 13 and day 45 make the server refuse the start, so no task and no file come of it.
    params.insert(QStringLiteral("start_date"), QStringLiteral("2024-13-45"));
    QVERIFY(RunExport(params, &failure).isEmpty());
    QCOMPARE(failure, QStringLiteral("导出群统计失败请重试"));
    QCOMPARE(QDir(m_exportDir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// Loads the example world from ZSTAT_SOURCE_DIR and exports every one of its rooms as that world's
// login user.
void TestExportLogicMgr::demoWorldDaily()
{
    if (!pycsv::Available())
        QSKIP("python3 is not installed");
    QString error;
    const QString world = qEnvironmentVariable("ZSTAT_SOURCE_DIR") + QStringLiteral("/examples/world.json");
    QVERIFY2(CVnSimulator::LoadWorldFile(world, &error), qPrintable(error));
    UseAccount(ZUdUvivo::Instance()->LoginUserID());
    const QStringList rooms = ZUdUvivo::Instance()->GetAllRoomIdList();
    QVERIFY(rooms.size() >= 6);
    QVERIFY(Monitor(rooms));
    // Clearing the clock makes the manager use real time, so only the name's prefix is checked;
    // the next init sets the fixed clock again.
    Mgr()->SetClock({});
    const QString path = RunExport(Today());
    QVERIFY(!path.isEmpty());
    QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral("群统计")));

    const QList<QStringList> rows = pycsv::Rows(path, QStringLiteral("gbk"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(rows.value(0), kHeader);
    QCOMPARE(rows.size(), rooms.size() + 1);
    for (int i = 1; i < rows.size(); ++i) {
        QVERIFY(rooms.contains(rows.at(i).at(0)));
        // Characters beyond GBK (the emoji of some names) are written as "?".
        QCOMPARE(rows.at(i).at(1), Gbk(ZUdUvivo::Instance()->NickName(rows.at(i).at(0), QString())));
        // Each row is logged for a reader of the test output.
        qInfo().noquote() << rows.at(i).join(QStringLiteral(" | "));
    }
    // To open the file by hand: ZSTAT_KEEP_EXPORT=<folder> keeps a copy there.
    const QString keep = qEnvironmentVariable("ZSTAT_KEEP_EXPORT");
    if (!keep.isEmpty()) {
        // The folder is created first, since QFile::copy does not create missing directories.
        QDir().mkpath(keep);
        const QString copy = QDir(keep).filePath(QFileInfo(path).fileName());
        QVERIFY(QFile::copy(path, copy));
        qInfo().noquote() << "kept" << copy;
    }
}

QTEST_GUILESS_MAIN(TestExportLogicMgr)
#include "tst_exportlogicmgr.moc"

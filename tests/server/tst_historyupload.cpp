// The history upload of the older databases, tick by tick, against the real statserver:
// upload order, deletion after acceptance, failed batches held until the next start, and a
// run interrupted between upload and deletion counting every row once.

#include "eventwait.h"
#include "olddb.h"
#include "statserverfixture.h"
#include "testworld.h"
#include "tests/statserver/statclient.h"

#include "active/activelogicmgr.h"
#include "active/activereadthread.h"
#include "active/activewritethread.h"
#include "config/plugincfgmgr.h"
#include "db/datamgr.h"
#include "invite/invitelogicmgr.h"
#include "invite/invitereadthread.h"
#include "invite/invitewritethread.h"
#include "server/logicmgr.h"
#include "server/statistichttpmgr.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <hostlog.h>

namespace {
// kA and kB are the only two groups in every fixture; every key of the totals maps starts with one
// of them.
const QString kA = testworld::kRoomA;
const QString kB = testworld::kRoomB;
// The limit for every wait in this file: for the HTTP queue to drain in Settled and for threads to
// start in the start-up test.
constexpr int kWaitMs = 20000;
// A fixed clock for every reader and writer Tick, so the tick behaviour in each test does not
// depend on the wall clock.
const QDateTime kNow(QDate(2026, 1, 5), QTime(10, 0));

// Polls until the statistics HTTP manager has no requests in flight, so the answers to one tick
// are handled, and any deletions they queue exist, before the caller goes on. It returns false on
// timeout, and callers wrap it in QVERIFY.
bool Settled()
{
    return eventwait::For([]() { return CStatisticHttpMgr::Instance()->PendingCount() == 0; }, kWaitMs);
}

// Collects the Info-level host log lines that begin with "error:". The deletions aborted by
// triggers in activeDeletionFailsSentAgain are expected to show up here, not in the Error log.
QStringList SqlErrors()
{
    QStringList errors;
    for (const QString& line : CHostLog::Texts(CHostLog::Info)) {
        if (line.startsWith(QLatin1String("error:")))
            errors << line;
    }
    return errors;
}

// Activity history of two groups: A with two days, two joins, a leave and two speakers; B
// with one day, one join and one speaker.
void WriteActiveHistory(const QString& path)
{
    // Each statement uses positional placeholders; olddb::Run pairs each statement with the
    // binding list at the same index.
    const QString join = QStringLiteral("INSERT INTO JoinRoomInfo (RoomWxid, MemberWxid, OperateDate, OperateTime) VALUES (?, ?, ?, ?)");
    const QString leave = QStringLiteral("INSERT INTO LeaveRoomInfo (RoomWxid, MemberWxid, OperateDate, OperateTime) VALUES (?, ?, ?, ?)");
    const QString count = QStringLiteral("INSERT INTO MemberCountDaily (CountDate, RoomWxid, MemberCount, FirstUpdateTime) VALUES (?, ?, ?, ?)");
    const QString info = QStringLiteral("INSERT INTO MemberInfo (RoomWxid, MemberWxid, FirstJoinTime, FirstMsgTime, LastMsgTime) VALUES (?, ?, ?, ?, ?)");
    const QString msg = QStringLiteral("INSERT INTO MemberMsgDailySum (RoomWxid, MemberWxid, MsgDate, MsgCount, FirstMsgTime, LastMsgTime) VALUES (?, ?, ?, ?, ?, ?)");
    QString error;
    // A new account's local folder may not exist yet, so it is created before the file is written.
    QVERIFY2(QDir().mkpath(QFileInfo(path).path()), qPrintable(path));
    // The first five statements create the older schema and take empty bindings, followed by three
    // joins, one leave, three daily counts, three member infos and three message sums. In A,
    // wxid_m1 sends 5 and wxid_m2 sends 3, giving talk 8 from 2 speakers. In B, wxid_m3 sends 4;
    // ExpectedActiveTotals is built from these numbers.
    QVERIFY2(olddb::Run(path,
                        {olddb::kJoinOld, olddb::kLeaveOld, olddb::kCountOld, olddb::kInfoOld, olddb::kMsgOld,
                         join, join, join, leave, count, count, count, info, info, info, msg, msg, msg},
                        &error,
                        {{}, {}, {}, {}, {},
                         {kA, "wxid_m1", 20240301, "2024-03-01 09:00:00.000"},
                         {kA, "wxid_m2", 20240302, "2024-03-02 10:00:00.000"},
                         {kB, "wxid_m3", 20240301, "2024-03-01 11:00:00.000"},
                         {kA, "wxid_m1", 20240302, "2024-03-02 12:00:00.000"},
                         {20240301, kA, 10, "2024-03-01 08:00:00.000"},
                         {20240302, kA, 11, "2024-03-02 08:00:00.000"},
                         {20240301, kB, 5, "2024-03-01 08:00:00.000"},
                         {kA, "wxid_m1", "2024-03-01 09:00:00.000", "2024-03-01 09:05:00.000", "2024-03-01 20:00:00.000"},
                         {kA, "wxid_m2", "2024-03-02 10:00:00.000", "2024-03-02 10:30:00.000", "2024-03-02 10:40:00.000"},
                         {kB, "wxid_m3", "2024-03-01 11:00:00.000", "2024-03-01 11:10:00.000", "2024-03-01 12:00:00.000"},
                         {kA, "wxid_m1", 20240301, 5, "2024-03-01 09:05:00.000", "2024-03-01 20:00:00.000"},
                         {kA, "wxid_m2", 20240302, 3, "2024-03-02 10:30:00.000", "2024-03-02 10:40:00.000"},
                         {kB, "wxid_m3", 20240301, 4, "2024-03-01 11:10:00.000", "2024-03-01 12:00:00.000"}}),
             qPrintable(error));
}

// Invitation history: A with a repeated pair, a second invitee and an unresolved inviter; B
// with one invitation.
void WriteInviteHistory(const QString& path)
{
    // Names are fixed to 'n'; the four bound values are room, inviter, invitee and timestamp.
    const QString insert = QStringLiteral("INSERT INTO tb_RoomInviteRecord (room_id, inviter_name, inviter_wxid, invitee_name,"
                                          " invitee_wxid, timestamp) VALUES (?, 'n', ?, 'n', ?, ?)");
    const QString room = QStringLiteral("INSERT INTO tb_moniter_room (room_id, flag, timestamp) VALUES (?, 1, 1700000000)");
    // The base time; the invitations are placed at t, t + 60 and t + 3600 seconds.
    const qint64 t = QDateTime(QDate(2024, 3, 1), QTime(9, 0)).toSecsSinceEpoch();
    QString error;
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    // In A, wxid_amy invites wxid_bob twice and wxid_cat once, which makes 3 invitations to 2
    // people. A's fourth row has a null inviter and is left out of the details. In B, wxid_bob
    // invites wxid_eve once. These are the figures the invite tests expect.
    QVERIFY2(olddb::Run(path, {olddb::kRecordOld, olddb::kMoniterOld, room, room, insert, insert, insert, insert, insert},
                        &error,
                        {{}, {}, {kA}, {kB},
                         {kA, "wxid_amy", "wxid_bob", t}, {kA, "wxid_amy", "wxid_bob", t + 3600},
                         {kA, "wxid_amy", "wxid_cat", t + 60}, {kA, QVariant(QVariant::String), "wxid_dan", t},
                         {kB, "wxid_bob", "wxid_eve", t}}),
             qPrintable(error));
}
} // namespace

// Each private slot is one Qt test run in order. The reader and writer threads are driven by hand
// on the test thread, and cleanup destroys the managers so the next test starts a fresh run. Each
// test logs in with its own account, so the server's totals of one test never mix with another's.
class TestHistoryUpload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void activeUploadOrder();
    void activeFailedBatchHeldUntilRestart();
    void activeDeletionFailsSentAgain();
    void activeKilledBeforeDeletion();
    void activeUncountedGroupGetsDaysOnce();
    void activeUnreadableDayBlocksNothing();
    void activeJoinsAboveServerBodyLimit();
    void inviteUploadOrder();
    void inviteKilledBeforeDeletion();
    void inviteGroupKeptUnlessAllKindsAccepted_data();
    void inviteGroupKeptUnlessAllKindsAccepted();
    void startUploadMovesOlderFilesAndStartsThreads_data();
    void startUploadMovesOlderFilesAndStartsThreads();

private:
    // Switches the simulated login to wxid, takes a token for it from the server, exports that
    // token and clears the in-memory host log, so log checks only see this test's lines.
    void UseAccount(const QString& wxid);
    // Opens both activity threads on this thread, as a new run.
    void OpenActive();
    // Like OpenActive for the invitation reader and writer on the local invite file, recording
    // sums, pairs and details.
    void OpenInvite();
    // One reader tick, its answers, then the deleter until its queue is empty.
    void StepActive(bool runDeleter = true);
    // Same as StepActive for the invitation threads.
    void StepInvite(bool runDeleter = true);
    // The figures the server holds for the account's two groups.
    QMap<QString, QString> ActiveTotals();
    // Per group and inviter from inviteRank: "room.inviter.invites" and "room.inviter.people".
    QMap<QString, QString> InviteTotals();
    // The totals a complete, exactly-once upload of WriteActiveHistory must give.
    QMap<QString, QString> ExpectedActiveTotals() const;

    // Used as VANTOR_HOME, so every database and settings file of the run lives under this
    // directory.
    QTemporaryDir m_home;
    // The real statserver, started once for all tests; its log is shown when a token cannot be
    // issued.
    StatServerFixture m_server;
    QString m_wxid;
    // The valid token, kept so a test can put it back after exporting a bad one.
    QString m_token;
    // One "kind:room" entry per upload signal, in the order the reader emitted them. It is cleared
    // between tests and before each simulated restart.
    QStringList m_order;
};

void TestHistoryUpload::initTestCase()
{
    QVERIFY(m_home.isValid());
    // VANTOR_HOME is exported before testworld::Setup runs with the same directory.
    qputenv("VANTOR_HOME", m_home.path().toUtf8());
    testworld::Setup(m_home);
    QString error;
    QVERIFY2(m_server.start(&error), qPrintable(error));
    // The stat URL is exported only after the server has started and reports its base URL.
    qputenv("VANTOR_STAT_URL", m_server.baseUrl().toUtf8());
}

void TestHistoryUpload::cleanup()
{
    // Requests must be finished before the managers are destroyed, so no answer from this test
    // lands in the next one.
    QVERIFY(Settled());
    CActiveLogicMgr::DestroyInstance();
    CInviteLogicMgr::DestroyInstance();
    m_order.clear();
}

void TestHistoryUpload::cleanupTestCase()
{
    // Also destroys the facade and the config manager, which only the start-up test creates.
    CLogicMgr::DestroyInstance();
    CActiveLogicMgr::DestroyInstance();
    CInviteLogicMgr::DestroyInstance();
    CPluginCfgMgr::DestroyInstance();
}

void TestHistoryUpload::UseAccount(const QString& wxid)
{
    m_wxid = wxid;
    // Login and nickname are both set to the wxid.
    CVnSimulator::World().SetLogin(wxid, wxid);
    m_token = m_server.token(wxid);
    // An empty token means the server issued none; its log is printed to explain why.
    QVERIFY2(!m_token.isEmpty(), qPrintable(m_server.log()));
    // Uploads read the token from this variable, which is why activeFailedBatchHeldUntilRestart
    // can swap in a bad one mid-run.
    qputenv("VANTOR_STAT_TOKEN", m_token.toUtf8());
    CHostLog::ClearMemory();
}

void TestHistoryUpload::OpenActive()
{
    // After DestroyInstance this gives a new manager with new threads, which is how the tests
    // simulate a restart of the program.
    CActiveLogicMgr* mgr = CActiveLogicMgr::Instance();
    CActiveReadThread* reader = mgr->GetReadThread();
    CActiveWriteThread* writer = mgr->GetWriteThread();
    const QString path = CDataMgr::Instance()->ActiveLocalDbPath();
    // Reader and writer open the same local file.
    reader->SetDbInfo(path, QString());
    writer->SetDbInfo(path, QString());
    // Both are opened on the test thread and never started, so every Tick called here runs
    // synchronously.
    QVERIFY(reader->OpenDb());
    QVERIFY(writer->OpenDb());
    // The connections die with the reader when the manager is destroyed, which is why each
    // OpenActive connects again.
    auto record = [this](const QString& text) { m_order << text; };
    // Entries look like "rooms:A,B", "days:A", "member:A/wxid_m1", "join:A" and "leave:A".
    connect(reader, &CActiveReadThread::sgnActiveRoomsAdding, this,
            [record](QStringList rooms) { record(QStringLiteral("rooms:") + rooms.join(QLatin1Char(','))); });
    connect(reader, &CActiveReadThread::sgnRoomDailysUploading, this,
            [record](QString room, QList<CLocalRoomDaily>) { record(QStringLiteral("days:") + room); });
    connect(reader, &CActiveReadThread::sgnMemberDailysUploading, this,
            [record](QString room, QString member, CLocalMemberDailyList) { record(QStringLiteral("member:%1/%2").arg(room, member)); });
    connect(reader, &CActiveReadThread::sgnEnterUploading, this,
            [record](QString room, QList<CLocalEnterRoom>) { record(QStringLiteral("join:") + room); });
    connect(reader, &CActiveReadThread::sgnLeaveUploading, this,
            [record](QString room, QList<CLocalLeaveRoom>) { record(QStringLiteral("leave:") + room); });
}

void TestHistoryUpload::OpenInvite()
{
    CInviteLogicMgr* mgr = CInviteLogicMgr::Instance();
    CInviteReadThread* reader = mgr->ReadThread();
    CInviteWriteThread* writer = mgr->WriteThread();
    const QString path = CDataMgr::Instance()->InviteLocalDbPath();
    // Both threads name their connections "_write_" and the thread id; here both open on
    // this one thread, so they get names of their own.
    reader->SetDbPath(path, path + QStringLiteral("_test_reader"));
    writer->SetDbPath(path, path + QStringLiteral("_test_writer"));
    QVERIFY(reader->OpenDb());
    QVERIFY(writer->OpenDb());
    auto record = [this](const QString& text) { m_order << text; };
    // Entries look like "sums:A", "pairs:A" and "details:A".
    connect(reader, &CInviteReadThread::sgnInviteSumUploading, this,
            [record](QString room, QList<CLocalInviteSum>) { record(QStringLiteral("sums:") + room); });
    connect(reader, &CInviteReadThread::sgnInviteRelationUploading, this,
            [record](QString room, QList<CLocalInviteRelation>) { record(QStringLiteral("pairs:") + room); });
    connect(reader, &CInviteReadThread::sgnInviteDetailUploading, this,
            [record](QString room, QList<CLocalInviteDetail>) { record(QStringLiteral("details:") + room); });
}

void TestHistoryUpload::StepActive(bool runDeleter)
{
    // One reader tick emits at most the batches the reader chooses for this tick; their HTTP
    // requests go out through the statistics manager.
    CActiveLogicMgr::Instance()->GetReadThread()->Tick(kNow);
    // Waiting here lets the answers arrive, and so lets accepted batches queue their deletions
    // before the writer runs.
    QVERIFY(Settled());
    CActiveWriteThread* writer = CActiveLogicMgr::Instance()->GetWriteThread();
    // With runDeleter false, accepted deletions stay queued; destroying the manager then mimics a
    // process that ended between upload and deletion.
    while (runDeleter && writer->PendingTaskCount() > 0)
        writer->Tick(kNow);
}

void TestHistoryUpload::StepInvite(bool runDeleter)
{
    CInviteLogicMgr::Instance()->ReadThread()->Tick(kNow);
    QVERIFY(Settled());
    CInviteWriteThread* writer = CInviteLogicMgr::Instance()->WriteThread();
    while (runDeleter && writer->PendingTaskCount() > 0)
        writer->Tick(kNow);
}

// Reads the server's figures for the current account. It takes the summary fields from the group
// list, counts the rows of the join and leave lists, and reads each member's talk number. Values
// go through toVariant().toString(), so numeric JSON compares as text, for example "A.talk_number"
// = "8".
QMap<QString, QString> TestHistoryUpload::ActiveTotals()
{
    StatClient client(m_server.baseUrl(), m_token);
    QMap<QString, QString> totals;
    const QJsonObject list = client.get(QStringLiteral("/group-stat/list?wxid=%1&type=all").arg(m_wxid)).json();
    for (const QJsonValue& v : list.value(QStringLiteral("data")).toArray()) {
        const QJsonObject g = v.toObject();
        const QString room = g.value(QStringLiteral("group_wxid")).toString();
        // The four summary fields of each group in the list.
        for (const char* key : {"in_number", "out_number", "talk_number", "talk_people_number"})
            totals.insert(room + QLatin1Char('.') + QLatin1String(key), g.value(QLatin1String(key)).toVariant().toString());
    }
    for (const QString& room : {kA, kB}) {
        const QString range = QStringLiteral("wxid=%1&group_wxid=%2&type=all").arg(m_wxid, room);
        const QJsonObject joins = client.get(QStringLiteral("/group-stat/inviteList?") + range).json();
        // Only the number of join rows is kept, not their content.
        totals.insert(room + QStringLiteral(".joins"), QString::number(joins.value(QStringLiteral("data")).toArray().size()));
        const QJsonObject leaves = client.get(QStringLiteral("/group-stat/outList?") + range).json();
        totals.insert(room + QStringLiteral(".leaves"), QString::number(leaves.value(QStringLiteral("data")).toArray().size()));
        const QJsonObject members = client.get(QStringLiteral("/group-stat/memberData?") + range).json();
        for (const QJsonValue& v : members.value(QStringLiteral("data")).toArray()) {
            const QJsonObject m = v.toObject();
            // Keys like "A.wxid_m1.talk".
            totals.insert(QStringLiteral("%1.%2.talk").arg(room, m.value(QStringLiteral("member_wxid")).toString()),
                          m.value(QStringLiteral("talk_number")).toVariant().toString());
        }
    }
    return totals;
}

QMap<QString, QString> TestHistoryUpload::ExpectedActiveTotals() const
{
    // From WriteActiveHistory: A has 2 joins (wxid_m1, wxid_m2), 1 leave (wxid_m1) and talk 5 + 3
    // = 8 by 2 people. B has 1 join, no leave and talk 4 by wxid_m3. Member counts are not
    // compared.
    return {{kA + ".in_number", "2"},        {kA + ".out_number", "1"},       {kA + ".talk_number", "8"},
            {kA + ".talk_people_number", "2"}, {kA + ".joins", "2"},           {kA + ".leaves", "1"},
            {kA + ".wxid_m1.talk", "5"},     {kA + ".wxid_m2.talk", "3"},
            {kB + ".in_number", "1"},        {kB + ".out_number", "0"},       {kB + ".talk_number", "4"},
            {kB + ".talk_people_number", "1"}, {kB + ".joins", "1"},           {kB + ".leaves", "0"},
            {kB + ".wxid_m3.talk", "4"}};
}

QMap<QString, QString> TestHistoryUpload::InviteTotals()
{
    StatClient client(m_server.baseUrl(), m_token);
    QMap<QString, QString> totals;
    for (const QString& room : {kA, kB}) {
        // Each rank entry is one inviter with its invite count and the number of distinct people
        // invited.
        const QJsonObject rank =
            client.get(QStringLiteral("/group-stat/inviteRank?wxid=%1&group_wxid=%2").arg(m_wxid, room)).json();
        for (const QJsonValue& v : rank.value(QStringLiteral("data")).toArray()) {
            const QJsonObject r = v.toObject();
            const QString key = room + QLatin1Char('.') + r.value(QStringLiteral("member_wxid")).toString();
            totals.insert(key + QStringLiteral(".invites"), r.value(QStringLiteral("invite_number")).toVariant().toString());
            totals.insert(key + QStringLiteral(".people"),
                          r.value(QStringLiteral("invite_people_number")).toVariant().toString());
        }
    }
    return totals;
}

void TestHistoryUpload::activeUploadOrder()
{
    UseAccount(QStringLiteral("wxid_hist_order"));
    const QString path = CDataMgr::Instance()->ActiveLocalDbPath();
    WriteActiveHistory(path);
    OpenActive();

    // Twelve ticks are more than the nine expected entries; the comparison proves the extra ticks
    // emit nothing.
    for (int i = 0; i < 12; ++i)
        StepActive();
    // The order is: groups announced, daily counts per group, member dailies per member, joins per
    // group, then leaves. B has no leave row, so there is no "leave:B".
    const QStringList expected{"rooms:" + kA + "," + kB, "days:" + kA, "days:" + kB,
                               "member:" + kA + "/wxid_m1", "member:" + kA + "/wxid_m2", "member:" + kB + "/wxid_m3",
                               "join:" + kA, "join:" + kB, "leave:" + kA};
    QCOMPARE(m_order, expected);
    // All five tables are empty only if each accepted batch was deleted.
    for (const char* table : {"JoinRoomInfo", "LeaveRoomInfo", "MemberCountDaily", "MemberInfo", "MemberMsgDailySum"})
        QCOMPARE(olddb::Rows(path, table), 0);
    QVERIFY2(CHostLog::Texts(CHostLog::Error).isEmpty(), qPrintable(CHostLog::Texts(CHostLog::Error).join('\n')));
    QVERIFY2(SqlErrors().isEmpty(), qPrintable(SqlErrors().join('\n')));
    // Totals equal to the expectation show that each row counted exactly once.
    QCOMPARE(ActiveTotals(), ExpectedActiveTotals());
}

void TestHistoryUpload::activeFailedBatchHeldUntilRestart()
{
    UseAccount(QStringLiteral("wxid_hist_failed"));
    const QString path = CDataMgr::Instance()->ActiveLocalDbPath();
    WriteActiveHistory(path);
    OpenActive();
    // The first tick only announces the groups.
    StepActive(); // groups announced

    // The server refuses the next batch because the token is invalid.
    qputenv("VANTOR_STAT_TOKEN", "not-a-valid-token");
    StepActive();
    // The refused batch is A's daily counts, the first data batch.
    QCOMPARE(m_order.last(), "days:" + kA);
    QCOMPARE(CHostLog::Texts(CHostLog::Error).size(), 1);
    // Exactly one error is logged, and it starts with the daily-summary failure text.
    QVERIFY(CHostLog::Texts(CHostLog::Error).first().startsWith(QStringLiteral("同步群统计的历史群每日汇总数据时失败，请检查网络 ")));
    // Held: no retry and nothing after it in this run; the rows stay.
    qputenv("VANTOR_STAT_TOKEN", m_token.toUtf8());
    // The number of entries before the token is restored, to prove the later ticks add none.
    const int sent = m_order.size();
    for (int i = 0; i < 3; ++i)
        StepActive();
    QCOMPARE(m_order.size(), sent);
    // All three daily count rows remain, and with nothing accepted there is nothing to delete.
    QCOMPARE(olddb::Rows(path, QStringLiteral("MemberCountDaily")), 3);
    QCOMPARE(CActiveLogicMgr::Instance()->GetWriteThread()->PendingTaskCount(), 0);

    // The next start sends it again and goes on to the end.
    CActiveLogicMgr::DestroyInstance();
    m_order.clear();
    OpenActive();
    for (int i = 0; i < 12; ++i)
        StepActive();
    // A fresh run starts over with the group list, then A's days, which were held in the previous
    // run.
    QCOMPARE(m_order.mid(0, 2), (QStringList{"rooms:" + kA + "," + kB, "days:" + kA}));
    QCOMPARE(olddb::Rows(path, QStringLiteral("MemberMsgDailySum")), 0);
    // Exact totals show that the refused batch left nothing on the server.
    QCOMPARE(ActiveTotals(), ExpectedActiveTotals());
}

void TestHistoryUpload::activeDeletionFailsSentAgain()
{
    UseAccount(QStringLiteral("wxid_hist_nodelete"));
    const QString path = CDataMgr::Instance()->ActiveLocalDbPath();
    WriteActiveHistory(path);
    // Every deletion of these rows fails for a while (a file locked by another program).
    QString error;
    // The triggers abort every DELETE on these two tables, so the upload succeeds while the
    // deletion fails.
    QVERIFY2(olddb::Run(path, {"CREATE TRIGGER keep_counts BEFORE DELETE ON MemberCountDaily BEGIN SELECT RAISE(ABORT, 'kept'); END",
                               "CREATE TRIGGER keep_msgs BEFORE DELETE ON MemberMsgDailySum BEGIN SELECT RAISE(ABORT, 'kept'); END"},
                        &error), qPrintable(error));
    OpenActive();
    // Tick one announces the groups; tick two sends A's days.
    StepActive();
    StepActive();
    QCOMPARE(m_order.last(), "days:" + kA);
    // The aborted deletion is logged as an SQL error line.
    QVERIFY(!SqlErrors().isEmpty());
    // Accepted but not deleted: sent again in this run, not held until the next start.
    StepActive();
    // After "rooms:" come A's days twice: the second tick and this third one sent the same batch.
    QCOMPARE(m_order.mid(1), (QStringList{"days:" + kA, "days:" + kA}));
    QCOMPARE(olddb::Rows(path, QStringLiteral("MemberCountDaily")), 3);

    // Once the file lets go, the same run goes on to the end, and the server's totals are
    // exact although A's days went up more than once.
    QVERIFY(olddb::Run(path, {"DROP TRIGGER keep_counts", "DROP TRIGGER keep_msgs"}));
    for (int i = 0; i < 12; ++i)
        StepActive();
    // The third send of A's days is the one whose deletion went through; nothing sent them a
    // fourth time.
    QCOMPARE(m_order.count("days:" + kA), 3);
    QCOMPARE(olddb::Rows(path, QStringLiteral("MemberCountDaily")), 0);
    QCOMPARE(olddb::Rows(path, QStringLiteral("MemberMsgDailySum")), 0);
    QCOMPARE(ActiveTotals(), ExpectedActiveTotals());
}

void TestHistoryUpload::activeKilledBeforeDeletion()
{
    UseAccount(QStringLiteral("wxid_hist_killed"));
    const QString path = CDataMgr::Instance()->ActiveLocalDbPath();
    WriteActiveHistory(path);
    OpenActive();
    // Run until A's joins are accepted, then end the process before they are deleted.
    while (!m_order.contains("join:" + kA) && m_order.size() < 12)
        StepActive(!m_order.contains("member:" + kB + "/wxid_m3"));
    QCOMPARE(m_order.last(), "join:" + kA);
    // All three join rows, A's and B's, are still in the file.
    QCOMPARE(olddb::Rows(path, QStringLiteral("JoinRoomInfo")), 3);
    // Ending the run with A's joins accepted but not deleted.
    CActiveLogicMgr::DestroyInstance();

    m_order.clear();
    OpenActive();
    for (int i = 0; i < 8; ++i)
        StepActive();
    // The restart sends only what is left: A's joins again, then B's joins and A's leave. Days and
    // member dailies were already deleted.
    QCOMPARE(m_order, (QStringList{"rooms:" + kA + "," + kB, "join:" + kA, "join:" + kB, "leave:" + kA}));
    QCOMPARE(olddb::Rows(path, QStringLiteral("JoinRoomInfo")), 0);
    // Exact totals after A's joins went up twice.
    QCOMPARE(ActiveTotals(), ExpectedActiveTotals());
}

void TestHistoryUpload::activeUncountedGroupGetsDaysOnce()
{
    UseAccount(QStringLiteral("wxid_hist_uncounted"));
    // An older file in which B has a join and 7 messages of two members but no member count.
    CDataMgr* data = CDataMgr::Instance();
    // History is written to the older path and then moved to the local path by
    // MoveActiveDbToLocal, as a start would do.
    WriteActiveHistory(CDataMgr::ActiveDbPath());
    QString error;
    // B loses its daily counts and gets a second speaker, wxid_m4, with 3 messages, so B's message
    // rows add up to 7 from two members.
    QVERIFY2(olddb::Run(CDataMgr::ActiveDbPath(),
                        {QStringLiteral("DELETE FROM MemberCountDaily WHERE RoomWxid = '%1'").arg(kB),
                         QStringLiteral("INSERT INTO MemberMsgDailySum (RoomWxid, MemberWxid, MsgDate, MsgCount) VALUES ('%1', 'wxid_m4', 20240302, 3)").arg(kB)},
                        &error), qPrintable(error));
    QVERIFY(data->MoveActiveDbToLocal());
    const QString path = data->ActiveLocalDbPath();
    OpenActive();
    // Ended once B's first member is deleted: B's days went up before, and are not built
    // again from what is left.
    while (!m_order.contains("member:" + kB + "/wxid_m3") && m_order.size() < 12)
        StepActive();
    // B still gets a days batch without any daily count rows.
    QCOMPARE(m_order.mid(1, 2), (QStringList{"days:" + kA, "days:" + kB}));
    CActiveLogicMgr::DestroyInstance();
    m_order.clear();
    OpenActive();
    for (int i = 0; i < 8; ++i)
        StepActive();
    // After the restart only wxid_m4's member daily is left for B, followed by joins and A's
    // leave. There is no "days:B".
    QCOMPARE(m_order, (QStringList{"rooms:" + kA + "," + kB, "member:" + kB + "/wxid_m4", "join:" + kA, "join:" + kB,
                                   "leave:" + kA}));
    QCOMPARE(olddb::Rows(path, QStringLiteral("MemberMsgDailySum")), 0);
    QMap<QString, QString> expected = ExpectedActiveTotals();
    // B now has 4 + 3 = 7 messages from 2 people, and wxid_m4 has 3.
    expected[kB + ".talk_number"] = "7";
    expected[kB + ".talk_people_number"] = "2";
    expected[kB + ".wxid_m4.talk"] = "3";
    QCOMPARE(ActiveTotals(), expected);
    QVERIFY2(CHostLog::Texts(CHostLog::Error).isEmpty(), qPrintable(CHostLog::Texts(CHostLog::Error).join('\n')));
}

void TestHistoryUpload::activeUnreadableDayBlocksNothing()
{
    UseAccount(QStringLiteral("wxid_hist_nullday"));
    const QString path = CDataMgr::Instance()->ActiveLocalDbPath();
    WriteActiveHistory(path);
    QString error;
    // A row with a NULL day: 6 messages for wxid_m1 that cannot be placed on any day.
    QVERIFY2(olddb::Run(path, {QStringLiteral("INSERT INTO MemberMsgDailySum (RoomWxid, MemberWxid, MsgDate, MsgCount) VALUES ('%1', 'wxid_m1', NULL, 6)").arg(kA)},
                        &error), qPrintable(error));
    OpenActive();
    for (int i = 0; i < 12; ++i)
        StepActive();
    // Only the row without a day is missing; every group and kind went up.
    QCOMPARE(ActiveTotals(), ExpectedActiveTotals());
    // The NULL-day row is deleted with the rest, so it does not block the file.
    for (const char* table : {"JoinRoomInfo", "LeaveRoomInfo", "MemberCountDaily", "MemberInfo", "MemberMsgDailySum"})
        QCOMPARE(olddb::Rows(path, table), 0);
    const QStringList errors = CHostLog::Texts(CHostLog::Error);
    QCOMPARE(errors.filter(QStringLiteral("无法识别")).size(), 2); // A's days, wxid_m1's days
    // The two marker lines are the only errors logged.
    QCOMPARE(errors.size(), 2);
}

void TestHistoryUpload::activeJoinsAboveServerBodyLimit()
{
    UseAccount(QStringLiteral("wxid_hist_manyjoins"));
    const QString path = CDataMgr::Instance()->ActiveLocalDbPath();
    constexpr int kJoins = 120000; // about 9.7 MiB in one batch, above the server's 8 MiB
    QString error;
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    // The recursive CTE inserts kJoins rows for A. printf builds six-digit member ids and times
    // from i, wrapping at 24 hours. The %3 and %4 arguments put the printf formats into the SQL,
    // so Qt does not treat them as its own placeholders. B gets one join on another day.
    QVERIFY2(olddb::Run(path, {olddb::kJoinOld,
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                       " INSERT INTO JoinRoomInfo (RoomWxid, MemberWxid, OperateDate, OperateTime)"
                       " SELECT '%2', printf('wxid_member_%3', i), 20240301,"
                       " printf('2024-03-01 %4:%4:%4.000', i / 3600 % 24, i / 60 % 60, i % 60) FROM n")
            .arg(QString::number(kJoins), kA, QStringLiteral("%06d"), QStringLiteral("%02d")),
        QStringLiteral("INSERT INTO JoinRoomInfo (RoomWxid, MemberWxid, OperateDate, OperateTime) VALUES ('%1', 'wxid_m1', 20240302, '2024-03-02 09:00:00.000')").arg(kB)},
        &error), qPrintable(error));
    OpenActive();
    int sent = 0;
    // Adds up the rows of every join batch, across all ticks.
    connect(CActiveLogicMgr::Instance()->GetReadThread(), &CActiveReadThread::sgnEnterUploading, this,
            [&sent](QString, QList<CLocalEnterRoom> rows) { sent += rows.size(); });
    // At most 60 ticks; the loop stops once the table is empty.
    for (int i = 0; i < 60 && olddb::Rows(path, QStringLiteral("JoinRoomInfo")) > 0; ++i)
        StepActive();
    QVERIFY2(CHostLog::Texts(CHostLog::Error).isEmpty(), qPrintable(CHostLog::Texts(CHostLog::Error).join('\n').left(2000)));
    QCOMPARE(olddb::Rows(path, QStringLiteral("JoinRoomInfo")), 0);
    // 120000 rows of A plus 1 of B: the batches together carry every row once.
    QCOMPARE(sent, kJoins + 1);
    // A's joins were split over more than one batch.
    QVERIFY(m_order.count("join:" + kA) > 1);
    QCOMPARE(m_order.last(), "join:" + kB); // B's joins were not held behind A's
}

void TestHistoryUpload::inviteUploadOrder()
{
    UseAccount(QStringLiteral("wxid_hist_invite"));
    StatClient client(m_server.baseUrl(), m_token);
    // Enables invitation statistics on the server for both groups before anything is uploaded.
    QCOMPARE(client.post(QStringLiteral("/group-stat/setInviteStat"),
                         QJsonObject{{"wxid", m_wxid}, {"group_wxids", QJsonArray{kA, kB}}}).errcode(), 0);
    const QString path = CDataMgr::Instance()->InviteLocalDbPath();
    WriteInviteHistory(path);
    OpenInvite();

    // With the deleter run, one tick sends all three kinds for A and then deletes A's records.
    StepInvite();
    QCOMPARE(m_order, (QStringList{"sums:" + kA, "pairs:" + kA, "details:" + kA}));
    // A is gone before B is read.
    QCOMPARE(olddb::Value(path, QStringLiteral("SELECT COUNT(*) FROM tb_RoomInviteRecord WHERE room_id = '%1'").arg(kA)).toInt(), 0);
    // Only B's single invitation is left.
    QCOMPARE(olddb::Rows(path, QStringLiteral("tb_RoomInviteRecord")), 1);
    StepInvite();
    StepInvite();
    // Six entries over three ticks: B was sent once and the remaining tick sent nothing.
    QCOMPARE(m_order.size(), 6);
    QCOMPARE(m_order.mid(3), (QStringList{"sums:" + kB, "pairs:" + kB, "details:" + kB}));
    QCOMPARE(olddb::Rows(path, QStringLiteral("tb_RoomInviteRecord")), 0);
    // The monitored room rows are emptied as well.
    QCOMPARE(olddb::Rows(path, QStringLiteral("tb_moniter_room")), 0);
    // A's row without an inviter is left out, and said so.
    QCOMPARE(CHostLog::Texts(CHostLog::Error),
             QStringList{QStringLiteral("群统计：群 %1 的历史邀请记录中 1 条缺少邀请人、被邀请人或时间，未上传其详情").arg(kA)});
    // In A, wxid_amy has 3 invitations to 2 people; the null-inviter row adds nothing. In B,
    // wxid_bob has 1 invitation.
    const QMap<QString, QString> expected{{kA + ".wxid_amy.invites", "3"}, {kA + ".wxid_amy.people", "2"},
                                          {kB + ".wxid_bob.invites", "1"}, {kB + ".wxid_bob.people", "1"}};
    QCOMPARE(InviteTotals(), expected);
}

void TestHistoryUpload::inviteKilledBeforeDeletion()
{
    UseAccount(QStringLiteral("wxid_hist_invite_killed"));
    StatClient client(m_server.baseUrl(), m_token);
    QCOMPARE(client.post(QStringLiteral("/group-stat/setInviteStat"),
                         QJsonObject{{"wxid", m_wxid}, {"group_wxids", QJsonArray{kA, kB}}}).errcode(), 0);
    const QString path = CDataMgr::Instance()->InviteLocalDbPath();
    WriteInviteHistory(path);
    OpenInvite();
    // A is sent and accepted, but its deletion stays queued.
    StepInvite(false);
    // One queued task deletes A's rows.
    QCOMPARE(CInviteLogicMgr::Instance()->WriteThread()->PendingTaskCount(), 1);
    // Held while A's deletion has not been confirmed.
    StepInvite(false);
    // The second tick sends nothing: B is not read while A's deletion is pending.
    QCOMPARE(m_order.size(), 3);
    // Ending the run before A's deletion.
    CInviteLogicMgr::DestroyInstance();

    m_order.clear();
    OpenInvite();
    for (int i = 0; i < 3; ++i)
        StepInvite();
    // The restart sends A again and then B: six entries in all.
    QCOMPARE(m_order.size(), 6);
    QCOMPARE(olddb::Rows(path, QStringLiteral("tb_RoomInviteRecord")), 0);
    const QMap<QString, QString> expected{{kA + ".wxid_amy.invites", "3"}, {kA + ".wxid_amy.people", "2"},
                                          {kB + ".wxid_bob.invites", "1"}, {kB + ".wxid_bob.people", "1"}};
    // The same totals as an uninterrupted run, so A's second upload did not add to them.
    QCOMPARE(InviteTotals(), expected);
}

void TestHistoryUpload::inviteGroupKeptUnlessAllKindsAccepted_data()
{
    QTest::addColumn<bool>("sumsRefused");
    // The number of deletion tasks expected to be queued after all three kinds have been answered.
    QTest::addColumn<int>("deletions");
    QTest::newRow("all three accepted") << false << 1;
    QTest::newRow("sums refused, pairs and details accepted") << true << 0;
}

void TestHistoryUpload::inviteGroupKeptUnlessAllKindsAccepted()
{
    QFETCH(bool, sumsRefused);
    QFETCH(int, deletions);
    UseAccount(sumsRefused ? QStringLiteral("wxid_hist_sums_refused") : QStringLiteral("wxid_hist_sums_ok"));
    // Instance creates the facade that forwards the reader's sums and takes pairs and details
    // directly.
    CLogicMgr* facade = CLogicMgr::Instance();
    CInviteWriteThread* writer = CInviteLogicMgr::Instance()->WriteThread();
    CLocalInviteSum sum;
    sum.strInviterWxid = sumsRefused ? QString() : QStringLiteral("wxid_amy"); // the server refuses an empty inviter
    sum.iInviteCount = 1;
    sum.iInviteePeopleCount = 1;
    // Pair and detail are valid in both rows; only the sum varies.
    CLocalInviteRelation pair{kA, QStringLiteral("wxid_amy"), QStringLiteral("wxid_bob")};
    CLocalInviteDetail detail{kA, QStringLiteral("wxid_amy"), QStringLiteral("wxid_bob"), QDateTime(QDate(2024, 3, 1), QTime(9, 0))};
    // The reader's sums open the group's round with the invitation manager, then go up.
    emit CInviteLogicMgr::Instance()->ReadThread()->sgnInviteSumUploading(kA, {sum});
    // Pairs and details go straight through the facade, without the reader.
    facade->OnInviteRelationUploading(kA, {pair});
    facade->OnInviteDetailUploading(kA, {detail});
    QVERIFY(Settled());
    // A refused sum shows as exactly one logged error.
    QCOMPARE(CHostLog::Texts(CHostLog::Error).size(), sumsRefused ? 1 : 0);
    // Sums are never sent again once the group's rows are gone, so a refused sum keeps them.
    QCOMPARE(writer->PendingTaskCount(), deletions);
}

void TestHistoryUpload::startUploadMovesOlderFilesAndStartsThreads_data()
{
    QTest::addColumn<bool>("olderSettings");
    // The older settings file is present, so StartWork uploads it.
    QTest::newRow("older settings file uploaded") << true;
    // A run cut short left its history copies; the settings are on the server by now.
    QTest::newRow("settings downloaded, history copies left") << false;
}

void TestHistoryUpload::startUploadMovesOlderFilesAndStartsThreads()
{
    QFETCH(bool, olderSettings);
    UseAccount(olderSettings ? QStringLiteral("wxid_hist_start") : QStringLiteral("wxid_hist_resume"));
    CDataMgr* data = CDataMgr::Instance();
    // Older settings: history goes to the older paths, and StartWork has to move it to the local
    // paths.
    if (olderSettings) {
        WriteActiveHistory(CDataMgr::ActiveDbPath());
        WriteInviteHistory(CDataMgr::InviteDbPath());
        // An older settings file: its upload moves the databases aside and starts the history.
        const QString cfgPath = CPluginCfgMgr::Instance()->CfgFilePath();
        QVERIFY(QDir().mkpath(QFileInfo(cfgPath).path()));
        QFile file(cfgPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A minimal older settings file holding one invitation room.
        file.write(R"({"invite_room_list":["1001@chatroom"]})");
    } else {
        // Otherwise the history already sits at the local paths and no settings file exists.
        WriteActiveHistory(data->ActiveLocalDbPath());
        WriteInviteHistory(data->InviteLocalDbPath());
        QVERIFY(!CPluginCfgMgr::Instance()->CfgFileExists());
    }
    // The managers listen to the facade before it starts, as the main page has them do.
    CActiveLogicMgr::Instance();
    CInviteLogicMgr::Instance();
    // StartWork starts the threads asynchronously, hence the timed wait below.
    CLogicMgr::Instance()->StartWork();
    QTRY_VERIFY_WITH_TIMEOUT(CActiveLogicMgr::Instance()->GetReadThread()->isRunning()
                                 && CInviteLogicMgr::Instance()->ReadThread()->isRunning(),
                             kWaitMs);
    // In both rows the history ends at the local paths and the older files are gone.
    QVERIFY(data->IsActiveLocalDbExist() && data->IsInviteLocalDbExist());
    QVERIFY(!data->IsActiveDbExist());
    QVERIFY(!data->IsInviteDbExist());
    QVERIFY(CActiveLogicMgr::Instance()->GetWriteThread()->isRunning());
    QVERIFY(CInviteLogicMgr::Instance()->WriteThread()->isRunning());
    // Stops both managers; the checks below show that their threads ended.
    CActiveLogicMgr::Instance()->StopWork();
    CInviteLogicMgr::Instance()->Stop();
    QVERIFY(!CActiveLogicMgr::Instance()->GetReadThread()->isRunning());
    QVERIFY(!CInviteLogicMgr::Instance()->WriteThread()->isRunning());
    // Requests sent by the threads before they stopped must finish here, so cleanup sees an empty
    // queue.
    QVERIFY(Settled());
}

// Runs the tests with a non-GUI application and its event loop, which QTRY and the HTTP replies
// need.
QTEST_GUILESS_MAIN(TestHistoryUpload)
#include "tst_historyupload.moc"

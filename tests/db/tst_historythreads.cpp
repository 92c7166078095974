// The history reader and deleter threads on small files, without a server: what each tick
// builds, and what holds or drops a batch.

#include "olddb.h"
#include "testworld.h"

#include "active/activereadthread.h"
#include "active/activewritethread.h"
#include "invite/invitereadthread.h"
#include "invite/invitewritethread.h"
#include "server/serverconstants.h"
#include "server/taskhelper.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <hostlog.h>

namespace {
// Drives the history reader and writer threads synchronously, calling Tick with a fixed time on
// database files written by olddb, and checks what they emit through QSignalSpy. The active reader
// announces groups on its first tick and sends day, member or join batches on later ones. The
// invite reader sends a group's sums, pairs and details on its first tick. A group or member that
// has been sent stays in flight and is not read again until a Del… call releases it; two tests
// wire that release to a writer's deleted signal with connect. Writers queue delete tasks and run
// them on Tick. initTestCase builds the shared test world once, and init clears the host log read
// by Logged and SqlErrors.
const QString kA = testworld::kRoomA; // four members in the test world
// Fixed clock for every Tick, so results do not depend on the day the tests run.
const QDateTime kNow(QDate(2026, 1, 5), QTime(10, 0));

// Host-log error lines holding the text.
QStringList Logged(const QString& text)
{
    // Substring filter, so a shorter text also matches lines carrying any count in front of it.
    return CHostLog::Texts(CHostLog::Error).filter(text);
}

// Info lines that start with "error:"; tests expect this list to be empty.
QStringList SqlErrors()
{
    QStringList errors;
    for (const QString& line : CHostLog::Texts(CHostLog::Info)) {
        if (line.startsWith(QLatin1String("error:")))
            errors << line;
    }
    return errors;
}
} // namespace

class TestHistoryThreads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void roomDaysFillMissingDaysAsUnknown();
    void memberDaysCarryTimes();
    void unreadableJoinsLeftOut();
    void missingFileGivesNoSignal_data();
    void missingFileGivesNoSignal();
    void inviteSumsAndPairs();
    void inviteWriterDropsOtherTasks();
    void activeWriterKeepsMemberTablesTogether();
    void unreadableDaysLeftOut();
    void rowsWithoutGroupNeverFirst();
    void joinsInBatchesUnderBodyLimit();
    void failedDeletionSentAgainThenHeld();
    void inviteRowsWithoutTimeLogged();

private:
    QString Path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }

    // m_home holds the test world for the whole run; m_dir is never recreated, so each test and
    // data row writes files under its own name.
    QTemporaryDir m_home;
    QTemporaryDir m_dir;
};

void TestHistoryThreads::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Runs once, before any test.
    testworld::Setup(m_home);
}

void TestHistoryThreads::init()
{
    CHostLog::ClearMemory();
}

void TestHistoryThreads::roomDaysFillMissingDaysAsUnknown()
{
    const QString path = Path(QStringLiteral("days.db"));
    QString error;
    QVERIFY2(olddb::Run(path, {olddb::kJoinOld, olddb::kLeaveOld, olddb::kCountOld, olddb::kInfoOld, olddb::kMsgOld,
        "INSERT INTO MemberCountDaily (CountDate, RoomWxid, MemberCount) VALUES (20240301, '1001@chatroom', 30)",
        "INSERT INTO JoinRoomInfo (RoomWxid, MemberWxid, OperateDate, OperateTime) VALUES ('1001@chatroom', 'a', 20240302, '2024-03-02 10:00:00.000')",
        "INSERT INTO JoinRoomInfo (RoomWxid, MemberWxid, OperateDate, OperateTime) VALUES ('1001@chatroom', 'b', 20240302, '2024-03-02 11:00:00.000')",
        "INSERT INTO LeaveRoomInfo (RoomWxid, MemberWxid, OperateDate, OperateTime) VALUES ('1001@chatroom', 'c', 20240301, '2024-03-01 11:00:00.000')",
        "INSERT INTO MemberMsgDailySum (RoomWxid, MemberWxid, MsgDate, MsgCount) VALUES ('1001@chatroom', 'a', 20240302, 4)",
        "INSERT INTO MemberMsgDailySum (RoomWxid, MemberWxid, MsgDate, MsgCount) VALUES ('1001@chatroom', 'b', 20240302, 6)"},
        &error), qPrintable(error));
    CActiveReadThread reader;
    reader.SetDbInfo(path, QString());
    QVERIFY(reader.OpenDb());
    QSignalSpy rooms(&reader, &CActiveReadThread::sgnActiveRoomsAdding);
    QSignalSpy days(&reader, &CActiveReadThread::sgnRoomDailysUploading);
    // The first tick only announces group A; no day batch is sent yet.
    reader.Tick(kNow);
    QCOMPARE(rooms.size(), 1);
    QCOMPARE(rooms.first().at(0).toStringList(), QStringList{kA});
    QCOMPARE(days.size(), 0);
    reader.Tick(kNow);
    QCOMPARE(days.size(), 1);
    // The day list is the signal's second argument.
    const QList<CLocalRoomDaily> list = days.first().at(1).value<QList<CLocalRoomDaily>>();
    // Two days: 20240301 from the count row (30) and c's leave; 20240302 from the joins and
    // messages.
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0).date, QDate(2024, 3, 1));
    QCOMPARE(list.at(0).iMemberCount, 30);
    QCOMPARE(list.at(0).iLeaveCount, 1);
    // A day with joins but no member count carries 0 (unknown), not the host's count of
    // today (4 in the test world).
    QCOMPARE(list.at(1).date, QDate(2024, 3, 2));
    QCOMPARE(list.at(1).iMemberCount, 0);
    QCOMPARE(list.at(1).iJoinCount, 2);
    // Messages 4 + 6 = 10 from two talkers, a and b.
    QCOMPARE(list.at(1).iMsgCount, 10);
    QCOMPARE(list.at(1).iTalkerCount, 2);
    // In flight: nothing more until the deleter confirms.
    reader.Tick(kNow);
    reader.Tick(kNow);
    QCOMPARE(days.size(), 1);
    // Releasing A lets the next tick build its days again.
    reader.DelUploadingDailyRoom(kA);
    reader.Tick(kNow);
    QCOMPARE(days.size(), 2); // rows still there (no deleter here), so built again
    QVERIFY(SqlErrors().isEmpty());
    reader.CloseDb();
}

void TestHistoryThreads::memberDaysCarryTimes()
{
    const QString path = Path(QStringLiteral("member.db"));
    QString error;
    QVERIFY2(olddb::Run(path, {olddb::kInfoOld, olddb::kMsgOld,
        "INSERT INTO MemberInfo (RoomWxid, MemberWxid, FirstMsgTime, LastMsgTime) VALUES ('1001@chatroom', 'a', '2024-03-01 09:00:00.000', '2024-03-05 21:00:00.000')",
        "INSERT INTO MemberMsgDailySum (RoomWxid, MemberWxid, MsgDate, MsgCount) VALUES ('1001@chatroom', 'a', 20240305, 2)",
        "INSERT INTO MemberMsgDailySum (RoomWxid, MemberWxid, MsgDate, MsgCount) VALUES ('1001@chatroom', 'a', 20240301, 7)"},
        &error), qPrintable(error));
    CActiveReadThread reader;
    reader.SetDbInfo(path, QString());
    QVERIFY(reader.OpenDb());
    QSignalSpy members(&reader, &CActiveReadThread::sgnMemberDailysUploading);
    reader.Tick(kNow); // groups
    reader.Tick(kNow);
    // The second tick sends member a of A: argument 1 is the member id, argument 2 the list of
    // times and days.
    QCOMPARE(members.size(), 1);
    QCOMPARE(members.first().at(1).toString(), QStringLiteral("a"));
    const CLocalMemberDailyList list = members.first().at(2).value<CLocalMemberDailyList>();
    // MemberInfo has no join time for a, so dtFirstJoin is null.
    QVERIFY(list.dtFirstJoin.isNull());
    QCOMPARE(list.dtFirstMsg, QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    QCOMPARE(list.dtLastMsg, QDateTime(QDate(2024, 3, 5), QTime(21, 0)));
    QCOMPARE(list.listDailys.size(), 2);
    // Days are ordered by date although inserted newest first.
    QCOMPARE(list.listDailys.at(0).date, QDate(2024, 3, 1));
    QCOMPARE(list.listDailys.at(0).iMsgCount, 7);
    // a is in flight, so this tick sends nothing.
    reader.Tick(kNow);
    QCOMPARE(members.size(), 1);
    reader.DelUploadingDailyMember(kA, QStringLiteral("a"));
    reader.Tick(kNow);
    // Released, and with its rows still present, a is sent again.
    QCOMPARE(members.size(), 2);
    reader.CloseDb();
}

void TestHistoryThreads::unreadableJoinsLeftOut()
{
    const QString path = Path(QStringLiteral("joins.db"));
    QString error;
    QVERIFY2(olddb::Run(path, {olddb::kJoinOld,
        "INSERT INTO JoinRoomInfo (RoomWxid, MemberWxid, OperateDate, OperateTime) VALUES ('1001@chatroom', 'a', 20240302, '2024-03-02 10:00:00.000')",
        "INSERT INTO JoinRoomInfo (RoomWxid, MemberWxid, OperateDate, OperateTime) VALUES ('1001@chatroom', 'b', 20240302, 'yesterday')",
        "INSERT INTO JoinRoomInfo (RoomWxid, MemberWxid, OperateDate, OperateTime) VALUES ('1001@chatroom', '', 20240302, '2024-03-02 11:00:00.000')"},
        &error), qPrintable(error));
    CActiveReadThread reader;
    reader.SetDbInfo(path, QString());
    QVERIFY(reader.OpenDb());
    QSignalSpy joins(&reader, &CActiveReadThread::sgnEnterUploading);
    reader.Tick(kNow);
    reader.Tick(kNow);
    QCOMPARE(joins.size(), 1);
    // The server refuses a batch with a row it cannot read; only the readable row goes.
    const QList<CLocalEnterRoom> list = joins.first().at(1).value<QList<CLocalEnterRoom>>();
    // Of three rows, the one with "yesterday" as its time and the one with an empty member id are
    // left out.
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().strMemberWxid, QStringLiteral("a"));
    reader.CloseDb();
}

void TestHistoryThreads::missingFileGivesNoSignal_data()
{
    QTest::addColumn<bool>("emptyFile");
    QTest::newRow("missing file") << false;
    QTest::newRow("empty tables") << true;
}

void TestHistoryThreads::missingFileGivesNoSignal()
{
    QFETCH(bool, emptyFile);
    // Names differ per data row because m_dir is shared across rows.
    const QString active = Path(emptyFile ? QStringLiteral("empty_a.db") : QStringLiteral("none_a.db"));
    const QString invite = Path(emptyFile ? QStringLiteral("empty_i.db") : QStringLiteral("none_i.db"));
    // Only the "empty tables" row writes files; in the other both paths are absent and OpenDb must
    // still succeed.
    if (emptyFile) {
        QVERIFY(olddb::Run(active, {olddb::kJoinOld, olddb::kLeaveOld, olddb::kCountOld, olddb::kInfoOld, olddb::kMsgOld}));
        QVERIFY(olddb::Run(invite, {olddb::kRecordOld, olddb::kMoniterOld}));
    }
    CActiveReadThread activeReader;
    activeReader.SetDbInfo(active, QString());
    QVERIFY(activeReader.OpenDb());
    CInviteReadThread inviteReader;
    inviteReader.SetDbPath(invite, QString());
    QVERIFY(inviteReader.OpenDb());
    QSignalSpy a1(&activeReader, &CActiveReadThread::sgnActiveRoomsAdding);
    QSignalSpy a2(&activeReader, &CActiveReadThread::sgnRoomDailysUploading);
    QSignalSpy a3(&activeReader, &CActiveReadThread::sgnMemberDailysUploading);
    QSignalSpy a4(&activeReader, &CActiveReadThread::sgnEnterUploading);
    QSignalSpy a5(&activeReader, &CActiveReadThread::sgnLeaveUploading);
    QSignalSpy i1(&inviteReader, &CInviteReadThread::sgnInviteSumUploading);
    QSignalSpy i2(&inviteReader, &CInviteReadThread::sgnInviteRelationUploading);
    QSignalSpy i3(&inviteReader, &CInviteReadThread::sgnInviteDetailUploading);
    // Three ticks reach past the group announcement into the batch ticks.
    for (int i = 0; i < 3; ++i) {
        activeReader.Tick(kNow);
        inviteReader.Tick(kNow);
    }
    for (QSignalSpy* spy : {&a1, &a2, &a3, &a4, &a5, &i1, &i2, &i3})
        QCOMPARE(spy->size(), 0);
    // Neither missing files nor empty tables log an error line.
    QVERIFY2(SqlErrors().isEmpty(), qPrintable(SqlErrors().join('\n')));
    activeReader.CloseDb();
    inviteReader.CloseDb();
}

void TestHistoryThreads::inviteSumsAndPairs()
{
    const QString path = Path(QStringLiteral("invite.db"));
    const QString insert = QStringLiteral("INSERT INTO tb_RoomInviteRecord (room_id, inviter_name, inviter_wxid, invitee_name,"
                                          " invitee_wxid, timestamp) VALUES (?, 'n', ?, 'n', ?, ?)");
    QString error;
    QVERIFY2(olddb::Run(path, {olddb::kRecordOld, insert, insert, insert, insert, insert}, &error,
                        {{}, {kA, "wxid_amy", "wxid_bob", 100}, {kA, "wxid_amy", "wxid_bob", 200},
                         {kA, " wxid_amy ", "wxid_cat", 300}, {kA, "wxid_bob", QVariant(QVariant::String), 400},
                         {"2002@chatroom", "wxid_bob", "wxid_cat", 500}}),
             qPrintable(error));
    CInviteReadThread reader;
    reader.SetDbPath(path, QString());
    QVERIFY(reader.OpenDb());
    QSignalSpy sums(&reader, &CInviteReadThread::sgnInviteSumUploading);
    QSignalSpy pairs(&reader, &CInviteReadThread::sgnInviteRelationUploading);
    QSignalSpy details(&reader, &CInviteReadThread::sgnInviteDetailUploading);
    // The invite reader sends on its first tick, one group at a time, A first.
    reader.Tick(kNow);
    QCOMPARE(sums.size(), 1);
    QCOMPARE(sums.first().at(0).toString(), kA);
    const QList<CLocalInviteSum> s = sums.first().at(1).value<QList<CLocalInviteSum>>();
    QCOMPARE(s.size(), 2);
    QCOMPARE(s.at(0).strInviterWxid, QStringLiteral("wxid_amy"));
    // amy: 3 invitations (two to bob, one from the padded id once trimmed) and 2 people, bob and
    // cat.
    QCOMPARE(s.at(0).iInviteCount, 3);
    QCOMPARE(s.at(0).iInviteePeopleCount, 2);
    // An inviter whose only invitee is unresolved: one invitation, no people.
    QCOMPARE(s.at(1).strInviterWxid, QStringLiteral("wxid_bob"));
    QCOMPARE(s.at(1).iInviteCount, 1);
    QCOMPARE(s.at(1).iInviteePeopleCount, 0);
    const QList<CLocalInviteRelation> p = pairs.first().at(1).value<QList<CLocalInviteRelation>>();
    QCOMPARE(p.size(), 2); // amy-bob once, amy-cat once (trimmed); the unresolved row left out
    // Three details: the three amy rows; bob's row with no invitee is not among them.
    QCOMPARE(details.first().at(1).value<QList<CLocalInviteDetail>>().size(), 3);
    // A is now recorded as in flight.
    QCOMPARE(reader.UploadingRooms(), QStringList{kA});
    // The first group is held until its deletion is confirmed; then the next one is read.
    reader.Tick(kNow);
    QCOMPARE(sums.size(), 1);
    // The rows must be gone from the file before release; otherwise A would be read again instead
    // of the next group.
    QVERIFY(olddb::Run(path, {QStringLiteral("DELETE FROM tb_RoomInviteRecord WHERE room_id = '%1'").arg(kA)}));
    reader.DelUploadingRoom(kA);
    reader.Tick(kNow);
    QCOMPARE(sums.size(), 2);
    QCOMPARE(sums.last().at(0).toString(), QStringLiteral("2002@chatroom"));
    reader.CloseDb();
}

void TestHistoryThreads::inviteWriterDropsOtherTasks()
{
    const QString path = Path(QStringLiteral("writer.db"));
    QVERIFY(olddb::Run(path, {olddb::kRecordOld, olddb::kMoniterOld,
        "INSERT INTO tb_moniter_room (room_id, flag, timestamp) VALUES ('1001@chatroom', 1, 1)",
        "INSERT INTO tb_RoomInviteRecord (room_id, inviter_name, inviter_wxid, invitee_name, invitee_wxid, timestamp) VALUES ('1001@chatroom', 'n', 'a', 'n', 'b', 1)"}));
    CInviteWriteThread writer;
    writer.SetDbPath(path, QString());
    QVERIFY(writer.OpenDb());
    QSignalSpy deleted(&writer, &CInviteWriteThread::sgnDbInviteRoomDeleted);
    // A queued task of another kind, iType 0, carrying A's id.
    CDbTask other;
    other.iType = 0;
    other.mapParams.insert(QStringLiteral("room_wxid"), kA);
    writer.AddTask(other);
    writer.AddDeleteRoomTask(QString());
    // Of the two calls, only one leaves a task in the queue.
    QCOMPARE(writer.PendingTaskCount(), 1);
    writer.Tick(kNow);
    QCOMPARE(writer.PendingTaskCount(), 0);
    // The tick empties the queue without deleting anything or signalling.
    QCOMPARE(deleted.size(), 0);
    QCOMPARE(olddb::Rows(path, QStringLiteral("tb_RoomInviteRecord")), 1);
    writer.AddDeleteRoomTask(kA);
    writer.Tick(kNow);
    // A real delete removes A's rows from both tables and signals once.
    QCOMPARE(deleted.size(), 1);
    QCOMPARE(olddb::Rows(path, QStringLiteral("tb_RoomInviteRecord")), 0);
    QCOMPARE(olddb::Rows(path, QStringLiteral("tb_moniter_room")), 0);
    writer.CloseDb();
}

void TestHistoryThreads::activeWriterKeepsMemberTablesTogether()
{
    const QString path = Path(QStringLiteral("together.db"));
    // The trigger aborts every delete from MemberMsgDailySum.
    QVERIFY(olddb::Run(path, {olddb::kInfoOld, olddb::kMsgOld,
        "INSERT INTO MemberInfo (RoomWxid, MemberWxid) VALUES ('1001@chatroom', 'a')",
        "INSERT INTO MemberMsgDailySum (RoomWxid, MemberWxid, MsgDate, MsgCount) VALUES ('1001@chatroom', 'a', 20240301, 1)",
        "CREATE TRIGGER keep BEFORE DELETE ON MemberMsgDailySum BEGIN SELECT RAISE(ABORT, 'kept'); END"}));
    CActiveWriteThread writer;
    writer.SetDbInfo(path, QString());
    QVERIFY(writer.OpenDb());
    QSignalSpy deleted(&writer, &CActiveWriteThread::sgnHisMemberDailyDataDeleted);
    writer.DeleteMemberDaily(kA, QStringLiteral("a"));
    writer.DeleteMemberDaily(kA, QString());
    // Two calls, one pending task; the second names no member.
    QCOMPARE(writer.PendingTaskCount(), 1);
    writer.Tick(kNow);
    // The days could not go, so the member's times stay with them; the failure is confirmed
    // all the same, so the member is sent again.
    QCOMPARE(deleted.size(), 1);
    // MemberInfo keeps its row because the days could not be deleted with it.
    QCOMPARE(olddb::Rows(path, QStringLiteral("MemberInfo")), 1);
    QCOMPARE(olddb::Rows(path, QStringLiteral("MemberMsgDailySum")), 1);
    // With the trigger gone, the next delete goes through for both tables.
    QVERIFY(olddb::Run(path, {"DROP TRIGGER keep"}));
    writer.DeleteMemberDaily(kA, QStringLiteral("a"));
    writer.Tick(kNow);
    QCOMPARE(deleted.size(), 2);
    QCOMPARE(olddb::Rows(path, QStringLiteral("MemberInfo")), 0);
    QCOMPARE(olddb::Rows(path, QStringLiteral("MemberMsgDailySum")), 0);
    writer.CloseDb();
}

void TestHistoryThreads::unreadableDaysLeftOut()
{
    const QString path = Path(QStringLiteral("nullday.db"));
    QString error;
    QVERIFY2(olddb::Run(path, {olddb::kCountOld, olddb::kInfoOld, olddb::kMsgOld,
        "INSERT INTO MemberCountDaily (CountDate, RoomWxid, MemberCount) VALUES (20240301, '1001@chatroom', 30)",
        "INSERT INTO MemberMsgDailySum (RoomWxid, MemberWxid, MsgDate, MsgCount) VALUES ('1001@chatroom', 'a', 20240301, 3)",
        "INSERT INTO MemberMsgDailySum (RoomWxid, MemberWxid, MsgDate, MsgCount) VALUES ('1001@chatroom', 'a', NULL, 5)",
        "INSERT INTO MemberMsgDailySum (RoomWxid, MemberWxid, MsgDate, MsgCount) VALUES ('1001@chatroom', 'b', 'soon', 2)"},
        &error), qPrintable(error));
    CActiveReadThread reader;
    reader.SetDbInfo(path, QString());
    QVERIFY(reader.OpenDb());
    QSignalSpy days(&reader, &CActiveReadThread::sgnRoomDailysUploading);
    QSignalSpy members(&reader, &CActiveReadThread::sgnMemberDailysUploading);
    reader.Tick(kNow);
    reader.Tick(kNow);
    QCOMPARE(days.size(), 1);
    // The server refuses a day it cannot read, and with it every group's days at every start.
    const QList<CLocalRoomDaily> list = days.first().at(1).value<QList<CLocalRoomDaily>>();
    // Only the readable day 20240301 with its 3 messages; the NULL and "soon" days are left out.
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().date, QDate(2024, 3, 1));
    QCOMPARE(list.first().iMsgCount, 3);
    // One error line for this tick, carrying the count 2, which matches the two rows with a NULL
    // or "soon" MsgDate.
    QCOMPARE(Logged(QStringLiteral("2 个日期无法识别")).size(), 1);

    // With the count rows gone and A released, the next tick moves on to member days.
    QVERIFY(olddb::Run(path, {"DELETE FROM MemberCountDaily"}));
    reader.DelUploadingDailyRoom(kA);
    reader.Tick(kNow);
    const CLocalMemberDailyList a = members.last().at(2).value<CLocalMemberDailyList>();
    // a's NULL day is dropped, leaving only 20240301.
    QCOMPARE(a.listDailys.size(), 1);
    QCOMPARE(a.listDailys.first().date, QDate(2024, 3, 1));
    // A member with no readable day is still sent (his times), so his rows go and he never
    // stays first.
    QVERIFY(olddb::Run(path, {"DELETE FROM MemberMsgDailySum WHERE MemberWxid = 'a'"}));
    reader.DelUploadingDailyMember(kA, QStringLiteral("a"));
    reader.Tick(kNow);
    QCOMPARE(members.size(), 2);
    // After a's rows go, b is sent next, with no readable day left.
    QCOMPARE(members.last().at(1).toString(), QStringLiteral("b"));
    QVERIFY(members.last().at(2).value<CLocalMemberDailyList>().listDailys.isEmpty());
    // Substring match over the whole test: three such error lines in all.
    QCOMPARE(Logged(QStringLiteral("个日期无法识别")).size(), 3);
    reader.CloseDb();
}

void TestHistoryThreads::rowsWithoutGroupNeverFirst()
{
    const QString path = Path(QStringLiteral("noid.db"));
    QString error;
    QVERIFY2(olddb::Run(path, {olddb::kJoinOld, olddb::kMsgOld,
        "INSERT INTO JoinRoomInfo (RoomWxid, MemberWxid, OperateDate, OperateTime) VALUES (NULL, 'x', 20240301, '2024-03-01 08:00:00.000')",
        "INSERT INTO JoinRoomInfo (RoomWxid, MemberWxid, OperateDate, OperateTime) VALUES ('1001@chatroom', 'a', 20240301, '2024-03-01 09:00:00.000')",
        "INSERT INTO MemberMsgDailySum (RoomWxid, MemberWxid, MsgDate, MsgCount) VALUES ('1001@chatroom', NULL, 20240301, 1)"},
        &error), qPrintable(error));
    CActiveReadThread reader;
    reader.SetDbInfo(path, QString());
    QVERIFY(reader.OpenDb());
    QSignalSpy rooms(&reader, &CActiveReadThread::sgnActiveRoomsAdding);
    QSignalSpy members(&reader, &CActiveReadThread::sgnMemberDailysUploading);
    QSignalSpy joins(&reader, &CActiveReadThread::sgnEnterUploading);
    reader.Tick(kNow);
    // Only A is announced; the join with a NULL group adds no group.
    QCOMPARE(rooms.first().at(0).toStringList(), QStringList{kA});
    // One error line for the two incomplete rows, the NULL-group join and the NULL-member message.
    QCOMPARE(Logged(QStringLiteral("2 条记录缺少群或成员")).size(), 1);
    reader.Tick(kNow);
    // Neither the group-less join nor the member-less message holds the group's joins.
    QCOMPARE(members.size(), 0);
    QCOMPARE(joins.size(), 1);
    // The join batch belongs to A.
    QCOMPARE(joins.first().at(0).toString(), kA);
    reader.CloseDb();
}

void TestHistoryThreads::joinsInBatchesUnderBodyLimit()
{
    const QString path = Path(QStringLiteral("manyjoins.db"));
    constexpr int kJoins = 20000; // about 1.7 MB of records, one batch before the limit
    QString error;
    // Member ids are unique and zero-padded, with times spread over the day from i; two more rows
    // lack a time or a member id and are never sent.
    QVERIFY2(olddb::Run(path, {olddb::kJoinOld,
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                       " INSERT INTO JoinRoomInfo (RoomWxid, MemberWxid, OperateDate, OperateTime)"
                       " SELECT '1001@chatroom', printf('wxid_member_%06d', i), 20240301,"
                       " printf('2024-03-01 %02d:%02d:%02d.000', i / 3600 % 24, i / 60 % 60, i % 60) FROM n").arg(kJoins),
        "INSERT INTO JoinRoomInfo (RoomWxid, MemberWxid, OperateDate, OperateTime) VALUES ('1001@chatroom', 'late', 20240302, NULL)",
        "INSERT INTO JoinRoomInfo (RoomWxid, MemberWxid, OperateDate, OperateTime) VALUES ('1001@chatroom', '', 20240302, '2024-03-02 10:00:00.000')"},
        &error), qPrintable(error));

    // Shared across both runs: every member id sent so far, and the running batch count.
    QSet<QString> sent;
    int batches = 0;
    // A run: reader and deleter on one file; each batch "accepted" and deleted, up to stopAfter.
    auto run = [&](int stopAfter) {
        CActiveReadThread reader;
        CActiveWriteThread writer;
        reader.SetDbInfo(path, QString());
        writer.SetDbInfo(path, QStringLiteral("manyjoins_writer"));
        QVERIFY(reader.OpenDb());
        QVERIFY(writer.OpenDb());
        // The writer's deleted signal releases the reader's in-flight joins, so the next batch can
        // be read.
        connect(&writer, &CActiveWriteThread::sgnHisEnterRoomDataDeleted, &reader, &CActiveReadThread::DelUploadingEnterRoom);
        QSignalSpy joins(&reader, &CActiveReadThread::sgnEnterUploading);
        // At most 100 ticks per run, stopping once batches reaches stopAfter; batches is shared,
        // so run(1000) carries on from 2.
        for (int tick = 0; tick < 100 && batches < stopAfter; ++tick) {
            reader.Tick(kNow);
            if (joins.isEmpty())
                continue;
            const QList<CLocalEnterRoom> list = joins.takeFirst().at(1).value<QList<CLocalEnterRoom>>();
            // Size estimate: a fixed key overhead plus each record's JSON size, which must stay
            // within kHistoryBodyLimit.
            int bytes = CTaskHelper::kHistoryBatchKeysBytes;
            for (const CLocalEnterRoom& row : list) {
                bytes += CTaskHelper::HistoryRecordBytes(row.toJson());
                // No member may be sent twice, even across runs.
                QVERIFY2(!sent.contains(row.strMemberWxid), qPrintable(row.strMemberWxid));
                sent.insert(row.strMemberWxid);
            }
            QVERIFY2(bytes <= ServerConstants::kHistoryBodyLimit, qPrintable(QString::number(bytes)));
            ++batches;
            // Accepting the batch: its rows are deleted right away by the writer.
            writer.DeleteEnter(kA, list);
            writer.Tick(kNow);
        }
        reader.CloseDb();
        writer.CloseDb();
    };
    // Ended after two batches, then a new run to the end: nothing lost, nothing sent twice.
    run(2);
    // The table holds the 20000 + 2 rows minus those sent and deleted so far.
    QCOMPARE(olddb::Rows(path, QStringLiteral("JoinRoomInfo")), kJoins + 2 - sent.size());
    run(1000);
    QVERIFY2(batches > 2, qPrintable(QString::number(batches)));
    QCOMPARE(sent.size(), kJoins);
    // All rows are gone by the end, the two incomplete ones included.
    QCOMPARE(olddb::Rows(path, QStringLiteral("JoinRoomInfo")), 0);
    // A single error line reports the two incomplete rows.
    QCOMPARE(Logged(QStringLiteral("2 条缺少成员或时间")).size(), 1);
    QVERIFY2(SqlErrors().isEmpty(), qPrintable(SqlErrors().join('\n')));
}

void TestHistoryThreads::failedDeletionSentAgainThenHeld()
{
    const QString path = Path(QStringLiteral("keepcounts.db"));
    QVERIFY(olddb::Run(path, {olddb::kCountOld,
        "INSERT INTO MemberCountDaily (CountDate, RoomWxid, MemberCount) VALUES (20240301, '1001@chatroom', 30)",
        "CREATE TRIGGER keep BEFORE DELETE ON MemberCountDaily BEGIN SELECT RAISE(ABORT, 'kept'); END"}));
    CActiveReadThread reader;
    CActiveWriteThread writer;
    reader.SetDbInfo(path, QString());
    writer.SetDbInfo(path, QStringLiteral("keepcounts_writer"));
    QVERIFY(reader.OpenDb());
    QVERIFY(writer.OpenDb());
    connect(&writer, &CActiveWriteThread::sgnHisRoomDailyDataDeleted, &reader, &CActiveReadThread::DelUploadingDailyRoom);
    QSignalSpy days(&reader, &CActiveReadThread::sgnRoomDailysUploading);
    // The first tick announces A.
    reader.Tick(kNow);
    // Each accepted batch whose rows stay is sent again, up to the bound; then it is held.
    for (int i = 0; i < CActiveWriteThread::kMaxFailedDeletions + 3; ++i) {
        reader.Tick(kNow);
        // A delete is queued only when this iteration emitted a new batch.
        if (days.size() > i) {
            writer.DeleteRoomDaily(kA);
            writer.Tick(kNow);
        }
    }
    // The batch goes out kMaxFailedDeletions + 1 times: the first send and one resend per failed
    // deletion.
    QCOMPARE(days.size(), CActiveWriteThread::kMaxFailedDeletions + 1);
    // A single error line when the bound is reached.
    QCOMPARE(Logged(QStringLiteral("无法从本地删除")).size(), 1);
    // The trigger kept the count row throughout.
    QCOMPARE(olddb::Rows(path, QStringLiteral("MemberCountDaily")), 1);
    reader.CloseDb();
    writer.CloseDb();
}

void TestHistoryThreads::inviteRowsWithoutTimeLogged()
{
    const QString path = Path(QStringLiteral("invite_missing.db"));
    const QString insert = QStringLiteral("INSERT INTO tb_RoomInviteRecord (room_id, inviter_name, inviter_wxid, invitee_name,"
                                          " invitee_wxid, timestamp) VALUES (?, 'n', ?, 'n', ?, ?)");
    QString error;
    QVERIFY2(olddb::Run(path, {olddb::kRecordOld, insert, insert, insert, insert, insert}, &error,
                        {{}, {kA, "wxid_amy", "wxid_bob", 100}, {kA, "wxid_amy", QVariant(QVariant::String), 200},
                         {kA, QVariant(QVariant::String), "wxid_cat", 300}, {kA, "wxid_amy", "wxid_dan", ""},
                         {kA, "wxid_amy", "wxid_eve", "later"}}),
             qPrintable(error));
    CInviteReadThread reader;
    reader.SetDbPath(path, QString());
    QVERIFY(reader.OpenDb());
    QSignalSpy details(&reader, &CInviteReadThread::sgnInviteDetailUploading);
    reader.Tick(kNow);
    const QList<CLocalInviteDetail> list = details.first().at(1).value<QList<CLocalInviteDetail>>();
    // Only the complete row is sent; the others have a null invitee, a null inviter, an empty time
    // or a non-numeric time.
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().strInviteeWxid, QStringLiteral("wxid_bob"));
    // The four left-out rows are reported in one error line.
    QCOMPARE(Logged(QStringLiteral("4 条缺少邀请人、被邀请人或时间")).size(), 1);
    reader.CloseDb();
}

QTEST_GUILESS_MAIN(TestHistoryThreads)
#include "tst_historythreads.moc"

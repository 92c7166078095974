// The history reader and deleter threads on small files, without a server: what each tick
// builds, and what holds or drops a batch.

#include "olddb.h"
#include "testworld.h"

#include "active/activereadthread.h"
#include "active/activewritethread.h"
#include "invite/invitereadthread.h"
#include "invite/invitewritethread.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <hostlog.h>

namespace {
const QString kA = testworld::kRoomA; // four members in the test world
const QDateTime kNow(QDate(2026, 1, 5), QTime(10, 0));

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
    void roomDaysFillMissingDaysFromHost();
    void memberDaysCarryTimes();
    void unreadableJoinsLeftOut();
    void missingFileGivesNoSignal_data();
    void missingFileGivesNoSignal();
    void inviteSumsAndPairs();
    void inviteWriterDropsOtherTasks();
    void activeWriterKeepsMemberTablesTogether();

private:
    QString Path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }

    QTemporaryDir m_home;
    QTemporaryDir m_dir;
};

void TestHistoryThreads::initTestCase()
{
    QVERIFY(m_home.isValid());
    testworld::Setup(m_home);
}

void TestHistoryThreads::init()
{
    CHostLog::ClearMemory();
}

void TestHistoryThreads::roomDaysFillMissingDaysFromHost()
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
    reader.Tick(kNow);
    QCOMPARE(rooms.size(), 1);
    QCOMPARE(rooms.first().at(0).toStringList(), QStringList{kA});
    QCOMPARE(days.size(), 0);
    reader.Tick(kNow);
    QCOMPARE(days.size(), 1);
    const QList<CLocalRoomDaily> list = days.first().at(1).value<QList<CLocalRoomDaily>>();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0).date, QDate(2024, 3, 1));
    QCOMPARE(list.at(0).iMemberCount, 30);
    QCOMPARE(list.at(0).iLeaveCount, 1);
    // A day with joins but no member count carries the group's member count from the host.
    QCOMPARE(list.at(1).date, QDate(2024, 3, 2));
    QCOMPARE(list.at(1).iMemberCount, 4);
    QCOMPARE(list.at(1).iJoinCount, 2);
    QCOMPARE(list.at(1).iMsgCount, 10);
    QCOMPARE(list.at(1).iTalkerCount, 2);
    // In flight: nothing more until the deleter confirms.
    reader.Tick(kNow);
    reader.Tick(kNow);
    QCOMPARE(days.size(), 1);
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
    QCOMPARE(members.size(), 1);
    QCOMPARE(members.first().at(1).toString(), QStringLiteral("a"));
    const CLocalMemberDailyList list = members.first().at(2).value<CLocalMemberDailyList>();
    QVERIFY(list.dtFirstJoin.isNull());
    QCOMPARE(list.dtFirstMsg, QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    QCOMPARE(list.dtLastMsg, QDateTime(QDate(2024, 3, 5), QTime(21, 0)));
    QCOMPARE(list.listDailys.size(), 2);
    QCOMPARE(list.listDailys.at(0).date, QDate(2024, 3, 1));
    QCOMPARE(list.listDailys.at(0).iMsgCount, 7);
    reader.Tick(kNow);
    QCOMPARE(members.size(), 1);
    reader.DelUploadingDailyMember(kA, QStringLiteral("a"));
    reader.Tick(kNow);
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
    const QString active = Path(emptyFile ? QStringLiteral("empty_a.db") : QStringLiteral("none_a.db"));
    const QString invite = Path(emptyFile ? QStringLiteral("empty_i.db") : QStringLiteral("none_i.db"));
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
    for (int i = 0; i < 3; ++i) {
        activeReader.Tick(kNow);
        inviteReader.Tick(kNow);
    }
    for (QSignalSpy* spy : {&a1, &a2, &a3, &a4, &a5, &i1, &i2, &i3})
        QCOMPARE(spy->size(), 0);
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
    reader.Tick(kNow);
    QCOMPARE(sums.size(), 1);
    QCOMPARE(sums.first().at(0).toString(), kA);
    const QList<CLocalInviteSum> s = sums.first().at(1).value<QList<CLocalInviteSum>>();
    QCOMPARE(s.size(), 2);
    QCOMPARE(s.at(0).strInviterWxid, QStringLiteral("wxid_amy"));
    QCOMPARE(s.at(0).iInviteCount, 3);
    QCOMPARE(s.at(0).iInviteePeopleCount, 2);
    // An inviter whose only invitee is unresolved: one invitation, no people.
    QCOMPARE(s.at(1).strInviterWxid, QStringLiteral("wxid_bob"));
    QCOMPARE(s.at(1).iInviteCount, 1);
    QCOMPARE(s.at(1).iInviteePeopleCount, 0);
    const QList<CLocalInviteRelation> p = pairs.first().at(1).value<QList<CLocalInviteRelation>>();
    QCOMPARE(p.size(), 2); // amy-bob once, amy-cat once (trimmed); the unresolved row left out
    QCOMPARE(details.first().at(1).value<QList<CLocalInviteDetail>>().size(), 3);
    QCOMPARE(reader.UploadingRooms(), QStringList{kA});
    // The first group is held until its deletion is confirmed; then the next one is read.
    reader.Tick(kNow);
    QCOMPARE(sums.size(), 1);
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
    CDbTask other;
    other.iType = 0;
    other.mapParams.insert(QStringLiteral("room_wxid"), kA);
    writer.AddTask(other);
    writer.AddDeleteRoomTask(QString());
    QCOMPARE(writer.PendingTaskCount(), 1);
    writer.Tick(kNow);
    QCOMPARE(writer.PendingTaskCount(), 0);
    QCOMPARE(deleted.size(), 0);
    QCOMPARE(olddb::Rows(path, QStringLiteral("tb_RoomInviteRecord")), 1);
    writer.AddDeleteRoomTask(kA);
    writer.Tick(kNow);
    QCOMPARE(deleted.size(), 1);
    QCOMPARE(olddb::Rows(path, QStringLiteral("tb_RoomInviteRecord")), 0);
    QCOMPARE(olddb::Rows(path, QStringLiteral("tb_moniter_room")), 0);
    writer.CloseDb();
}

void TestHistoryThreads::activeWriterKeepsMemberTablesTogether()
{
    const QString path = Path(QStringLiteral("together.db"));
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
    QCOMPARE(writer.PendingTaskCount(), 1);
    writer.Tick(kNow);
    // The days could not go, so the member's times stay with them; nothing is confirmed.
    QCOMPARE(deleted.size(), 0);
    QCOMPARE(olddb::Rows(path, QStringLiteral("MemberInfo")), 1);
    QCOMPARE(olddb::Rows(path, QStringLiteral("MemberMsgDailySum")), 1);
    QVERIFY(olddb::Run(path, {"DROP TRIGGER keep"}));
    writer.DeleteMemberDaily(kA, QStringLiteral("a"));
    writer.Tick(kNow);
    QCOMPARE(deleted.size(), 1);
    QCOMPARE(olddb::Rows(path, QStringLiteral("MemberInfo")), 0);
    QCOMPARE(olddb::Rows(path, QStringLiteral("MemberMsgDailySum")), 0);
    writer.CloseDb();
}

QTEST_GUILESS_MAIN(TestHistoryThreads)
#include "tst_historythreads.moc"

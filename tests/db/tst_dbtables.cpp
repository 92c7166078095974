// The local store: connection, table base, the activity and invitation tables on small
// files of the older layouts, and moving the older databases aside.

#include "olddb.h"

#include "db/datamgr.h"
#include "db/dbconnection.h"
#include "db/dbjoinroom.h"
#include "db/dbleaveroom.h"
#include "db/dbmembercount.h"
#include "db/dbmemberinfo.h"
#include "db/dbmembermsg.h"
#include "db/dbmoniterroom.h"
#include "db/dbroominviterecord.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <hostlog.h>
#include <hostsettings.h>

#include <functional>
#include <memory>

namespace {
// Exercises the local database layer against throwaway files: CDBConnection's opening and
// statement checks, then each CDBTable subclass either created on an empty file or upgraded from
// an older layout that olddb::Run writes. It then checks the query helpers on small hand-built
// rows, and finally CDataMgr moving the older database files to their local names. init gives
// every test a new QTemporaryDir and clears the in-memory host log, which several tests read back
// to prove nothing was logged. Tables borrow the fixture's single connection from Open, and
// cleanup closes it and unregisters its name. kA and kB are the two group ids used as row keys.
const QString kA = QStringLiteral("1001@chatroom");
const QString kB = QStringLiteral("1002@chatroom");

// One upgrade case: the older CREATE statement, one row in that layout, the columns CheckTable
// must add, and a factory that builds the matching table on a connection; the caller owns what the
// factory returns.
struct TableCase
{
    QString oldLayout;
    QString insert;            // one row in the old layout
    QStringList addedColumns;  // columns the upgrade adds
    std::function<CDBTable*(CDBConnection*)> make;
};
} // namespace
// Registers TableCase with Qt's meta-type system so QTest::addColumn<TableCase> can carry it in
// data rows.
Q_DECLARE_METATYPE(TableCase)

class TestDbTables : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void openPath_data();
    void openPath();
    void statementGuards();
    void joinQuoted();
    void upgradeOlderTable_data();
    void upgradeOlderTable();
    void createOnNewFile();
    void firstTimes_data();
    void firstTimes();
    void dailyCountsAcrossYearEnd();
    void memberTimes();
    void joinMembersAndDelete();
    void talkerAndMessageCounts();
    void inviteQueries();
    void moveDbToLocal();
    void moveKeepsOlderFileWhenCopyFails();
    void uncountedRoomsGetCountRows();

private:
    // Absolute path inside this test's temporary directory; m_dir is recreated by init, so the
    // path is only meaningful within one test.
    QString Path(const QString& name) const { return m_dir->path() + QLatin1Char('/') + name; }
    // An open connection on a file, for the tables.
    CDBConnection* Open(const QString& file);

    // Replaced in every init, so each test starts with no database files at all.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The one connection the fixture owns; Open and openPath replace it, and cleanup must close it
    // and remove its QSqlDatabase name before the next test opens another.
    std::unique_ptr<CDBConnection> m_connection;
};

void TestDbTables::init()
{
    // A fresh directory per test, so file names can repeat across tests without seeing each
    // other's rows.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Emptied so that CHostLog::Texts only returns lines written by this test.
    CHostLog::ClearMemory();
}

void TestDbTables::cleanup()
{
    // The name must be read before reset destroys the object; the connection is then closed and
    // destroyed before removeDatabase, so no live handle still uses the name being removed.
    if (m_connection) {
        const QString name = m_connection->ConnectionName();
        m_connection->Close();
        m_connection.reset();
        QSqlDatabase::removeDatabase(name);
    }
    // Destroying the QTemporaryDir deletes everything the test wrote.
    m_dir.reset();
}

// Replaces any previous connection; on a rejected path it returns null but keeps the failed object
// in m_connection, so cleanup still closes and unregisters it.
CDBConnection* TestDbTables::Open(const QString& file)
{
    m_connection = std::make_unique<CDBConnection>();
    if (!m_connection->Open(Path(file)))
        return nullptr;
    return m_connection.get();
}

// relative is used exactly as given unless inTemp is set, in which case it is placed under the
// temporary directory. The three rejected rows are a bare file name, a name anchored at the root
// and a string of blanks; the accepted row needs two missing directories, a and b, to be created.
void TestDbTables::openPath_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("inTemp");
    QTest::addColumn<bool>("opened");
    QTest::newRow("name without directory") << "plain.db" << false << false;
    QTest::newRow("only separator first") << "/plain.db" << false << false;
    QTest::newRow("blank") << "   " << false << false;
    QTest::newRow("missing directory is created") << "a/b/c.db" << true << true;
}

void TestDbTables::openPath()
{
    QFETCH(QString, relative);
    QFETCH(bool, inTemp);
    QFETCH(bool, opened);
    const QString path = inTemp ? Path(relative) : relative;
    m_connection = std::make_unique<CDBConnection>();
    QCOMPARE(m_connection->Open(path), opened);
    // Path() is empty after a rejected Open and set after an accepted one.
    QCOMPARE(m_connection->Path().isEmpty(), !opened);
    if (opened) {
        QVERIFY(QFileInfo(path).dir().exists());
        // The connection name is the file path followed by an underscore and a suffix, e.g.
        // "<tmp>/a/b/c.db_…".
        QVERIFY(m_connection->ConnectionName().startsWith(path + QLatin1Char('_')));
    }
    // A rejected bare name must not leave plain.db behind in the working directory.
    QVERIFY(!QFile::exists(QStringLiteral("plain.db")));
}

// Checks the guards on CDBConnection's statement helpers: what Count, Select and Exec refuse, how
// table and column lookups match, and that a closed connection can be used again.
void TestDbTables::statementGuards()
{
    CDBConnection* c = Open(QStringLiteral("guards.db"));
    QVERIFY(c);
    QVERIFY(c->Exec(QStringLiteral("CREATE TABLE t (x INT)")));
    // Count only accepts a counting query: "select *" gives -1, while "select count(*)" on the
    // empty table gives 0.
    QCOMPARE(c->Count(QStringLiteral("select * from t")), -1);
    QCOMPARE(c->Count(QStringLiteral("select count(*) from t")), 0);
    QSqlQuery query;
    // Select refuses a statement that is not a read and leaves the query inactive.
    QVERIFY(!c->Select(QStringLiteral("UPDATE t SET x = 1"), query));
    QVERIFY(!query.isActive());
    // Exec refuses a SELECT even behind leading blanks, so reads must go through Select or Count.
    QVERIFY(!c->Exec(QStringLiteral("   select 1")));
    QVERIFY(c->TableExists(QStringLiteral("t")));
    QVERIFY(!c->TableExists(QStringLiteral("u")));
    QVERIFY(c->ColumnExists(QStringLiteral("t"), QStringLiteral("x")));
    // Column lookup is case-sensitive: x is found, X is not.
    QVERIFY(!c->ColumnExists(QStringLiteral("t"), QStringLiteral("X")));
    // Closed, then reopened on demand.
    const QString path = c->Path();
    c->Close();
    c->SetPath(path);
    // The count succeeds again after Close because the path was set back with SetPath.
    QCOMPARE(c->Count(QStringLiteral("select count(*) from t")), 0);
}

// Each id is wrapped in single quotes and the ids are joined by commas with no spaces, ready for
// an SQL IN list; an empty list gives an empty string.
void TestDbTables::joinQuoted()
{
    QCOMPARE(CDBTable::JoinQuoted({}), QString());
    QCOMPARE(CDBTable::JoinQuoted({kA}), QStringLiteral("'1001@chatroom'"));
    QCOMPARE(CDBTable::JoinQuoted({kA, kB}), QStringLiteral("'1001@chatroom','1002@chatroom'"));
}

// Seven rows, one per table class: the five activity tables each gain RoomName, tb_moniter_room
// gains room_name, and tb_RoomInviteRecord gains three columns.
void TestDbTables::upgradeOlderTable_data()
{
    QTest::addColumn<TableCase>("table");
    QTest::addRow("JoinRoomInfo") << TableCase{olddb::kJoinOld,
        "INSERT INTO JoinRoomInfo (RoomWxid, MemberWxid, OperateDate, OperateTime) VALUES ('1001@chatroom', 'wxid_a', 20240301, '2024-03-01 10:00:00.000')",
        {"RoomName"}, [](CDBConnection* c) { return new CDBJoinRoom(c); }};
    QTest::addRow("LeaveRoomInfo") << TableCase{olddb::kLeaveOld,
        "INSERT INTO LeaveRoomInfo (RoomWxid, MemberWxid, OperateDate, OperateTime) VALUES ('1001@chatroom', 'wxid_a', 20240301, '2024-03-01 10:00:00.000')",
        {"RoomName"}, [](CDBConnection* c) { return new CDBLeaveRoom(c); }};
    QTest::addRow("MemberCountDaily") << TableCase{olddb::kCountOld,
        "INSERT INTO MemberCountDaily (CountDate, RoomWxid, MemberCount) VALUES (20240301, '1001@chatroom', 42)",
        {"RoomName"}, [](CDBConnection* c) { return new CDBMemberCount(c); }};
    QTest::addRow("MemberInfo") << TableCase{olddb::kInfoOld,
        "INSERT INTO MemberInfo (RoomWxid, MemberWxid) VALUES ('1001@chatroom', 'wxid_a')",
        {"RoomName"}, [](CDBConnection* c) { return new CDBMemberInfo(c); }};
    QTest::addRow("MemberMsgDailySum") << TableCase{olddb::kMsgOld,
        "INSERT INTO MemberMsgDailySum (RoomWxid, MemberWxid, MsgDate, MsgCount) VALUES ('1001@chatroom', 'wxid_a', 20240301, 7)",
        {"RoomName"}, [](CDBConnection* c) { return new CDBMemberMsg(c); }};
    QTest::addRow("tb_moniter_room") << TableCase{olddb::kMoniterOld,
        "INSERT INTO tb_moniter_room (room_id, flag, timestamp) VALUES ('1001@chatroom', 1, 1700000000)",
        {"room_name"}, [](CDBConnection* c) { return new CDBMoniterRoom(c); }};
    QTest::addRow("tb_RoomInviteRecord") << TableCase{olddb::kRecordOld,
        "INSERT INTO tb_RoomInviteRecord (room_id, inviter_name, inviter_wxid, invitee_name, invitee_wxid, timestamp)"
        " VALUES ('1001@chatroom', 'Amy', 'wxid_amy', 'Bob', 'wxid_bob', 1700000000)",
        {"room_name", "invitee_name_guid", "invitee_name_order"}, [](CDBConnection* c) { return new CDBRoomInviteRecord(c); }};
}

void TestDbTables::upgradeOlderTable()
{
    QFETCH(TableCase, table);
    QString error;
    // The older table and its one row are written before the connection under test ever opens
    // old.db.
    QVERIFY2(olddb::Run(Path(QStringLiteral("old.db")), {table.oldLayout, table.insert}, &error), qPrintable(error));
    CDBConnection* c = Open(QStringLiteral("old.db"));
    QVERIFY(c);
    std::unique_ptr<CDBTable> t(table.make(c));
    // Precondition: none of the added columns exists yet, so only CheckTable can have added them.
    for (const QString& column : table.addedColumns)
        QVERIFY(!c->ColumnExists(t->TableName(), column));
    const int columnsBefore = olddb::Value(c->Path(), QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('%1')").arg(t->TableName())).toInt();

    t->CheckTable();
    for (const QString& column : table.addedColumns)
        QVERIFY2(c->ColumnExists(t->TableName(), column), qPrintable(column));
    const int columnsAfter = olddb::Value(c->Path(), QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('%1')").arg(t->TableName())).toInt();
    // Exactly the listed columns are added, e.g. before + 3 for tb_RoomInviteRecord; an extra or a
    // missing column fails.
    QCOMPARE(columnsAfter, columnsBefore + table.addedColumns.size());
    // The row inserted in the older layout survives the upgrade.
    QCOMPARE(t->Count(), 1);

    // Opening again adds nothing.
    t->CheckTable();
    // The second CheckTable leaves the column total unchanged.
    QCOMPARE(olddb::Value(c->Path(), QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('%1')").arg(t->TableName())).toInt(),
             columnsAfter);
    QCOMPARE(t->Count(), 1);
    // Neither CheckTable call wrote any info line; on failure the lines are printed.
    QVERIFY2(CHostLog::Texts(CHostLog::Info).isEmpty(), qPrintable(CHostLog::Texts(CHostLog::Info).join('\n')));
    // The upgrade gives the existing invite row an invitee_name_order of 1.
    if (t->TableName() == QLatin1String("tb_RoomInviteRecord"))
        QCOMPARE(olddb::Value(c->Path(), QStringLiteral("SELECT invitee_name_order FROM tb_RoomInviteRecord")).toInt(), 1);
}

// On an empty file every table reports Count -1 while it does not exist, CheckTable creates it and
// Count becomes 0; DropTable then removes the first one again.
void TestDbTables::createOnNewFile()
{
    CDBConnection* c = Open(QStringLiteral("new.db"));
    QVERIFY(c);
    std::vector<std::unique_ptr<CDBTable>> tables;
    tables.emplace_back(new CDBJoinRoom(c));
    tables.emplace_back(new CDBLeaveRoom(c));
    tables.emplace_back(new CDBMemberCount(c));
    tables.emplace_back(new CDBMemberInfo(c));
    tables.emplace_back(new CDBMemberMsg(c));
    tables.emplace_back(new CDBMoniterRoom(c));
    tables.emplace_back(new CDBRoomInviteRecord(c));
    for (auto& t : tables) {
        QCOMPARE(t->Count(), -1);
        t->CheckTable();
        QVERIFY(t->IsTableExist());
        QCOMPARE(t->Count(), 0);
    }
    tables.front()->DropTable();
    QVERIFY(!tables.front()->IsTableExist());
    // Creating and dropping all seven tables wrote no info line.
    QVERIFY(CHostLog::Texts(CHostLog::Info).isEmpty());
    // A table without a connection does nothing.
    CDBJoinRoom loose;
    loose.CheckTable();
    // Count gives the same -1 as for a table that does not exist.
    QCOMPARE(loose.Count(), -1);
}

// Each row names a table, the times inserted for group A and the expected earliest one. The
// "never" value 2000-01-01 00:00:00.000 is skipped for joins, leaving no entry for A, but is an
// ordinary time for MemberMsgDailySum; unparsable strings are skipped in the join and count
// tables.
void TestDbTables::firstTimes_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("times"); // group A's moments, in insertion order
    QTest::addColumn<QString>("expected");  // empty: no entry for A
    const QString never = QStringLiteral("2000-01-01 00:00:00.000");
    QTest::newRow("joins all never: no entry") << "JoinRoomInfo" << QStringList{never} << QString();
    QTest::newRow("joins earliest") << "JoinRoomInfo"
                                    << QStringList{"2024-03-02 09:00:00.000", "2024-03-01 10:00:00.000"}
                                    << "2024-03-01 10:00:00.000";
    QTest::newRow("messages never takes part") << "MemberMsgDailySum" << QStringList{never} << never;
    QTest::newRow("malformed time takes no part") << "JoinRoomInfo"
                                                  << QStringList{"garbage", "2024-03-05 08:00:00.000"}
                                                  << "2024-03-05 08:00:00.000";
    QTest::newRow("malformed count time takes no part") << "MemberCountDaily"
                                                        << QStringList{"2024/03/01", "2024-03-07 08:00:00.000"}
                                                        << "2024-03-07 08:00:00.000";
}

void TestDbTables::firstTimes()
{
    QFETCH(QString, table);
    QFETCH(QStringList, times);
    QFETCH(QString, expected);
    const QString path = Path(QStringLiteral("first.db"));
    // All three older tables are created whatever the row, and the two not under test stay empty.
    QStringList statements{olddb::kJoinOld, olddb::kMsgOld, olddb::kCountOld};
    // One empty bind list per CREATE statement, keeping binds aligned with statements by index.
    QList<QVariantList> binds{{}, {}, {}};
    for (int i = 0; i < times.size(); ++i) {
        if (table == QLatin1String("JoinRoomInfo"))
            statements << "INSERT INTO JoinRoomInfo (RoomWxid, MemberWxid, OperateTime) VALUES (?, ?, ?)";
        else if (table == QLatin1String("MemberMsgDailySum"))
            statements << "INSERT INTO MemberMsgDailySum (RoomWxid, MemberWxid, MsgDate, FirstMsgTime) VALUES (?, ?, 20240301, ?)";
        else
            statements << "INSERT INTO MemberCountDaily (RoomWxid, CountDate, FirstUpdateTime) VALUES (?, ?, ?)";
        // Each insert binds group A, a distinct second key and the time; the count table's second
        // key is CountDate 20240301 + i, so with two times the rows fall on 20240301 and 20240302.
        binds << QVariantList{kA, table == QLatin1String("MemberCountDaily") ? QVariant(20240301 + i)
                                                                           : QVariant(QStringLiteral("m%1").arg(i)),
                              times.at(i)};
    }
    QString error;
    QVERIFY2(olddb::Run(path, statements, &error, binds), qPrintable(error));
    CDBConnection* c = Open(QStringLiteral("first.db"));
    QMap<QString, QDateTime> first;
    // Only the chosen table is queried, through a temporary table object on the open connection.
    if (table == QLatin1String("JoinRoomInfo"))
        first = CDBJoinRoom(c).GetRoomFirstTimes();
    else if (table == QLatin1String("MemberMsgDailySum"))
        first = CDBMemberMsg(c).GetRoomFirstTimes();
    else
        first = CDBMemberCount(c).GetRoomFirstTimes();
    if (expected.isEmpty()) {
        QVERIFY(first.isEmpty());
    } else {
        QCOMPARE(first.size(), 1);
        // The expected string is parsed with the same millisecond format the rows were written in.
        QCOMPARE(first.value(kA), QDateTime::fromString(expected, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    }
}

// Joins on 20231231 (b and c) and 20240101 (a) give counts 2 and 1 keyed by date string;
// "20231231" sorts before "20240101", so the map order follows the calendar across the year end.
// B's join on 20231231 is not counted for A.
void TestDbTables::dailyCountsAcrossYearEnd()
{
    const QString path = Path(QStringLiteral("days.db"));
    QString error;
    QVERIFY2(olddb::Run(path, {olddb::kJoinOld, olddb::kLeaveOld,
        "INSERT INTO JoinRoomInfo (RoomWxid, MemberWxid, OperateDate, OperateTime) VALUES ('1001@chatroom', 'a', 20240101, '2024-01-01 08:00:00.000')",
        "INSERT INTO JoinRoomInfo (RoomWxid, MemberWxid, OperateDate, OperateTime) VALUES ('1001@chatroom', 'b', 20231231, '2023-12-31 08:00:00.000')",
        "INSERT INTO JoinRoomInfo (RoomWxid, MemberWxid, OperateDate, OperateTime) VALUES ('1001@chatroom', 'c', 20231231, '2023-12-31 09:00:00.000')",
        "INSERT INTO JoinRoomInfo (RoomWxid, MemberWxid, OperateDate, OperateTime) VALUES ('1002@chatroom', 'c', 20231231, '2023-12-31 09:00:00.000')",
        "INSERT INTO LeaveRoomInfo (RoomWxid, MemberWxid, OperateDate, OperateTime) VALUES ('1001@chatroom', 'c', 20240102, '2024-01-02 09:00:00.000')"},
        &error), qPrintable(error));
    CDBConnection* c = Open(QStringLiteral("days.db"));
    const QMap<QString, int> joins = CDBJoinRoom(c).GetDailyCounts(kA);
    QCOMPARE(joins.keys(), (QStringList{"20231231", "20240101"}));
    QCOMPARE(joins.values(), (QList<int>{2, 1}));
    // Leaves are counted apart from joins: only c's leave on 20240102.
    QCOMPARE(CDBLeaveRoom(c).GetDailyCounts(kA), (QMap<QString, int>{{"20240102", 1}}));
    // Each group with joins is listed once, A before B.
    QCOMPARE(CDBJoinRoom(c).GetRoomList(), (QStringList{kA, kB}));
}

void TestDbTables::memberTimes()
{
    const QString path = Path(QStringLiteral("info.db"));
    QString error;
    QVERIFY2(olddb::Run(path, {olddb::kInfoOld,
        "INSERT INTO MemberInfo (RoomWxid, MemberWxid, FirstMsgTime, LastMsgTime) VALUES ('1001@chatroom', 'a', '2024-03-01 10:00:00.123', '2024-04-01 18:30:00.000')"},
        &error), qPrintable(error));
    CDBConnection* c = Open(QStringLiteral("info.db"));
    CDBMemberInfo info(c);
    // Default FirstJoinTime is "never": a null time, not 1 January 2000.
    QVERIFY(info.GetFirstJoinTime(kA, QStringLiteral("a")).isNull());
    // Milliseconds are kept: ".123" becomes QTime(10, 0, 0, 123).
    QCOMPARE(info.GetFirstMsgTime(kA, QStringLiteral("a")), QDateTime(QDate(2024, 3, 1), QTime(10, 0, 0, 123)));
    QCOMPARE(info.GetLastMsgTime(kA, QStringLiteral("a")), QDateTime(QDate(2024, 4, 1), QTime(18, 30)));
    // A member with no row gives a null time, not a default date.
    QVERIFY(info.GetFirstMsgTime(kA, QStringLiteral("nobody")).isNull());
    QVERIFY(info.DeleteMember(kA, QStringLiteral("a")));
    // DeleteMember removed the only row.
    QCOMPARE(info.Count(), 0);
}

void TestDbTables::joinMembersAndDelete()
{
    const QString path = Path(QStringLiteral("join.db"));
    // A group id with a single quote; it is bound as a parameter when inserted.
    const QString quoted = QStringLiteral("o'brien@chatroom");
    QString error;
    QVERIFY2(olddb::Run(path, {olddb::kJoinOld,
        "INSERT INTO JoinRoomInfo (RoomWxid, MemberWxid, OperateDate, OperateTime) VALUES ('1001@chatroom', 'b', 20240301, '2024-03-01 10:00:00.000')",
        "INSERT INTO JoinRoomInfo (RoomWxid, MemberWxid, OperateDate, OperateTime) VALUES ('1001@chatroom', 'a', 20240302, '2024-03-02 11:00:00.000')",
        "INSERT INTO JoinRoomInfo (RoomWxid, MemberWxid, OperateDate, OperateTime) VALUES (?, 'a', 20240302, '2024-03-02 11:00:00.000')"},
        &error, {{}, {}, {}, {quoted}}), qPrintable(error));
    CDBConnection* c = Open(QStringLiteral("join.db"));
    CDBJoinRoom joins(c);
    // Only A's two rows, latest first: a joined on 2024-03-02 is at index 0 and b, on 2024-03-01,
    // at index 1.
    const QList<CLocalEnterRoom> members = joins.GetMembers(kA);
    QCOMPARE(members.size(), 2);
    QCOMPARE(members.at(0).strMemberWxid, QStringLiteral("a"));
    QCOMPARE(members.at(0).strRoomWxid, kA);
    // No inviter was inserted, yet the field comes back as an empty QString rather than a null
    // one.
    QVERIFY(members.at(0).strInviterWxid.isEmpty());
    QVERIFY(!members.at(0).strInviterWxid.isNull());
    QCOMPARE(members.at(1).dtTime, QDateTime(QDate(2024, 3, 1), QTime(10, 0)));

    // An empty id deletes nothing; an id with a quote is a value, not SQL.
    QVERIFY(!joins.DeleteRoom(QString()));
    // Still 3 rows: A's two plus the quoted group's one.
    QCOMPARE(joins.Count(), 3);
    QCOMPARE(joins.GetMembers(quoted).size(), 1);
    QVERIFY(joins.DeleteRoom(quoted));
    // Only the quoted group's row went, leaving A's two.
    QCOMPARE(joins.Count(), 2);
    QVERIFY(joins.DeleteRoom(kA));
    QCOMPARE(joins.Count(), 0);
    QVERIFY(CHostLog::Texts(CHostLog::Info).isEmpty());
}

// Checks the message-day and member-count queries on two groups' rows, then a member's deletion.
void TestDbTables::talkerAndMessageCounts()
{
    const QString path = Path(QStringLiteral("msg.db"));
    QString error;
    QVERIFY2(olddb::Run(path, {olddb::kMsgOld, olddb::kCountOld,
        "INSERT INTO MemberMsgDailySum (RoomWxid, MemberWxid, MsgDate, MsgCount) VALUES ('1001@chatroom', 'a', 20240301, 5)",
        "INSERT INTO MemberMsgDailySum (RoomWxid, MemberWxid, MsgDate, MsgCount) VALUES ('1001@chatroom', 'b', 20240301, 2)",
        "INSERT INTO MemberMsgDailySum (RoomWxid, MemberWxid, MsgDate, MsgCount) VALUES ('1001@chatroom', 'a', 20240302, 1)",
        "INSERT INTO MemberMsgDailySum (RoomWxid, MemberWxid, MsgDate, MsgCount) VALUES ('1002@chatroom', 'c', 20240301, 9)",
        "INSERT INTO MemberCountDaily (CountDate, RoomWxid, MemberCount) VALUES (20240302, '1001@chatroom', 40)",
        "INSERT INTO MemberCountDaily (CountDate, RoomWxid, MemberCount) VALUES (20240301, '1001@chatroom', 38)"},
        &error), qPrintable(error));
    CDBConnection* c = Open(QStringLiteral("msg.db"));
    CDBMemberMsg msgs(c);
    // Counts are summed per day: 5 + 2 = 7 on 20240301 and 1 on 20240302; B's 9 is not included.
    QCOMPARE(msgs.GetDailyMsgCounts(kA), (QMap<QString, int>{{"20240301", 7}, {"20240302", 1}}));
    // Talkers are the distinct members with a row that day: a and b, then a alone.
    QCOMPARE(msgs.GetDailyTalkerCounts(kA), (QMap<QString, int>{{"20240301", 2}, {"20240302", 1}}));
    QCOMPARE(msgs.GetMemberDailyMsgCounts(kA, QStringLiteral("a")), (QMap<QString, int>{{"20240301", 5}, {"20240302", 1}}));
    const QList<QPair<QString, QString>> pairs{{kA, "a"}, {kA, "b"}, {kB, "c"}};
    // Each group-member pair once, ordered A-a, A-b, B-c.
    QCOMPARE(msgs.GetRoomMembers(), pairs);
    // Keyed by date string in ascending order, although the rows were inserted newest first.
    QCOMPARE(CDBMemberCount(c).GetMemberCounts(kA), (QMap<QString, int>{{"20240301", 38}, {"20240302", 40}}));
    QVERIFY(msgs.DeleteMember(kA, QStringLiteral("a")));
    // Removing a's two rows leaves b's row in A and c's row in B.
    QCOMPARE(msgs.Count(), 2);
}

void TestDbTables::inviteQueries()
{
    const QString path = Path(QStringLiteral("invite.db"));
    // Noon UTC on 2024-05-01 as Unix seconds; later rows use t1 + 60 and t1 + 120.
    const qint64 t1 = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
    const QString insert = QStringLiteral("INSERT INTO tb_RoomInviteRecord (room_id, inviter_name, inviter_wxid, invitee_name,"
                                          " invitee_wxid, timestamp) VALUES (?, 'n', ?, 'n', ?, ?)");
    QString error;
    // A gets five rows: two identical amy-to-bob pairs, amy to cat, a null inviter and a blank
    // inviter; B gets one row whose invitee id has surrounding blanks.
    QVERIFY2(olddb::Run(path, {olddb::kRecordOld, olddb::kMoniterOld, insert, insert, insert, insert, insert, insert},
                        &error,
                        {{}, {}, {kA, "wxid_amy", "wxid_bob", t1}, {kA, "wxid_amy", "wxid_bob", t1 + 60},
                         {kA, "wxid_amy", "wxid_cat", t1 + 120}, {kA, QVariant(QVariant::String), "wxid_dan", t1},
                         {kA, "  ", "wxid_eve", t1}, {kB, "wxid_bob", " wxid_cat ", t1}}),
             qPrintable(error));
    CDBConnection* c = Open(QStringLiteral("invite.db"));
    CDBRoomInviteRecord records(c);
    QCOMPARE(records.GetRoomList(), (QStringList{kA, kB}));
    // Rows without an inviter are not counted; a repeated pair counts twice as invitations, once as people.
    QCOMPARE(records.GetInviteCounts(kA), (QMap<QString, int>{{"wxid_amy", 3}}));
    // Invitees are counted as distinct people: bob and cat give 2.
    QCOMPARE(records.GetInviteePeopleCounts(kA), (QMap<QString, int>{{"wxid_amy", 2}}));
    // B's padded invitee still counts as one person.
    QCOMPARE(records.GetInviteePeopleCounts(kB), (QMap<QString, int>{{"wxid_bob", 1}}));
    const QList<CLocalInviteRelation> relations = records.GetInviteRelations(kA);
    // Five rows of A give four relations: the repeated pair appears once.
    QCOMPARE(relations.size(), 4);
    const QList<CLocalInviteDetail> details = records.GetInviteDetails(kA);
    // Details keep all five of A's rows, the two inviterless ones included.
    QCOMPARE(details.size(), 5);
    // Still listed, with an empty inviter.
    QVERIFY(details.at(0).strInviterWxid.isEmpty());
    // Index 2 is the first amy-to-bob row, stamped t1.
    const CLocalInviteDetail& first = details.at(2);
    QCOMPARE(first.strInviterWxid, QStringLiteral("wxid_amy"));
    QCOMPARE(first.strInviteeWxid, QStringLiteral("wxid_bob"));
    // Stored Unix seconds come back converted to local time, not as UTC.
    QCOMPARE(first.dtTime, QDateTime::fromSecsSinceEpoch(t1).toLocalTime());
    QCOMPARE(first.dtTime.timeSpec(), Qt::LocalTime);

    QVERIFY(records.DeleteRoom(kA));
    // Only B's row remains.
    QCOMPARE(records.Count(), 1);
    // No monitor row was ever inserted for A, yet DeleteRoom still reports success.
    QVERIFY(CDBMoniterRoom(c).DeleteRoom(kA));
}

void TestDbTables::moveDbToLocal()
{
    // Points the data manager at the temporary directory before any of its paths are used.
    CHostSettings::SetDataDir(m_dir->path());
    CDataMgr* data = CDataMgr::Instance();
    QVERIFY(QDir().mkpath(CDataMgr::DbDir()));
    QString error;
    QVERIFY2(olddb::Run(CDataMgr::ActiveDbPath(), {olddb::kJoinOld}, &error), qPrintable(error));
    QVERIFY2(olddb::Run(CDataMgr::InviteDbPath(), {olddb::kRecordOld}, &error), qPrintable(error));
    // Raw bytes of the older file, to prove the local copy is byte-for-byte the same.
    QFile original(CDataMgr::ActiveDbPath());
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    original.close();

    QVERIFY(data->IsActiveDbExist());
    QVERIFY(!data->IsActiveLocalDbExist());
    QVERIFY(data->ActiveLocalDbPath().endsWith(QStringLiteral("/RoomActiveStatistic_local.db")));
    // Each move leaves nothing at the older path, a *_backup.db beside it and the *_local.db copy.
    QVERIFY(data->MoveActiveDbToLocal());
    QVERIFY(data->MoveInviteDbToLocal());
    QVERIFY(!data->IsActiveDbExist());
    QVERIFY(!data->IsInviteDbExist());
    QVERIFY(data->IsActiveLocalDbExist());
    QVERIFY(data->IsInviteLocalDbExist());
    QVERIFY(QFile::exists(CDataMgr::DbDir() + QStringLiteral("/RoomActiveStatistic_backup.db")));
    QVERIFY(QFile::exists(CDataMgr::DbDir() + QStringLiteral("/RoomInvite_backup.db")));
    QFile local(data->ActiveLocalDbPath());
    QVERIFY(local.open(QIODevice::ReadOnly));
    QCOMPARE(local.readAll(), bytes);
    // Nothing to move a second time.
    QVERIFY(!data->MoveActiveDbToLocal());
}

void TestDbTables::moveKeepsOlderFileWhenCopyFails()
{
    CHostSettings::SetDataDir(m_dir->path());
    CDataMgr* data = CDataMgr::Instance();
    QVERIFY(QDir().mkpath(CDataMgr::DbDir()));
    QString error;
    QVERIFY2(olddb::Run(CDataMgr::ActiveDbPath(), {olddb::kJoinOld}, &error), qPrintable(error));
    // Something that is not a file already holds the history copy's name: the copy fails.
    QVERIFY(QDir().mkpath(data->ActiveLocalDbPath()));
    // The move reports failure, the older file stays where it was and an error line is logged.
    QVERIFY(!data->MoveActiveDbToLocal());
    QVERIFY(data->IsActiveDbExist());
    QVERIFY(!CHostLog::Texts(CHostLog::Error).isEmpty());
}

// Checks that AddUncountedRooms gives count rows only to a group that has none, for each day it
// has joins or messages, and that a second call adds nothing.
void TestDbTables::uncountedRoomsGetCountRows()
{
    const QString path = Path(QStringLiteral("uncounted.db"));
    QString error;
    QVERIFY2(olddb::Run(path, {olddb::kJoinOld, olddb::kCountOld, olddb::kMsgOld,
        "INSERT INTO MemberCountDaily (CountDate, RoomWxid, MemberCount) VALUES (20240301, '1001@chatroom', 30)",
        "INSERT INTO JoinRoomInfo (RoomWxid, MemberWxid, OperateDate, OperateTime) VALUES ('1001@chatroom', 'a', 20240302, '2024-03-02 09:00:00.000')",
        "INSERT INTO JoinRoomInfo (RoomWxid, MemberWxid, OperateDate, OperateTime) VALUES ('1002@chatroom', 'b', 20240302, '2024-03-02 09:00:00.000')",
        "INSERT INTO JoinRoomInfo (RoomWxid, MemberWxid, OperateDate, OperateTime) VALUES (NULL, 'c', 20240302, '2024-03-02 09:00:00.000')",
        "INSERT INTO MemberMsgDailySum (RoomWxid, MemberWxid, MsgDate, MsgCount) VALUES ('1002@chatroom', 'b', 20240302, 4)",
        "INSERT INTO MemberMsgDailySum (RoomWxid, MemberWxid, MsgDate, MsgCount) VALUES ('1002@chatroom', 'd', 20240303, 3)"},
        &error), qPrintable(error));
    CDBConnection* c = Open(QStringLiteral("uncounted.db"));
    CDBMemberCount counts(c);
    QVERIFY(counts.AddUncountedRooms());
    // Only the group without any count, one row per day it has, count unknown (0).
    QCOMPARE(counts.GetRoomList(), (QStringList{kA, kB}));
    // A already had a count, so its join day 20240302 gets no row.
    QCOMPARE(counts.GetMemberCounts(kA), (QMap<QString, int>{{"20240301", 30}}));
    // B's days come from its join (20240302) and its messages (20240302, 20240303), one row each.
    QCOMPARE(counts.GetMemberCounts(kB), (QMap<QString, int>{{"20240302", 0}, {"20240303", 0}}));
    QVERIFY(counts.AddUncountedRooms());
    // The second call added nothing: A's 1 row plus B's 2.
    QCOMPARE(olddb::Rows(path, QStringLiteral("MemberCountDaily")), 3);
}

QTEST_GUILESS_MAIN(TestDbTables)
#include "tst_dbtables.moc"

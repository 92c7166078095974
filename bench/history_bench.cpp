// history_bench: writes a year of activity and invitation history for 300 groups in the
// older database layouts, then runs the plugin's history readers and deleters against the
// real statserver on loopback, tick after tick without the one-second pace, until both files
// are empty. Prints rows per second and the number of ticks (the upload's length in seconds
// at the plugin's real pace of one batch a second). Not part of ctest.
//
// history_bench [--groups N] [--days N] [--talkers N]

#include "statserverfixture.h"

#include "active/activelogicmgr.h"
#include "active/activereadthread.h"
#include "active/activewritethread.h"
#include "db/datamgr.h"
#include "invite/invitelogicmgr.h"
#include "invite/invitereadthread.h"
#include "invite/invitewritethread.h"
#include "server/logicmgr.h"
#include "server/statistichttpmgr.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <hostsettings.h>
#include <vnsimulator.h>

#include <cstdio>
#include <random>

namespace {
// Sizes of the written history; main overwrites each from a --groups, --days or --talkers pair.
struct Options
{
    int groups = 300;
    int days = 365;
    // Candidate talkers per group; each has a 55% chance of a message row on any day, and each
    // gets one MemberInfo row.
    int talkers = 5;
};

// The logged-in account of the simulated host, for which the fixture issues the token.
const QString kOperator = QStringLiteral("wxid_bench_op");

// The same g gives the same room id in both files, so invites and activity refer to the same
// groups.
QString Room(int g)
{
    return QStringLiteral("%1@chatroom").arg(30000000 + g);
}

// Binds the values by position and runs the prepared query. On failure it prints the driver's
// error and returns false, which callers add to their row count as 0.
bool Exec(QSqlQuery& q, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (q.exec())
        return true;
    std::fprintf(stderr, "history_bench: %s\n", qPrintable(q.lastError().text()));
    return false;
}

// Returns the number of rows written to both files.
qint64 WriteHistory(const Options& o, const QString& activePath, const QString& invitePath)
{
    // Fixed seed, so the same options always write the same history; the invite file continues the
    // same random stream.
    std::mt19937 rnd(7);
    qint64 rows = 0;
    // Days run from first to first + days - 1, so the history ends yesterday and today holds no
    // rows.
    const QDate first = QDate::currentDate().addDays(-o.days);
    {
        // A connection name of its own, removed once the block has released its handle, so it
        // never meets the plugin's connections.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_active"));
        db.setDatabaseName(activePath);
        db.open();
        // Tables in the older activity layout; the columns the inserts below leave out take these
        // defaults.
        for (const char* sql :
             {"CREATE TABLE JoinRoomInfo (RoomWxid TEXT, MemberWxid TEXT, MemberName TEXT, OperateType INT DEFAULT 1,"
              " OperateDate INT DEFAULT 20000101, OperateTime DATETIME DEFAULT '2000-01-01 00:00:00.000',"
              " PRIMARY KEY(RoomWxid,MemberWxid,OperateTime))",
              "CREATE TABLE LeaveRoomInfo (RoomWxid TEXT, MemberWxid TEXT, MemberName TEXT, MemberUserName TEXT,"
              " OperateType INT DEFAULT 1, OperateDate INT DEFAULT 20000101,"
              " OperateTime DATETIME DEFAULT '2000-01-01 00:00:00.000', PRIMARY KEY(RoomWxid,MemberWxid,OperateTime))",
              "CREATE TABLE MemberCountDaily (CountDate INT, RoomWxid TEXT, MemberCount INT DEFAULT(0),"
              " FirstUpdateTime DATETIME, LastUpdateTime DATETIME, UpdateCount INT DEFAULT(0), PRIMARY KEY (CountDate,RoomWxid))",
              "CREATE TABLE MemberInfo (RoomWxid TEXT, MemberWxid TEXT, MemberName TEXT,"
              " FirstMsgTime DATETIME DEFAULT '2000-01-01 00:00:00.000', LastMsgTime DATETIME DEFAULT '2000-01-01 00:00:00.000',"
              " FirstJoinTime DATETIME DEFAULT '2000-01-01 00:00:00.000', LastJoinTime DATETIME DEFAULT '2000-01-01 00:00:00.000',"
              " FirstLeaveTime DATETIME DEFAULT '2000-01-01 00:00:00.000', LastLeaveTime DATETIME DEFAULT '2000-01-01 00:00:00.000',"
              " PRIMARY KEY (RoomWxid,MemberWxid))",
              "CREATE TABLE MemberMsgDailySum (RoomWxid TEXT, MemberWxid TEXT, MemberName TEXT, MsgDate INT DEFAULT 20000101,"
              " MsgCount INT DEFAULT 0, FirstMsgTime DATETIME DEFAULT '2000-01-01 00:00:00.000',"
              " LastMsgTime DATETIME DEFAULT '2000-01-01 00:00:00.000', PRIMARY KEY (RoomWxid,MemberWxid,MsgDate))"})
            db.exec(QString::fromLatin1(sql));
        // One transaction around every insert; otherwise SQLite would commit, with a disk sync,
        // after each row.
        db.transaction();
        QSqlQuery count(db), msg(db), info(db), join(db), leave(db);
        count.prepare(QStringLiteral("INSERT INTO MemberCountDaily (CountDate, RoomWxid, MemberCount, FirstUpdateTime) VALUES (?, ?, ?, ?)"));
        msg.prepare(QStringLiteral("INSERT INTO MemberMsgDailySum (RoomWxid, MemberWxid, MsgDate, MsgCount, FirstMsgTime, LastMsgTime) VALUES (?, ?, ?, ?, ?, ?)"));
        info.prepare(QStringLiteral("INSERT INTO MemberInfo (RoomWxid, MemberWxid, FirstMsgTime, LastMsgTime, FirstJoinTime) VALUES (?, ?, ?, ?, ?)"));
        // OR IGNORE drops a row whose (room, member, time) key already exists instead of failing
        // the insert.
        join.prepare(QStringLiteral("INSERT OR IGNORE INTO JoinRoomInfo (RoomWxid, MemberWxid, OperateDate, OperateTime) VALUES (?, ?, ?, ?)"));
        leave.prepare(QStringLiteral("INSERT OR IGNORE INTO LeaveRoomInfo (RoomWxid, MemberWxid, OperateDate, OperateTime) VALUES (?, ?, ?, ?)"));
        // Times are written as text with milliseconds, the same form as the DATETIME defaults in
        // the schema.
        const QString fmt = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
        for (int g = 0; g < o.groups; ++g) {
            const QString room = Room(g);
            // The starting size is 20 to 499. Each day it moves by -1, 0 or +1 and never drops
            // below 5.
            int members = 20 + int(rnd() % 480);
            for (int d = 0; d < o.days; ++d) {
                const QDate day = first.addDays(d);
                // The day's year, month and day digits run together as one integer, the form of
                // CountDate, MsgDate and OperateDate.
                const int key = day.toString(QStringLiteral("yyyyMMdd")).toInt();
                const QDateTime morning(day, QTime(8, 0));
                members = qMax(5, members + int(rnd() % 3) - 1);
                rows += Exec(count, {key, room, members, morning.toString(fmt)});
                for (int t = 0; t < o.talkers; ++t) {
                    if (rnd() % 100 < 55) {
                        // Within ten hours after 08:00. The last message is up to an hour after
                        // the first.
                        const QDateTime at = morning.addSecs(rnd() % 36000);
                        rows += Exec(msg, {room, QStringLiteral("wxid_t%1_%2").arg(g).arg(t), key, 1 + int(rnd() % 40),
                                           at.toString(fmt), at.addSecs(rnd() % 3600).toString(fmt)});
                    }
                }
                // Joins on about half the days and leaves on about 30%. The member id carries
                // group and day, so it is unique per group and day.
                if (rnd() % 100 < 50)
                    rows += Exec(join, {room, QStringLiteral("wxid_j%1_%2").arg(g).arg(d), key,
                                        morning.addSecs(rnd() % 36000).toString(fmt)});
                if (rnd() % 100 < 30)
                    rows += Exec(leave, {room, QStringLiteral("wxid_l%1_%2").arg(g).arg(d), key,
                                         morning.addSecs(rnd() % 36000).toString(fmt)});
            }
            // First message at 09:00 on the first day, last on the final day, first join ten days
            // before the history starts.
            for (int t = 0; t < o.talkers; ++t) {
                const QDateTime start(first, QTime(9, 0));
                rows += Exec(info, {room, QStringLiteral("wxid_t%1_%2").arg(g).arg(t), start.toString(fmt),
                                    start.addDays(o.days - 1).toString(fmt), start.addDays(-10).toString(fmt)});
            }
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_active"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_invite"));
        db.setDatabaseName(invitePath);
        db.open();
        // The monitored-room table is created but left empty. Invite records leave flag at its
        // default 0.
        db.exec(QStringLiteral("CREATE TABLE tb_moniter_room (room_id TEXT PRIMARY KEY UNIQUE, flag INT, timestamp DATETIME NOT NULL)"));
        db.exec(QStringLiteral("CREATE TABLE tb_RoomInviteRecord (ID INTEGER PRIMARY KEY AUTOINCREMENT, room_id TEXT NOT NULL,"
                               " inviter_name TEXT NOT NULL, inviter_wxid TEXT NULL, invitee_name TEXT NOT NULL, invitee_wxid TEXT NULL,"
                               " timestamp DATETIME NOT NULL, raw_invite_msg TEXT NULL, flag INT default(0))"));
        db.transaction();
        QSqlQuery rec(db);
        rec.prepare(QStringLiteral("INSERT INTO tb_RoomInviteRecord (room_id, inviter_name, inviter_wxid, invitee_name, invitee_wxid, timestamp)"
                                   " VALUES (?, 'n', ?, 'n', ?, ?)"));
        // Invite timestamps are integer seconds since the epoch, not text: day d at 09:00 plus up
        // to ten hours.
        const qint64 start = QDateTime(first, QTime(9, 0)).toSecsSinceEpoch();
        for (int g = 0; g < o.groups; ++g) {
            for (int d = 0; d < o.days; ++d) {
                // About half the group-days get one invite. The invitee id is the one the join
                // rows use for the same group and day, and the inviter is one of that group's
                // talkers.
                if (rnd() % 100 < 50)
                    rows += Exec(rec, {Room(g), QStringLiteral("wxid_t%1_%2").arg(g).arg(rnd() % o.talkers),
                                       QStringLiteral("wxid_j%1_%2").arg(g).arg(d), start + d * 86400 + qint64(rnd() % 36000)});
            }
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_invite"));
    return rows;
}

// Runs a local event loop in 1 ms slices until the HTTP manager reports no pending request, so the
// answers to a tick's uploads are handled before main drains the write threads.
void WaitAnswers()
{
    QEventLoop loop;
    while (CStatisticHttpMgr::Instance()->PendingCount() > 0) {
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options o;
    const QStringList args = app.arguments();
    // Arguments are read in name-value pairs. An unknown name is skipped with its value, and a
    // trailing name without a value is ignored.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--groups"))
            o.groups = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--days"))
            o.days = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--talkers"))
            o.talkers = args.at(i + 1).toInt();
    }
    // The fixture finds the server in the build directory, beside this program's bin/.
    if (!qEnvironmentVariableIsSet("ZSTAT_BUILD_DIR"))
        qputenv("ZSTAT_BUILD_DIR", QDir(app.applicationDirPath() + QStringLiteral("/..")).absolutePath().toUtf8());
    QTemporaryDir home;
    // Home and data directory point into a temporary directory that is removed when main returns.
    qputenv("VANTOR_HOME", home.path().toUtf8());
    CHostSettings::SetDataDir(home.path());
    CVnSimulator::LoadWorld(QJsonObject{{QStringLiteral("login"), QJsonObject{{QStringLiteral("wxid"), kOperator},
                                                                             {QStringLiteral("name"), kOperator}}},
                                        {QStringLiteral("rooms"), QJsonArray()}});
    StatServerFixture server;
    QString error;
    // Without a running server nothing can be uploaded, so the run ends with status 1.
    if (!server.start(&error)) {
        std::fprintf(stderr, "history_bench: %s\n", qPrintable(error));
        return 1;
    }
    // Set before the managers below are first created.
    qputenv("VANTOR_STAT_URL", server.baseUrl().toUtf8());
    qputenv("VANTOR_STAT_TOKEN", server.token(kOperator).toUtf8());

    CDataMgr* data = CDataMgr::Instance();
    // A fresh home has no database directory yet, and the history files must exist before any
    // reader opens them.
    QDir().mkpath(CDataMgr::DbDir());
    QElapsedTimer timer;
    timer.start();
    // The timer covers writing the history only; it is restarted for the upload.
    const qint64 rows = WriteHistory(o, data->ActiveLocalDbPath(), data->InviteLocalDbPath());
    std::printf("history: %d groups, %d days, %lld rows written in %.1f s\n", o.groups, o.days,
                static_cast<long long>(rows), timer.elapsed() / 1000.0);

    CActiveReadThread* ar = CActiveLogicMgr::Instance()->GetReadThread();
    CActiveWriteThread* aw = CActiveLogicMgr::Instance()->GetWriteThread();
    CInviteReadThread* ir = CInviteLogicMgr::Instance()->ReadThread();
    CInviteWriteThread* iw = CInviteLogicMgr::Instance()->WriteThread();
    // Reader and writer of each kind work on the same file; the invite threads get connection
    // names of their own.
    ar->SetDbInfo(data->ActiveLocalDbPath(), QString());
    aw->SetDbInfo(data->ActiveLocalDbPath(), QString());
    ir->SetDbPath(data->InviteLocalDbPath(), QStringLiteral("bench_ir"));
    iw->SetDbPath(data->InviteLocalDbPath(), QStringLiteral("bench_iw"));
    // The threads are never started: every Tick below is called directly on the main thread, so
    // the connections are opened here.
    ar->OpenDb();
    aw->OpenDb();
    ir->OpenDb();
    iw->OpenDb();
    // Every upload signal of either reader counts as one batch.
    int batches = 0;
    auto count = [&batches]() { ++batches; };
    QObject::connect(ar, &CActiveReadThread::sgnRoomDailysUploading, count);
    QObject::connect(ar, &CActiveReadThread::sgnMemberDailysUploading, count);
    QObject::connect(ar, &CActiveReadThread::sgnEnterUploading, count);
    QObject::connect(ar, &CActiveReadThread::sgnLeaveUploading, count);
    QObject::connect(ir, &CInviteReadThread::sgnInviteDetailUploading, count);

    const QDateTime now = QDateTime::currentDateTime();
    timer.restart();
    int ticks = 0;
    int idle = 0;
    // Stops after two ticks in a row in which no reader emitted a batch; any batch resets the idle
    // count.
    while (idle < 2) {
        const int before = batches;
        ar->Tick(now);
        ir->Tick(now);
        // Answers first, then each write thread is ticked until it has no pending task, before the
        // next read tick.
        WaitAnswers();
        while (aw->PendingTaskCount() > 0)
            aw->Tick(now);
        while (iw->PendingTaskCount() > 0)
            iw->Tick(now);
        ++ticks;
        idle = batches == before ? idle + 1 : 0;
    }
    const double seconds = timer.elapsed() / 1000.0;
    ar->CloseDb();
    aw->CloseDb();
    ir->CloseDb();
    iw->CloseDb();
    // The rate divides every row written by the upload phase's time alone.
    std::printf("upload: %d batches in %d ticks, %.1f s without the pace: %.0f rows/s\n", batches, ticks, seconds,
                rows / seconds);
    // One tick stands for one second at the plugin's pace, so 7200 ticks print as 2.0 hours.
    std::printf("at the plugin's pace of one batch a second: about %.1f hours\n", ticks / 3600.0);
    // The manager singletons are deleted explicitly, while the application object still exists.
    CActiveLogicMgr::DestroyInstance();
    CInviteLogicMgr::DestroyInstance();
    CLogicMgr::DestroyInstance();
    return 0;
}

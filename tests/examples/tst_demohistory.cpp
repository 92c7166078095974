// The demo's history generators draw everyone from the world's own groups: no speaker, join,
// leave or invitation names someone who is not a member of the group today, and no day has
// more speakers than members.

#include "eventwait.h"
#include "tests/server/capturingserver.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Upper bound in milliseconds, used both for python3 to start and again for it to finish.
constexpr int kWaitMs = 60000;

QString Source(const QString& path)
{
    return qEnvironmentVariable("ZSTAT_SOURCE_DIR") + QLatin1Char('/') + path;
}

// Returns an empty object when the file can't be opened or doesn't hold a JSON object, so a
// missing world file shows up as groups with no members and failing membership checks rather than
// as an error here.
QJsonObject ReadJson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The world's groups: their members today, the operator included.
QHash<QString, QSet<QString>> WorldMembers()
{
    // Keyed by room id, each value holding the wxids of that room's members.
    QHash<QString, QSet<QString>> rooms;
    const QJsonArray list = ReadJson(Source(QStringLiteral("examples/world.json"))).value(QStringLiteral("rooms")).toArray();
    for (const QJsonValue& room : list) {
        // operator[] creates the entry, so a room listed with no members still appears with an
        // empty set, and a room id listed twice merges its members.
        QSet<QString>& members = rooms[room.toObject().value(QStringLiteral("id")).toString()];
        // An entry is either a bare wxid string or an object whose "wxid" field holds it; both
        // forms go into the same set.
        const QJsonArray entries = room.toObject().value(QStringLiteral("members")).toArray();
        for (const QJsonValue& member : entries)
            members.insert(member.isObject() ? member.toObject().value(QStringLiteral("wxid")).toString()
                                             : member.toString());
    }
    return rooms;
}

// Runs a script of examples/ with python3, the event loop running meanwhile.
bool RunPython(const QStringList& arguments, QString* output)
{
    QProcess process;
    // Merged channels put stderr into the same read, so a failing script's traceback reaches the
    // message the test prints.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("python3"), arguments);
    if (!process.waitForStarted(kWaitMs))
        return false;
    // Waiting through eventwait::For instead of a blocking wait keeps the event loop turning while
    // the script runs, which matters when the script talks to a server living in this process.
    const bool finished = eventwait::For([&process]() { return process.state() == QProcess::NotRunning; }, kWaitMs);
    *output = QString::fromUtf8(process.readAll());
    // Success needs all three: the process finished within kWaitMs, it did not crash, and it
    // exited with code zero.
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
} // namespace

class TestDemoHistory : public QObject
{
    Q_OBJECT

private slots:
    void olderDatabasesFromWorldMembers();
    void seededHistoryFromWorldMembers();
};

// Runs make_history_db.py with world.json into a temporary directory, then opens the two SQLite
// files it wrote and checks every member id against today's groups.
void TestDemoHistory::olderDatabasesFromWorldMembers()
{
    QTemporaryDir out;
    QVERIFY(out.isValid());
    QString output;
    QVERIFY2(RunPython({Source(QStringLiteral("examples/make_history_db.py")), out.path(), QStringLiteral("--world"),
                        Source(QStringLiteral("examples/world.json"))},
                       &output),
             qPrintable(output));
    const QHash<QString, QSet<QString>> world = WorldMembers();
    {
        // A named connection keeps it apart from the default one, and the inner scope destroys db
        // and query before removeDatabase is called.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("demo_active"));
        db.setDatabaseName(out.filePath(QStringLiteral("RoomActiveStatistic.db")));
        QVERIFY(db.open());
        QSqlQuery query(db);
        // Each of the four tables must name only members of the row's own room and hold at least
        // one row, so an empty table can't pass vacuously.
        for (const char* table : {"MemberMsgDailySum", "JoinRoomInfo", "LeaveRoomInfo", "MemberInfo"}) {
            QVERIFY(query.exec(QStringLiteral("SELECT RoomWxid, MemberWxid FROM %1").arg(QLatin1String(table))));
            int rows = 0;
            while (query.next()) {
                ++rows;
                // world.value on an unknown room gives an empty set, so a row for a room absent
                // from world.json fails here too.
                QVERIFY2(world.value(query.value(0).toString()).contains(query.value(1).toString()),
                         qPrintable(QStringLiteral("%1: %2 in %3").arg(QLatin1String(table), query.value(1).toString(),
                                                                       query.value(0).toString())));
            }
            QVERIFY(rows > 0);
        }
        // No day of a group has more speakers than members.
        QVERIFY(query.exec(QStringLiteral(
            "SELECT s.RoomWxid, s.MsgDate, COUNT(DISTINCT s.MemberWxid), c.MemberCount FROM MemberMsgDailySum s "
            "JOIN MemberCountDaily c ON c.RoomWxid = s.RoomWxid AND c.CountDate = s.MsgDate "
            "GROUP BY s.RoomWxid, s.MsgDate")));
        // The inner join compares only days present in both tables; for example 3 distinct
        // speakers on a day whose MemberCount is 5 passes, 6 speakers fails.
        int days = 0;
        while (query.next()) {
            ++days;
            QVERIFY2(query.value(2).toInt() <= query.value(3).toInt(),
                     qPrintable(QStringLiteral("%1 on %2: %3 speakers, %4 members")
                                    .arg(query.value(0).toString(), query.value(1).toString(),
                                         query.value(2).toString(), query.value(3).toString())));
        }
        // Guards against the join matching nothing, which would happen if the two tables' dates
        // never line up.
        QVERIFY(days > 0);
        // Nor more members than the world's group holds.
        QVERIFY(query.exec(QStringLiteral("SELECT RoomWxid, MAX(MemberCount) FROM MemberCountDaily GROUP BY RoomWxid")));
        // A room missing from world.json has size 0 here, so any positive count for it fails.
        while (query.next())
            QVERIFY(query.value(1).toInt() <= world.value(query.value(0).toString()).size());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("demo_active"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("demo_invite"));
        db.setDatabaseName(out.filePath(QStringLiteral("RoomInvite.db")));
        QVERIFY(db.open());
        QSqlQuery query(db);
        // Both inviter and invitee must be members of the invite's room today.
        QVERIFY(query.exec(QStringLiteral("SELECT room_id, inviter_wxid, invitee_wxid FROM tb_RoomInviteRecord")));
        while (query.next()) {
            const QSet<QString> members = world.value(query.value(0).toString());
            QVERIFY(members.contains(query.value(1).toString()));
            QVERIFY(members.contains(query.value(2).toString()));
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("demo_invite"));
}

// Starts a capturing server, runs seed-demo-history.py against its base URL as the operator named
// in world.json's login object, then inspects every captured request body.
void TestDemoHistory::seededHistoryFromWorldMembers()
{
    CapturingServer server;
    QVERIFY(server.listen());
    const QString operatorWxid = ReadJson(Source(QStringLiteral("examples/world.json")))
                                     .value(QStringLiteral("login"))
                                     .toObject()
                                     .value(QStringLiteral("wxid"))
                                     .toString();
    QString output;
    QVERIFY2(RunPython({Source(QStringLiteral("examples/seed-demo-history.py")), server.baseUrl(), QStringLiteral("tok"),
                        operatorWxid, Source(QStringLiteral("examples/demo-settings.json")),
                        Source(QStringLiteral("examples/world.json"))},
                       &output),
             qPrintable(output));
    QVERIFY(!server.requests.isEmpty());
    const QHash<QString, QSet<QString>> world = WorldMembers();
    QHash<QString, QSet<QString>> speakers;
    for (const CapturingServer::Request& request : qAsConst(server.requests)) {
        // Each body is read as a JSON array whose first element is the batch; further elements are
        // not looked at.
        const QJsonObject batch = QJsonDocument::fromJson(request.body).array().at(0).toObject();
        const QString room = batch.value(QStringLiteral("group_wxid")).toString();
        const QString type = batch.value(QStringLiteral("data_type")).toString();
        const QSet<QString> members = world.value(room);
        // An unknown group_wxid gives an empty set, so batches for rooms outside world.json fail
        // here.
        QVERIFY2(!members.isEmpty(), qPrintable(room));
        const QJsonArray rows = batch.value(QStringLiteral("data")).toArray();
        for (const QJsonValue& value : rows) {
            const QJsonObject row = value.toObject();
            // group_daily rows carry counts instead of a member: for example 4 talkers of 6
            // present in an 8-member group passes, 7 talkers of 6 fails.
            if (type == QLatin1String("group_daily")) {
                const int present = row.value(QStringLiteral("member_number")).toInt();
                QVERIFY2(row.value(QStringLiteral("talk_people_number")).toInt() <= present,
                         qPrintable(QJsonDocument(row).toJson(QJsonDocument::Compact)));
                QVERIFY(present <= members.size());
                continue;
            }
            const QString member = row.value(QStringLiteral("member_wxid")).toString();
            QVERIFY2(members.contains(member), qPrintable(QStringLiteral("%1: %2 in %3").arg(type, member, room)));
            if (type == QLatin1String("invite_list"))
                QVERIFY(members.contains(row.value(QStringLiteral("invite_wxid")).toString()));
            // Speakers collect per room across all batches and days, for the check after the loop.
            if (type == QLatin1String("member_daily"))
                speakers[room].insert(member);
        }
    }
    QVERIFY(!speakers.isEmpty());
    for (auto it = speakers.cbegin(); it != speakers.cend(); ++it)
        QVERIFY(it.value().size() <= world.value(it.key()).size());
}

// QTEST_GUILESS_MAIN builds a QCoreApplication, giving the event loop without a GUI.
QTEST_GUILESS_MAIN(TestDemoHistory)
#include "tst_demohistory.moc"

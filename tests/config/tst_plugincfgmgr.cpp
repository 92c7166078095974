// Settings manager: the three stored forms, the serialised object, change sets, the per-group
// answers and the file life cycle.

#include "config/inviteroomset.h"
#include "config/plugincfgmgr.h"
#include "server/statistichttpmgr.h"
#include "testworld.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using namespace testworld;

namespace {
// Parses a JSON literal. A malformed literal gives a null document whose object() is empty, so a
// typo silently turns into an empty configuration rather than a failure.
QJsonObject Obj(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Lists the records in their stored order and writes "<default>" for the default record, so a
// comparison checks where the default sits as well as which groups have records.
QStringList RoomIds(CPluginCfgMgr* cfg)
{
    QStringList ids;
    const QList<CInviteRoomSet*> sets = cfg->RoomSetList();
    for (const CInviteRoomSet* s : sets)
        ids.append(s->is_default_set ? QStringLiteral("<default>") : s->room_wxid);
    return ids;
}
}

// Runs against the CPluginCfgMgr singleton. init() destroys it before every test, so each test
// starts from a manager with default settings, while the world, the data directory and the config
// file location persist across the run.
class TestPluginCfgMgr : public QObject
{
    Q_OBJECT

private slots:
    // Setup runs once, before any manager exists, so every instance finds the test world and the
    // data directory.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        Setup(m_home);
        // Nothing listens here: uploads fail fast and are only counted.
        qputenv("VANTOR_STAT_URL", "http://127.0.0.1:9");
    }

    void init()
    {
        // The next Instance() call builds a new manager; toJsonOnFreshManager and the counts in
        // inviteRoomOperations rely on nothing carrying over.
        CPluginCfgMgr::DestroyInstance();
    }

    void cleanupTestCase() { CPluginCfgMgr::DestroyInstance(); }

    void parseForms_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("roomSets");
        QTest::addColumn<QStringList>("activeRooms");
        QTest::addColumn<bool>("activeOpen");
        QTest::addColumn<int>("defaultDelay");
        // uploaded is what ParseCfg is expected to return: false only for the first row, whose
        // input is already complete in the current form.
        QTest::addColumn<bool>("uploaded");

        QTest::newRow("current form")
            << QByteArray(R"({"invite_block_user_list":["wxid_cat"],
                 "invite_room_set_list":[{"is_default_set":true,"encourage_delay_seconds":7},
                                         {"room_wxid":"1001@chatroom","command_is_open":true,"command_value":"查询"}],
                 "active_is_open":false,"active_room_list":["1001@chatroom","1002@chatroom"],
                 "is_sync_to_all_statistic":true,"is_join_new_room":true})")
            << QStringList{"<default>", kRoomA} << QStringList{kRoomA, kRoomB} << false << 7 << false;
        // With no record at all, a default record is made with a delay of 5.
        QTest::newRow("current form, empty record list")
            << QByteArray(R"({"invite_room_set_list":[],"active_is_open":true,"active_room_list":[]})")
            << QStringList{"<default>"} << QStringList{} << true << 5 << true;
        // Entries of the flat list become records in order, and wxid_not_a_group gets none; the
        // top-level keys fill the default record, and the stored delay of 1 reads back as 2.
        QTest::newRow("older form: flat default, group list")
            << QByteArray(R"({"invite_room_list":["1001@chatroom","wxid_not_a_group","1002@chatroom"],
                 "invite_password_is_open":true,"invite_password_value":"排行",
                 "invite_encourage_delay_second":1,"active_is_open":true,"active_room_list":["1003@chatroom"]})")
            << QStringList{"<default>", kRoomA, kRoomB} << QStringList{kRoomC} << true << 2 << true;
        // Both lists merge into the activity list with 1002@chatroom only once; a default record
        // present without a delay gives 0, unlike the 5 of a record made from nothing.
        QTest::newRow("oldest form: message and join rooms")
            << QByteArray(R"({"invite_room_set_list":[{"is_default_set":true}],
                 "message_room_list":["1001@chatroom","1002@chatroom"],"join_room_list":["1002@chatroom","1003@chatroom"]})")
            << QStringList{"<default>"} << QStringList{kRoomA, kRoomB, kRoomC} << true << 0 << true;
    }

    void parseForms()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, roomSets);
        QFETCH(QStringList, activeRooms);
        QFETCH(bool, activeOpen);
        QFETCH(int, defaultDelay);
        QFETCH(bool, uploaded);

        CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
        QSignalSpy changed(cfg, &CPluginCfgMgr::sgnInviteRoomChanged);
        QCOMPARE(cfg->ParseCfg(QJsonDocument::fromJson(json).object()), uploaded);

        QCOMPARE(RoomIds(cfg), roomSets);
        QCOMPARE(cfg->ActiveRoomList(), activeRooms);
        QCOMPARE(cfg->IsActiveOpen(), activeOpen);
        QCOMPARE(cfg->GetDefaultRoomSet()->encourage_delay_seconds, defaultDelay);
        // One signal per parse, whatever the form, carrying the number of records including the
        // default one: 2 for the first row.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toInt(), roomSets.size());
    }

    void olderFormKeys_data()
    {
        QTest::addColumn<QString>("olderKey");
        QTest::addColumn<QString>("newKey");
        QTest::addColumn<QJsonValue>("value");
        // Each value differs from what a default record holds, so it can only come from the key.
        const auto row = [](const char* older, const char* current, const QJsonValue& value) {
            QTest::newRow(older) << QString::fromLatin1(older) << QString::fromLatin1(current) << value;
        };
        row("invite_password_is_open", "command_is_open", true);
        row("invite_password_value", "command_value", QStringLiteral("排行"));
        row("invite_data_is_rank_no", "command_data_is_rank_no", false);
        row("invite_data_is_total_count", "command_data_is_total_count", false);
        row("invite_data_is_valid_count", "command_data_is_valid_count", false);
        row("invite_encourage_is_open", "encourage_is_open", true);
        row("invite_encourage_value", "encourage_value", QStringLiteral("感谢邀请"));
        row("invite_encourage_delay_second", "encourage_delay_seconds", 9);
    }

    void olderFormKeys()
    {
        QFETCH(QString, olderKey);
        QFETCH(QString, newKey);
        QFETCH(QJsonValue, value);
        CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
        // A lone older top-level key must land in the single default record under its current
        // name.
        cfg->ParseCfg(QJsonObject{{olderKey, value}});
        const QJsonArray sets = cfg->ToJson().value(QStringLiteral("invite_room_set_list")).toArray();
        QCOMPARE(sets.size(), 1);
        const QJsonObject def = sets.first().toObject();
        QVERIFY(def.value(QStringLiteral("is_default_set")).toBool());
        QCOMPARE(def.value(newKey), value);
        QVERIFY2(!def.contains(olderKey), "the older name is not stored again");
    }

    void parseReadsRecordDetails()
    {
        CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
        cfg->ParseCfg(Obj(R"({"invite_room_set_list":[{"is_default_set":true,"room_is_setted":true},
            {"room_wxid":"1001@chatroom","encourage_is_open":true},
            {"room_wxid":"1002@chatroom","room_is_setted":false,"command_is_open":true}],
            "active_is_open":true,"is_join_new_room":true})"));
        QVERIFY(!cfg->GetDefaultRoomSet()->room_is_setted);             // a default never has its own
        QVERIFY(cfg->FindRoomSet(kRoomA)->room_is_setted);              // inferred from a switch that is on
        QVERIFY(!cfg->FindRoomSet(kRoomB)->room_is_setted);             // stated explicitly
        QVERIFY(cfg->IsJoinNewRoom());
        // is_sync_to_all_statistic is absent from the input and reads as false.
        QVERIFY(!cfg->IsSyncToAllStatistic());
    }

    void toJsonOnFreshManager()
    {
        // Relies on init() having destroyed the manager: these are the defaults a manager starts
        // with.
        const QJsonObject json = CPluginCfgMgr::Instance()->ToJson();
        QStringList keys = json.keys();
        QStringList expected{"invite_block_user_list", "invite_room_set_list", "active_is_open",
                             "active_room_list", "is_sync_to_all_statistic", "is_join_new_room"};
        keys.sort();
        expected.sort();
        QCOMPARE(keys, expected);
        const QJsonArray sets = json.value("invite_room_set_list").toArray();
        QCOMPARE(sets.size(), 1);
        const QJsonObject def = sets.first().toObject();
        // A fresh default record serialises twelve fields.
        QCOMPARE(def.keys().size(), 12);
        QCOMPARE(def.value("is_default_set").toBool(), true);
        QCOMPARE(def.value("encourage_delay_seconds").toInt(), 5);
        QCOMPARE(def.value("command_data_is_rank_no").toBool(), true);
        QCOMPARE(def.value("command_data_is_total_count").toBool(), true);
        QCOMPARE(def.value("command_data_is_valid_count").toBool(), true);
        QCOMPARE(json.value("active_is_open").toBool(), true);
        QCOMPARE(json.value("is_join_new_room").toBool(), false);
        QCOMPARE(json.value("invite_block_user_list").toArray().size(), 0);
    }

    void toJsonRoundTrip()
    {
        CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
        cfg->AddInviteRoom(kRoomA);
        // The empty id and the second kRoomB are dropped, leaving two entries; the empty block
        // entry is dropped too, leaving one.
        cfg->AddActiveRooms({kRoomB, QString(), kRoomB, kRoomC});
        cfg->SetBlockUserList({"wxid_cat", ""});
        const QJsonObject first = cfg->ToJson();
        CPluginCfgMgr::DestroyInstance();
        // A brand-new manager parsing the serialised object must serialise it back unchanged, so
        // ToJson and ParseCfg mirror each other.
        CPluginCfgMgr::Instance()->ParseCfg(first);
        QCOMPARE(CPluginCfgMgr::Instance()->ToJson(), first);
        QCOMPARE(first.value("active_room_list").toArray().size(), 2);
        // The default record comes first even though only kRoomA was added explicitly.
        QCOMPARE(first.value("invite_room_set_list").toArray().first().toObject().value("is_default_set").toBool(), true);
        QCOMPARE(first.value("invite_block_user_list").toArray().size(), 1);
    }

    void changeSetRestoresPreviousValues()
    {
        CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
        cfg->ParseCfg(Obj(R"({"invite_room_set_list":[{"is_default_set":true,"encourage_delay_seconds":5},
            {"room_wxid":"1001@chatroom","room_is_setted":false,"encourage_delay_seconds":5},
            {"room_wxid":"1002@chatroom","room_is_setted":true,"encourage_delay_seconds":9,"command_value":"old"}],
            "active_is_open":true,"invite_block_user_list":["wxid_amy"]})"));
        const QJsonObject before = cfg->ToJson();

        // A dialog changes settings and records their previous values...
        QMap<QString, QString> changes;
        CInviteRoomSet* def = cfg->GetDefaultRoomSet();
        // Previous values go in as strings: numbers through QString::number, switches as "1" or
        // "0", and the block list joined with ';' (here "wxid_amy").
        changes.insert("default_encourage_delay", QString::number(def->encourage_delay_seconds));
        changes.insert("default_command_is_open", def->command_is_open ? "1" : "0");
        // The key is spelled as ApplyChangeSet reads it; the serialised object uses
        // is_sync_to_all_statistic.
        changes.insert("is_sync_to_all_statitstic", cfg->IsSyncToAllStatistic() ? "1" : "0");
        changes.insert("invite_encourage_block_list", cfg->BlockUserList().join(';'));
        CInviteRoomSet* roomB = cfg->FindRoomSet(kRoomB);
        // Room keys apply only to the room named under invite_room_wxid.
        changes.insert("invite_room_wxid", kRoomB);
        changes.insert("invite_room_command_value", roomB->command_value);
        changes.insert("invite_room_encourage_delay", QString::number(roomB->encourage_delay_seconds));
        def->encourage_delay_seconds = 30;
        // Room A follows the default (room_is_setted false) and no key names it, so the equality
        // below needs the restored default delay to bring room A back from 30 to 5 as well.
        cfg->FindRoomSet(kRoomA)->encourage_delay_seconds = 30;
        def->command_is_open = true;
        cfg->SetSyncToAllStatistic(true);
        cfg->SetBlockUserList({"wxid_bob", "wxid_cat"});
        roomB->command_value = "new";
        roomB->encourage_delay_seconds = 60;
        QVERIFY(cfg->ToJson() != before);

        // ...and the refused upload puts them back.
        cfg->ApplyChangeSet(changes);
        QCOMPARE(cfg->ToJson(), before);
    }

    void changeSetRoomKeysNeedTheirRoom()
    {
        CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
        cfg->AddInviteRoom(kRoomA);
        // Without invite_room_wxid the room keys are ignored, and kRoomA's command value stays
        // empty.
        cfg->ApplyChangeSet({{"invite_room_command_value", "x"}, {"invite_room_encourage_delay", "42"}});
        QCOMPARE(cfg->FindRoomSet(kRoomA)->command_value, QString());
        // A named room with no record gets none created, and the keys do not fall through to
        // another record.
        cfg->ApplyChangeSet({{"invite_room_wxid", kRoomB}, {"invite_room_command_value", "x"}});
        QCOMPARE(cfg->FindRoomSet(kRoomA)->command_value, QString());
        QVERIFY(!cfg->FindRoomSet(kRoomB));
    }

    void perRoomAnswers_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<bool>("commandOpen");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("encourageOpen");
        QTest::addColumn<QString>("encourage");
        QTest::addColumn<int>("delay");

        // Default: command on "排行", encourage on "欢迎", delay 5.
        QTest::newRow("own setting, empty keyword") << kRoomA << false << "排行" << true << "A的鼓励" << 8;
        // kRoomB follows the default switches and delay (5, not its own 9), yet it keeps its own
        // keyword.
        QTest::newRow("follows default, own values kept") << kRoomB << true << "B的口令" << true << "欢迎" << 5;
        QTest::newRow("no record") << kRoomC << true << "排行" << true << "欢迎" << 5;
        // An empty id answers with everything off, empty and zero, not with the default.
        QTest::newRow("empty id") << QString() << false << "" << false << "" << 0;
    }

    void perRoomAnswers()
    {
        QFETCH(QString, room);
        CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
        cfg->ParseCfg(Obj(R"({"invite_room_set_list":[
            {"is_default_set":true,"command_is_open":true,"command_value":"排行","encourage_is_open":true,
             "encourage_value":"欢迎","encourage_delay_seconds":5},
            {"room_wxid":"1001@chatroom","room_is_setted":true,"command_is_open":true,"command_value":"",
             "encourage_value":"A的鼓励","encourage_delay_seconds":8},
            {"room_wxid":"1002@chatroom","room_is_setted":false,"command_value":"B的口令","encourage_delay_seconds":9}],
            "active_is_open":true})"));
        QTEST(cfg->IsCommandOpen(room), "commandOpen");
        QTEST(cfg->CommandValue(room), "command");
        QTEST(cfg->IsEncourageOpen(room), "encourageOpen");
        QTEST(cfg->EncourageValue(room), "encourage");
        QTEST(cfg->EncourageDelay(room), "delay");
    }

    void inviteRoomOperations()
    {
        CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
        QSignalSpy changed(cfg, &CPluginCfgMgr::sgnInviteRoomChanged);
        // Only the group id is kept: the friend id and the empty string are dropped.
        cfg->AddInviteRooms({kRoomA, "wxid_amy", ""});
        QCOMPARE(cfg->InviteRoomList(), QStringList{kRoomA});
        cfg->AddInviteRooms({kRoomA});
        QCOMPARE(cfg->InviteRoomList(), QStringList{kRoomA});
        QCOMPARE(changed.count(), 2); // emitted even when nothing was added
        // The record takes its name from the host's group list in the test world.
        QCOMPARE(cfg->FindRoomSet(kRoomA)->room_name, QStringLiteral("宝妈群 💐"));

        cfg->AddInviteRoom(kRoomB);
        cfg->AddInviteRoom(kRoomB); // no check: a second record
        QCOMPARE(RoomIds(cfg), (QStringList{kRoomA, kRoomB, kRoomB}));
        // No default record existed until now; AddMissingInviteRooms puts one in front and adds
        // only kRoomC, because kRoomB already has records.
        cfg->AddMissingInviteRooms({kRoomB, kRoomC});
        QCOMPARE(RoomIds(cfg), (QStringList{"<default>", kRoomA, kRoomB, kRoomB, kRoomC}));
        // Removes every record for the id, here both duplicates.
        cfg->RemoveInviteRoom(kRoomB);
        QCOMPARE(RoomIds(cfg), (QStringList{"<default>", kRoomA, kRoomC}));
        // The count leaves out the default record, while the signal's argument counts it: 2
        // against 3.
        QCOMPARE(cfg->InviteRoomCount(), 2);
        QCOMPARE(changed.last().first().toInt(), 3);
    }

    void resetKeepsRoomSettings()
    {
        CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
        const QJsonObject stored = Obj(R"({"invite_room_set_list":[{"is_default_set":true},{"room_wxid":"1001@chatroom"}],
            "active_is_open":false,"active_room_list":["1002@chatroom"],"invite_block_user_list":["wxid_cat"],
            "is_sync_to_all_statistic":true,"is_join_new_room":true})");
        cfg->ParseCfg(stored);
        // Reset clears the lists and the sync flag and turns activity back on, but it keeps
        // is_join_new_room and the invitation records.
        cfg->Reset();
        QVERIFY(cfg->ActiveRoomList().isEmpty());
        QVERIFY(cfg->BlockUserList().isEmpty());
        QVERIFY(cfg->IsActiveOpen());
        QVERIFY(!cfg->IsSyncToAllStatistic());
        QVERIFY(cfg->IsJoinNewRoom());
        QCOMPARE(cfg->InviteRoomList(), QStringList{kRoomA});

        // A new start in the same process parses the stored records again: they replace the
        // earlier ones instead of standing beside them.
        cfg->ParseCfg(stored);
        QCOMPARE(RoomIds(cfg), (QStringList{"<default>", kRoomA}));

        // Unlike Reset, this also clears the invitation records and leaves activity and joining
        // off.
        cfg->ResetForNewUser();
        QVERIFY(!cfg->IsActiveOpen());
        QVERIFY(!cfg->IsJoinNewRoom());
        QVERIFY(cfg->InviteRoomList().isEmpty());
    }

    void configFileLifeCycle()
    {
        CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
        const QString path = cfg->CfgFilePath();
        // The file lives under the data directory set by Setup.
        QVERIFY(path.startsWith(m_home.path()));
        QVERIFY(path.endsWith(QStringLiteral("/ZIRiviRevorurur/ZIRiviRevorurur.json")));
        // None of the earlier tests has written the file, so it is absent at first.
        QVERIFY(!cfg->CfgFileExists());
        cfg->LoadCfgFile(); // missing: ignored
        QVERIFY(cfg->ActiveRoomList().isEmpty());

        // Unparsable text, a JSON array, null and an empty object must each leave the activity
        // list empty.
        for (const QByteArray& junk : {QByteArray("not json"), QByteArray("[1,2]"), QByteArray("null"), QByteArray("{}")}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(junk);
            f.close();
            cfg->LoadCfgFile();
            QVERIFY(cfg->ActiveRoomList().isEmpty());
        }

        const QByteArray content = R"({"invite_room_set_list":[{"is_default_set":true}],"active_is_open":true,"active_room_list":["1001@chatroom"]})";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        QVERIFY(cfg->CfgFileExists());
        cfg->LoadCfgFile();
        QCOMPARE(cfg->ActiveRoomList(), QStringList{kRoomA});

        // The file is moved, byte for byte, to a sibling named with _local before .json, and the
        // original disappears.
        cfg->MoveCfgFileToLocal();
        QVERIFY(!cfg->CfgFileExists());
        // QString::replace changes the string it is called on, hence the copy of path.
        QFile local(QString(path).replace(".json", "_local.json"));
        QVERIFY(local.open(QIODevice::ReadOnly));
        QCOMPARE(local.readAll(), content);
    }

    void moveKeepsFileWhenCopyFails()
    {
        CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
        const QString path = cfg->CfgFilePath();
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("{\"active_is_open\":true}");
        f.close();
        // A directory where the copy should go: the copy cannot be written.
        const QString localPath = QString(path).replace(".json", "_local.json");
        // Removes the _local file that configFileLifeCycle left behind, so a directory can be made
        // at that path.
        QFile::remove(localPath);
        QVERIFY(QDir().mkpath(localPath));
        cfg->MoveCfgFileToLocal();
        // When the copy cannot be written, the original must stay.
        QVERIFY(cfg->CfgFileExists());
        // Both are removed so that no later test here finds them.
        QVERIFY(QDir(localPath).removeRecursively());
        QFile::remove(path);
    }

private:
    // One temporary home for the whole run; the config file path lies inside it.
    QTemporaryDir m_home;
};

// Builds a QCoreApplication, because these tests create no widgets.
QTEST_GUILESS_MAIN(TestPluginCfgMgr)
#include "tst_plugincfgmgr.moc"

// Which record's data switches shape a group's command reply.

#include "config/plugincfgmgr.h"
#include "config/inviteroomset.h"

#include <QTest>

namespace {
const QString kOwn = QStringLiteral("1001@chatroom");      // set individually
const QString kFollows = QStringLiteral("1002@chatroom");  // has a record, follows the default
const QString kUnknown = QStringLiteral("1009@chatroom");  // no record at all
} // namespace

class TestReplySwitches : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void switches_data();
    void switches();
};

void TestReplySwitches::initTestCase()
{
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    CInviteRoomSet* def = cfg->GetDefaultRoomSet();
    def->command_data_is_rank_no = true;
    def->command_data_is_total_count = false;
    def->command_data_is_valid_count = true;
    // AddInviteRoom takes no host check, so the groups need not exist in a world.
    CInviteRoomSet* own = cfg->AddInviteRoom(kOwn);
    own->room_is_setted = true;
    own->command_data_is_rank_no = false;
    own->command_data_is_total_count = true;
    own->command_data_is_valid_count = false;
    CInviteRoomSet* follows = cfg->AddInviteRoom(kFollows);
    // Its own switches are not used while it follows the default.
    follows->command_data_is_rank_no = false;
    follows->command_data_is_total_count = true;
    follows->command_data_is_valid_count = false;
}

void TestReplySwitches::cleanupTestCase()
{
    CPluginCfgMgr::DestroyInstance();
}

void TestReplySwitches::switches_data()
{
    QTest::addColumn<QString>("room");
    QTest::addColumn<bool>("rankNo");
    QTest::addColumn<bool>("totalCount");
    QTest::addColumn<bool>("validCount");

    QTest::newRow("own setting") << kOwn << false << true << false;
    QTest::newRow("record following the default") << kFollows << true << false << true;
    QTest::newRow("no record: header only") << kUnknown << false << false << false;
    QTest::newRow("empty id") << QString() << false << false << false;
}

void TestReplySwitches::switches()
{
    QFETCH(QString, room);
    QFETCH(bool, rankNo);
    QFETCH(bool, totalCount);
    QFETCH(bool, validCount);

    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    QCOMPARE(cfg->CommandDataIsRankNo(room), rankNo);
    QCOMPARE(cfg->CommandDataIsTotalCount(room), totalCount);
    QCOMPARE(cfg->CommandDataIsValidCount(room), validCount);
}

QTEST_GUILESS_MAIN(TestReplySwitches)
#include "tst_replyswitches.moc"

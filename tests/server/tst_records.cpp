// The records that travel to and from the server: JSON forms and reading rules.

#include "testworld.h"

#include "server/activedailysum.h"
#include "server/activeleavememberinfo.h"
#include "server/activemembersum.h"
#include "server/activeroomsum.h"
#include "invite/inviteeitem.h"
#include "server/inviteresult.h"
#include "server/localenterroom.h"
#include "server/localinvitedetail.h"
#include "server/localinviterelation.h"
#include "server/localinvitesum.h"
#include "server/localleaveroom.h"
#include "server/localmemberdailylist.h"
#include "server/localmembermsginfo.h"
#include "server/localroomdaily.h"
#include "server/logicmgr.h"

#include <QJsonDocument>
#include <QTest>

namespace {
// Parses local date-time text in the records' JSON form; text in any other form gives an invalid
// QDateTime.
QDateTime At(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Turns literal JSON into an object; malformed text or a top-level array yields an empty object,
// which uploadJson rejects.
QJsonObject Obj(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Sets only the member id and the three counts, leaving name and rank at their defaults for the
// merge and sort tests.
InviteResult Result(const char* member, int invites, int people, int valid)
{
    InviteResult r;
    r.member_wxid = QString::fromLatin1(member);
    r.invite_number = invites;
    r.invite_people_number = people;
    r.valid_people_number = valid;
    return r;
}
} // namespace

class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void uploadJson_data();
    void uploadJson();
    void metaTypes();
    void roomSum_data();
    void roomSum();
    void ratioText_data();
    void ratioText();
    void ratioOfSummedGroups();
    void memberSum();
    void leaveInfo();
    void inviteeItem();
    void inviteResultReading();
    void inviteResultMerge();
    void rankOrder();

private:
    QTemporaryDir m_home;
};

void TestRecords::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Setup fills the test world under the temporary home; the room and member names expected in
    // memberSum, leaveInfo and inviteResultReading come from it.
    testworld::Setup(m_home);
}

void TestRecords::uploadJson_data()
{
    QTest::addColumn<QJsonObject>("actual");
    QTest::addColumn<QJsonObject>("expected");

    // Positional fields after room and date: members 40, joins 3, leaves 1, talkers 5, messages
    // 27; the room itself is not serialised.
    CLocalRoomDaily day{testworld::kRoomA, QDate(2026, 12, 3), 40, 3, 1, 5, 27};
    QTest::newRow("CLocalRoomDaily counts as decimal text") << day.toJson()
        << Obj(R"({"date":"2026-12-03","member_number":"40","in_number":"3","out_number":"1",)"
               R"("talk_people_number":"5","talk_number":"27"})");
    QTest::newRow("CLocalMemberDaily") << CLocalMemberDaily{QDate(2026, 12, 3), 12}.toJson()
                                       << Obj(R"({"date":"2026-12-03","talk_number":"12"})");
    CLocalMemberDailyList noTimes;
    noTimes.strRoomWxid = testworld::kRoomA;
    noTimes.strMemberWxid = QStringLiteral("wxid_amy");
    // Unset times are written as "" rather than left out, and an empty day list as [].
    QTest::newRow("CLocalMemberDailyList default times are empty text") << noTimes.toJson()
        << Obj(R"({"member_wxid":"wxid_amy","in_time":"","first_talk_time":"","last_talk_time":"","dailys":[]})");
    CLocalMemberDailyList full = noTimes;
    full.dtFirstJoin = At("2026-11-01 09:00:00");
    full.dtFirstMsg = At("2026-11-01 09:05:00");
    full.dtLastMsg = At("2026-12-02 22:00:59");
    full.listDailys = {CLocalMemberDaily{QDate(2026, 12, 1), 2}, CLocalMemberDaily{QDate(2026, 12, 2), 4}};
    // Days keep their list order in the "dailys" array.
    QTest::newRow("CLocalMemberDailyList with days in order") << full.toJson()
        << Obj(R"({"member_wxid":"wxid_amy","in_time":"2026-11-01 09:00:00","first_talk_time":"2026-11-01 09:05:00",)"
               R"("last_talk_time":"2026-12-02 22:00:59","dailys":[{"date":"2026-12-01","talk_number":"2"},)"
               R"({"date":"2026-12-02","talk_number":"4"}]})");
    // An empty inviter is still written as "invite_wxid":"", and the room is not serialised.
    QTest::newRow("CLocalEnterRoom") << CLocalEnterRoom{testworld::kRoomA, QString(), QStringLiteral("wxid_bob"),
                                                        At("2026-12-01 10:00:00")}.toJson()
        << Obj(R"({"invite_wxid":"","member_wxid":"wxid_bob","ctime":"2026-12-01 10:00:00"})");
    QTest::newRow("CLocalLeaveRoom") << CLocalLeaveRoom{testworld::kRoomA, QStringLiteral("wxid_cat"),
                                                        At("2026-12-01 11:00:00")}.toJson()
        << Obj(R"({"member_wxid":"wxid_cat","ctime":"2026-12-01 11:00:00"})");
    QTest::newRow("CLocalInviteDetail") << CLocalInviteDetail{testworld::kRoomA, QStringLiteral("wxid_amy"),
                                                              QStringLiteral("wxid_bob"), At("2026-12-01 12:00:00")}.toJson()
        << Obj(R"({"invite_wxid":"wxid_amy","member_wxid":"wxid_bob","ctime":"2026-12-01 12:00:00"})");
    QTest::newRow("CLocalInviteRelation") << CLocalInviteRelation{testworld::kRoomA, QStringLiteral("wxid_amy"),
                                                                  QStringLiteral("wxid_bob")}.toJson()
        << Obj(R"({"invite_wxid":"wxid_amy","member_wxid":"wxid_bob"})");
    // Unlike the daily records, invite sums carry counts as JSON numbers, so the upload forms mix
    // text and number encodings.
    QTest::newRow("CLocalInviteSum counts as numbers") << CLocalInviteSum{QStringLiteral("wxid_amy"), 3, 2}.toJson()
        << Obj(R"({"member_wxid":"wxid_amy","invite_number":3,"invite_people_number":2})");
    // Of these records, only this one writes the room, as group_wxid, with talk_number as a JSON
    // number.
    CLocalMemberMsgInfo msg{QDate(2026, 12, 3), testworld::kRoomA, QStringLiteral("wxid_amy"), 6,
                            At("2026-12-03 08:00:00"), At("2026-12-03 09:30:00")};
    QTest::newRow("CLocalMemberMsgInfo") << msg.toJson()
        << Obj(R"({"date":"2026-12-03","group_wxid":"1001@chatroom","member_wxid":"wxid_amy","talk_number":6,)"
               R"("first_talk_time":"2026-12-03 08:00:00","last_talk_time":"2026-12-03 09:30:00"})");
}

void TestRecords::uploadJson()
{
    QFETCH(QJsonObject, actual);
    QFETCH(QJsonObject, expected);
    // An expected literal that failed to parse would be empty; this check reports that as such
    // instead of as a field mismatch.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(actual, expected);
}

void TestRecords::metaTypes()
{
    // The logic manager is created first; the test then requires every listed record type and list
    // type to be known to the meta-type system, and destroys the singleton afterwards.
    CLogicMgr::Instance();
    const char* names[] = {"CLocalRoomDaily", "QList<CLocalRoomDaily>", "CLocalMemberDaily", "CLocalMemberDailyList",
                           "QList<CLocalMemberDaily>", "CLocalLeaveRoom", "QList<CLocalLeaveRoom>", "CLocalEnterRoom",
                           "QList<CLocalEnterRoom>", "CLocalInviteDetail", "QList<CLocalInviteDetail>",
                           "CLocalInviteRelation", "QList<CLocalInviteRelation>", "CLocalInviteSum",
                           "QList<CLocalInviteSum>", "CLocalMemberMsgInfo", "QList<CLocalMemberMsgInfo>"};
    for (const char* name : names)
        QVERIFY2(QMetaType::type(name) != QMetaType::UnknownType, name);
    CLogicMgr::DestroyInstance();
}

void TestRecords::roomSum_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<QString>("room");
    QTest::addColumn<int>("members");
    QTest::addColumn<int>("joins");
    QTest::addColumn<int>("messages");

    QTest::newRow("numbers as text") << Obj(R"({"group_wxid":"g@chatroom","member_number":"40","in_number":"3","talk_number":"27"})")
                                     << "g@chatroom" << 40 << 3 << 27;
    // Counts given as JSON numbers are not read: joins and messages come out 0, while members come
    // out 1 in this row.
    QTest::newRow("JSON numbers read as 0") << Obj(R"({"group_wxid":"g@chatroom","member_number":40,"in_number":3,"talk_number":27})")
                                            << "g@chatroom" << 1 << 0 << 0;
    // Text values are bounded: "900" members reads as 500, "-4" joins as 0 and "x" messages as 0.
    QTest::newRow("clamped") << Obj(R"({"group_wxid":"g@chatroom","member_number":"900","in_number":"-4","talk_number":"x"})")
                             << "g@chatroom" << 500 << 0 << 0;
    // An empty object leaves the room empty and every count at 0, unlike the 1 member of the
    // JSON-numbers row.
    QTest::newRow("empty object resets") << QJsonObject() << QString() << 0 << 0 << 0;
}

void TestRecords::roomSum()
{
    QFETCH(QJsonObject, json);
    QFETCH(QString, room);
    QFETCH(int, members);
    QFETCH(int, joins);
    QFETCH(int, messages);
    const CActiveRoomSum sum = CActiveRoomSum::fromJson(json);
    QCOMPARE(sum.strRoomWxid, room);
    QCOMPARE(sum.iMemberNumber, members);
    QCOMPARE(sum.iJoinCount, joins);
    QCOMPARE(sum.iMsgCount, messages);

    // CActiveDailySum reads the same keys under the same rules, so one data table serves both
    // types; its message count is not checked.
    const CActiveDailySum daily = CActiveDailySum::fromJson(json);
    QCOMPARE(daily.strRoomWxid, room);
    QCOMPARE(daily.iMemberNumber, members);
    QCOMPARE(daily.iJoinCount, joins);
}

void TestRecords::ratioText_data()
{
    QTest::addColumn<int>("talkers");
    QTest::addColumn<int>("members");
    QTest::addColumn<QString>("text");
    // One decimal, rounded.
    QTest::newRow("5 percent") << 5 << 100 << "5.0%";
    QTest::newRow("all") << 7 << 7 << "100.0%";
    QTest::newRow("half a percent") << 1 << 200 << "0.5%";
    QTest::newRow("two thirds") << 2 << 3 << "66.7%";
    QTest::newRow("1.2345...") << 1 << 81 << "1.2%";
    // Zero members gives "0.0%" instead of a division by zero.
    QTest::newRow("no members") << 3 << 0 << "0.0%";
    // Every speaker of the range was a member during it, whatever the count at its end says.
    QTest::newRow("more speakers than the count") << 12 << 10 << "100.0%";
    // 204 of 100 is capped at 100.0%, like 12 of 10.
    QTest::newRow("many more speakers") << 204 << 100 << "100.0%";
}

void TestRecords::ratioOfSummedGroups()
{
    // The footer's sum: each group's members present, added (12 + 10), not the larger of the
    // sums (20 members, 17 speakers).
    CActiveRoomSum a;
    // Group a has more talkers (12) than members (10), so its present count is 12; group b counts
    // max(10, 5) = 10.
    a.iMemberNumber = 10;
    a.iTalkerCount = 12;
    CActiveRoomSum b;
    b.iMemberNumber = 10;
    b.iTalkerCount = 5;
    CActiveRoomSum sum;
    sum += a;
    sum += b;
    QCOMPARE(sum.iMemberNumber, 20);
    QCOMPARE(sum.iTalkerCount, 17);
    QCOMPARE(sum.PresentNumber(), 22);
    // 17 talkers over 22 present is 77.27...%, shown as 77.3%, and the ratio stays at or below 1.
    QCOMPARE(sum.RatioText(), QStringLiteral("77.3%"));
    QVERIFY(sum.SpeakerRatio() <= 1.0);
    // Read from an answer the same way.
    const CActiveRoomSum read =
        CActiveRoomSum::fromJson(Obj(R"({"group_wxid":"1001@chatroom","member_number":"10","talk_people_number":"12"})"));
    // 12 talkers against 10 members: the present count rises to 12, giving 100.0%.
    QCOMPARE(read.RatioText(), QStringLiteral("100.0%"));
    // The server's members present during the range, when it names them, is the denominator:
    // 40 members on the range's busiest day, 10 at its end.
    const CActiveRoomSum present = CActiveRoomSum::fromJson(Obj(
        R"({"group_wxid":"1001@chatroom","member_number":"10","members_in_range":"40","talk_people_number":"12"})"));
    QCOMPARE(present.PresentNumber(), 40);
    // 12 talkers over 40 present is exactly 30.0%; the 10 members at the range's end play no part.
    QCOMPARE(present.RatioText(), QStringLiteral("30.0%"));
}

void TestRecords::ratioText()
{
    QFETCH(int, talkers);
    QFETCH(int, members);
    QFETCH(QString, text);
    // Only the two counts are set, so no members_in_range value takes part and the denominator
    // comes from members and talkers alone.
    CActiveRoomSum sum;
    sum.iTalkerCount = talkers;
    sum.iMemberNumber = members;
    QCOMPARE(sum.RatioText(), text);
}

void TestRecords::memberSum()
{
    const CActiveMemberSum sum = CActiveMemberSum::fromJson(
        Obj(R"({"member_wxid":"wxid_amy","talk_number":"8","active_day_number":"-1","last_talk_time":"2026-12-02 10:00:00","in_time":""})"),
        testworld::kRoomA);
    QCOMPARE(sum.strRoomWxid, testworld::kRoomA);
    // Room and member names come from the test world for the given room, not from the JSON.
    QCOMPARE(sum.strRoomName, QStringLiteral("宝妈群 💐"));
    QCOMPARE(sum.strMemberName, QStringLiteral("群里的Amy"));
    QCOMPARE(sum.iMsgCount, 8);
    // An active-day count of "-1" reads as 0.
    QCOMPARE(sum.iActiveDays, 0);
    QCOMPARE(sum.dtLastMsg, At("2026-12-02 10:00:00"));
    // An empty in_time gives 2000-01-01 00:00:00, not an invalid time.
    QCOMPARE(sum.dtJoin, At("2000-01-01 00:00:00"));

    // An empty object, by contrast, leaves the room empty and the join time invalid, with no
    // default applied.
    const CActiveMemberSum empty = CActiveMemberSum::fromJson(QJsonObject(), testworld::kRoomA);
    QVERIFY(empty.strRoomWxid.isEmpty());
    QVERIFY(!empty.dtJoin.isValid());
}

void TestRecords::leaveInfo()
{
    const CActiveLeaveMemberInfo info = CActiveLeaveMemberInfo::fromJson(
        Obj(R"({"member_wxid":"wxid_cat","member_name":"走了的猫","out_time":"2026-12-01 11:00:00"})"), testworld::kRoomA);
    QCOMPARE(info.strRoomName, QStringLiteral("宝妈群 💐"));
    // The member name is taken from the JSON, while the in-room name on the next line comes from
    // the test world.
    QCOMPARE(info.strMemberName, QStringLiteral("走了的猫"));
    QCOMPARE(info.strMemberRoomName, QStringLiteral("小猫"));
    QCOMPARE(info.dtLeave, At("2026-12-01 11:00:00"));
}

void TestRecords::inviteeItem()
{
    // Reads member_wxid and in_time; ToJson writes the time back as ctime and adds the inviter as
    // invite_wxid.
    CInviteeItem item = CInviteeItem::fromJson(Obj(R"({"member_wxid":"wxid_bob","in_time":"2026-12-01 10:00:00"})"));
    QCOMPARE(item.strInviteeWxid, QStringLiteral("wxid_bob"));
    QCOMPARE(item.dtTime, At("2026-12-01 10:00:00"));
    item.strInviterWxid = QStringLiteral("wxid_amy");
    QCOMPARE(item.ToJson(), Obj(R"({"ctime":"2026-12-01 10:00:00","member_wxid":"wxid_bob","invite_wxid":"wxid_amy"})"));
    // Unparseable time text gives an invalid dtTime rather than failing the whole read.
    QVERIFY(!CInviteeItem::fromJson(Obj(R"({"member_wxid":"x","in_time":"soon"})")).dtTime.isValid());
}

void TestRecords::inviteResultReading()
{
    // wxid_bob is in group A, wxid_zed is not; the figures claim more people than invitations.
    const InviteResult r = InviteResult::fromJson(Obj(
        R"({"group_wxid":"1001@chatroom","member_wxid":"wxid_amy","invite_number":"2","invite_people_number":"5",)"
        R"("invite_list":[{"member_wxid":"wxid_bob"},{"member_wxid":"wxid_zed"},{"member_wxid":"wxid_bob"}]})"));
    QCOMPARE(r.member_name, QStringLiteral("群里的Amy"));
    QCOMPARE(r.rank, 0);
    QCOMPARE(r.invite_number, 2);
    // The invitee list is deduplicated, so two distinct people, and the claimed 5 is cut back to
    // 2, which also matches the 2 invitations; of the two, only one is in group A, so valid is 1.
    QCOMPARE(r.invite_people_number, 2);
    QCOMPARE(r.valid_people_number, 1);

    // Without a name in the group: the nickname.
    const InviteResult cat = InviteResult::fromJson(Obj(R"({"group_wxid":"1001@chatroom","member_wxid":"wxid_cat","invite_number":3})"));
    // Without a name in the group, the member's nickname from the test world is used.
    QCOMPARE(cat.member_name, QStringLiteral("小猫"));
    QCOMPARE(cat.invite_number, 0); // a JSON number is not read
}

void TestRecords::inviteResultMerge()
{
    InviteResult a = Result("wxid_amy", 3, 2, 2);
    a += Result("wxid_amy", 1, 1, 1);
    // Within bounds the fields simply add: 3+1, 2+1 and 2+1.
    QCOMPARE(a.invite_number, 4);
    QCOMPARE(a.invite_people_number, 3);
    QCOMPARE(a.valid_people_number, 3);
    InviteResult b = Result("wxid_bob", 1, 1, 0);
    b += Result("wxid_bob", 0, 3, 5); // sums break the bounds; they are cut back
    // The raw sums would be 1, 4 and 5; people are cut to the 1 invitation and valid people to
    // that 1 person, keeping valid <= people <= invitations.
    QCOMPARE(b.invite_number, 1);
    QCOMPARE(b.invite_people_number, 1);
    QCOMPARE(b.valid_people_number, 1);
}

void TestRecords::rankOrder()
{
    // Sorted by valid people, then people, then invitations, all descending, with ranks from 1: c
    // and b tie on 3 valid and 3 people, so c's 4 invitations beat b's 3; d and a tie on 1 valid,
    // so d's 6 people beat a's 5 despite a's 9 invitations.
    QList<InviteResult> list{Result("a", 9, 5, 1), Result("b", 3, 3, 3), Result("c", 4, 3, 3), Result("d", 8, 6, 1)};
    InviteResult::SortByRank(list);
    QStringList order;
    for (const InviteResult& r : qAsConst(list))
        order << r.member_wxid + QString::number(r.rank);
    QCOMPARE(order, (QStringList{"c1", "b2", "d3", "a4"}));
}

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"

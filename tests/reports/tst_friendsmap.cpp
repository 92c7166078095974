// The friends map that the friend report draws, counted from the host's contacts, and the
// region names it relies on.

#include "config/plugincfgmgr.h"
#include "reports/chatstatisticpage.h"
#include "reports/fanspage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>
#include <citymodel.h>
#include <vnsimulator.h>

namespace {

// Builds one contact with the id wxid_f<i> and the nickname F<i>. Sex is the numeric code, and the
// three location fields are given as UTF-8 text.
QJsonObject friendOf(int i, int sex, const char* country, const char* province, const char* city)
{
    return QJsonObject{{QStringLiteral("wxid"), QStringLiteral("wxid_f%1").arg(i)},
                       {QStringLiteral("nickname"), QStringLiteral("F%1").arg(i)},
                       {QStringLiteral("sex"), sex},
                       {QStringLiteral("country"), QString::fromUtf8(country)},
                       {QStringLiteral("province"), QString::fromUtf8(province)},
                       {QStringLiteral("city"), QString::fromUtf8(city)}};
}

// Turns a JSON literal into an object. Text that does not parse gives an empty object, which no
// expected map equals.
QJsonObject parse(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

class TestFriendsMap : public QObject
{
    Q_OBJECT

private slots:
    void friendsMap_data();
    void friendsMap();
    void script();
    void membersMap();
    void cityName_data();
    void cityName();
    void cityModel();
};

// Each expected map holds a total plus counts under sex, province and city. Sex 1 counts as 男性, 2
// as 女性, and any other code (0, 7) as 未设置. Contacts outside CN go under 海外 and add nothing to
// city. A province that is only spaces, or empty, counts as 未设置, and its city is dropped. For
// example, the Guangdong row gives province 广东:2 and 浙江:1, but city only 深圳 and 广州, because the
// Zhejiang contact has no city.
void TestFriendsMap::friendsMap_data()
{
    QTest::addColumn<QJsonArray>("friends");
    QTest::addColumn<QJsonObject>("expected");

    QTest::newRow("no friends") << QJsonArray()
                                << parse(R"({"total":0,"data":{"sex":{},"province":{},"city":{}}})");
    // Beijing counts under both province and city, even though the contact's own city is
    // Dongcheng.
    QTest::newRow("Beijing as province and city")
        << QJsonArray{friendOf(1, 1, "CN", "Beijing", "Dongcheng")}
        << parse(R"({"total":1,"data":{"sex":{"男性":1},"province":{"北京":1},"city":{"北京":1}}})");
    // Hong Kong, Macao, Tianjin and Chongqing each count as a city even when the city field is
    // empty.
    QTest::newRow("each city region") << QJsonArray{friendOf(1, 2, "CN", "Hong Kong", ""), friendOf(2, 2, "CN", "Macao", ""),
                                                    friendOf(3, 2, "CN", "Tianjin", ""), friendOf(4, 2, "CN", "Chongqing", "")}
                                      << parse(R"({"total":4,"data":{"sex":{"女性":4},
                                                   "province":{"香港":1,"澳门":1,"天津":1,"重庆":1},
                                                   "city":{"香港":1,"澳门":1,"天津":1,"重庆":1}}})");
    QTest::newRow("abroad under 海外, not in city")
        << QJsonArray{friendOf(1, 2, "US", "California", "Los Angeles"), friendOf(2, 1, "JP", "", "")}
        << parse(R"({"total":2,"data":{"sex":{"女性":1,"男性":1},"province":{"海外":2},"city":{}}})");
    QTest::newRow("unknown sex") << QJsonArray{friendOf(1, 0, "", "", ""), friendOf(2, 7, "", "", "")}
                                 << parse(R"({"total":2,"data":{"sex":{"未设置":2},"province":{"未设置":2},"city":{}}})");
    QTest::newRow("CN without province") << QJsonArray{friendOf(1, 1, "CN", "  ", "Shenzhen")}
                                         << parse(R"({"total":1,"data":{"sex":{"男性":1},"province":{"未设置":1},"city":{}}})");
    QTest::newRow("translated province and city")
        << QJsonArray{friendOf(1, 1, "CN", "Guangdong", "Shenzhen"), friendOf(2, 2, "CN", "Guangdong", "Guangzhou"),
                      friendOf(3, 2, "CN", "Zhejiang", "")}
        << parse(R"({"total":3,"data":{"sex":{"男性":1,"女性":2},"province":{"广东":2,"浙江":1},"city":{"深圳":1,"广州":1}}})");
    // An untranslated province falls back to 未设置, but its city still counts under its raw English
    // name.
    QTest::newRow("unknown province stays unset, its city counts")
        << QJsonArray{friendOf(1, 1, "CN", "Atlantis", "Poseidonia")}
        << parse(R"({"total":1,"data":{"sex":{"男性":1},"province":{"未设置":1},"city":{"Poseidonia":1}}})");
}

void TestFriendsMap::friendsMap()
{
    QFETCH(QJsonArray, friends);
    QFETCH(QJsonObject, expected);
    QString error;
    // The friends come from the host's contacts, so each row loads a fresh world with a login, the
    // row's friends and no groups. If loading fails, the loader's error text is printed.
    QVERIFY2(CVnSimulator::LoadWorld(QJsonObject{{QStringLiteral("login"), QJsonObject{{QStringLiteral("wxid"), QStringLiteral("wxid_op")},
                                                                                         {QStringLiteral("name"), QStringLiteral("op")}}},
                                                  {QStringLiteral("friends"), friends},
                                                  {QStringLiteral("rooms"), QJsonArray()}},
                                      &error),
             qPrintable(error));
    QCOMPARE(CFansPage::FriendsMap(), expected);
}

void TestFriendsMap::script()
{
    // The script wraps the map's compact JSON in a _g_getFriendsMap function that returns it.
    const QJsonObject map = parse(R"({"total":1,"data":{"sex":{"男性":1},"province":{"北京":1},"city":{"北京":1}}})");
    QCOMPARE(CFansPage::FriendsMapScript(map),
             QStringLiteral("function _g_getFriendsMap() {return %1}")
                 .arg(QString::fromUtf8(QJsonDocument(map).toJson(QJsonDocument::Compact))));
}

// The conversation report's names: the members of the monitored groups by the names the host
// knows; a member known only by the id is left to the report's own fallback.
void TestFriendsMap::membersMap()
{
    // Amy is known only by her name in the group, Bob only by his user nickname, and wxid_nobody
    // has neither. 7002 is left out of the active list, so its member should not appear.
    const QJsonObject world{
        {QStringLiteral("login"), QJsonObject{{QStringLiteral("wxid"), QStringLiteral("wxid_op")},
                                              {QStringLiteral("name"), QStringLiteral("运营")}}},
        {QStringLiteral("users"), QJsonArray{QJsonObject{{QStringLiteral("wxid"), QStringLiteral("wxid_bob")},
                                                         {QStringLiteral("nickname"), QStringLiteral("Bob")}}}},
        {QStringLiteral("rooms"),
         QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("7001@chatroom")},
                                {QStringLiteral("name"), QStringLiteral("一群")},
                                {QStringLiteral("members"),
                                 QJsonArray{QJsonObject{{QStringLiteral("wxid"), QStringLiteral("wxid_amy")},
                                                        {QStringLiteral("name"), QStringLiteral("群里的Amy")}},
                                            QStringLiteral("wxid_bob"), QStringLiteral("wxid_nobody")}}},
                    QJsonObject{{QStringLiteral("id"), QStringLiteral("7002@chatroom")},
                                {QStringLiteral("name"), QStringLiteral("不统计的群")},
                                {QStringLiteral("members"),
                                 QJsonArray{QJsonObject{{QStringLiteral("wxid"), QStringLiteral("wxid_cat")},
                                                        {QStringLiteral("name"), QStringLiteral("小猫")}}}}}}}};
    QString error;
    QVERIFY2(CVnSimulator::LoadWorld(world, &error), qPrintable(error));
    CPluginCfgMgr::Instance()->SetActiveRoomList({QStringLiteral("7001@chatroom")});
    const QJsonObject map = CChatStatisticPage::MembersMap();
    QCOMPARE(map.value(QStringLiteral("wxid_amy")).toString(), QStringLiteral("群里的Amy"));
    QCOMPARE(map.value(QStringLiteral("wxid_bob")).toString(), QStringLiteral("Bob"));
    QVERIFY(!map.contains(QStringLiteral("wxid_nobody")));
    QVERIFY(!map.contains(QStringLiteral("wxid_cat"))); // not a monitored group
    QVERIFY(CChatStatisticPage::MembersMapScript(map).startsWith(QStringLiteral("function _g_getMembersMap() {return {")));
    // Clears the active list so that no later test sees 7001 as monitored.
    CPluginCfgMgr::Instance()->SetActiveRoomList({});
}

// For CN, the province and city are translated to Chinese. Unknown names are kept as given, and
// empty parts are dropped. Outside CN both names stay untranslated, and a location with nothing in
// it gives an empty list.
void TestFriendsMap::cityName_data()
{
    QTest::addColumn<QStringList>("location");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("province and city") << QStringList{"CN", "Hubei", "Wuhan"} << QStringList{"湖北", "武汉"};
    QTest::newRow("province only") << QStringList{"CN", "Sichuan", ""} << QStringList{"四川"};
    QTest::newRow("unknown city kept") << QStringList{"CN", "Fujian", "Nowhere"} << QStringList{"福建", "Nowhere"};
    QTest::newRow("unknown province kept") << QStringList{"CN", "Atlantis", ""} << QStringList{"Atlantis"};
    QTest::newRow("abroad") << QStringList{"US", "Texas", "Austin"} << QStringList{"Texas", "Austin"};
    QTest::newRow("nothing") << QStringList{"CN", "", ""} << QStringList{};
}

void TestFriendsMap::cityName()
{
    QFETCH(QStringList, location);
    QFETCH(QStringList, names);
    QCOMPARE(CCityModel::CityName(location), names);
}

void TestFriendsMap::cityModel()
{
    CCityModel model;
    // The model tester checks the model's internal consistency while the test runs. The model has
    // 34 rows. Row 0 shows the Chinese name 北京, and its CodeRole holds the English name Beijing,
    // the same form the contact data uses.
    QAbstractItemModelTester tester(&model);
    QCOMPARE(model.rowCount(), 34);
    QCOMPARE(model.index(0).data().toString(), QStringLiteral("北京"));
    QCOMPARE(model.index(0).data(CCityModel::CodeRole).toString(), QStringLiteral("Beijing"));
}

// The GUI-less main is enough, because these tests create no widgets.
QTEST_GUILESS_MAIN(TestFriendsMap)
#include "tst_friendsmap.moc"

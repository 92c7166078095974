// The host application's scenario player: parsing and applying timed events.

#include "scenarioplayer.h"
#include "testworld.h"

#include <QSignalSpy>
#include <QtTest>
#include <zuduvivo.h>

using namespace testworld;

// Each case builds its own CScenarioPlayer: one loads JSON-lines text and applies due events to
// the simulated host, the other expects a bad first line to be rejected with a message naming that
// line.
class TestScenarioPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_home.isValid()); }
    // Runs before every test function, so each case starts from the world Setup builds in m_home
    // rather than from what an earlier case changed.
    void init() { Setup(m_home); }

    void appliesEventsWhenDue()
    {
        CScenarioPlayer player;
        QString error;
        // The text mixes a comment line, a blank line and events out of time order; LoadLines has
        // to skip the first two, so only the four JSON events are counted.
        QVERIFY2(player.LoadLines(R"(# comment
{"at": 2, "event": "leave", "room": "1001@chatroom", "members": ["wxid_cat"]}
{"at": 0.5, "event": "message", "room": "1001@chatroom", "sender": "wxid_amy", "text": "hi"}

{"at": 1, "event": "join", "room": "1002@chatroom", "members": [{"wxid": "wxid_n", "name": "N", "inviter": "wxid_bob"}]}
{"at": 3, "event": "new_room", "room": "3@chatroom", "name": "新", "members": ["wxid_amy"]})", &error),
                 qPrintable(error));
        QCOMPARE(player.EventCount(), 4);
        QSignalSpy recv(ZUdUvivo::Instance(), &ZUdUvivoPrivate::sgnRecvMsg);
        QSignalSpy joined(ZUdUvivo::Instance(), &ZUdUvivoPrivate::sgnRoomMemdetailIncrease);
        // The counts imply ApplyDue takes milliseconds while "at" is in seconds: at 400 nothing is
        // due (the earliest event is at 0.5), at 1000 the 0.5 and 1 events are.
        QCOMPARE(player.ApplyDue(400), 0);
        QCOMPARE(player.ApplyDue(1000), 2); // sorted by time: the message, then the join
        QCOMPARE(recv.count(), 1);
        QCOMPARE(joined.count(), 1);
        // Only the leave (at 2) and new_room (at 3) events are still pending; events already
        // applied are not counted again, so 2 and not 4.
        QCOMPARE(player.ApplyDue(10000), 2);
        QVERIFY(!ZUdUvivo::Instance()->RoomInfo(kRoomA).ExistMember("wxid_cat"));
        QVERIFY(ZUdUvivo::Instance()->RoomInfo("3@chatroom").IsValid());
    }

    void rejectsBadLines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("not json") << QByteArray("{at: 1}");
        QTest::newRow("unknown event") << QByteArray(R"({"at":1,"event":"dance","room":"1@chatroom"})");
        QTest::newRow("no room") << QByteArray(R"({"at":1,"event":"message"})");
    }

    void rejectsBadLines()
    {
        QFETCH(QByteArray, text);
        CScenarioPlayer player;
        QString error;
        QVERIFY(!player.LoadLines(text, &error));
        QVERIFY(error.startsWith(QStringLiteral("line 1:")));
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(TestScenarioPlayer)
#include "tst_scenarioplayer.moc"

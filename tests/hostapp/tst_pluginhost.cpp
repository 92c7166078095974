// vantor's plugin side: discovery by interface id from metadata alone, loading, and the
// group-list exchange that marks configured groups in the chat view.

#include "chatview.h"
#include "hostwindow.h"
#include "pluginhost.h"
#include "testworld.h"

#include <QFile>
#include <QtTest>
#include <qvncfg.h>

using namespace testworld;

// Covers CPluginHost against the built plugin folder ZSTAT_PLUGIN_DIR: discovery without creating
// anything, then loading, a host window and unloading.
class TestPluginHost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        Setup(m_home);
        // The stat URL is set to a local address the test does not serve, so the plugin has to
        // start from the settings on disk alone.
        qputenv("VANTOR_STAT_URL", "http://127.0.0.1:9");
    }

    void discoversByInterfaceId()
    {
        QTemporaryDir dir;
        // A copy of the real plugin sits beside a junk .so that is no library: only the real one
        // is found, with class name and metadata read from metadata alone, and the junk is
        // reported by file name in skipped.
        QVERIFY(QFile::copy(ZSTAT_PLUGIN_DIR "/libZIRiviRevorurur.so", dir.filePath("libZIRiviRevorurur.so")));
        QFile junk(dir.filePath("libjunk.so"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a library");
        junk.close();

        CPluginHost host;
        QStringList skipped;
        const QList<CPluginHost::Plugin> found = host.Discover(dir.path(), &skipped);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().className, QStringLiteral("CZIRiviRevorurur"));
        QCOMPARE(found.first().metaData.value("plugin_name").toString(), QStringLiteral("数据统计"));
        QCOMPARE(skipped, QStringList{"libjunk.so"});
        QVERIFY(host.Loaded().isEmpty()); // nothing created by discovery
    }

    void marksConfiguredGroups()
    {
        // Settings of an older version on disk: read at start even while the server is away.
        const QString dir = QVnCfg::UserWtpCfgPath("ZIRiviRevorurur");
        QVERIFY(QDir().mkpath(dir));
        QFile cfg(dir + "/ZIRiviRevorurur.json");
        QVERIFY(cfg.open(QIODevice::WriteOnly));
        // The default entry has no room_wxid and adds no room; ConfiguredRooms is expected to be
        // kRoomA and kRoomC, the rooms named in the active list and the invite list.
        cfg.write(R"({"invite_room_set_list":[{"is_default_set":true},{"room_wxid":"1003@chatroom"}],
                      "active_is_open":true,"active_room_list":["1001@chatroom"]})");
        cfg.close();

        CPluginHost host;
        QList<CPluginHost::Plugin> found = host.Discover(ZSTAT_PLUGIN_DIR);
        QCOMPARE(found.size(), 1);
        QString error;
        QVERIFY2(host.Load(found.first(), &error), qPrintable(error));
        {
            // The window lives in its own block so it is destroyed before UnloadAll removes the
            // plugin it uses.
            CHostWindow window(found.first());
            window.Start(QStringLiteral("style"));
            QCOMPARE(window.ChatView()->ConfiguredRooms(), (QSet<QString>{kRoomA, kRoomC}));
            // Tab index 3 is accepted and 4 is refused.
            QVERIFY(window.SelectTab(3));
            QVERIFY(!window.SelectTab(4));
            window.Stop();
        }
        host.UnloadAll();
        QVERIFY(host.Loaded().isEmpty());
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(TestPluginHost)
#include "tst_pluginhost.moc"

// Which requests of the report view carry the account's token: those for the statistics
// server's own origin only.

#include "reports/reportrequestinterceptor.h"

#include <QtTest>

class TestReportRequestInterceptor : public QObject
{
    Q_OBJECT

private slots:
    void sameOrigin_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("same");
        QTest::newRow("the entry") << QStringLiteral("http://stat.example:8650/user/openpage?a=1") << true;
        QTest::newRow("a report request") << QStringLiteral("http://stat.example:8650/hand/api/daily") << true;
        QTest::newRow("host in capitals") << QStringLiteral("http://STAT.example:8650/hand/report") << true;
        QTest::newRow("another port") << QStringLiteral("http://stat.example:8651/hand/report") << false;
        // With no port given, http means 80, which is not 8650.
        QTest::newRow("default port") << QStringLiteral("http://stat.example/hand/report") << false;
        QTest::newRow("another scheme") << QStringLiteral("https://stat.example:8650/hand/report") << false;
        QTest::newRow("another host") << QStringLiteral("http://cdn.example:8650/chart.js") << false;
        QTest::newRow("the host as a subdomain") << QStringLiteral("http://stat.example.evil:8650/") << false;
    }
    void sameOrigin()
    {
        QFETCH(QString, url);
        QFETCH(bool, same);
        // The request's URL goes first and the allowed origin second.
        QCOMPARE(CReportRequestInterceptor::SameOrigin(QUrl(url), QUrl(QStringLiteral("http://stat.example:8650"))), same);
    }
    // An explicit port equal to the scheme's default matches an omitted one, in either argument:
    // 443 for https, 80 for http.
    void defaultPorts()
    {
        QVERIFY(CReportRequestInterceptor::SameOrigin(QUrl(QStringLiteral("https://s.example/x")),
                                                      QUrl(QStringLiteral("https://s.example:443"))));
        QVERIFY(CReportRequestInterceptor::SameOrigin(QUrl(QStringLiteral("http://s.example:80/x")),
                                                      QUrl(QStringLiteral("http://s.example"))));
    }
};

QTEST_GUILESS_MAIN(TestReportRequestInterceptor)
#include "tst_reportrequestinterceptor.moc"

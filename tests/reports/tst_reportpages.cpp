// The two report tabs in a real web engine against the real statistics server: the entry
// leads to the report, the injected function answers, the charts draw, and a screenshot of
// each report is written (to $ZSTAT_SCREENSHOT_DIR, else <build>/screenshots).

#include "config/plugincfgmgr.h"
#include "plugin/statistictabpage.h"
#include "base/displayformat.h"
#include "reports/chatstatisticpage.h"
#include "reports/fanspage.h"
#include "reports/reportaddress.h"
#include "reports/reportrequestinterceptor.h"
#include "reports/reportsconstants.h"
#include "server/logicmgr.h"
#include "widgets/tabdatebutton.h"
#include "eventwait.h"
#include "statclient.h"
#include "statserverfixture.h"
#include "testworld.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QJsonDocument>
#include <QLabel>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QtTest>
#include <filterpopupfriendtime.h>
#include <hostsettings.h>
#include <vtabwidget.h>
#include <webview.h>
#include <zuduvivo.h>

#include <memory>
#include <utility>

using namespace ReportsConstants;

namespace {

const QString kKey = QStringLiteral("report-key-for-tests-0123456789-abcdefghijklmnop");

QVariant js(QWebEnginePage* page, const QString& code)
{
    // Shared with the callback, which may come after a timeout.
    auto answer = std::make_shared<std::pair<bool, QVariant>>();
    page->runJavaScript(code, [answer](const QVariant& v) {
        answer->second = v;
        answer->first = true;
    });
    if (!eventwait::For([&] { return answer->first; }, 10000))
        qWarning("script did not answer: %s", qPrintable(code));
    return answer->second;
}

bool waitReady(CWebView* view, const QString& url)
{
    return eventwait::For([&] { return view->url().toString() == url && js(view->page(), QStringLiteral("window.reportReady === true")).toBool(); },
                   60000);
}

QString screenshotDir()
{
    QString dir = qEnvironmentVariable("ZSTAT_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = qEnvironmentVariable("ZSTAT_BUILD_DIR", QDir::tempPath()) + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir;
}

QString styleSheet()
{
    QFile sheet(QStringLiteral(":/ZIRiviRevorurur/qss/styles/style.qss"));
    return sheet.open(QIODevice::ReadOnly) ? QString::fromUtf8(sheet.readAll()) : QString();
}

QString iso(const QDate& day)
{
    return day.toString(Qt::ISODate);
}

// A screenshot that is not one flat colour: something was drawn.
bool drawn(const QImage& img)
{
    QSet<QRgb> colours;
    for (int y = 0; y < img.height(); y += 7)
        for (int x = 0; x < img.width(); x += 7)
            colours.insert(img.pixel(x, y));
    return colours.size() > 20;
}

QJsonObject friendOf(const char* wxid, int sex, const char* country, const char* province, const char* city)
{
    return QJsonObject{{QStringLiteral("wxid"), QString::fromLatin1(wxid)}, {QStringLiteral("nickname"), QString::fromLatin1(wxid)},
                       {QStringLiteral("sex"), sex}, {QStringLiteral("country"), QString::fromUtf8(country)},
                       {QStringLiteral("province"), QString::fromUtf8(province)}, {QStringLiteral("city"), QString::fromUtf8(city)}};
}

} // namespace

class TestReportPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void conversationReport_data();
    void conversationReport();
    void entryReloadsAreBounded();
    void rangeFollowsDateControl_data();
    void rangeFollowsDateControl();
    void namesArriveAfterTheReport();
    void everyLoadWaitsForTheCounts();
    void tabChosenAgainReloads();
    void conversationReportInBrowser();
    void friendReport_data();
    void friendReport();
    void friendReportOutsideTheClient();

private:
    void seed();

    QTemporaryDir m_home;
    std::unique_ptr<StatServerFixture> m_server;
};

void TestReportPages::initTestCase()
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QSKIP("the web engine needs a display: run under xvfb-run -a");
    m_server = std::make_unique<StatServerFixture>(QString(), QStringList{QStringLiteral("--report-key"), kKey});
    QString error;
    QVERIFY2(m_server->start(&error), qPrintable(error));
    // The host's token for the server: the report view sends it with the entry.
    qputenv("VANTOR_STAT_TOKEN", m_server->token(testworld::kOperator).toUtf8());

    QJsonObject world = testworld::World();
    world.insert(QStringLiteral("friends"),
                 QJsonArray{friendOf("wxid_f1", 1, "CN", "Beijing", "Chaoyang"), friendOf("wxid_f2", 2, "CN", "Guangdong", "Shenzhen"),
                            friendOf("wxid_f3", 2, "CN", "Guangdong", "Guangzhou"), friendOf("wxid_f4", 0, "US", "Ohio", "Columbus"),
                            friendOf("wxid_f5", 1, "CN", "Zhejiang", "Hangzhou"), friendOf("wxid_f6", 2, "", "", "")});
    CHostSettings::SetDataDir(m_home.path());
    QVERIFY2(CVnSimulator::LoadWorld(world, &error), qPrintable(error));

    const QUrl base(m_server->baseUrl());
    qApp->setProperty(kPropScheme, base.scheme());
    qApp->setProperty(kPropHost, base.authority());
    qApp->setProperty(kPropAppId, QStringLiteral("vantor"));
    qApp->setProperty(kPropChannel, QStringLiteral("tests"));
    qApp->setProperty(kPropClient, QStringLiteral("2.0"));
    qApp->setProperty(kPropKey, kKey);
    qApp->setProperty(kPropExportPath, m_home.path() + QStringLiteral("/export"));
    seed();
}

void TestReportPages::cleanupTestCase()
{
    m_server.reset();
}

void TestReportPages::seed()
{
    StatClient c(m_server->baseUrl(), m_server->token(testworld::kOperator));
    const QString w = testworld::kOperator;
    QCOMPARE(c.post(QStringLiteral("/group-stat/setGroupStat"),
                    QJsonObject{{"wxid", w}, {"group_wxids", QJsonArray{testworld::kRoomA, testworld::kRoomB}}}).errcode(), 0);
    QCOMPARE(c.post(QStringLiteral("/group-stat/memberNumber"),
                    QJsonObject{{"wxid", w}, {"data", QJsonArray{QJsonObject{{"group_wxid", testworld::kRoomA}, {"group_name", "宝妈群"}, {"member_number", 4}},
                                                                QJsonObject{{"group_wxid", testworld::kRoomB}, {"group_name", "拼车, 南山"}, {"member_number", 2}}}}})
                 .errcode(), 0);
    const QDate today = QDate::currentDate();
    QJsonArray records;
    for (int d = 0; d < 10; ++d) {
        const QString day = today.addDays(-d).toString(Qt::ISODate);
        const QString t = day + QStringLiteral(" 10:00:00");
        records.append(QJsonObject{{"date", day}, {"group_wxid", testworld::kRoomA}, {"member_wxid", "wxid_amy"},
                                   {"talk_number", 3 + d % 4}, {"first_talk_time", t}, {"last_talk_time", t}});
        records.append(QJsonObject{{"date", day}, {"group_wxid", testworld::kRoomB}, {"member_wxid", "wxid_bob"},
                                   {"talk_number", 1 + d % 3}, {"first_talk_time", t}, {"last_talk_time", t}});
    }
    QCOMPARE(c.post(QStringLiteral("/group-stat/talk"), QJsonObject{{"wxid", w}, {"date", today.toString(Qt::ISODate)}, {"data", records}})
                 .errcode(), 0);
    for (const char* m : {"wxid_n1", "wxid_n2", "wxid_n3"})
        QCOMPARE(c.post(QStringLiteral("/group-stat/invite"),
                        QJsonObject{{"wxid", w}, {"group_wxid", testworld::kRoomA}, {"member_wxid", m}, {"invite_wxid", "wxid_amy"}, {"source", "group"}})
                     .errcode(), 0);
    QCOMPARE(c.post(QStringLiteral("/group-stat/out"),
                    QJsonObject{{"wxid", w}, {"group_wxid", testworld::kRoomA}, {"member_wxid", "wxid_n3"}, {"member_name", "n3"}})
                 .errcode(), 0);
}

void TestReportPages::conversationReport_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("shot");
    QTest::newRow("the plugin's page size") << QSize(660, 379) << QStringLiteral("report-conversation.png");
    // The width the report has embedded in the host's window.
    QTest::newRow("embedded width") << QSize(960, 1500) << QStringLiteral("report-conversation-embedded.png");
    // Everything below the fold, with the tables beside their charts.
    QTest::newRow("wide and tall") << QSize(1100, 1900) << QStringLiteral("report-conversation-full.png");
}

void TestReportPages::conversationReport()
{
    QFETCH(QSize, size);
    QFETCH(QString, shot);
    // The members of the monitored groups go in by the names the host knows.
    CPluginCfgMgr::Instance()->SetActiveRoomList({testworld::kRoomA, testworld::kRoomB});
    CChatStatisticPage page;
    page.setStyleSheet(styleSheet());
    page.resize(size);
    page.show();
    QVERIFY(page.WebView());
    QCOMPARE(page.ReportUrl(), m_server->baseUrl() + QStringLiteral("/hand/report?wxid=") + testworld::kOperator);
    QVERIFY2(waitReady(page.WebView(), page.ReportUrl()), qPrintable(page.WebView()->url().toString()));
    QWebEnginePage* web = page.WebView()->page();
    QCOMPARE(js(web, QStringLiteral("document.querySelector('.status.error') === null")).toBool(), true);
    // The plugin's date control chooses the days: the page's own bar gives way to it.
    QCOMPARE(js(web, QStringLiteral("document.getElementById('bar').offsetHeight")).toInt(), 0);
    QCOMPARE(js(web, QStringLiteral("document.getElementById('rangeText').textContent")).toString(),
             iso(page.RangeBegin()) + QStringLiteral(" 至 ") + iso(page.RangeEnd()));
    QCOMPARE(page.DateButton()->Text(), CDisplayFormat::Range(QDate::currentDate().addDays(-29), QDate::currentDate()));
    QCOMPARE(js(web, QStringLiteral("Object.keys(Chart.instances).length")).toInt(), 5);
    QCOMPARE(js(web, QStringLiteral("document.querySelectorAll('canvas').length")).toInt(), 5);
    QCOMPARE(js(web, QStringLiteral("document.querySelectorAll('details table').length")).toInt(), 5);
    // Retention as a grid: the one cohort of this week's joiners, two of three still in.
    QCOMPARE(js(web, QStringLiteral("document.querySelectorAll('table.cohort tbody tr').length")).toInt(), 1);
    QCOMPARE(js(web, QStringLiteral("document.querySelector('table.cohort tbody td:nth-child(3)').firstChild.textContent")).toString(),
             QStringLiteral("66.7%"));
    // No chart wider than the page, and no table scrolls up and down inside it.
    QCOMPARE(js(web, QStringLiteral("document.documentElement.scrollWidth <= window.innerWidth")).toBool(), true);
    QCOMPARE(js(web, QStringLiteral("Array.from(document.querySelectorAll('.tablewrap')).every("
                                    "function (w) { return w.scrollHeight <= w.clientHeight + 1; })")).toBool(), true);
    // The kept figures: 10 days of messages in two groups, three joins and a leave today.
    QCOMPARE(js(web, QStringLiteral("document.querySelector('.kpi b').textContent")).toString(), QStringLiteral("62"));
    // Each figure beside its change from the 30 days before, which had none.
    QCOMPARE(js(web, QStringLiteral("document.querySelectorAll('.kpi .change').length")).toInt(), 4);
    QCOMPARE(js(web, QStringLiteral("document.querySelector('.kpi .change').textContent")).toString(), QStringLiteral("较前30天 前期为0"));
    // Today is marked as not over, in the charts and the tables.
    QCOMPARE(js(web, QStringLiteral("document.querySelector('.partial') !== null")).toBool(), true);
    QCOMPARE(js(web, QStringLiteral("document.querySelector('details tbody td').textContent.endsWith('今天*')")).toBool(), true);
    // The most active members by the names the client knows (Amy's name in the group), the id
    // where it knows none (this world's contacts are the report's friends, Bob is none of them).
    QCOMPARE(js(web, QStringLiteral("Chart.instances[Object.keys(Chart.instances)[2]].data.labels.join('|')")).toString(),
             QStringLiteral("群里的Amy|wxid_bob"));
    QCOMPARE(js(web, QStringLiteral("Chart.instances[Object.keys(Chart.instances)[0]].data.datasets.length")).toInt(), 3);
    QCOMPARE(page.EntryReloads(), 0);
    QCOMPARE(page.WebView()->DownloadPath(), m_home.path() + QStringLiteral("/export"));
    const QString amy = ZUdUvivo::Instance()->NickName(QStringLiteral("wxid_amy"), testworld::kRoomA);
    QVERIFY(amy != QStringLiteral("wxid_amy"));
    QVERIFY(js(web, QStringLiteral("document.body.textContent.indexOf('%1') >= 0").arg(amy)).toBool());

    const QImage image = page.grab().toImage();
    QVERIFY(drawn(image));
    QVERIFY(image.save(screenshotDir() + QLatin1Char('/') + shot));
}

void TestReportPages::entryReloadsAreBounded()
{
    CChatStatisticPage page;
    page.resize(660, 379);
    page.show();
    QVERIFY(waitReady(page.WebView(), page.ReportUrl()));

    // Somewhere else than the report: the entry is loaded again, three times in a row at most.
    const QUrl elsewhere(QStringLiteral("about:blank"));
    for (int i = 1; i <= kMaxEntryReloads; ++i) {
        page.OnUrlChanged(elsewhere);
        QCOMPARE(page.EntryReloads(), i);
        QVERIFY(!page.GaveUp());
    }
    page.OnUrlChanged(elsewhere);
    QCOMPARE(page.EntryReloads(), kMaxEntryReloads);
    QVERIFY(page.GaveUp());
    auto* message = page.findChild<QLabel*>(QStringLiteral("labelReportMessage"));
    QVERIFY(message && message->isVisible());
    QVERIFY(!page.WebView()->isVisible());
    QVERIFY(message->text().contains(QStringLiteral("F5")));
    // Given up: further changes load nothing.
    page.OnUrlChanged(elsewhere);
    QCOMPARE(page.EntryReloads(), kMaxEntryReloads);

    // F5 tries again from the start and reaches the report.
    QTest::keyRelease(&page, Qt::Key_F5);
    QVERIFY(!page.GaveUp());
    QVERIFY(!message->isVisible());
    QVERIFY(page.WebView()->isVisible());
    QVERIFY(waitReady(page.WebView(), page.ReportUrl()));
    QCOMPARE(page.EntryReloads(), 0);

    // Reaching the report after giving up shows it again.
    for (int i = 0; i <= kMaxEntryReloads; ++i)
        page.OnUrlChanged(elsewhere);
    QVERIFY(page.GaveUp());
    page.OnUrlChanged(QUrl(page.ReportUrl()));
    QVERIFY(!page.GaveUp());
    QCOMPARE(page.EntryReloads(), 0);
    QVERIFY(!message->isVisible());
    QVERIFY(page.WebView()->isVisible());
}

void TestReportPages::rangeFollowsDateControl_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("kept");
    const QDate today = QDate::currentDate();
    // The seeded days: messages of 3 + d % 4 and 1 + d % 3 on the day d days ago.
    auto talk = [](int from, int to) {
        int sum = 0;
        for (int d = from; d <= to && d < 10; ++d)
            sum += 3 + d % 4 + 1 + d % 3;
        return QString::number(sum);
    };
    QTest::newRow("今天") << int(CFilterPopupFriendTime::kToday) << 1 << talk(0, 0);
    QTest::newRow("昨天") << int(CFilterPopupFriendTime::kYesterday) << 1 << talk(1, 1);
    QTest::newRow("近7天") << int(CFilterPopupFriendTime::kLast7Days) << 7 << talk(0, 6);
    QTest::newRow("本月") << int(CFilterPopupFriendTime::kThisMonth) << today.day() << talk(0, today.day() - 1);
}

void TestReportPages::rangeFollowsDateControl()
{
    // A quick choice in the page's picker reaches the loaded report in place, and a reload
    // (F5) opens on the same days.
    QFETCH(int, preset);
    QFETCH(int, days);
    QFETCH(QString, kept);
    CChatStatisticPage page;
    page.resize(960, 700);
    page.show();
    QVERIFY(waitReady(page.WebView(), page.ReportUrl()));
    QWebEnginePage* web = page.WebView()->page();

    page.OnTabIconClicked();
    auto* picker = page.findChild<CFilterPopupFriendTime*>();
    QVERIFY(picker);
    picker->ChoosePreset(preset);
    QDate begin;
    QDate end;
    CFilterPopupFriendTime::PresetRange(preset, QDate::currentDate(), &begin, &end);
    QCOMPARE(page.RangeBegin(), begin);
    QCOMPARE(page.RangeEnd(), end);
    QCOMPARE(page.DateButton()->Text(), CDisplayFormat::Range(begin, end));
    const QString text = begin == end ? iso(begin) : iso(begin) + QStringLiteral(" 至 ") + iso(end);
    for (int round = 0; round < 2; ++round) {
        QVERIFY(eventwait::For([&] { return js(web, QStringLiteral("window.reportReady === true && "
                                                                     "document.getElementById('rangeText').textContent")).toString() == text; },
                                20000));
        QCOMPARE(js(web, QStringLiteral("document.querySelector('.kpi b').textContent")).toString(), kept);
        QCOMPARE(js(web, QStringLiteral("document.querySelector('.kpi .change').textContent.split(' ')[0]")).toString(),
                 QStringLiteral("较前%1天").arg(days));
        QCOMPARE(js(web, QStringLiteral("document.querySelectorAll('details tbody')[0].rows.length")).toInt(), days);
        // Today stays marked as not over wherever it is among the days.
        QCOMPARE(js(web, QStringLiteral("document.querySelector('.partial') !== null")).toBool(), end == QDate::currentDate());
        js(web, QStringLiteral("window.reportReady = false"));
        QTest::keyRelease(&page, Qt::Key_F5);
        QVERIFY(waitReady(page.WebView(), page.ReportUrl()));
    }
}

void TestReportPages::namesArriveAfterTheReport()
{
    // Opened before the settings name the monitored groups, the report knows no member's name;
    // once they arrive it shows the names without a reload by the user.
    CPluginCfgMgr::Instance()->SetActiveRoomList({});
    CChatStatisticPage page;
    page.resize(960, 700);
    page.show();
    QVERIFY(waitReady(page.WebView(), page.ReportUrl()));
    QWebEnginePage* web = page.WebView()->page();
    const QString labels = QStringLiteral("Chart.instances[Object.keys(Chart.instances)[2]].data.labels.join('|')");
    QCOMPARE(js(web, labels).toString(), QStringLiteral("wxid_amy|wxid_bob"));
    // Today's note says when its figures were read.
    QVERIFY(js(web, QStringLiteral("document.querySelector('.partial').textContent")).toString().contains(QRegularExpression("截至 \\d\\d:\\d\\d")));
    js(web, QStringLiteral("window.reportReady = false"));
    CPluginCfgMgr::Instance()->SetActiveRoomList({testworld::kRoomA, testworld::kRoomB});
    emit CLogicMgr::Instance()->sgnPluginCfgReady(false);
    QVERIFY(eventwait::For([&] { return js(web, QStringLiteral("window.reportReady === true")).toBool(); }, 20000));
    QCOMPARE(js(web, labels).toString(), QStringLiteral("群里的Amy|wxid_bob"));
    QCOMPARE(page.EntryReloads(), 0);
}

void TestReportPages::everyLoadWaitsForTheCounts()
{
    // The first load, other days and F5 each ask for the counts not sent yet and load only
    // once the wait for them is over, so that today has the messages of the last minutes.
    CChatStatisticPage page;
    page.SetCountsWait(60000); // ended below by hand
    QSignalSpy wanted(&page, &CChatStatisticPage::sgnCountsWanted);
    page.resize(960, 700);
    page.show();
    QCOMPARE(wanted.count(), 1);
    QVERIFY(page.IsWaitingForCounts());
    QVERIFY(page.WebView()->url().isEmpty());
    page.OnCountsSettled();
    QVERIFY(!page.IsWaitingForCounts());
    QVERIFY(waitReady(page.WebView(), page.ReportUrl()));
    QWebEnginePage* web = page.WebView()->page();
    const QString rangeText = QStringLiteral("document.getElementById('rangeText').textContent");
    const QString before = js(web, rangeText).toString();

    const QDate today = QDate::currentDate();
    page.SetRange(today, today);
    QCOMPARE(wanted.count(), 2);
    QVERIFY(page.IsWaitingForCounts());
    QCOMPARE(js(web, rangeText).toString(), before);
    page.OnCountsSettled();
    QVERIFY(eventwait::For([&] { return js(web, QStringLiteral("window.reportReady === true && ") + rangeText).toString() == iso(today); },
                            20000));

    js(web, QStringLiteral("window.reportReady = false; window.zsBeforeF5 = true"));
    QTest::keyRelease(&page, Qt::Key_F5);
    // Asked twice in the wait, the counts are asked for once.
    QTest::keyRelease(&page, Qt::Key_F5);
    QCOMPARE(wanted.count(), 3);
    QVERIFY(page.IsWaitingForCounts());
    QCOMPARE(js(web, QStringLiteral("window.zsBeforeF5 === true")).toBool(), true);
    page.OnCountsSettled();
    QVERIFY(waitReady(page.WebView(), page.ReportUrl()));
    QCOMPARE(js(web, QStringLiteral("window.zsBeforeF5 === undefined")).toBool(), true);
    QCOMPARE(js(web, rangeText).toString(), iso(today));
}

void TestReportPages::tabChosenAgainReloads()
{
    // The report's tab clicked while the report is on screen loads it again (there is no
    // show event); coming back from another tab loads it once.
    CStatisticTabPage tabs;
    tabs.resize(960, 700);
    tabs.show();
    CChatStatisticPage* page = tabs.ChatPage();
    QVERIFY(page->WebView());
    page->OnCountsSettled();
    QVERIFY(waitReady(page->WebView(), page->ReportUrl()));
    QSignalSpy wanted(page, &CChatStatisticPage::sgnCountsWanted);
    const QList<QAbstractButton*> buttons = tabs.TabWidget()->findChildren<QAbstractButton*>(QStringLiteral("vtabButton"));
    QCOMPARE(buttons.size(), 4);
    buttons.at(0)->click();
    QCOMPARE(wanted.count(), 1);
    QVERIFY(page->IsWaitingForCounts());
    page->OnCountsSettled();
    QVERIFY(waitReady(page->WebView(), page->ReportUrl()));

    buttons.at(tabs.FansTabIndex())->click();
    buttons.at(0)->click();
    QCOMPARE(wanted.count(), 2);
    page->OnCountsSettled();
    QVERIFY(!page->IsWaitingForCounts());
    QVERIFY(waitReady(page->WebView(), page->ReportUrl()));
}

void TestReportPages::conversationReportInBrowser()
{
    // Outside the client the page has the same quick choices as the client's picker.
    CWebView view;
    view.page()->setUrlRequestInterceptor(
        new CReportRequestInterceptor(QUrl(CReportAddress::ServerBase()), CHostSettings::StatToken(), &view));
    view.resize(660, 500);
    view.show();
    const QString url = CReportAddress::ReportUrl();
    view.load(CReportAddress::EntryUrl(url));
    QVERIFY(waitReady(&view, url));
    QWebEnginePage* web = view.page();
    QVERIFY(js(web, QStringLiteral("document.getElementById('bar').offsetHeight > 0")).toBool());
    QCOMPARE(js(web, QStringLiteral("Array.from(document.querySelectorAll('#ranges button')).map("
                                    "function (b) { return b.textContent; }).join('|')")).toString(),
             CFilterPopupFriendTime::PresetTexts().join(QLatin1Char('|')));
    QCOMPARE(js(web, QStringLiteral("document.querySelector('#ranges button.on').textContent")).toString(), QStringLiteral("近30天"));
    const QDate today = QDate::currentDate();
    QCOMPARE(js(web, QStringLiteral("document.getElementById('rangeText').textContent")).toString(),
             iso(today.addDays(-29)) + QStringLiteral(" 至 ") + iso(today));
    QVERIFY(js(web, QStringLiteral("document.getElementById('custom').offsetWidth === 0")).toBool());

    js(web, QStringLiteral("document.querySelector('[data-preset=yesterday]').click()"));
    QVERIFY(waitReady(&view, url));
    QCOMPARE(js(web, QStringLiteral("document.getElementById('rangeText').textContent")).toString(), iso(today.addDays(-1)));
    QCOMPARE(js(web, QStringLiteral("document.querySelector('.partial') === null")).toBool(), true);

    // 自定义 shows two date inputs on the days shown; a change loads, the wrong way round too.
    js(web, QStringLiteral("document.querySelector('[data-preset=custom]').click()"));
    QVERIFY(js(web, QStringLiteral("document.getElementById('custom').offsetWidth > 0")).toBool());
    QCOMPARE(js(web, QStringLiteral("document.getElementById('from').value")).toString(), iso(today.addDays(-1)));
    js(web, QStringLiteral("window.reportReady = false; var f = document.getElementById('from'); f.value = '%1';"
                           "f.dispatchEvent(new Event('change'))").arg(iso(today)));
    QVERIFY(waitReady(&view, url));
    QCOMPARE(js(web, QStringLiteral("document.getElementById('rangeText').textContent")).toString(),
             iso(today.addDays(-1)) + QStringLiteral(" 至 ") + iso(today));
    QCOMPARE(js(web, QStringLiteral("document.getElementById('from').value + '|' + document.getElementById('to').value")).toString(),
             iso(today.addDays(-1)) + QLatin1Char('|') + iso(today));
    QCOMPARE(js(web, QStringLiteral("document.querySelector('.kpi .change').textContent.split(' ')[0]")).toString(),
             QStringLiteral("较前2天"));
    QCOMPARE(js(web, QStringLiteral("document.querySelector('.partial') !== null")).toBool(), true);
    QImage image = view.grab().toImage();
    QVERIFY(image.save(screenshotDir() + QStringLiteral("/report-conversation-browser.png")));

    // Days the server does not cover are refused on the page, without asking it.
    js(web, QStringLiteral("window.reportReady = false; var f = document.getElementById('from'); f.value = '%1';"
                           "f.dispatchEvent(new Event('change'))").arg(iso(today.addDays(-400))));
    QVERIFY(waitReady(&view, url));
    QVERIFY(js(web, QStringLiteral("document.getElementById('status').textContent")).toString().contains(QStringLiteral("366")));
}

void TestReportPages::friendReport_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("shot");
    QTest::newRow("the plugin's page size") << QSize(660, 379) << QStringLiteral("report-friends.png");
    QTest::newRow("wide and tall") << QSize(1100, 1100) << QStringLiteral("report-friends-full.png");
}

void TestReportPages::friendReport()
{
    QFETCH(QSize, size);
    QFETCH(QString, shot);
    CFansPage page;
    page.resize(size);
    page.show();
    QVERIFY(page.WebView());
    const QString url = m_server->baseUrl() + QStringLiteral("/hand/report/friend?wxid=") + testworld::kOperator;
    QVERIFY2(waitReady(page.WebView(), url), qPrintable(page.WebView()->url().toString()));
    QWebEnginePage* web = page.WebView()->page();
    const QJsonObject given =
        QJsonDocument::fromJson(js(web, QStringLiteral("JSON.stringify(_g_getFriendsMap())")).toString().toUtf8()).object();
    QCOMPARE(given, CFansPage::FriendsMap());
    QCOMPARE(given.value(QStringLiteral("total")).toInt(), 6);
    QCOMPARE(js(web, QStringLiteral("Object.keys(Chart.instances).length")).toInt(), 3);
    QCOMPARE(js(web, QStringLiteral("document.getElementById('total').textContent")).toString(), QStringLiteral("好友总数 6"));

    const QImage image = page.grab().toImage();
    QVERIFY(drawn(image));
    QVERIFY(image.save(screenshotDir() + QLatin1Char('/') + shot));

    // F5 reloads; the injected function is there again.
    js(web, QStringLiteral("window.reportReady = false"));
    QTest::keyRelease(&page, Qt::Key_F5);
    QVERIFY(waitReady(page.WebView(), url));
    QCOMPARE(js(web, QStringLiteral("typeof _g_getFriendsMap")).toString(), QStringLiteral("function"));
}

void TestReportPages::friendReportOutsideTheClient()
{
    CWebView view;
    view.resize(660, 379);
    view.show();
    const QString url = m_server->baseUrl() + QStringLiteral("/hand/report/friend?wxid=") + testworld::kOperator;
    view.load(QUrl(url));
    QVERIFY(waitReady(&view, url));
    QVERIFY(js(view.page(), QStringLiteral("document.getElementById('status').textContent")).toString().contains(QStringLiteral("客户端")));
    QCOMPARE(js(view.page(), QStringLiteral("Object.keys(Chart.instances).length")).toInt(), 0);
}

int main(int argc, char* argv[])
{
    // Pages are shown in this process: the web engine needs shared GL contexts and, as root in a
    // container, no sandbox. Without a display the test skips.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestReportPages test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reportpages.moc"

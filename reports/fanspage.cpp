/*
 * Builds the friend-statistics tab. FriendsMap tallies the host's friends by sex, province and
 * city into JSON, and FriendsMapScript wraps that JSON as a page function. On the first show,
 * CreateView injects the script and loads the friend report, or puts up a label when no web view
 * can run. Later shows and F5 reload the same view. Resizes keep the single child covering the
 * whole page.
 */
#include "fanspage.h"

#include "reportaddress.h"
#include "reportsconstants.h"

#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QVBoxLayout>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <citymodel.h>
#include <webview.h>
#include <zuduvivo.h>

namespace {

// Bucket for a friend with no sex, no country or a blank province, and for one whose province the
// city model cannot name.
const QString kUnset = QStringLiteral("未设置");

// Regions that are their own city.
const QMap<QString, QString>& cityRegions()
{
    // Keyed by the raw English province value; such a friend is counted under the same name in
    // both the province and the city tallies.
    static const QMap<QString, QString> m{
        {QStringLiteral("Macao"), QStringLiteral("澳门")},       {QStringLiteral("Beijing"), QStringLiteral("北京")},
        {QStringLiteral("Chongqing"), QStringLiteral("重庆")},   {QStringLiteral("Shanghai"), QStringLiteral("上海")},
        {QStringLiteral("Tianjin"), QStringLiteral("天津")},     {QStringLiteral("Hong Kong"), QStringLiteral("香港")},
    };
    return m;
}

// A missing key reads as 0, so the first bump of a key stores 1.
void bump(QJsonObject& counts, const QString& key)
{
    counts.insert(key, counts.value(key).toInt() + 1);
}

} // namespace

CFansPage::CFansPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CFansPage"));
}

// Every friend adds one to the sex tally and one to the province tally. Only regions and friends
// whose city model lookup returns two names add to the city tally. For example, country "CN" with
// province "Shanghai" adds 上海 to both tallies, while any country other than "CN" only adds 海外.
QJsonObject CFansPage::FriendsMap()
{
    ZUdUvivo* host = ZUdUvivo::Instance();
    const QStringList friends = host->GetAllFriendIdList();
    QJsonObject sex, province, city;
    for (const QString& id : friends) {
        const QVnUserInfo info = host->UserInfo(id);
        bump(sex, info.sex == 1 ? QStringLiteral("男性") : info.sex == 2 ? QStringLiteral("女性") : kUnset);

        if (info.country.isEmpty()) {
            bump(province, kUnset);
            continue;
        }
        if (info.country != QLatin1String("CN")) {
            bump(province, QStringLiteral("海外"));
            continue;
        }
        const QString prov = info.province.trimmed();
        if (prov.isEmpty()) {
            bump(province, kUnset);
            continue;
        }
        // The lookup uses the untrimmed province, so a value with surrounding spaces falls through
        // to the city model.
        const auto region = cityRegions().constFind(info.province);
        if (region != cityRegions().constEnd()) {
            bump(province, *region);
            bump(city, *region);
            continue;
        }
        const QStringList names = CCityModel::CityName({info.country, info.province, info.city});
        const QString first = names.value(0).trimmed();
        if (!names.isEmpty() && !first.isEmpty() && first != info.province && first != info.country)
            bump(province, names.first());
        else
            bump(province, kUnset);
        if (names.size() > 1)
            bump(city, names.at(1));
    }
    // "total" is the number of friend ids, which equals the sum of the sex counts and the sum of
    // the province counts.
    return QJsonObject{{QStringLiteral("total"), friends.size()},
                       {QStringLiteral("data"), QJsonObject{{QStringLiteral("sex"), sex},
                                                            {QStringLiteral("province"), province},
                                                            {QStringLiteral("city"), city}}}};
}

// Compact JSON is a valid JavaScript literal, so the page gets the object by calling
// _g_getFriendsMap().
QString CFansPage::FriendsMapScript(const QJsonObject& map)
{
    return QStringLiteral("function _g_getFriendsMap() {return %1}")
        .arg(QString::fromUtf8(QJsonDocument(map).toJson(QJsonDocument::Compact)));
}

void CFansPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Once the label exists, CreateView is not tried again, and Reload returns at once because
    // there is no view.
    if (!m_webView && !m_unavailable)
        CreateView();
    else
        Reload();
}

void CFansPage::CreateView()
{
    if (!CWebView::Available()) {
        m_unavailable = new QLabel(QStringLiteral("网页报表需要图形界面，当前无法显示"), this);
        m_unavailable->setAlignment(Qt::AlignCenter);
        m_unavailable->resize(size());
        m_unavailable->show();
        return;
    }
    m_webView = new CWebView(this);
    QWebEngineScript script;
    script.setName(QStringLiteral("getFriendsMap"));
    script.setWorldId(QWebEngineScript::MainWorld);
    // Injecting at document creation in the main world defines the function before the report's
    // own scripts run, on every load and reload.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // The map is computed only here, so later reloads reuse the counts taken at the first show.
    script.setSourceCode(FriendsMapScript(FriendsMap()));
    m_webView->page()->scripts().insert(script);
    m_webView->resize(size());
    m_webView->show();
    m_webView->load(QUrl(CReportAddress::FriendReportUrl()));
    m_webView->SetDownloadPath(CReportAddress::Property(ReportsConstants::kPropExportPath));
}

void CFansPage::Reload()
{
    if (!m_webView)
        return;
    m_webView->reload();
    // The export path is read again on each reload, so a changed property applies.
    m_webView->SetDownloadPath(CReportAddress::Property(ReportsConstants::kPropExportPath));
}

// The children sit outside any layout, so they are sized to the page by hand.
void CFansPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_webView)
        m_webView->resize(size());
    if (m_unavailable)
        m_unavailable->resize(size());
}

void CFansPage::keyReleaseEvent(QKeyEvent* event)
{
    // Only a bare F5 reloads; F5 with any modifier goes to the base class.
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        Reload();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

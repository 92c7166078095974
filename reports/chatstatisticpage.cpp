#include "chatstatisticpage.h"

#include "base/zstatlogging.h"
#include "config/plugincfgmgr.h"
#include "reportaddress.h"
#include "reportrequestinterceptor.h"
#include "reportsconstants.h"

#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <hostsettings.h>
#include <webview.h>
#include <zuduvivo.h>

namespace {
const QString kMembersScript = QStringLiteral("getMembersMap");
}

CChatStatisticPage::CChatStatisticPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CChatStatisticPage"));
}

QJsonObject CChatStatisticPage::MembersMap()
{
    ZUdUvivo* host = ZUdUvivo::Instance();
    QJsonObject map;
    for (const QString& room : CPluginCfgMgr::Instance()->ActiveRoomList()) {
        for (const QString& member : host->RoomInfo(room).MemberList()) {
            // The first group's name wins; a name that is only the id tells nothing.
            if (map.contains(member))
                continue;
            const QString name = host->NickName(member, room);
            if (!name.isEmpty() && name != member)
                map.insert(member, name);
        }
    }
    return map;
}

QString CChatStatisticPage::MembersMapScript(const QJsonObject& map)
{
    return QStringLiteral("function _g_getMembersMap() {return %1}")
        .arg(QString::fromUtf8(QJsonDocument(map).toJson(QJsonDocument::Compact)));
}

void CChatStatisticPage::UpdateMembersScript()
{
    QWebEngineScriptCollection& scripts = m_webView->page()->scripts();
    for (const QWebEngineScript& old : scripts.findScripts(kMembersScript))
        scripts.remove(old);
    QWebEngineScript script;
    script.setName(kMembersScript);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setSourceCode(MembersMapScript(MembersMap()));
    scripts.insert(script);
}

void CChatStatisticPage::StartWork()
{
}

void CChatStatisticPage::StopWork()
{
}

void CChatStatisticPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_webView && !m_message)
        CreateView();
    else
        Reload();
}

void CChatStatisticPage::CreateView()
{
    if (!CWebView::Available()) {
        ShowMessage(QStringLiteral("网页报表需要图形界面，当前无法显示"));
        return;
    }
    m_webView = new CWebView(this);
    // The server opens the report only with the account's token beside the signed entry.
    m_webView->page()->setUrlRequestInterceptor(
        new CReportRequestInterceptor(QUrl(CReportAddress::ServerBase()), CHostSettings::StatToken(), m_webView));
    connect(m_webView, &CWebView::urlChanged, this, &CChatStatisticPage::OnUrlChanged);
    m_reportUrl = CReportAddress::ReportUrl();
    m_webView->resize(size());
    m_webView->show();
    LoadEntry();
}

void CChatStatisticPage::LoadEntry()
{
    UpdateMembersScript();
    m_enteredAt = QDateTime::currentDateTime();
    m_lastEntry = CReportAddress::EntryUrl(m_reportUrl, m_enteredAt);
    m_webView->load(m_lastEntry);
    m_webView->SetDownloadPath(CReportAddress::Property(ReportsConstants::kPropExportPath));
}

void CChatStatisticPage::Reload()
{
    if (!m_webView)
        return;
    if (m_gaveUp) {
        // A manual retry starts the count afresh.
        m_gaveUp = false;
        m_entryReloads = 0;
        if (m_message)
            m_message->hide();
        m_webView->show();
        LoadEntry();
        return;
    }
    if (m_enteredAt.secsTo(QDateTime::currentDateTime()) > ReportsConstants::kSessionRenewSeconds) {
        LoadEntry();
        return;
    }
    UpdateMembersScript();
    m_webView->reload();
    m_webView->SetDownloadPath(CReportAddress::Property(ReportsConstants::kPropExportPath));
}

void CChatStatisticPage::OnUrlChanged(QUrl url)
{
    if (!m_webView || m_reportUrl.isEmpty())
        return;
    if (url.toString() == m_reportUrl) {
        m_entryReloads = 0;
        if (m_gaveUp) {
            m_gaveUp = false;
            m_message->hide();
            m_webView->show();
        }
        return;
    }
    // Our own entry load in flight: the server has not answered yet, so it is no reason to
    // load the entry again (doing so would abort the load before its redirect arrives).
    if (url == m_lastEntry || m_gaveUp)
        return;
    if (m_entryReloads >= ReportsConstants::kMaxEntryReloads) {
        qCInfo(lcReports) << "report entry did not lead to the report after" << m_entryReloads << "reloads";
        m_gaveUp = true;
        ShowMessage(QStringLiteral("会话统计报表暂时无法打开，请检查网络与服务器设置后按 F5 重试。"));
        return;
    }
    ++m_entryReloads;
    LoadEntry();
}

void CChatStatisticPage::ShowMessage(const QString& text)
{
    if (!m_message) {
        m_message = new QLabel(this);
        m_message->setObjectName(QStringLiteral("labelReportMessage"));
        m_message->setAlignment(Qt::AlignCenter);
        m_message->setWordWrap(true);
    }
    m_message->setText(text);
    m_message->resize(size());
    if (m_webView)
        m_webView->hide();
    m_message->show();
    m_message->raise();
}

void CChatStatisticPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_webView)
        m_webView->resize(size());
    if (m_message)
        m_message->resize(size());
}

void CChatStatisticPage::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        Reload();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

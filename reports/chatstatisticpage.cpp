/*
 * Shows the chat-statistics report in a web view under a date bar, passing the chosen days and
 * member nicknames to the page through injected scripts and JavaScript calls. Every load goes
 * through LoadAfterCounts: it emits sgnCountsWanted, waits the counts interval, then runs the
 * pending load in OnCountsSettled. The range is either a preset recomputed against Today() on each
 * use or custom days from the picker. OnUrlChanged follows the signed entry URL's redirect to the
 * report URL, loading the entry again a limited number of times before showing a message that F5
 * can retry.
 */
#include "chatstatisticpage.h"

#include "base/displayformat.h"
#include "base/zstatlogging.h"
#include "config/plugincfgmgr.h"
#include "reportaddress.h"
#include "reportrequestinterceptor.h"
#include "reportsconstants.h"
#include "server/logicmgr.h"
#include "widgets/tabdatebutton.h"

#include <QJsonDocument>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <filterpopupfriendtime.h>
#include <hostsettings.h>
#include <webview.h>
#include <zuduvivo.h>

namespace {
// Names under which injected scripts are found and replaced, so each kind exists once per page.
const QString kMembersScript = QStringLiteral("getMembersMap");
const QString kRangeScript = QStringLiteral("getReportRange");

QString IsoDay(const QDate& day)
{
    return day.toString(Qt::ISODate);
}

QJsonObject RangeObject(const QDate& begin, const QDate& end)
{
    return QJsonObject{{QStringLiteral("start_date"), IsoDay(begin)}, {QStringLiteral("end_date"), IsoDay(end)}};
}
} // namespace

// The report starts on the last-30-days preset; the counts wait is 0 until SetCountsWait raises
// it.
CChatStatisticPage::CChatStatisticPage(QWidget* parent)
    : QWidget(parent), m_preset(CFilterPopupFriendTime::kLast30Days), m_countsTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("CChatStatisticPage"));
    m_countsTimer->setSingleShot(true);
    // With interval 0, LoadAfterCounts settles at once without using the timer.
    m_countsTimer->setInterval(0);
    connect(m_countsTimer, &QTimer::timeout, this, &CChatStatisticPage::OnCountsSettled);
    m_bar = new QFrame(this);
    m_bar->setObjectName(QStringLiteral("frameReportTop"));
    auto* barLayout = new QHBoxLayout(m_bar);
    barLayout->setContentsMargins(12, 8, 12, 8);
    m_dateButton = new CTabDateButton(m_bar);
    m_dateButton->setObjectName(QStringLiteral("tbtnSelectDate"));
    m_dateButton->SetIcons(QStringLiteral(":/ZIRiviRevorurur/Res/Imgs/btn_date_checked.png"),
                           QStringLiteral(":/ZIRiviRevorurur/Res/Imgs/btn_date_unchecked.png"));
    m_dateButton->setMinimumWidth(200);
    barLayout->addWidget(m_dateButton);
    barLayout->addStretch(1);
    connect(m_dateButton, &CTabDateButton::sgnIconClicked, this, &CChatStatisticPage::OnTabIconClicked);
    connect(m_dateButton, &CTabDateButton::sgnTabClicked, this, &CChatStatisticPage::OnTabIconClicked);
    // The report may open before the settings name the monitored groups, so before any names.
    CLogicMgr* facade = CLogicMgr::Instance();
    connect(facade, &CLogicMgr::sgnPluginCfgReady, this, &CChatStatisticPage::OnMonitoredRoomsChanged);
    connect(facade, &CLogicMgr::sgnActiveRoomsChanged, this, &CChatStatisticPage::OnMonitoredRoomsChanged);
    // The button shows the default range before any web view exists.
    ShowRange();
}

QDate CChatStatisticPage::Today() const
{
    // SetToday can pin the day that presets count from; an invalid (unset) date means the system
    // date.
    return m_today.isValid() ? m_today : QDate::currentDate();
}

void CChatStatisticPage::SetToday(const QDate& today)
{
    m_today = today;
    ShowRange();
}

void CChatStatisticPage::Range(QDate* begin, QDate* end) const
{
    // Custom days are returned as stored; a preset is recomputed from Today() on every call, so it
    // moves forward with the calendar.
    if (m_preset == CFilterPopupFriendTime::kCustom) {
        *begin = m_begin;
        *end = m_end;
        return;
    }
    CFilterPopupFriendTime::PresetRange(m_preset, Today(), begin, end);
}

QDate CChatStatisticPage::RangeBegin() const
{
    QDate begin;
    QDate end;
    Range(&begin, &end);
    return begin;
}

QDate CChatStatisticPage::RangeEnd() const
{
    QDate begin;
    QDate end;
    Range(&begin, &end);
    return end;
}

void CChatStatisticPage::SetRange(const QDate& begin, const QDate& end)
{
    // Days that a quick choice stands for stay that choice, so that "近7天" picked yesterday
    // means the last seven days again when the report is opened today.
    m_preset = CFilterPopupFriendTime::PresetOf(begin, end, Today());
    m_begin = begin;
    m_end = end;
    // Before the view exists only the button text changes; the first entry load injects the range
    // through UpdateScripts.
    if (!m_webView) {
        ShowRange();
        return;
    }
    // Replacing the scripts first means a report that is still loading, or that reloads, reads the
    // new days.
    UpdateScripts();
    LoadAfterCounts(kLoadRange);
}

// Reached only from OnCountsSettled, which has already returned if there is no view.
void CChatStatisticPage::ShowRangeNow()
{
    // A report on screen changes its days in place; one still on its way takes the script.
    if (m_webView->url().toString() == m_reportUrl)
        m_webView->page()->runJavaScript(ShowRangeCall(RangeBegin(), RangeEnd()));
}

void CChatStatisticPage::SetCountsWait(int ms)
{
    // A negative wait is clamped to 0, which makes loads run immediately.
    m_countsTimer->setInterval(qMax(0, ms));
}

int CChatStatisticPage::CountsWait() const
{
    return m_countsTimer->interval();
}

bool CChatStatisticPage::IsWaitingForCounts() const
{
    return m_pendingLoad != kLoadNone;
}

// Several requests while one is waiting merge into a single load: qMax keeps whichever pending
// load has the higher enum value.
void CChatStatisticPage::LoadAfterCounts(Load load)
{
    const bool waiting = IsWaitingForCounts();
    m_pendingLoad = qMax(m_pendingLoad, load);
    // One request covers the loads asked for while it is on its way.
    if (waiting)
        return;
    // Emitted once per batch; the tab page connects it to the data thread's SendNow.
    emit sgnCountsWanted();
    if (m_countsTimer->interval() > 0)
        m_countsTimer->start();
    else
        OnCountsSettled();
}

void CChatStatisticPage::OnCountsSettled()
{
    // Stopping covers the direct call made when the interval is 0, so no timeout fires later for
    // the same batch.
    m_countsTimer->stop();
    const Load load = m_pendingLoad;
    // Cleared before dispatch, so a load asked for during the dispatch starts a new batch.
    m_pendingLoad = kLoadNone;
    if (!m_webView)
        return;
    switch (load) {
    case kLoadEntry:
        LoadEntry();
        break;
    case kLoadReload:
        ReloadNow();
        break;
    case kLoadRange:
        ShowRangeNow();
        break;
    case kLoadNone:
        break;
    }
}

bool CChatStatisticPage::ApplyRange(qint64 beginSecs, qint64 endSecs)
{
    // Zero or negative seconds are rejected and the range stays as it was.
    if (beginSecs <= 0 || endSecs <= 0)
        return false;
    const QDate begin = QDateTime::fromSecsSinceEpoch(beginSecs).date();
    const QDate end = QDateTime::fromSecsSinceEpoch(endSecs).date();
    // daysTo is 0 for a single day, so at most kMaxRangeDays calendar days pass; a span whose
    // daysTo equals kMaxRangeDays is refused with a tip.
    if (begin.daysTo(end) >= ReportsConstants::kMaxRangeDays) {
        ZUdUvivo::Instance()->ShowTipMsg(
            QStringLiteral("当前选中的日期范围已超过%1天，请重新选择").arg(ReportsConstants::kMaxRangeDays), 1, this);
        return false;
    }
    SetRange(begin, end);
    return true;
}

void CChatStatisticPage::OnTabIconClicked()
{
    // A fresh picker each click, parented to the page and primed with the pinned today and the
    // current range.
    auto* picker = new CFilterPopupFriendTime(this);
    if (m_today.isValid())
        picker->SetToday(m_today);
    picker->SetRange(RangeBegin(), RangeEnd());
    connect(picker, &CFilterPopupFriendTime::sgnTimeConfirmed, this,
            [this, picker]() { ApplyRange(picker->BeginTime(), picker->EndTime()); });
    // The click toggled the icon; the report always has a range, so it stays on.
    m_dateButton->SetChecked(true);
    picker->PopupBelow(m_dateButton);
}

void CChatStatisticPage::ShowRange()
{
    // The report always covers some days: there is no "all time" to clear back to.
    m_dateButton->SetText(CDisplayFormat::Range(RangeBegin(), RangeEnd()));
    m_dateButton->SetChecked(true);
    m_dateButton->HideClear();
}

// Injected at document creation, so the report can call _g_getReportRange() and read
// {"start_date":..., "end_date":...} in YYYY-MM-DD form before any runJavaScript reaches it.
QString CChatStatisticPage::RangeScript(const QDate& begin, const QDate& end)
{
    return QStringLiteral("function _g_getReportRange() {return %1}")
        .arg(QString::fromUtf8(QJsonDocument(RangeObject(begin, end)).toJson(QJsonDocument::Compact)));
}

// Redefines the range function and, if the report has registered zsShowRange, passes it the two
// ISO days.
QString CChatStatisticPage::ShowRangeCall(const QDate& begin, const QDate& end)
{
    // A report whose script has not run yet reads the days from the function instead.
    return QStringLiteral("window._g_getReportRange = function () {return %1};"
                          " if (typeof window.zsShowRange === 'function') window.zsShowRange('%2', '%3');")
        .arg(QString::fromUtf8(QJsonDocument(RangeObject(begin, end)).toJson(QJsonDocument::Compact)),
             IsoDay(begin), IsoDay(end));
}

// Same pattern for names: the map function is replaced and zsShowNames is called only when the
// report defines it.
QString CChatStatisticPage::ShowNamesCall(const QJsonObject& map)
{
    return QStringLiteral("window._g_getMembersMap = function () {return %1};"
                          " if (typeof window.zsShowNames === 'function') window.zsShowNames();")
        .arg(QString::fromUtf8(QJsonDocument(map).toJson(QJsonDocument::Compact)));
}

void CChatStatisticPage::OnMonitoredRoomsChanged()
{
    // Without a view nothing is computed; the first entry load injects the names through
    // UpdateScripts.
    if (!m_webView)
        return;
    const QJsonObject map = MembersMap();
    // The script serves later loads; the call below updates a report already on screen.
    SetScript(kMembersScript, MembersMapScript(map));
    if (m_webView->url().toString() == m_reportUrl)
        m_webView->page()->runJavaScript(ShowNamesCall(map));
}

QJsonObject CChatStatisticPage::MembersMap()
{
    ZUdUvivo* host = ZUdUvivo::Instance();
    QJsonObject map;
    // Only monitored groups contribute names, and a member in several groups keeps the nickname
    // from the first group listed.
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

void CChatStatisticPage::SetScript(const QString& name, const QString& source)
{
    QWebEngineScriptCollection& scripts = m_webView->page()->scripts();
    // Old scripts of that name are removed first, so repeated calls never stack duplicates.
    for (const QWebEngineScript& old : scripts.findScripts(name))
        scripts.remove(old);
    QWebEngineScript script;
    script.setName(name);
    script.setWorldId(QWebEngineScript::MainWorld);
    // Running in the main world at document creation makes the function exist before the report's
    // own scripts, on every later load.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setSourceCode(source);
    scripts.insert(script);
}

void CChatStatisticPage::UpdateScripts()
{
    SetScript(kMembersScript, MembersMapScript(MembersMap()));
    SetScript(kRangeScript, RangeScript(RangeBegin(), RangeEnd()));
    // A quick choice moves with the calendar: the button shows the days this load asks for.
    ShowRange();
}

// The page does its work on show instead; start and stop have nothing to do.
void CChatStatisticPage::StartWork()
{
}

void CChatStatisticPage::StopWork()
{
}

void CChatStatisticPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The first show builds the view, or the message when no view can exist; later shows reload,
    // which does nothing when only the message exists.
    if (!m_webView && !m_message)
        CreateView();
    else
        Reload();
}

void CChatStatisticPage::CreateView()
{
    if (!CWebView::Available()) {
        // No report to choose days for.
        m_bar->hide();
        ShowMessage(QStringLiteral("网页报表需要图形界面，当前无法显示"));
        return;
    }
    // The interceptor is given the view as parent, so it is deleted with the view.
    m_webView = new CWebView(this);
    // The server opens the report only with the account's token beside the signed entry.
    m_webView->page()->setUrlRequestInterceptor(
        new CReportRequestInterceptor(QUrl(CReportAddress::ServerBase()), CHostSettings::StatToken(), m_webView));
    connect(m_webView, &CWebView::urlChanged, this, &CChatStatisticPage::OnUrlChanged);
    // The address the entry redirects to; OnUrlChanged and the script calls compare the view's URL
    // against it.
    m_reportUrl = CReportAddress::ReportUrl();
    PlaceChildren();
    m_webView->show();
    // The first load waits for counts like every other load.
    LoadAfterCounts(kLoadEntry);
}

void CChatStatisticPage::LoadEntry()
{
    UpdateScripts();
    // The entry time goes into the signed entry URL and starts the session age that ReloadNow
    // checks.
    m_enteredAt = QDateTime::currentDateTime();
    m_lastEntry = CReportAddress::EntryUrl(m_reportUrl, m_enteredAt);
    m_webView->load(m_lastEntry);
    m_webView->SetDownloadPath(CReportAddress::Property(ReportsConstants::kPropExportPath));
}

void CChatStatisticPage::Reload()
{
    if (m_webView)
        LoadAfterCounts(kLoadReload);
}

void CChatStatisticPage::ReloadNow()
{
    // After giving up, F5 reaches here: the message is hidden and a fresh entry load starts with a
    // zero retry count.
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
    // A session older than kSessionRenewSeconds gets a new signed entry instead of a plain reload
    // of the report URL.
    if (m_enteredAt.secsTo(QDateTime::currentDateTime()) > ReportsConstants::kSessionRenewSeconds) {
        LoadEntry();
        return;
    }
    UpdateScripts();
    m_webView->reload();
    m_webView->SetDownloadPath(CReportAddress::Property(ReportsConstants::kPropExportPath));
}

void CChatStatisticPage::OnUrlChanged(QUrl url)
{
    if (!m_webView || m_reportUrl.isEmpty())
        return;
    // Reaching the report resets the retry count and undoes an earlier give-up.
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
    // With kMaxEntryReloads set to N, N fresh entry loads are tried; the next stray URL gives up.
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
    // The label is created once and reused for every message.
    if (!m_message) {
        m_message = new QLabel(this);
        m_message->setObjectName(QStringLiteral("labelReportMessage"));
        m_message->setAlignment(Qt::AlignCenter);
        m_message->setWordWrap(true);
    }
    m_message->setText(text);
    PlaceChildren();
    if (m_webView)
        m_webView->hide();
    m_message->show();
    m_message->raise();
}

void CChatStatisticPage::PlaceChildren()
{
    // The date bar on top, the report (or the message in its place) below it.
    const int barHeight = m_bar->isHidden() ? 0 : m_bar->sizeHint().height();
    m_bar->setGeometry(0, 0, width(), barHeight);
    // qMax keeps the height at 0 or above when the page is shorter than the bar.
    const QRect below(0, barHeight, width(), qMax(0, height() - barHeight));
    if (m_webView)
        m_webView->setGeometry(below);
    if (m_message)
        m_message->setGeometry(below);
}

void CChatStatisticPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceChildren();
}

void CChatStatisticPage::keyReleaseEvent(QKeyEvent* event)
{
    // Only a bare F5 reloads; F5 with any modifier goes to the base class.
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        Reload();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

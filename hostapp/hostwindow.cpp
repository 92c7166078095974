/*
 * Hosts one loaded plugin's main page in a window beside the simulated chat view, and plays the
 * group-list side of the plugin exchange. The constructor builds a header from the plugin metadata
 * and a splitter holding the page and the chat. It also registers a simulator handler for answers
 * sent to the group-list id, and turns chat requests and world changes into requests to the
 * plugin. Start must come first: AskConfiguredRooms does nothing until m_started is set, and the
 * timer runs only between Start and Stop. Answers reach the chat view's configured set through
 * OnPluginAnswer, and ShowActivityPage later reads that set. The tab and page helpers drive the
 * plugin's own widgets by finding them by type or object name and clicking them.
 */
#include "hostwindow.h"

#include "chatview.h"

#include <imainpageinterface.h>
#include <pluginid.h>
#include <vnsimulator.h>
#include <vtabwidget.h>
#include <zuduvivo.h>

#include <QAbstractButton>
#include <QCloseEvent>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
// Period in milliseconds of the repeating configured-groups request, which runs only between Start
// and Stop.
constexpr int kAskIntervalMs = 5000;
}

CHostWindow::CHostWindow(CPluginHost::Plugin plugin, QWidget* parent) : QMainWindow(parent), m_plugin(plugin)
{
    // Keys missing from the metadata read as empty strings, so the title and header still build,
    // only with blanks.
    const QJsonObject meta = m_plugin.metaData;
    setWindowTitle(QStringLiteral("Vantor · %1 %2")
                       .arg(meta.value(QStringLiteral("plugin_name")).toString(),
                            meta.value(QStringLiteral("version")).toString()));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = new QLabel(central);
    m_header->setObjectName(QStringLiteral("pluginHeader"));
    // The label renders rich text, so each value is HTML-escaped; a description containing '<'
    // would otherwise be parsed as markup.
    m_header->setText(QStringLiteral("<b>%1</b> &nbsp; v%2 &nbsp; <span style='color:#8a8d99'>%3</span>")
                          .arg(meta.value(QStringLiteral("plugin_name")).toString().toHtmlEscaped(),
                               meta.value(QStringLiteral("version")).toString().toHtmlEscaped(),
                               meta.value(QStringLiteral("des")).toString().toHtmlEscaped()));
    m_header->setStyleSheet(QStringLiteral("QLabel#pluginHeader{background:#ffffff;padding:8px 12px;"
                                           "border-bottom:1px solid #e4e6eb;font-size:13px;}"));
    layout->addWidget(m_header);

    auto* splitter = new QSplitter(Qt::Horizontal, central);
    // The page belongs to the plugin; adding it to the splitter reparents it into this window,
    // which is why the destructor detaches it again.
    QWidget* page = m_plugin.page->mainPage();
    splitter->addWidget(page);
    m_chat = new CChatView(splitter);
    splitter->addWidget(m_chat);
    // A 3:1 stretch gives the plugin page three quarters of any width gained or lost on resize;
    // the starting split is set separately below.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    setCentralWidget(central);
    // Wide enough for the plugin's nine-column tables beside the chat.
    resize(1440, 800);
    // Set after the resize so the 1100/340 split matches the 1440-pixel width, leaving the chat
    // about a quarter of the window.
    splitter->setSizes({1100, 340});

    // The host answers as the group-list plugin: it asks which groups are configured here.
    CVnSimulator::RegisterPluginHandler(CPluginId::RADovudedIzazi(),
                                        [this](const QJsonObject& answer) { OnPluginAnswer(answer); });
    // The chat's request to show a group becomes a ShowRoomCfgPage request in the group-list
    // plugin's name, the same message ShowActivityPage sends for the members page.
    connect(m_chat, &CChatView::sgnShowRoomInPlugin, this, [this](const QString& room) {
        m_plugin.page->DoWork(QJsonObject{{QStringLiteral("from_id"), CPluginId::RADovudedIzazi()},
                                          {QStringLiteral("request"), CPluginReq::ShowRoomCfgPage()},
                                          {QStringLiteral("param"), room}});
    });
    // Each world-change signal sends a fresh request on top of the periodic one; before Start,
    // both are dropped by the m_started check.
    connect(ZUdUvivo::Instance(), &ZUdUvivoPrivate::sgnWorldChanged, this, &CHostWindow::AskConfiguredRooms);
    m_askTimer.setInterval(kAskIntervalMs);
    connect(&m_askTimer, &QTimer::timeout, this, &CHostWindow::AskConfiguredRooms);
}

CHostWindow::~CHostWindow()
{
    // The handler is removed first so that no late answer reaches OnPluginAnswer, and through it
    // m_chat, while the window is being torn down; the page is then detached so QWidget's child
    // deletion does not take it.
    CVnSimulator::UnregisterPluginHandler(CPluginId::RADovudedIzazi());
    // The page belongs to the plugin, which deletes it in Release.
    if (QWidget* page = m_plugin.page ? m_plugin.page->mainPage() : nullptr)
        page->setParent(nullptr);
}

void CHostWindow::Start(const QString& styleName)
{
    // The style sheet is applied before StartWork, and m_started is set before the first request,
    // because AskConfiguredRooms returns early while it is false.
    m_plugin.page->SetStyleSheet(styleName);
    m_plugin.page->StartWork();
    m_started = true;
    // Asks at once rather than waiting for the first five-second tick.
    AskConfiguredRooms();
    m_askTimer.start();
}

void CHostWindow::Stop()
{
    // The guard makes repeated calls harmless: closeEvent, main's finish path and main's final
    // call can all reach Stop, yet StopWork runs once per Start.
    if (!m_started)
        return;
    m_started = false;
    m_askTimer.stop();
    m_plugin.page->StopWork();
}

void CHostWindow::AskConfiguredRooms()
{
    if (!m_started)
        return;
    // The world's group ids are joined with ';' into one param string, e.g. groups a and b give
    // "a;b"; the answer comes back in the same form.
    m_plugin.page->DoWork(QJsonObject{{QStringLiteral("from_id"), CPluginId::RADovudedIzazi()},
                                      {QStringLiteral("request"), CPluginReq::RoomIsCfged()},
                                      {QStringLiteral("param"), ZUdUvivo::Instance()->GetAllRoomIdList().join(QLatin1Char(';'))}});
}

void CHostWindow::OnPluginAnswer(const QJsonObject& answer)
{
    // Only RoomIsCfged answers from the plugin's own id are taken; any other message delivered to
    // the handler is ignored.
    if (answer.value(QStringLiteral("from_id")).toString() != CPluginId::ZIRiviRevorurur()
        || answer.value(QStringLiteral("request")).toString() != CPluginReq::RoomIsCfged())
        return;
    // SkipEmptyParts makes an empty param an empty list rather than a list holding one empty id.
    m_chat->SetConfiguredRooms(answer.value(QStringLiteral("param")).toString().split(QLatin1Char(';'), Qt::SkipEmptyParts));
}

bool CHostWindow::SelectTab(int index)
{
    // The first CVTabWidget under the page is taken as the plugin's tab bar; the range check makes
    // an out-of-range --tab value return false instead of selecting nothing.
    auto* tabs = m_plugin.page->mainPage()->findChild<CVTabWidget*>();
    if (!tabs || index < 0 || index >= tabs->Count())
        return false;
    tabs->SetCurrentIndex(index);
    // Emitting sgnTabClicked after SetCurrentIndex runs whatever listens for user clicks, as if
    // the tab had been clicked by hand.
    emit tabs->sgnTabClicked(index);
    return true;
}

bool CHostWindow::ShowActivityPage(const QString& page)
{
    QWidget* mainPage = m_plugin.page->mainPage();
    auto* tabs = mainPage->findChild<CVTabWidget*>();
    // Both the tab widget and the widget named CRoomActivePage must exist; without either, nothing
    // is switched and the call returns false.
    QWidget* activity = mainPage->findChild<QWidget*>(QStringLiteral("CRoomActivePage"));
    if (!tabs || !activity)
        return false;
    // The tab with this label is selected first, so the statistics page is in view before any of
    // its pages is switched.
    for (int i = 0; i < tabs->Count(); ++i) {
        if (tabs->TabText(i) == QStringLiteral("群统计"))
            SelectTab(i);
    }
    // The name is the text before the first '='. For example, "members=g1" gives the name
    // "members" and, further down, the room "g1"; "summary" gives itself.
    const QString name = page.section(QLatin1Char('='), 0, 0);
    if (name == QStringLiteral("summary") || name == QStringLiteral("daily")) {
        // The page's own tab bar, as a user would click it.
        const QList<QAbstractButton*> buttons = activity->findChildren<QAbstractButton*>(QStringLiteral("htabButton"));
        // summary is the first htabButton and daily the second, so fewer than two buttons means
        // the page's tab bar is not there.
        const int index = name == QStringLiteral("summary") ? 0 : 1;
        if (buttons.size() < 2)
            return false;
        buttons.at(index)->click();
        return true;
    }
    if (name != QStringLiteral("members"))
        return false;
    // Everything after the first '=' is kept, so an id that itself contains '=' stays whole.
    QString room = page.section(QLatin1Char('='), 1);
    // With no group given, the first group in world order that the chat marks as configured is
    // used. The set is read right after the request, so it holds whatever answers have been
    // applied by then.
    if (room.isEmpty()) {
        AskConfiguredRooms();
        const QSet<QString> configured = m_chat->ConfiguredRooms();
        const QStringList rooms = ZUdUvivo::Instance()->GetAllRoomIdList();
        for (const QString& id : rooms) {
            if (configured.contains(id)) {
                room = id;
                break;
            }
        }
    }
    // No configured group exists in the world, so there is nothing to open.
    if (room.isEmpty())
        return false;
    // As the group list asks for a group: the plugin opens its statistics.
    m_plugin.page->DoWork(QJsonObject{{QStringLiteral("from_id"), CPluginId::RADovudedIzazi()},
                                      {QStringLiteral("request"), CPluginReq::ShowRoomCfgPage()},
                                      {QStringLiteral("param"), room}});
    return true;
}

bool CHostWindow::RefreshActivityPage()
{
    QWidget* activity = m_plugin.page->mainPage()->findChild<QWidget*>(QStringLiteral("CRoomActivePage"));
    if (!activity)
        return false;
    // Only a refresh button that is both visible and enabled is clicked, i.e. one a user could
    // click; the first such button wins.
    const QList<QAbstractButton*> buttons = activity->findChildren<QAbstractButton*>(QStringLiteral("btnRefresh"));
    for (QAbstractButton* button : buttons) {
        if (button->isVisible() && button->isEnabled()) {
            button->click();
            return true;
        }
    }
    return false;
}

void CHostWindow::closeEvent(QCloseEvent* event)
{
    // Closing always stops the plugin's work and accepts the close; the window object itself is
    // destroyed by its owner.
    Stop();
    event->accept();
}

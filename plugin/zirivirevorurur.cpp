/*
 * Implements the plugin object the host talks to: it creates the single CMainPage on first use,
 * forwards host calls to it, loads the chosen style sheet from resources, and answers
 * configuration queries from one other plugin. Release deletes the page and then destroys the
 * singleton managers; a later call through Page() builds a fresh page. DoWork acts only on
 * messages whose from_id is CPluginId::RADovudedIzazi() and replies through
 * ZUdUvivo::PluginDoWork.
 */
#include "zirivirevorurur.h"

#include "active/activelogicmgr.h"
#include "config/plugincfgmgr.h"
#include "invite/invitelogicmgr.h"
#include "mainpage.h"
#include "server/logicmgr.h"

#include <QFile>
#include <pluginid.h>
#include <zuduvivo.h>

// Static, so StyleSheet() can read it without an instance and every instance shares one style
// name.
QString CZIRiviRevorurur::m_styleName;

CZIRiviRevorurur::CZIRiviRevorurur() : QObject(nullptr)
{
}

// The host must call Release before unloading; the page is not ours to delete here.
CZIRiviRevorurur::~CZIRiviRevorurur() = default;

bool CZIRiviRevorurur::IsRoomCfged(QString roomWxid)
{
    return Page()->IsRoomCfged(roomWxid);
}

void CZIRiviRevorurur::ShowRoomCfgPage(QString roomWxid)
{
    Page()->ShowRoomCfgPage(roomWxid);
}

bool CZIRiviRevorurur::IsUserCfged(QString userWxid)
{
    return Page()->IsUserCfged(userWxid);
}

void CZIRiviRevorurur::ShowUserCfgPage(QString userWxid)
{
    Page()->ShowUserCfgPage(userWxid);
}

void CZIRiviRevorurur::Release()
{
    // The page goes before the managers, so none of its widgets is alive when the singletons it
    // reaches through Instance() are destroyed.
    delete m_mainPage;
    m_mainPage = nullptr;
    CActiveLogicMgr::DestroyInstance();
    CInviteLogicMgr::DestroyInstance();
    CPluginCfgMgr::DestroyInstance();
    CLogicMgr::DestroyInstance();
}

QWidget* CZIRiviRevorurur::mainPage()
{
    return Page();
}

CMainPage* CZIRiviRevorurur::Page()
{
    // Any host call, even a query such as IsRoomCfged, creates the page on first use, so callers
    // never get a null page.
    if (!m_mainPage)
        m_mainPage = new CMainPage(nullptr);
    return m_mainPage;
}

void CZIRiviRevorurur::SetStyleSheet(QString styleName)
{
    m_styleName = styleName;
    // Before a page exists the name is only stored; Page() does not apply the sheet when it
    // creates one later.
    if (m_mainPage)
        m_mainPage->SetStyleSheet(StyleSheet());
}

QString CZIRiviRevorurur::StyleSheet()
{
    // An empty name falls back to "style", loading styles/style.qss from the plugin's resources.
    const QString name = m_styleName.isEmpty() ? QStringLiteral("style") : m_styleName;
    QFile file(QStringLiteral(":/ZIRiviRevorurur/qss/styles/%1.qss").arg(name));
    // A missing or unreadable resource gives an empty sheet rather than an error.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void CZIRiviRevorurur::StartWork()
{
    Page()->StartWork();
}

void CZIRiviRevorurur::StopWork()
{
    Page()->StopWork();
}

void CZIRiviRevorurur::DoWork(QJsonObject request)
{
    if (request.isEmpty())
        return;
    const QString from = request.value(QStringLiteral("from_id")).toString();
    const QString what = request.value(QStringLiteral("request")).toString();
    const QString param = request.value(QStringLiteral("param")).toString();
    // Messages from any other plugin are dropped without a reply.
    if (from != CPluginId::RADovudedIzazi())
        return;
    if (what == CPluginReq::RoomIsCfged())
        DealRoomIsCfged(param.split(QLatin1Char(';'), Qt::KeepEmptyParts, Qt::CaseSensitive));
    if (what == CPluginReq::ShowRoomCfgPage())
        ShowRoomCfgPage(param);
}

void CZIRiviRevorurur::DealRoomIsCfged(const QStringList& roomWxids)
{
    const QStringList activeRooms = CPluginCfgMgr::Instance()->ActiveRoomList();
    const QStringList inviteRooms = CPluginCfgMgr::Instance()->InviteRoomList();
    QStringList answer;
    // A group in both the monitored and the invitation list is appended twice; removeDuplicates
    // then leaves it once, so "a;b" with a in both lists and b in neither answers "a".
    for (const QString& room : roomWxids) {
        if (activeRooms.contains(room))
            answer.append(room);
        if (inviteRooms.contains(room))
            answer.append(room);
    }
    answer.removeDuplicates();

    QJsonObject reply;
    reply.insert(QStringLiteral("from_id"), CPluginId::ZIRiviRevorurur());
    reply.insert(QStringLiteral("request"), CPluginReq::RoomIsCfged());
    reply.insert(QStringLiteral("param"), answer.join(QLatin1Char(';')));
    // The answer holds only the asked groups that are configured, joined by ';', and is empty when
    // none are.
    ZUdUvivo::Instance()->PluginDoWork(CPluginId::RADovudedIzazi(), reply, false);
}

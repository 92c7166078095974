/*
 * Adds the selected groups to the activity list, the invitation list or both, through the logic
 * manager, after checking each list's limit. It also offers two stored flags as check boxes in the
 * foot bar. Each box click updates the shared plugin configuration at once and uploads it together
 * with the flag's earlier value. When the logic manager reports a failed upload, the boxes are
 * redrawn from the configuration.
 */
#include "selectroomdlg.h"

#include "config/configconstants.h"
#include "config/plugincfgmgr.h"
#include "server/logicmgr.h"

#include <QCheckBox>
#include <QFrame>
#include <QMap>
#include <QSet>
#include <userlistwidget.h>
#include <zuduvivo.h>

using namespace ConfigConstants;

namespace {
constexpr int kTipKind = 1;

// The flag's previous value, so that a refused upload can put it back.
QMap<QString, QString> ChangeSet(const QString& key, bool previous)
{
    return {{key, previous ? QStringLiteral("1") : QStringLiteral("0")}};
}
} // namespace

CSelectRoomDlg::CSelectRoomDlg(int type, QWidget* parent)
    : CRoomPickDlg(QStringLiteral("选择统计群"), QSize(560, 520), QStringLiteral("开始统计"), parent)
{
    m_cboxSyncToAllStatistic = new QCheckBox(QStringLiteral("勾选后将同步设置“群统计”和“邀请统计”"), Foot());
    m_cboxSyncToAllStatistic->setObjectName(QStringLiteral("cboxSyncToAllStatistic"));
    AddToFoot(m_cboxSyncToAllStatistic);
    m_cboxIsJoinNewRoom = new QCheckBox(QStringLiteral("新群自动加入到监控名单"), Foot());
    m_cboxIsJoinNewRoom->setObjectName(QStringLiteral("cboxIsJoinNewRoom"));
    AddToFoot(m_cboxIsJoinNewRoom);

    // setChecked does not emit clicked, so showing the stored flags here or after a failure never
    // starts an upload.
    ShowFlags();
    connect(m_cboxSyncToAllStatistic, &QCheckBox::clicked, this, &CSelectRoomDlg::OnIsSyncToAllStatisticClicked);
    connect(m_cboxIsJoinNewRoom, &QCheckBox::clicked, this, &CSelectRoomDlg::OnIsJoinNewRoomClicked);
    connect(CLogicMgr::Instance(), &CLogicMgr::sgnSetPluginCfgFailed, this, &CSelectRoomDlg::OnSetPluginCfgFailed);

    SetType(type);
}

void CSelectRoomDlg::SetType(int type)
{
    SetTypeValue(type);
    RoomList()->SetFilteredRooms(RoomListOf(type), true);
}

QString CSelectRoomDlg::OverLimitText(const QStringList& selection, const QStringList& current, int limit)
{
    // Ids in both lists count once: current {a, b}, selection {b, c} and limit 2 give 3 in all,
    // which is over the limit, so the tip quotes 2 and 3.
    QSet<QString> all(current.cbegin(), current.cend());
    all.unite(QSet<QString>(selection.cbegin(), selection.cend()));
    if (all.size() <= limit)
        return QString();
    return QStringLiteral("最多支持%1个，总共已选择%2个，超过上限，请重选！").arg(limit).arg(all.size());
}

void CSelectRoomDlg::OnStartClicked()
{
    const QStringList selection = SelectedRooms();
    if (selection.isEmpty()) {
        accept();
        return;
    }
    CLogicMgr* facade = CLogicMgr::Instance();
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    // The sync box widens the check to both lists; an invitation dialog with the box unchecked
    // tests and adds only the invitation list.
    const bool checkActive = m_cboxSyncToAllStatistic->isChecked() || Type() == kActiveRooms;
    const bool checkInvite = m_cboxSyncToAllStatistic->isChecked() || Type() == kInviteRooms;
    // With neither list involved, as for a join dialog with the box unchecked, the dialog closes
    // without a server call.
    if (!checkActive && !checkInvite) {
        accept();
        return;
    }
    // The activity limit is tested first; when it is exceeded the invitation one is not.
    QString message;
    if (checkActive)
        message = OverLimitText(selection, cfg->ActiveRoomList(), facade->GetActiveRoomLimit());
    if (message.isEmpty() && checkInvite)
        message = OverLimitText(selection, cfg->InviteRoomList(), facade->GetInviteRoomLimit());
    if (!message.isEmpty()) {
        ZUdUvivo::Instance()->ShowTipMsg(message, kTipKind, this);
        // An over-limit selection keeps the dialog open so the user can change it.
        return;
    }
    // No list is written until both limits pass, so a refusal on one leaves both untouched.
    if (checkActive)
        facade->AddKboActiveRoomList(selection, true, true);
    if (checkInvite)
        facade->AddKboInviteRoomList(selection, true);
    accept();
}

void CSelectRoomDlg::OnIsSyncToAllStatisticClicked(bool bchecked)
{
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    // The previous value must be read before the setter runs; read after it, the map would carry
    // the new value.
    const QMap<QString, QString> changes = ChangeSet(SyncToAllKey(), cfg->IsSyncToAllStatistic());
    cfg->SetSyncToAllStatistic(bchecked);
    CLogicMgr::Instance()->SetPluginCfg(true, changes);
}

void CSelectRoomDlg::OnIsJoinNewRoomClicked(bool bchecked)
{
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    const QMap<QString, QString> changes = ChangeSet(JoinNewRoomKey(), cfg->IsJoinNewRoom());
    cfg->SetJoinNewRoom(bchecked);
    CLogicMgr::Instance()->SetPluginCfg(true, changes);
}

void CSelectRoomDlg::OnSetPluginCfgFailed()
{
    ZUdUvivo::Instance()->ShowTipMsg(QStringLiteral("设置模块功能参数时失败，请检查网络"), kTipKind, this);
    ShowFlags();
}

void CSelectRoomDlg::ShowFlags()
{
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    m_cboxSyncToAllStatistic->setChecked(cfg->IsSyncToAllStatistic());
    m_cboxIsJoinNewRoom->setChecked(cfg->IsJoinNewRoom());
}

#include "logicmgr.h"

#include "active/activelogicmgr.h"
#include "config/plugincfgmgr.h"
#include "invite/inviteeitem.h"
#include "invite/invitelogicmgr.h"
#include "statistichttpmgr.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <httptaskstatplugincfg.h>
#include <zuduvivo.h>

namespace {
CLogicMgr* g_instance = nullptr;

constexpr int kTipError = 3;

QJsonArray DataArray(const QJsonObject& reply)
{
    return reply.value(QStringLiteral("data")).toArray();
}
} // namespace

CLogicMgr* CLogicMgr::Instance()
{
    if (!g_instance)
        g_instance = new CLogicMgr(nullptr);
    return g_instance;
}

void CLogicMgr::DestroyInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

CLogicMgr::CLogicMgr(QObject* parent) : QObject(parent)
{
    // The history readers and the message counter hand these over through queued signals.
    qRegisterMetaType<CLocalRoomDaily>("CLocalRoomDaily");
    qRegisterMetaType<QList<CLocalRoomDaily>>("QList<CLocalRoomDaily>");
    qRegisterMetaType<CLocalMemberDaily>("CLocalMemberDaily");
    qRegisterMetaType<CLocalMemberDailyList>("CLocalMemberDailyList");
    qRegisterMetaType<QList<CLocalMemberDaily>>("QList<CLocalMemberDaily>");
    qRegisterMetaType<CLocalLeaveRoom>("CLocalLeaveRoom");
    qRegisterMetaType<QList<CLocalLeaveRoom>>("QList<CLocalLeaveRoom>");
    qRegisterMetaType<CLocalEnterRoom>("CLocalEnterRoom");
    qRegisterMetaType<QList<CLocalEnterRoom>>("QList<CLocalEnterRoom>");
    qRegisterMetaType<CLocalInviteDetail>("CLocalInviteDetail");
    qRegisterMetaType<QList<CLocalInviteDetail>>("QList<CLocalInviteDetail>");
    qRegisterMetaType<CLocalInviteRelation>("CLocalInviteRelation");
    qRegisterMetaType<QList<CLocalInviteRelation>>("QList<CLocalInviteRelation>");
    qRegisterMetaType<CLocalInviteSum>("CLocalInviteSum");
    qRegisterMetaType<QList<CLocalInviteSum>>("QList<CLocalInviteSum>");
    qRegisterMetaType<CLocalMemberMsgInfo>("CLocalMemberMsgInfo");
    qRegisterMetaType<QList<CLocalMemberMsgInfo>>("QList<CLocalMemberMsgInfo>");
}

CLogicMgr::~CLogicMgr()
{
    // At release the settings manager is destroyed first; do not bring it back to reset it.
    if (CPluginCfgMgr::Exists())
        ResetPluginCfg();
}

QString CLogicMgr::UserWxid()
{
    return ZUdUvivo::Instance()->LoginUserID();
}

void CLogicMgr::LogFailure(const QString& text, const QString& message)
{
    ZUdUvivo::LogError(text + QLatin1Char(' ') + message);
}

bool CLogicMgr::PassToOwnThread(std::function<void()> call)
{
    if (QThread::currentThread() == thread())
        return false;
    // The network queue lives on the GUI thread; worker threads only post their calls.
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
    return true;
}

void CLogicMgr::StartWork()
{
    SyncPluginCfg();
}

void CLogicMgr::StopWork()
{
    ResetPluginCfg();
}

// Configuration -------------------------------------------------------------------------

void CLogicMgr::PushPluginCfg(const QJsonObject& cfg, std::function<void(int, QString)> done)
{
    if (m_cfgInFlight > 0)
        m_cfgOverlapped = true;
    ++m_cfgInFlight;
    QPointer<CLogicMgr> self(this);
    CStatisticHttpMgr::Instance()->SetPluginCfg(cfg, [self, done](int code, QString message) {
        if (!self)
            return;
        --self->m_cfgInFlight;
        done(code, message);
        if (self->m_cfgInFlight > 0 || !self->m_cfgOverlapped)
            return;
        self->m_cfgOverlapped = false;
        self->PushPluginCfg(CPluginCfgMgr::Instance()->ToJson(), [](int code, QString message) {
            if (code != 0)
                LogFailure(QStringLiteral("设置模块功能参数时失败，请检查网络"), message);
        });
    });
}

void CLogicMgr::SetPluginCfg(bool bRestore, const QMap<QString, QString>& oldValues)
{
    QPointer<CLogicMgr> self(this);
    PushPluginCfg(CPluginCfgMgr::Instance()->ToJson(), [self, bRestore, oldValues](int code, QString message) {
        if (code == 0 || !self)
            return;
        const QString text = QStringLiteral("设置模块功能参数时失败，请检查网络");
        if (bRestore) {
            CPluginCfgMgr::Instance()->ApplyChangeSet(oldValues);
            ZUdUvivo::Instance()->ShowTipMsg(text, kTipError, nullptr);
        }
        LogFailure(text, message);
        emit self->sgnSetPluginCfgFailed();
    });
}

void CLogicMgr::UploadPluginCfg()
{
    QPointer<CLogicMgr> self(this);
    PushPluginCfg(CPluginCfgMgr::Instance()->ToJson(), [self](int code, QString message) {
        if (!self)
            return;
        if (code != 0) {
            LogFailure(QStringLiteral("群统计：上传模块功能参数时失败，请检查网络"), message);
            return;
        }
        CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
        cfg->MoveCfgFileToLocal();
        CInviteLogicMgr::Instance()->Reload();
        CActiveLogicMgr::Instance()->OnConfigReady();
        self->AddKboInviteRoomList(cfg->InviteRoomList(), false);
        self->StartActiveHistoryUpload();
        self->StartInviteHistoryUpload();
    });
}

void CLogicMgr::DownloadPluginCfg()
{
    QPointer<CLogicMgr> self(this);
    CStatisticHttpMgr::Instance()->GetPluginCfg([self](int code, QString message, QJsonObject reply) {
        if (!self)
            return;
        if (code != 0) {
            LogFailure(QStringLiteral("群统计：获取模块功能参数时失败，请检查网络"), message);
            return;
        }
        CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
        const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
        if (!data.isEmpty())
            cfg->ParseCfg(data);
        else
            cfg->ResetForNewUser();
        CInviteLogicMgr::Instance()->Reload();
        self->DownloadAcviteRoomList();
    });
}

void CLogicMgr::SyncPluginCfg()
{
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    if (cfg->CfgFileExists()) {
        cfg->LoadCfgFile();
        UploadPluginCfg();
    } else {
        DownloadPluginCfg();
    }
}

void CLogicMgr::ResetPluginCfg()
{
    // Settings reset at a stop are never pushed.
    m_cfgOverlapped = false;
    CPluginCfgMgr::Instance()->Reset();
}

// Monitored groups ----------------------------------------------------------------------

void CLogicMgr::DownloadAcviteRoomList()
{
    QPointer<CLogicMgr> self(this);
    CStatisticHttpMgr::Instance()->GetActiveRoomList(UserWxid(), [self](int code, QString message,
                                                                        QJsonObject reply) {
        if (!self)
            return;
        if (code != 0) {
            LogFailure(QStringLiteral("获取群统计的群列表时失败，请检查网络"), message);
            return;
        }
        QStringList rooms;
        const QJsonArray data = DataArray(reply);
        for (const QJsonValue& value : data) {
            const QString room = value.toObject().value(QStringLiteral("group_wxid")).toString();
            if (!rooms.contains(room))
                rooms.append(room);
        }
        CPluginCfgMgr::Instance()->SetActiveRoomList(rooms);
        self->SetKboActiveMemberCount(rooms);
    });
}

void CLogicMgr::AddKboActiveRoomList(const QStringList& rooms, bool bSetMemberCount, bool bShowTip)
{
    if (rooms.isEmpty())
        return;
    QPointer<CLogicMgr> self(this);
    CStatisticHttpMgr::Instance()->AddActiveRoomList(
        UserWxid(), rooms, [self, rooms, bSetMemberCount, bShowTip](int code, QString message) {
            if (!self)
                return;
            if (code != 0) {
                const QString text = QStringLiteral("增加活跃统计的群列表时失败，请检查网络");
                if (bShowTip)
                    ZUdUvivo::Instance()->ShowTipMsg(text, kTipError, nullptr);
                LogFailure(text, message);
                return;
            }
            CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
            const int before = cfg->ActiveRoomCount();
            cfg->AddActiveRooms(rooms);
            self->SetPluginCfg(false, QMap<QString, QString>());
            CActiveLogicMgr::Instance()->AddRooms(rooms);
            emit self->sgnKboActiveRoomListAdded(rooms, before);
            if (bSetMemberCount)
                self->SetKboActiveMemberCount(rooms);
        });
}

void CLogicMgr::AddKboInviteRoomList(const QStringList& rooms, bool bShowTip)
{
    if (rooms.isEmpty())
        return;
    QPointer<CLogicMgr> self(this);
    CStatisticHttpMgr::Instance()->AddInviteRoomList(
        UserWxid(), rooms, [self, rooms, bShowTip](int code, QString message) {
            if (!self)
                return;
            if (code != 0) {
                const QString text = QStringLiteral("增加邀请统计的群列表时失败，请检查网络");
                if (bShowTip)
                    ZUdUvivo::Instance()->ShowTipMsg(text, kTipError, nullptr);
                LogFailure(text, message);
                return;
            }
            CPluginCfgMgr::Instance()->AddMissingInviteRooms(rooms);
            self->SetPluginCfg(false, QMap<QString, QString>());
            CInviteLogicMgr::Instance()->AddRooms(rooms);
            emit self->sgnKboInviteRoomListAdded(rooms);
        });
}

void CLogicMgr::DelKboActiveRoom(const QString& room)
{
    QPointer<CLogicMgr> self(this);
    CStatisticHttpMgr::Instance()->DeleteActiveRoom(UserWxid(), room, [self, room](int code, QString message) {
        if (!self)
            return;
        if (code != 0) {
            LogFailure(QStringLiteral("群统计：删除活跃统计的单个群时失败，请检查网络"), message);
            return;
        }
        CPluginCfgMgr::Instance()->RemoveActiveRoom(room);
        self->SetPluginCfg(false, QMap<QString, QString>());
        CActiveLogicMgr::Instance()->RemoveRoom(room);
        emit self->sgnKboActiveRoomDeleted(room);
    });
}

void CLogicMgr::DelKboActiveRooms(const QStringList& rooms)
{
    for (const QString& room : rooms)
        DelKboActiveRoom(room);
}

void CLogicMgr::DelKboInviteRoom(const QString& room)
{
    QPointer<CLogicMgr> self(this);
    CStatisticHttpMgr::Instance()->DeleteInviteRoom(UserWxid(), room, [self, room](int code, QString message) {
        if (!self)
            return;
        if (code != 0) {
            LogFailure(QStringLiteral("群统计：删除邀请统计的单个群时失败，请检查网络"), message);
            return;
        }
        CPluginCfgMgr::Instance()->RemoveInviteRoom(room);
        self->SetPluginCfg(false, QMap<QString, QString>());
        CInviteLogicMgr::Instance()->RemoveRoom(room);
        emit self->sgnKboInviteRoomDeleted(room);
    });
}

void CLogicMgr::ClearKboInviteRoomList()
{
    QPointer<CLogicMgr> self(this);
    CStatisticHttpMgr::Instance()->ClearInviteRoomList(UserWxid(), [self](int code, QString message) {
        if (!self)
            return;
        if (code != 0) {
            LogFailure(QStringLiteral("群统计：清空邀请统计的邀请历史数据时失败，请检查网络"), message);
            return;
        }
        emit self->sgnKboInviteRoomListCleared();
    });
}

void CLogicMgr::ClearKboInviteData(const QString& room)
{
    QPointer<CLogicMgr> self(this);
    CStatisticHttpMgr::Instance()->ClearInviteData(UserWxid(), room, [self, room](int code, QString message) {
        if (!self)
            return;
        if (code != 0) {
            LogFailure(QStringLiteral("群统计：清空邀请统计的邀请历史数据时失败，请检查网络"), message);
            return;
        }
        emit self->sgnKboInviteDataCleared(room);
    });
}

// Reports of events ---------------------------------------------------------------------

void CLogicMgr::SetKboActiveMemberCount(const QStringList& rooms)
{
    if (rooms.isEmpty())
        return;
    CStatisticHttpMgr::Instance()->SetActiveMemberCount(UserWxid(), rooms, [](int code, QString message, QJsonObject) {
        if (code != 0)
            LogFailure(QStringLiteral("群统计：设置活跃统计的群成员数量时失败，请检查网络"), message);
    });
}

void CLogicMgr::SetKboActiveEnterRoom(const QString& room, const QString& inviter, const QString& member)
{
    if (room.isEmpty() || inviter.isEmpty() || member.isEmpty())
        return;
    if (PassToOwnThread([this, room, inviter, member]() { SetKboActiveEnterRoom(room, inviter, member); }))
        return;
    CStatisticHttpMgr::Instance()->SetActiveEnterRoom(
        UserWxid(), room, inviter, member, [](int code, QString message, QJsonObject) {
            if (code != 0)
                LogFailure(QStringLiteral("群统计：设置活跃统计的邀请信息时失败，请检查网络"), message);
        });
}

void CLogicMgr::SetKboInviteEnterRoom(const QString& room, const QString& inviter, const QString& member)
{
    if (room.isEmpty() || inviter.isEmpty() || member.isEmpty())
        return;
    if (PassToOwnThread([this, room, inviter, member]() { SetKboInviteEnterRoom(room, inviter, member); }))
        return;
    CStatisticHttpMgr::Instance()->SetInviteEnterRoom(
        UserWxid(), room, inviter, member, [](int code, QString message, QJsonObject) {
            if (code != 0)
                LogFailure(QStringLiteral("群统计：设置邀请统计的邀请信息时失败，请检查网络"), message);
        });
}

void CLogicMgr::SetActiveLeaveRoom(const QString& room, const QString& member)
{
    if (room.isEmpty() || member.isEmpty())
        return;
    if (PassToOwnThread([this, room, member]() { SetActiveLeaveRoom(room, member); }))
        return;
    const QString name = ZUdUvivo::Instance()->NickName(member, room);
    CStatisticHttpMgr::Instance()->SetActiveLeaveRoom(
        UserWxid(), room, member, name, [](int code, QString message, QJsonObject) {
            if (code != 0)
                LogFailure(QStringLiteral("群统计：设置活跃统计的群成员退群时失败，请检查网络"), message);
        });
}

void CLogicMgr::SetActiveLeaveRooms(const QString& room, const QStringList& members)
{
    if (room.isEmpty() || members.isEmpty())
        return;
    for (const QString& member : members)
        SetActiveLeaveRoom(room, member);
}

void CLogicMgr::OnActiveMemberMsgSending(QDate dateMsg, QList<CLocalMemberMsgInfo> listDatas)
{
    CStatisticHttpMgr::Instance()->SetActiveMsgInfo(UserWxid(), dateMsg, listDatas, [](int code, QString message) {
        if (code != 0)
            LogFailure(QStringLiteral("群统计：上报邀请统计的成员发言数量时失败，请检查网络"), message);
    });
}

void CLogicMgr::OnActiveRoomsAdding(QStringList listRooms)
{
    AddKboActiveRoomList(listRooms, true, false);
}

// Queries -------------------------------------------------------------------------------

void CLogicMgr::GetKboActiveRoomSumDatas(int type, const QDate& start, const QDate& end, const QString& order)
{
    QPointer<CLogicMgr> self(this);
    CStatisticHttpMgr::Instance()->GetActiveSumData(
        UserWxid(), type, start, end, order, [self](int code, QString message, QJsonObject reply) {
            if (!self)
                return;
            if (code != 0) {
                LogFailure(QStringLiteral("获取群统计的群汇总数据时失败，请检查网络"), message);
                return;
            }
            const QSet<QString> mine = ZUdUvivo::Instance()->GetAllRoomIdSet();
            const QStringList cfg = CPluginCfgMgr::Instance()->ActiveRoomList();
            QList<CActiveRoomSum> rows;
            QSet<QString> kept;
            const QJsonArray data = DataArray(reply);
            for (const QJsonValue& value : data) {
                const CActiveRoomSum row = CActiveRoomSum::fromJson(value.toObject());
                if (mine.contains(row.strRoomWxid) && cfg.contains(row.strRoomWxid) && !kept.contains(row.strRoomWxid)) {
                    rows.append(row);
                    kept.insert(row.strRoomWxid);
                }
            }
            for (const QString& room : cfg) {
                if (kept.contains(room))
                    continue;
                CActiveRoomSum row;
                row.strRoomWxid = room;
                rows.append(row);
                kept.insert(room);
            }
            emit self->sgnKboActiveRoomSumQueryed(rows);
        });
}

void CLogicMgr::GetKboActiveRoomDailyDatas(const QDate& start, const QDate& end, int sortMode,
                                           const QString& groupName, int page, int pageSize)
{
    QPointer<CLogicMgr> self(this);
    CStatisticHttpMgr::Instance()->GetActiveDailyData(
        UserWxid(), start, end, sortMode, groupName, page, pageSize,
        [self](int code, QString message, QJsonObject reply) {
            if (!self)
                return;
            if (code != 0) {
                LogFailure(QStringLiteral("获取群统计的群分日数据时失败，请检查网络"), message);
                return;
            }
            QList<CActiveDailySum> rows;
            const QJsonArray data = DataArray(reply);
            for (const QJsonValue& value : data)
                rows.append(CActiveDailySum::fromJson(value.toObject()));
            const QJsonObject pager = reply.value(QStringLiteral("pager")).toObject();
            emit self->sgnKboActiveRoomDailyQueryed(rows, pager.value(QStringLiteral("page")).toInt(),
                                                    pager.value(QStringLiteral("numPages")).toInt());
        });
}

void CLogicMgr::GetKboActiveMemberDatas(const QString& room, int type, const QDate& start, const QDate& end,
                                        const QString& order)
{
    QPointer<CLogicMgr> self(this);
    CStatisticHttpMgr::Instance()->GetActiveMemberData(
        UserWxid(), room, type, start, end, order, [self, room](int code, QString message, QJsonObject reply) {
            if (!self)
                return;
            if (code != 0) {
                LogFailure(QStringLiteral("获取群统计的群成员数据时失败，请检查网络"), message);
                return;
            }
            // The member list keeps the host's order, so rows without figures come out stable.
            const QStringList members = ZUdUvivo::Instance()->RoomInfo(room).MemberList();
            const QSet<QString> memberSet(members.begin(), members.end());
            QList<CActiveMemberSum> rows;
            QSet<QString> kept;
            const QJsonArray data = DataArray(reply);
            for (const QJsonValue& value : data) {
                const CActiveMemberSum row = CActiveMemberSum::fromJson(value.toObject(), room);
                if (!kept.contains(row.strMemberWxid) && memberSet.contains(row.strMemberWxid)) {
                    rows.append(row);
                    kept.insert(row.strMemberWxid);
                }
            }
            for (const QString& member : members) {
                if (kept.contains(member))
                    continue;
                CActiveMemberSum row;
                row.InitEmpty(room, member);
                rows.append(row);
                kept.insert(member);
            }
            emit self->sgnKboActiveMemberSumQueryed(rows);
        });
}

void CLogicMgr::QueryEnter(const QString& room, int type, const QDate& start, const QDate& end, const QPoint& pnt)
{
    QPointer<CLogicMgr> self(this);
    CStatisticHttpMgr::Instance()->GetActiveEnterInfo(
        UserWxid(), room, type, start, end, [self, room, pnt](int code, QString message, QJsonObject reply) {
            if (!self)
                return;
            if (code != 0) {
                LogFailure(QStringLiteral("获取群统计的入群数据时失败，请检查网络"), message);
                return;
            }
            QSet<QString> members;
            const QJsonArray data = DataArray(reply);
            for (const QJsonValue& value : data)
                members.insert(value.toObject().value(QStringLiteral("member_wxid")).toString());
            emit self->sgnKboActiveEnterQueryed(room, members, pnt);
        });
}

void CLogicMgr::QueryLeave(const QString& room, int type, const QDate& start, const QDate& end, const QPoint& pnt)
{
    QPointer<CLogicMgr> self(this);
    CStatisticHttpMgr::Instance()->GetActiveLeaveInfo(
        UserWxid(), room, type, start, end, [self, room, pnt](int code, QString message, QJsonObject reply) {
            if (!self)
                return;
            if (code != 0) {
                LogFailure(QStringLiteral("获取群统计的退群数据时失败，请检查网络"), message);
                return;
            }
            QList<CActiveLeaveMemberInfo> rows;
            const QJsonArray data = DataArray(reply);
            for (const QJsonValue& value : data)
                rows.append(CActiveLeaveMemberInfo::fromJson(value.toObject(), room));
            emit self->sgnKboActiveLeaveQueryed(room, rows, pnt);
        });
}

void CLogicMgr::GetKboActiveEnterAllDatas(const QString& room, const QPoint& pnt)
{
    QueryEnter(room, 1, QDate(), QDate(), pnt);
}

void CLogicMgr::GetKboActiveEnterRangeDatas(const QString& room, const QDate& start, const QDate& end,
                                            const QPoint& pnt)
{
    QueryEnter(room, 2, start, end, pnt);
}

void CLogicMgr::GetKboActiveLeaveAllDatas(const QString& room, const QPoint& pnt)
{
    QueryLeave(room, 1, QDate(), QDate(), pnt);
}

void CLogicMgr::GetKboActiveLeaveRangeDatas(const QString& room, const QDate& start, const QDate& end,
                                            const QPoint& pnt)
{
    QueryLeave(room, 2, start, end, pnt);
}

void CLogicMgr::GetKboInviteRank(const QString& room, const QString& member, bool bIsFromUI)
{
    if (PassToOwnThread([this, room, member, bIsFromUI]() { GetKboInviteRank(room, member, bIsFromUI); }))
        return;
    QPointer<CLogicMgr> self(this);
    CStatisticHttpMgr::Instance()->GetInviteRank(
        UserWxid(), room, QString(), [self, room, member, bIsFromUI](int code, QString message, QJsonObject reply) {
            if (!self)
                return;
            if (code != 0) {
                LogFailure(QStringLiteral("获取邀请统计的邀请排名数据时失败，请检查网络"), message);
                return;
            }
            QList<InviteResult> results;
            QList<CInviteeItem> items;
            const QJsonArray data = DataArray(reply);
            for (const QJsonValue& value : data) {
                const QJsonObject object = value.toObject();
                const InviteResult result = InviteResult::fromJson(object);
                results.append(result);
                const QJsonArray invitees = object.value(QStringLiteral("invite_list")).toArray();
                for (const QJsonValue& invitee : invitees) {
                    CInviteeItem item = CInviteeItem::fromJson(invitee.toObject());
                    item.strRoomWxid = result.group_wxid;
                    item.strInviterWxid = result.member_wxid;
                    items.append(item);
                }
            }
            std::stable_sort(items.begin(), items.end(),
                             [](const CInviteeItem& a, const CInviteeItem& b) { return a.dtTime > b.dtTime; });
            CInviteLogicMgr* invite = CInviteLogicMgr::Instance();
            invite->RemoveItems(room);
            invite->AppendItems(items);

            if (room.isEmpty()) {
                // Over all groups one inviter is one line.
                QList<InviteResult> merged;
                QHash<QString, int> index;
                for (const InviteResult& result : qAsConst(results)) {
                    const auto it = index.constFind(result.member_wxid);
                    if (it == index.constEnd()) {
                        index.insert(result.member_wxid, merged.size());
                        merged.append(result);
                    } else {
                        merged[it.value()] += result;
                    }
                }
                results = merged;
            }
            InviteResult::SortByRank(results);
            emit self->sgnKboInviteResultQueryed(room, member, bIsFromUI, results);
        });
}

// Current groups ------------------------------------------------------------------------

void CLogicMgr::SetCurInviteRoom(const QString& room)
{
    m_curInviteRoom = room;
    emit sgnCurInviteRoomChanged(room);
}

void CLogicMgr::SetCurActiveRoom(const QString& room)
{
    m_curActiveRoom = room;
    emit sgnCurActiveRoomChanged(room);
}

// Usage report --------------------------------------------------------------------------

void CLogicMgr::PutStatData()
{
    QJsonObject record;
    record.insert(QStringLiteral("module"), 109);
    record.insert(QStringLiteral("field"), QStringLiteral("active_user_num"));
    record.insert(QStringLiteral("num"), 1);
    const QCoreApplication* app = QCoreApplication::instance();
    record.insert(QStringLiteral("members"), app ? app->property("kbo.share.8").toString() : QString());

    auto* task = new CHttpTaskStatPluginCfg(nullptr);
    task->SetStatData(QJsonArray{record});
    task->SetCallback([](int code, QString message) {
        if (code != 0)
            ZUdUvivo::LogError(QStringLiteral("上报数据统计的统计数据 errcode:%1,errMsg:%2").arg(code).arg(message));
    });
    CStatisticHttpMgr::Instance()->AddTask(task);
}

// History upload ------------------------------------------------------------------------

void CLogicMgr::StartActiveHistoryUpload()
{
    // The activity history reader and deleter threads start here once they exist.
}

void CLogicMgr::StartInviteHistoryUpload()
{
    // The invitation history reader and deleter threads start here once they exist.
}

void CLogicMgr::OnRoomDailysUploading(QString strRoomWxid, QList<CLocalRoomDaily> listDatas)
{
    CStatisticHttpMgr::Instance()->UploadActiveRoomDailyData(
        UserWxid(), strRoomWxid, listDatas, [](int code, QString message, QJsonObject) {
            if (code != 0)
                LogFailure(QStringLiteral("同步群统计的历史群每日汇总数据时失败，请检查网络"), message);
        });
}

void CLogicMgr::OnMemberDailysUploading(QString strRoomWxid, QString strMemberWxid,
                                        CLocalMemberDailyList memberDatas)
{
    Q_UNUSED(strMemberWxid)
    CStatisticHttpMgr::Instance()->UploadActiveMemberDailyData(
        UserWxid(), strRoomWxid, memberDatas, [](int code, QString message, QJsonObject) {
            if (code != 0)
                LogFailure(QStringLiteral("同步群统计的历史群成员每日汇总数据时失败，请检查网络"), message);
        });
}

void CLogicMgr::OnLeaveUploading(QString strRoomWxid, QList<CLocalLeaveRoom> listDatas)
{
    CStatisticHttpMgr::Instance()->UploadActiveLeaveData(
        UserWxid(), strRoomWxid, listDatas, [](int code, QString message, QJsonObject) {
            if (code != 0)
                LogFailure(QStringLiteral("群统计：同步邀请统计的历史邀请详情时失败，请检查网络"), message);
        });
}

void CLogicMgr::OnEnterUploading(QString strRoomWxid, QList<CLocalEnterRoom> listDatas)
{
    CStatisticHttpMgr::Instance()->UploadActiveEnterData(
        UserWxid(), strRoomWxid, listDatas, [](int code, QString message, QJsonObject) {
            if (code != 0)
                LogFailure(QStringLiteral("同步群统计的历史进群详情时失败，请检查网络"), message);
        });
}

void CLogicMgr::OnInviteRelationUploading(QString strRoomWxid, QList<CLocalInviteRelation> listDatas)
{
    CStatisticHttpMgr::Instance()->UploadInviteRelationData(
        UserWxid(), strRoomWxid, listDatas, [](int code, QString message, QJsonObject) {
            if (code != 0)
                LogFailure(QStringLiteral("群统计：同步邀请统计的历史邀请关系时失败，请检查网络"), message);
        });
}

void CLogicMgr::OnInviteDetailUploading(QString strRoomWxid, QList<CLocalInviteDetail> listDatas)
{
    CStatisticHttpMgr::Instance()->UploadInviteDetailData(
        UserWxid(), strRoomWxid, listDatas, [](int code, QString message, QJsonObject) {
            if (code != 0)
                LogFailure(QStringLiteral("群统计：同步邀请统计的历史邀请详情时失败，请检查网络"), message);
        });
}

void CLogicMgr::OnInviteSumUploading(QString strRoomWxid, QList<CLocalInviteSum> listDatas)
{
    CStatisticHttpMgr::Instance()->UploadInviteSumData(
        UserWxid(), strRoomWxid, listDatas, [](int code, QString message, QJsonObject) {
            if (code != 0)
                LogFailure(QStringLiteral("群统计：同步邀请统计的历史邀请汇总数据时失败，请检查网络"), message);
        });
}

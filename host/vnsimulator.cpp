/*
 * Static entry points that change the CVnWorld held by ZUdUvivo and then emit that instance's
 * signals, so listeners see each change after it is stored. The load calls always emit
 * sgnWorldChanged. The member and room calls emit only when something changed. Plugin handlers are
 * stored in ZUdUvivo's map under m_handlerLock.
 */
#include "vnsimulator.h"

#include "zuduvivo.h"

#include <QMutexLocker>

bool CVnSimulator::LoadWorldFile(const QString& path, QString* error)
{
    const bool ok = World().LoadFile(path, error);
    // This is emitted even when loading fails. A failed load returns before the world is cleared,
    // so it is unchanged.
    emit ZUdUvivo::Instance()->sgnWorldChanged();
    return ok;
}

bool CVnSimulator::LoadWorld(const QJsonObject& world, QString* error)
{
    const bool ok = World().LoadJson(world, error);
    emit ZUdUvivo::Instance()->sgnWorldChanged();
    return ok;
}

CVnWorld& CVnSimulator::World()
{
    return ZUdUvivo::Instance()->m_world;
}

void CVnSimulator::PostMessage(const QString& roomId, const QString& senderId, const QString& text,
                               const QStringList& atUsers, int type, const QDateTime& time)
{
    const QDateTime when = time.isValid() ? time : QDateTime::currentDateTime();
    // A message without a room is not stored but is still emitted.
    if (!roomId.isEmpty())
        World().AppendMessage({roomId, senderId, text, when});
    emit ZUdUvivo::Instance()->sgnRecvMsg(
        QVnRecvMsg(when.toSecsSinceEpoch(), roomId, senderId, type, text, atUsers, type == QVnRecvMsg::SystemMsg));
}

QStringList CVnSimulator::AddMembers(const QString& roomId, const QList<Joiner>& joiners)
{
    QList<CVnWorld::Member> members;
    for (const Joiner& j : joiners) {
        // A joiner with a name and an id unknown to the world is first added as a non-friend user;
        // known users keep their stored data.
        if (!j.name.isEmpty() && !World().User(j.wxid).IsValid()) {
            QVnUserInfo user;
            user.wxid = j.wxid;
            user.nickname = j.name;
            World().AddUser(user, false);
        }
        members.append({j.wxid, QString(), j.inviter, QDateTime::currentDateTime()});
    }
    const QList<CVnWorld::Member> added = World().AddMembers(roomId, members);
    // If nothing was added (unknown room, or all already members), the result is an empty list and
    // no signal is sent.
    if (added.isEmpty())
        return {};
    QStringList ids;
    QSet<QString> idSet;
    QList<QVnRoomMemInfo> details;
    for (const CVnWorld::Member& m : added) {
        ids.append(m.wxid);
        idSet.insert(m.wxid);
        details.append(QVnRoomMemInfo(m.wxid, ZUdUvivo::Instance()->NickName(m.wxid, roomId), m.inviter));
    }
    ZUdUvivo* host = ZUdUvivo::Instance();
    emit host->sgnRoomMemIncrease(roomId, idSet);
    emit host->sgnRoomMemdetailIncrease(roomId, details);
    emit host->sgnWorldChanged();
    return ids;
}

QStringList CVnSimulator::RemoveMembers(const QString& roomId, const QStringList& wxids)
{
    const QStringList removed = World().RemoveMembers(roomId, wxids);
    if (removed.isEmpty())
        return removed;
    ZUdUvivo* host = ZUdUvivo::Instance();
    emit host->sgnRoomMemDecrease(roomId, QSet<QString>(removed.begin(), removed.end()));
    emit host->sgnWorldChanged();
    return removed;
}

bool CVnSimulator::CreateRoom(const QString& roomId, const QString& name, const QStringList& members,
                              const QString& owner)
{
    CVnWorld::Room room;
    room.id = roomId;
    room.name = name;
    const QString self = World().LoginWxid();
    // An empty owner defaults to the login account, which is also put first among the members
    // unless already listed. For example, members {b,c} with login a gives a,b,c.
    room.owner = owner.isEmpty() ? self : owner;
    QStringList all = members;
    if (!self.isEmpty() && !all.contains(self))
        all.prepend(self);
    for (const QString& wxid : qAsConst(all))
        room.members.append({wxid, QString(), QString(), QDateTime::currentDateTime()});
    // AddRoom rejects ids without the "@chatroom" suffix and duplicate ids; no signal is sent
    // then.
    if (!World().AddRoom(room))
        return false;
    ZUdUvivo* host = ZUdUvivo::Instance();
    emit host->sgnNewRoom(roomId);
    emit host->sgnWorldChanged();
    return true;
}

void CVnSimulator::RegisterPluginHandler(const QString& pluginId, std::function<void(const QJsonObject&)> handler)
{
    ZUdUvivo* host = ZUdUvivo::Instance();
    QMutexLocker locker(&host->m_handlerLock);
    host->m_pluginHandlers.insert(pluginId, std::move(handler));
}

void CVnSimulator::UnregisterPluginHandler(const QString& pluginId)
{
    ZUdUvivo* host = ZUdUvivo::Instance();
    QMutexLocker locker(&host->m_handlerLock);
    host->m_pluginHandlers.remove(pluginId);
}

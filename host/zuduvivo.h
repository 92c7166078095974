#pragma once

#include "qvnchatroominfo.h"
#include "qvnuserinfo.h"
#include "vnworld.h"
#include "zuduvivoprivate.h"

#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <QPixmap>
#include <QSet>
#include <QStringList>

#include <functional>

class QWidget;

// The chat service as plugins see it: one process-wide instance.
// Queries may be called from any thread; actions that touch widgets run on the GUI thread.
class ZUdUvivo : public ZUdUvivoPrivate
{
    Q_OBJECT

public:
    static ZUdUvivo* Instance();

    // Queries
    bool IsUserLogin() const;
    QString LoginUserID() const;
    bool IsVnRoom(const QString& id) const;
    QStringList GetAllRoomIdList() const;
    QSet<QString> GetAllRoomIdSet() const;
    QStringList GetAllFriendIdList() const;
    QStringList GetAllMemberIdList(const QString& roomId) const;
    int GetRoomMemberCount(const QString& roomId) const;
    QVnChatRoomInfo RoomInfo(const QString& roomId) const;
    bool IsRoomOwner(const QString& wxid, const QString& roomId) const;
    bool IsFriend(const QString& wxid) const;
    QVnUserInfo UserInfo(const QString& wxid) const;
    // With a group id and an empty second argument: the group's name. With a member and a
    // group: the member's name in that group, else his nickname. Otherwise the remark or
    // the nickname. Falls back to the id itself.
    QString NickName(const QString& id, const QString& second) const;
    // The member's own name in the group; empty when he set none.
    QString UserRoomName(const QString& roomId, const QString& wxid) const;
    QString UserName(const QString& wxid) const;
    // "name (account)" as the host shows an account in lists.
    QString UserText(const QString& wxid) const;
    QPixmap GetUserHeadImg(const QString& wxid, int size = 40) const;

    // Actions
    // Host side: the name a mention of the member shows in the group, as every member sees
    // it: the member's name in the group, else his own nickname, else the id. Never the
    // logged-in account's private remark.
    QString MentionName(const QString& roomId, const QString& wxid) const;
    // Posts text into the group as the logged-in account. Each occurrence of
    // QVnSendMsg::atlistReplace() becomes the "@name" of the mentioned members; a text
    // without it gets the mentions in front, as the service puts them.
    bool SendRoomMsg(const QString& roomId, const QString& text, const QStringList& atUsers);
    // Delivers a request to another plugin; false when no plugin of that id listens.
    bool PluginDoWork(const QString& targetPluginId, const QJsonObject& request, bool waitForAnswer);
    static void LogInfo(const QString& text);
    static void LogError(const QString& text);
    // Shows a transient tip near the widget (centred over it); the integer is the tip kind
    // (1 information, 2 warning, 3 error).
    void ShowTipMsg(const QString& text, int kind, QWidget* widget);

    // What puts a tip on screen. The host's widget library installs it when it is loaded;
    // without one (a program with no widgets) tips are only recorded in the log.
    using TipPresenter = std::function<void(const QString& text, int kind, QWidget* widget)>;
    static void SetTipPresenter(TipPresenter presenter);

private:
    explicit ZUdUvivo(QObject* parent = nullptr);
    friend class CVnSimulator;

    CVnWorld m_world;
    mutable QMutex m_handlerLock;
    QHash<QString, std::function<void(const QJsonObject&)>> m_pluginHandlers;
};

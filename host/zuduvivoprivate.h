#pragma once

#include "qvnrecvmsg.h"
#include "qvnroommeminfo.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

// Declares the chat service's signals and its static helpers; ZUdUvivo is the one instance.
class ZUdUvivoPrivate : public QObject
{
    Q_OBJECT

public:
    explicit ZUdUvivoPrivate(QObject* parent = nullptr);

    // Removes the "@name" mentions of the given members from a received text.
    static QString RemoveAtUserListFromMsg(const QString& text, const QString& roomId, const QStringList& atUsers);

signals:
    void sgnRecvMsg(QVnRecvMsg msg);
    void sgnRoomMemIncrease(QString roomId, QSet<QString> members);
    void sgnRoomMemDecrease(QString roomId, QSet<QString> members);
    void sgnRoomMemdetailIncrease(QString roomId, QList<QVnRoomMemInfo> members);
    void sgnNewRoom(QString roomId);

    // Host side only: a message the logged-in account posted into a group.
    void sgnRoomMsgPosted(QString roomId, QString senderId, QString text);
    // Host side only: the world changed (members, groups, login).
    void sgnWorldChanged();
};

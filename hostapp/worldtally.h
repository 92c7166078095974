#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <qvnrecvmsg.h>
#include <qvnroommeminfo.h>

// What happened in each group while the host ran, counted from the chat service's own
// events: messages (not system messages), the members who spoke, joins with an inviter
// (the ones a statistics plugin reports) and leaves.
class CWorldTally : public QObject
{
    Q_OBJECT

public:
    struct Room
    {
        int messages = 0;
        QSet<QString> speakers;
        int joins = 0;
        int leaves = 0;
    };

    explicit CWorldTally(QObject* parent = nullptr);
    Room Of(const QString& roomId) const { return m_rooms.value(roomId); }

private:
    void OnMessage(const QVnRecvMsg& msg);
    void OnJoined(const QString& roomId, const QList<QVnRoomMemInfo>& members);
    void OnLeft(const QString& roomId, const QSet<QString>& members);

    QHash<QString, Room> m_rooms;
};

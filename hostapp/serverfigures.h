#pragma once

#include <QDate>
#include <QHash>
#include <QString>

// Today's figures per monitored group, asked from the statistics server the host is
// configured for, as the plugin's own pages would show them.
class CServerFigures
{
public:
    struct Room
    {
        QString name;
        int members = 0;
        int joins = 0;
        int leaves = 0;
        int speakers = 0;
        int messages = 0;
    };

    // Blocks (with a local event loop) for at most timeoutMs. False with the reason on failure.
    bool Fetch(const QString& wxid, const QDate& day, int timeoutMs, QString* error);
    // In the server's order of monitored groups.
    QList<QString> RoomIds() const { return m_order; }
    Room Of(const QString& roomId) const { return m_rooms.value(roomId); }

private:
    QList<QString> m_order;
    QHash<QString, Room> m_rooms;
};

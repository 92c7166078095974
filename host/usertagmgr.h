#pragma once

#include <QStringList>

// The labels the operator gave to groups in the host ("tags" of a room in the world file).
class CUserTagMgr
{
public:
    static QStringList RoomTags(const QString& roomId);
};

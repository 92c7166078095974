/*
 * Returns the tags of the world room with that id; unknown ids give an empty list.
 */
#include "usertagmgr.h"

#include "vnsimulator.h"

QStringList CUserTagMgr::RoomTags(const QString& roomId)
{
    return CVnSimulator::World().RoomById(roomId).tags;
}

/*
 * Asks the host whether an id is missing from the group's current member list.
 */
#include "activejoinmemberitemdelegate.h"

#include <zuduvivo.h>

bool CActiveJoinMemberItemDelegate::HasLeft(const QString& roomWxid, const QString& memberWxid)
{
    return !ZUdUvivo::Instance()->RoomInfo(roomWxid).MemberList().contains(memberWxid);
}

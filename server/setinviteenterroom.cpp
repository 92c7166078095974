/*
 * Builds the invite join report posted to /group-stat/invite. Body writes the inviter under
 * invite_wxid and always sets source to the literal invite. Apart from that constant, only the
 * four stored ids go into the body. FailureText is a template with %1 and %2 placeholders.
 */
#include "setinviteenterroom.h"

#include "taskhelper.h"

CSetInviteEnterRoom::CSetInviteEnterRoom(QString wxid, QString room, QString inviter, QString member)
    : CStatisticTask(nullptr),
      strWxid(std::move(wxid)),
      strRoomWxid(std::move(room)),
      strInviterWxid(std::move(inviter)),
      strMemberWxid(std::move(member))
{
}

QString CSetInviteEnterRoom::ApiPath() const
{
    return QStringLiteral("/group-stat/invite");
}

QString CSetInviteEnterRoom::Body() const
{
    QJsonObject body;
    body.insert(QStringLiteral("wxid"), strWxid);
    body.insert(QStringLiteral("group_wxid"), strRoomWxid);
    body.insert(QStringLiteral("member_wxid"), strMemberWxid);
    body.insert(QStringLiteral("invite_wxid"), strInviterWxid);
    body.insert(QStringLiteral("source"), QStringLiteral("invite"));
    return CTaskHelper::CompactText(body);
}

QString CSetInviteEnterRoom::FailureText() const
{
    return QStringLiteral("上报活跃统计的群成员进群信息 %1，应答的json数据为空或格式不正确或网络不通 %2");
}

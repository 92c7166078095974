/*
 * Builds the member-leave report posted to /group-stat/out. The constructor moves its four strings
 * into the fields, and Body turns them into one compact JSON object. memberName goes in as given,
 * even when it is empty. FailureText is a template with %1 and %2 placeholders.
 */
#include "setactiveleaveroom.h"

#include "taskhelper.h"

CSetActiveLeaveRoom::CSetActiveLeaveRoom(QString wxid, QString room, QString member, QString memberName)
    : CStatisticTask(nullptr),
      strWxid(std::move(wxid)),
      strRoomWxid(std::move(room)),
      strMemberWxid(std::move(member)),
      strMemberName(std::move(memberName))
{
}

QString CSetActiveLeaveRoom::ApiPath() const
{
    return QStringLiteral("/group-stat/out");
}

QString CSetActiveLeaveRoom::Body() const
{
    QJsonObject body;
    body.insert(QStringLiteral("wxid"), strWxid);
    body.insert(QStringLiteral("group_wxid"), strRoomWxid);
    body.insert(QStringLiteral("member_wxid"), strMemberWxid);
    body.insert(QStringLiteral("member_name"), strMemberName);
    return CTaskHelper::CompactText(body);
}

QString CSetActiveLeaveRoom::FailureText() const
{
    return QStringLiteral("上报活跃统计的群成员退群信息 %1，应答的json数据为空或格式不正确或网络不通 %2");
}

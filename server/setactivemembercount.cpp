/*
 * Builds the member-count report for a list of groups. Body asks ZUdUvivo for each group's name
 * and member count at the moment it runs, so the text comes from live host data, not stored
 * values. A group appears once per entry in listRoomWxid, duplicates included. Sending logs the
 * path and the exact body before each post, since CReportTask::DoRequest calls it.
 */
#include "setactivemembercount.h"

#include "taskhelper.h"

#include <QJsonArray>
#include <zuduvivo.h>

CSetActiveMemberCount::CSetActiveMemberCount(QString wxid, QStringList rooms)
    : CStatisticTask(nullptr), strWxid(std::move(wxid)), listRoomWxid(std::move(rooms))
{
}

QString CSetActiveMemberCount::ApiPath() const
{
    return QStringLiteral("/group-stat/memberNumber");
}

QString CSetActiveMemberCount::Body() const
{
    ZUdUvivo* host = ZUdUvivo::Instance();
    QJsonArray data;
    for (const QString& room : qAsConst(listRoomWxid)) {
        QJsonObject item;
        item.insert(QStringLiteral("group_wxid"), room);
        item.insert(QStringLiteral("group_name"), host->NickName(room, QString()));
        item.insert(QStringLiteral("member_number"), host->GetRoomMemberCount(room));
        data.append(item);
    }
    QJsonObject body;
    body.insert(QStringLiteral("wxid"), strWxid);
    body.insert(QStringLiteral("data"), data);
    return CTaskHelper::CompactText(body);
}

QString CSetActiveMemberCount::FailureText() const
{
    return QStringLiteral("上报活跃统计的群成员数量 %1，应答的json数据为空或格式不正确或网络不通 %2");
}

void CSetActiveMemberCount::Sending(const QString& body)
{
    ZUdUvivo::LogInfo(QStringLiteral("上报活跃统计的群成员数量 path:%1 data:%2").arg(ApiPath(), body));
}

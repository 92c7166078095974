#include "inviteeitem.h"

void CInviteeItem::Reset()
{
    *this = CInviteeItem();
}

void CInviteeItem::FromJson(const QJsonObject& json)
{
    Reset();
    if (json.isEmpty())
        return;
    strInviteeWxid = json.value(QStringLiteral("member_wxid")).toString();
    dtTime = QDateTime::fromString(json.value(QStringLiteral("in_time")).toString(),
                                   QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

CInviteeItem CInviteeItem::fromJson(const QJsonObject& json)
{
    CInviteeItem item;
    item.FromJson(json);
    return item;
}

QJsonObject CInviteeItem::ToJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("ctime"), dtTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    json.insert(QStringLiteral("member_wxid"), strInviteeWxid);
    json.insert(QStringLiteral("invite_wxid"), strInviterWxid);
    return json;
}

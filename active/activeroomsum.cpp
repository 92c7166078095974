/*
 * Holds one group's summary counts, built from a group id or a server JSON object, summed across
 * groups and turned into a talker ratio text. Both builders start from a reset value, so any field
 * they do not set keeps its default.
 */
#include "activeroomsum.h"

#include <QDate>
#include "server/taskhelper.h"

#include <zuduvivo.h>

void CActiveRoomSum::Reset()
{
    *this = CActiveRoomSum();
}

void CActiveRoomSum::InitFromRoom(const QString& roomWxid)
{
    Reset();
    strRoomWxid = roomWxid;
    strStartDate = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The member count, whatever the host reports, is clamped to 1 to 500.
    iMemberNumber = qBound(1, ZUdUvivo::Instance()->GetRoomMemberCount(roomWxid), 500);
}

void CActiveRoomSum::FromJson(const QJsonObject& json)
{
    Reset();
    if (json.isEmpty())
        return;
    strRoomWxid = json.value(QStringLiteral("group_wxid")).toString();
    strStartDate = json.value(QStringLiteral("start_date")).toString();
    // The member count gets the same 1 to 500 clamp; negative counts below become zero.
    iMemberNumber = qBound(1, CTaskHelper::TextNumber(json, "member_number"), 500);
    iJoinCount = qMax(0, CTaskHelper::TextNumber(json, "in_number"));
    iLeaveCount = qMax(0, CTaskHelper::TextNumber(json, "out_number"));
    iMsgCount = qMax(0, CTaskHelper::TextNumber(json, "talk_number"));
    iTalkerCount = qMax(0, CTaskHelper::TextNumber(json, "talk_people_number"));
}

CActiveRoomSum CActiveRoomSum::fromJson(const QJsonObject& json)
{
    CActiveRoomSum sum;
    sum.FromJson(json);
    return sum;
}

CActiveRoomSum& CActiveRoomSum::operator+=(const CActiveRoomSum& other)
{
    iMemberNumber += other.iMemberNumber;
    iJoinCount += other.iJoinCount;
    iLeaveCount += other.iLeaveCount;
    iMsgCount += other.iMsgCount;
    iTalkerCount += other.iTalkerCount;
    return *this;
}

double CActiveRoomSum::SpeakerRatio() const
{
    if (iMemberNumber < 1)
        return 0.0;
    return double(iTalkerCount) / double(iMemberNumber);
}

QString CActiveRoomSum::RatioText() const
{
    // Four significant digits, cut to two decimals. 7 talkers of 600 give 1.167, shown as "1.16%".
    // 15 of 100 gives "15", padded to "15.00%". 155 of 1000 gives "15.5%", which stays at one
    // decimal.
    QString text = QString::number(SpeakerRatio() * 100.0, 'g', 4);
    const int dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        text += QStringLiteral(".00");
    else if (dot < text.size() - 1)
        text.truncate(qMin(text.size(), dot + 3));
    return text + QLatin1Char('%');
}

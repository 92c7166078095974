/*
 * Models one group's activity summary over a range. FromJson reads and clamps the server's
 * figures, and operator+= folds several groups into one total row. PresentNumber and SpeakerRatio
 * derive the share of speakers from a row. ListFromAnswer keeps answer rows for groups that are
 * both joined on the host and configured as active, then adds id-only rows for configured groups
 * the answer missed.
 */
#include "activeroomsum.h"

#include "base/displayformat.h"
#include "config/plugincfgmgr.h"
#include "taskhelper.h"

#include <QDate>
#include <QJsonArray>
#include <QSet>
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
    // The host's member count is clamped to 1..500, so 0 becomes 1 and 800 becomes 500; FromJson
    // clamps the server's count the same way.
    iMemberNumber = qBound(1, ZUdUvivo::Instance()->GetRoomMemberCount(roomWxid), 500);
}

void CActiveRoomSum::FromJson(const QJsonObject& json)
{
    Reset();
    if (json.isEmpty())
        return;
    strRoomWxid = json.value(QStringLiteral("group_wxid")).toString();
    strStartDate = json.value(QStringLiteral("start_date")).toString();
    iMemberNumber = qBound(1, CTaskHelper::TextNumber(json, "member_number"), 500);
    iJoinCount = qMax(0, CTaskHelper::TextNumber(json, "in_number"));
    iLeaveCount = qMax(0, CTaskHelper::TextNumber(json, "out_number"));
    iMsgCount = qMax(0, CTaskHelper::TextNumber(json, "talk_number"));
    iTalkerCount = qMax(0, CTaskHelper::TextNumber(json, "talk_people_number"));
    // The server's members present during the range (the largest count in force on a day of
    // it); older servers leave it out and the count at the range's end stands in.
    iPresentNumber = qMax(0, CTaskHelper::TextNumber(json, "members_in_range"));
}

CActiveRoomSum CActiveRoomSum::fromJson(const QJsonObject& json)
{
    CActiveRoomSum sum;
    sum.FromJson(json);
    return sum;
}

CActiveRoomSum& CActiveRoomSum::operator+=(const CActiveRoomSum& other)
{
    // Each group's own present members: the sum of the groups' maxima, not the maximum of sums.
    iPresentNumber = PresentNumber() + other.PresentNumber();
    iMemberNumber += other.iMemberNumber;
    iJoinCount += other.iJoinCount;
    iLeaveCount += other.iLeaveCount;
    iMsgCount += other.iMsgCount;
    iTalkerCount += other.iTalkerCount;
    return *this;
}

int CActiveRoomSum::PresentNumber() const
{
    return qMax(qMax(iPresentNumber, iMemberNumber), iTalkerCount);
}

double CActiveRoomSum::SpeakerRatio() const
{
    if (iMemberNumber < 1)
        return 0.0;
    // Only reached with iMemberNumber at least 1. PresentNumber() is at least that and at least
    // iTalkerCount, so the divisor is nonzero and the ratio at most 1; for example, 5 talkers
    // among 100 members give 0.05.
    return double(iTalkerCount) / double(PresentNumber());
}

QString CActiveRoomSum::RatioText() const
{
    return CDisplayFormat::Share(SpeakerRatio());
}

QList<CActiveRoomSum> CActiveRoomSum::ListFromAnswer(const QJsonArray& data)
{
    const QSet<QString> mine = ZUdUvivo::Instance()->GetAllRoomIdSet();
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    QList<CActiveRoomSum> rows;
    QSet<QString> kept;
    for (const QJsonValue& value : data) {
        const CActiveRoomSum row = fromJson(value.toObject());
        if (mine.contains(row.strRoomWxid) && cfg->IsActiveRoom(row.strRoomWxid) && !kept.contains(row.strRoomWxid)) {
            rows.append(row);
            kept.insert(row.strRoomWxid);
        }
    }
    const QStringList configured = cfg->ActiveRoomList();
    // These groups follow the answer's rows in the config's order, without the first loop's
    // host-membership check. Their figures stay 0, so their ratio is 0.
    for (const QString& room : configured) {
        if (kept.contains(room))
            continue;
        CActiveRoomSum row;
        row.strRoomWxid = room;
        rows.append(row);
        kept.insert(room);
    }
    return rows;
}

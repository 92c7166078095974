#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

// One group's activity summary over a date range.
class CActiveRoomSum
{
public:
    QString strRoomWxid;
    QString strStartDate; // "yyyy-MM-dd": the day since which the group is counted
    int iMemberNumber = 0;
    int iJoinCount = 0;
    int iLeaveCount = 0;
    int iMsgCount = 0;
    int iTalkerCount = 0;
    // Members present during the range, when more than iMemberNumber tells: a summed row
    // carries the sum of its groups' figures.
    int iPresentNumber = 0;

    void Reset();
    // A fresh row for a group: counted from today, with the host's member count.
    void InitFromRoom(const QString& roomWxid);
    void FromJson(const QJsonObject& json);
    static CActiveRoomSum fromJson(const QJsonObject& json);
    // The rows of a summary answer: the configured groups the user is still in, once each,
    // then an empty row for every configured group the answer left out.
    static QList<CActiveRoomSum> ListFromAnswer(const QJsonArray& data);

    CActiveRoomSum& operator+=(const CActiveRoomSum& other);
    // The members present during the range: every speaker of the range was one, and so was
    // every member counted, so at least the larger of the two (and of iPresentNumber).
    int PresentNumber() const;
    // Speakers over the members present, never above 1; 0 without a member count.
    double SpeakerRatio() const;
    // The page's "发言人数占比" text, e.g. "5.0%".
    QString RatioText() const;
};
Q_DECLARE_METATYPE(CActiveRoomSum)
Q_DECLARE_METATYPE(QList<CActiveRoomSum>)

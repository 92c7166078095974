#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>

// One message received by the logged-in account.
class QVnRecvMsg
{
public:
    enum MsgType { TextMsg = 1, ImageMsg = 3, SystemMsg = 10000 };

    QVnRecvMsg() = default;
    QVnRecvMsg(qint64 timeValue, const QString& roomId, const QString& senderId, int type,
               const QString& text, const QStringList& atUsers = {}, bool isSys = false);

    // Seconds since 1970 at which the service stamped the message; 0 when unknown.
    qint64 TimeValue() const { return m_time; }
    // The message time. The argument selects the service's time base; 5 is local time.
    QDateTime GetMsgTime(int base) const;
    QString SendRoomId() const { return m_roomId; }
    QString SendUserId() const { return m_senderId; }
    bool IsSysMsg() const { return m_isSys || m_type == SystemMsg; }
    int MsgType() const { return m_type; }
    QString MsgText() const { return m_text; }
    QStringList AtUserList() const { return m_atUsers; }

private:
    qint64 m_time = 0;
    QString m_roomId;
    QString m_senderId;
    int m_type = TextMsg;
    QString m_text;
    QStringList m_atUsers;
    bool m_isSys = false;
};

Q_DECLARE_METATYPE(QVnRecvMsg)

/*
 * Builds a received message and converts its seconds stamp to a time.
 */
#include "qvnrecvmsg.h"

QVnRecvMsg::QVnRecvMsg(qint64 timeValue, const QString& roomId, const QString& senderId, int type,
                       const QString& text, const QStringList& atUsers, bool isSys)
    : m_time(timeValue), m_roomId(roomId), m_senderId(senderId), m_type(type), m_text(text),
      m_atUsers(atUsers), m_isSys(isSys)
{
}

QDateTime QVnRecvMsg::GetMsgTime(int base) const
{
    if (m_time <= 0)
        return QDateTime();
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(m_time, Qt::UTC);
    // Any base other than 5 returns the time in UTC; a zero or negative stamp gives an invalid
    // time.
    return base == 5 ? utc.toLocalTime() : utc;
}

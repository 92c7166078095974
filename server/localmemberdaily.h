#pragma once

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QMetaType>

// One member's messages on one day.
class CLocalMemberDaily
{
public:
    QDate date;
    int iMsgCount = 0;

    QJsonObject toJson() const;
};
Q_DECLARE_METATYPE(CLocalMemberDaily)
Q_DECLARE_METATYPE(QList<CLocalMemberDaily>)

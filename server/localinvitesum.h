/*
 * A value type for one inviter's totals. It is registered as a metatype so it and its lists can
 * pass through queued signals.
 */
#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

// One inviter's totals in one group.
class CLocalInviteSum
{
public:
    QString strInviterWxid;
    int iInviteCount = 0;
    int iInviteePeopleCount = 0;

    QJsonObject toJson() const;
};
Q_DECLARE_METATYPE(CLocalInviteSum)
Q_DECLARE_METATYPE(QList<CLocalInviteSum>)

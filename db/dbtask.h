#pragma once

#include <QMap>
#include <QString>

// A deletion request for a history deleter: a kind (0 to 3 activity, 4 invitation) and its
// parameters ("room_wxid", "member_wxid").
class CDbTask
{
public:
    int iType = -1;
    QMap<QString, QString> mapParams;

    // Empty text for a parameter that is not set.
    QString Param(const QString& name) const { return mapParams.value(name); }
};

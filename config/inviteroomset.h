#pragma once

#include <QJsonObject>
#include <QString>

// One invitation setting: the default one (no group) or one group's own.
class CInviteRoomSet
{
public:
    bool is_default_set = false;
    bool room_is_setted = false;
    QString room_wxid;
    QString room_name;
    bool command_is_open = false;
    QString command_value; // the command keyword
    bool command_data_is_rank_no = true;
    bool command_data_is_total_count = true;
    bool command_data_is_valid_count = true;
    bool encourage_is_open = false;
    QString encourage_value;
    int encourage_delay_seconds = 0;

    // A default setting never has its own group setting.
    void SetDefaultSet(bool isDefault);

    QJsonObject ToJson() const;
    void FromJson(const QJsonObject& json);
};

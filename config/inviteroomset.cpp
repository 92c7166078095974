/*
 * Converts one invitation setting record to and from a JSON object with one key per field, and
 * keeps a rule on room_is_setted. FromJson fills every field from its key, using false, empty text
 * or zero for a missing key. It then infers room_is_setted for stored group records that lack that
 * key and clears it on a default record. SetDefaultSet enforces the same clearing when the flag is
 * set directly.
 */
#include "inviteroomset.h"

namespace {
// Group ids end with this; only records with such an id get room_is_setted inferred.
const QString kChatroomSuffix = QStringLiteral("@chatroom");
}

void CInviteRoomSet::SetDefaultSet(bool isDefault)
{
    is_default_set = isDefault;
    // Setting the flag to false leaves room_is_setted as it was.
    if (isDefault)
        room_is_setted = false;
}

// The keys must match those FromJson reads; renaming one makes stored records read back as false,
// empty or zero.
QJsonObject CInviteRoomSet::ToJson() const
{
    // QJsonObject keeps its keys sorted; the writer still fills them in the record's order.
    QJsonObject json;
    json.insert(QStringLiteral("is_default_set"), is_default_set);
    json.insert(QStringLiteral("room_is_setted"), room_is_setted);
    json.insert(QStringLiteral("room_wxid"), room_wxid);
    json.insert(QStringLiteral("room_name"), room_name);
    json.insert(QStringLiteral("command_is_open"), command_is_open);
    json.insert(QStringLiteral("command_value"), command_value);
    json.insert(QStringLiteral("command_data_is_rank_no"), command_data_is_rank_no);
    json.insert(QStringLiteral("command_data_is_total_count"), command_data_is_total_count);
    json.insert(QStringLiteral("command_data_is_valid_count"), command_data_is_valid_count);
    json.insert(QStringLiteral("encourage_is_open"), encourage_is_open);
    json.insert(QStringLiteral("encourage_value"), encourage_value);
    json.insert(QStringLiteral("encourage_delay_seconds"), encourage_delay_seconds);
    return json;
}

void CInviteRoomSet::FromJson(const QJsonObject& json)
{
    is_default_set = json.value(QStringLiteral("is_default_set")).toBool(false);
    room_is_setted = json.value(QStringLiteral("room_is_setted")).toBool(false);
    room_wxid = json.value(QStringLiteral("room_wxid")).toString();
    room_name = json.value(QStringLiteral("room_name")).toString();
    command_is_open = json.value(QStringLiteral("command_is_open")).toBool(false);
    command_value = json.value(QStringLiteral("command_value")).toString();
    // A missing switch reads as false here, unlike the true a new record starts with.
    command_data_is_rank_no = json.value(QStringLiteral("command_data_is_rank_no")).toBool(false);
    command_data_is_total_count = json.value(QStringLiteral("command_data_is_total_count")).toBool(false);
    command_data_is_valid_count = json.value(QStringLiteral("command_data_is_valid_count")).toBool(false);
    encourage_is_open = json.value(QStringLiteral("encourage_is_open")).toBool(false);
    encourage_value = json.value(QStringLiteral("encourage_value")).toString();
    // A missing delay becomes 0, not kDefaultEncourageDelay.
    encourage_delay_seconds = json.value(QStringLiteral("encourage_delay_seconds")).toInt(0);

    // Older records carry no "room_is_setted": a group with anything switched on had its own setting.
    if (!json.contains(QStringLiteral("room_is_setted")) && !is_default_set && room_wxid.endsWith(kChatroomSuffix))
        room_is_setted = command_is_open || encourage_is_open;
    // Runs after the inference, so a default record ends with room_is_setted false even when the
    // stored object says true.
    if (is_default_set)
        room_is_setted = false;
}

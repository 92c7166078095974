/*
 * Reads and deletes the invitation records of the older invitation file. For each group it gives
 * invitation counts per inviter, distinct invitees per inviter, inviter-invitee pairs, or every
 * invitation with its time. The count maps trim ids and drop blank ones, while the lists keep
 * values as they are stored.
 */
#include "dbroominviterecord.h"

#include <QSet>

void CDBRoomInviteRecord::CreateTable()
{
    QSqlQuery query;
    // SQLite never treats two NULLs in a UNIQUE constraint as equal, so rows with a NULL wxid or
    // message are not rejected as duplicates.
    Run(query, QStringLiteral(
        "CREATE TABLE IF NOT EXISTS '%1' ( ID INTEGER PRIMARY KEY AUTOINCREMENT, room_id TEXT NOT NULL, "
        "room_name TEXT NULL, inviter_name TEXT NOT NULL, inviter_wxid TEXT NULL, invitee_name TEXT NOT NULL, "
        "invitee_wxid TEXT NULL, timestamp DATETIME NOT NULL, raw_invite_msg TEXT NULL, invitee_name_guid TEXT NULL, "
        "invitee_name_order INT DEFAULT(1), flag INT default(0), "
        "UNIQUE (room_id, inviter_wxid, invitee_wxid, timestamp, raw_invite_msg, invitee_name_guid) ); "));
}

void CDBRoomInviteRecord::UpgradeTable()
{
    AddColumnIfMissing(QStringLiteral("room_name"), QStringLiteral("alter table '%1' add 'room_name' TEXT"));
    AddColumnIfMissing(QStringLiteral("invitee_name_guid"), QStringLiteral("alter table '%1' add 'invitee_name_guid' TEXT"));
    // Adding the column with a default fills rows that already exist with 1.
    AddColumnIfMissing(QStringLiteral("invitee_name_order"),
                       QStringLiteral("alter table '%1' add 'invitee_name_order' INT DEFAULT (1);"));
}

QStringList CDBRoomInviteRecord::GetRoomList() const
{
    return ReadStrings(QStringLiteral("SELECT room_id FROM %1 WHERE COALESCE(room_id, '') <> '' GROUP BY room_id ORDER BY room_id; "));
}

QMap<QString, int> CDBRoomInviteRecord::GetInviteCounts(const QString& roomId) const
{
    QMap<QString, int> result;
    QSqlQuery query;
    if (!Run(query, QStringLiteral("SELECT inviter_wxid,COUNT(*) AS InviteCount  FROM %1 WHERE room_id = ?  GROUP BY inviter_wxid ORDER BY inviter_wxid; "),
             {roomId}))
        return result;
    while (query.next()) {
        // Trimming can merge groups: "wx1" with 3 and "wx1 " with 2 end as wx1 = 5, and NULL or
        // blank inviters are dropped.
        const QString inviter = query.value(0).toString().trimmed();
        if (!inviter.isEmpty())
            result[inviter] += query.value(1).toInt();
    }
    return result;
}

QMap<QString, int> CDBRoomInviteRecord::GetInviteePeopleCounts(const QString& roomId) const
{
    // The sets remove invitees that only repeat after trimming, so inviter a with rows for b, " b"
    // and c gives a = 2.
    QMap<QString, QSet<QString>> invitees;
    QSqlQuery query;
    // If the statement fails, nothing is collected and the result is an empty map.
    if (Run(query, QStringLiteral("SELECT inviter_wxid,invitee_wxid  FROM %1 WHERE room_id = ?  GROUP BY inviter_wxid,invitee_wxid ORDER BY inviter_wxid,invitee_wxid; "),
            {roomId})) {
        while (query.next()) {
            const QString inviter = query.value(0).toString().trimmed();
            const QString invitee = query.value(1).toString().trimmed();
            if (!inviter.isEmpty() && !invitee.isEmpty())
                invitees[inviter].insert(invitee);
        }
    }
    QMap<QString, int> result;
    for (auto it = invitees.cbegin(); it != invitees.cend(); ++it)
        result.insert(it.key(), it.value().size());
    return result;
}

QList<CLocalInviteRelation> CDBRoomInviteRecord::GetInviteRelations(const QString& roomId) const
{
    QList<CLocalInviteRelation> result;
    QSqlQuery query;
    if (!Run(query, QStringLiteral("SELECT inviter_wxid, invitee_wxid  FROM %1 WHERE room_id = ?  GROUP BY inviter_wxid, invitee_wxid ORDER BY inviter_wxid, invitee_wxid; "),
             {roomId}))
        return result;
    while (query.next()) {
        CLocalInviteRelation relation;
        relation.strRoomWxid = roomId;
        // Values are not trimmed and NULL ids come out as empty strings, giving one relation for
        // each distinct stored pair.
        relation.strInviterWxid = query.value(0).toString();
        relation.strInviteeWxid = query.value(1).toString();
        result.append(relation);
    }
    return result;
}

QList<CLocalInviteDetail> CDBRoomInviteRecord::GetInviteDetails(const QString& roomId) const
{
    QList<CLocalInviteDetail> result;
    QSqlQuery query;
    // Rows are sorted by inviter, invitee and then stored timestamp, and repeat invitations of one
    // pair are kept.
    if (!Run(query, QStringLiteral("SELECT inviter_wxid, invitee_wxid,timestamp  FROM %1 WHERE room_id = ? ORDER BY inviter_wxid, invitee_wxid,timestamp; "),
             {roomId}))
        return result;
    while (query.next()) {
        CLocalInviteDetail detail;
        detail.strRoomWxid = roomId;
        detail.strInviterWxid = query.value(0).toString();
        detail.strInviteeWxid = query.value(1).toString();
        // Seconds since 1970; NULL, text that is no number and 0 leave the time null.
        bool number = false;
        // Negative values are treated like 0 and leave the time null, and a positive value is read
        // as local time.
        const qint64 secs = query.value(2).isNull() ? 0 : query.value(2).toLongLong(&number);
        if (number && secs > 0)
            detail.dtTime = QDateTime::fromSecsSinceEpoch(secs, Qt::LocalTime);
        result.append(detail);
    }
    return result;
}

bool CDBRoomInviteRecord::DeleteRoom(const QString& roomId) const
{
    QSqlQuery query;
    // No empty-id check is made here.
    return Run(query, QStringLiteral("DELETE FROM '%1'  WHERE room_id = ?;"), {roomId});
}

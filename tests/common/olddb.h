/*
 * Writes small SQLite files in the older table layouts and reads single values back from them, for
 * tests. The layouts are SQL text constants that a test passes to Run as statements, with optional
 * bound values; Value runs one query, and Rows counts a table through Value. Each call opens its
 * own uniquely named connection and removes it before returning, so calls share no state and may
 * target any path.
 */
#pragma once

// Small database files of the older layouts, written by the tests themselves.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantList>

namespace olddb {

// Older layouts: the activity tables before RoomName, the invitation tables before the name,
// guid and order columns.
inline const QString kJoinOld = QStringLiteral(
    "CREATE TABLE JoinRoomInfo (RoomWxid TEXT, MemberWxid TEXT, MemberName TEXT, OperateType INT DEFAULT 1,"
    " OperateDate INT DEFAULT 20000101, OperateTime DATETIME DEFAULT '2000-01-01 00:00:00.000',"
    " PRIMARY KEY(RoomWxid,MemberWxid,OperateTime))");
inline const QString kLeaveOld = QStringLiteral(
    "CREATE TABLE LeaveRoomInfo (RoomWxid TEXT, MemberWxid TEXT, MemberName TEXT, MemberUserName TEXT,"
    " OperateType INT DEFAULT 1, OperateDate INT DEFAULT 20000101,"
    " OperateTime DATETIME DEFAULT '2000-01-01 00:00:00.000', PRIMARY KEY(RoomWxid,MemberWxid,OperateTime))");
inline const QString kCountOld = QStringLiteral(
    "CREATE TABLE MemberCountDaily (CountDate INT, RoomWxid TEXT, MemberCount INT DEFAULT(0),"
    " FirstUpdateTime DATETIME, LastUpdateTime DATETIME, UpdateCount INT DEFAULT(0), PRIMARY KEY (CountDate,RoomWxid))");
inline const QString kInfoOld = QStringLiteral(
    "CREATE TABLE MemberInfo (RoomWxid TEXT, MemberWxid TEXT, MemberName TEXT,"
    " FirstMsgTime DATETIME DEFAULT '2000-01-01 00:00:00.000', LastMsgTime DATETIME DEFAULT '2000-01-01 00:00:00.000',"
    " FirstJoinTime DATETIME DEFAULT '2000-01-01 00:00:00.000', LastJoinTime DATETIME DEFAULT '2000-01-01 00:00:00.000',"
    " FirstLeaveTime DATETIME DEFAULT '2000-01-01 00:00:00.000', LastLeaveTime DATETIME DEFAULT '2000-01-01 00:00:00.000',"
    " PRIMARY KEY (RoomWxid,MemberWxid))");
inline const QString kMsgOld = QStringLiteral(
    "CREATE TABLE MemberMsgDailySum (RoomWxid TEXT, MemberWxid TEXT, MemberName TEXT, MsgDate INT DEFAULT 20000101,"
    " MsgCount INT DEFAULT 0, FirstMsgTime DATETIME DEFAULT '2000-01-01 00:00:00.000',"
    " LastMsgTime DATETIME DEFAULT '2000-01-01 00:00:00.000', PRIMARY KEY (RoomWxid,MemberWxid,MsgDate))");
inline const QString kMoniterOld = QStringLiteral(
    "CREATE TABLE tb_moniter_room (room_id TEXT PRIMARY KEY UNIQUE, flag INT, timestamp DATETIME NOT NULL)");
inline const QString kRecordOld = QStringLiteral(
    "CREATE TABLE tb_RoomInviteRecord (ID INTEGER PRIMARY KEY AUTOINCREMENT, room_id TEXT NOT NULL,"
    " inviter_name TEXT NOT NULL, inviter_wxid TEXT NULL, invitee_name TEXT NOT NULL, invitee_wxid TEXT NULL,"
    " timestamp DATETIME NOT NULL, raw_invite_msg TEXT NULL, flag INT default(0))");

// Runs each statement, with the values of binds[i] bound when given; false and a message on
// the first failure.
inline bool Run(const QString& path, const QStringList& statements, QString* error = nullptr,
                const QList<QVariantList>& binds = {})
{
    // A fresh UUID as the connection name keeps this connection from clashing with the default
    // connection or any other Qt SQL connection open in the process.
    const QString name = QUuid::createUuid().toString();
    bool ok = true;
    {
        // The handle lives only inside this block. It has to be destroyed before removeDatabase is
        // called, or Qt reports the connection as still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // If the file cannot be opened, ok is false, no statement runs and false comes back
        // without a message.
        ok = db.open();
        db.transaction();
        // The loop stops at the first failure, so the message names the statement that failed and
        // no later statement runs.
        for (int i = 0; ok && i < statements.size(); ++i) {
            QSqlQuery q(db);
            ok = q.prepare(statements.at(i));
            // Only statements with an entry in binds get values: with three statements and one
            // bind list, only the first is bound.
            if (ok && i < binds.size()) {
                for (const QVariant& v : binds.at(i))
                    q.addBindValue(v);
            }
            ok = ok && q.exec();
            if (!ok && error)
                *error = q.lastError().text() + QStringLiteral(" in ") + statements.at(i);
        }
        // Commit is tried only when every statement succeeded. A failed commit also returns false,
        // but it leaves error untouched.
        ok = ok && db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// One value of the first row of a query.
inline QVariant Value(const QString& path, const QString& sql)
{
    const QString name = QUuid::createUuid().toString();
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            // A failed query or an empty result leaves value as an invalid QVariant.
            if (q.exec(sql) && q.next())
                value = q.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

inline int Rows(const QString& path, const QString& table)
{
    // The table name is placed into the SQL text as it is. A missing table gives an invalid
    // QVariant, which toInt turns into 0, so a missing table reads as zero rows.
    return Value(path, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
}

} // namespace olddb

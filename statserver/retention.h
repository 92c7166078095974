#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class Storage;

// Data retention for operators: forgetting a member, purging old rows. Each account's change
// is one transaction that also corrects the figures kept at ingestion.
class Retention
{
public:
    // Removes the member's rows of the account(s): talks, joins, leaves, invitations and
    // uploaded history; where the member invited someone else's join, the inviter is blanked.
    // Returns the rows removed or changed per account ("wxid: n" lines for the log).
    static QStringList forget(Storage& db, const QString& member, const QString& account);
    // Removes every row dated before `before` of the account(s).
    static QStringList purge(Storage& db, const QDate& before, const QString& account);
};

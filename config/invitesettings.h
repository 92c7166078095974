#pragma once

#include <QHash>
#include <QString>

class CInviteRoomSet;

// What the invitation worker threads read of the settings: for every invitation group its
// command and its encouragement delay, resolved as the settings manager resolves them. Made
// on the GUI thread whenever the settings change and never changed after, so any thread may
// read it while the GUI thread builds the next one.
class CInviteSettings
{
public:
    CInviteSettings() = default;
    // roomSets: the records of the settings; def: the default record, null when there is none.
    CInviteSettings(const QList<CInviteRoomSet*>& roomSets, const CInviteRoomSet* def);

    QString CommandValue(const QString& roomWxid) const;
    int EncourageDelay(const QString& roomWxid) const;

    // The resolution rules, shared with the settings manager.
    static QString ResolveCommand(const CInviteRoomSet* set, const CInviteRoomSet* def);
    static int ResolveEncourageDelay(const CInviteRoomSet* set, const CInviteRoomSet* def);

private:
    struct Room
    {
        QString command;
        int encourageDelay = 0;
    };

    QHash<QString, Room> m_rooms;
    // A group without a record of its own.
    Room m_default;
};

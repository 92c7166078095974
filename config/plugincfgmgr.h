#pragma once

#include "base/singleton.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <memory>

class CInviteRoomSet;
class CInviteSettings;

// The plugin's settings for the logged-in user. They live on the statistics server as one
// JSON object; a local file is only an older form read once at start. GUI thread only: the
// worker threads read the copy handed out by sgnInviteSettingsChanged.
class CPluginCfgMgr : public QObject, public CSingleton<CPluginCfgMgr>
{
    Q_OBJECT
    friend class CSingleton<CPluginCfgMgr>;

public:

    // Lifecycle and storage
    void Reset();
    void ResetForNewUser();
    QString CfgFilePath() const;
    bool CfgFileExists() const;
    void LoadCfgFile();
    void MoveCfgFileToLocal();
    // True when the settings read need to go back to the server in their current form (an
    // older form was read, or the default record was missing).
    bool ParseCfg(const QJsonObject& cfg);
    QJsonObject ToJson();

    // Change sets: previous values by key, applied to restore settings after a refused upload.
    void ApplyChangeSet(const QMap<QString, QString>& changes);

    // Room settings
    QList<CInviteRoomSet*> RoomSetList() const;
    CInviteRoomSet* GetDefaultRoomSet();
    CInviteRoomSet* FindRoomSet(const QString& roomWxid) const;
    QStringList InviteRoomList() const;
    int InviteRoomCount() const;
    CInviteRoomSet* AddDefaultRoomSet();
    CInviteRoomSet* AddInviteRoom(const QString& roomWxid);
    void AddInviteRooms(const QStringList& roomWxids);
    void AddMissingInviteRooms(const QStringList& roomWxids);
    void RemoveInviteRoom(const QString& roomWxid);

    // Per-group answers of the command and encouragement features
    bool IsCommandOpen(const QString& roomWxid);
    QString CommandValue(const QString& roomWxid);
    bool IsEncourageOpen(const QString& roomWxid);
    QString EncourageValue(const QString& roomWxid);
    int EncourageDelay(const QString& roomWxid);
    // Reply switches: the group's own record when it is set individually, else the default
    // record when the group has a record at all; a group without a record shows no lines.
    bool CommandDataIsRankNo(const QString& roomWxid);
    bool CommandDataIsTotalCount(const QString& roomWxid);
    bool CommandDataIsValidCount(const QString& roomWxid);

    // The invitation settings as the worker threads read them, as of the last change.
    std::shared_ptr<const CInviteSettings> InviteSettings() const { return m_inviteSettings; }
    // Hands out the current settings. The manager's own changes and ToJson (which every
    // upload of an edit reads) call it; code that edits the records and uploads nothing calls
    // it itself.
    void PublishInviteSettings();

    // Lists and flags
    QStringList BlockUserList() const { return m_blockUsers; }
    void SetBlockUserList(const QStringList& list);
    bool IsJoinOpen() const { return m_joinOpen; }
    QStringList JoinRoomList() const { return m_joinRooms; }
    void SetJoinRoomList(const QStringList& list);
    void AddJoinRoom(const QString& roomWxid);
    void RemoveJoinRoom(const QString& roomWxid);
    bool IsMessageOpen() const { return m_messageOpen; }
    QStringList MessageRoomList() const { return m_messageRooms; }
    void SetMessageRoomList(const QStringList& list);
    void AddMessageRoom(const QString& roomWxid);
    void RemoveMessageRoom(const QString& roomWxid);
    bool IsActiveOpen() const { return m_activeOpen; }
    QStringList ActiveRoomList() const { return m_activeRooms; }
    int ActiveRoomCount() const { return m_activeRooms.size(); }
    // Whether events of the group are counted: the same exact, case-sensitive test as a
    // lookup in the list, in constant time (it runs for every received message).
    bool IsActiveRoom(const QString& roomWxid) const { return m_activeRoomSet.contains(roomWxid); }
    void SetActiveRoomList(const QStringList& list);
    void AddActiveRoom(const QString& roomWxid);
    void AddActiveRooms(const QStringList& roomWxids);
    void RemoveActiveRoom(const QString& roomWxid);
    bool IsSyncToAllStatistic() const { return m_syncToAll; }
    void SetSyncToAllStatistic(bool on);
    bool IsJoinNewRoom() const { return m_joinNewRoom; }
    void SetJoinNewRoom(bool on);

signals:
    void sgnInviteRoomChanged(int iInviteRoomCount);
    // A new copy of the invitation settings, for the worker threads.
    void sgnInviteSettingsChanged(std::shared_ptr<const CInviteSettings> settings);

private:
    explicit CPluginCfgMgr(QObject* parent = nullptr);
    ~CPluginCfgMgr() override;
    void ClearRoomSets();
    CInviteRoomSet* ReplySwitchSet(const QString& roomWxid);
    // The default record, or null; never adds one.
    const CInviteRoomSet* DefaultRoomSetIfAny() const;
    void ActiveRoomsChanged();

    QList<CInviteRoomSet*> m_roomSets;
    std::shared_ptr<const CInviteSettings> m_inviteSettings;
    QStringList m_blockUsers;
    bool m_joinOpen = true;
    QStringList m_joinRooms;
    bool m_messageOpen = true;
    QStringList m_messageRooms;
    bool m_activeOpen = true;
    QStringList m_activeRooms;
    QSet<QString> m_activeRoomSet;
    bool m_syncToAll = false;
    bool m_joinNewRoom = false;
};

/*
 * Keeps the plugin's settings in memory: an owned list of invitation records, where
 * default-flagged records apply to groups not set individually, plus room lists and flags.
 * ParseCfg fills it from a stored object, turning the older flat invitation keys into a default
 * record and group records, and ToJson writes it back; ApplyChangeSet restores single values by
 * key. After the manager's own changes to the records, PublishInviteSettings rebuilds an immutable
 * CInviteSettings and emits it, and that copy is what the worker threads read. m_activeRoomSet
 * mirrors m_activeRooms and is rebuilt by ActiveRoomsChanged after each change to that list.
 */
#include "plugincfgmgr.h"

#include "config/inviteroomset.h"
#include "config/configconstants.h"
#include "config/invitesettings.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <pluginid.h>
#include <qtutils.h>
#include <qvncfg.h>
#include <zuduvivo.h>

namespace {
const QString kChatroomSuffix = QStringLiteral("@chatroom");
using ConfigConstants::kDefaultEncourageDelay;
// Delays read from the older flat keys are raised to at least this: a stored 1 becomes 2, and a
// stored 10 stays 10.
constexpr int kMinLegacyEncourageDelay = 2;

// A value that is not an array gives an empty list, and entries that are not strings are dropped.
QStringList StringsOf(const QJsonValue& value)
{
    QStringList list;
    const QJsonArray array = value.toArray();
    for (const QJsonValue& v : array) {
        if (v.isString())
            list.append(v.toString());
    }
    return list;
}

// Appends ids that are not empty and not present yet.
void AppendUnique(QStringList& list, const QStringList& ids)
{
    for (const QString& id : ids) {
        if (!id.isEmpty() && !list.contains(id))
            list.append(id);
    }
}

void AddUnique(QStringList& list, const QString& id)
{
    if (!id.isEmpty() && !list.contains(id))
        list.append(id);
}

void RemoveAll(QStringList& list, const QString& id)
{
    if (!id.isEmpty())
        list.removeAll(id);
}

// Only empty ids are dropped; duplicates are kept, unlike in AddUnique and AppendUnique.
QStringList WithoutEmpty(const QStringList& list)
{
    QStringList result;
    for (const QString& id : list) {
        if (!id.isEmpty())
            result.append(id);
    }
    return result;
}
} // namespace

CPluginCfgMgr::CPluginCfgMgr(QObject* parent) : QObject(parent)
{
    // Publishing here means InviteSettings() never returns null, even before any settings are
    // read; the first copy has no groups, an empty command and a delay of kDefaultEncourageDelay.
    PublishInviteSettings();
}

CPluginCfgMgr::~CPluginCfgMgr()
{
    // The manager owns every record in m_roomSets.
    ClearRoomSets();
}

void CPluginCfgMgr::ClearRoomSets()
{
    // Publishes nothing; ResetForNewUser and ParseCfg publish afterwards so the worker copy stops
    // listing the removed groups.
    qDeleteAll(m_roomSets);
    m_roomSets.clear();
}

// Leaves the invitation records and the join-new-room flag as they are; ResetForNewUser clears
// those too.
void CPluginCfgMgr::Reset()
{
    m_blockUsers.clear();
    m_joinRooms.clear();
    m_messageRooms.clear();
    m_activeRooms.clear();
    ActiveRoomsChanged();
    m_joinOpen = true;
    m_messageOpen = true;
    m_activeOpen = true;
    m_syncToAll = false;
}

void CPluginCfgMgr::ResetForNewUser()
{
    Reset();
    // The active switch starts off for a new user, unlike in Reset, which turns it on.
    m_activeOpen = false;
    m_joinNewRoom = false;
    // A user without stored settings starts from the defaults, not from whatever invitation
    // groups an earlier start in this process left behind.
    if (!m_roomSets.isEmpty()) {
        ClearRoomSets();
        PublishInviteSettings();
        emit sgnInviteRoomChanged(m_roomSets.size());
    }
}

QString CPluginCfgMgr::CfgFilePath() const
{
    // The directory is created on every call, and the file is named after the same plugin id with
    // a .json ending.
    const QString dir = QVnCfg::UserWtpCfgPath(CPluginId::ZIRiviRevorurur());
    QtUtils::Mkpath(dir);
    return dir + QStringLiteral("/%1.json").arg(CPluginId::ZIRiviRevorurur());
}

bool CPluginCfgMgr::CfgFileExists() const
{
    const QString path = CfgFilePath();
    return !path.isEmpty() && QFileInfo::exists(path);
}

void CPluginCfgMgr::LoadCfgFile()
{
    QFile file(CfgFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    // A file that cannot be opened or that holds no JSON object is ignored, leaving the settings
    // unchanged.
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isObject())
        return;
    ParseCfg(doc.object());
}

void CPluginCfgMgr::MoveCfgFileToLocal()
{
    const QString path = CfgFilePath();
    QFile file(path);
    if (!file.exists())
        return;
    QString localPath = path;
    // Swaps the last five characters, ".json", for "_local.json": a path ending in "x.json"
    // becomes one ending in "x_local.json".
    localPath.replace(localPath.size() - 5, 5, QStringLiteral("_local.json"));
    QtUtils::copyFile(path, localPath);

    // The file is the only copy of these settings until the copy is known to hold them.
    QFile copy(localPath);
    // If either file cannot be opened, the original stays.
    if (!file.open(QIODevice::ReadOnly) || !copy.open(QIODevice::ReadOnly))
        return;
    const bool same = file.readAll() == copy.readAll();
    file.close();
    copy.close();
    // Only byte-equal contents remove the original; otherwise an error is logged and the file is
    // kept.
    if (same)
        QFile::remove(path);
    else
        ZUdUvivo::LogError(QStringLiteral("群统计：配置文件备份失败，保留原文件 %1").arg(path));
}

// An empty object returns false and changes nothing. The room lists and the block list are merged
// into what is already held, with duplicates skipped, while the invitation records are replaced.
bool CPluginCfgMgr::ParseCfg(const QJsonObject& cfg)
{
    if (cfg.isEmpty())
        return false;
    bool uploadNeeded = false;

    AppendUnique(m_blockUsers, StringsOf(cfg.value(QStringLiteral("invite_block_user_list"))));

    // The parsed object holds the whole room settings list: records of an earlier start in
    // this process are replaced, not kept beside the new ones.
    ClearRoomSets();
    if (cfg.contains(QStringLiteral("invite_room_set_list"))) {
        const QJsonArray sets = cfg.value(QStringLiteral("invite_room_set_list")).toArray();
        bool hasDefault = false;
        for (const QJsonValue& v : sets) {
            auto* set = new CInviteRoomSet();
            set->FromJson(v.toObject());
            hasDefault = hasDefault || set->is_default_set;
            m_roomSets.append(set);
        }
        // Without any default-flagged record, a fresh one is prepended and the object must be
        // uploaded in its new form.
        if (!hasDefault) {
            AddDefaultRoomSet();
            uploadNeeded = true;
        }
    } else {
        // Older form: the flat invitation keys become one default record placed first. Each id in
        // invite_room_list becomes a group record through AddInviteRoom, which skips ids without
        // the group suffix and copies the reply switches and delay from this new default.
        auto* set = new CInviteRoomSet();
        set->SetDefaultSet(true);
        set->command_is_open = cfg.value(QStringLiteral("invite_password_is_open")).toBool(false);
        set->command_value = cfg.value(QStringLiteral("invite_password_value")).toString();
        set->command_data_is_rank_no = cfg.value(QStringLiteral("invite_data_is_rank_no")).toBool(true);
        set->command_data_is_total_count = cfg.value(QStringLiteral("invite_data_is_total_count")).toBool(true);
        set->command_data_is_valid_count = cfg.value(QStringLiteral("invite_data_is_valid_count")).toBool(true);
        set->encourage_is_open = cfg.value(QStringLiteral("invite_encourage_is_open")).toBool(false);
        set->encourage_value = cfg.value(QStringLiteral("invite_encourage_value")).toString();
        // A missing delay reads as kDefaultEncourageDelay (5); either way the result is at least
        // kMinLegacyEncourageDelay.
        set->encourage_delay_seconds = qMax(
            kMinLegacyEncourageDelay,
            cfg.value(QStringLiteral("invite_encourage_delay_second")).toInt(kDefaultEncourageDelay));
        m_roomSets.prepend(set);
        const QStringList rooms = StringsOf(cfg.value(QStringLiteral("invite_room_list")));
        for (const QString& room : rooms)
            AddInviteRoom(room);
        uploadNeeded = true;
    }

    m_joinOpen = cfg.value(QStringLiteral("join_is_open")).toBool(true);
    AppendUnique(m_joinRooms, StringsOf(cfg.value(QStringLiteral("join_room_list"))));
    m_messageOpen = cfg.value(QStringLiteral("message_is_open")).toBool(true);
    AppendUnique(m_messageRooms, StringsOf(cfg.value(QStringLiteral("message_room_list"))));

    // Older objects without active_is_open get the active switch turned on and take message
    // groups, then join groups: message [a, b] and join [b, c] add [a, b, c] to the active list.
    if (cfg.contains(QStringLiteral("active_is_open"))) {
        m_activeOpen = cfg.value(QStringLiteral("active_is_open")).toBool(true);
        AppendUnique(m_activeRooms, StringsOf(cfg.value(QStringLiteral("active_room_list"))));
    } else {
        m_activeOpen = true;
        AppendUnique(m_activeRooms, m_messageRooms);
        AppendUnique(m_activeRooms, m_joinRooms);
        uploadNeeded = true;
    }
    ActiveRoomsChanged();

    m_syncToAll = cfg.value(QStringLiteral("is_sync_to_all_statistic")).toBool(false);
    m_joinNewRoom = cfg.value(QStringLiteral("is_join_new_room")).toBool(false);

    PublishInviteSettings();
    // The count sent covers every record, the default one included.
    emit sgnInviteRoomChanged(m_roomSets.size());
    return uploadNeeded;
}

// Not const because GetDefaultRoomSet may add a default record. The object holds the block list,
// every record, the active switch and list, and the two flags.
QJsonObject CPluginCfgMgr::ToJson()
{
    // Every stored object carries a default record, also when groups were added before one existed.
    GetDefaultRoomSet();
    QJsonArray sets;
    for (const CInviteRoomSet* set : qAsConst(m_roomSets))
        sets.append(set->ToJson());
    QJsonObject json;
    json.insert(QStringLiteral("invite_block_user_list"), QJsonArray::fromStringList(m_blockUsers));
    json.insert(QStringLiteral("invite_room_set_list"), sets);
    json.insert(QStringLiteral("active_is_open"), m_activeOpen);
    json.insert(QStringLiteral("active_room_list"), QJsonArray::fromStringList(m_activeRooms));
    json.insert(QStringLiteral("is_sync_to_all_statistic"), m_syncToAll);
    json.insert(QStringLiteral("is_join_new_room"), m_joinNewRoom);
    // Edits made on the records by the setting dialogs are uploaded through here.
    PublishInviteSettings();
    return json;
}

// Each value is text: a flag is true only for exactly "1", a number that does not parse becomes 0,
// and an absent key leaves its field alone. The default record is created first if there is none.
void CPluginCfgMgr::ApplyChangeSet(const QMap<QString, QString>& changes)
{
    auto has = [&changes](const char* key) { return changes.contains(QLatin1String(key)); };
    auto flag = [&changes](const char* key) { return changes.value(QLatin1String(key)) == QLatin1String("1"); };
    auto text = [&changes](const char* key) { return changes.value(QLatin1String(key)); };
    auto number = [&changes](const char* key) { return changes.value(QLatin1String(key)).toInt(); };

    CInviteRoomSet* def = GetDefaultRoomSet();
    if (has("default_encourage_is_open"))
        def->encourage_is_open = flag("default_encourage_is_open");
    // A new default delay is also copied to every group record not set individually, so those
    // records keep following it: changing the default from 5 to 8 moves such a group from 5 to 8,
    // while a group set individually at 3 stays at 3.
    if (has("default_encourage_delay")) {
        const int delay = number("default_encourage_delay");
        def->encourage_delay_seconds = delay;
        for (CInviteRoomSet* set : qAsConst(m_roomSets)) {
            if (!set->is_default_set && !set->room_is_setted)
                set->encourage_delay_seconds = delay;
        }
    }
    if (has("default_encourage_value"))
        def->encourage_value = text("default_encourage_value");
    if (has("is_sync_to_all_statitstic"))
        m_syncToAll = flag("is_sync_to_all_statitstic");
    if (has("is_join_new_room"))
        m_joinNewRoom = flag("is_join_new_room");
    if (has("default_command_is_open"))
        def->command_is_open = flag("default_command_is_open");
    if (has("default_command_value"))
        def->command_value = text("default_command_value");
    if (has("default_command_is_rank_no"))
        def->command_data_is_rank_no = flag("default_command_is_rank_no");
    if (has("default_command_is_total_count"))
        def->command_data_is_total_count = flag("default_command_is_total_count");
    if (has("default_command_is_valid_count"))
        def->command_data_is_valid_count = flag("default_command_is_valid_count");

    // Group values apply only when a record with that id exists; an unknown id is ignored.
    CInviteRoomSet* room = has("invite_room_wxid") ? FindRoomSet(text("invite_room_wxid")) : nullptr;
    if (room) {
        if (has("invite_room_command_is_open"))
            room->command_is_open = flag("invite_room_command_is_open");
        if (has("invite_room_command_is_rank_no"))
            room->command_data_is_rank_no = flag("invite_room_command_is_rank_no");
        if (has("invite_room_command_is_total_count"))
            room->command_data_is_total_count = flag("invite_room_command_is_total_count");
        if (has("invite_room_command_is_valid_count"))
            room->command_data_is_valid_count = flag("invite_room_command_is_valid_count");
        if (has("invite_room_encourage_is_open"))
            room->encourage_is_open = flag("invite_room_encourage_is_open");
        if (has("invite_room_is_setted"))
            room->room_is_setted = flag("invite_room_is_setted");
        if (has("invite_room_command_value"))
            room->command_value = text("invite_room_command_value");
        if (has("invite_room_encourage_value"))
            room->encourage_value = text("invite_room_encourage_value");
        if (has("invite_room_encourage_delay"))
            room->encourage_delay_seconds = number("invite_room_encourage_delay");
    }

    if (has("invite_encourage_block_list"))
        m_blockUsers = text("invite_encourage_block_list").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    PublishInviteSettings();
}

// The pointers stay owned here and are deleted by ParseCfg, ResetForNewUser, RemoveInviteRoom and
// the destructor, so callers must not keep them past those calls.
QList<CInviteRoomSet*> CPluginCfgMgr::RoomSetList() const
{
    return m_roomSets;
}

// Returns the first default-flagged record; when there is none, it adds and publishes one, so the
// result is never null.
CInviteRoomSet* CPluginCfgMgr::GetDefaultRoomSet()
{
    for (CInviteRoomSet* set : qAsConst(m_roomSets)) {
        if (set->is_default_set)
            return set;
    }
    return AddDefaultRoomSet();
}

const CInviteRoomSet* CPluginCfgMgr::DefaultRoomSetIfAny() const
{
    for (const CInviteRoomSet* set : m_roomSets) {
        if (set->is_default_set)
            return set;
    }
    return nullptr;
}

// Each call builds a fresh copy; a worker still holding the previous shared pointer keeps that
// copy alive and unchanged.
void CPluginCfgMgr::PublishInviteSettings()
{
    m_inviteSettings = std::make_shared<const CInviteSettings>(m_roomSets, DefaultRoomSetIfAny());
    emit sgnInviteSettingsChanged(m_inviteSettings);
}

// Linear search that returns the first record with an equal id, or null.
CInviteRoomSet* CPluginCfgMgr::FindRoomSet(const QString& roomWxid) const
{
    for (CInviteRoomSet* set : m_roomSets) {
        if (set->room_wxid == roomWxid)
            return set;
    }
    return nullptr;
}

// Distinct non-empty ids in record order; empty ids, such as that of a default record made by
// AddDefaultRoomSet, are skipped.
QStringList CPluginCfgMgr::InviteRoomList() const
{
    QStringList rooms;
    for (const CInviteRoomSet* set : m_roomSets)
        AddUnique(rooms, set->room_wxid);
    return rooms;
}

int CPluginCfgMgr::InviteRoomCount() const
{
    return InviteRoomList().size();
}

// Adds a record even when a default one already exists, and puts it first so that
// GetDefaultRoomSet and DefaultRoomSetIfAny find it before any other.
CInviteRoomSet* CPluginCfgMgr::AddDefaultRoomSet()
{
    auto* set = new CInviteRoomSet();
    set->SetDefaultSet(true);
    set->command_is_open = false;
    set->command_value = QString(QLatin1String(""));
    set->command_data_is_rank_no = true;
    set->command_data_is_total_count = true;
    set->command_data_is_valid_count = true;
    set->encourage_is_open = false;
    set->encourage_delay_seconds = kDefaultEncourageDelay;
    m_roomSets.prepend(set);
    PublishInviteSettings();
    return set;
}

// Ids without the group suffix give null. Duplicates are not checked and no count is emitted here.
// The reply switches and delay come from the default record, or are true and
// kDefaultEncourageDelay when there is none.
CInviteRoomSet* CPluginCfgMgr::AddInviteRoom(const QString& roomWxid)
{
    if (roomWxid.isEmpty() || !roomWxid.endsWith(kChatroomSuffix))
        return nullptr;
    const CInviteRoomSet* def = DefaultRoomSetIfAny();
    auto* set = new CInviteRoomSet();
    set->SetDefaultSet(false);
    set->room_is_setted = false;
    set->room_wxid = roomWxid;
    set->room_name = ZUdUvivo::Instance()->NickName(roomWxid, QString());
    set->command_is_open = false;
    set->command_value = QString(QLatin1String(""));
    set->encourage_is_open = false;
    set->command_data_is_rank_no = def ? def->command_data_is_rank_no : true;
    set->command_data_is_total_count = def ? def->command_data_is_total_count : true;
    set->command_data_is_valid_count = def ? def->command_data_is_valid_count : true;
    set->encourage_delay_seconds = def ? def->encourage_delay_seconds : kDefaultEncourageDelay;
    m_roomSets.append(set);
    PublishInviteSettings();
    return set;
}

void CPluginCfgMgr::AddInviteRooms(const QStringList& roomWxids)
{
    // The check uses the ids held before the loop, and each group must also pass IsVnRoom.
    const QStringList before = InviteRoomList();
    for (const QString& room : roomWxids) {
        if (!room.isEmpty() && ZUdUvivo::Instance()->IsVnRoom(room) && !before.contains(room))
            AddInviteRoom(room);
    }
    emit sgnInviteRoomChanged(m_roomSets.size());
}

// Adds records only for ids that have none yet; an empty list returns without signalling.
void CPluginCfgMgr::AddMissingInviteRooms(const QStringList& roomWxids)
{
    if (roomWxids.isEmpty())
        return;
    // Makes sure a default record exists first, so the new group records copy its switches and
    // delay.
    GetDefaultRoomSet();
    for (const QString& room : roomWxids) {
        if (!FindRoomSet(room))
            AddInviteRoom(room);
    }
    emit sgnInviteRoomChanged(m_roomSets.size());
}

void CPluginCfgMgr::RemoveInviteRoom(const QString& roomWxid)
{
    if (roomWxid.isEmpty() || !ZUdUvivo::Instance()->IsVnRoom(roomWxid))
        return;
    // Walks backwards so that takeAt does not shift indices still to be visited; every record with
    // the id is removed and deleted.
    for (int i = m_roomSets.size() - 1; i >= 0; --i) {
        if (m_roomSets.at(i)->room_wxid == roomWxid)
            delete m_roomSets.takeAt(i);
    }
    PublishInviteSettings();
    emit sgnInviteRoomChanged(m_roomSets.size());
}

// A group not set individually, or without a record, follows the default record's switch, which is
// created if missing.
bool CPluginCfgMgr::IsCommandOpen(const QString& roomWxid)
{
    if (roomWxid.isEmpty())
        return false;
    const CInviteRoomSet* set = FindRoomSet(roomWxid);
    if (set && set->room_is_setted)
        return !set->command_value.isEmpty();
    return GetDefaultRoomSet()->command_is_open;
}

QString CPluginCfgMgr::CommandValue(const QString& roomWxid)
{
    if (roomWxid.isEmpty())
        return QString();
    // Uses the same precedence as the worker copy through ResolveCommand; GetDefaultRoomSet may
    // add a default record first.
    return CInviteSettings::ResolveCommand(FindRoomSet(roomWxid), GetDefaultRoomSet());
}

bool CPluginCfgMgr::IsEncourageOpen(const QString& roomWxid)
{
    if (roomWxid.isEmpty())
        return false;
    const CInviteRoomSet* set = FindRoomSet(roomWxid);
    if (set && set->room_is_setted)
        return !set->encourage_value.isEmpty();
    return GetDefaultRoomSet()->encourage_is_open;
}

QString CPluginCfgMgr::EncourageValue(const QString& roomWxid)
{
    if (roomWxid.isEmpty())
        return QString();
    const CInviteRoomSet* set = FindRoomSet(roomWxid);
    // A group's own non-empty text wins whether or not the group is set individually.
    if (set && !set->encourage_value.isEmpty())
        return set->encourage_value;
    return GetDefaultRoomSet()->encourage_value;
}

int CPluginCfgMgr::EncourageDelay(const QString& roomWxid)
{
    if (roomWxid.isEmpty())
        return 0;
    // Through ResolveEncourageDelay, a group gets its own delay only when set individually, and
    // otherwise the default's.
    return CInviteSettings::ResolveEncourageDelay(FindRoomSet(roomWxid), GetDefaultRoomSet());
}

CInviteRoomSet* CPluginCfgMgr::ReplySwitchSet(const QString& roomWxid)
{
    if (roomWxid.isEmpty())
        return nullptr;
    CInviteRoomSet* set = FindRoomSet(roomWxid);
    // An unknown group returns null, so every reply switch reads false; a group not set
    // individually uses the default record.
    if (!set || set->room_is_setted)
        return set;
    return GetDefaultRoomSet();
}

bool CPluginCfgMgr::CommandDataIsRankNo(const QString& roomWxid)
{
    const CInviteRoomSet* set = ReplySwitchSet(roomWxid);
    return set && set->command_data_is_rank_no;
}

bool CPluginCfgMgr::CommandDataIsTotalCount(const QString& roomWxid)
{
    const CInviteRoomSet* set = ReplySwitchSet(roomWxid);
    return set && set->command_data_is_total_count;
}

bool CPluginCfgMgr::CommandDataIsValidCount(const QString& roomWxid)
{
    const CInviteRoomSet* set = ReplySwitchSet(roomWxid);
    return set && set->command_data_is_valid_count;
}

void CPluginCfgMgr::SetBlockUserList(const QStringList& list)
{
    // Replaces the whole list; the join, message and active list setters below do the same.
    m_blockUsers = WithoutEmpty(list);
}

void CPluginCfgMgr::SetJoinRoomList(const QStringList& list)
{
    m_joinRooms = WithoutEmpty(list);
}

void CPluginCfgMgr::AddJoinRoom(const QString& roomWxid)
{
    AddUnique(m_joinRooms, roomWxid);
}

void CPluginCfgMgr::RemoveJoinRoom(const QString& roomWxid)
{
    RemoveAll(m_joinRooms, roomWxid);
}

void CPluginCfgMgr::SetMessageRoomList(const QStringList& list)
{
    m_messageRooms = WithoutEmpty(list);
}

void CPluginCfgMgr::AddMessageRoom(const QString& roomWxid)
{
    AddUnique(m_messageRooms, roomWxid);
}

void CPluginCfgMgr::RemoveMessageRoom(const QString& roomWxid)
{
    RemoveAll(m_messageRooms, roomWxid);
}

void CPluginCfgMgr::SetActiveRoomList(const QStringList& list)
{
    m_activeRooms = WithoutEmpty(list);
    ActiveRoomsChanged();
}

void CPluginCfgMgr::AddActiveRoom(const QString& roomWxid)
{
    AddUnique(m_activeRooms, roomWxid);
    ActiveRoomsChanged();
}

void CPluginCfgMgr::AddActiveRooms(const QStringList& roomWxids)
{
    AppendUnique(m_activeRooms, roomWxids);
    ActiveRoomsChanged();
}

void CPluginCfgMgr::RemoveActiveRoom(const QString& roomWxid)
{
    RemoveAll(m_activeRooms, roomWxid);
    ActiveRoomsChanged();
}

// The set is rebuilt whole from the list; a change to m_activeRooms that skips this call leaves
// IsActiveRoom answering from the old list.
void CPluginCfgMgr::ActiveRoomsChanged()
{
    m_activeRoomSet = QSet<QString>(m_activeRooms.cbegin(), m_activeRooms.cend());
}

void CPluginCfgMgr::SetSyncToAllStatistic(bool on)
{
    m_syncToAll = on;
}

void CPluginCfgMgr::SetJoinNewRoom(bool on)
{
    m_joinNewRoom = on;
}

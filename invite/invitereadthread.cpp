/*
 * Reads the invitation history on the worker. Each Tick takes the first group the record table
 * lists and builds per-inviter sums, deduplicated inviter–invitee pairs and timed details. It then
 * marks the group uploading and emits the three lists. The base class opens and closes the tables
 * around the connection. DelUploadingRoom removes a group's mark so a later Tick may read it
 * again.
 */
#include "invitereadthread.h"

#include "db/datamgr.h"
#include "db/dbconnection.h"
#include "db/dbmoniterroom.h"
#include "db/dbroominviterecord.h"
#include "base/zstatlogging.h"

#include <QMutexLocker>
#include <QSet>
#include <zuduvivo.h>

CInviteReadThread::CInviteReadThread(QObject* parent) : CDbWorkerThread(QStringLiteral("_write_"), parent)
{
}

CInviteReadThread::~CInviteReadThread()
{
    Stop();
    CloseDb();
}

QString CInviteReadThread::DefaultDbPath() const
{
    return CDataMgr::InviteDbPath();
}

void CInviteReadThread::OpenTables(CDBConnection* connection)
{
    {
        QMutexLocker locker(&m_lock);
        // Reopening the database forgets every uploading mark, so the first listed group is read
        // and sent again.
        m_uploadingRooms.clear();
    }
    m_roomTable = std::make_unique<CDBMoniterRoom>(connection);
    m_recordTable = std::make_unique<CDBRoomInviteRecord>(connection);
}

void CInviteReadThread::CloseTables()
{
    m_roomTable.reset();
    m_recordTable.reset();
}

QStringList CInviteReadThread::UploadingRooms() const
{
    QMutexLocker locker(&m_lock);
    return m_uploadingRooms;
}

void CInviteReadThread::Tick(const QDateTime& now)
{
    Q_UNUSED(now)
    if (!m_recordTable || m_recordTable->Count() <= 0)
        return;
    const QStringList rooms = m_recordTable->GetRoomList();
    if (rooms.isEmpty())
        return;
    // Only the first listed group is considered; while it is marked uploading the tick does
    // nothing, so later groups wait behind it.
    const QString room = rooms.first();
    {
        QMutexLocker locker(&m_lock);
        if (m_uploadingRooms.contains(room))
            return;
    }

    // Inviters of either count, in inviter order; a count the other map lacks is 0.
    const QMap<QString, int> invites = m_recordTable->GetInviteCounts(room);
    const QMap<QString, int> people = m_recordTable->GetInviteePeopleCounts(room);
    QMap<QString, CLocalInviteSum> sums;
    for (auto it = invites.cbegin(); it != invites.cend(); ++it) {
        // For example, invites {A: 3} and people {A: 2, B: 1} give the sums A (3, 2) and B (0, 1).
        sums[it.key()].strInviterWxid = it.key();
        sums[it.key()].iInviteCount = it.value();
    }
    for (auto it = people.cbegin(); it != people.cend(); ++it) {
        sums[it.key()].strInviterWxid = it.key();
        sums[it.key()].iInviteePeopleCount = it.value();
    }
    // Rows whose inviter or invitee was never resolved cannot be attributed, and the server
    // refuses a batch holding one, which would hold this group and every later one at every
    // start; they are left out, as the sums leave them out.
    QList<CLocalInviteRelation> relations;
    QSet<QString> pairs;
    for (CLocalInviteRelation relation : m_recordTable->GetInviteRelations(room)) {
        relation.strInviterWxid = relation.strInviterWxid.trimmed();
        relation.strInviteeWxid = relation.strInviteeWxid.trimmed();
        if (!relation.strInviterWxid.isEmpty() && !relation.strInviteeWxid.isEmpty()
            && !pairs.contains(relation.strInviterWxid + QLatin1Char('\n') + relation.strInviteeWxid)) {
            pairs.insert(relation.strInviterWxid + QLatin1Char('\n') + relation.strInviteeWxid);
            relations.append(relation);
        }
    }
    QList<CLocalInviteDetail> details;
    int dropped = 0;
    for (CLocalInviteDetail detail : m_recordTable->GetInviteDetails(room)) {
        detail.strInviterWxid = detail.strInviterWxid.trimmed();
        detail.strInviteeWxid = detail.strInviteeWxid.trimmed();
        // Details also need a valid time; every rejected row is counted for a single log line.
        if (!detail.strInviterWxid.isEmpty() && !detail.strInviteeWxid.isEmpty() && detail.dtTime.isValid())
            details.append(detail);
        else
            ++dropped;
    }
    if (dropped > 0)
        ZUdUvivo::LogError(QStringLiteral("群统计：群 %1 的历史邀请记录中 %2 条缺少邀请人、被邀请人或时间，未上传其详情")
                               .arg(room).arg(dropped));

    {
        QMutexLocker locker(&m_lock);
        // The mark is set before the lists are emitted, so the next tick skips the group however
        // late the deleter answers.
        if (!m_uploadingRooms.contains(room))
            m_uploadingRooms.append(room);
    }
    emit sgnInviteSumUploading(room, sums.values());
    emit sgnInviteRelationUploading(room, relations);
    emit sgnInviteDetailUploading(room, details);
}

void CInviteReadThread::DelUploadingRoom(QString strRoomWxid)
{
    if (strRoomWxid.isEmpty())
        return;
    QMutexLocker locker(&m_lock);
    // Once the mark is removed, the next tick may read the first listed group again.
    m_uploadingRooms.removeAll(strRoomWxid);
}

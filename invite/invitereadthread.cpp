#include "invitereadthread.h"

#include "db/datamgr.h"
#include "db/dbconnection.h"
#include "db/dbmoniterroom.h"
#include "db/dbroominviterecord.h"
#include "plugin/zstatlogging.h"

#include <QMutexLocker>
#include <QSet>
#include <QSqlDatabase>

CInviteReadThread::CInviteReadThread(QObject* parent) : CWorkerThread(parent)
{
}

CInviteReadThread::~CInviteReadThread()
{
    Stop();
    CloseDb();
}

void CInviteReadThread::SetDbPath(const QString& path, const QString& connectionName)
{
    m_dbPath = path;
    m_connectionName = connectionName;
}

bool CInviteReadThread::OpenDb()
{
    CloseDb();
    {
        QMutexLocker locker(&m_lock);
        m_uploadingRooms.clear();
    }
    const QString path = m_dbPath.isEmpty() ? CDataMgr::InviteDbPath() : m_dbPath;
    m_openName = m_connectionName.isEmpty()
        ? path + QStringLiteral("_write_") + QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId()))
        : m_connectionName;
    m_connection = std::make_unique<CDBConnection>();
    m_connection->SetConnectionName(m_openName);
    if (!m_connection->Open(path)) {
        qCWarning(lcInvite) << "invitation history reader cannot open" << path;
        return false;
    }
    m_roomTable = std::make_unique<CDBMoniterRoom>(m_connection.get());
    m_recordTable = std::make_unique<CDBRoomInviteRecord>(m_connection.get());
    return true;
}

void CInviteReadThread::CloseDb()
{
    m_roomTable.reset();
    m_recordTable.reset();
    if (!m_connection)
        return;
    m_connection->Close();
    m_connection.reset();
    QSqlDatabase::removeDatabase(m_openName);
}

void CInviteReadThread::BeginRun()
{
    OpenDb();
}

void CInviteReadThread::EndRun()
{
    CloseDb();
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
    for (CLocalInviteDetail detail : m_recordTable->GetInviteDetails(room)) {
        detail.strInviterWxid = detail.strInviterWxid.trimmed();
        detail.strInviteeWxid = detail.strInviteeWxid.trimmed();
        if (!detail.strInviterWxid.isEmpty() && !detail.strInviteeWxid.isEmpty())
            details.append(detail);
    }

    {
        QMutexLocker locker(&m_lock);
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
    m_uploadingRooms.removeAll(strRoomWxid);
}

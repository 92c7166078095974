#pragma once

#include "db/dbworkerthread.h"
#include "server/localinvitedetail.h"
#include "server/localinviterelation.h"
#include "server/localinvitesum.h"

#include <QMutex>
#include <QStringList>

#include <memory>

class CDBConnection;
class CDBMoniterRoom;
class CDBRoomInviteRecord;

// Reads the invitation history copy one group per tick and hands its sums, pairs and
// details to the facade. A group stays "uploading" until the deleter confirms its rows are
// gone; meanwhile no group is read, so rows the server accepted are never sent twice.
class CInviteReadThread : public CDbWorkerThread
{
    Q_OBJECT

public:
    explicit CInviteReadThread(QObject* parent = nullptr);
    ~CInviteReadThread() override;

    void SetDbPath(const QString& path, const QString& connectionName) { SetDbInfo(path, connectionName); }

    void Tick(const QDateTime& now) override;

    QStringList UploadingRooms() const;

signals:
    void sgnInviteRelationUploading(QString strRoomWxid, QList<CLocalInviteRelation> listDatas);
    void sgnInviteDetailUploading(QString strRoomWxid, QList<CLocalInviteDetail> listDatas);
    void sgnInviteSumUploading(QString strRoomWxid, QList<CLocalInviteSum> listDatas);

public slots:
    void DelUploadingRoom(QString strRoomWxid);

protected:
    QString DefaultDbPath() const override;
    void OpenTables(CDBConnection* connection) override;
    void CloseTables() override;

private:
    std::unique_ptr<CDBMoniterRoom> m_roomTable;
    std::unique_ptr<CDBRoomInviteRecord> m_recordTable;

    // DelUploadingRoom runs on the GUI thread while Tick reads on the worker.
    mutable QMutex m_lock;
    QStringList m_uploadingRooms;
};

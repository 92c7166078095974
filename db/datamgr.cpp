/*
 * Moves an older database file aside by copying it to "_local" and "_backup" files beside it, and
 * deletes the original only after the "_local" copy matches it byte for byte. For the activity
 * file, that copy must also be prepared: it is opened on a private connection, and CDBMembercount
 * adds rows for groups it never counted. Any failed step leaves the original in place, so a later
 * call can try again.
 */
#include "datamgr.h"

#include "dbconnection.h"
#include "dbconstants.h"
#include "dbmembercount.h"
#include "base/zstatlogging.h"

#include <QFile>
#include <QSqlDatabase>
#include <QUuid>
#include <pluginid.h>
#include <qtutils.h>
#include <qvncfg.h>
#include <zuduvivo.h>

namespace {
// Same size and the same bytes, read in slices so a large file is never held whole.
bool SameBytes(const QString& a, const QString& b)
{
    QFile fa(a);
    QFile fb(b);
    // Both files must open and have equal sizes before any bytes are read, so a copy that was
    // never written fails here.
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    constexpr qint64 kSlice = 1 << 16;
    // Equal sizes mean both files reach their end together, and two empty files return true
    // without any read.
    while (!fa.atEnd()) {
        if (fa.read(kSlice) != fb.read(kSlice))
            return false;
    }
    return true;
}
} // namespace

CDataMgr::CDataMgr(QObject* parent) : QObject(parent)
{
}

QString CDataMgr::DbDir()
{
    return QVnCfg::UserWtpDBPath(CPluginId::ZIRiviRevorurur());
}

QString CDataMgr::ActiveDbPath()
{
    return DbDir() + DbConstants::kActiveDbName;
}

QString CDataMgr::InviteDbPath()
{
    return DbDir() + DbConstants::kInviteDbName;
}

QString CDataMgr::SiblingPath(const QString& dbPath, const QString& suffix)
{
    // Drops the last three characters, the ".db". For example, ".../RoomInvite.db" with
    // "_local.db" gives ".../RoomInvite_local.db".
    return dbPath.left(dbPath.size() - 3) + suffix;
}

bool CDataMgr::IsActiveDbExist() const
{
    return QFile::exists(ActiveDbPath());
}

bool CDataMgr::IsInviteDbExist() const
{
    return QFile::exists(InviteDbPath());
}

QString CDataMgr::ActiveLocalDbPath() const
{
    return SiblingPath(ActiveDbPath(), QStringLiteral("_local.db"));
}

QString CDataMgr::InviteLocalDbPath() const
{
    return SiblingPath(InviteDbPath(), QStringLiteral("_local.db"));
}

bool CDataMgr::IsActiveLocalDbExist() const
{
    return QFile::exists(ActiveLocalDbPath());
}

bool CDataMgr::IsInviteLocalDbExist() const
{
    return QFile::exists(InviteLocalDbPath());
}

bool CDataMgr::MoveActiveDbToLocal()
{
    return MoveToLocal(ActiveDbPath(), &CDataMgr::PrepareActiveCopy);
}

bool CDataMgr::PrepareActiveCopy(const QString& local)
{
    // A fresh name keeps this connection apart from any other connection registered for the same
    // file, so closing and removing it affects no other user.
    const QString name = QStringLiteral("prepare_") + QUuid::createUuid().toString();
    bool ok = false;
    {
        CDBConnection connection;
        connection.SetConnectionName(name);
        if (connection.Open(local))
            ok = CDBMemberCount(&connection).AddUncountedRooms();
        connection.Close();
        // Clearing the handle and leaving the scope must come first, because removeDatabase
        // expects no QSqlDatabase still to refer to the connection.
        connection.Database() = QSqlDatabase();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool CDataMgr::MoveInviteDbToLocal()
{
    return MoveToLocal(InviteDbPath());
}

bool CDataMgr::MoveToLocal(const QString& path, const std::function<bool(const QString& local)>& prepare)
{
    if (!QFile::exists(path))
        return false;
    const QString local = SiblingPath(path, QStringLiteral("_local.db"));
    const QString backup = SiblingPath(path, QStringLiteral("_backup.db"));
    QtUtils::copyFile(path, local);
    QtUtils::copyFile(path, backup);
    // The older file is the only copy of its history until the upload copy is known to hold it.
    if (!SameBytes(path, local)) {
        qCWarning(lcDb) << "history copy differs, older file kept:" << path;
        ZUdUvivo::LogError(QStringLiteral("群统计：历史数据库备份失败，保留原文件 %1").arg(path));
        return false;
    }
    // A backup that differs is only logged, and the move still goes on.
    if (!SameBytes(path, backup))
        qCWarning(lcDb) << "backup copy differs:" << backup;
    if (prepare && !prepare(local)) {
        // Nothing is uploaded from a copy that is not ready; the older file is tried again.
        QFile::remove(local);
        qCWarning(lcDb) << "history copy not prepared, older file kept:" << path;
        ZUdUvivo::LogError(QStringLiteral("群统计：历史数据库无法准备上传，保留原文件 %1").arg(path));
        return false;
    }
    // The result says whether the original was deleted; the two copies stay in either case.
    return QFile::remove(path);
}

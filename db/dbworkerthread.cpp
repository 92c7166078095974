/*
 * CDbWorkerThread gives each worker its own named connection. BeginRun opens it and the derived
 * class's tables. EndRun works off queued tasks with one Tick each, drops any that remain, then
 * closes the tables and removes the connection.
 */
#include "dbworkerthread.h"

#include "dbconnection.h"
#include "base/zstatlogging.h"

#include <QSqlDatabase>

CDbWorkerThread::CDbWorkerThread(QString infix, QObject* parent) : CWorkerThread(parent), m_infix(std::move(infix))
{
}

// Derived threads stop and close in their own destructors, while their tables still exist.
CDbWorkerThread::~CDbWorkerThread() = default;

void CDbWorkerThread::SetDbInfo(const QString& path, const QString& connectionName)
{
    m_dbPath = path;
    m_connectionName = connectionName;
}

bool CDbWorkerThread::OpenDb()
{
    // Closing first lets OpenDb be called again: the tables are closed and the old connection is
    // removed before a new one is made.
    CloseDb();
    const QString path = m_dbPath.isEmpty() ? DefaultDbPath() : m_dbPath;
    // Without a set name, the name joins path, infix and current thread id, so threads opening the
    // same file never share a connection name.
    m_openName = m_connectionName.isEmpty()
        ? path + m_infix + QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId()))
        : m_connectionName;
    m_connection = std::make_unique<CDBConnection>();
    m_connection->SetConnectionName(m_openName);
    if (!m_connection->Open(path)) {
        qCWarning(lcDb) << metaObject()->className() << "cannot open" << path;
        return false;
    }
    OpenTables(m_connection.get());
    return true;
}

void CDbWorkerThread::CloseDb()
{
    CloseTables();
    if (!m_connection)
        return;
    m_connection->Close();
    m_connection.reset();
    // The name used at opening is removed once the connection object has been released.
    QSqlDatabase::removeDatabase(m_openName);
}

void CDbWorkerThread::BeginRun()
{
    // The result is not checked here; after a failed open, Connection() stays null.
    OpenDb();
}

void CDbWorkerThread::EndRun()
{
    if (CLockedQueue<CDbTask>* tasks = Tasks()) {
        // A Tick without its tables takes nothing: the count bounds the loop.
        for (int n = tasks->Count(); n > 0; --n)
            Tick(QDateTime::currentDateTime());
        if (const int left = tasks->Count()) {
            qCWarning(lcDb) << metaObject()->className() << "stopped with" << left << "tasks not done, dropped";
            tasks->Clear();
        }
    }
    CloseDb();
}

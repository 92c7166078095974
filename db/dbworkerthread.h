#pragma once

#include "base/lockedqueue.h"
#include "base/workerthread.h"
#include "dbtask.h"

#include <QString>

#include <memory>

class CDBConnection;

// A worker thread with a named connection of its own to one local database file: opened on
// the worker when it starts and removed when it ends (tests open it on their own thread
// and call Tick). Derived threads keep their tables on the connection.
class CDbWorkerThread : public CWorkerThread
{
    Q_OBJECT

public:
    // infix goes into a made-up connection name: "<path><infix><thread id>".
    CDbWorkerThread(QString infix, QObject* parent = nullptr);
    ~CDbWorkerThread() override;

    // An empty path means the thread's own file; an empty name is made up on opening.
    void SetDbInfo(const QString& path, const QString& connectionName);
    // Opens the connection on the calling thread and starts afresh.
    bool OpenDb();
    void CloseDb();

protected:
    void BeginRun() override;
    void EndRun() override;

    virtual QString DefaultDbPath() const = 0;
    // The connection is open: create the tables on it and reset what a run keeps.
    virtual void OpenTables(CDBConnection* connection) = 0;
    virtual void CloseTables() = 0;
    // The thread's queue of tasks, if it has one: what is queued at the stop is done on this
    // run's file (one Tick a task) or dropped, never left for the file the next start opens.
    virtual CLockedQueue<CDbTask>* Tasks() { return nullptr; }
    // Null while closed.
    CDBConnection* Connection() const { return m_connection.get(); }

private:
    QString m_infix;
    QString m_dbPath;
    QString m_connectionName;
    QString m_openName;
    std::unique_ptr<CDBConnection> m_connection;
};

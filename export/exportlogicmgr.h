#pragma once

#include "exporttask.h"
#include "base/singleton.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QStringList>
#include <httpmgr.h>

#include <functional>

class CDownloadFile;
class QTimer;

// Gives the pages the export directory and runs the server-side export of the daily group
// statistics: start the task, poll it once a second, download the file into the export
// directory and rewrite it with the group names as a GBK CSV file. Every export ends with
// sgnExportFinished or sgnExportFailed. GUI thread.
class CExportLogicMgr : public CHttpMgr, public CSingleton<CExportLogicMgr>
{
    Q_OBJECT
    friend class CSingleton<CExportLogicMgr>;

public:
    // Progress queries answered without the file being ready before an export is given up:
    // at one query a second (each sent only after the last was answered), five minutes.
    static constexpr int kMaxPolls = 300;
    // Age of a task, from acceptance to its last query, beyond which it is given up.
    static constexpr qint64 kMaxAgeSecs = 108000;
    // Poll passes a download may take (ten minutes) before it is given up.
    static constexpr int kMaxDownloadPasses = 600;

    QString GetExportPath() const;
    void ExportGroupDailyStat(const QHash<QString, QString>& params);
    void QueryExportTask(const QString& taskId);

    int TaskCount() const;
    QStringList TaskIds() const;
    // A copy of the task's record; a default record (empty id) when there is none.
    CExportTask Task(const QString& taskId) const;
    // True while tasks are polled (the timer runs, or would run without automatic polling).
    bool IsPolling() const { return m_polling; }
    // Tests drive the poll pass themselves, so the timer must not run on its own.
    void SetAutoPoll(bool on);

    // Rewrites a downloaded group-daily file in place: the group name as the second column,
    // GBK, RFC 4180 quoting. Reads and writes as streams; the file is replaced only when the
    // whole rewrite succeeded. False when it could not be read or written.
    static bool RewriteGroupDailyFile(const QString& path);

    // The clock of file names and task times; tests set a fixed one. Empty: the system clock.
    void SetClock(std::function<QDateTime()> now);

    // Texts of sgnExportFailed.
    static QString FailedText();
    static QString TimedOutText();
    static QString DownloadFailedText();
    static QString SaveFailedText();

signals:
    void sgnExportPercentChanged(int iNewPercent);
    void sgnExportFinished(int iTaskType, QString strFile);
    void sgnExportFailed(QString strMsg);

private slots:
    void OnQueryTimeout();
    void OnFileDownloaded(QString strMsgId, QString strFileUrl, bool success, QString strFileName);

private:
    CExportLogicMgr();
    ~CExportLogicMgr() override;

    QDateTime Now() const;
    CExportTask* Find(const QString& taskId) const;
    // The name itself, or one with a number added when a running download holds it.
    QString FreeDownloadName(const QString& name) const;
    // The server's column names as the user reads them.
    static QStringList ChineseHeader(const QStringList& serverHeader);
    void AddTask(int type, const QString& taskId, const QHash<QString, QString>& params);
    void RemoveTask(const QString& taskId);
    // Ends the task and tells the pages why.
    void Fail(const QString& taskId, const QString& message);
    void OnQueryAnswer(const QString& taskId, int code, const QString& message, int status, int percent,
                       const QString& filePath);
    void StartDownload(const QString& taskId);

    mutable QMutex m_mutex; // guards m_tasks; never held while a signal is emitted
    QList<CExportTask*> m_tasks;
    QTimer* m_timer = nullptr;
    bool m_polling = false;
    bool m_autoPoll = true;
    QHash<QString, CDownloadFile*> m_downloads;
    std::function<QDateTime()> m_now;
};

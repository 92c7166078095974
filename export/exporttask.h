#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

// One server-side export while it runs: from the accepted task to the rewritten file.
class CExportTask
{
public:
    // Kinds of export; only the group daily statistics are created by this plugin.
    enum Type : int {
        kFirstType = 1,
        kGroupDailyStat = 6,
        kLastType = 6,
    };
    // The server's "status" values.
    enum Status : int {
        kRunning = 0,
        kReady = 1,
        kFailed = 2,
    };

    CExportTask(int type, QString taskId, QHash<QString, QString> params, QDateTime created);

    // The file name under which the download is saved, stamped with the given time; empty for
    // kinds that are not downloaded.
    QString FileName(const QDateTime& now) const;

    int iType = 0;
    QString strTaskId;
    QHash<QString, QString> hashParams;
    QDateTime dtCreated;
    int iPolls = 0;
    QDateTime dtLastPoll;
    int iStatus = kRunning;
    int iPercent = 0;
    QString strUrl;
    // A progress query has been sent and not yet answered.
    bool bQueryInFlight = false;
    // Poll passes seen while the file downloads.
    int iDownloadPasses = 0;
    // The name the download is saved under, once it has started.
    QString strFileName;
};

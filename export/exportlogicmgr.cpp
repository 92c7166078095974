/*
 * CExportLogicMgr runs server-side exports. ExportGroupDailyStat asks the statistics HTTP manager
 * for a task, and an accepted task id is stored by AddTask. A one-second timer drives
 * OnQueryTimeout, which calls QueryExportTask; the answers come back to OnQueryAnswer. A ready
 * task is fetched by StartDownload into the export directory. OnFileDownloaded rewrites a group
 * daily file with translated headers, a group-name column and page-style days, then emits
 * sgnExportFinished. Every failure goes through Fail, which removes the task and emits
 * sgnExportFailed. m_tasks is guarded by m_mutex, and m_downloads maps task ids to running
 * downloads.
 */
#include "exportlogicmgr.h"

#include "csvreader.h"
#include "csvwriter.h"
#include "base/displayformat.h"
#include "base/zstatlogging.h"
#include "server/statistichttpmgr.h"

#include <downloadfile.h>
#include <zuduvivo.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QPointer>
#include <QSaveFile>
#include <QSet>
#include <QTimer>

namespace {
constexpr int kPollMs = 1000;
const QString kGroupDailyName = QStringLiteral("群统计");
} // namespace

CExportLogicMgr::CExportLogicMgr() : CHttpMgr(nullptr)
{
}

CExportLogicMgr::~CExportLogicMgr()
{
    if (m_timer)
        m_timer->stop();
    QMutexLocker lock(&m_mutex);
    // The list owns its tasks as raw pointers. Downloads are children of this object and go with
    // it.
    qDeleteAll(m_tasks);
    m_tasks.clear();
}

QString CExportLogicMgr::FailedText()
{
    return QStringLiteral("导出%1失败请重试").arg(kGroupDailyName);
}

QString CExportLogicMgr::TimedOutText()
{
    return QStringLiteral("导出%1超时，服务器未能完成，请重试").arg(kGroupDailyName);
}

QString CExportLogicMgr::DownloadFailedText()
{
    return QStringLiteral("下载%1导出文件失败请重试").arg(kGroupDailyName);
}

QString CExportLogicMgr::SaveFailedText()
{
    return QStringLiteral("保存%1导出文件失败，请检查导出目录").arg(kGroupDailyName);
}

QString CExportLogicMgr::GetExportPath() const
{
    QCoreApplication* app = QCoreApplication::instance();
    // The directory comes from the application's "export_path" property. Without an application or
    // the property, the path is empty and StartDownload fails with SaveFailedText.
    return app ? app->property("export_path").toString() : QString();
}

void CExportLogicMgr::SetClock(std::function<QDateTime()> now)
{
    m_now = std::move(now);
}

QDateTime CExportLogicMgr::Now() const
{
    // An empty clock function falls back to the system time.
    return m_now ? m_now() : QDateTime::currentDateTime();
}

int CExportLogicMgr::TaskCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_tasks.size();
}

QStringList CExportLogicMgr::TaskIds() const
{
    QMutexLocker lock(&m_mutex);
    QStringList ids;
    for (const CExportTask* task : m_tasks)
        ids.append(task->strTaskId);
    return ids;
}

CExportTask CExportLogicMgr::Task(const QString& taskId) const
{
    const CExportTask* task = Find(taskId);
    // An unknown id returns a copy of a placeholder with type 0 and an empty id.
    return task ? *task : CExportTask(0, QString(), {}, QDateTime());
}

void CExportLogicMgr::SetAutoPoll(bool on)
{
    m_autoPoll = on;
    // Turning polling off stops the timer. Turning it on restarts the timer only while m_polling
    // is set; AddTask sets it and OnQueryTimeout clears it when no task is left.
    if (m_timer && !on)
        m_timer->stop();
    else if (m_timer && m_polling)
        m_timer->start(kPollMs);
}

CExportTask* CExportLogicMgr::Find(const QString& taskId) const
{
    QMutexLocker lock(&m_mutex);
    // The pointer is used after the lock is released. It stays valid until RemoveTask or the
    // destructor deletes the task.
    for (CExportTask* task : m_tasks)
        if (task->strTaskId == taskId)
            return task;
    return nullptr;
}

void CExportLogicMgr::ExportGroupDailyStat(const QHash<QString, QString>& params)
{
    if (params.isEmpty())
        return;
    // The QPointer lets the callback notice that the manager was destroyed before the answer came.
    QPointer<CExportLogicMgr> self(this);
    CStatisticHttpMgr::Instance()->AddExportTask(
        ZUdUvivo::Instance()->LoginUserID(), params, [self, params](int code, QString message, QString taskId) {
            if (!self)
                return;
            if (code != 0 || taskId.isEmpty()) {
                // The page shows the export as running until it hears otherwise.
                ZUdUvivo::LogError(FailedText() + QLatin1Char(' ') + message);
                emit self->sgnExportFailed(FailedText());
                return;
            }
            self->AddTask(CExportTask::kGroupDailyStat, taskId, params);
        });
}

void CExportLogicMgr::AddTask(int type, const QString& taskId, const QHash<QString, QString>& params)
{
    // Out-of-range kinds, empty ids or parameters, and ids already present are ignored, so one
    // server task is never polled twice.
    if (type < CExportTask::kFirstType || type > CExportTask::kLastType || taskId.isEmpty() || params.isEmpty()
        || Find(taskId))
        return;
    auto* task = new CExportTask(type, taskId, params, Now());
    {
        QMutexLocker lock(&m_mutex);
        m_tasks.append(task);
    }
    // The timer is created on the first task, as a child of this object.
    if (!m_timer) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, &CExportLogicMgr::OnQueryTimeout);
    }
    m_polling = true;
    // With auto-poll off, nothing polls until OnQueryTimeout is called directly or auto-poll is
    // turned back on.
    if (m_autoPoll)
        m_timer->start(kPollMs);
    qCDebug(lcExport) << "export task" << taskId << "accepted";
}

void CExportLogicMgr::RemoveTask(const QString& taskId)
{
    CExportTask* task = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        for (int i = 0; i < m_tasks.size(); ++i) {
            if (m_tasks.at(i)->strTaskId == taskId) {
                // The task is taken out under the lock and deleted after the lock is released.
                task = m_tasks.takeAt(i);
                break;
            }
        }
    }
    delete task;
    // A download still running is cancelled; its partial file goes with it.
    if (CDownloadFile* download = m_downloads.take(taskId))
        download->deleteLater();
}

void CExportLogicMgr::Fail(const QString& taskId, const QString& message)
{
    qCDebug(lcExport) << "export task" << taskId << "failed:" << message;
    RemoveTask(taskId);
    // The task is gone before the signal, so a handler no longer finds it.
    emit sgnExportFailed(message);
}

void CExportLogicMgr::QueryExportTask(const QString& taskId)
{
    if (taskId.isEmpty())
        return;
    CExportTask* task = Find(taskId);
    if (!task)
        return;
    // These counters feed OnQueryTimeout's limits, and the in-flight flag holds back the next
    // query until this one is answered.
    ++task->iPolls;
    task->dtLastPoll = Now();
    task->bQueryInFlight = true;
    QPointer<CExportLogicMgr> self(this);
    CStatisticHttpMgr::Instance()->QueryExportTask(
        taskId, [self, taskId](int code, QString message, int status, int percent, QString filePath) {
            if (self)
                self->OnQueryAnswer(taskId, code, message, status, percent, filePath);
        });
}

void CExportLogicMgr::OnQueryTimeout()
{
    for (const QString& taskId : TaskIds()) {
        CExportTask* task = Find(taskId);
        if (!task)
            continue;
        if (task->iStatus == CExportTask::kReady) {
            // A ready task is downloading. Each tick counts one pass, so at kPollMs = 1000 the
            // download gets about kMaxDownloadPasses seconds before it fails.
            if (++task->iDownloadPasses >= kMaxDownloadPasses)
                Fail(taskId, DownloadFailedText());
            continue;
        }
        // One query at a time per task; an unanswered one ends by the queue's time-out.
        if (task->bQueryInFlight)
            continue;
        // Age is measured from creation to the last query, not to now. A task fails once it has
        // been queried kMaxPolls times, or once its last query came kMaxAgeSecs or more after
        // creation.
        if (task->iPolls >= kMaxPolls || task->dtCreated.secsTo(task->dtLastPoll) >= kMaxAgeSecs)
            Fail(taskId, TimedOutText());
        else
            QueryExportTask(taskId);
    }
    // With the list empty, the timer stops and m_polling is cleared, so SetAutoPoll will not
    // restart it.
    if (TaskCount() == 0 && m_timer) {
        m_timer->stop();
        m_polling = false;
    }
}

void CExportLogicMgr::OnQueryAnswer(const QString& taskId, int code, const QString& message, int status, int percent,
                                    const QString& filePath)
{
    CExportTask* task = Find(taskId);
    if (!task)
        return;
    // The flag is cleared before any outcome, so the next tick can query again.
    task->bQueryInFlight = false;
    if (code != 0) {
        ZUdUvivo::LogError(FailedText() + QLatin1Char(' ') + message);
        Fail(taskId, FailedText());
        return;
    }
    if (status == CExportTask::kFailed) {
        Fail(taskId, FailedText());
        return;
    }
    task->iStatus = status;
    task->iPercent = percent;
    task->strUrl = filePath.startsWith(QStringLiteral("//")) ? QStringLiteral("http:") + filePath : filePath;
    if (status == CExportTask::kReady) {
        // Ready reports 100 whatever percent the server sent.
        emit sgnExportPercentChanged(100);
        StartDownload(taskId);
    } else {
        emit sgnExportPercentChanged(percent);
    }
}

void CExportLogicMgr::StartDownload(const QString& taskId)
{
    CExportTask* task = Find(taskId);
    if (!task)
        return;
    const QDateTime now = Now();
    QString name = task->FileName(now);
    if (name.isEmpty()) {
        // Kinds without a file of their own have nothing to fetch.
        RemoveTask(taskId);
        return;
    }
    const QString dir = GetExportPath();
    if (dir.isEmpty()) {
        Fail(taskId, SaveFailedText());
        return;
    }
    // The name is made unique against other running downloads before it is stored on the task.
    name = FreeDownloadName(name);
    task->strFileName = name;
    const QString path = QStringLiteral("%1/%2").arg(dir, name);
    if (QFile::exists(path)) {
        // The backup keeps the ".csv" once: "<name>_<time>_backup.csv".
        QString stem = path;
        stem.chop(4);
        const QString backup = QStringLiteral("%1_%2_backup.csv").arg(stem, now.toString(QStringLiteral("yyyyMMddHHmmsszzz")));
        if (!QFile::rename(path, backup)) {
            // Never overwrite a file the user has.
            Fail(taskId, SaveFailedText());
            return;
        }
    }
    // The download is stored under the task id, which it reports back as strMsgId. That lets
    // RemoveTask cancel it and OnFileDownloaded find it.
    auto* download = new CDownloadFile(this);
    m_downloads.insert(taskId, download);
    connect(download, &CDownloadFile::sgnFileDownloaded, this, &CExportLogicMgr::OnFileDownloaded);
    download->SetLocalPath(dir);
    download->DownloadFile(taskId, task->strUrl, name);
}

QString CExportLogicMgr::FreeDownloadName(const QString& name) const
{
    // Two exports stamped in the same millisecond must not share a file: the later one's
    // download would find the name taken when it finishes.
    QSet<QString> taken;
    {
        QMutexLocker locker(&m_mutex);
        for (const CExportTask* task : m_tasks) {
            // Only tasks with a running download hold their names.
            if (m_downloads.contains(task->strTaskId))
                taken.insert(task->strFileName);
        }
    }
    if (!taken.contains(name))
        return name;
    QString stem = name;
    stem.chop(4);
    for (int n = 2;; ++n) {
        // If "a.csv" is taken, the next try is "a_2.csv", then "a_3.csv".
        const QString candidate = QStringLiteral("%1_%2.csv").arg(stem).arg(n);
        if (!taken.contains(candidate))
            return candidate;
    }
}

void CExportLogicMgr::OnFileDownloaded(QString strMsgId, QString strFileUrl, bool success, QString strFileName)
{
    Q_UNUSED(strFileUrl)
    if (CDownloadFile* download = m_downloads.take(strMsgId))
        download->deleteLater();
    CExportTask* task = Find(strMsgId);
    if (!task)
        return;
    if (!success) {
        Fail(strMsgId, DownloadFailedText());
        return;
    }
    // The path is rebuilt from the export directory and the name the download reports.
    const QString path = QStringLiteral("%1/%2").arg(GetExportPath(), strFileName);
    const int type = task->iType;
    if (type == CExportTask::kGroupDailyStat && !RewriteGroupDailyFile(path)) {
        // The server's form of the file is not what the user asked for.
        QFile::remove(path);
        Fail(strMsgId, SaveFailedText());
        return;
    }
    RemoveTask(strMsgId);
    emit sgnExportFinished(type, path);
}

QStringList CExportLogicMgr::ChineseHeader(const QStringList& serverHeader)
{
    // The same words as the pages' columns and the other exports; a column the server adds
    // later keeps its own name.
    static const QHash<QString, QString> names{
        {QStringLiteral("group_wxid"), QStringLiteral("群id")},
        {QStringLiteral("date"), QStringLiteral("日期")},
        {QStringLiteral("member_number"), QStringLiteral("群成员数")},
        {QStringLiteral("in_number"), QStringLiteral("进群人数")},
        {QStringLiteral("out_number"), QStringLiteral("退群人数")},
        {QStringLiteral("talk_number"), QStringLiteral("总发言次数")},
        {QStringLiteral("talk_people_number"), QStringLiteral("总发言人数")}};
    QStringList header;
    for (const QString& column : serverHeader)
        header.append(names.value(column, column));
    return header;
}

bool CExportLogicMgr::RewriteGroupDailyFile(const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // QSaveFile writes to a temporary file and replaces path only on commit, so the input can
    // still be read from the same path.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    CCsvReader reader(&in);
    CCsvWriter writer(&out);
    ZUdUvivo* host = ZUdUvivo::Instance();
    QHash<QString, QString> names;
    QStringList row;
    bool header = true;
    int dateColumn = -1;
    while (reader.ReadRow(&row)) {
        // A blank line reads as one empty field and is skipped.
        if (row.size() == 1 && row.first().isEmpty())
            continue;
        if (header) {
            // The date column is found by its server name before the header is translated.
            dateColumn = row.indexOf(QStringLiteral("date"));
            row = ChineseHeader(row);
            // The new column sits at position 1. Data rows insert the nickname of their first
            // column at the same place, so columns stay aligned.
            row.insert(1, QStringLiteral("群聊"));
            header = false;
        } else {
            // Days as the pages write them.
            if (dateColumn >= 0 && dateColumn < row.size())
                row[dateColumn] = CDisplayFormat::DayFromIso(row.at(dateColumn));
            const QString room = row.first();
            auto it = names.find(room);
            // Each group's nickname is fetched from the host once and then reused.
            if (it == names.end())
                it = names.insert(room, host->NickName(room, QString()));
            row.insert(1, it.value());
        }
        writer.WriteRow(row);
    }
    in.close();
    if (!writer.Finish()) {
        // Cancelling leaves the downloaded file untouched. The caller then removes it.
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

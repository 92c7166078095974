/*
 * Asks the export endpoint about one task, with the task id as a query item. It hands the callback
 * the server's code and message together with the export's status, percent and file path. When the
 * reply could not be read, those three stay 0, 0 and empty, so the callback still runs and tells
 * the failure by its code.
 */
#include "queryexporttask.h"

#include "taskhelper.h"

CQueryExportTask::CQueryExportTask(QString taskId)
    : CStatisticTask(nullptr), strTaskId(std::move(taskId))
{
}

QString CQueryExportTask::ApiPath() const
{
    return QStringLiteral("/export/getFile");
}

QNetworkReply* CQueryExportTask::DoRequest(QNetworkAccessManager* manager)
{
    SetQueryItem(QStringLiteral("task_id"), strTaskId);
    return Get(manager, ServerConstants::kRequestWrite);
}

QString CQueryExportTask::FailureText() const
{
    return QStringLiteral("接口%1的应答数据为空或非JSON格式数据或网络不通 %2");
}

bool CQueryExportTask::ClockOnError() const
{
    return true;
}

void CQueryExportTask::Answer(const CTaskHelper::Envelope& env)
{
    int status = 0;
    int percent = 0;
    QString filePath;
    if (env.read) {
        status = env.reply.value(QStringLiteral("status")).toInt();
        percent = env.reply.value(QStringLiteral("percent")).toInt();
        filePath = env.reply.value(QStringLiteral("file_path")).toString();
    }
    if (callback)
        callback(env.code, env.message, status, percent, filePath);
}

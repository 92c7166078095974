/*
 * Starts a server export of the daily figures with a GET. The query carries the task type, the
 * user, the range, the order and an optional group filter, and the answer's task_id is handed to
 * the callback.
 */
#include "addexporttask.h"

#include "taskhelper.h"

CAddExportTask::CAddExportTask(QString wxid, QHash<QString, QString> params)
    : CStatisticTask(nullptr), strWxid(std::move(wxid)), hashParams(std::move(params))
{
}

QString CAddExportTask::ApiPath() const
{
    return QStringLiteral("/export/addTask");
}

QNetworkReply* CAddExportTask::DoRequest(QNetworkAccessManager* manager)
{
    SetQueryItem(QStringLiteral("task_type"), QStringLiteral("group_daily_stat"));
    if (!strWxid.isEmpty())
        SetQueryItem(QStringLiteral("wxid"), strWxid);
    // Dates and order are always sent, as empty values when missing from hashParams; wxid and
    // group_name are left out when empty.
    SetQueryItem(QStringLiteral("start_date"), hashParams.value(QStringLiteral("start_date")));
    SetQueryItem(QStringLiteral("end_date"), hashParams.value(QStringLiteral("end_date")));
    SetQueryItem(QStringLiteral("order"), hashParams.value(QStringLiteral("order")));
    const QString groupName = hashParams.value(QStringLiteral("group_name"));
    if (!groupName.isEmpty())
        SetQueryItem(QStringLiteral("group_name"), groupName);
    // Sent as a write-kind request even though it is a GET.
    return Get(manager, ServerConstants::kRequestWrite);
}

QString CAddExportTask::FailureText() const
{
    return QStringLiteral("接口%1的应答数据为空或非JSON格式数据或网络不通 %2");
}

bool CAddExportTask::ClockOnError() const
{
    return true;
}

void CAddExportTask::Answer(const CTaskHelper::Envelope& env)
{
    QString taskId;
    // On an unread answer, the callback still gets the code and the message, with an empty task
    // id.
    if (env.read)
        taskId = env.reply.value(QStringLiteral("task_id")).toString();
    if (callback)
        callback(env.code, env.message, taskId);
}

/*
 * Builds an export task record and names its download file; only the group daily statistics kind
 * gets a file name.
 */
#include "exporttask.h"

CExportTask::CExportTask(int type, QString taskId, QHash<QString, QString> params, QDateTime created)
    : iType(type), strTaskId(std::move(taskId)), hashParams(std::move(params)), dtCreated(std::move(created))
{
}

QString CExportTask::FileName(const QDateTime& now) const
{
    if (iType != kGroupDailyStat)
        return QString();
    // The milliseconds in the stamp give two exports started within the same second different
    // names.
    return QStringLiteral("群统计") + now.toString(QStringLiteral("yyyyMMdd_HHmmsszzz")) + QStringLiteral(".csv");
}

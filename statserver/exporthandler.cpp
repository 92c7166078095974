/*
 * Handles the export endpoints. addTask validates a request, checks its size with
 * DailyReport::count and stores a waiting job row for an ExportRunner to claim and fill. getFile
 * reports a job's status and, once the job is ready, a path holding its file key. download turns
 * that key into an ExportDownload stream while the link is fresh. The job row is what the handler
 * and the runner share: status 0 means waiting, 1 ready and 2 failed.
 */
#include "exporthandler.h"

#include "apicontext.h"
#include "apierror.h"
#include "dailyreport.h"
#include "exportdownload.h"
#include "storage.h"
#include "tokenstore.h"
#include "clock.h"

#include <QJsonDocument>

QJsonObject ExportHandler::addTask(ApiContext& ctx)
{
    ctx.checkQueryWxid();
    if (ctx.queryText(QStringLiteral("task_type"), true) != QLatin1String("group_daily_stat"))
        throw ApiError::badParam(QStringLiteral("task_type"), QStringLiteral("must be group_daily_stat"));
    const QDate s = ctx.queryDate(QStringLiteral("start_date"));
    const QDate e = ctx.queryDate(QStringLiteral("end_date"));
    if (!s.isValid())
        throw ApiError::badParam(QStringLiteral("start_date"), QStringLiteral("missing"));
    if (!e.isValid())
        throw ApiError::badParam(QStringLiteral("end_date"), QStringLiteral("missing"));
    if (e < s)
        throw ApiError::badParam(QStringLiteral("end_date"), QStringLiteral("before start_date"));
    // Defaults to stat_date ascending; the parsed field and direction are stored in the job so the
    // runner streams the same order.
    const SortOrder order = SortOrder::parse(ctx.queryText(QStringLiteral("order"), false),
                                             DailyReport::orderFields(), {QStringLiteral("stat_date"), false});
    const QString name = ctx.queryText(QStringLiteral("group_name"), false, ApiContext::kMaxName);
    // The same rows as /daily over that range, and no more than it can page through.
    const qint64 rows = DailyReport::count(ctx.db, {ctx.account, s, e, ctx.clock.today(), name, order.field, order.desc});
    // The count is taken against today, when the task is added; the runner counts again when it
    // runs the job.
    if (rows > DailyReport::kMaxRows)
        throw ApiError::badParam(QStringLiteral("start_date"),
                                 QStringLiteral("the range holds %1 rows, more than the %2 an export may hold")
                                     .arg(rows).arg(DailyReport::kMaxRows));
    const QJsonObject params{{QStringLiteral("start_date"), Clock::dateText(s)},
                             {QStringLiteral("end_date"), Clock::dateText(e)},
                             {QStringLiteral("order_field"), order.field},
                             {QStringLiteral("order_desc"), order.desc},
                             {QStringLiteral("group_name"), name}};
    const QString taskId = TokenStore::randomHex(16);
    // Status 0 with an empty runner is what the runner's waiting query picks up; the runner fills
    // percent, file_key and the epochs as it goes.
    ctx.db.exec(QStringLiteral("INSERT INTO export_jobs (task_id, wxid, params, status, percent, runner, claimed_epoch,"
                               " file_key, content, created_epoch, ready_epoch, message)"
                               " VALUES (?, ?, ?, 0, 0, '', 0, '', '', ?, 0, '')"),
                {taskId, ctx.account, QString::fromUtf8(QJsonDocument(params).toJson(QJsonDocument::Compact)),
                 ctx.clock.nowEpoch()});
    return {{QStringLiteral("task_id"), taskId}};
}

QJsonObject ExportHandler::getFile(ApiContext& ctx)
{
    const QString taskId = ctx.queryText(QStringLiteral("task_id"), true);
    const Rows rows = ctx.db.select(QStringLiteral("SELECT wxid, status, percent, file_key, message FROM export_jobs"
                                                   " WHERE task_id = ?"), {taskId});
    // Another account's task is as unknown as a task that never existed.
    if (rows.isEmpty() || rows.first().at(0).toString() != ctx.account)
        throw ApiError(ApiError::NotFound, QStringLiteral("unknown task_id"));
    const QVariantList& r = rows.first();
    const int status = r.at(1).toInt();
    QString path;
    // Only a ready job has a file path; the host falls back to localhost when the request carries
    // none.
    if (status == 1) {
        const QString host = ctx.req.host.isEmpty() ? QStringLiteral("localhost") : ctx.req.host;
        path = QStringLiteral("//%1/export/files/%2.csv").arg(host, r.at(3).toString());
    }
    QJsonObject o{{QStringLiteral("status"), status},
                  {QStringLiteral("percent"), r.at(2).toInt()},
                  {QStringLiteral("file_path"), path}};
    if (status == 2)
        o.insert(QStringLiteral("message"), r.at(4).toString());
    return o;
}

std::shared_ptr<ResponseStream> ExportHandler::download(ApiContext& ctx, const QString& fileKey)
{
    if (fileKey.isEmpty())
        return nullptr;
    const Rows rows = ctx.db.select(QStringLiteral("SELECT task_id, ready_epoch FROM export_jobs"
                                                   " WHERE file_key = ? AND status = 1"), {fileKey});
    // A link works for kLinkSeconds after the file was ready; after that the runner also deletes
    // the file's pieces.
    if (rows.isEmpty() || ctx.clock.nowEpoch() - rows.first().at(1).toLongLong() > kLinkSeconds)
        return nullptr;
    return std::make_shared<ExportDownload>(rows.first().at(0).toString());
}

/*
 * Keeps one JSON object per account and config name in the configs table. set serialises the
 * object compactly, caps its size at kMaxValueBytes and upserts, so a later set replaces the
 * value; get answers an empty object when nothing is stored.
 */
#include "confighandler.h"

#include "apicontext.h"
#include "apierror.h"
#include "storage.h"

#include <QJsonDocument>

QJsonObject ConfigHandler::get(ApiContext& ctx)
{
    const QString name = ctx.queryText(QStringLiteral("config_name"), true);
    const Rows rows = ctx.db.select(QStringLiteral("SELECT config_value FROM configs WHERE wxid = ? AND config_name = ?"),
                                    {ctx.account, name});
    QJsonObject value;
    // Stored text that is not a JSON object also yields an empty object.
    if (!rows.isEmpty())
        value = QJsonDocument::fromJson(rows.first().value(0).toString().toUtf8()).object();
    return {{QStringLiteral("data"), value}};
}

QJsonObject ConfigHandler::set(ApiContext& ctx)
{
    const QJsonObject body = ctx.bodyObject();
    const QString name = ApiContext::text(body, QStringLiteral("config_name"), true, true);
    const QJsonValue v = body.value(QStringLiteral("config_value"));
    if (!v.isObject())
        throw ApiError::badParam(QStringLiteral("config_value"), QStringLiteral("must be an object"));
    const QByteArray text = QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
    // The cap applies to the compact UTF-8 form, so the client's own whitespace does not count.
    if (text.size() > kMaxValueBytes)
        throw ApiError::badParam(QStringLiteral("config_value"), QStringLiteral("larger than 1 MiB"));
    ctx.db.exec(QStringLiteral("INSERT INTO configs (wxid, config_name, config_value) VALUES (?, ?, ?)"
                               " ON CONFLICT (wxid, config_name) DO UPDATE SET config_value = excluded.config_value"),
                {ctx.account, name, QString::fromUtf8(text)});
    return {};
}

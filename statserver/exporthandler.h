#pragma once

#include <QByteArray>
#include <QJsonObject>

class ApiContext;

// /export/*: jobs and their finished files live in the database, so any instance answers.
class ExportHandler
{
public:
    static constexpr qint64 kLinkSeconds = 3600;
    static QJsonObject addTask(ApiContext& ctx);
    static QJsonObject getFile(ApiContext& ctx);
    // The CSV behind an unguessable link, or an empty array when unknown or expired.
    static bool download(ApiContext& ctx, const QString& fileKey, QByteArray* csv);
};

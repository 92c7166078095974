#pragma once

#include <QJsonObject>

#include <memory>

class ApiContext;
class ResponseStream;

// /export/*: jobs and their finished files live in the database, so any instance answers.
class ExportHandler
{
public:
    static constexpr qint64 kLinkSeconds = 3600;
    static QJsonObject addTask(ApiContext& ctx);
    static QJsonObject getFile(ApiContext& ctx);
    // The CSV behind an unguessable link, read piece by piece as it is sent; null when unknown
    // or expired.
    static std::shared_ptr<ResponseStream> download(ApiContext& ctx, const QString& fileKey);
};

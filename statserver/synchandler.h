#pragma once

#include <QJsonObject>

class ApiContext;

// POST /sync-data/addTask: history batches, stored with replace or unique semantics so that an
// uploaded batch sent twice changes nothing.
class SyncHandler
{
public:
    static QJsonObject addTask(ApiContext& ctx);

private:
    static void store(ApiContext& ctx, const QString& type, const QString& group, const QJsonObject& rec);
};

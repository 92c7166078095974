#pragma once

#include <QJsonObject>
#include <QVariantList>
#include <QVector>

#include <memory>

class ApiContext;

// POST /sync-data/addTask: history batches, stored with replace or unique semantics so that an
// uploaded batch sent twice changes nothing.
class SyncHandler
{
public:
    // Checks the whole upload and turns it into statements, before the write transaction.
    static std::shared_ptr<void> prepare(ApiContext& ctx);
    static QJsonObject addTask(ApiContext& ctx);

private:
    struct Statement
    {
        QString sql;
        QVariantList binds;
    };
    static void plan(const QString& wxid, const QString& type, const QString& group, const QJsonObject& rec,
                     QVector<Statement>& out);
};

/*
 * Reads a JSON array of usage records, checks every element, sums num per (module, field) in
 * memory, and then adds each sum to today's usage_counters row, creating the row when it is
 * missing.
 */
#include "usagehandler.h"

#include "apicontext.h"
#include "apierror.h"
#include "clock.h"
#include "storage.h"

#include <QMap>

QJsonObject UsageHandler::report(ApiContext& ctx)
{
    const QJsonArray arr = ctx.bodyArray();
    QMap<QPair<QString, QString>, qint64> counts;
    // A bad element throws before any write, because writing starts only after the loop, so a
    // rejected body records nothing.
    for (const QJsonValue& v : arr) {
        if (!v.isObject())
            throw ApiError::badParam(QStringLiteral("body"), QStringLiteral("must hold objects"));
        const QJsonObject o = v.toObject();
        const QJsonValue mod = o.value(QStringLiteral("module"));
        QString module;
        // A whole number module such as 3.0 becomes "3". A value like 3.5 fails the comparison
        // and, not being text, is refused.
        if (mod.isDouble() && mod.toDouble() == double(qint64(mod.toDouble())))
            module = QString::number(qint64(mod.toDouble()));
        else if (mod.isString() && !mod.toString().isEmpty())
            module = ApiContext::text(o, QStringLiteral("module"), true, true);
        else
            throw ApiError::badParam(QStringLiteral("module"), QStringLiteral("must be a number or text"));
        const QString field = ApiContext::text(o, QStringLiteral("field"), true, true);
        // Records with the same module and field are merged: nums 2 and 5 for ("3", "click")
        // become one upsert of 7.
        counts[{module, field}] += ApiContext::integer(o, QStringLiteral("num"), true, 0, 1000000);
    }
    const QString day = ctx.clock.today().toString(QLatin1String(Clock::kDateFormat));
    // The QMap iterates its keys in order, so the statements always run in the same sorted order.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        ctx.db.exec(QStringLiteral("INSERT INTO usage_counters (module, field, day, num) VALUES (?, ?, ?, ?)"
                                   " ON CONFLICT (module, field, day) DO UPDATE SET num = usage_counters.num + excluded.num"),
                    {it.key().first, it.key().second, day, it.value()});
    // A successful report answers with an empty object.
    return {};
}

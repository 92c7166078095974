/*
 * Parses a request's range items into a DateRange and writes its bounds as day text for SQL.
 */
#include "daterange.h"

#include "apicontext.h"
#include "apierror.h"
#include "clock.h"

DateRange DateRange::fromQuery(const ApiContext& ctx)
{
    DateRange r;
    const QString type = ctx.queryText(QStringLiteral("type"), true);
    // type is required; all returns the default, which already means all time.
    if (type == QLatin1String("all"))
        return r;
    if (type != QLatin1String("date"))
        throw ApiError::badParam(QStringLiteral("type"), QStringLiteral("must be all or date"));
    r.all = false;
    const QDate s = ctx.queryDate(QStringLiteral("start_date"));
    const QDate e = ctx.queryDate(QStringLiteral("end_date"));
    // With type=date, leaving out both dates means today; leaving out only one, or an end before
    // the start, is a bad parameter.
    if (!s.isValid() && !e.isValid()) {
        r.start = r.end = ctx.clock.today();
        return r;
    }
    if (!s.isValid())
        throw ApiError::badParam(QStringLiteral("start_date"), QStringLiteral("missing"));
    if (!e.isValid())
        throw ApiError::badParam(QStringLiteral("end_date"), QStringLiteral("missing"));
    if (e < s)
        throw ApiError::badParam(QStringLiteral("end_date"), QStringLiteral("before start_date"));
    r.start = s;
    r.end = e;
    return r;
}

QString DateRange::startText() const
{
    return all ? QStringLiteral("0000-00-00") : start.toString(QLatin1String(Clock::kDateFormat));
}

QString DateRange::endText() const
{
    return all ? QStringLiteral("9999-99-99") : end.toString(QLatin1String(Clock::kDateFormat));
}

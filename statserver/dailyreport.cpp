#include "dailyreport.h"

#include "clock.h"
#include "storage.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace {

struct Figures
{
    qint64 in = 0, out = 0, talk = 0, people = 0;
    qint64 histMember = -1;
    qint64 liveMember = -1;
};

QString key(const QString& group, const QString& day)
{
    return group + QLatin1Char('\n') + day;
}

} // namespace

const QStringList& DailyReport::orderFields()
{
    static const QStringList f = {
        QStringLiteral("stat_date"), QStringLiteral("date"), QStringLiteral("group_name"),
        QStringLiteral("group_wxid"), QStringLiteral("member_number"), QStringLiteral("in_number"),
        QStringLiteral("out_number"), QStringLiteral("talk_number"), QStringLiteral("talk_people_number")};
    return f;
}

QVector<DailyReport::Row> DailyReport::build(Storage& db, const QString& wxid, QDate start, QDate end, QDate today,
                                             const QString& nameFilter, const QString& orderField, bool desc)
{
    const QLatin1String fmt(Clock::kDateFormat);
    QVector<Row> rows;
    if (end > today)
        end = today;
    if (end < start)
        return rows;
    const QString s = start.toString(fmt), e = end.toString(fmt);

    QHash<QString, Figures> fig;
    for (const QVariantList& r : db.select(QStringLiteral(
             "SELECT group_wxid, day, talk_number, talk_people_number FROM talk_daily"
             " WHERE wxid = ? AND day BETWEEN ? AND ?"),
             {wxid, s, e})) {
        Figures& f = fig[key(r.at(0).toString(), r.at(1).toString())];
        f.talk += r.at(2).toLongLong();
        f.people += r.at(3).toLongLong();
    }
    for (const QVariantList& r : db.select(QStringLiteral(
             "SELECT group_wxid, day, COUNT(*) FROM joins WHERE wxid = ? AND source = 'group'"
             " AND day BETWEEN ? AND ? GROUP BY group_wxid, day"),
             {wxid, s, e}))
        fig[key(r.at(0).toString(), r.at(1).toString())].in += r.at(2).toLongLong();
    for (const QVariantList& r : db.select(QStringLiteral(
             "SELECT group_wxid, day, COUNT(*) FROM leaves WHERE wxid = ? AND day BETWEEN ? AND ?"
             " GROUP BY group_wxid, day"),
             {wxid, s, e}))
        fig[key(r.at(0).toString(), r.at(1).toString())].out += r.at(2).toLongLong();
    for (const QVariantList& r : db.select(QStringLiteral(
             "SELECT group_wxid, day, member_number, in_number, out_number, talk_number, talk_people_number"
             " FROM h_group_daily WHERE wxid = ? AND day BETWEEN ? AND ?"),
             {wxid, s, e})) {
        Figures& f = fig[key(r.at(0).toString(), r.at(1).toString())];
        f.histMember = r.at(2).toLongLong();
        f.in += r.at(3).toLongLong();
        f.out += r.at(4).toLongLong();
        f.talk += r.at(5).toLongLong();
        f.people += r.at(6).toLongLong();
    }
    for (const QVariantList& r : db.select(QStringLiteral(
             "SELECT group_wxid, day, member_number FROM member_counts WHERE wxid = ? AND day BETWEEN ? AND ?"),
             {wxid, s, e}))
        fig[key(r.at(0).toString(), r.at(1).toString())].liveMember = r.at(2).toLongLong();
    // The count in force when the range starts.
    QHash<QString, qint64> carried;
    for (const QVariantList& r : db.select(QStringLiteral(
             "SELECT g.group_wxid, (SELECT m.member_number FROM member_counts m WHERE m.wxid = g.wxid"
             " AND m.group_wxid = g.group_wxid AND m.day < ? ORDER BY m.day DESC LIMIT 1)"
             " FROM act_groups g WHERE g.wxid = ?"),
             {s, wxid}))
        if (!r.at(1).isNull())
            carried.insert(r.at(0).toString(), r.at(1).toLongLong());

    const Rows groups = db.select(QStringLiteral(
        "SELECT g.group_wxid, g.start_date, COALESCE(n.group_name, '') FROM act_groups g"
        " LEFT JOIN group_names n ON n.wxid = g.wxid AND n.group_wxid = g.group_wxid"
        " WHERE g.wxid = ? ORDER BY g.seq"),
        {wxid});
    for (const QVariantList& g : groups) {
        const QString gid = g.at(0).toString();
        const QString name = g.at(2).toString();
        if (!nameFilter.isEmpty() && !name.contains(nameFilter, Qt::CaseInsensitive))
            continue;
        QDate from = QDate::fromString(g.at(1).toString(), fmt);
        if (!from.isValid() || from < start)
            from = start;
        qint64 live = carried.value(gid, -1);
        for (QDate d = from; d <= end; d = d.addDays(1)) {
            Row row;
            row.date = d;
            row.groupWxid = gid;
            row.groupName = name;
            auto it = fig.constFind(key(gid, d.toString(fmt)));
            if (it != fig.constEnd()) {
                row.inNumber = it->in;
                row.outNumber = it->out;
                row.talkNumber = it->talk;
                row.talkPeopleNumber = it->people;
                if (it->liveMember >= 0)
                    live = it->liveMember;
                if (it->liveMember < 0 && it->histMember > 0)
                    row.memberNumber = it->histMember;
                else
                    row.memberNumber = qMax<qint64>(live, 0);
            } else {
                row.memberNumber = qMax<qint64>(live, 0);
            }
            rows.append(row);
        }
    }

    auto figure = [&](const Row& r) -> qint64 {
        if (orderField == QLatin1String("member_number")) return r.memberNumber;
        if (orderField == QLatin1String("in_number")) return r.inNumber;
        if (orderField == QLatin1String("out_number")) return r.outNumber;
        if (orderField == QLatin1String("talk_number")) return r.talkNumber;
        return r.talkPeopleNumber;
    };
    const bool byDate = orderField == QLatin1String("stat_date") || orderField == QLatin1String("date");
    const bool byName = orderField == QLatin1String("group_name");
    const bool byId = orderField == QLatin1String("group_wxid");
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        int c = 0;
        if (byDate) {
            c = a.date < b.date ? -1 : (a.date > b.date ? 1 : 0);
            if (desc)
                c = -c;
            if (c == 0)
                c = QString::compare(a.groupName, b.groupName);
        } else if (byName || byId) {
            c = byName ? QString::compare(a.groupName, b.groupName) : QString::compare(a.groupWxid, b.groupWxid);
            if (desc)
                c = -c;
            if (c == 0)
                c = a.date < b.date ? -1 : (a.date > b.date ? 1 : 0);
        } else {
            const qint64 x = figure(a), y = figure(b);
            c = x < y ? -1 : (x > y ? 1 : 0);
            if (desc)
                c = -c;
            if (c == 0)
                c = a.date < b.date ? -1 : (a.date > b.date ? 1 : 0);
        }
        if (c == 0)
            c = QString::compare(a.groupWxid, b.groupWxid);
        return c < 0;
    });
    return rows;
}

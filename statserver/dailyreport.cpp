#include "dailyreport.h"

#include "clock.h"
#include "storage.h"

#include <QHash>

#include <algorithm>

namespace {

struct Figures
{
    qint64 in = 0, out = 0, talk = 0, people = 0;
    qint64 histMember = -1;
    qint64 liveMember = -1;
};

struct Group
{
    QString wxid, name;
    int firstDay; // index of the group's first day in the range
};

// One cell per (group, day of the range); only the days read are filled.
class Grid
{
public:
    Grid(const QVector<Group>& groups, const QDate& start, int days) : m_start(start), m_days(days)
    {
        m_cells.resize(groups.size() * days);
        m_member.fill(-1, groups.size() * days);
        for (int i = 0; i < groups.size(); ++i)
            m_groupIndex.insert(groups.at(i).wxid, i);
    }

    // The cell of a row read from the store, or null for groups and days out of view.
    Figures* cell(const QVariant& group, const QVariant& day)
    {
        const auto g = m_groupIndex.constFind(group.toString());
        if (g == m_groupIndex.constEnd())
            return nullptr;
        const int d = int(m_start.daysTo(Clock::parseDate(day.toString())));
        if (d < 0 || d >= m_days)
            return nullptr;
        return &m_cells[*g * m_days + d];
    }
    Figures& at(int group, int day) { return m_cells[group * m_days + day]; }
    qint64& member(int group, int day) { return m_member[group * m_days + day]; }
    int groupIndex(const QString& wxid) const { return m_groupIndex.value(wxid, -1); }

private:
    QDate m_start;
    int m_days;
    QVector<Figures> m_cells;
    QVector<qint64> m_member;
    QHash<QString, int> m_groupIndex;
};

// Reads the figures of days [from, to] (indexes into the range) and resolves member counts.
void load(Storage& db, const QString& wxid, const QVector<Group>& groups, const QDate& start, int from, int to,
          Grid& grid)
{
    const QLatin1String fmt(Clock::kDateFormat);
    const QString s = start.addDays(from).toString(fmt), e = start.addDays(to).toString(fmt);
    for (const QVariantList& r : db.select(QStringLiteral(
             "SELECT group_wxid, day, talk_number, talk_people_number FROM talk_daily"
             " WHERE wxid = ? AND day BETWEEN ? AND ?"), {wxid, s, e}))
        if (Figures* f = grid.cell(r.at(0), r.at(1))) {
            f->talk += r.at(2).toLongLong();
            f->people += r.at(3).toLongLong();
        }
    for (const QVariantList& r : db.select(QStringLiteral(
             "SELECT group_wxid, day, COUNT(*) FROM joins WHERE wxid = ? AND source = 'group'"
             " AND day BETWEEN ? AND ? GROUP BY group_wxid, day"), {wxid, s, e}))
        if (Figures* f = grid.cell(r.at(0), r.at(1)))
            f->in += r.at(2).toLongLong();
    for (const QVariantList& r : db.select(QStringLiteral(
             "SELECT group_wxid, day, COUNT(*) FROM leaves WHERE wxid = ? AND day BETWEEN ? AND ?"
             " GROUP BY group_wxid, day"), {wxid, s, e}))
        if (Figures* f = grid.cell(r.at(0), r.at(1)))
            f->out += r.at(2).toLongLong();
    for (const QVariantList& r : db.select(QStringLiteral(
             "SELECT group_wxid, day, member_number, in_number, out_number, talk_number, talk_people_number"
             " FROM h_group_daily WHERE wxid = ? AND day BETWEEN ? AND ?"), {wxid, s, e}))
        if (Figures* f = grid.cell(r.at(0), r.at(1))) {
            f->histMember = r.at(2).toLongLong();
            f->in += r.at(3).toLongLong();
            f->out += r.at(4).toLongLong();
            f->talk += r.at(5).toLongLong();
            f->people += r.at(6).toLongLong();
        }
    for (const QVariantList& r : db.select(QStringLiteral(
             "SELECT group_wxid, day, member_number FROM member_counts WHERE wxid = ? AND day BETWEEN ? AND ?"),
             {wxid, s, e}))
        if (Figures* f = grid.cell(r.at(0), r.at(1)))
            f->liveMember = r.at(2).toLongLong();
    // The count in force when the span starts, then carried forward day by day.
    QVector<qint64> carried(groups.size(), -1);
    for (const QVariantList& r : db.select(QStringLiteral(
             "SELECT g.group_wxid, (SELECT m.member_number FROM member_counts m WHERE m.wxid = g.wxid"
             " AND m.group_wxid = g.group_wxid AND m.day < ? ORDER BY m.day DESC LIMIT 1)"
             " FROM act_groups g WHERE g.wxid = ?"), {s, wxid})) {
        const int g = grid.groupIndex(r.at(0).toString());
        if (g >= 0 && !r.at(1).isNull())
            carried[g] = r.at(1).toLongLong();
    }
    for (int g = 0; g < groups.size(); ++g) {
        qint64 live = carried.at(g);
        for (int d = from; d <= to; ++d) {
            const Figures& f = grid.at(g, d);
            if (f.liveMember >= 0)
                live = f.liveMember;
            grid.member(g, d) = (f.liveMember < 0 && f.histMember > 0) ? f.histMember : qMax<qint64>(live, 0);
        }
    }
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
                                             const QString& nameFilter, const QString& orderField, bool desc,
                                             int offset, int limit, int* total)
{
    const QLatin1String fmt(Clock::kDateFormat);
    if (total)
        *total = 0;
    QVector<Row> out;
    if (end > today)
        end = today;
    if (end < start)
        return out;
    const int days = int(start.daysTo(end)) + 1;

    QVector<Group> groups;
    for (const QVariantList& g : db.select(QStringLiteral(
             "SELECT g.group_wxid, g.start_date, COALESCE(n.group_name, '') FROM act_groups g"
             " LEFT JOIN group_names n ON n.wxid = g.wxid AND n.group_wxid = g.group_wxid"
             " WHERE g.wxid = ? ORDER BY g.seq"), {wxid})) {
        const QString name = g.at(2).toString();
        if (!nameFilter.isEmpty() && !name.contains(nameFilter, Qt::CaseInsensitive))
            continue;
        const QDate from = Clock::parseDate(g.at(1).toString());
        groups.append({g.at(0).toString(), name, from.isValid() && from > start ? int(start.daysTo(from)) : 0});
    }

    // The rows without figures: (group, day) pairs.
    struct Cell { int group, day; };
    QVector<Cell> cells;
    for (int g = 0; g < groups.size(); ++g)
        for (int d = groups.at(g).firstDay; d < days; ++d)
            cells.append({g, d});
    if (total)
        *total = cells.size();
    if (cells.isEmpty())
        return out;

    Grid grid(groups, start, days);
    const bool byDate = orderField == QLatin1String("stat_date") || orderField == QLatin1String("date");
    const bool byName = orderField == QLatin1String("group_name");
    const bool byId = orderField == QLatin1String("group_wxid");
    const bool byFigure = !byDate && !byName && !byId;
    if (byFigure)
        load(db, wxid, groups, start, 0, days - 1, grid);

    auto figure = [&](const Cell& c) -> qint64 {
        const Figures& f = grid.at(c.group, c.day);
        if (orderField == QLatin1String("member_number")) return grid.member(c.group, c.day);
        if (orderField == QLatin1String("in_number")) return f.in;
        if (orderField == QLatin1String("out_number")) return f.out;
        if (orderField == QLatin1String("talk_number")) return f.talk;
        return f.people;
    };
    auto cmp3 = [](auto a, auto b) { return a < b ? -1 : (a > b ? 1 : 0); };
    std::stable_sort(cells.begin(), cells.end(), [&](const Cell& a, const Cell& b) {
        const Group& ga = groups.at(a.group);
        const Group& gb = groups.at(b.group);
        int c = 0;
        if (byDate) {
            c = cmp3(a.day, b.day);
            if (desc)
                c = -c;
            if (c == 0)
                c = QString::compare(ga.name, gb.name);
        } else if (byName || byId) {
            c = byName ? QString::compare(ga.name, gb.name) : QString::compare(ga.wxid, gb.wxid);
            if (desc)
                c = -c;
            if (c == 0)
                c = cmp3(a.day, b.day);
        } else {
            c = cmp3(figure(a), figure(b));
            if (desc)
                c = -c;
            if (c == 0)
                c = cmp3(a.day, b.day);
        }
        if (c == 0)
            c = QString::compare(ga.wxid, gb.wxid);
        return c < 0;
    });

    const int first = qMax(0, offset);
    const int last = limit < 0 ? cells.size() : qMin(cells.size(), first + limit);
    if (first >= last)
        return out;
    if (!byFigure) {
        int from = days, to = -1;
        for (int i = first; i < last; ++i) {
            from = qMin(from, cells.at(i).day);
            to = qMax(to, cells.at(i).day);
        }
        load(db, wxid, groups, start, from, to, grid);
    }
    out.reserve(last - first);
    for (int i = first; i < last; ++i) {
        const Cell& c = cells.at(i);
        const Figures& f = grid.at(c.group, c.day);
        Row r;
        r.date = start.addDays(c.day);
        r.groupWxid = groups.at(c.group).wxid;
        r.groupName = groups.at(c.group).name;
        r.memberNumber = grid.member(c.group, c.day);
        r.inNumber = f.in;
        r.outNumber = f.out;
        r.talkNumber = f.talk;
        r.talkPeopleNumber = f.people;
        out.append(r);
    }
    return out;
}

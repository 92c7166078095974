/*
 * Builds one row per monitored group and day for an account and hands the rows to a sink in the
 * asked order, for one page or a whole export. plan turns the query into a day range and the kept
 * groups, each with its first day in the range, and totalOf counts the rows from that alone.
 * stream picks an order, then reads figures through Chunk, a grid of groups by days that load
 * fills from the live and uploaded-history tables and resolves. skip and left pass by reference
 * through the helpers, so each one goes on with the offset and limit where the previous stopped.
 */
#include "dailyreport.h"

#include "clock.h"
#include "monitoredgroups.h"
#include "storage.h"

#include <QHash>

#include <algorithm>

namespace {

// Cells (group x day) read from the store at a time.
const qint64 kCellBudget = 1 << 16;
// Group filters use a fixed list size (padded) so that only one statement text is prepared.
const int kFilterIds = 64;

// One group's figures for one day. in, out and talk add live and history rows together. people
// holds the live speakers plus uploaded member days, and histPeople holds the group-level history
// figure; load keeps the larger of the two. Both member counts stay -1 while no row was seen,
// which lets load tell a missing count from zero.
struct Figures
{
    qint64 in = 0, out = 0, talk = 0, people = 0;
    qint64 histPeople = 0; // the uploaded day-level speaker figure
    qint64 histMember = -1;
    qint64 liveMember = -1;
    qint64 member = 0; // resolved
};

struct Group
{
    QString wxid, name;
    // Days before this index yield no rows for the group; totalOf and every order skip them.
    int firstDay; // index of the group's first day in the range
};

// plan returns this empty Plan (days 0, no groups) for an unusable range, which gives a total of
// 0.
struct Plan
{
    QDate start;
    int days = 0;
    QVector<Group> groups;
};

// The figures of some groups over days [from, to] of the range.
class Chunk
{
public:
    // One cell per (chunk group, day), stored group-major as position * n + day offset. m_pos
    // gives the position in this chunk's list, not the index in the plan. Example: from 10 and to
    // 12 give n 3, so position 1 on day 11 is cell 4.
    Chunk(const Plan& plan, QVector<int> groups, int from, int to)
        : m_plan(plan), m_groups(std::move(groups)), m_from(from), m_to(to), m_n(to - from + 1)
    {
        m_cells.resize(m_groups.size() * m_n);
        for (int i = 0; i < m_groups.size(); ++i)
            m_pos.insert(plan.groups.at(m_groups.at(i)).wxid, i);
    }

    // Maps a result row's group and day text to its cell. Groups outside the chunk (when load
    // reads without a filter) and days outside [from, to] give null, and the caller drops that
    // row.
    Figures* cell(const QVariant& group, const QVariant& day)
    {
        const auto g = m_pos.constFind(group.toString());
        if (g == m_pos.constEnd())
            return nullptr;
        const int d = int(m_plan.start.daysTo(Clock::parseDate(day.toString())));
        if (d < m_from || d > m_to)
            return nullptr;
        return &m_cells[*g * m_n + (d - m_from)];
    }
    // pos: index in this chunk's group list; day: index in the range
    Figures& at(int pos, int day) { return m_cells[pos * m_n + (day - m_from)]; }
    int pos(const QString& wxid) const { return m_pos.value(wxid, -1); }
    const QVector<int>& groups() const { return m_groups; }
    int from() const { return m_from; }
    int to() const { return m_to; }

private:
    const Plan& m_plan;
    QVector<int> m_groups;
    int m_from, m_to, m_n;
    QVector<Figures> m_cells;
    QHash<QString, int> m_pos;
};

// Reads the chunk's figures and resolves member counts (the count in force when the chunk
// starts, carried forward day by day).
void load(Storage& db, const QString& wxid, const Plan& plan, Chunk& chunk)
{
    // The IN filter is added only when it narrows the read: for at most 64 groups and fewer than
    // the whole plan. Otherwise every group's rows in the span come back, and cell drops the ones
    // it does not hold.
    const bool filter = chunk.groups().size() <= kFilterIds && chunk.groups().size() < plan.groups.size();
    QString in;
    QVariantList ids;
    if (filter) {
        in = QStringLiteral(" AND group_wxid IN (?") + QStringLiteral(", ?").repeated(kFilterIds - 1)
             + QLatin1Char(')');
        // Unused slots repeat the chunk's last group, so 64 values are always bound; groups A, B,
        // C bind A, B, C, C, …, C.
        for (int i = 0; i < kFilterIds; ++i)
            ids << plan.groups.at(chunk.groups().at(qMin(i, chunk.groups().size() - 1))).wxid;
    }
    const QString s = Clock::dateText(plan.start.addDays(chunk.from()));
    const QString e = Clock::dateText(plan.start.addDays(chunk.to()));
    const QVariantList span = QVariantList{wxid, s, e} + ids;
    for (const QVariantList& r : db.select(QStringLiteral(
             "SELECT group_wxid, day, talk_number, talk_people_number FROM talk_daily"
             " WHERE wxid = ? AND day BETWEEN ? AND ?") + in, span))
        if (Figures* f = chunk.cell(r.at(0), r.at(1))) {
            f->talk += r.at(2).toLongLong();
            f->people += r.at(3).toLongLong();
        }
    for (const QVariantList& r : db.select(QStringLiteral(
             "SELECT group_wxid, day, COUNT(*) FROM joins WHERE wxid = ? AND source = 'group'"
             " AND day BETWEEN ? AND ?") + in + QStringLiteral(" GROUP BY group_wxid, day"), span))
        if (Figures* f = chunk.cell(r.at(0), r.at(1)))
            f->in += r.at(2).toLongLong();
    for (const QVariantList& r : db.select(QStringLiteral(
             "SELECT group_wxid, day, COUNT(*) FROM leaves WHERE wxid = ? AND day BETWEEN ? AND ?") + in
             + QStringLiteral(" GROUP BY group_wxid, day"), span))
        if (Figures* f = chunk.cell(r.at(0), r.at(1)))
            f->out += r.at(2).toLongLong();
    // Uploaded history adds to the live in, out and talk counts, but its member and speaker
    // figures are kept apart for the resolution at the end.
    for (const QVariantList& r : db.select(QStringLiteral(
             "SELECT group_wxid, day, member_number, in_number, out_number, talk_number, talk_people_number"
             " FROM h_group_daily WHERE wxid = ? AND day BETWEEN ? AND ?") + in, span))
        if (Figures* f = chunk.cell(r.at(0), r.at(1))) {
            f->histMember = r.at(2).toLongLong();
            f->in += r.at(3).toLongLong();
            f->out += r.at(4).toLongLong();
            f->talk += r.at(5).toLongLong();
            f->histPeople = r.at(6).toLongLong();
        }
    // Uploaded member days of members without a live row that day: with the live speakers,
    // the day's distinct speakers in the member rows.
    for (const QVariantList& r : db.select(QStringLiteral(
             "SELECT group_wxid, day, COUNT(*) FROM h_member_daily h WHERE wxid = ? AND day BETWEEN ? AND ?") + in
             + QStringLiteral(" AND talk_number > 0 AND NOT EXISTS (SELECT 1 FROM talks t WHERE t.wxid = h.wxid"
                              " AND t.group_wxid = h.group_wxid AND t.day = h.day AND t.member_wxid = h.member_wxid)"
                              " GROUP BY group_wxid, day"), span))
        if (Figures* f = chunk.cell(r.at(0), r.at(1)))
            f->people += r.at(2).toLongLong();
    for (const QVariantList& r : db.select(QStringLiteral(
             "SELECT group_wxid, day, member_number FROM member_counts WHERE wxid = ? AND day BETWEEN ? AND ?") + in,
             span))
        if (Figures* f = chunk.cell(r.at(0), r.at(1)))
            f->liveMember = r.at(2).toLongLong();
    QVector<qint64> carried(chunk.groups().size(), -1);
    QString gin = in;
    // The IN text is reused on the act_groups alias. The subquery's day placeholder comes first,
    // so the values bound are s, wxid, then ids.
    gin.replace(QLatin1String("group_wxid"), QLatin1String("g.group_wxid"));
    for (const QVariantList& r : db.select(QStringLiteral(
             "SELECT g.group_wxid, (SELECT m.member_number FROM member_counts m WHERE m.wxid = g.wxid"
             " AND m.group_wxid = g.group_wxid AND m.day < ? ORDER BY m.day DESC LIMIT 1)"
             " FROM act_groups g WHERE g.wxid = ?") + gin, QVariantList{s, wxid} + ids)) {
        const int p = chunk.pos(r.at(0).toString());
        if (p >= 0 && !r.at(1).isNull())
            carried[p] = r.at(1).toLongLong();
    }
    // A live count sets the member figure and carries to later days. A day with no live row but a
    // positive uploaded count shows that count without carrying it. Example: carried 50, then days
    // with nothing, live 55, history 60, nothing give 50, 55, 60, 55. Days before any count show
    // 0.
    for (int p = 0; p < chunk.groups().size(); ++p) {
        qint64 live = carried.at(p);
        for (int d = chunk.from(); d <= chunk.to(); ++d) {
            Figures& f = chunk.at(p, d);
            if (f.liveMember >= 0)
                live = f.liveMember;
            f.member = (f.liveMember < 0 && f.histMember > 0) ? f.histMember : qMax<qint64>(live, 0);
            // The speaker rule of the summaries, for one day.
            f.people = qMax(f.people, f.histPeople);
        }
    }
}

DailyReport::Row makeRow(const Plan& plan, int g, int d, const Figures& f)
{
    DailyReport::Row r;
    r.date = plan.start.addDays(d);
    r.groupWxid = plan.groups.at(g).wxid;
    r.groupName = plan.groups.at(g).name;
    r.memberNumber = f.member;
    r.inNumber = f.in;
    r.outNumber = f.out;
    r.talkNumber = f.talk;
    r.talkPeopleNumber = f.people;
    return r;
}

// Groups and the range after the clamps: the range ends today at the latest and starts no
// earlier than the first monitored group's start (its earliest figure, history included).
Plan plan(Storage& db, const DailyReport::Query& q)
{
    Plan p;
    QDate end = q.end > q.today ? q.today : q.end;
    QDate start = q.start;
    // An invalid date, or a start after the end once the end is clamped to today, returns the
    // empty plan.
    if (!start.isValid() || !end.isValid() || end < start)
        return p;
    struct G { QString wxid, name; QDate from; };
    QVector<G> gs;
    QDate earliest;
    for (const MonitoredGroups::Group& g : MonitoredGroups::read(db, q.wxid)) {
        // Case-insensitive substring match on the group name; an empty filter keeps every group.
        if (!q.nameFilter.isEmpty() && !g.name.contains(q.nameFilter, Qt::CaseInsensitive))
            continue;
        gs.append({g.wxid, g.name, g.start});
        if (g.start.isValid() && (!earliest.isValid() || g.start < earliest))
            earliest = g.start;
    }
    bool anyUndated = false;
    for (const G& g : gs)
        anyUndated = anyUndated || !g.from.isValid();
    // The start moves up to the earliest group start only when every kept group has a start,
    // because an undated group counts from day 0 of the asked range. With no groups, earliest
    // stays invalid and the start is kept.
    if (!anyUndated && earliest.isValid() && earliest > start)
        start = earliest;
    if (end < start)
        return p;
    p.start = start;
    p.days = int(start.daysTo(end)) + 1;
    for (const G& g : gs) {
        // Example: asked range day 1 to day 10, with groups starting on days 3 and 5. The start
        // moves to day 3, days is 8, and the first days are 0 and 2. A group starting after the
        // end gets first >= days and is left out.
        const int first = g.from.isValid() && g.from > start ? int(start.daysTo(g.from)) : 0;
        if (first < p.days)
            p.groups.append({g.wxid, g.name, first});
    }
    return p;
}

// One row per group for each day from its first day; in the example above, 8 + 6 = 14.
qint64 totalOf(const Plan& p)
{
    qint64 t = 0;
    for (const Group& g : p.groups)
        t += p.days - g.firstDay;
    return t;
}

// Group indexes by name, then id.
QVector<int> groupsByName(const Plan& p)
{
    QVector<int> idx(p.groups.size());
    for (int i = 0; i < idx.size(); ++i)
        idx[i] = i;
    // QString::compare is case-sensitive here, and the id tie-break gives groups with distinct ids
    // a fixed order.
    std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) {
        const int c = QString::compare(p.groups.at(a).name, p.groups.at(b).name);
        return c != 0 ? c < 0 : QString::compare(p.groups.at(a).wxid, p.groups.at(b).wxid) < 0;
    });
    return idx;
}

// Rows of the given groups, days outer (ascending or descending) and the groups' order inner.
// Skips whole days before offset without reading them. Returns false when sink stopped.
bool streamDays(Storage& db, const QString& wxid, const Plan& p, const QVector<int>& order, bool desc, qint64& skip,
                qint64& left, const std::function<bool(const DailyReport::Row&)>& sink)
{
    if (order.isEmpty())
        return true;
    // Days before the earliest first day of these groups hold no rows, so the walk never goes past
    // it.
    int minFirst = p.days;
    for (int g : order)
        minFirst = qMin(minFirst, p.groups.at(g).firstDay);
    auto active = [&](int d) {
        int n = 0;
        for (int g : order)
            n += p.groups.at(g).firstDay <= d ? 1 : 0;
        return n;
    };
    // Days per read, so that groups × days stays within kCellBudget; at least one day, even when
    // there are more groups than the budget.
    const int chunkDays = int(qMax<qint64>(1, kCellBudget / order.size()));
    int d = desc ? p.days - 1 : minFirst;
    const int step = desc ? -1 : 1;
    auto inRange = [&](int x) { return x >= minFirst && x < p.days; };
    while (inRange(d) && left != 0) {
        const int n = active(d);
        if (skip >= n) {
            skip -= n;
            d += step;
            continue;
        }
        // Days of this chunk, in order, as far as rows are still wanted.
        int last = d;
        // wanted is the number of rows still needed, offset included. The chunk grows a day at a
        // time until it covers them or reaches chunkDays. Example: left 3, skip 1, two active
        // groups a day: wanted 4 drops to 2 after the first day, then 0, so two days are read.
        // With no limit the chunk is full.
        qint64 wanted = left < 0 ? -1 : left + skip;
        for (int k = 0; k < chunkDays && inRange(last); ++k) {
            if (wanted >= 0) {
                wanted -= active(last);
                if (wanted <= 0)
                    break;
            }
            if (k + 1 < chunkDays && inRange(last + step))
                last += step;
            else
                break;
        }
        // In descending order d is the later day, so the chunk spans from the smaller to the
        // larger day while the rows run from d toward last.
        Chunk chunk(p, order, qMin(d, last), qMax(d, last));
        load(db, wxid, p, chunk);
        for (int x = d;; x += step) {
            for (int i = 0; i < order.size() && left != 0; ++i) {
                const int g = order.at(i);
                if (p.groups.at(g).firstDay > x)
                    continue;
                if (skip > 0) {
                    --skip;
                    continue;
                }
                // i is both the position in order and the position in the chunk, since the chunk
                // was built from order.
                if (!sink(makeRow(p, g, x, chunk.at(i, x))))
                    return false;
                if (left > 0)
                    --left;
            }
            if (x == last)
                break;
        }
        d = last + step;
    }
    return true;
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

qint64 DailyReport::count(Storage& db, const Query& q)
{
    return totalOf(plan(db, q));
}

qint64 DailyReport::stream(Storage& db, const Query& q, qint64 offset, qint64 limit,
                           const std::function<bool(const Row&)>& sink)
{
    const Plan p = plan(db, q);
    const qint64 total = totalOf(p);
    // An offset past the end or a zero limit reads no figures but still reports the total.
    if (total == 0 || limit == 0 || offset >= total)
        return total;
    qint64 skip = qMax<qint64>(0, offset);
    qint64 left = limit < 0 ? -1 : limit;
    const QString& field = q.orderField;
    // Date order; desc only reverses the days, and within a day the groups stay by name, then id.
    const bool byDate = field.isEmpty() || field == QLatin1String("stat_date") || field == QLatin1String("date");
    const bool byName = field == QLatin1String("group_name");
    const bool byId = field == QLatin1String("group_wxid");

    if (byDate) {
        streamDays(db, q.wxid, p, groupsByName(p), q.desc, skip, left, sink);
        return total;
    }

    if (byName || byId) {
        // Groups with equal keys form one class whose rows run by day, then id.
        QVector<int> idx = groupsByName(p);
        auto key = [&](int g) -> const QString& { return byName ? p.groups.at(g).name : p.groups.at(g).wxid; };
        std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) {
            const int c = QString::compare(key(a), key(b));
            return q.desc ? c > 0 : c < 0;
        });
        // Example by name ascending: names B, A, A give the classes [A, A] and [B]. Each class is
        // then resorted by id, so desc only reverses the class order.
        QVector<QVector<int>> classes;
        for (int g : idx) {
            if (classes.isEmpty() || key(classes.last().first()) != key(g))
                classes.append(QVector<int>());
            classes.last().append(g);
        }
        for (QVector<int>& c : classes) {
            std::sort(c.begin(), c.end(), [&](int a, int b) {
                return QString::compare(p.groups.at(a).wxid, p.groups.at(b).wxid) < 0;
            });
        }
        // Consecutive classes are read together, up to the cell budget.
        int i = 0;
        while (i < classes.size() && left != 0) {
            qint64 rows = 0;
            for (int g : classes.at(i))
                rows += p.days - p.groups.at(g).firstDay;
            if (skip >= rows) {
                skip -= rows;
                ++i;
                continue;
            }
            QVector<int> block;
            int j = i;
            // covered starts at minus the offset, so classes are added only until they hold the
            // wanted rows. cells counts full ranges per group because the chunk spans whole days.
            // The first class is always taken, even beyond the budget.
            qint64 cells = 0, covered = -skip;
            while (j < classes.size() && (block.isEmpty() || cells + qint64(classes.at(j).size()) * p.days <= kCellBudget)
                   && (left < 0 || covered < left)) {
                for (int g : classes.at(j)) {
                    block.append(g);
                    covered += p.days - p.groups.at(g).firstDay;
                }
                cells += qint64(classes.at(j).size()) * p.days;
                ++j;
            }
            // Only a first class of several groups can exceed the budget; a single group is read
            // whole, however many days it has.
            if (block.size() == 1 || cells <= kCellBudget) {
                int minFirst = p.days;
                for (int g : block)
                    minFirst = qMin(minFirst, p.groups.at(g).firstDay);
                Chunk chunk(p, block, minFirst, p.days - 1);
                load(db, q.wxid, p, chunk);
                for (int c = i; c < j && left != 0; ++c) {
                    // Rows of a class run day by day, and within a day by id. left is checked in
                    // every loop so reading ends as soon as the limit is met.
                    for (int d = minFirst; d < p.days && left != 0; ++d)
                        for (int g : classes.at(c)) {
                            if (p.groups.at(g).firstDay > d || left == 0)
                                continue;
                            if (skip > 0) {
                                --skip;
                                continue;
                            }
                            if (!sink(makeRow(p, g, d, chunk.at(chunk.pos(p.groups.at(g).wxid), d))))
                                return total;
                            if (left > 0)
                                --left;
                        }
                }
            } else {
                // One class larger than the budget: its rows run like the date order.
                if (!streamDays(db, q.wxid, p, classes.at(i), false, skip, left, sink))
                    return total;
                j = i + 1;
            }
            i = j;
        }
        return total;
    }

    // By a figure: every cell is read (a day span at a time) and the best offset+limit kept.
    struct Cand { int g, d; qint64 key; Figures f; };
    // Only the first offset + limit rows in this order are ever needed, so candidates beyond keep
    // can be dropped; with no limit, every row is kept.
    const qint64 keep = limit < 0 ? total : qMin(total, offset + limit);
    // talk_people_number, and any other field not matched below, sorts by the speakers figure.
    auto figure = [&](const Figures& f) -> qint64 {
        if (field == QLatin1String("member_number")) return f.member;
        if (field == QLatin1String("in_number")) return f.in;
        if (field == QLatin1String("out_number")) return f.out;
        if (field == QLatin1String("talk_number")) return f.talk;
        return f.people;
    };
    // Equal figures go by day ascending, then group id, in both directions, so the order is total.
    auto before = [&](const Cand& a, const Cand& b) {
        if (a.key != b.key)
            return q.desc ? a.key > b.key : a.key < b.key;
        if (a.d != b.d)
            return a.d < b.d;
        return QString::compare(p.groups.at(a.g).wxid, p.groups.at(b.g).wxid) < 0;
    };
    std::vector<Cand> cands;
    // nth_element moves the best keep candidates to the front in no set order, and the rest are
    // cut. trim runs once the list passes twice keep, so the list stays near 2 × keep plus one
    // chunk.
    auto trim = [&] {
        if (qint64(cands.size()) > keep) {
            std::nth_element(cands.begin(), cands.begin() + keep, cands.end(), before);
            cands.resize(size_t(keep));
        }
    };
    QVector<int> all(p.groups.size());
    for (int i = 0; i < all.size(); ++i)
        all[i] = i;
    const int chunkDays = int(qMax<qint64>(1, kCellBudget / all.size()));
    for (int from = 0; from < p.days; from += chunkDays) {
        const int to = qMin(p.days - 1, from + chunkDays - 1);
        Chunk chunk(p, all, from, to);
        load(db, q.wxid, p, chunk);
        for (int i = 0; i < all.size(); ++i)
            for (int d = qMax(from, p.groups.at(i).firstDay); d <= to; ++d) {
                const Figures& f = chunk.at(i, d);
                cands.push_back({i, d, figure(f), f});
            }
        if (qint64(cands.size()) > 2 * keep)
            trim();
    }
    trim();
    std::sort(cands.begin(), cands.end(), before);
    // After the trim the candidates are at most the first keep rows, so starting at skip emits at
    // most limit rows.
    for (qint64 i = skip; i < qint64(cands.size()); ++i)
        if (!sink(makeRow(p, cands.at(size_t(i)).g, cands.at(size_t(i)).d, cands.at(size_t(i)).f)))
            break;
    return total;
}

QVector<DailyReport::Row> DailyReport::build(Storage& db, const QString& wxid, QDate start, QDate end, QDate today,
                                             const QString& nameFilter, const QString& orderField, bool desc,
                                             int offset, int limit, int* total)
{
    QVector<Row> out;
    const Query q{wxid, start, end, today, nameFilter, orderField, desc};
    const qint64 t = stream(db, q, offset, limit, [&](const Row& r) {
        out.append(r);
        return true;
    });
    if (total)
        *total = int(qMin<qint64>(t, INT_MAX));
    return out;
}

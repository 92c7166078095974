#include "reportfigures.h"

#include "clock.h"
#include "daterange.h"
#include "groupsummary.h"
#include "monitoredgroups.h"
#include "storage.h"
#include "talkmonths.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QSet>
#include <QtAlgorithms>

#include <algorithm>
#include <functional>

namespace {

QString dayText(const QDate& d)
{
    return Clock::dateText(d);
}

struct Group
{
    QString id;
    QString name;
};

// Monitored groups in the order they were added.
QVector<Group> monitoredGroups(Storage& db, const QString& wxid)
{
    QVector<Group> out;
    for (const MonitoredGroups::Group& g : MonitoredGroups::read(db, wxid))
        out.append({g.wxid, g.name});
    return out;
}

// A JSON string literal.
QByteArray jsonString(const QString& text)
{
    const QByteArray a = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return a.mid(1, a.size() - 2);
}

void appendNumbers(QByteArray& out, const QVector<qint64>& values)
{
    out += '[';
    for (int i = 0; i < values.size(); ++i) {
        if (i)
            out += ',';
        out += QByteArray::number(values.at(i));
    }
    out += ']';
}

double share(int count, int size)
{
    return size > 0 ? qRound(10000.0 * count / size) / 10000.0 : 0.0;
}

struct Leader
{
    QString id;
    qint64 talk = 0;
};

// The range's messages per member over the monitored groups: whole months from the month rows,
// the days before and after them from the member rows (live talks and uploaded days); only of
// the members `ids` when given. Appends its values to binds.
QString memberSumsSql(const TalkMonths::Cover& cover, const QString& wxid, const QVariantList& ids, QVariantList* binds)
{
    const QString in = QStringLiteral(" IN (?") + QStringLiteral(", ?").repeated(ids.size() - 1) + QLatin1Char(')');
    QStringList parts;
    if (cover.hasWhole()) {
        // The group test is kept off the group index ("|| ''"), so that the rows are read in
        // member order from the key, not looked up one by one from the index.
        parts << QStringLiteral("SELECT s.member_wxid, s.talk_number AS n FROM talk_months s WHERE s.wxid = ?")
                     + (ids.isEmpty() ? QString() : QStringLiteral(" AND s.member_wxid") + in)
                     + QStringLiteral(" AND s.month BETWEEN ? AND ? AND s.group_wxid || '' IN"
                                      " (SELECT group_wxid FROM act_groups WHERE wxid = ?)");
        *binds << wxid << ids << cover.wholeFrom << cover.wholeTo << wxid;
    }
    // The members are a test on the day rows read, not a key of the read: PostgreSQL would scan
    // the days once per listed member.
    const QString only = ids.isEmpty() ? QString() : QStringLiteral(" AND %1.member_wxid || ''") + in;
    for (const auto& span : cover.partial) {
        const QString s = dayText(span.first), e = dayText(span.second);
        parts << QStringLiteral("SELECT t.member_wxid, t.talk_number AS n FROM act_groups g JOIN talks t ON t.wxid = g.wxid"
                                " AND t.group_wxid = g.group_wxid AND t.day BETWEEN ? AND ?")
                     + only.arg(QLatin1Char('t'))
                     + QStringLiteral(" WHERE g.wxid = ? UNION ALL SELECT h.member_wxid, h.talk_number FROM act_groups g"
                                      " JOIN h_member_daily h ON h.wxid = g.wxid AND h.group_wxid = g.group_wxid"
                                      " AND h.day BETWEEN ? AND ? AND h.talk_number > 0")
                     + only.arg(QLatin1Char('h')) + QStringLiteral(" WHERE g.wxid = ?");
        *binds << s << e << ids << wxid << s << e << ids << wxid;
    }
    return QStringLiteral("SELECT member_wxid, SUM(n) FROM (%1) u GROUP BY member_wxid")
        .arg(parts.join(QStringLiteral(" UNION ALL ")));
}

// Every member's messages of the range, the most first (then by id).
QVector<Leader> leadersByScan(Storage& db, const QString& wxid, const TalkMonths::Cover& cover, int limit)
{
    QVariantList binds;
    const QString sql = memberSumsSql(cover, wxid, {}, &binds) + QStringLiteral(" ORDER BY 2 DESC, 1 LIMIT ?");
    QVector<Leader> out;
    for (const Row& r : db.select(sql, binds << limit))
        out.append({r.at(0).toString(), r.at(1).toLongLong()});
    return out;
}

// The same from the members with most messages overall: no range holds more of a member's
// messages than their total, so once `limit` members of those read have more in the range than
// the total of any member not read yet, the others cannot be among the leaders. Reads a page of
// members at a time; false when a few pages did not settle it.
bool leadersByBound(Storage& db, const QString& wxid, const TalkMonths::Cover& cover, int limit, QVector<Leader>* out)
{
    const int kPage = 64, kPages = 4;
    // A fixed number of places (the last id repeated), so one statement text serves.
    auto padded = [&](QVariantList ids) {
        while (!ids.isEmpty() && ids.size() < kPage)
            ids << ids.last();
        return ids;
    };
    // All pages in one read: the totals have no index by messages (it would cost every write),
    // so each read sorts the account's totals.
    const Rows top = db.select(QStringLiteral("SELECT member_wxid, talk_number FROM member_totals WHERE wxid = ?"
                                              " ORDER BY talk_number DESC, member_wxid LIMIT ?"),
                               {wxid, kPage * kPages});
    QHash<QString, qint64> talk;
    for (int page = 0; page < kPages; ++page) {
        const Rows candidates = top.mid(page * kPage, kPage);
        QVariantList ids;
        for (const Row& r : candidates) {
            ids << r.at(0);
            talk.insert(r.at(0).toString(), 0);
        }
        if (!ids.isEmpty()) {
            QVariantList binds;
            const QString sql = memberSumsSql(cover, wxid, padded(ids), &binds);
            for (const Row& r : db.select(sql, binds))
                talk[r.at(0).toString()] = r.at(1).toLongLong();
        }
        QVector<qint64> values;
        for (qint64 v : qAsConst(talk))
            if (v > 0)
                values << v;
        std::sort(values.begin(), values.end(), std::greater<qint64>());
        const bool allRead = candidates.size() < kPage;
        const qint64 bound = allRead ? 0 : candidates.last().at(1).toLongLong();
        if (!allRead && (values.size() < limit || values.at(limit - 1) <= bound))
            continue;
        // Settled: the leaders are the members with at least the last leader's messages, in the
        // store's order of ids among equals.
        const qint64 least = values.isEmpty() ? 1 : values.at(qMin(limit, values.size()) - 1);
        QVariantList chosen;
        for (auto it = talk.cbegin(); it != talk.cend(); ++it)
            if (it.value() > 0 && it.value() >= least)
                chosen << it.key();
        if (chosen.size() > kPage)
            return false;
        out->clear();
        if (chosen.isEmpty())
            return true;
        for (const Row& r : db.select(QStringLiteral("SELECT member_wxid FROM member_totals WHERE wxid = ? AND member_wxid IN (?")
                                          + QStringLiteral(", ?").repeated(kPage - 1) + QStringLiteral(") ORDER BY 1"),
                                      QVariantList{wxid} + padded(chosen)))
            out->append({r.at(0).toString(), talk.value(r.at(0).toString())});
        std::stable_sort(out->begin(), out->end(), [](const Leader& a, const Leader& b) { return a.talk > b.talk; });
        out->resize(qMin(limit, out->size()));
        return true;
    }
    return false;
}

} // namespace

QByteArray ReportFigures::daily(Storage& db, const QString& wxid, const QDate& start, const QDate& end,
                                const QDate& today)
{
    const QVector<Group> groups = monitoredGroups(db, wxid);
    // Looked up by pieces of the aggregated text, which point into it.
    QHash<QStringRef, int> groupIndex;
    for (int i = 0; i < groups.size(); ++i)
        groupIndex.insert(QStringRef(&groups.at(i).id), i);
    const int days = int(start.daysTo(end)) + 1;
    QHash<QString, int> dayIndex;
    for (int d = 0; d < days; ++d)
        dayIndex.insert(dayText(start.addDays(d)), d);
    QVector<QVector<qint64>> perGroup(groups.size(), QVector<qint64>(days, 0));
    QVector<QVector<qint64>> livePeople(groups.size(), QVector<qint64>(days, 0));
    QVector<qint64> talk(days, 0), joins(days, 0), leaves(days, 0), speakers(days, 0);
    // The figures of the daily rows (/group-stat/daily) added per day: days after today have
    // none.
    const QString s = dayText(start), e = dayText(qMin(end, today));
    auto cellOf = [&](const QVariant& group, const QString& day, int* g, int* d) {
        const QString id = group.toString();
        const auto gi = groupIndex.constFind(QStringRef(&id));
        const auto di = dayIndex.constFind(day);
        if (gi == groupIndex.constEnd() || di == dayIndex.constEnd())
            return false;
        *g = *gi;
        *d = *di;
        return true;
    };

    // Live messages and speakers of each group and day, one row per day holding its groups'
    // ids, messages and speakers as three aggregated texts in the same order: a year is 365
    // rows rather than 100,000, read in the key's day order without sorting. The ids are
    // separated by a control character; a day whose ids hold it (the lists then differ in
    // length) is read again as rows.
    const QString concat = db.dialect() == Storage::Dialect::Postgres ? QStringLiteral("string_agg")
                                                                     : QStringLiteral("group_concat");
    const QChar kSep(0x1f);
    auto addCell = [&](int g, int d, qint64 n, qint64 people) {
        perGroup[g][d] += n;
        livePeople[g][d] += people;
    };
    for (const Row& r : db.select(QStringLiteral("SELECT day, %1(group_wxid, ?), %1(CAST(talk_number AS TEXT), ','),"
                                                 " %1(CAST(talk_people_number AS TEXT), ',') FROM talk_daily"
                                                 " WHERE wxid = ? AND day BETWEEN ? AND ? GROUP BY day")
                                      .arg(concat),
                                  {QString(kSep), wxid, s, e})) {
        const int d = dayIndex.value(r.at(0).toString(), -1);
        if (d < 0)
            continue;
        const QString ids = r.at(1).toString(), ns = r.at(2).toString(), ps = r.at(3).toString();
        const QVector<QStringRef> idList = ids.splitRef(kSep), nList = ns.splitRef(QLatin1Char(',')),
                                  pList = ps.splitRef(QLatin1Char(','));
        if (idList.size() == nList.size() && nList.size() == pList.size()) {
            for (int i = 0; i < idList.size(); ++i) {
                const auto gi = groupIndex.constFind(idList.at(i));
                if (gi != groupIndex.constEnd())
                    addCell(*gi, d, nList.at(i).toLongLong(), pList.at(i).toLongLong());
            }
            continue;
        }
        int g = 0, day = 0;
        for (const Row& c : db.select(QStringLiteral("SELECT group_wxid, talk_number, talk_people_number FROM talk_daily"
                                                     " WHERE wxid = ? AND day = ?"),
                                      {wxid, r.at(0)}))
            if (cellOf(c.at(0), r.at(0).toString(), &g, &day))
                addCell(g, day, c.at(1).toLongLong(), c.at(2).toLongLong());
    }
    // Uploaded history: group days, and member days of members without a live row that day.
    QHash<qint64, qint64> histPeople, extraPeople; // cell (group * days + day) ->
    int g = 0, d = 0;
    for (const Row& r : db.select(QStringLiteral("SELECT group_wxid, day, talk_number, in_number, out_number,"
                                                 " talk_people_number FROM h_group_daily"
                                                 " WHERE wxid = ? AND day BETWEEN ? AND ?"),
                                  {wxid, s, e})) {
        if (!cellOf(r.at(0), r.at(1).toString(), &g, &d))
            continue;
        perGroup[g][d] += r.at(2).toLongLong();
        joins[d] += r.at(3).toLongLong();
        leaves[d] += r.at(4).toLongLong();
        histPeople[qint64(g) * days + d] = r.at(5).toLongLong();
    }
    for (const Row& r : db.select(QStringLiteral("SELECT group_wxid, day, COUNT(*) FROM h_member_daily h"
                                                 " WHERE wxid = ? AND day BETWEEN ? AND ? AND talk_number > 0"
                                                 " AND NOT EXISTS (SELECT 1 FROM talks t WHERE t.wxid = h.wxid"
                                                 " AND t.group_wxid = h.group_wxid AND t.day = h.day"
                                                 " AND t.member_wxid = h.member_wxid) GROUP BY group_wxid, day"),
                                  {wxid, s, e}))
        if (cellOf(r.at(0), r.at(1).toString(), &g, &d))
            extraPeople[qint64(g) * days + d] = r.at(2).toLongLong();
    // Live joins and leaves per day over the monitored groups.
    auto perDay = [&](QVector<qint64>& into, const QString& sql) {
        for (const Row& r : db.select(sql, {wxid, s, e, wxid})) {
            const int day = dayIndex.value(r.at(0).toString(), -1);
            if (day >= 0)
                into[day] += r.at(1).toLongLong();
        }
    };
    perDay(joins, QStringLiteral("SELECT day, COUNT(*) FROM joins WHERE wxid = ? AND source = 'group' AND day BETWEEN ? AND ?"
                                 " AND group_wxid IN (SELECT group_wxid FROM act_groups WHERE wxid = ?) GROUP BY day"));
    perDay(leaves, QStringLiteral("SELECT day, COUNT(*) FROM leaves WHERE wxid = ? AND day BETWEEN ? AND ?"
                                  " AND group_wxid IN (SELECT group_wxid FROM act_groups WHERE wxid = ?) GROUP BY day"));

    // A day's speakers: each group's figure of the day (the speaker rule for one day) added.
    for (int i = 0; i < groups.size(); ++i)
        for (int day = 0; day < days; ++day) {
            talk[day] += perGroup[i][day];
            speakers[day] += livePeople[i][day];
        }
    QSet<qint64> corrected;
    auto correct = [&](qint64 cell) {
        if (corrected.contains(cell))
            return;
        corrected.insert(cell);
        const int gi = int(cell / days), day = int(cell % days);
        const qint64 live = livePeople[gi][day] + extraPeople.value(cell);
        speakers[day] += qMax(live, histPeople.value(cell)) - livePeople[gi][day];
    };
    for (auto it = histPeople.cbegin(); it != histPeople.cend(); ++it)
        correct(it.key());
    for (auto it = extraPeople.cbegin(); it != extraPeople.cend(); ++it)
        correct(it.key());

    // Written directly: a year of 300 groups is 110,000 numbers, which a QJsonDocument holds
    // as as many values first.
    QByteArray out;
    out.reserve(64 + days * 16 + groups.size() * (days * 4 + 128));
    out += "{\"days\":[";
    for (int day = 0; day < days; ++day) {
        if (day)
            out += ',';
        out += '"' + dayText(start.addDays(day)).toLatin1() + '"';
    }
    out += "],\"end_date\":\"" + dayText(end).toLatin1() + "\",\"groups\":[";
    for (int i = 0; i < groups.size(); ++i) {
        if (i)
            out += ',';
        out += "{\"group_name\":" + jsonString(groups.at(i).name) + ",\"group_wxid\":" + jsonString(groups.at(i).id)
               + ",\"talk\":";
        appendNumbers(out, perGroup.at(i));
        out += '}';
    }
    out += "],\"joins\":";
    appendNumbers(out, joins);
    out += ",\"leaves\":";
    appendNumbers(out, leaves);
    out += ",\"speakers\":";
    appendNumbers(out, speakers);
    out += ",\"start_date\":\"" + dayText(start).toLatin1() + "\",\"talk\":";
    appendNumbers(out, talk);
    out += '}';
    return out;
}

QJsonObject ReportFigures::top(Storage& db, const QString& wxid, const QDate& start, const QDate& end, int limit)
{
    const QVector<Group> groups = monitoredGroups(db, wxid);
    DateRange range;
    range.all = false;
    range.start = start;
    range.end = end;
    const QHash<QString, GroupSummary::Figures> sums = GroupSummary::read(db, wxid, range);
    QVector<QJsonObject> rows;
    for (const Group& g : groups) {
        const GroupSummary::Figures x = sums.value(g.id);
        rows.append(QJsonObject{{QStringLiteral("group_wxid"), g.id},
                                {QStringLiteral("group_name"), g.name},
                                {QStringLiteral("talk_number"), double(x.talk)},
                                {QStringLiteral("talk_people_number"), double(x.people)},
                                {QStringLiteral("members_in_range"), double(x.membersInRange)},
                                {QStringLiteral("in_number"), double(x.in)},
                                {QStringLiteral("out_number"), double(x.out)}});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value(QStringLiteral("talk_number")).toDouble() > b.value(QStringLiteral("talk_number")).toDouble();
    });
    QJsonArray groupList;
    for (int i = 0; i < rows.size() && i < limit; ++i)
        groupList.append(rows.at(i));

    // The leaders by messages over all monitored groups.
    const TalkMonths::Cover cover = TalkMonths::cover(start, end);
    QVector<Leader> top;
    if (!leadersByBound(db, wxid, cover, limit, &top))
        top = leadersByScan(db, wxid, cover, limit);
    QStringList leaders;
    QVector<qint64> leaderTalk;
    for (const Leader& l : qAsConst(top)) {
        leaders << l.id;
        leaderTalk << l.talk;
    }
    // Their distinct days and groups from their month rows of the range: a day counts once over
    // the groups (the bits of a month OR-ed), a group once over the months.
    QHash<QString, QPair<qint64, qint64>> spread; // member -> (active days, groups)
    if (!leaders.isEmpty()) {
        // A fixed number of places (the last leader repeated), so one statement text serves.
        QVariantList ids;
        for (int i = 0; i < limit; ++i)
            ids << leaders.at(qMin(i, leaders.size() - 1));
        const qint64 all = TalkMonths::kAllDays;
        QHash<QString, QHash<QString, qint64>> days; // member -> month -> bits
        QHash<QString, QSet<QString>> groupsOf;
        for (const Row& r : db.select(QStringLiteral("SELECT member_wxid, month, group_wxid, day_bits FROM talk_months"
                                                     " WHERE wxid = ? AND member_wxid IN (?")
                                          + QStringLiteral(", ?").repeated(limit - 1)
                                          + QStringLiteral(") AND month BETWEEN ? AND ? AND group_wxid || '' IN"
                                                           " (SELECT group_wxid FROM act_groups WHERE wxid = ?)"),
                                      QVariantList{wxid} + ids + QVariantList{cover.firstMonth, cover.lastMonth, wxid})) {
            const QString member = r.at(0).toString(), month = r.at(1).toString();
            const qint64 mask = month == cover.firstMonth ? cover.firstMask
                                : month == cover.lastMonth ? cover.lastMask : all;
            const qint64 bits = r.at(3).toLongLong() & mask;
            if (bits == 0)
                continue;
            days[member][month] |= bits;
            groupsOf[member].insert(r.at(2).toString());
        }
        for (const QString& m : qAsConst(leaders)) {
            qint64 n = 0;
            for (qint64 bits : days.value(m))
                n += qPopulationCount(quint64(bits));
            spread.insert(m, {n, groupsOf.value(m).size()});
        }
    }
    QJsonArray members;
    for (int i = 0; i < leaders.size(); ++i)
        members.append(QJsonObject{{QStringLiteral("member_wxid"), leaders.at(i)},
                                   {QStringLiteral("talk_number"), double(leaderTalk.at(i))},
                                   {QStringLiteral("active_day_number"), double(spread.value(leaders.at(i)).first)},
                                   {QStringLiteral("group_number"), double(spread.value(leaders.at(i)).second)}});
    return QJsonObject{{QStringLiteral("groups"), groupList}, {QStringLiteral("members"), members}};
}

QJsonObject ReportFigures::retention(Storage& db, const QString& wxid, const QDate& today, int weeks)
{
    const QDate first = weekStart(today).addDays(-7 * (weeks - 1));
    QSet<QString> monitored;
    for (const Group& g : monitoredGroups(db, wxid))
        monitored.insert(g.id);
    auto events = [&](const QString& sql) {
        QVector<MemberEvent> out;
        for (const Row& r : db.select(sql, {wxid, dayText(first), wxid, dayText(first)})) {
            if (monitored.contains(r.at(0).toString()))
                out.append({r.at(0).toString(), r.at(1).toString(), r.at(2).toString()});
        }
        return out;
    };
    const QVector<MemberEvent> joins = events(QStringLiteral(
        "SELECT group_wxid, member_wxid, ctime FROM joins WHERE wxid = ? AND source = 'group' AND day >= ?"
        " UNION ALL SELECT group_wxid, member_wxid, ctime FROM h_joins WHERE wxid = ? AND day >= ?"));
    // Leaves and talks matter only for members who joined in the window (cohorts() keeps those
    // of the leaves): the window's leaves are few, its talks many, so talks are read by a seek
    // per join into the month rows, the days taken from the bits. A member who joined twice is
    // read twice; the days are a set.
    const QVariantList window{wxid, dayText(first), wxid, dayText(first)};
    QVector<MemberEvent> leaves;
    for (const Row& r : db.select(QStringLiteral("SELECT group_wxid, member_wxid, ctime FROM leaves WHERE wxid = ? AND day >= ?"
                                                 " UNION ALL SELECT group_wxid, member_wxid, ctime FROM h_leaves"
                                                 " WHERE wxid = ? AND day >= ?"),
                                  window))
        if (monitored.contains(r.at(0).toString()))
            leaves.append({r.at(0).toString(), r.at(1).toString(), r.at(2).toString()});
    QVector<TalkDay> talks;
    const QString month = TalkMonths::month(first);
    for (const Row& r : db.select(QStringLiteral(
                                      "SELECT s.group_wxid, s.member_wxid, s.month, s.day_bits FROM joins j JOIN talk_months s"
                                      " ON s.wxid = j.wxid AND s.member_wxid = j.member_wxid AND s.month >= ?"
                                      " AND s.group_wxid = j.group_wxid WHERE j.wxid = ? AND j.source = 'group' AND j.day >= ?"
                                      " UNION ALL SELECT s.group_wxid, s.member_wxid, s.month, s.day_bits FROM h_joins j"
                                      " JOIN talk_months s ON s.wxid = j.wxid AND s.member_wxid = j.member_wxid"
                                      " AND s.month >= ? AND s.group_wxid = j.group_wxid WHERE j.wxid = ? AND j.day >= ?"),
                                  {month, wxid, dayText(first), month, wxid, dayText(first)})) {
        const QString group = r.at(0).toString();
        if (!monitored.contains(group))
            continue;
        const QDate monthStart = Clock::parseDate(r.at(2).toString() + QStringLiteral("-01"));
        const qint64 bits = r.at(3).toLongLong();
        for (int d = 0; d < 31; ++d) {
            const QDate day = monthStart.addDays(d);
            if ((bits >> d & 1) && day >= first)
                talks.append({group, r.at(1).toString(), day});
        }
    }
    return cohorts(joins, leaves, talks, today, weeks);
}

QJsonObject ReportFigures::cohorts(const QVector<MemberEvent>& joins, const QVector<MemberEvent>& leaves,
                                   const QVector<TalkDay>& talks, const QDate& today, int weeks)
{
    const QDate first = weekStart(today).addDays(-7 * (weeks - 1));
    const QString firstText = dayText(first);
    auto key = [](const QString& g, const QString& m) { return g + QLatin1Char('\n') + m; };

    // Per pair: the first join in the window and every join (true) and leave (false) by time.
    QHash<QString, QString> firstJoin;
    QHash<QString, QVector<QPair<QString, bool>>> history;
    for (const MemberEvent& j : joins) {
        if (j.time.left(10) < firstText)
            continue;
        const QString k = key(j.group, j.member);
        auto it = firstJoin.find(k);
        if (it == firstJoin.end())
            firstJoin.insert(k, j.time);
        else if (j.time < *it)
            *it = j.time;
        history[k].append({j.time, true});
    }
    for (const MemberEvent& l : leaves) {
        const QString k = key(l.group, l.member);
        if (firstJoin.contains(k))
            history[k].append({l.time, false});
    }
    QHash<QString, QSet<qint64>> talkWeeks; // weeks (offset from `first`) with messages on or after the join day
    for (const TalkDay& t : talks) {
        const QString k = key(t.group, t.member);
        const auto j = firstJoin.constFind(k);
        if (j == firstJoin.constEnd() || !t.day.isValid() || dayText(t.day) < j->left(10) || t.day > today)
            continue;
        talkWeeks[k].insert(first.daysTo(t.day) / 7);
    }

    struct Cohort
    {
        int size = 0;
        QVector<int> retained, spoke;
    };
    QVector<Cohort> cohorts(weeks);
    for (int c = 0; c < weeks; ++c) {
        cohorts[c].retained.fill(0, weeks - c);
        cohorts[c].spoke.fill(0, weeks - c);
    }
    // The end of each week, as the events' time text (formatted once, not per pair and week).
    QVector<QString> weekEnds(weeks);
    for (int w = 0; w < weeks; ++w)
        weekEnds[w] = dayText(first.addDays(7 * w + 6)) + QStringLiteral(" 23:59:59");
    for (auto it = firstJoin.cbegin(); it != firstJoin.cend(); ++it) {
        const QDate joinDay = Clock::parseDate(it->left(10));
        const int c = int(first.daysTo(joinDay) / 7);
        if (c < 0 || c >= weeks)
            continue;
        Cohort& cohort = cohorts[c];
        ++cohort.size;
        QVector<QPair<QString, bool>> events = history.value(it.key());
        // A join and a leave at the same second: the leave is taken as later.
        std::sort(events.begin(), events.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : a.second && !b.second;
        });
        const QSet<qint64> spokeWeeks = talkWeeks.value(it.key());
        // The events from the first join on, swept once along the weeks: the latest one up to a
        // week's end says whether the member is in the group.
        int next = 0;
        while (next < events.size() && events.at(next).first < *it)
            ++next;
        bool inGroup = false;
        for (int k = 0; c + k < weeks; ++k) {
            const QString& weekEnd = weekEnds.at(c + k);
            for (; next < events.size() && events.at(next).first <= weekEnd; ++next)
                inGroup = events.at(next).second;
            if (inGroup)
                ++cohort.retained[k];
            if (spokeWeeks.contains(c + k))
                ++cohort.spoke[k];
        }
    }

    QJsonArray list;
    for (int c = 0; c < weeks; ++c) {
        const Cohort& x = cohorts.at(c);
        QJsonArray retained, spoke, retainedShare, spokeShare;
        for (int k = 0; k < x.retained.size(); ++k) {
            retained.append(x.retained.at(k));
            spoke.append(x.spoke.at(k));
            retainedShare.append(share(x.retained.at(k), x.size));
            spokeShare.append(share(x.spoke.at(k), x.size));
        }
        list.append(QJsonObject{{QStringLiteral("week_start"), dayText(first.addDays(7 * c))},
                                {QStringLiteral("size"), x.size},
                                {QStringLiteral("retained"), retained},
                                {QStringLiteral("spoke"), spoke},
                                {QStringLiteral("retained_share"), retainedShare},
                                {QStringLiteral("spoke_share"), spokeShare}});
    }
    return QJsonObject{{QStringLiteral("weeks"), weeks}, {QStringLiteral("cohorts"), list}};
}

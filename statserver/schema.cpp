#include "schema.h"

#include "groupmonths.h"
#include "storage.h"
#include "talkmonths.h"

#include <QStringList>

namespace {

// Version 1. Days are "yyyy-MM-dd" and times "yyyy-MM-dd HH:mm:ss" text in the server's zone,
// which compare correctly as text on both databases.
const char* const kV1[] = {
    "CREATE TABLE api_tokens (token_hash TEXT PRIMARY KEY, wxid TEXT NOT NULL, created_at TEXT NOT NULL)",
    "CREATE TABLE account_locks (wxid TEXT PRIMARY KEY, n BIGINT NOT NULL)",
    "CREATE TABLE idempotency (wxid TEXT NOT NULL, idem_key TEXT NOT NULL, body_hash TEXT NOT NULL,"
    " answer TEXT NOT NULL, created_epoch BIGINT NOT NULL, PRIMARY KEY (wxid, idem_key))",

    // activity: monitored groups and live data
    "CREATE TABLE act_groups (wxid TEXT NOT NULL, group_wxid TEXT NOT NULL, start_date TEXT NOT NULL,"
    " seq BIGINT NOT NULL, PRIMARY KEY (wxid, group_wxid))",
    "CREATE TABLE group_names (wxid TEXT NOT NULL, group_wxid TEXT NOT NULL, group_name TEXT NOT NULL,"
    " PRIMARY KEY (wxid, group_wxid))",
    "CREATE TABLE member_counts (wxid TEXT NOT NULL, group_wxid TEXT NOT NULL, day TEXT NOT NULL,"
    " member_number BIGINT NOT NULL, PRIMARY KEY (wxid, group_wxid, day))",
    "CREATE INDEX member_counts_group ON member_counts (wxid, group_wxid, day, member_number)",
    "CREATE INDEX member_counts_day ON member_counts (wxid, day, group_wxid, member_number)",
    "CREATE TABLE talks (wxid TEXT NOT NULL, group_wxid TEXT NOT NULL, day TEXT NOT NULL, member_wxid TEXT NOT NULL,"
    " talk_number BIGINT NOT NULL, first_time TEXT NOT NULL, last_time TEXT NOT NULL,"
    " PRIMARY KEY (wxid, group_wxid, day, member_wxid))",
    "CREATE INDEX talks_member ON talks (wxid, group_wxid, member_wxid)",
    // Range summaries over all groups read only the range's days. Rows exist only for members
    // with messages (talk_number > 0), so speaker queries need no other column.
    "CREATE INDEX talks_day ON talks (wxid, day, group_wxid, member_wxid)",
    "CREATE TABLE talk_daily (wxid TEXT NOT NULL, group_wxid TEXT NOT NULL, day TEXT NOT NULL,"
    " talk_number BIGINT NOT NULL, talk_people_number BIGINT NOT NULL, PRIMARY KEY (wxid, day, group_wxid))",
    "CREATE TABLE talk_members (wxid TEXT NOT NULL, group_wxid TEXT NOT NULL, member_wxid TEXT NOT NULL,"
    " PRIMARY KEY (wxid, group_wxid, member_wxid))",
    "CREATE TABLE talk_totals (wxid TEXT NOT NULL, group_wxid TEXT NOT NULL, talk_number BIGINT NOT NULL,"
    " talk_people_number BIGINT NOT NULL, PRIMARY KEY (wxid, group_wxid))",
    "CREATE TABLE joins (wxid TEXT NOT NULL, group_wxid TEXT NOT NULL, day TEXT NOT NULL, member_wxid TEXT NOT NULL,"
    " invite_wxid TEXT NOT NULL, source TEXT NOT NULL, ctime TEXT NOT NULL)",
    "CREATE INDEX joins_group ON joins (wxid, group_wxid, source, day)",
    "CREATE INDEX joins_day ON joins (wxid, source, day, group_wxid)",
    "CREATE TABLE leaves (wxid TEXT NOT NULL, group_wxid TEXT NOT NULL, day TEXT NOT NULL, member_wxid TEXT NOT NULL,"
    " member_name TEXT NOT NULL, ctime TEXT NOT NULL)",
    "CREATE INDEX leaves_group ON leaves (wxid, group_wxid, day)",
    "CREATE INDEX leaves_day ON leaves (wxid, day, group_wxid)",

    // invitation monitoring
    "CREATE TABLE inv_groups (wxid TEXT NOT NULL, group_wxid TEXT NOT NULL, seq BIGINT NOT NULL,"
    " PRIMARY KEY (wxid, group_wxid))",

    // uploaded history, kept apart from live data
    "CREATE TABLE h_group_daily (wxid TEXT NOT NULL, group_wxid TEXT NOT NULL, day TEXT NOT NULL,"
    " member_number BIGINT NOT NULL, in_number BIGINT NOT NULL, out_number BIGINT NOT NULL,"
    " talk_number BIGINT NOT NULL, talk_people_number BIGINT NOT NULL, PRIMARY KEY (wxid, group_wxid, day))",
    "CREATE INDEX h_group_daily_day ON h_group_daily (wxid, day)",
    "CREATE TABLE h_members (wxid TEXT NOT NULL, group_wxid TEXT NOT NULL, member_wxid TEXT NOT NULL,"
    " in_time TEXT NOT NULL, first_talk_time TEXT NOT NULL, last_talk_time TEXT NOT NULL,"
    " PRIMARY KEY (wxid, group_wxid, member_wxid))",
    "CREATE TABLE h_member_daily (wxid TEXT NOT NULL, group_wxid TEXT NOT NULL, day TEXT NOT NULL,"
    " member_wxid TEXT NOT NULL, talk_number BIGINT NOT NULL, PRIMARY KEY (wxid, group_wxid, day, member_wxid))",
    "CREATE TABLE h_leaves (wxid TEXT NOT NULL, group_wxid TEXT NOT NULL, member_wxid TEXT NOT NULL,"
    " ctime TEXT NOT NULL, day TEXT NOT NULL, PRIMARY KEY (wxid, group_wxid, member_wxid, ctime))",
    "CREATE TABLE h_joins (wxid TEXT NOT NULL, group_wxid TEXT NOT NULL, member_wxid TEXT NOT NULL,"
    " ctime TEXT NOT NULL, invite_wxid TEXT NOT NULL, day TEXT NOT NULL,"
    " PRIMARY KEY (wxid, group_wxid, member_wxid, ctime))",
    "CREATE TABLE h_inv_pairs (wxid TEXT NOT NULL, group_wxid TEXT NOT NULL, invite_wxid TEXT NOT NULL,"
    " member_wxid TEXT NOT NULL, PRIMARY KEY (wxid, group_wxid, invite_wxid, member_wxid))",
    "CREATE TABLE h_inv_sums (wxid TEXT NOT NULL, group_wxid TEXT NOT NULL, invite_wxid TEXT NOT NULL,"
    " invite_number BIGINT NOT NULL, invite_people_number BIGINT NOT NULL,"
    " PRIMARY KEY (wxid, group_wxid, invite_wxid))",
    "CREATE TABLE h_inv_details (wxid TEXT NOT NULL, group_wxid TEXT NOT NULL, invite_wxid TEXT NOT NULL,"
    " member_wxid TEXT NOT NULL, ctime TEXT NOT NULL, PRIMARY KEY (wxid, group_wxid, invite_wxid, member_wxid, ctime))",

    // settings, exports, usage counters
    "CREATE TABLE configs (wxid TEXT NOT NULL, config_name TEXT NOT NULL, config_value TEXT NOT NULL,"
    " PRIMARY KEY (wxid, config_name))",
    "CREATE TABLE export_jobs (task_id TEXT PRIMARY KEY, wxid TEXT NOT NULL, params TEXT NOT NULL,"
    " status BIGINT NOT NULL, percent BIGINT NOT NULL, runner TEXT NOT NULL, claimed_epoch BIGINT NOT NULL,"
    " file_key TEXT NOT NULL,"
    " content TEXT NOT NULL, created_epoch BIGINT NOT NULL, ready_epoch BIGINT NOT NULL, message TEXT NOT NULL)",
    "CREATE INDEX export_jobs_file ON export_jobs (file_key)",
    "CREATE TABLE usage_counters (module TEXT NOT NULL, field TEXT NOT NULL, day TEXT NOT NULL,"
    " num BIGINT NOT NULL, PRIMARY KEY (module, field, day))",
};

// Version 2: export files are written in pieces as they are produced, so an export never
// holds its whole file in memory; the daily rows ordered by group read one group's days;
// all-time joins and leaves are kept per group at ingestion like the talk totals; indexes that
// no query used go.
const char* const kV2[] = {
    "CREATE TABLE export_chunks (task_id TEXT NOT NULL, seq BIGINT NOT NULL, data TEXT NOT NULL,"
    " PRIMARY KEY (task_id, seq))",
    "CREATE INDEX talk_daily_group ON talk_daily (wxid, group_wxid, day)",
    "ALTER TABLE talk_totals ADD COLUMN in_number BIGINT NOT NULL DEFAULT 0",
    "ALTER TABLE talk_totals ADD COLUMN out_number BIGINT NOT NULL DEFAULT 0",
    "INSERT INTO talk_totals (wxid, group_wxid, talk_number, talk_people_number, in_number, out_number)"
    " SELECT wxid, group_wxid, 0, 0, COUNT(*), 0 FROM joins WHERE source = 'group' GROUP BY wxid, group_wxid"
    " ON CONFLICT (wxid, group_wxid) DO UPDATE SET in_number = excluded.in_number",
    "INSERT INTO talk_totals (wxid, group_wxid, talk_number, talk_people_number, in_number, out_number)"
    " SELECT wxid, group_wxid, 0, 0, 0, COUNT(*) FROM leaves WHERE wxid <> '' GROUP BY wxid, group_wxid"
    " ON CONFLICT (wxid, group_wxid) DO UPDATE SET out_number = excluded.out_number",
    "DROP INDEX talks_member",
    "DROP INDEX member_counts_group",
    "DROP INDEX talks_day",
};

// Version 3: uploaded member days are read by day span over all groups (the daily rows'
// speakers, the report), like the live talks' day rows; a group's largest member count is one
// seek.
const char* const kV3[] = {
    "CREATE INDEX h_member_daily_day ON h_member_daily (wxid, day, group_wxid, member_wxid)",
    // The largest member count of a group over all time (members present, for speaker shares).
    "CREATE INDEX member_counts_size ON member_counts (wxid, group_wxid, member_number)",
};

// Version 4: the member rows summed per member, month and group, and per member (see
// TalkMonths), so that a year's distinct days, groups and speakers read up to 12 rows per
// member and group instead of up to 365; filled from the rows already stored.
const char* const kV4[] = {
    "CREATE TABLE talk_months (wxid TEXT NOT NULL, member_wxid TEXT NOT NULL, month TEXT NOT NULL,"
    " group_wxid TEXT NOT NULL, talk_number BIGINT NOT NULL, day_bits BIGINT NOT NULL,"
    " PRIMARY KEY (wxid, member_wxid, month, group_wxid))",
    // A group's speakers of a range, from the index alone.
    "CREATE INDEX talk_months_group ON talk_months (wxid, group_wxid, month, member_wxid, day_bits)",
    // No index by messages: every talk report changes the totals it holds, and the report's
    // one top-N read of an account's totals costs less than keeping that index on each write.
    "CREATE TABLE member_totals (wxid TEXT NOT NULL, member_wxid TEXT NOT NULL, talk_number BIGINT NOT NULL,"
    " PRIMARY KEY (wxid, member_wxid))",
};

// Version 5: the live group figures per group and month (see GroupMonths), and each member's
// first and last day with messages per group (TalkMonths' spans), so that a range's group
// figures read a row per group and month and its speakers a row per member and group, not per
// member and day or month; filled from the rows already stored.
const char* const kV5[] = {
    "CREATE TABLE group_months (wxid TEXT NOT NULL, group_wxid TEXT NOT NULL, month TEXT NOT NULL,"
    " talk_number BIGINT NOT NULL, in_number BIGINT NOT NULL, out_number BIGINT NOT NULL, member_max BIGINT NOT NULL,"
    " PRIMARY KEY (wxid, group_wxid, month))",
    "CREATE TABLE talk_spans (wxid TEXT NOT NULL, group_wxid TEXT NOT NULL, member_wxid TEXT NOT NULL,"
    " first_day TEXT NOT NULL, last_day TEXT NOT NULL, PRIMARY KEY (wxid, group_wxid, member_wxid))",
    // No index by day: a span moves with a member's first message of each day, and an index
    // entry moving each time costs more writes than reading a group's spans whole costs reads.
    // Retention reads a window's joins and leaves by member and time: from the day indexes
    // alone rather than a row lookup each (joins and leaves are few writes).
    "DROP INDEX joins_day",
    "CREATE INDEX joins_day ON joins (wxid, source, day, group_wxid, member_wxid, ctime)",
    "DROP INDEX leaves_day",
    "CREATE INDEX leaves_day ON leaves (wxid, day, group_wxid, member_wxid, ctime)",
};

// On SQLite, tables with a key are stored in key order (no rowid): range reads of one account
// and day span are then sequential and need no second lookup.
QString tableSql(const char* stmt, bool sqlite)
{
    QString sql = QString::fromLatin1(stmt);
    if (sqlite && sql.startsWith(QLatin1String("CREATE TABLE")) && sql.contains(QLatin1String("PRIMARY KEY")))
        sql += QLatin1String(" WITHOUT ROWID");
    return sql;
}

} // namespace

void Schema::migrate(Storage& db)
{
    db.execRaw(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)"));
    db.beginWrite();
    try {
        if (db.dialect() == Storage::Dialect::Postgres) {
            // Instances starting together over one database migrate one after the other.
            db.execRaw(QStringLiteral("LOCK TABLE schema_version IN EXCLUSIVE MODE"));
        }
        const Rows rows = db.select(QStringLiteral("SELECT MAX(version) FROM schema_version"));
        const int current = rows.isEmpty() ? 0 : rows.first().value(0).toInt();
        if (current < 1) {
            const bool sqlite = db.dialect() == Storage::Dialect::Sqlite;
            for (const char* stmt : kV1)
                db.execRaw(tableSql(stmt, sqlite));
        }
        if (current < 2) {
            const bool sqlite = db.dialect() == Storage::Dialect::Sqlite;
            for (const char* stmt : kV2)
                db.execRaw(tableSql(stmt, sqlite));
        }
        if (current < 3) {
            for (const char* stmt : kV3)
                db.execRaw(QString::fromLatin1(stmt));
        }
        if (current < 4) {
            const bool sqlite = db.dialect() == Storage::Dialect::Sqlite;
            for (const char* stmt : kV4)
                db.execRaw(tableSql(stmt, sqlite));
            // Every talk report updates month rows and totals in place: room on their pages
            // lets PostgreSQL keep an update on the row's page without new index entries.
            if (!sqlite) {
                db.execRaw(QStringLiteral("ALTER TABLE talk_months SET (fillfactor = 70)"));
                db.execRaw(QStringLiteral("ALTER TABLE member_totals SET (fillfactor = 70)"));
            }
            db.exec(TalkMonths::rebuildSql(QStringLiteral("1 = 1")));
            db.exec(TalkMonths::rebuildTotalsSql(QStringLiteral("1 = 1")));
        }
        if (current < 5) {
            const bool sqlite = db.dialect() == Storage::Dialect::Sqlite;
            for (const char* stmt : kV5)
                db.execRaw(tableSql(stmt, sqlite));
            // Updated in place by talk reports, like the month rows.
            if (!sqlite) {
                db.execRaw(QStringLiteral("ALTER TABLE group_months SET (fillfactor = 70)"));
                db.execRaw(QStringLiteral("ALTER TABLE talk_spans SET (fillfactor = 70)"));
            }
            db.exec(GroupMonths::rebuildSql(QStringLiteral("1 = 1")));
            db.exec(TalkMonths::rebuildSpansSql(QStringLiteral("1 = 1")));
        }
        if (current < kVersion) {
            db.exec(QStringLiteral("DELETE FROM schema_version"));
            db.exec(QStringLiteral("INSERT INTO schema_version (version) VALUES (?)"), {kVersion});
        }
        db.commit();
        // Planner statistics, once there is data for them to describe: statistics of an empty
        // store would make every scan look cheap. PostgreSQL keeps its own through autovacuum.
        if (db.dialect() == Storage::Dialect::Sqlite
            && !db.select(QStringLiteral("SELECT 1 FROM talks LIMIT 1")).isEmpty())
            db.execRaw(QStringLiteral("ANALYZE"));
    } catch (...) {
        db.rollback();
        throw;
    }
}

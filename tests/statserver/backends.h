#pragma once

#include "statclient.h"
#include "statserverfixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QUrl>

#include <memory>

// One running server per storage backend, shared by the rows of a test file. Every row works
// under its own account, so rows do not see each other's data.
class Backends
{
public:
    // The server's frozen clock: 2026-06-15 12:00:00 UTC.
    static constexpr qint64 kNow = 1781524800;
    static QString today() { return QStringLiteral("2026-06-15"); }
    static QStringList serverArgs()
    {
        return {QStringLiteral("--tz"), QStringLiteral("UTC"), QStringLiteral("--fake-now"), QString::number(kNow)};
    }
    static QStringList names() { return {QStringLiteral("sqlite"), QStringLiteral("postgresql")}; }
    // The global data of a test file: every test function runs once per backend.
    static void addColumn()
    {
        QTest::addColumn<QString>("backend");
        for (const QString& b : names())
            QTest::newRow(qPrintable(b)) << b;
    }

    // Starts what is installed; PostgreSQL is optional and reported by skipReason(). extra
    // goes to every server's command line after serverArgs().
    void start(const QStringList& extra = {})
    {
        QString error;
        auto sqlite = std::make_unique<StatServerFixture>(QString(), serverArgs() + extra);
        QVERIFY2(sqlite->start(&error), qPrintable(error));
        m_servers.insert(QStringLiteral("sqlite"), sqlite.release());
        if (!PostgresCluster::installed()) {
            m_pgSkip = QStringLiteral("PostgreSQL 15 is not installed; PostgreSQL rows skipped");
            return;
        }
        m_cluster = std::make_unique<PostgresCluster>();
        QVERIFY2(m_cluster->start(&error), qPrintable(error));
        const QString url = m_cluster->createDatabase(&error);
        QVERIFY2(!url.isEmpty(), qPrintable(error));
        auto pg = std::make_unique<StatServerFixture>(url, serverArgs() + extra);
        QVERIFY2(pg->start(&error), qPrintable(error));
        m_servers.insert(QStringLiteral("postgresql"), pg.release());
    }

    ~Backends()
    {
        qDeleteAll(m_servers);
    }

    // Null (after QSKIP in the caller) when the backend is not available.
    StatServerFixture* server(const QString& backend) const { return m_servers.value(backend); }
    QString skipReason() const { return m_pgSkip; }
    PostgresCluster* cluster() const { return m_cluster.get(); }
    // A store of its own for a server that a test starts itself: empty for a new SQLite file.
    QString freshUrl(const QString& backend, QString* error) const
    {
        if (backend != QLatin1String("postgresql"))
            return QString();
        return m_cluster ? m_cluster->createDatabase(error) : QString();
    }

    // A fresh account name for one row.
    static QString account(const QString& backend)
    {
        static int n = 0;
        return QStringLiteral("wx_%1_%2_%3").arg(backend).arg(QString::fromLatin1(QTest::currentDataTag())
                                                                   .replace(QLatin1Char(' '), QLatin1Char('_')))
            .arg(++n);
    }

private:
    std::unique_ptr<PostgresCluster> m_cluster;
    QMap<QString, StatServerFixture*> m_servers;
    QString m_pgSkip;
};

// A direct look into a server's store, for what no endpoint shows. Test values only.
class StorePeek
{
public:
    explicit StorePeek(const QString& url)
    {
        if (url.startsWith(QLatin1String("sqlite:"))) {
            m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name());
            m_db.setDatabaseName(url.mid(7));
        } else {
            const QUrl u(url);
            m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name());
            m_db.setHostName(u.host());
            m_db.setPort(u.port());
            m_db.setUserName(u.userName());
            m_db.setDatabaseName(u.path().mid(1));
        }
        m_db.open();
    }
    ~StorePeek()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name());
    }
    bool exec(const QString& sql)
    {
        QSqlQuery q(m_db);
        return q.exec(sql);
    }
    QList<QVariantList> select(const QString& sql)
    {
        QList<QVariantList> rows;
        QSqlQuery q(m_db);
        if (!q.exec(sql))
            return rows;
        const int columns = q.record().count();
        while (q.next()) {
            QVariantList r;
            for (int i = 0; i < columns; ++i)
                r << q.value(i);
            rows << r;
        }
        return rows;
    }

private:
    static QString name() { return QStringLiteral("peek"); }
    QSqlDatabase m_db;
};

#define BACKEND_SERVER(backends, backend)                                                 \
    StatServerFixture* server = (backends).server(backend);                               \
    if (!server)                                                                          \
        QSKIP(qPrintable((backends).skipReason()));

// Every key of expected is in actual with a matching value; arrays match element by element.
inline bool jsonMatches(const QJsonValue& actual, const QJsonValue& expected, QString* where)
{
    if (expected.isObject()) {
        const QJsonObject e = expected.toObject(), a = actual.toObject();
        if (!actual.isObject()) {
            *where = QStringLiteral("not an object");
            return false;
        }
        for (auto it = e.begin(); it != e.end(); ++it)
            if (!jsonMatches(a.value(it.key()), it.value(), where)) {
                *where = it.key() + QLatin1Char('.') + *where;
                return false;
            }
        return true;
    }
    if (expected.isArray()) {
        const QJsonArray e = expected.toArray(), a = actual.toArray();
        if (!actual.isArray() || a.size() != e.size()) {
            *where = QStringLiteral("array size %1, expected %2").arg(a.size()).arg(e.size());
            return false;
        }
        for (int i = 0; i < e.size(); ++i)
            if (!jsonMatches(a.at(i), e.at(i), where)) {
                *where = QStringLiteral("[%1].").arg(i) + *where;
                return false;
            }
        return true;
    }
    if (actual != expected) {
        *where = QStringLiteral("got %1, expected %2")
                     .arg(QString::fromUtf8(QJsonDocument(QJsonArray{actual}).toJson(QJsonDocument::Compact)),
                          QString::fromUtf8(QJsonDocument(QJsonArray{expected}).toJson(QJsonDocument::Compact)));
        return false;
    }
    return true;
}

// Asks for an export's state until it ends (bounded by count, no sleeping).
inline QJsonObject exportState(StatClient& client, const QString& task)
{
    QJsonObject state;
    for (int i = 0; i < 100000; ++i) {
        state = client.get(QStringLiteral("/export/getFile?task_id=") + task).json();
        if (state.value(QStringLiteral("errcode")).toInt() != 0 || state.value(QStringLiteral("status")).toInt() != 0)
            break;
    }
    return state;
}

// Runs "[[method, path, body], ...]" (with $W as the account) and checks each answer's errcode is 0.
inline void runSteps(StatClient& client, const QString& stepsJson, const QString& wxid)
{
    QString text = stepsJson;
    text.replace(QLatin1String("$W"), wxid);
    const QJsonArray steps = QJsonDocument::fromJson(text.toUtf8()).array();
    QVERIFY2(!steps.isEmpty() || stepsJson.trimmed() == QLatin1String("[]"), qPrintable("bad steps: " + stepsJson));
    for (const QJsonValue& s : steps) {
        const QJsonArray st = s.toArray();
        const StatClient::Reply r = st.at(0).toString() == QLatin1String("GET")
                                        ? client.get(st.at(1).toString())
                                        : client.post(st.at(1).toString(), st.at(2));
        QVERIFY2(r.status == 200 && r.errcode() == 0,
                 qPrintable(st.at(1).toString() + QStringLiteral(" -> ") + QString::fromUtf8(r.body)));
    }
}

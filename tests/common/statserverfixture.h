#pragma once

#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A throw-away PostgreSQL 15 cluster on 127.0.0.1 at a free port, for tests. When running as
// root the server runs as the postgres user. Stopped and removed on destruction; stopped too
// when the test process dies.
class PostgresCluster
{
public:
    PostgresCluster();
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    static QString binDir();
    // False when the PostgreSQL server binaries are not installed (tests then skip).
    static bool installed();

    bool start(QString* error);
    // A new empty database; returns its postgresql:// URL, or empty with the reason.
    QString createDatabase(QString* error);
    int port() const { return m_port; }

private:
    bool runAsOwner(const QString& command, QString* output);

    QTemporaryDir m_dir;
    QString m_data;
    int m_port = 0;
    int m_databases = 0;
    std::unique_ptr<QProcess> m_postmaster;
};

// Runs the real built statserver (ZSTAT_BUILD_DIR/bin/statserver) on 127.0.0.1, port 0, over a
// fresh SQLite file (or the given postgresql:// URL), and stops it with SIGTERM on destruction.
// The server is killed when the test process dies.
class StatServerFixture
{
public:
    // extraArgs go to `serve`, e.g. {"--tz", "UTC"}.
    explicit StatServerFixture(const QString& dbUrl = QString(), const QStringList& extraArgs = {});
    ~StatServerFixture();
    StatServerFixture(const StatServerFixture&) = delete;
    StatServerFixture& operator=(const StatServerFixture&) = delete;

    // Runs the server with this soft and hard limit on open descriptors (before start).
    void setDescriptorLimit(int n) { m_fdLimit = n; }
    bool start(QString* error);
    // CPU time the server process has used so far (user + system), in clock ticks; -1 if unknown.
    qint64 cpuTicks() const;
    // Memory the server process holds in RAM now, in KiB; -1 if unknown.
    qint64 residentKiB() const;
    // Sends SIGTERM and waits; returns the exit code (-1 when it did not end cleanly).
    int stop();

    QString baseUrl() const { return m_baseUrl; }
    QString dbUrl() const { return m_dbUrl; }
    // A token for the account, created on first use with `statserver token add`.
    QString token(const QString& wxid);
    // The server's log (stderr) so far.
    QString log() const;

    static QString program();

private:
    QTemporaryDir m_dir;
    QString m_dbUrl;
    QStringList m_extraArgs;
    std::unique_ptr<QProcess> m_process;
    QString m_baseUrl;
    QHash<QString, QString> m_tokens;
    int m_fdLimit = 0;
};

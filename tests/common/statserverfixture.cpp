/*
 * Starts and stops throw-away server processes for tests: a PostgreSQL cluster and the built
 * statserver. PostgresCluster::start initializes a data directory with initdb, picks a free local
 * port, runs the postmaster as a ChildProcess and polls pg_isready until it accepts connections;
 * createDatabase then adds numbered databases and returns their URLs. StatServerFixture::start
 * launches statserver with `serve` on port 0 and reads the bound address from its first output
 * line; cpuTicks and residentKiB read that running process's /proc entries, and stop or the
 * destructor ends it. Each object keeps its files under its own QTemporaryDir.
 */
#include "statserverfixture.h"

#include "childprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QThread>

#include <pwd.h>
#include <unistd.h>

namespace {

// kStartMs bounds each wait for a process to start, print or finish. kReadyMs is the total polling
// budget for the postmaster to accept connections.
const int kStartMs = 30000;
const int kReadyMs = 60000;

} // namespace

// ---------------------------------------------------------------- PostgresCluster

PostgresCluster::PostgresCluster() : m_dir(QDir::tempPath() + QStringLiteral("/zstat-pg-XXXXXX"))
{
}

PostgresCluster::~PostgresCluster()
{
    // The postmaster is signalled only if start got as far as launching it and it still runs. If
    // SIGQUIT does not end it within kStartMs, SIGKILL follows.
    if (m_postmaster && m_postmaster->state() != QProcess::NotRunning) {
        // Immediate shutdown, as pg_ctl -m immediate stop sends it.
        ::kill(pid_t(m_postmaster->processId()), SIGQUIT);
        if (!m_postmaster->waitForFinished(kStartMs)) {
            m_postmaster->kill();
            m_postmaster->waitForFinished();
        }
    }
}

QString PostgresCluster::binDir()
{
    // A fixed PostgreSQL 15 location; installed() and every command built in this file use it.
    return QStringLiteral("/usr/lib/postgresql/15/bin");
}

bool PostgresCluster::installed()
{
    return QFileInfo(binDir() + QStringLiteral("/initdb")).isExecutable()
           && QFileInfo(binDir() + QStringLiteral("/pg_ctl")).isExecutable();
}

bool PostgresCluster::runAsOwner(const QString& command, QString* output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // As root, the command runs under su as the postgres user with /bin/sh as its shell; otherwise
    // it runs as this user.
    if (::geteuid() == 0)
        p.start(QStringLiteral("su"), {QStringLiteral("postgres"), QStringLiteral("-s"), QStringLiteral("/bin/sh"),
                                       QStringLiteral("-c"), command});
    else
        p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    // After two minutes the process is killed, and the reported output is just the command, not
    // what it printed.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        *output = QStringLiteral("timed out: ") + command;
        return false;
    }
    *output = QString::fromLocal8Bit(p.readAll());
    // Success needs a normal exit with code 0; a crash counts as failure.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool PostgresCluster::start(QString* error)
{
    if (!installed()) {
        *error = QStringLiteral("PostgreSQL 15 is not installed (%1)").arg(binDir());
        return false;
    }
    if (!m_dir.isValid()) {
        *error = QStringLiteral("no temporary directory");
        return false;
    }
    m_data = m_dir.path() + QStringLiteral("/data");
    // The temporary directory is opened for traversal and reading by group and others. When
    // running as root, this lets the postgres user reach the data directory inside it.
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                            | QFileDevice::ReadOther | QFileDevice::ExeOther
                                            | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    QDir().mkpath(m_data);
    if (::geteuid() == 0
        && QProcess::execute(QStringLiteral("chown"), {QStringLiteral("postgres:postgres"), m_data}) != 0) {
        *error = QStringLiteral("cannot hand %1 to the postgres user").arg(m_data);
        return false;
    }
    {
        // Listening on port 0 lets the system choose a free port. The probe closes when the block
        // ends, which frees the port for the postmaster.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0)) {
            *error = QStringLiteral("no free port");
            return false;
        }
        m_port = probe.serverPort();
    }
    QString out;
    // Trust authentication lets createdb, and the URLs it hands out, connect as postgres with no
    // password. --no-sync skips flushing the new cluster to disk.
    if (!runAsOwner(QStringLiteral("%1/initdb -D %2 -A trust -U postgres -E UTF8 --locale=C --no-sync")
                        .arg(binDir(), m_data), &out)) {
        *error = QStringLiteral("initdb failed: ") + out;
        return false;
    }
    // The postmaster runs in the foreground as this process's child (not daemonized by pg_ctl),
    // so that it gets an immediate shutdown when the test dies without stopping it.
    auto postmaster = std::make_unique<ChildProcess>(SIGQUIT);
    if (::geteuid() == 0) {
        const passwd* owner = ::getpwnam("postgres");
        if (!owner) {
            *error = QStringLiteral("no postgres user");
            return false;
        }
        // ChildProcess switches to this user in the child before exec.
        postmaster->setUser(owner->pw_uid, owner->pw_gid);
    }
    postmaster->setStandardOutputFile(QProcess::nullDevice());
    // Server messages go to server.log, which is read back below if the server never becomes
    // ready.
    postmaster->setStandardErrorFile(m_dir.path() + QStringLiteral("/server.log"));
    // -k puts the Unix socket inside the data directory. The -c settings turn off disk flushing
    // for speed and allow 200 connections.
    postmaster->start(binDir() + QStringLiteral("/postgres"),
                      {QStringLiteral("-D"), m_data, QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
                       QStringLiteral("-p"), QString::number(m_port), QStringLiteral("-k"), m_data,
                       QStringLiteral("-c"), QStringLiteral("fsync=off"), QStringLiteral("-c"),
                       QStringLiteral("synchronous_commit=off"), QStringLiteral("-c"),
                       QStringLiteral("full_page_writes=off"), QStringLiteral("-c"),
                       QStringLiteral("max_connections=200")});
    if (!postmaster->waitForStarted(kStartMs)) {
        *error = QStringLiteral("cannot start postgres");
        return false;
    }
    // The member takes ownership only after a successful start, so the destructor signals only a
    // postmaster that was launched.
    m_postmaster = std::move(postmaster);
    // Ready once it accepts connections; pg_ctl -w waits the same way, by polling.
    for (int waited = 0; waited < kReadyMs; waited += 50) {
        // If the postmaster has exited, the loop stops polling and reports its log.
        if (m_postmaster->state() == QProcess::NotRunning)
            break;
        if (QProcess::execute(binDir() + QStringLiteral("/pg_isready"),
                              {QStringLiteral("-q"), QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
                               QStringLiteral("-p"), QString::number(m_port)}) == 0)
            return true;
        QThread::msleep(50);
    }
    QFile log(m_dir.path() + QStringLiteral("/server.log"));
    log.open(QIODevice::ReadOnly);
    *error = QStringLiteral("postgres did not start: ") + QString::fromLocal8Bit(log.readAll());
    return false;
}

QString PostgresCluster::createDatabase(QString* error)
{
    // Databases are named statdb1, statdb2, and so on. The counter rises even when createdb fails,
    // so a failed call's number is never reused.
    const QString name = QStringLiteral("statdb%1").arg(++m_databases);
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(binDir() + QStringLiteral("/createdb"),
            {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(m_port),
             QStringLiteral("-U"), QStringLiteral("postgres"), name});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        *error = QStringLiteral("createdb failed: ") + QString::fromLocal8Bit(p.readAll());
        return QString();
    }
    // The URL carries no password because the cluster uses trust authentication.
    return QStringLiteral("postgresql://postgres@127.0.0.1:%1/%2").arg(m_port).arg(name);
}

// ---------------------------------------------------------------- StatServerFixture

StatServerFixture::StatServerFixture(const QString& dbUrl, const QStringList& extraArgs)
    : m_dbUrl(dbUrl), m_extraArgs(extraArgs)
{
    // An empty URL selects a SQLite file in the fixture's own temporary directory, which is
    // removed along with the fixture.
    if (m_dbUrl.isEmpty())
        m_dbUrl = QStringLiteral("sqlite:") + m_dir.path() + QStringLiteral("/stat.db");
}

StatServerFixture::~StatServerFixture()
{
    // The exit code is ignored here.
    stop();
}

QString StatServerFixture::program()
{
    // If ZSTAT_BUILD_DIR is unset, this becomes "/bin/statserver".
    return QProcessEnvironment::systemEnvironment().value(QStringLiteral("ZSTAT_BUILD_DIR"))
           + QStringLiteral("/bin/statserver");
}

bool StatServerFixture::start(QString* error)
{
    m_process = std::make_unique<ChildProcess>();
    m_process->setStandardErrorFile(m_dir.path() + QStringLiteral("/server.log"));
    const QStringList args = QStringList{QStringLiteral("serve"), QStringLiteral("--listen"),
                                         QStringLiteral("127.0.0.1:0"), QStringLiteral("--db"), m_dbUrl}
                             + m_extraArgs;
    // sh -c takes its first argument after the script as $0, so program() becomes $0 and args
    // become $@. With a limit of 64 the script runs "ulimit -n 64 && exec "$0" "$@"".
    if (m_fdLimit > 0)
        // exec keeps the process id, so the CPU time read later is the server's own.
        m_process->start(QStringLiteral("/bin/sh"),
                         QStringList{QStringLiteral("-c"), QStringLiteral("ulimit -n %1 && exec \"$0\" \"$@\"").arg(m_fdLimit),
                                     program()} + args);
    else
        m_process->start(program(), args);
    if (!m_process->waitForStarted(kStartMs)) {
        *error = QStringLiteral("cannot start %1").arg(program());
        return false;
    }
    // The first line names the bound port.
    while (!m_process->canReadLine()) {
        if (!m_process->waitForReadyRead(kStartMs)) {
            *error = QStringLiteral("statserver printed no address: ") + log();
            return false;
        }
    }
    const QString line = QString::fromUtf8(m_process->readLine()).trimmed();
    const QString prefix = QStringLiteral("listening on ");
    if (!line.startsWith(prefix)) {
        *error = QStringLiteral("unexpected first line: ") + line;
        return false;
    }
    m_baseUrl = QStringLiteral("http://") + line.mid(prefix.size());
    return true;
}

qint64 StatServerFixture::cpuTicks() const
{
    if (!m_process || m_process->state() != QProcess::Running)
        return -1;
    QFile f(QStringLiteral("/proc/%1/stat").arg(m_process->processId()));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    // Fields after the command name, which ends with the last ')': utime and stime are the
    // 12th and 13th of them.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return fields.at(11).toLongLong() + fields.at(12).toLongLong();
}

qint64 StatServerFixture::residentKiB() const
{
    if (!m_process || m_process->state() != QProcess::Running)
        return -1;
    QFile f(QStringLiteral("/proc/%1/status").arg(m_process->processId()));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

int StatServerFixture::stop()
{
    // A server that already ended returns its last exit code; if no server was ever started, the
    // result is -1.
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return m_process ? m_process->exitCode() : -1;
    m_process->terminate();
    // If SIGTERM does not end the server within kStartMs, it is killed and the result is -1.
    if (!m_process->waitForFinished(kStartMs)) {
        m_process->kill();
        m_process->waitForFinished();
        return -1;
    }
    // A crash gives -1 even though QProcess still holds an exit code.
    return m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1;
}

QString StatServerFixture::token(const QString& wxid)
{
    // Tokens are cached per wxid for the fixture's life. A failed creation is not cached, so the
    // next call tries again.
    const auto it = m_tokens.constFind(wxid);
    if (it != m_tokens.constEnd())
        return *it;
    QProcess p;
    // The token command works directly on the database URL, separate from the serving process, and
    // its trimmed standard output is taken as the token.
    p.start(program(), {QStringLiteral("token"), QStringLiteral("add"), wxid, QStringLiteral("--db"), m_dbUrl});
    if (!p.waitForFinished(kStartMs) || p.exitCode() != 0)
        return QString();
    const QString t = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    m_tokens.insert(wxid, t);
    return t;
}

QString StatServerFixture::log() const
{
    QFile f(m_dir.path() + QStringLiteral("/server.log"));
    // If the log file cannot be opened, for example before start, the result is empty.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

/*
 * Keeps the log in memory, capped at the newest 5000 entries, and also appends it to a text file.
 * One mutex serialises both, so lines from different threads never interleave. Append and
 * AppendTip stamp the current time and go through Record. Entries, Texts and ClearMemory only read
 * or reset the in-memory list, never the file.
 */
#include "hostlog.h"

#include "hostsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QTextStream>

namespace {
QMutex g_logLock;
QList<CHostLog::Entry> g_entries;
constexpr int kEntriesKept = 5000;

const char* KindName(CHostLog::Kind kind)
{
    switch (kind) {
    case CHostLog::Info: return "INFO";
    case CHostLog::Error: return "ERROR";
    case CHostLog::Tip: return "TIP";
    }
    return "";
}
}

QString CHostLog::LogFilePath()
{
    return CHostSettings::DataDir() + QStringLiteral("/logs/vantor.log");
}

void CHostLog::Append(Kind kind, const QString& text)
{
    Record({kind, QDateTime::currentDateTime(), text});
}

void CHostLog::AppendTip(const QString& text, int tipKind, QWidget* widget)
{
    Record({Tip, QDateTime::currentDateTime(), text, tipKind, widget});
}

void CHostLog::Record(const Entry& entry)
{
    const Kind kind = entry.kind;
    const QString& text = entry.text;
    QMutexLocker locker(&g_logLock);
    g_entries.append(entry);
    // The oldest entries go first; for example, the 5001st append removes the first entry.
    while (g_entries.size() > kEntriesKept)
        g_entries.removeFirst();

    const QString path = LogFilePath();
    // The directory is recreated on every record, so a log folder removed while running comes
    // back. If opening fails, the line is missing from the file but stays in memory.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::Append | QIODevice::Text)) {
        QTextStream out(&file);
        out.setCodec("UTF-8");
        out << entry.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) << ' ' << KindName(kind) << ' '
            << text << '\n';
    }
}

QList<CHostLog::Entry> CHostLog::Entries()
{
    QMutexLocker locker(&g_logLock);
    // Returns a copy taken under the lock, so callers can iterate it while other threads keep
    // logging.
    return g_entries;
}

QStringList CHostLog::Texts(Kind kind)
{
    QMutexLocker locker(&g_logLock);
    QStringList texts;
    for (const Entry& e : qAsConst(g_entries)) {
        if (e.kind == kind)
            texts.append(e.text);
    }
    return texts;
}

void CHostLog::ClearMemory()
{
    QMutexLocker locker(&g_logLock);
    g_entries.clear();
}

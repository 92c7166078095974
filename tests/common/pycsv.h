#pragma once

// Reads a CSV file back with Python's csv module, as a user's script would.

#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace pycsv {

inline bool Available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty();
}

// The file's records in the given encoding ("gbk", "utf-8"); empty with the reason on failure.
inline QList<QStringList> Rows(const QString& path, const QString& encoding, QString* error)
{
    const QString script = QStringLiteral(
        "import csv, json, sys\n"
        "with open(sys.argv[1], newline='', encoding=sys.argv[2]) as f:\n"
        "    print(json.dumps(list(csv.reader(f, strict=True))))\n");
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, path, encoding});
    QList<QStringList> rows;
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        *error = QString::fromUtf8(python.readAllStandardError());
        return rows;
    }
    const QJsonArray records = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    for (const QJsonValue& record : records)
        rows.append(record.toVariant().toStringList());
    return rows;
}

} // namespace pycsv

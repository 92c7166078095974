#pragma once

// Reads a CSV file the plugin wrote in GBK back into records, through the project's reader.

#include "export/csvreader.h"

#include <QBuffer>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTextCodec>

namespace gbkcsv {

inline QList<QStringList> Read(const QString& path, bool* ok = nullptr)
{
    QFile file(path);
    QList<QStringList> rows;
    if (!file.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return rows;
    }
    QTextCodec::ConverterState state;
    const QString text = QTextCodec::codecForName("GBK")->toUnicode(file.readAll().constData(), int(file.size()), &state);
    if (ok)
        *ok = state.invalidChars == 0;
    QByteArray utf8 = text.toUtf8();
    QBuffer buffer(&utf8);
    buffer.open(QIODevice::ReadOnly);
    CCsvReader reader(&buffer);
    QStringList fields;
    while (reader.ReadRow(&fields))
        rows.append(fields);
    return rows;
}

} // namespace gbkcsv

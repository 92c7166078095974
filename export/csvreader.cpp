#include "csvreader.h"

#include "csvwriter.h"

#include <QIODevice>

CCsvReader::CCsvReader(QIODevice* device) : m_device(device)
{
}

bool CCsvReader::ReadRow(QStringList* fields)
{
    fields->clear();
    QString field;
    bool inQuotes = false;
    bool started = false;
    for (;;) {
        // Reading by line keeps every UTF-8 sequence whole: a line break is never inside one.
        const QByteArray raw = m_device->readLine();
        if (raw.isEmpty()) {
            if (!started)
                return false;
            // End of file inside a quoted field: what was read is the last field.
            fields->append(CCsvWriter::Restored(field));
            return true;
        }
        QString line = QString::fromUtf8(raw);
        if (m_first) {
            m_first = false;
            if (line.startsWith(QChar(0xFEFF)))
                line.remove(0, 1);
        }
        started = true;
        for (int i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            if (inQuotes) {
                if (c == QLatin1Char('"')) {
                    if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                        field += c;
                        ++i;
                    } else {
                        inQuotes = false;
                    }
                } else {
                    field += c;
                }
            } else if (c == QLatin1Char('"')) {
                inQuotes = true;
            } else if (c == QLatin1Char(',')) {
                fields->append(CCsvWriter::Restored(field));
                field.clear();
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                fields->append(CCsvWriter::Restored(field));
                return true;
            } else {
                field += c;
            }
        }
        if (!inQuotes) {
            // The last line of a file without a final line end.
            fields->append(CCsvWriter::Restored(field));
            return true;
        }
    }
}

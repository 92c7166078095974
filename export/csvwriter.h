#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

class QIODevice;

// Writes CSV files as the plugin hands them to the user: GBK, comma-separated, CRLF line
// ends, and fields quoted as RFC 4180 does, so that a name holding a comma, a quote or a
// line break stays one field.
class CCsvWriter
{
public:
    // The device is opened for writing by the caller and outlives the writer.
    explicit CCsvWriter(QIODevice* device);
    CCsvWriter(const CCsvWriter&) = delete;
    CCsvWriter& operator=(const CCsvWriter&) = delete;

    void WriteRow(const QStringList& fields);
    // Flushes; false when anything could not be written.
    bool Finish();

    // One field as it appears in the file: quoted (with quotes doubled) when it needs to be.
    // A text a spreadsheet would run as a formula gets a leading apostrophe and quotes.
    static QString Field(const QString& value);
    // True when a spreadsheet would take the value as a formula (it begins with =, +, -, @, tab
    // or CR and is not a plain number), or when it is such a value behind our own apostrophe,
    // which keeps the apostrophe unambiguous for the reader.
    static bool NeedsNeutralising(const QString& value);
    // The value as read back: the apostrophe that Field added is taken off again.
    static QString Restored(const QString& field);
    // One record without its line end.
    static QString Row(const QStringList& fields);
    static const char* CodecName() { return "GBK"; }

private:
    QTextStream m_stream;
};

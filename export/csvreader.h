#pragma once

#include <QStringList>

class QIODevice;

// Reads a UTF-8 CSV file record by record (RFC 4180 quoting, LF or CRLF line ends), so that a
// large file never has to be held in memory at once. A leading byte order mark is skipped.
class CCsvReader
{
public:
    // The device is opened for reading by the caller and outlives the reader.
    explicit CCsvReader(QIODevice* device);

    // The next record's fields; false at the end of the file.
    bool ReadRow(QStringList* fields);

private:
    QIODevice* m_device = nullptr;
    bool m_first = true;
};

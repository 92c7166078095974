#pragma once

#include "responsestream.h"

#include <QString>

// An export file sent as stored: the file's text kept in its job row by earlier versions, then
// its pieces in order, one piece read at a time.
class ExportDownload : public ResponseStream
{
public:
    explicit ExportDownload(const QString& taskId) : m_taskId(taskId) {}
    QByteArray next(Storage& db) override;

    // Characters of the job row's text sent per piece.
    static constexpr int kRowPiece = 256 * 1024;

private:
    QString m_taskId;
    bool m_rowDone = false;
    qint64 m_rowAt = 1;   // next character of the job row's text (1-based)
    qint64 m_seq = -1;    // last piece sent
};

#include "exportdownload.h"

#include "storage.h"

QByteArray ExportDownload::next(Storage& db)
{
    // The worker's statement cache keeps bound values after this call, and the stream itself
    // ends on the io thread: bind a copy that only the worker holds.
    const QString taskId(m_taskId.constData(), m_taskId.size());
    if (!m_rowDone) {
        const Rows rows = db.select(QStringLiteral("SELECT SUBSTR(content, ?, ?) FROM export_jobs WHERE task_id = ?"),
                                    {m_rowAt, kRowPiece, taskId});
        const QString text = rows.isEmpty() ? QString() : rows.first().at(0).toString();
        if (!text.isEmpty()) {
            m_rowAt += kRowPiece;
            return text.toUtf8();
        }
        m_rowDone = true;
    }
    const Rows rows = db.select(QStringLiteral("SELECT seq, data FROM export_chunks WHERE task_id = ? AND seq > ?"
                                               " ORDER BY seq LIMIT 1"),
                                {taskId, m_seq});
    if (rows.isEmpty())
        return QByteArray();
    m_seq = rows.first().at(0).toLongLong();
    const QByteArray piece = rows.first().at(1).toString().toUtf8();
    // An empty piece would end the answer early; none is written, but skip one all the same.
    return piece.isEmpty() ? next(db) : piece;
}

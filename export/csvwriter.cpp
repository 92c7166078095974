#include "csvwriter.h"

#include <QTextCodec>

CCsvWriter::CCsvWriter(QIODevice* device) : m_stream(device)
{
    m_stream.setCodec(QTextCodec::codecForName(CodecName()));
}

void CCsvWriter::WriteRow(const QStringList& fields)
{
    m_stream << Row(fields) << QStringLiteral("\r\n");
}

bool CCsvWriter::Finish()
{
    m_stream.flush();
    return m_stream.status() == QTextStream::Ok;
}

QString CCsvWriter::Field(const QString& value)
{
    const bool quote = value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"'))
                       || value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'));
    if (!quote)
        return value;
    QString quoted = value;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString CCsvWriter::Row(const QStringList& fields)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString& field : fields)
        out.append(Field(field));
    return out.join(QLatin1Char(','));
}

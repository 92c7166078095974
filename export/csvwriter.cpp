/*
 * CCsvWriter encodes records through a QTextStream with the GBK codec. Its static helpers quote
 * fields, guard formula-like text with an apostrophe, and undo that apostrophe when a field is
 * read back.
 */
#include "csvwriter.h"

#include <QRegularExpression>
#include <QTextCodec>

CCsvWriter::CCsvWriter(QIODevice* device) : m_stream(device)
{
    m_stream.setCodec(QTextCodec::codecForName(CodecName()));
}

void CCsvWriter::WriteRow(const QStringList& fields)
{
    // Each record ends in CRLF on every platform.
    m_stream << Row(fields) << QStringLiteral("\r\n");
}

bool CCsvWriter::Finish()
{
    m_stream.flush();
    return m_stream.status() == QTextStream::Ok;
}

namespace {
bool IsPlainNumber(const QString& value)
{
    // "-12" and "+3.5" match; "-1e5" and "1." do not.
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+([.][0-9]+)?$"));
    return number.match(value).hasMatch();
}
} // namespace

bool CCsvWriter::NeedsNeutralising(const QString& value)
{
    if (value.isEmpty())
        return false;
    const QChar first = value.at(0);
    // A leading apostrophe is judged by what follows it. "'=A1" counts because "=A1" does, so
    // Field adds a second apostrophe and Restored removes only one.
    if (first == QLatin1Char('\''))
        return NeedsNeutralising(value.mid(1));
    static const QString triggers = QStringLiteral("=+-@\t\r");
    // "=SUM(A1)" and "-abc" need it, while "-5" does not.
    return triggers.contains(first) && !IsPlainNumber(value);
}

QString CCsvWriter::Restored(const QString& field)
{
    // "'=A1" reads back as "=A1", but "'hello" stays as it is because "hello" was never
    // neutralised.
    if (field.startsWith(QLatin1Char('\'')) && NeedsNeutralising(field.mid(1)))
        return field.mid(1);
    return field;
}

QString CCsvWriter::Field(const QString& value)
{
    // OWASP's advice for CSV injection: an apostrophe in front, and the cell quoted.
    const bool neutralise = NeedsNeutralising(value);
    const bool quote = neutralise || value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"'))
                       || value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'));
    if (!quote)
        return value;
    // "=A1" becomes "'=A1" in quotes, and a"b becomes "a""b" in quotes.
    QString quoted = neutralise ? QLatin1Char('\'') + value : value;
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

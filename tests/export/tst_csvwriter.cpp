// The CSV writer and reader: RFC 4180 quoting, GBK output, and a file that reads back with
// the same records in Python's csv module.

#include "pycsv.h"

#include "export/csvreader.h"
#include "export/csvwriter.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>

using Rows = QList<QStringList>;
// Registers Rows so the reader_data column can hold it.
Q_DECLARE_METATYPE(Rows)

class TestCsvWriter : public QObject
{
    Q_OBJECT

private slots:
    void field_data();
    void field();
    void gbkAndLineEnds();
    void readsBackInPython();
    void reader_data();
    void reader();
    void roundTrip();
};

// Each row pairs an input with the exact text Field must return for it.
void TestCsvWriter::field_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written");

    QTest::newRow("plain") << QStringLiteral("读书会") << QStringLiteral("读书会");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("comma") << QStringLiteral("拼车, 南山") << QStringLiteral("\"拼车, 南山\"");
    QTest::newRow("quote") << QStringLiteral("说\"书\"") << QStringLiteral("\"说\"\"书\"\"\"");
    QTest::newRow("line feed") << QStringLiteral("两\n行") << QStringLiteral("\"两\n行\"");
    QTest::newRow("carriage return") << QStringLiteral("a\r\nb") << QStringLiteral("\"a\r\nb\"");
    // Leading and trailing blanks don't by themselves force quotes.
    QTest::newRow("blanks stay unquoted") << QStringLiteral(" a b ") << QStringLiteral(" a b ");
    // The lone quote is doubled and then wrapped, giving four quote characters.
    QTest::newRow("only a quote") << QStringLiteral("\"") << QStringLiteral("\"\"\"\"");
    // Cells a spreadsheet would run as formulas get an apostrophe and quotes.
    QTest::newRow("formula") << QStringLiteral("=HYPERLINK(\"http://x\",\"点我\")")
                             << QStringLiteral("\"'=HYPERLINK(\"\"http://x\"\",\"\"点我\"\")\"");
    // A leading +, -, @, tab or carriage return gets the same apostrophe and quotes as =.
    QTest::newRow("plus") << QStringLiteral("+1 555") << QStringLiteral("\"'+1 555\"");
    QTest::newRow("minus") << QStringLiteral("-2+3") << QStringLiteral("\"'-2+3\"");
    QTest::newRow("at") << QStringLiteral("@SUM(A1)") << QStringLiteral("\"'@SUM(A1)\"");
    QTest::newRow("tab") << QStringLiteral("\t=1") << QStringLiteral("\"'\t=1\"");
    QTest::newRow("carriage return first") << QStringLiteral("\r=1") << QStringLiteral("\"'\r=1\"");
    // An apostrophe the user typed before a trigger character gets a second one, so reading can
    // tell the added apostrophe from the typed one.
    QTest::newRow("our apostrophe stays unambiguous") << QStringLiteral("'=1") << QStringLiteral("\"''=1\"");
    // An apostrophe before an ordinary character is left alone.
    QTest::newRow("plain apostrophe") << QStringLiteral("'a") << QStringLiteral("'a");
    // Number-like values such as -5 and +1.5 stay as written, while -2+3 and +1 555 are escaped.
    QTest::newRow("negative number") << QStringLiteral("-5") << QStringLiteral("-5");
    QTest::newRow("signed decimal") << QStringLiteral("+1.5") << QStringLiteral("+1.5");
    QTest::newRow("inside is harmless") << QStringLiteral("a=b") << QStringLiteral("a=b");
}

void TestCsvWriter::field()
{
    QFETCH(QString, value);
    QFETCH(QString, written);
    // Field is static, so a single value is checked without any device.
    QCOMPARE(CCsvWriter::Field(value), written);
}

// Rows end in CR LF and the text goes out as GBK; the whole buffer is compared with the codec's
// own encoding of the expected text.
void TestCsvWriter::gbkAndLineEnds()
{
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    CCsvWriter writer(&buffer);
    writer.WriteRow({QStringLiteral("群聊"), QStringLiteral("a,b")});
    writer.WriteRow({QStringLiteral("1")});
    QVERIFY(writer.Finish());
    const QByteArray expected = QTextCodec::codecForName("GBK")->fromUnicode(QStringLiteral("群聊,\"a,b\"\r\n1\r\n"));
    QCOMPARE(buffer.data(), expected);
    // Two bytes per Chinese character, as GBK has it.
    QCOMPARE(buffer.data().left(4), QByteArray("\xc8\xba\xc1\xc4"));
}

// Awkward rows, with a comma and quote in one field, embedded LF and CR LF, an empty field and a
// lone quote, must come back from Python's csv module unchanged.
void TestCsvWriter::readsBackInPython()
{
    if (!pycsv::Available())
        QSKIP("python3 is not installed");
    const Rows rows{{QStringLiteral("group_wxid"), QStringLiteral("群聊"), QStringLiteral("talk_number")},
                    {QStringLiteral("1@chatroom"), QStringLiteral("拼车, 南山"), QStringLiteral("3")},
                    {QStringLiteral("2@chatroom"), QStringLiteral("说\"书\", 会"), QStringLiteral("0")},
                    {QStringLiteral("3@chatroom"), QStringLiteral("两\n行\r\n名字"), QString()},
                    {QStringLiteral("4@chatroom"), QStringLiteral("\""), QStringLiteral(",")}};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rows.csv"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        CCsvWriter writer(&file);
        for (const QStringList& row : rows)
            writer.WriteRow(row);
        QVERIFY(writer.Finish());
    }
    QString error;
    // A non-empty error means the Python side could not run or parse the file.
    const Rows back = pycsv::Rows(path, QStringLiteral("gbk"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(back, rows);
}

// The reader accepts LF or CR LF, a missing final line end, a leading byte order mark and UTF-8
// text; empty input gives no rows.
void TestCsvWriter::reader_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<Rows>("rows");

    QTest::newRow("lf") << QByteArray("a,b\n1,2\n") << Rows{{"a", "b"}, {"1", "2"}};
    QTest::newRow("crlf") << QByteArray("a,b\r\n1,2\r\n") << Rows{{"a", "b"}, {"1", "2"}};
    QTest::newRow("no final line end") << QByteArray("a,b\n1,2") << Rows{{"a", "b"}, {"1", "2"}};
    // A line of just a comma gives two empty fields, and a trailing comma adds one more.
    QTest::newRow("empty fields") << QByteArray(",\n,x,\n") << Rows{{"", ""}, {"", "x", ""}};
    QTest::newRow("quoted comma and quote") << QByteArray("\"x,\"\"y\"\"\",2\n") << Rows{{"x,\"y\"", "2"}};
    // The quoted line feed stays inside its field, and LF and CR LF may mix within one input.
    QTest::newRow("quoted line break") << QByteArray("\"a\nb\",c\r\nd,e\n") << Rows{{"a\nb", "c"}, {"d", "e"}};
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbfgroup_wxid,date\n") << Rows{{"group_wxid", "date"}};
    QTest::newRow("utf-8 names") << QByteArray("\xe8\xaf\xbb\xe4\xb9\xa6,1\n") << Rows{{QStringLiteral("读书"), "1"}};
    QTest::newRow("empty file") << QByteArray() << Rows{};
}

void TestCsvWriter::reader()
{
    QFETCH(QByteArray, input);
    QFETCH(Rows, rows);
    QBuffer buffer(&input);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    CCsvReader reader(&buffer);
    Rows read;
    QStringList row;
    // ReadRow returns false at end of input, so the last filled row is not appended twice.
    while (reader.ReadRow(&row))
        read.append(row);
    QCOMPARE(read, rows);
}

// Reading must undo the formula escaping too: for example "'=1" is written with an extra
// apostrophe and reads back as "'=1", while "'a" is written and read unchanged.
void TestCsvWriter::roundTrip()
{
    // What the writer quotes, the reader gives back (in UTF-8, as the server writes).
    const Rows rows{{QStringLiteral("说\"书\", 会"), QStringLiteral("a\r\nb"), QString()},
                    {QStringLiteral(","), QStringLiteral("\"\"")},
                    {QStringLiteral("=HYPERLINK(\"x\")"), QStringLiteral("+1"), QStringLiteral("'=1"), QStringLiteral("''@x")},
                    {QStringLiteral("\t-"), QStringLiteral("'a"), QStringLiteral("-5"), QStringLiteral("@")}};
    QByteArray data;
    for (const QStringList& row : rows)
        data += CCsvWriter::Row(row).toUtf8() + "\n";
    QBuffer buffer(&data);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    CCsvReader reader(&buffer);
    Rows read;
    QStringList row;
    while (reader.ReadRow(&row))
        read.append(row);
    QCOMPARE(read, rows);
}

QTEST_GUILESS_MAIN(TestCsvWriter)
#include "tst_csvwriter.moc"

// The batch forms of Storage on SQLite, which step their statements on the connection's own
// handle: what they store and return must be what the Qt Sql statements read back.

#include "apierror.h"
#include "storage.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kHead = QStringLiteral("INSERT INTO t (k, n, s)");
const QString kAdd = QStringLiteral("ON CONFLICT (k) DO UPDATE SET n = t.n + excluded.n, s = excluded.s");

// Row i of a batch: a key, a number beyond 32 bits, and a text that is null, empty or not ASCII.
QVariantList rowsOf(int count, int base = 0)
{
    QVariantList v;
    for (int i = base; i < base + count; ++i) {
        const QString s = i % 3 == 0 ? QString() : i % 3 == 1 ? QStringLiteral("") : QStringLiteral("群%1 \"x\"").arg(i);
        v << QStringLiteral("k%1").arg(i, 5, 10, QLatin1Char('0')) << qint64(i) * 10000000000LL + 1 << s;
    }
    return v;
}

} // namespace

class TestStorage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void batchStored_data();
    void batchStored();
    void returning();
    void failedBatch();
    void savepointUndoesLargeChange();
    void closeLeavesNoWal();

private:
    QString url() const { return QStringLiteral("sqlite:") + m_dir->filePath(QStringLiteral("t.db")); }
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Storage> m_db;
};

void TestStorage::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_db = std::make_unique<Storage>(url(), QStringLiteral("tst"));
    m_db->open();
    m_db->execRaw(QStringLiteral("CREATE TABLE t (k TEXT NOT NULL PRIMARY KEY, n BIGINT NOT NULL, s TEXT NOT NULL"
                                 " CHECK (s <> 'bad'))"));
}

void TestStorage::cleanup()
{
    m_db.reset();
    m_dir.reset();
}

void TestStorage::batchStored_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("one") << 1;
    QTest::newRow("every chunk size") << 263; // 200 + 50 + 10 + 1 + 1 + 1
    QTest::newRow("two full chunks") << 400;
}

void TestStorage::batchStored()
{
    QFETCH(int, rows);
    const QVariantList values = rowsOf(rows);
    m_db->beginWrite();
    QCOMPARE(m_db->execValues(kHead, 3, values, kAdd), rows);
    // Existing keys are updated, new ones inserted: DO NOTHING counts only the new rows.
    QCOMPARE(m_db->execValues(kHead, 3, rowsOf(rows + 5), QStringLiteral("ON CONFLICT (k) DO NOTHING")), 5);
    m_db->commit();
    const Rows back = m_db->select(QStringLiteral("SELECT k, n, s FROM t ORDER BY k"));
    QCOMPARE(back.size(), rows + 5);
    for (int i = 0; i < rows; ++i) {
        QCOMPARE(back.at(i).at(0).toString(), values.at(3 * i).toString());
        QCOMPARE(back.at(i).at(1).toLongLong(), values.at(3 * i + 1).toLongLong());
        QCOMPARE(back.at(i).at(2).toString(), values.at(3 * i + 2).toString());
        QVERIFY(!back.at(i).at(2).isNull()); // a null text is stored as ''
    }
}

void TestStorage::returning()
{
    m_db->beginWrite();
    m_db->insertBatch(QStringLiteral("t"), {QStringLiteral("k"), QStringLiteral("n"), QStringLiteral("s")},
                      {QStringLiteral("text"), QStringLiteral("bigint"), QStringLiteral("text")}, rowsOf(60), kAdd);
    // 60 known keys and 3 new ones: the new totals come back, with the types Qt Sql gives.
    const Rows back = m_db->insertBatch(QStringLiteral("t"), {QStringLiteral("k"), QStringLiteral("n"), QStringLiteral("s")},
                                        {QStringLiteral("text"), QStringLiteral("bigint"), QStringLiteral("text")},
                                        rowsOf(63), kAdd + QStringLiteral(" RETURNING k, n, s, NULL"));
    m_db->commit();
    QCOMPARE(back.size(), 63);
    QMap<QString, Row> byKey;
    for (const Row& r : back)
        byKey.insert(r.at(0).toString(), r);
    const QVariantList sent = rowsOf(63);
    for (int i = 0; i < 63; ++i) {
        const Row r = byKey.value(sent.at(3 * i).toString());
        QCOMPARE(r.size(), 4);
        QCOMPARE(r.at(0).type(), QVariant::String);
        QCOMPARE(r.at(1).type(), QVariant::LongLong);
        QCOMPARE(r.at(1).toLongLong(), sent.at(3 * i + 1).toLongLong() * (i < 60 ? 2 : 1));
        QCOMPARE(r.at(2).toString(), sent.at(3 * i + 2).toString());
        QVERIFY(r.at(3).isNull());
    }
}

void TestStorage::failedBatch()
{
    m_db->beginWrite();
    m_db->execValues(kHead, 3, rowsOf(5), kAdd);
    m_db->commit();
    // Row 120 breaks the check: the batch throws, the transaction undoes all of it, and the
    // connection's statements are usable again.
    QVariantList bad = rowsOf(250, 100);
    bad[3 * 20 + 2] = QStringLiteral("bad");
    m_db->beginWrite();
    QVERIFY_EXCEPTION_THROWN(m_db->execValues(kHead, 3, bad, kAdd), DbError);
    m_db->rollback();
    QCOMPARE(m_db->select(QStringLiteral("SELECT COUNT(*) FROM t")).first().at(0).toInt(), 5);
    m_db->beginWrite();
    QCOMPARE(m_db->execValues(kHead, 3, rowsOf(250, 100), kAdd), 250);
    m_db->commit();
    QCOMPARE(m_db->select(QStringLiteral("SELECT COUNT(*) FROM t")).first().at(0).toInt(), 255);
}

void TestStorage::savepointUndoesLargeChange()
{
    // A request's savepoint undoes changes far larger than a sub-journal page or two.
    m_db->beginWrite();
    m_db->execValues(kHead, 3, rowsOf(50), kAdd);
    m_db->execRaw(QStringLiteral("SAVEPOINT request"));
    QVariantList big;
    for (int i = 0; i < 3000; ++i)
        big << QStringLiteral("b%1").arg(i) << i << QString(400, QLatin1Char('x'));
    m_db->execValues(kHead, 3, big, kAdd);
    m_db->execValues(kHead, 3, rowsOf(50), kAdd);
    m_db->execRaw(QStringLiteral("ROLLBACK TO request"));
    m_db->execRaw(QStringLiteral("RELEASE request"));
    m_db->commit();
    QCOMPARE(m_db->select(QStringLiteral("SELECT COUNT(*), SUM(n) FROM t")).first(),
             (Row{50LL, 10000000000LL * (49 * 50 / 2) + 50}));
}

void TestStorage::closeLeavesNoWal()
{
    // The last connection to close removes the WAL, which it cannot do with statements left.
    m_db->beginWrite();
    m_db->insertBatch(QStringLiteral("t"), {QStringLiteral("k"), QStringLiteral("n"), QStringLiteral("s")},
                      {QStringLiteral("text"), QStringLiteral("bigint"), QStringLiteral("text")}, rowsOf(211),
                      kAdd + QStringLiteral(" RETURNING k"));
    m_db->commit();
    const QString wal = m_dir->filePath(QStringLiteral("t.db-wal"));
    QVERIFY(QFile::exists(wal));
    m_db->close();
    QVERIFY(!QFile::exists(wal));
}

QTEST_GUILESS_MAIN(TestStorage)
#include "tst_storage.moc"

// Group commit on SQLite: each request of a batch gets its own answer, and only once the
// transaction holding it has committed (a failed commit answers every request of its batch).

#include "apierror.h"
#include "router.h"
#include "storage.h"
#include "writebatcher.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

ApiResponse answer(int errcode, const QString& message)
{
    ApiResponse r;
    r.errcode = errcode;
    r.body = message.toUtf8();
    return r;
}

} // namespace

class TestWriteBatcher : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void batch_data();
    void batch();

private:
    QString url() const { return QStringLiteral("sqlite:") + m_dir->filePath(QStringLiteral("t.db")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestWriteBatcher::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    Storage db(url(), QStringLiteral("setup"));
    db.open();
    db.execRaw(QStringLiteral("CREATE TABLE parent (id INTEGER PRIMARY KEY)"));
    // A broken reference is found at COMMIT, after every request of the batch has run.
    db.execRaw(QStringLiteral("CREATE TABLE t (k TEXT PRIMARY KEY, p INTEGER REFERENCES parent (id)"
                              " DEFERRABLE INITIALLY DEFERRED)"));
}

void TestWriteBatcher::cleanup()
{
    m_dir.reset();
}

void TestWriteBatcher::batch_data()
{
    // What each of three requests of one batch does: "ok" writes its row, "refuse" writes it
    // and then refuses, "fail" writes it and then fails, "dangling" writes a row whose
    // reference breaks the commit.
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QList<int>>("errcodes");
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("all written") << QStringList{"ok", "ok", "ok"} << QList<int>{0, 0, 0} << QStringList{"a", "b", "c"};
    QTest::newRow("a refusal undoes only itself")
        << QStringList{"ok", "refuse", "ok"} << QList<int>{0, int(ApiError::BadParam), 0} << QStringList{"a", "c"};
    QTest::newRow("a failure undoes only itself")
        << QStringList{"fail", "ok", "ok"} << QList<int>{int(ApiError::Internal), 0, 0} << QStringList{"b", "c"};
    QTest::newRow("a failed commit answers every request")
        << QStringList{"ok", "dangling", "ok"}
        << QList<int>{int(ApiError::Internal), int(ApiError::Internal), int(ApiError::Internal)} << QStringList{};
}

void TestWriteBatcher::batch()
{
    QFETCH(QStringList, kinds);
    QFETCH(QList<int>, errcodes);
    QFETCH(QStringList, kept);
    WriteBatcher batcher(answer);

    // The first write holds the writer until the three requests wait behind it, so that they
    // make up the next batch together.
    std::atomic<bool> first{false};
    std::thread lead([&] {
        Storage db(url(), QStringLiteral("lead"));
        db.open();
        batcher.run(db, [&](Storage&) {
            first = true;
            while (batcher.queued() < kinds.size())
                std::this_thread::yield();
            return answer(0, QString());
        });
    });
    while (!first)
        std::this_thread::yield();
    QVector<ApiResponse> answers(kinds.size());
    std::vector<std::thread> requests;
    for (int i = 0; i < kinds.size(); ++i) {
        requests.emplace_back([&, i] {
            Storage db(url(), QStringLiteral("request%1").arg(i));
            db.open();
            const QString key = QString(QLatin1Char(char('a' + i)));
            const QString kind = kinds.at(i);
            answers[i] = batcher.run(db, [&](Storage& tx) {
                tx.exec(QStringLiteral("INSERT INTO t (k, p) VALUES (?, ?)"),
                        {key, kind == QLatin1String("dangling") ? QVariant(7) : QVariant()});
                if (kind == QLatin1String("refuse"))
                    throw ApiError::badParam(QStringLiteral("x"));
                if (kind == QLatin1String("fail"))
                    throw DbError(QStringLiteral("broken"), false);
                return answer(0, key);
            });
        });
    }
    for (std::thread& t : requests)
        t.join();
    lead.join();

    for (int i = 0; i < kinds.size(); ++i) {
        QCOMPARE(answers.at(i).errcode, errcodes.at(i));
        if (errcodes.at(i) == 0)
            QCOMPARE(answers.at(i).body, QByteArray(1, char('a' + i)));
    }
    Storage db(url(), QStringLiteral("check"));
    db.open();
    QStringList rows;
    for (const Row& r : db.select(QStringLiteral("SELECT k FROM t ORDER BY k")))
        rows << r.at(0).toString();
    QCOMPARE(rows, kept);
}

QTEST_GUILESS_MAIN(TestWriteBatcher)
#include "tst_writebatcher.moc"

/*
 * Runs write requests in shared transactions. Each caller places a Pending on its own stack into
 * m_queue under m_mutex. If no write is running, the caller becomes the writer; otherwise it
 * sleeps until it is answered or chosen to write. The writer takes up to m_maxBatch entries, runs
 * them through runBatch outside the lock, then marks the others done and passes the writer role to
 * the front of the queue. runBatch gives each request a savepoint and maps refusals and failures
 * through m_refusal.
 */
#include "writebatcher.h"

#include "apierror.h"
#include "router.h"
#include "storage.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBatch, "statserver.batch")

struct WriteBatcher::Pending
{
    // Points at the caller's Work, which stays alive while that caller waits inside run.
    const Work* work = nullptr;
    ApiResponse answer;
    bool done = false;
    bool write = false; // this waiter writes the next batch
    // Each waiter has its own condition variable, so a notify wakes exactly that caller.
    std::condition_variable cv;
};

ApiResponse WriteBatcher::run(Storage& db, const Work& work)
{
    Pending me;
    me.work = &work;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_queue.push_back(&me);
    // The write flag is only ever set on the queue's front entry. A caller woken to write
    // therefore finds its own entry first in the batch it takes.
    if (m_writing) {
        me.cv.wait(lock, [&] { return me.done || me.write; });
        if (me.done)
            return me.answer;
    }
    m_writing = true;
    std::deque<Pending*> batch;
    // Example: with 100 waiting and a maximum of 64, this batch takes 64, and the front of the
    // remaining 36 is chosen to write next.
    while (!m_queue.empty() && int(batch.size()) < m_maxBatch) {
        batch.push_back(m_queue.front());
        m_queue.pop_front();
    }
    // New callers can queue during the write, and they form the next batch.
    lock.unlock();
    runBatch(db, batch);
    lock.lock();
    // Answers are handed over under the lock: a waiter's Pending lives until it has seen them.
    for (Pending* p : batch) {
        // The writer's own entry is not signalled; it returns its answer directly below.
        if (p == &me)
            continue;
        p->done = true;
        p->cv.notify_one();
    }
    if (m_queue.empty()) {
        m_writing = false;
    } else {
        // m_writing stays true during the handover, so callers arriving now wait instead of
        // starting a second writer.
        m_queue.front()->write = true;
        m_queue.front()->cv.notify_one();
    }
    return me.answer;
}

int WriteBatcher::queued()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Counts only entries not yet taken into a running batch.
    return int(m_queue.size());
}

void WriteBatcher::runBatch(Storage& db, const std::deque<Pending*>& batch)
{
    // The failure answer is built once and reused for each request that fails.
    const ApiResponse failed = m_refusal(ApiError::Internal, QStringLiteral("internal error"));
    try {
        // If the transaction cannot begin, every request of the batch gets the failure answer.
        db.beginWrite();
    } catch (const DbError& e) {
        qCWarning(lcBatch) << "cannot begin a write:" << e.what();
        for (Pending* p : batch)
            p->answer = failed;
        return;
    }
    for (Pending* p : batch) {
        try {
            // Each request gets its own savepoint. RELEASE on success folds its changes into the
            // transaction.
            db.execRaw(QStringLiteral("SAVEPOINT request"));
            p->answer = (*p->work)(db);
            db.execRaw(QStringLiteral("RELEASE request"));
            continue;
        } catch (const ApiError& e) {
            // An ApiError keeps its code and message in the answer. Any other exception is logged
            // and answered as an internal error.
            p->answer = m_refusal(e.code(), e.message());
        } catch (const std::exception& e) {
            qCWarning(lcBatch) << "write failed:" << e.what();
            p->answer = failed;
        }
        try {
            // Only this request's changes are undone, and the rest of the batch stays in the
            // transaction.
            db.execRaw(QStringLiteral("ROLLBACK TO request"));
            db.execRaw(QStringLiteral("RELEASE request"));
        } catch (const DbError& e) {
            // The transaction is in an unknown state: none of the batch is kept.
            qCWarning(lcBatch) << "cannot undo a request:" << e.what();
            // The rollback drops requests that had already succeeded, so their answers are
            // overwritten with the failure as well.
            try {
                db.rollback();
            } catch (const DbError&) {
            }
            for (Pending* q : batch)
                q->answer = failed;
            return;
        }
    }
    try {
        // Nothing of the batch is kept after a failed commit, so every answer, including
        // successful ones, becomes the failure.
        db.commit();
    } catch (const DbError& e) {
        qCWarning(lcBatch) << "commit failed:" << e.what();
        try {
            db.rollback();
        } catch (const DbError&) {
        }
        for (Pending* p : batch)
            p->answer = failed;
    }
}

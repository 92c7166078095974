#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class Storage;
struct ApiResponse;

// Group commit for a store with one writer at a time (SQLite): the worker that finds no write
// running becomes the writer and runs every write waiting at that moment in one transaction,
// each in a savepoint of its own (a refused or failed request undoes only itself), commits
// once, and answers them all. The others wait for their answer instead of for the lock; the
// first still waiting after the commit writes the next batch.
class WriteBatcher
{
public:
    // Runs inside the open transaction; throws ApiError for a refusal, DbError for a failure.
    using Work = std::function<ApiResponse(Storage&)>;
    // How a refusal or failure is answered.
    using Refusal = std::function<ApiResponse(int errcode, const QString& message)>;

    explicit WriteBatcher(Refusal refusal, int maxBatch = 64) : m_refusal(std::move(refusal)), m_maxBatch(maxBatch) {}

    // Returns the answer of `work` once the transaction holding it has committed.
    ApiResponse run(Storage& db, const Work& work);
    // Writes waiting for the running writer (tests line up a batch with it).
    int queued();

private:
    struct Pending;
    void runBatch(Storage& db, const std::deque<Pending*>& batch);

    Refusal m_refusal;
    const int m_maxBatch;
    std::mutex m_mutex;
    std::deque<Pending*> m_queue;
    bool m_writing = false;
};

#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <mutex>

// Accounts of recently used tokens, shared by the I/O thread and the workers, so that a request
// costs no token lookup in the store while its token is cached. Only known tokens are kept (an
// unknown one is looked up every time), keyed by their SHA-256; a revoked token is refused by
// every instance at the latest when its entry expires.
class TokenCache
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit TokenCache(std::chrono::seconds ttl = std::chrono::seconds(30), int capacity = 100000)
        : m_ttl(ttl), m_capacity(capacity) {}

    // The account of a cached, unexpired token; empty otherwise.
    QString find(const QString& tokenHash, TimePoint now);
    void insert(const QString& tokenHash, const QString& account, TimePoint now);

private:
    struct Entry
    {
        QString account;
        TimePoint expires;
    };

    const std::chrono::seconds m_ttl;
    const int m_capacity;
    std::mutex m_mutex;
    QHash<QString, Entry> m_entries;
};

#include "tokencache.h"

QString TokenCache::find(const QString& tokenHash, TimePoint now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_entries.constFind(tokenHash);
    if (it == m_entries.constEnd() || it->expires <= now)
        return QString();
    return it->account;
}

void TokenCache::insert(const QString& tokenHash, const QString& account, TimePoint now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Bounded without bookkeeping: a full cache starts over, costing one lookup per token.
    if (m_entries.size() >= m_capacity)
        m_entries.clear();
    m_entries.insert(tokenHash, {account, now + m_ttl});
}

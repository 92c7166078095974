/*
 * Counts reserved body bytes under a mutex; each Reservation returns its bytes when destroyed.
 */
#include "bodybudget.h"

std::shared_ptr<BodyBudget::Reservation> BodyBudget::reserve(std::uint64_t bytes)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Comparing with limit - used cannot overflow, unlike used + bytes.
        if (bytes > m_limit - m_used)
            return nullptr;
        m_used += bytes;
    }
    return std::make_shared<Reservation>(shared_from_this(), bytes);
}

std::uint64_t BodyBudget::inUse()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_used;
}

void BodyBudget::release(std::uint64_t bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_used -= bytes;
}

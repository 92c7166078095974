#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

// The memory that request bodies in flight may take together. A request reserves its declared
// length (or the body limit when the length is not declared) before its body is read, and
// gives it back when it has been answered.
class BodyBudget : public std::enable_shared_from_this<BodyBudget>
{
public:
    explicit BodyBudget(std::uint64_t limit) : m_limit(limit) {}

    // Holds a reservation for its lifetime.
    class Reservation
    {
    public:
        Reservation(std::shared_ptr<BodyBudget> budget, std::uint64_t bytes) : m_budget(std::move(budget)), m_bytes(bytes) {}
        ~Reservation() { m_budget->release(m_bytes); }
        Reservation(const Reservation&) = delete;
        Reservation& operator=(const Reservation&) = delete;

    private:
        std::shared_ptr<BodyBudget> m_budget;
        std::uint64_t m_bytes;
    };

    // Null when the budget has no room for `bytes` now.
    std::shared_ptr<Reservation> reserve(std::uint64_t bytes);
    std::uint64_t inUse();

private:
    void release(std::uint64_t bytes);

    const std::uint64_t m_limit;
    std::mutex m_mutex;
    std::uint64_t m_used = 0;
};

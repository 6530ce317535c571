// Level tables: the highest level that passes for each message kind. The master table is
// consulted for every message, the default table for channels without a table of their own.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <string>

namespace zorva {

// Message kinds; as bits in masks and construction flags: 1 error, 2 warning, 4 information.
enum LogKind : std::int32_t { k_log_error = 0, k_log_warning = 1, k_log_info = 2 };

class LogLevels {
public:
    LogLevels() = default;
    LogLevels(const LogLevels& other) { *this = other; }
    LogLevels& operator=(const LogLevels& other);

    // A message passes when the table is not suspended and its level is at most the kind's.
    bool passes(std::int32_t kind, std::int32_t level) const {
        return m_suspend.load(std::memory_order_relaxed) <= 0 && kind >= 0 && kind < 3 &&
               level <= m_highest[kind].load(std::memory_order_relaxed);
    }
    // For each kind in the mask whose highest level is below n, set it to n.
    void raise(std::int32_t mask, std::int32_t n);
    // For each kind in the mask whose highest level is above n - 1, set it to n - 1.
    void lower(std::int32_t mask, std::int32_t n);

    std::int32_t highest(std::int32_t kind) const { return m_highest[kind].load(); }
    std::int32_t suspend() const { return m_suspend.load(); }
    void add_suspend(std::int32_t delta) { m_suspend.fetch_add(delta); }

private:
    std::atomic<std::int32_t> m_suspend{0}; // while above 0 nothing passes
    std::atomic<std::int32_t> m_highest[3]{std::numeric_limits<std::int32_t>::max(),
                                           std::numeric_limits<std::int32_t>::max(),
                                           std::numeric_limits<std::int32_t>::max()};
};

LogLevels& master_log_levels();  // "!" in the level file
LogLevels& default_log_levels(); // "*" in the level file

// "!" and "*" name the master and default tables; other names the registry's entries. Entries
// are never removed and keep their address.
LogLevels* find_log_levels(const std::string& name);
// As find_log_levels, adding a copy of the default table for an unknown name.
LogLevels* find_or_create_log_levels(const std::string& name);
void copy_default_log_levels_to_all(const LogLevels& table);

} // namespace zorva

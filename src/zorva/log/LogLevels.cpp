/*
 * Holds the tables that decide which messages pass: a master, a default and a registry by name.
 * The registry has a lock of its own, while the levels are atomics, so a channel can test its
 * table without locking. A new name starts as a copy of the default table and does not follow
 * later changes to it by itself.
 */
#include "zorva/log/LogLevels.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace zorva {

namespace {

using LevelsByName = std::unordered_map<std::string, std::unique_ptr<LogLevels>>;

LevelsByName& log_levels_by_name() {
    static LevelsByName* registry = new LevelsByName; // outlives every channel at exit
    return *registry;
}

std::recursive_mutex& registry_lock() {
    static std::recursive_mutex* lock = new std::recursive_mutex;
    return *lock;
}

} // namespace

LogLevels& LogLevels::operator=(const LogLevels& other) {
    // Atomics cannot be copied as a whole, so each value is loaded and stored in turn.
    m_suspend = other.m_suspend.load();
    for (int kind = 0; kind < 3; ++kind)
        m_highest[kind] = other.m_highest[kind].load();
    return *this;
}

void LogLevels::raise(std::int32_t mask, std::int32_t n) {
    for (int kind = 0; kind < 3; ++kind)
        if ((mask & (1 << kind)) && m_highest[kind] < n)
            m_highest[kind] = n;
}

void LogLevels::lower(std::int32_t mask, std::int32_t n) {
    // n - 1 computed wide: lowering by the smallest value must not wrap.
    std::int64_t limit = static_cast<std::int64_t>(n) - 1;
    // For n = -2147483648 the limit would be -2147483649, which the table cannot hold.
    if (limit < std::numeric_limits<std::int32_t>::min())
        limit = std::numeric_limits<std::int32_t>::min();
    // With mask 5 and n = 3, errors and information are capped at 2 and warnings stay as they are.
    for (int kind = 0; kind < 3; ++kind)
        if ((mask & (1 << kind)) && m_highest[kind] > limit)
            m_highest[kind] = static_cast<std::int32_t>(limit);
}

LogLevels& master_log_levels() {
    static LogLevels* table = new LogLevels;
    return *table;
}

LogLevels& default_log_levels() {
    static LogLevels* table = new LogLevels;
    return *table;
}

LogLevels* find_log_levels(const std::string& name) {
    if (name == "!")
        return &master_log_levels();
    if (name == "*")
        return &default_log_levels();
    std::lock_guard<std::recursive_mutex> guard(registry_lock());
    auto it = log_levels_by_name().find(name);
    return it == log_levels_by_name().end() ? nullptr : it->second.get();
}

LogLevels* find_or_create_log_levels(const std::string& name) {
    if (LogLevels* found = find_log_levels(name))
        return found;
    std::lock_guard<std::recursive_mutex> guard(registry_lock());
    std::unique_ptr<LogLevels>& entry = log_levels_by_name()[name];
    // Another thread may have added the name between the search above and this lock; its table is
    // kept.
    if (!entry)
        entry = std::make_unique<LogLevels>(default_log_levels());
    return entry.get();
}

void copy_default_log_levels_to_all(const LogLevels& table) {
    std::lock_guard<std::recursive_mutex> guard(registry_lock());
    // Values are copied into the existing tables, so pointers held by channels stay valid.
    for (auto& entry : log_levels_by_name())
        *entry.second = table;
}

} // namespace zorva

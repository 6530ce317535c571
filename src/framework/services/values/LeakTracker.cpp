/*
 * Keeps a table of live blocks by address and writes it out as a leak report. Adding, removing and
 * reporting take the same lock, so the table cannot change while it is walked. A report comes from
 * dump_memory_leaks or, if m_report_at_exit is set, from the destructor. g_tracker_active tells
 * dump_memory_leaks whether the tracker still exists.
 */
#include "framework/services/values/LeakTracker.h"

#include "platform/core/debug.h"
#include "platform/core/filetime.h"

#include <atomic>
#include <cstdio>

namespace Lumo {

namespace {

// Outlives the tracker: static destructors that run after it may still ask for a report.
constinit std::atomic<bool> g_tracker_active{false};

// Built before the entry point, for allocations made before main.
LeakTracker& g_leak_tracker = LeakTracker::instance();

void both_(std::FILE* file, const char* text) {
    win::OutputDebugStringA(text);
    std::fputs(text, file);
}

} // namespace

LeakTracker::LeakTracker() {
    // The flag is constant-initialized, so no later start-up step sets it back to false.
    g_tracker_active = true;
}

LeakTracker::~LeakTracker() {
    // The table and the lock are still usable here, as members are destroyed after this body.
    if (m_report_at_exit)
        write_report();
    g_tracker_active = false;
}

LeakTracker& LeakTracker::instance() {
    // Built at the first call, so start-up code that runs before g_leak_tracker is set also gets a
    // finished tracker.
    static LeakTracker tracker;
    return tracker;
}

void LeakTracker::add_record(std::uintptr_t address, int size, const char* file, int line) {
    CriticalSectionLock lock(m_lock);
    // An address already in the table has its record overwritten, so a reused block is counted
    // once.
    Record& record = m_records[address];
    record.size = size;
    // The cut lets a report line fit the 512-byte buffer in write_report.
    record.file = std::string(file ? file : "").substr(0, 260);
    record.line = line;
}

void LeakTracker::remove_record(std::uintptr_t address) {
    CriticalSectionLock lock(m_lock);
    // An address without a record is ignored.
    m_records.erase(address);
}

void LeakTracker::set_report_at_exit(bool on) {
    m_report_at_exit = on;
}

void LeakTracker::write_report() {
    CriticalSectionLock lock(m_lock);
    // Opening with "w" discards an earlier report.
    std::FILE* file = std::fopen("mem_leaks.txt", "w");
    if (!file)
        return;

    win::SYSTEMTIME local;
    win::GetLocalTime(&local);
    // wDayOfWeek counts from Sunday as 0, but wMonth counts from 1, so January becomes (1 + 11) %
    // 12 = 0.
    static const char* const k_days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const k_months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[512];
    // The date as the C library's asctime writes it, its line end included.
    std::snprintf(text, sizeof text, "Memory Leak Report for %s %s%3d %02d:%02d:%02d %d\n\n",
                  k_days[local.wDayOfWeek % 7], k_months[(local.wMonth + 11) % 12], local.wDay,
                  local.wHour, local.wMinute, local.wSecond, local.wYear);
    std::fputs(text, file);
    win::OutputDebugStringA("\n");
    win::OutputDebugStringA(text);

    long long total = 0;
    for (const auto& [address, record] : m_records) {
        std::snprintf(text, sizeof text, "%s(%d) : Leak %d byte%s\n", record.file.c_str(),
                      record.line, record.size, record.size >= 2 ? "s" : "");
        both_(file, text);
        total += record.size;
    }
    both_(file, "-----------------------------------------------------------\n");
    std::snprintf(text, sizeof text, "Total Unfreed: %lld bytes (%lldKB)\n\n", total, total / 1024);
    both_(file, text);
    std::fclose(file);
}

void dump_memory_leaks() {
    if (g_tracker_active)
        g_leak_tracker.write_report();
}

} // namespace Lumo

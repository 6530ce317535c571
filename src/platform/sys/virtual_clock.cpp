/*
 * Keeps one process-wide nanosecond count that moves only when told to, and lets threads sleep on
 * it. A move changes the count under the mutex, wakes the sleepers, then calls the listener on the
 * moving thread with that mutex already released. Plain readers load the atomic count without a
 * lock.
 */
#include "platform/sys/virtual_clock.h"

#include "platform/sys/clock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace win::headless {

namespace {

struct VirtualClock {
    std::atomic<ULONGLONG> now_ns{k_virtual_clock_start_ns};
    std::mutex mutex; // orders advances against sleepers' checks
    std::condition_variable moved;
    std::mutex listener_lock; // held while the listener runs
    std::function<void(ULONGLONG)> listener;
};

// Built on first use, so a call made during static initialisation finds it ready.
VirtualClock& clock_() {
    static VirtualClock clock;
    return clock;
}

// Static initialisation runs on the process's main thread.
const std::thread::id g_main_thread = std::this_thread::get_id();

void tell_listener_(VirtualClock& clock) {
    // Held through the call, and not recursive: a listener must neither move the clock nor set
    // another listener.
    std::lock_guard lock(clock.listener_lock);
    if (clock.listener)
        clock.listener(clock.now_ns.load());
}

} // namespace

ULONGLONG virtual_time_ns() {
    return clock_().now_ns.load();
}

void advance_virtual_time(ULONGLONG nanoseconds) {
    VirtualClock& clock = clock_();
    {
        // The count is atomic, yet the change needs the mutex: a sleeper that has just found its
        // deadline unmet but is not waiting yet would otherwise miss the notify and sleep on to
        // its real limit.
        std::lock_guard lock(clock.mutex);
        clock.now_ns += nanoseconds;
    }
    clock.moved.notify_all();
    tell_listener_(clock);
}

void advance_virtual_time_ms(DWORD milliseconds) {
    advance_virtual_time(ULONGLONG(milliseconds) * 1'000'000ull);
}

void set_virtual_time(ULONGLONG nanoseconds) {
    VirtualClock& clock = clock_();
    {
        std::lock_guard lock(clock.mutex);
        clock.now_ns = nanoseconds;
    }
    clock.moved.notify_all();
    tell_listener_(clock);
}

void wait_virtual_time(ULONGLONG deadline_ns, ULONGLONG real_limit_ns) {
    VirtualClock& clock = clock_();
    std::unique_lock lock(clock.mutex);
    clock.moved.wait_for(lock, std::chrono::nanoseconds(real_limit_ns),
                         [&] { return clock.now_ns.load() >= deadline_ns; });
}

void set_virtual_time_listener(std::function<void(ULONGLONG now_ns)> listener) {
    VirtualClock& clock = clock_();
    std::lock_guard lock(clock.listener_lock);
    clock.listener = std::move(listener);
}

bool on_main_thread() {
    return std::this_thread::get_id() == g_main_thread;
}

} // namespace win::headless

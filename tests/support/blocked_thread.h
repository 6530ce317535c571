// Waiting, by condition, until another thread sits blocked in the kernel on a futex (a mutex or a
// condition variable): the proof that it waits for a lock the test holds, taken without sleeping
// for a guessed time. The thread publishes its kernel id first:
//     std::atomic<pid_t> id{0};
//     std::thread other([&] { id = lumo_test::current_thread_id(); take_the_lock(); });
//     EXPECT_TRUE(lumo_test::wait_until_blocked(id));
#pragma once

#include "support/thread_wait.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

namespace lumo_test {

inline pid_t current_thread_id() {
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

// What the thread's system call is now: its number while it waits in one, -1 while it runs, -2
// when the system does not tell.
inline long waiting_system_call(pid_t thread) {
    std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/syscall");
    if (!in)
        return -2;
    long number = -1;
    in >> number;
    return in ? number : -1;
}

// False when the system cannot tell what the thread waits for, or when it never blocked within
// the thread-wait limit: the caller's proof fails then.
[[nodiscard]] inline bool wait_until_blocked(const std::atomic<pid_t>& thread) {
    if (!wait_until([&] { return thread.load() != 0; }))
        return false;
    long call = -1;
    return wait_until([&] {
               call = waiting_system_call(thread.load());
               return call == SYS_futex || call == -2;
           }) &&
           call == SYS_futex;
}

} // namespace lumo_test

/*
 * Drives threads made by CreateThread from the test's own thread: they start suspended or running,
 * are resumed, waited for and closed, and their affinity, priority and last error are read back.
 * The start routines run on another thread, so they report through atomics that the tests read
 * after a wait or a close. The run counter is shared between tests, so a test that checks it sets
 * it to zero first. Thread-local slots are tried with a plain std::thread beside the test's own.
 */
#include "platform/core/last_error.h"
#include "platform/sys/exceptions.h"
#include "platform/sys/kernel_object.h"
#include "platform/sys/thread.h"
#include "platform/sys/tls.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

std::atomic<int> g_runs{0};

// Counts the run and hands the parameter back as the exit code, cut to the width of a DWORD.
win::DWORD count_run_(win::LPVOID parameter) {
    ++g_runs;
    return static_cast<win::DWORD>(reinterpret_cast<std::uintptr_t>(parameter));
}

TEST(Threads, SuspendedThreadRunsOnlyOnceResumed) {
    g_runs = 0;
    win::DWORD id = 0;
    win::HANDLE thread = win::CreateThread(nullptr, 0, count_run_, reinterpret_cast<win::LPVOID>(7),
                                           win::CREATE_SUSPENDED, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    // The short wait gives a thread that wrongly started time to show itself in g_runs; a
    // suspended one is not signalled, so the wait times out.
    EXPECT_EQ(win::WaitForSingleObject(thread, 20), win::WAIT_TIMEOUT);
    EXPECT_EQ(g_runs.load(), 0);

    // ResumeThread answers the suspend count as it was before the call: 1 for a thread created
    // suspended, and 0 below, where nothing is left to resume.
    EXPECT_EQ(win::ResumeThread(thread), 1u);
    EXPECT_EQ(win::WaitForSingleObject(thread, win::INFINITE), win::WAIT_OBJECT_0);
    EXPECT_EQ(g_runs.load(), 1);
    EXPECT_EQ(win::ResumeThread(thread), 0u);
    EXPECT_TRUE(win::CloseHandle(thread));
}

TEST(Threads, ClosingANeverResumedThreadNeverRunsItsRoutine) {
    g_runs = 0;
    win::HANDLE thread =
        win::CreateThread(nullptr, 0, count_run_, nullptr, win::CREATE_SUSPENDED, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(win::CloseHandle(thread)); // joins the released thread
    EXPECT_EQ(g_runs.load(), 0);
    // The first close used the handle up, so closing or waiting on it again must fail instead of
    // reaching another object.
    EXPECT_FALSE(win::CloseHandle(thread));
    EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_HANDLE);
    EXPECT_EQ(win::WaitForSingleObject(thread, 0), win::WAIT_FAILED);
}

// A thread's mask stays within the process's, whatever processors the process was given (CI
// may run on two of them): a processor outside it, or none, is refused.
TEST(Threads, AffinityStaysWithinTheProcessMask) {
    const win::DWORD_PTR process = win::process_affinity_mask();
    ASSERT_NE(process, 0u);
    win::HANDLE thread =
        win::CreateThread(nullptr, 0, count_run_, nullptr, win::CREATE_SUSPENDED, nullptr);
    ASSERT_NE(thread, nullptr);
    // Adding one to the complement leaves just the lowest set bit: 1100 gives 0011 + 1 = 0100, and
    // 1100 & 0100 is 0100.
    const win::DWORD_PTR first = process & (~process + 1); // the lowest processor it may use
    // Each call answers the mask it replaces, so every line here checks what the line before it
    // set.
    EXPECT_EQ(win::SetThreadAffinityMask(thread, first), process);
    EXPECT_EQ(win::SetThreadAffinityMask(thread, process), first);
    EXPECT_EQ(win::SetThreadAffinityMask(thread, process), process);
    // The three refused masks are the processors outside the process's, all bits at once, and no
    // processor. If the process owns every bit, the first is zero too and is refused as empty.
    for (win::DWORD_PTR outside : {~process, ~win::DWORD_PTR(0), win::DWORD_PTR(0)}) {
        win::SetLastError(0);
        EXPECT_EQ(win::SetThreadAffinityMask(thread, outside), 0u) << std::hex << outside;
        EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_PARAMETER);
    }
    EXPECT_EQ(win::SetThreadAffinityMask(thread, process), process); // nothing was widened
    EXPECT_TRUE(win::CloseHandle(thread));
}

TEST(Threads, PriorityIsKeptAsAsked) {
    win::HANDLE thread =
        win::CreateThread(nullptr, 0, count_run_, nullptr, win::CREATE_SUSPENDED, nullptr);
    ASSERT_NE(thread, nullptr);
    // The thread stays suspended throughout: its priority can be set and read before it has run.
    EXPECT_EQ(win::GetThreadPriority(thread), win::THREAD_PRIORITY_NORMAL);
    EXPECT_TRUE(win::SetThreadPriority(thread, win::THREAD_PRIORITY_TIME_CRITICAL));
    EXPECT_EQ(win::GetThreadPriority(thread), win::THREAD_PRIORITY_TIME_CRITICAL);
    EXPECT_TRUE(win::CloseHandle(thread));
    EXPECT_EQ(win::GetThreadPriority(thread), win::THREAD_PRIORITY_ERROR_RETURN);
}

// Minus one means the routine has not run, which a plain 0 would confuse with a thread lacking the
// stack.
std::atomic<int> g_had_signal_stack{-1};

win::DWORD note_signal_stack_(win::LPVOID) {
    g_had_signal_stack = win::has_signal_stack() ? 1 : 0;
    return 0;
}

// A fault on the thread, its stack overflowing too, is reported on a stack of its own.
TEST(Threads, EveryThreadHasItsOwnSignalStack) {
    // A std::thread serves as the contrast: it has no such stack, so the one seen below comes with
    // CreateThread.
    std::thread plain([] { EXPECT_FALSE(win::has_signal_stack()); });
    plain.join();
    win::HANDLE thread = win::CreateThread(nullptr, 0, note_signal_stack_, nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(win::WaitForSingleObject(thread, win::INFINITE), win::WAIT_OBJECT_0);
    EXPECT_EQ(g_had_signal_stack.load(), 1);
    EXPECT_TRUE(win::CloseHandle(thread));
}

TEST(ThreadLocalStorage, EachThreadSeesItsOwnValue) {
    win::DWORD index = win::TlsAlloc();
    ASSERT_NE(index, win::TLS_OUT_OF_INDEXES);
    int mine = 1;
    int theirs = 2;
    EXPECT_EQ(win::TlsGetValue(index), nullptr);
    EXPECT_TRUE(win::TlsSetValue(index, &mine));
    // Both start with the value the test does not expect, so a lambda that stored nothing would
    // fail the checks.
    win::LPVOID seen_before = &mine;
    win::LPVOID seen_after = nullptr;
    std::thread([&] {
        seen_before = win::TlsGetValue(index);
        win::TlsSetValue(index, &theirs);
        seen_after = win::TlsGetValue(index);
    }).join();
    EXPECT_EQ(seen_before, nullptr);
    EXPECT_EQ(seen_after, &theirs);
    EXPECT_EQ(win::TlsGetValue(index), &mine);

    // An empty slot reads as null as well, so only the last error tells an index that was not
    // allocated from one without a value.
    EXPECT_EQ(win::TlsGetValue(win::TLS_OUT_OF_INDEXES - 1), nullptr);
    EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_PARAMETER);
}

} // namespace

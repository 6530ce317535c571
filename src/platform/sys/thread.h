// Threads as the system creates them: started suspended or at once, given a priority (best effort:
// an unprivileged process cannot raise its threads) and pinned to processors with
// pthread_setaffinity_np. Every thread is joined: closing the handle of a thread that never ran
// releases it without running its routine and joins it; closing the handle of a running thread
// lets it finish on its own, as on Windows. Each thread has its own alternate signal stack, so a
// fault on it, a stack overflow too, reaches the unhandled-exception filter (exceptions.h).
#pragma once

#include "platform/core/types.h"

namespace win {

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);

constexpr DWORD CREATE_SUSPENDED = 0x00000004;

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// The security attributes are not used; a stack size of 0 takes the default.
HANDLE CreateThread(LPVOID security, SIZE_T stack_size, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD flags, DWORD* thread_id);
// Answers the previous suspend count (1 for a suspended thread, else 0), or -1 for a bad handle.
DWORD ResumeThread(HANDLE thread);

// The calling thread's pseudo handle; it needs no closing.
HANDLE GetCurrentThread();
// The calling thread's id, the same number CreateThread reports; never 0.
DWORD GetCurrentThreadId();

// Keeps the priority, which GetThreadPriority answers, and maps it to the thread's nice value as
// far as the process may.
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
// Answers the previous mask, or 0 (ERROR_INVALID_PARAMETER) when the mask is empty or not within
// the process's mask, as on Windows.
DWORD_PTR SetThreadAffinityMask(HANDLE thread, DWORD_PTR mask);
// The process's affinity mask: the processors the process was started on. A thread may be
// narrowed within it, never widened past it.
DWORD_PTR process_affinity_mask();

} // namespace win

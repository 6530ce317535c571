/*
 * Runs threads on std::thread behind kernel-object handles. A ThreadObject and its running thread
 * share a ThreadState, whose mutex guards the gate, the thread id and the done flag, and whose
 * condition variable announces changes to them. CreateThread starts run_, waits for it to publish
 * its id, then opens the gate or leaves that to ResumeThread. run_ calls the start routine only
 * after the gate opens, and sets done at its end to wake the waits.
 */
#include "platform/sys/thread.h"

#include "platform/core/last_error.h"
#include "platform/sys/exceptions.h"
#include "platform/sys/kernel_object.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace win {

namespace {

HANDLE const k_current_thread = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2));

// A thread begins suspended and leaves that state once, for running or cancelled; nothing leads
// back.
enum class Gate { suspended, running, cancelled };

// What the thread and its handle share; the thread keeps it alive after a closed handle.
struct ThreadState {
    std::mutex mutex;
    std::condition_variable changed;
    Gate gate = Gate::suspended;
    bool has_tid = false;
    pid_t tid = 0;
    bool done = false;
    int priority = THREAD_PRIORITY_NORMAL;
    LPTHREAD_START_ROUTINE start = nullptr;
    LPVOID parameter = nullptr;
};

class ThreadObject : public KernelObject {
public:
    explicit ThreadObject(std::shared_ptr<ThreadState> state) : m_state(std::move(state)) {
        m_thread = std::thread([state = m_state] { run_(*state); });
    }

    DWORD wait(DWORD milliseconds) override {
        std::unique_lock lock(m_state->mutex);
        // done is never cleared, so a wait on a finished thread succeeds at once, however often it
        // is repeated, and a time of 0 is a plain check.
        auto done = [&] { return m_state->done; };
        if (milliseconds == INFINITE)
            m_state->changed.wait(lock, done);
        else if (!m_state->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), done))
            return WAIT_TIMEOUT;
        return WAIT_OBJECT_0;
    }

    // Closing the handle does not stop a running thread, which goes on detached. One still
    // suspended is cancelled and leaves run_ without calling its start routine. The std::thread
    // must be joined or detached before the delete, since destroying a joinable one terminates the
    // program.
    void close() override {
        bool finishes_now = false;
        {
            // The lock ends before the join: run_ needs this mutex to see the cancelled gate and
            // return, so joining while holding it would deadlock.
            std::lock_guard lock(m_state->mutex);
            if (m_state->gate == Gate::suspended) {
                m_state->gate = Gate::cancelled;
                m_state->changed.notify_all();
            }
            finishes_now = m_state->gate == Gate::cancelled || m_state->done;
        }
        if (finishes_now)
            m_thread.join();
        else
            m_thread.detach();
        delete this;
    }

    ThreadState& state() { return *m_state; }
    pthread_t native() { return m_thread.native_handle(); }

private:
    static void run_(ThreadState& state) {
        // A fault on this thread (its stack overflowing among them) is reported on a stack of
        // its own.
        ensure_signal_stack();
        {
            std::unique_lock lock(state.mutex);
            // Published ahead of the wait at the gate, so that CreateThread can give out the id of
            // a thread that stays suspended.
            state.tid = gettid();
            state.has_tid = true;
            state.changed.notify_all();
            state.changed.wait(lock, [&] { return state.gate != Gate::suspended; });
            if (state.gate == Gate::cancelled) {
                state.done = true;
                state.changed.notify_all();
                return;
            }
        }
        // Called without the lock, so that other threads can wait on the handle or close it
        // meanwhile.
        state.start(state.parameter);
        std::lock_guard lock(state.mutex);
        state.done = true;
        state.changed.notify_all();
    }

    std::shared_ptr<ThreadState> m_state;
    std::thread m_thread;
};

// Null covers both a dead handle and a live one of another kind, such as a mutex. object_of sets
// the last error only for the first, so it is set here for both. The pseudo handle of the current
// thread is not in the table, so callers test for it first.
ThreadObject* thread_of_(HANDLE handle) {
    auto* thread = dynamic_cast<ThreadObject*>(object_of(handle));
    if (!thread)
        SetLastError(ERROR_INVALID_HANDLE);
    return thread;
}

// On the nice scale a lower number gets more processor time: below normal gives 5, above normal
// -5. A value between the two limits without a case of its own gives 0.
int nice_for_(int priority) {
    if (priority <= THREAD_PRIORITY_IDLE)
        return 19;
    if (priority >= THREAD_PRIORITY_TIME_CRITICAL)
        return -20;
    switch (priority) {
    case THREAD_PRIORITY_LOWEST:
        return 10;
    case THREAD_PRIORITY_BELOW_NORMAL:
        return 5;
    case THREAD_PRIORITY_ABOVE_NORMAL:
        return -5;
    case THREAD_PRIORITY_HIGHEST:
        return -10;
    default:
        return 0;
    }
}

// Holds the priority set through the pseudo handle, which leads to no ThreadObject; it thus also
// serves threads that CreateThread did not make.
thread_local int t_current_priority = THREAD_PRIORITY_NORMAL;

} // namespace

HANDLE CreateThread(LPVOID, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                    DWORD* thread_id) {
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto state = std::make_shared<ThreadState>();
    state->start = start;
    state->parameter = parameter;
    auto* thread = new ThreadObject(state);
    {
        std::unique_lock lock(state->mutex);
        // The gate is still closed here, so the caller's thread_id is filled before the start
        // routine can run.
        state->changed.wait(lock, [&] { return state->has_tid; });
        if (thread_id)
            *thread_id = static_cast<DWORD>(state->tid);
        if (!(flags & CREATE_SUSPENDED)) {
            state->gate = Gate::running;
            state->changed.notify_all();
        }
    }
    return make_handle(thread);
}

// Answers the former suspend count: 1 when this call opens the gate, 0 when it had already left
// suspended. A bad handle gives 0xFFFFFFFF.
DWORD ResumeThread(HANDLE handle) {
    ThreadObject* thread = thread_of_(handle);
    if (!thread)
        return static_cast<DWORD>(-1);
    ThreadState& state = thread->state();
    std::lock_guard lock(state.mutex);
    if (state.gate != Gate::suspended)
        return 0;
    state.gate = Gate::running;
    state.changed.notify_all();
    return 1;
}

HANDLE GetCurrentThread() {
    return k_current_thread;
}

DWORD GetCurrentThreadId() {
    return static_cast<DWORD>(gettid());
}

// The value is stored whether or not the system grants it, so GetThreadPriority answers what was
// asked for. On Linux, setpriority with a thread id changes that thread alone.
BOOL SetThreadPriority(HANDLE handle, int priority) {
    pid_t tid = 0;
    if (handle == k_current_thread) {
        t_current_priority = priority;
        tid = gettid();
    } else {
        ThreadObject* thread = thread_of_(handle);
        if (!thread)
            return FALSE;
        std::lock_guard lock(thread->state().mutex);
        thread->state().priority = priority;
        tid = thread->state().tid;
    }
    // Raising needs a privilege the process seldom has; the thread then runs as it was.
    setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice_for_(priority));
    return TRUE;
}

int GetThreadPriority(HANDLE handle) {
    if (handle == k_current_thread)
        return t_current_priority;
    ThreadObject* thread = thread_of_(handle);
    if (!thread)
        return THREAD_PRIORITY_ERROR_RETURN;
    std::lock_guard lock(thread->state().mutex);
    return thread->state().priority;
}

namespace {

// Bit n stands for processor n, so processors 0 and 2 give 5. Processors beyond the width of the
// mask are left out.
DWORD_PTR mask_of_(const cpu_set_t& set) {
    DWORD_PTR mask = 0;
    for (unsigned bit = 0; bit < sizeof(DWORD_PTR) * 8; ++bit)
        if (CPU_ISSET(bit, &set))
            mask |= DWORD_PTR(1) << bit;
    return mask;
}

DWORD_PTR starting_affinity_() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 0;
    return mask_of_(set);
}

// Taken while the process starts, before any thread of the system has been pinned.
const DWORD_PTR g_taken_at_start = process_affinity_mask();

} // namespace

DWORD_PTR process_affinity_mask() {
    // sched_getaffinity with 0 reads the calling thread's set. Were the first call made by a
    // thread pinned to one processor, that processor alone would become the mask for good.
    static const DWORD_PTR mask = starting_affinity_();
    return mask;
}

DWORD_PTR SetThreadAffinityMask(HANDLE handle, DWORD_PTR mask) {
    pthread_t native{};
    if (handle == k_current_thread) {
        native = pthread_self();
    } else {
        ThreadObject* thread = thread_of_(handle);
        if (!thread)
            return 0;
        native = thread->native();
    }
    cpu_set_t previous;
    CPU_ZERO(&previous);
    // An empty mask, or one with a processor outside the starting mask, is refused before anything
    // changes: with 0xF at the start, 0x3 passes and 0x10 fails. The former set is read here
    // because it is the result and the call below replaces it.
    if (mask == 0 || (mask & ~process_affinity_mask()) != 0 ||
        pthread_getaffinity_np(native, sizeof previous, &previous) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    cpu_set_t wanted;
    CPU_ZERO(&wanted);
    for (unsigned bit = 0; bit < sizeof(DWORD_PTR) * 8; ++bit)
        if (mask & (DWORD_PTR(1) << bit))
            CPU_SET(bit, &wanted);
    if (pthread_setaffinity_np(native, sizeof wanted, &wanted) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return mask_of_(previous);
}

} // namespace win

#include "platform/sys/exceptions.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace win {

namespace {

constexpr int k_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT};
// The filter formats, loads libraries, reads files and may run a window loop: far more than a
// default signal stack holds, more again under the sanitizers.
constexpr std::size_t k_signal_stack_size = 8u << 20;
// A fault this close below the stack pointer hit the guard page.
constexpr ULONGLONG k_guard_reach = 64u << 10;

std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> g_filter{nullptr};
std::atomic<bool> g_handlers_installed{false};
std::atomic<bool> g_in_filter{false}; // a fault while the filter runs ends the process at once
std::terminate_handler g_previous_terminate = nullptr;
UINT g_error_mode = 0;
std::atomic<unsigned> g_watchdog_seconds{k_default_fault_watchdog_seconds};
std::atomic<int> g_fault_signal{0}; // what the watchdog ends the process by

// A thread's alternate signal stack, given back when the thread ends.
struct SignalStack {
    void* memory = nullptr;
    ~SignalStack() {
        if (!memory)
            return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        munmap(memory, k_signal_stack_size);
    }
};
thread_local SignalStack t_signal_stack;

void fill_context_(CONTEXT& out, const mcontext_t& machine) {
    const greg_t* r = machine.gregs;
    out.Rax = static_cast<ULONGLONG>(r[REG_RAX]);
    out.Rbx = static_cast<ULONGLONG>(r[REG_RBX]);
    out.Rcx = static_cast<ULONGLONG>(r[REG_RCX]);
    out.Rdx = static_cast<ULONGLONG>(r[REG_RDX]);
    out.Rsi = static_cast<ULONGLONG>(r[REG_RSI]);
    out.Rdi = static_cast<ULONGLONG>(r[REG_RDI]);
    out.Rbp = static_cast<ULONGLONG>(r[REG_RBP]);
    out.Rsp = static_cast<ULONGLONG>(r[REG_RSP]);
    out.R8 = static_cast<ULONGLONG>(r[REG_R8]);
    out.R9 = static_cast<ULONGLONG>(r[REG_R9]);
    out.R10 = static_cast<ULONGLONG>(r[REG_R10]);
    out.R11 = static_cast<ULONGLONG>(r[REG_R11]);
    out.R12 = static_cast<ULONGLONG>(r[REG_R12]);
    out.R13 = static_cast<ULONGLONG>(r[REG_R13]);
    out.R14 = static_cast<ULONGLONG>(r[REG_R14]);
    out.R15 = static_cast<ULONGLONG>(r[REG_R15]);
    out.Rip = static_cast<ULONGLONG>(r[REG_RIP]);
    out.EFlags = static_cast<DWORD>(r[REG_EFL]);
    // cs, gs and fs share one slot, 16 bits each, the stack segment follows them.
    auto segments = static_cast<ULONGLONG>(r[REG_CSGSFS]);
    out.SegCs = static_cast<WORD>(segments);
    out.SegGs = static_cast<WORD>(segments >> 16);
    out.SegFs = static_cast<WORD>(segments >> 32);
    out.SegSs = static_cast<WORD>(segments >> 48);
}

// Gives the signal a plain handler (or its default action) and lets the calling thread take it.
void handle_on_this_thread_(int signal_number, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal_number);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

// The kernel's own record for rt_sigaction.
struct KernelSigaction {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    unsigned long mask;
};

// Straight to the kernel: the C library's calls may be wrapped (the sanitizers wrap sigaction)
// by code that takes the heap's lock, and the watchdog must end a process whose heap is stuck.
// Not [[noreturn]]: the sanitizers put a stack-unpoisoning call before each call of a noreturn
// function, and that call reads /proc through the heap.
void end_by_signal_(int signal_number) {
    KernelSigaction action{SIG_DFL, 0, nullptr, 0};
    syscall(SYS_rt_sigaction, signal_number, &action, nullptr, sizeof(unsigned long));
    const unsigned long unblock = 1ul << (signal_number - 1);
    syscall(SYS_rt_sigprocmask, SIG_UNBLOCK, &unblock, nullptr, sizeof(unsigned long));
    syscall(SYS_tgkill, syscall(SYS_getpid), syscall(SYS_gettid), signal_number);
    syscall(SYS_exit_group, 128 + signal_number); // a signal the default action does not end
}

[[noreturn]] void die_by_(int signal_number) {
    end_by_signal_(signal_number);
    __builtin_unreachable();
}

// The watchdog fired: the filter hangs (a lock the faulting thread held, a heap whose lock died
// with it). The process ends as the fault would have ended it. On whichever thread the alarm
// reaches; async-signal-safe calls only.
void on_watchdog_(int) {
    const int fault = g_fault_signal.load();
    end_by_signal_(fault ? fault : SIGALRM);
}

// Armed only inside the handler, so that a normal run never meets it.
void arm_watchdog_(int signal_number) {
    g_fault_signal = signal_number;
    handle_on_this_thread_(SIGALRM, on_watchdog_, SA_ONSTACK);
    alarm(g_watchdog_seconds.load());
}

void run_filter_(EXCEPTION_RECORD& record, CONTEXT& context) {
    LPTOP_LEVEL_EXCEPTION_FILTER filter = g_filter.load();
    if (!filter)
        return;
    EXCEPTION_POINTERS pointers{&record, &context};
    filter(&pointers);
}

void on_signal_(int signal_number, siginfo_t* info, void* raw_context) {
    if (g_in_filter.exchange(true))
        die_by_(signal_number);
    arm_watchdog_(signal_number);
    auto* user = static_cast<ucontext_t*>(raw_context);
    CONTEXT context;
    fill_context_(context, user->uc_mcontext);
    EXCEPTION_RECORD record;
    auto fault_address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    record.ExceptionCode =
        exception_code_for_signal(signal_number, info->si_code, fault_address, context.Rsp);
    record.ExceptionAddress = reinterpret_cast<void*>(static_cast<std::uintptr_t>(context.Rip));
    if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION ||
        record.ExceptionCode == EXCEPTION_STACK_OVERFLOW) {
        record.NumberParameters = 2;
        record.ExceptionInformation[1] = fault_address;
    }
    run_filter_(record, context);
    die_by_(signal_number);
}

[[noreturn]] void on_terminate_() {
    if (!g_in_filter.exchange(true)) {
        arm_watchdog_(SIGABRT);
        ucontext_t user;
        getcontext(&user);
        CONTEXT context;
        fill_context_(context, user.uc_mcontext);
        EXCEPTION_RECORD record;
        record.ExceptionCode = EXCEPTION_CPP;
        record.ExceptionAddress = reinterpret_cast<void*>(static_cast<std::uintptr_t>(context.Rip));
        run_filter_(record, context);
    }
    die_by_(SIGABRT);
}

void install_handlers_() {
    for (int signal_number : k_signals) {
        struct sigaction action {};
        action.sa_sigaction = on_signal_;
        // NODEFER: a fault inside the filter comes back here, where it ends the process.
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        sigaction(signal_number, &action, nullptr);
    }
    g_previous_terminate = std::set_terminate(on_terminate_);
}

void remove_handlers_() {
    for (int signal_number : k_signals) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        sigaction(signal_number, &action, nullptr);
    }
    std::set_terminate(g_previous_terminate);
}

} // namespace

void ensure_signal_stack() {
    if (t_signal_stack.memory)
        return;
    void* memory = mmap(nullptr, k_signal_stack_size, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED)
        return;
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = k_signal_stack_size;
    // The stack stays with the thread for its life: a fault may come at any time.
    if (sigaltstack(&stack, nullptr) == 0)
        t_signal_stack.memory = memory;
    else
        munmap(memory, k_signal_stack_size);
}

bool has_signal_stack() {
    return t_signal_stack.memory != nullptr;
}

void set_fault_watchdog_seconds(unsigned seconds) {
    g_watchdog_seconds = seconds ? seconds : 1;
}

void extend_fault_watchdog() {
    if (g_in_filter.load() && g_fault_signal.load())
        alarm(g_watchdog_seconds.load());
}

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter) {
    LPTOP_LEVEL_EXCEPTION_FILTER previous = g_filter.exchange(filter);
    if (filter && !g_handlers_installed.exchange(true)) {
        ensure_signal_stack();
        install_handlers_();
    } else if (!filter && g_handlers_installed.exchange(false)) {
        remove_handlers_();
    }
    return previous;
}

UINT SetErrorMode(UINT mode) {
    UINT previous = g_error_mode;
    g_error_mode = mode;
    return previous;
}

DWORD exception_code_for_signal(int signal_number, int signal_code, ULONGLONG fault_address,
                                ULONGLONG stack_pointer) {
    switch (signal_number) {
    case SIGSEGV:
        // The main thread's stack ends in an unmapped gap (a map error), a created thread's in a
        // protected guard page (an access error).
        if (fault_address < stack_pointer + k_guard_reach &&
            fault_address + k_guard_reach > stack_pointer &&
            (signal_code == SEGV_MAPERR || signal_code == SEGV_ACCERR))
            return EXCEPTION_STACK_OVERFLOW;
        return EXCEPTION_ACCESS_VIOLATION;
    case SIGBUS:
        return signal_code == BUS_ADRALN ? EXCEPTION_DATATYPE_MISALIGNMENT
                                         : EXCEPTION_ACCESS_VIOLATION;
    case SIGILL:
        return EXCEPTION_ILLEGAL_INSTRUCTION;
    case SIGTRAP:
        return EXCEPTION_BREAKPOINT;
    case SIGFPE:
        switch (signal_code) {
        case FPE_INTDIV:
            return EXCEPTION_INT_DIVIDE_BY_ZERO;
        case FPE_INTOVF:
            return EXCEPTION_INT_OVERFLOW;
        case FPE_FLTDIV:
            return EXCEPTION_FLT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF:
            return EXCEPTION_FLT_OVERFLOW;
        case FPE_FLTUND:
            return EXCEPTION_FLT_UNDERFLOW;
        case FPE_FLTRES:
            return EXCEPTION_FLT_INEXACT_RESULT;
        case FPE_FLTSUB:
            return EXCEPTION_ARRAY_BOUNDS_EXCEEDED;
        default:
            return EXCEPTION_FLT_INVALID_OPERATION;
        }
    default:
        return EXCEPTION_SIGNAL_BASE + static_cast<DWORD>(signal_number);
    }
}

} // namespace win

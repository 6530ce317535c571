// Unhandled faults: SetUnhandledExceptionFilter over POSIX signals. The filter runs on the
// faulting thread, on an alternate signal stack (every thread the layer starts has one), with an
// exception record and the registers taken from the signal's context; an escaped C++ exception
// reaches it through the terminate handler. When the filter returns the signal's default action
// ends the process, so the exit status names the signal.
//
// The filter runs inside a signal handler, where only async-signal-safe calls are sure to work:
// a lock the faulting thread held stays held, a heap it corrupted may hang the next allocation.
// So the handler first arms a watchdog (an alarm that ends the process by the fault's signal),
// and a filter does its async-signal-safe part first (platform/sys/fault_report.h) and the rest
// as best effort; a filter that hangs still ends within the watchdog's time.
#pragma once

#include "platform/core/types.h"

namespace win {

constexpr DWORD EXCEPTION_ACCESS_VIOLATION = 0xC0000005;
constexpr DWORD EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001D;
constexpr DWORD EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094;
constexpr DWORD EXCEPTION_INT_OVERFLOW = 0xC0000095;
constexpr DWORD EXCEPTION_FLT_DENORMAL_OPERAND = 0xC000008D;
constexpr DWORD EXCEPTION_FLT_DIVIDE_BY_ZERO = 0xC000008E;
constexpr DWORD EXCEPTION_FLT_INEXACT_RESULT = 0xC000008F;
constexpr DWORD EXCEPTION_FLT_INVALID_OPERATION = 0xC0000090;
constexpr DWORD EXCEPTION_FLT_OVERFLOW = 0xC0000091;
constexpr DWORD EXCEPTION_ARRAY_BOUNDS_EXCEEDED = 0xC000008C;
constexpr DWORD EXCEPTION_FLT_UNDERFLOW = 0xC0000093;
constexpr DWORD EXCEPTION_BREAKPOINT = 0x80000003;
constexpr DWORD EXCEPTION_DATATYPE_MISALIGNMENT = 0x80000002;
constexpr DWORD EXCEPTION_STACK_OVERFLOW = 0xC00000FD;
// The code the C++ runtime raises for a thrown exception nothing caught.
constexpr DWORD EXCEPTION_CPP = 0xE06D7363;
// Ours, outside the system's table: a signal that has no Windows counterpart (SIGABRT); the
// signal number is added.
constexpr DWORD EXCEPTION_SIGNAL_BASE = 0xE0510000;

constexpr LONG EXCEPTION_CONTINUE_SEARCH = 0;
constexpr LONG EXCEPTION_EXECUTE_HANDLER = 1;
constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
constexpr UINT SEM_NOGPFAULTERRORBOX = 0x0002;

constexpr DWORD EXCEPTION_MAXIMUM_PARAMETERS = 15;

struct EXCEPTION_RECORD {
    DWORD ExceptionCode = 0;
    DWORD ExceptionFlags = 0;
    EXCEPTION_RECORD* ExceptionRecord = nullptr;
    void* ExceptionAddress = nullptr; // the faulting instruction
    DWORD NumberParameters = 0;
    // Access violations: [0] 1 for a write (unknown here: 0), [1] the data address.
    std::uintptr_t ExceptionInformation[EXCEPTION_MAXIMUM_PARAMETERS] = {};
};

// The x86-64 registers of the faulting thread.
struct CONTEXT {
    ULONGLONG Rax = 0, Rbx = 0, Rcx = 0, Rdx = 0, Rsi = 0, Rdi = 0, Rbp = 0, Rsp = 0;
    ULONGLONG R8 = 0, R9 = 0, R10 = 0, R11 = 0, R12 = 0, R13 = 0, R14 = 0, R15 = 0;
    ULONGLONG Rip = 0;
    DWORD EFlags = 0;
    WORD SegCs = 0, SegSs = 0, SegDs = 0, SegEs = 0, SegFs = 0, SegGs = 0;
};

struct EXCEPTION_POINTERS {
    EXCEPTION_RECORD* ExceptionRecord = nullptr;
    CONTEXT* ContextRecord = nullptr;
};

using LPTOP_LEVEL_EXCEPTION_FILTER = LONG (*)(EXCEPTION_POINTERS* pointers);

// Installs the filter (null takes the signal handlers away) and answers the previous one. The
// first installation also gives the calling thread its alternate signal stack.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);
// No fault dialog exists here: answers the previous mode and changes nothing else.
UINT SetErrorMode(UINT mode);
// Gives the calling thread an alternate signal stack large enough for the filter's work, for
// the rest of its life; CreateThread's threads get one as they start.
void ensure_signal_stack();
bool has_signal_stack();

// The watchdog's time: how long a filter that makes no progress may run before the process
// ends. Tests shorten it.
constexpr unsigned k_default_fault_watchdog_seconds = 10;
void set_fault_watchdog_seconds(unsigned seconds);
// Inside the filter: the filter is making progress (a crash window's loop takes a message), so
// the watchdog's time starts again. Nothing outside a handled fault.
void extend_fault_watchdog();

// The exception code of a signal: si_code as the kernel gives it, the fault's data address
// and the stack pointer at the fault (a fault just below the stack pointer is the stack guard).
DWORD exception_code_for_signal(int signal_number, int signal_code, ULONGLONG fault_address,
                                ULONGLONG stack_pointer);

} // namespace win

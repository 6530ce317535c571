/*
 * Covers the mapping from signals to Windows exception codes, the unhandled-exception filter,
 * memory queries and the image help module. The mapping is tested as a plain function with made-up
 * addresses, while the filter is tested with a real signal in a child process. The memory tests
 * compare VirtualQuery's answer for a function of this program with the module's section table,
 * and also probe addresses where nothing is mapped.
 */
#include "platform/core/module.h"
#include "platform/sys/exceptions.h"
#include "platform/sys/imagehlp.h"
#include "platform/sys/memory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

TEST(Exceptions, SignalsBecomeTheSystemsCodes) {
    // An invented stack pointer. Invalid accesses 64, 128 and 4096 bytes below it count as stack
    // overflow, whether the page is unmapped or protected, while 0 and 0x1000 lie far away and
    // remain access violations.
    constexpr win::ULONGLONG sp = 0x7FFF0000'0000ull;
    struct Row {
        int signal_number;
        int code;
        win::ULONGLONG fault;
        win::DWORD expected;
    } rows[] = {
        {SIGSEGV, SEGV_MAPERR, 0, win::EXCEPTION_ACCESS_VIOLATION},
        {SIGSEGV, SEGV_ACCERR, 0x1000, win::EXCEPTION_ACCESS_VIOLATION},
        {SIGSEGV, SI_TKILL, 0, win::EXCEPTION_ACCESS_VIOLATION}, // raised, not a real fault
        {SIGSEGV, SEGV_MAPERR, sp - 64, win::EXCEPTION_STACK_OVERFLOW},
        {SIGSEGV, SEGV_MAPERR, sp - 4096, win::EXCEPTION_STACK_OVERFLOW},
        {SIGSEGV, SEGV_ACCERR, sp - 128, win::EXCEPTION_STACK_OVERFLOW}, // a thread's guard page
        {SIGILL, ILL_ILLOPC, 0, win::EXCEPTION_ILLEGAL_INSTRUCTION},
        {SIGFPE, FPE_INTDIV, 0, win::EXCEPTION_INT_DIVIDE_BY_ZERO},
        {SIGFPE, FPE_INTOVF, 0, win::EXCEPTION_INT_OVERFLOW},
        {SIGFPE, FPE_FLTDIV, 0, win::EXCEPTION_FLT_DIVIDE_BY_ZERO},
        {SIGFPE, FPE_FLTOVF, 0, win::EXCEPTION_FLT_OVERFLOW},
        {SIGFPE, FPE_FLTUND, 0, win::EXCEPTION_FLT_UNDERFLOW},
        {SIGFPE, FPE_FLTRES, 0, win::EXCEPTION_FLT_INEXACT_RESULT},
        {SIGFPE, FPE_FLTINV, 0, win::EXCEPTION_FLT_INVALID_OPERATION},
        {SIGTRAP, TRAP_BRKPT, 0, win::EXCEPTION_BREAKPOINT},
        {SIGBUS, BUS_ADRALN, 0, win::EXCEPTION_DATATYPE_MISALIGNMENT},
        {SIGABRT, SI_TKILL, 0, win::EXCEPTION_SIGNAL_BASE + SIGABRT},
    };
    for (const Row& row : rows)
        EXPECT_EQ(win::exception_code_for_signal(row.signal_number, row.code, row.fault, sp),
                  row.expected)
            << row.signal_number << " " << row.code;
}

TEST(Exceptions, InstallingAnswersThePreviousFilter) {
    // Lambdas without captures convert to plain function pointers, so the returned filters can be
    // compared by address.
    auto first = [](win::EXCEPTION_POINTERS*) -> win::LONG { return 0; };
    auto second = [](win::EXCEPTION_POINTERS*) -> win::LONG { return 1; };
    EXPECT_EQ(win::SetUnhandledExceptionFilter(first), nullptr);
    EXPECT_EQ(win::SetUnhandledExceptionFilter(second), first);
    // Passing null takes the filter out again, so it does not stay installed for later tests.
    EXPECT_EQ(win::SetUnhandledExceptionFilter(nullptr), second);
}

TEST(Exceptions, TheFilterHearsTheFaultAndTheProcessEndsByItsSignal) {
    // The statement runs in a child process, so neither the filter nor the death by signal touches
    // the test program.
    EXPECT_EXIT(
        {
            win::SetUnhandledExceptionFilter([](win::EXCEPTION_POINTERS* pointers) -> win::LONG {
                std::fprintf(stderr, "filter saw %X at %p\n",
                             pointers->ExceptionRecord->ExceptionCode,
                             pointers->ExceptionRecord->ExceptionAddress);
                // The filter declines to handle the fault, so the process must still die by SIGILL
                // and not by a normal exit.
                return win::EXCEPTION_CONTINUE_SEARCH;
            });
            std::raise(SIGILL);
        },
        ::testing::KilledBySignal(SIGILL), "filter saw C000001D at 0x");
}

void code_marker_() {}

TEST(Memory, CodeLiesInAnExecutableSegmentOfTheProgram) {
    win::MEMORY_BASIC_INFORMATION info;
    auto code = reinterpret_cast<const void*>(&code_marker_);
    ASSERT_EQ(win::VirtualQuery(code, &info, sizeof info), sizeof info);
    EXPECT_EQ(info.State, win::MEM_COMMIT);
    EXPECT_EQ(info.Type, win::MEM_IMAGE);
    EXPECT_EQ(info.Protect, win::PAGE_EXECUTE_READ);
    EXPECT_EQ(info.AllocationBase, static_cast<void*>(win::program_module_base()));
    // Section addresses are relative to the module base, so the code address is made relative
    // before comparing. The end of a section is exclusive.
    auto rva = reinterpret_cast<std::uintptr_t>(code) -
               reinterpret_cast<std::uintptr_t>(info.AllocationBase);
    bool covered = false;
    for (const win::ModuleSection& section :
         win::module_sections(static_cast<win::HMODULE>(info.AllocationBase)))
        covered = covered || (section.executable && rva >= section.virtual_address &&
                              rva < section.virtual_address + section.virtual_size);
    EXPECT_TRUE(covered);
    char path[4096];
    EXPECT_GT(
        win::GetModuleFileNameA(static_cast<win::HMODULE>(info.AllocationBase), path, sizeof path),
        0u);
    char cut[4];
    // A null module means the program itself. When the path does not fit, the call returns the
    // buffer size, and the four bytes hold three characters and the terminator.
    EXPECT_EQ(win::GetModuleFileNameA(nullptr, cut, sizeof cut), sizeof cut);
    EXPECT_EQ(std::strlen(cut), 3u);
}

TEST(Memory, UnmappedAddressesAreFreeAndUnreadable) {
    win::MEMORY_BASIC_INFORMATION info;
    ASSERT_EQ(win::VirtualQuery(reinterpret_cast<const void*>(0x1000), &info, sizeof info),
              sizeof info);
    EXPECT_EQ(info.State, win::MEM_FREE);
    // Code that walks memory region by region adds this size to its address; zero would keep it on
    // the same spot forever.
    EXPECT_GT(info.RegionSize, 0u);
    EXPECT_TRUE(win::IsBadReadPtr(reinterpret_cast<const void*>(8), 8));
    int local = 7;
    EXPECT_FALSE(win::IsBadReadPtr(&local, sizeof local));
}

TEST(ImageHelp, TheModuleHasItsEightEntries) {
    win::HMODULE module = win::LoadLibraryA("IMAGEHLP.DLL");
    ASSERT_NE(module, nullptr);
    for (const char* name :
         {"SymInitialize", "SymSetOptions", "SymCleanup", "UnDecorateSymbolName", "StackWalk",
          "SymFunctionTableAccess", "SymGetModuleBase", "SymGetSymFromAddr"})
        EXPECT_NE(win::GetProcAddress(module, name), nullptr) << name;
    auto undecorate = reinterpret_cast<win::UnDecorateSymbolName_t>(
        reinterpret_cast<void (*)()>(win::GetProcAddress(module, "UnDecorateSymbolName")));
    char out[64];
    EXPECT_GT(undecorate("_ZN4Lumo3fooEi", out, sizeof out, 0), 0u);
    // In the mangled name, 4Lumo and 3foo are names preceded by their lengths, and the final i is
    // the int parameter.
    EXPECT_STREQ(out, "Lumo::foo(int)");
    // Text that is not a mangled name gives zero, which sets it apart from a successful result.
    EXPECT_EQ(undecorate("not a name", out, sizeof out, 0), 0u);
    win::FreeLibrary(module);
}

} // namespace

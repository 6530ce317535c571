// The crash report's text as a pure function of what the catcher gathered: the exception line
// with its name table, the module and logical address, the stack listing, the registers, the
// system lines and the application's text. The catcher (CrashCatcher.h) gathers and calls it;
// the stack listings format their lines through the helpers here. Every line ends in CR LF.
#pragma once

#include <cstdint>
#include <string>

namespace Lumo {

// The registers of a 32-bit fault, written as the report has always written them.
struct CrashRegisters32 {
    std::uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0, esi = 0, edi = 0;
    std::uint32_t eip = 0, esp = 0, ebp = 0;
    std::uint16_t cs = 0, ss = 0, ds = 0, es = 0, fs = 0, gs = 0;
    std::uint32_t flags = 0;
};

// The registers of an x86-64 fault: the same wording at 64-bit width.
struct CrashRegisters64 {
    std::uint64_t rax = 0, rbx = 0, rcx = 0, rdx = 0, rsi = 0, rdi = 0;
    std::uint64_t r8 = 0, r9 = 0, r10 = 0, r11 = 0, r12 = 0, r13 = 0, r14 = 0, r15 = 0;
    std::uint64_t rip = 0, rsp = 0, rbp = 0;
    std::uint16_t cs = 0, ss = 0, ds = 0, es = 0, fs = 0, gs = 0;
    std::uint32_t flags = 0;
};

struct CrashContext {
    std::uint32_t code = 0;    // the exception code
    std::uint64_t address = 0; // the faulting instruction
    std::uint32_t thread_id = 0;
    bool wide = true;          // addresses at 64-bit width and the x86-64 registers
    std::string module_name;   // the file name of the faulting module; empty when none
    std::uint32_t section = 0; // the logical address; 0:0 when no module covers the address
    std::uint32_t offset = 0;
    std::string stack_listing; // whole lines
    CrashRegisters32 registers32;
    CrashRegisters64 registers64;
    std::string system_info; // whole lines
    std::string app_info;    // the application's crash text; empty when none
};

// The exception's name, searched in table order; null for a code not in the table.
const char* crash_exception_name(std::uint32_t code);
std::string crash_report_build(const CrashContext& context);
// "Exception at SSSS:OOOOOOOO".
std::string crash_error_title(std::uint32_t section, std::uint32_t offset);

// Stack listing lines (with their line ends).
std::string crash_symbol_frame_lines(bool wide, std::uint64_t frame, std::uint64_t pc,
                                     const std::string& name, std::uint32_t displacement,
                                     const std::uint64_t params[4]);
std::string crash_logical_frame_lines(bool wide, std::uint64_t frame, std::uint64_t pc,
                                      std::uint32_t section, std::uint32_t offset,
                                      const std::string& module_name,
                                      const std::uint64_t params[4]);
std::string crash_walk_failed_line(int error);
std::string crash_frame_walk_line(bool wide, std::uint64_t pc, std::uint64_t frame,
                                  std::uint32_t section, std::uint32_t offset,
                                  const std::string& module_name);

// "crash.txt"'s bytes: the report and one line feed, every line feed stored as CR LF.
std::string crash_file_bytes(const std::string& report);

} // namespace Lumo

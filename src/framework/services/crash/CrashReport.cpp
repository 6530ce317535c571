/*
 * Turns the gathered facts of a crash into report text, with no state kept between calls.
 * crash_report_build() puts the parts together in a fixed order, taking the stack listing, system
 * lines and application text as finished strings. The stack line helpers supply the listing
 * beforehand and share the address and parameter formatting with each other. crash_file_bytes()
 * comes last and turns the finished text into what the file holds.
 */
#include "framework/services/crash/CrashReport.h"

#include "framework/services/text/format.h"

namespace Lumo {

namespace {

struct ExceptionName {
    std::uint32_t code;
    const char* name;
};

// Searched from the top by crash_exception_name(), so of two entries with one code the first would
// win. A code missing here is reported as unknown, with its number.
constexpr ExceptionName k_exception_names[] = {
    {0x40000005, "Segment Notification"},
    {0x80000003, "Breakpoint"},
    {0x80000004, "Single step"},
    {0x00000000, "Wait 0"},
    {0x00000080, "Abandoned Wait 0"},
    {0x000000C0, "User APC"},
    {0x00000102, "Timeout"},
    {0x00000103, "Pending"},
    {0x80000001, "Guard Page Violation"},
    {0x80000002, "Data Type Misalignment"},
    {0xC0000005, "Access Violation"},
    {0xC0000006, "In Page Error"},
    {0xC0000017, "No Memory"},
    {0xC000001D, "Illegal Instruction"},
    {0xC0000025, "Noncontinuable Exception"},
    {0xC0000026, "Invalid Disposition"},
    {0xC000008C, "Array Bounds Exceeded"},
    {0xC000008D, "Float Denormal Operand"},
    {0xC000008E, "Divide by Zero"},
    {0xC000008F, "Float Inexact Result"},
    {0xC0000090, "Float Invalid Operation"},
    {0xC0000091, "Float Overflow"},
    {0xC0000092, "Float Stack Check"},
    {0xC0000093, "Float Underflow"},
    {0xC0000094, "Integer Divide by Zero"},
    {0xC0000095, "Integer Overflow"},
    {0xC0000096, "Privileged Instruction"},
    {0xC00000FD, "Stack Overflow"},
    {0xC000013A, "Ctrl+C Exit"},
};

const char* const k_crlf = "\r\n";

// The "%llX" format needs exactly unsigned long long, while std::uint64_t may be unsigned long on
// some platforms.
unsigned long long wide_(std::uint64_t value) {
    return static_cast<unsigned long long>(value);
}

// Keeps the low 32 bits, which is the whole address for a 32-bit fault.
unsigned narrow_(std::uint64_t value) {
    return static_cast<unsigned>(value);
}

// An address as the report writes it: eight digits, or sixteen at 64-bit width.
std::string address_(bool wide, std::uint64_t value) {
    // 0x401000 becomes "0000000000401000" when wide and "00401000" otherwise; the fixed width
    // keeps the columns of the listing aligned.
    return wide ? format_string("%016llX", wide_(value)) : format_string("%08X", narrow_(value));
}

// Reads exactly four values, so the caller's array must hold that many. The second line end leaves
// a blank line between frames.
std::string params_line_(bool wide, const std::uint64_t params[4]) {
    std::string line = "Params:";
    for (int i = 0; i < 4; ++i)
        line += " " + address_(wide, params[i]);
    return line + k_crlf + k_crlf;
}

std::string registers_(const CrashContext& c) {
    std::string out;
    // Only the register set chosen by the flag is read; the other one may stay at its zeros. The
    // same flag sets the address width, so the two cannot disagree within a report.
    if (c.wide) {
        const CrashRegisters64& r = c.registers64;
        out += format_string(
            "RAX:%016llX RBX:%016llX RCX:%016llX RDX:%016llX RSI:%016llX RDI:%016llX\r\n",
            wide_(r.rax), wide_(r.rbx), wide_(r.rcx), wide_(r.rdx), wide_(r.rsi), wide_(r.rdi));
        out += format_string(
            "R8:%016llX R9:%016llX R10:%016llX R11:%016llX R12:%016llX R13:%016llX R14:%016llX "
            "R15:%016llX\r\n",
            wide_(r.r8), wide_(r.r9), wide_(r.r10), wide_(r.r11), wide_(r.r12), wide_(r.r13),
            wide_(r.r14), wide_(r.r15));
        out += format_string("RIP:%016llX RSP:%016llX  RBP:%016llX\r\n", wide_(r.rip), wide_(r.rsp),
                             wide_(r.rbp));
        out += format_string("CS:%04X SS:%04X DS:%04X ES:%04X FS:%04X GS:%04X\r\n", r.cs, r.ss,
                             r.ds, r.es, r.fs, r.gs);
        out += format_string("Flags:%08X\r\n", r.flags);
    } else {
        const CrashRegisters32& r = c.registers32;
        out += format_string("EAX:%08X EBX:%08X ECX:%08X EDX:%08X ESI:%08X EDI:%08X\r\n", r.eax,
                             r.ebx, r.ecx, r.edx, r.esi, r.edi);
        out += format_string("EIP:%08X ESP:%08X  EBP:%08X\r\n", r.eip, r.esp, r.ebp);
        out += format_string("CS:%04X SS:%04X DS:%04X ES:%04X FS:%04X GS:%04X\r\n", r.cs, r.ss,
                             r.ds, r.es, r.fs, r.gs);
        out += format_string("Flags:%08X\r\n", r.flags);
    }
    return out;
}

} // namespace

const char* crash_exception_name(std::uint32_t code) {
    for (const ExceptionName& entry : k_exception_names)
        if (entry.code == code)
            return entry.name;
    return nullptr;
}

// Section 1 and offset 0x1A2B give "Exception at 0001:00001A2B".
std::string crash_error_title(std::uint32_t section, std::uint32_t offset) {
    return format_string("Exception at %04X:%08X", section, offset);
}

std::string crash_report_build(const CrashContext& c) {
    std::string report;
    std::string address = address_(c.wide, c.address);
    // The name is looked up once, and a null result selects the other wording. The code is printed
    // in both cases, so the number is there even when the table has a name for it.
    if (const char* name = crash_exception_name(c.code))
        report += format_string("Exception: %s (code 0x%x) at address %s in thread %X\r\n", name,
                                c.code, address.c_str(), c.thread_id);
    else
        report += format_string("Unknown exception: (code 0x%x) at address %s in thread %X\r\n",
                                c.code, address.c_str(), c.thread_id);
    report += "Module: " + c.module_name + k_crlf;
    // Four digits, a colon and eight digits are the form crash_map_file_lines() searches for. A
    // change of this format would stop the map rewrite from finding the address.
    report += format_string("Logical Address: %04X:%08X\r\n", c.section, c.offset);
    report += k_crlf;
    // Added without a line end of its own: the listing must end its last line itself, or the blank
    // line after it is lost.
    report += c.stack_listing;
    report += k_crlf;
    report += registers_(c);
    report += k_crlf;
    report += c.system_info;
    // The separating blank line is written only along with the text, so a report without
    // application text ends with the system lines.
    if (!c.app_info.empty())
        report += k_crlf + c.app_info;
    return report;
}

// For frames whose symbol is known. The displacement is hexadecimal without a prefix: 0x2C after
// "main" reads "main+2C".
std::string crash_symbol_frame_lines(bool wide, std::uint64_t frame, std::uint64_t pc,
                                     const std::string& name, std::uint32_t displacement,
                                     const std::uint64_t params[4]) {
    return address_(wide, frame) + " " + address_(wide, pc) + " " + name +
           format_string("+%X", displacement) + k_crlf + params_line_(wide, params);
}

// For frames without a symbol: the section and offset stand where the name would, in the form the
// map rewrite can replace later.
std::string crash_logical_frame_lines(bool wide, std::uint64_t frame, std::uint64_t pc,
                                      std::uint32_t section, std::uint32_t offset,
                                      const std::string& module_name,
                                      const std::uint64_t params[4]) {
    return address_(wide, frame) + " " + address_(wide, pc) +
           format_string(" %04X:%08X ", section, offset) + module_name + k_crlf +
           params_line_(wide, params);
}

std::string crash_walk_failed_line(int error) {
    return format_string("StackWalk failed (error %d)\r\n", error);
}

// Unlike the two frame helpers above, this one writes the instruction address before the frame
// address, separates them by two blanks and has no parameter line.
std::string crash_frame_walk_line(bool wide, std::uint64_t pc, std::uint64_t frame,
                                  std::uint32_t section, std::uint32_t offset,
                                  const std::string& module_name) {
    return address_(wide, pc) + "  " + address_(wide, frame) + "  " +
           format_string("%04X:%08X ", section, offset) + module_name + k_crlf;
}

std::string crash_file_bytes(const std::string& report) {
    std::string bytes;
    // Room for the text, a sixteenth more for added carriage returns, and two for the final line
    // end: "ab" needs 2 + 0 + 2 = 4 bytes. Text with shorter lines only makes the string grow
    // again.
    bytes.reserve(report.size() + report.size() / 16 + 2);
    for (char c : report + "\n") {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    return bytes;
}

} // namespace Lumo

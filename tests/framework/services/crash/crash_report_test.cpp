/*
 * Pins the exact wording of the crash report and the bytes that go to disk. The stack frames are
 * first formatted into one string, which goes into a CrashContext beside the registers and the
 * system and application text; crash_report_build then joins these into the report. The 32-bit
 * report is compared as a whole, the 64-bit one in the places where width or missing values
 * matter. Error names, the window title and the file's line ends are checked on their own.
 */
#include "framework/services/crash/CrashReport.h"

#include <gtest/gtest.h>

namespace {

Lumo::CrashContext context_32_() {
    Lumo::CrashContext c;
    c.code = 0xC0000005;
    c.address = 0x0040123A;
    c.thread_id = 0x1A2B;
    c.wide = false;
    c.module_name = "game.exe";
    c.section = 1;
    c.offset = 0x23A;
    const std::uint64_t params[4] = {1, 2, 3, 4};
    // The listing is finished text: the helpers get the width as their own first argument and do
    // not see the wide flag of the context. A frame ends in main+1A when its symbol is known and
    // in 0001:00000500 game.exe when it is not.
    c.stack_listing =
        Lumo::crash_symbol_frame_lines(false, 0x0012FF80, 0x0040123A, "main", 0x1A, params) +
        Lumo::crash_logical_frame_lines(false, 0x0012FFC0, 0x00401500, 1, 0x500, "game.exe",
                                        params) +
        Lumo::crash_walk_failed_line(487);
    // The values are positional: EAX, EBX, ECX, EDX, ESI and EDI, then EIP, ESP and EBP, the
    // segments from CS to GS, and last the flags. The numbers 1 to 6 differ, so a swapped pair
    // would show in the expected text.
    c.registers32 = {1,          2,    3,    4,    5,    6,    0x0040123A, 0x0012FF70,
                     0x0012FF80, 0x1B, 0x23, 0x23, 0x23, 0x3B, 0,          0x10246};
    c.system_info = "Windows Ver: NT 6.1 Service Pack 1 Build 7601\r\n";
    c.app_info = "Product: Game\r\n";
    return c;
}

TEST(CrashReport, TheWholeReportAt32BitWidth) {
    EXPECT_EQ(Lumo::crash_report_build(context_32_()),
              "Exception: Access Violation (code 0xc0000005) at address 0040123A in thread 1A2B\r\n"
              "Module: game.exe\r\n"
              "Logical Address: 0001:0000023A\r\n"
              "\r\n"
              "0012FF80 0040123A main+1A\r\n"
              "Params: 00000001 00000002 00000003 00000004\r\n"
              "\r\n"
              "0012FFC0 00401500 0001:00000500 game.exe\r\n"
              "Params: 00000001 00000002 00000003 00000004\r\n"
              "\r\n"
              "StackWalk failed (error 487)\r\n"
              "\r\n"
              "EAX:00000001 EBX:00000002 ECX:00000003 EDX:00000004 ESI:00000005 EDI:00000006\r\n"
              "EIP:0040123A ESP:0012FF70  EBP:0012FF80\r\n"
              "CS:001B SS:0023 DS:0023 ES:0023 FS:003B GS:0000\r\n"
              "Flags:00010246\r\n"
              "\r\n"
              "Windows Ver: NT 6.1 Service Pack 1 Build 7601\r\n"
              "\r\n"
              "Product: Game\r\n");
}

TEST(CrashReport, X86_64KeepsTheWordingAtFullWidth) {
    // The wide flag is left at its default, which must mean 64 bits for the 16-digit addresses to
    // come out.
    Lumo::CrashContext c;
    c.code = 0xE06D7363;
    c.address = 0x00007F0012345678ull;
    c.thread_id = 0x2A;
    c.stack_listing = Lumo::crash_frame_walk_line(true, 0x00007F0012345678ull,
                                                  0x00007FFD00001000ull, 2, 0x1234, "lumo_game") +
                      Lumo::crash_frame_walk_line(true, 0x10, 0x20, 0, 0, "");
    c.registers64.rax = 0x1122334455667788ull;
    c.registers64.r15 = 0xF;
    c.registers64.rip = 0x00007F0012345678ull;
    c.registers64.rbp = 0xB;
    c.registers64.flags = 0x246;
    std::string report = Lumo::crash_report_build(c);
    // Cuts the report after its first blank line. If there were none, npos + 4 would wrap to 3 and
    // the comparison would fail on three characters.
    EXPECT_EQ(report.substr(0, report.find("\r\n\r\n") + 4),
              "Unknown exception: (code 0xe06d7363) at address 00007F0012345678 in thread 2A\r\n"
              "Module: \r\n"
              "Logical Address: 0000:00000000\r\n"
              "\r\n");
    EXPECT_NE(report.find("00007F0012345678  00007FFD00001000  0002:00001234 lumo_game\r\n"
                          "0000000000000010  0000000000000020  0000:00000000 \r\n\r\n"),
              std::string::npos);
    EXPECT_NE(report.find("RAX:1122334455667788 RBX:0000000000000000"), std::string::npos);
    EXPECT_NE(report.find(" R15:000000000000000F\r\n"), std::string::npos);
    EXPECT_NE(report.find("RIP:00007F0012345678 RSP:0000000000000000  RBP:000000000000000B\r\n"),
              std::string::npos);
    EXPECT_NE(report.find("Flags:00000246\r\n\r\n"), std::string::npos);
    // Without application text the report ends with the system lines.
    EXPECT_EQ(report.substr(report.size() - 4), "\r\n\r\n");
}

TEST(CrashReport, NamesAreFoundInTableOrder) {
    const std::pair<std::uint32_t, const char*> rows[] = {
        {0x40000005, "Segment Notification"},
        {0x80000003, "Breakpoint"},
        {0x00000000, "Wait 0"},
        {0xC0000005, "Access Violation"},
        {0xC000001D, "Illegal Instruction"},
        {0xC0000094, "Integer Divide by Zero"},
        {0xC00000FD, "Stack Overflow"},
        {0xC000013A, "Ctrl+C Exit"},
    };
    for (const auto& [code, name] : rows) {
        ASSERT_NE(Lumo::crash_exception_name(code), nullptr) << code;
        EXPECT_STREQ(Lumo::crash_exception_name(code), name);
    }
    // Null marks a code without a name, which the report words as Unknown exception. Code 0 has a
    // name, so it cannot stand for unknown.
    EXPECT_EQ(Lumo::crash_exception_name(0xE06D7363), nullptr);
    EXPECT_EQ(Lumo::crash_error_title(1, 0x23A), "Exception at 0001:0000023A");
}

TEST(CrashReport, TheFileStoresEveryLineFeedAsCrLf) {
    // A line feed becomes CR LF even where a CR stands before it, so CR LF grows to CR CR LF, and
    // one more line end closes the file.
    EXPECT_EQ(Lumo::crash_file_bytes("a\r\nb\r\n"), "a\r\r\nb\r\r\n\r\n");
    EXPECT_EQ(Lumo::crash_file_bytes(""), "\r\n");
}

} // namespace

/*
 * Checks how a linker map turns the section:offset addresses of a crash report into symbol names
 * and source lines. The fixture loads imagehlp and sets up a sandbox, where write_map stores the
 * map as current/game.map. crash_map_file_lines then rewrites the report string in place, so a
 * test compares that same string afterwards. Hex parsing is tested apart, without the fixture.
 */
#include "framework/services/crash/CrashCatcher.h"
#include "framework/services/crash/CrashMap.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// " SSSS:OOOOOOOO", blanks up to position 20, the name, a blank and the rest of a map line.
std::string public_line_(const std::string& address, const std::string& name) {
    std::string line = " " + address;
    // The address takes 14 characters with its leading blank, so seven blanks follow and the name
    // starts at index 21.
    line.resize(21, ' ');
    return line + name + "     00401000 f   game.obj\n";
}

class CrashMap : public ::testing::Test {
protected:
    void SetUp() override {
        m_sandbox = std::make_unique<win::testing::Sandbox>();
        ASSERT_TRUE(Lumo::crash_load_imagehlp());
    }
    void TearDown() override {
        Lumo::crash_unload_imagehlp();
        m_sandbox.reset();
    }
    void write_map(const std::string& text) const {
        m_sandbox->write_file(m_sandbox->path("current/game.map"), text);
    }
    std::unique_ptr<win::testing::Sandbox> m_sandbox;
};

TEST_F(CrashMap, AddressesBecomeSymbolsDisplacementsAndLines) {
    std::string bad_position_20 = public_line_("0001:00000008", "_skipped");
    // A symbol line needs a blank at position 20. If this one were accepted, 0001:00000009 below
    // would become _skipped+0x1 and not _main+0x9.
    bad_position_20[20] = 'x';
    write_map("  Start         Length     Name                   Class\n" +
              public_line_("0001:00000000", "_main") +
              public_line_("0001:00000020", "_ZN4Game6updateEv") +
              public_line_("0001:00001000", "_ZN4Game4drawEv") + bad_position_20 +
              "\nLine numbers for .\\Release\\game.obj(c:\\src\\game.cpp) segment .text\n\n"
              "    12 0001:00000010    13 0001:00000020    14 0001:00000030    15 0001:00000040\n"
              "    16 0001:00000008\n");
    // An address belongs to the nearest symbol at or below it: 0x30 lies 0x10 past update at 0x20.
    // An exact hit such as 0x20 gets no displacement on the symbol, though its source line still
    // shows +0x0. Address 0x9 gets no source line, since the last map row with its single pair is
    // passed over, and 0002:00000000 stays because section 2 has no symbol.
    std::string report = "Logical Address: 0001:00000010\r\n"
                         "EAX:00000001 EBX:0001:00000020\r\n"
                         "x 0001:00000030 y\r\n"
                         "0001:00000009 0002:00000000\r\n";
    Lumo::crash_map_file_lines(report);
    EXPECT_EQ(report, "Logical Address: _main+0x10\r\n    c:\\src\\game.cpp line 12 +0x0\r\n"
                      "EAX:00000001 EBX:Game::update()\r\n    c:\\src\\game.cpp line 13 +0x0\r\n"
                      "x Game::update()+0x10\r\n    c:\\src\\game.cpp line 14 +0x0 y\r\n"
                      "_main+0x9 0002:00000000\r\n");
}

TEST_F(CrashMap, WithoutAMapFileOrWithoutLinesTheReportStays) {
    const std::string report = "Logical Address: 0001:00000010\r\n";
    std::string unchanged = report;
    Lumo::crash_map_file_lines(unchanged);
    EXPECT_EQ(unchanged, report);

    // A short line-number line adds nothing; the symbol alone is named.
    write_map(public_line_("0001:00000000", "_main") + public_line_("0001:00000100", "_end") +
              "Line numbers for x(a.cpp)\n" +
              "    12 0001:00000010    13 0001:00000020    14 0001:00000030\n");
    std::string named = report;
    Lumo::crash_map_file_lines(named);
    EXPECT_EQ(named, "Logical Address: _main+0x10\r\n");
}

TEST(CrashParseHex, EveryCharacterMustBeADigit) {
    const std::pair<const char*, std::uint32_t> good[] = {
        {"", 0}, {"0", 0}, {"1f", 0x1F}, {"DEADbeef", 0xDEADBEEF}, {"0001", 1}};
    for (const auto& [text, value] : good) {
        // Starting at 99 shows that even empty text succeeds and stores 0.
        std::uint32_t out = 99;
        EXPECT_TRUE(Lumo::crash_parse_hex(text, out)) << text;
        EXPECT_EQ(out, value) << text;
    }
    for (const char* text : {"EAX", " 1", "0x1", "12g"}) {
        std::uint32_t out = 0;
        EXPECT_FALSE(Lumo::crash_parse_hex(text, out)) << text;
    }
}

} // namespace

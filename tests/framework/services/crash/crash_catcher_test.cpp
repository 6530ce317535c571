#include "framework/app/app_fixture.h"
#include "framework/app/demo_records.h"
#include "framework/services/crash/CrashCatcher.h"
#include "framework/services/crash/CrashReport.h"
#include "framework/services/files/paths.h"
#include "platform/sys/memory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <thread>

namespace {

using lumo_test::AppTest;

class CrashApp : public Lumo::LumoAppBase {
public:
    void enter_fatal_error_state() override { ++m_prepared; }
    std::string get_crash_info() override { return "App text\r\n"; }
    std::string get_product_version(const std::string&) override { return "9.9"; }
    std::string get_crash_extra_info() override { return m_extra; }
    int m_prepared = 0;
    std::string m_extra;
};

class CrashCatcherTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Lumo::CrashCatcherState& state = Lumo::crash_state();
        state.show_window = false;
        state.app = nullptr;
        state.attachment.clear();
        state.has_attachment = false;
    }
    void TearDown() override {
        Lumo::crash_state().show_window = true;
        Lumo::crash_state().app = nullptr;
        AppTest::TearDown();
    }
    std::string crash_file() const {
        return m_sandbox->read_file(m_sandbox->path("current/crash.txt"));
    }
    // A record as the catcher gets it, for a fault at this test's own code.
    void report(win::DWORD code) {
        win::EXCEPTION_RECORD record;
        record.ExceptionCode = code;
        record.ExceptionAddress = reinterpret_cast<void*>(&crash_file_of_);
        win::CONTEXT context;
        context.Rip = reinterpret_cast<std::uintptr_t>(record.ExceptionAddress);
        context.Rbp = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        context.Rsp = context.Rbp;
        win::EXCEPTION_POINTERS pointers{&record, &context};
        EXPECT_EQ(Lumo::top_level_exception_filter(&pointers), win::EXCEPTION_CONTINUE_SEARCH);
    }
    static void crash_file_of_() {}
};

// A write through a null pointer that the sanitizers leave to the processor.
__attribute__((no_sanitize("address", "undefined"), noinline)) void write_null_(int value) {
    volatile int* target = nullptr;
    *target = value;
}

TEST_F(CrashCatcherTest, ANullWriteWritesTheReportAndEndsByTheSignal) {
    EXPECT_EXIT(
        {
            Lumo::install_exception_filter();
            write_null_(1);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    std::string file = crash_file();
    ASSERT_FALSE(file.empty());
    std::printf("%s", file.c_str());
    EXPECT_EQ(file.rfind("Exception: Access Violation (code 0xc0000005) at address ", 0), 0u);
    EXPECT_NE(file.find("\r\r\nModule: " + Lumo::get_file_name(m_sandbox->program_path(), false) +
                        "\r\r\n"),
              std::string::npos);
    // The logical section is the program's code segment.
    std::size_t at = file.find("Logical Address: ");
    ASSERT_NE(at, std::string::npos);
    unsigned section = std::stoul(file.substr(at + 17, 4), nullptr, 16);
    std::vector<win::ModuleSection> sections = win::module_sections(win::program_module_base());
    ASSERT_GE(section, 1u);
    ASSERT_LE(section, sections.size());
    EXPECT_TRUE(sections[section - 1].executable);
    // Text mode: every report line ends CR CR LF, and one more CR LF ends the file.
    EXPECT_EQ(file.substr(file.size() - 5), "\r\r\n\r\n");
    for (std::size_t lf = file.find('\n'); lf + 1 < file.size(); lf = file.find('\n', lf + 1))
        ASSERT_EQ(file.substr(lf - 2, 2), "\r\r") << lf;
}

TEST_F(CrashCatcherTest, AnEscapedExceptionIsUnknown) {
    EXPECT_EXIT(
        {
            Lumo::install_exception_filter();
            std::thread([] { throw std::runtime_error("escaped"); }).join();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    EXPECT_EQ(crash_file().rfind("Unknown exception: (code 0xe06d7363) at address ", 0), 0u);
}

TEST_F(CrashCatcherTest, ACrashWhileRecordingEndsTheDemoAndAttachesIt) {
    CrashApp app;
    ASSERT_EQ(Lumo::crash_state().app, &app);
    app.m_recording_demo = true;
    app.m_update_count = 3;
    report(0xC0000094);
    EXPECT_EQ(app.m_prepared, 1);
    EXPECT_FALSE(app.m_recording_demo);
    EXPECT_FALSE(app.m_playing_demo);
    Lumo::CrashCatcherState& state = Lumo::crash_state();
    EXPECT_TRUE(state.has_attachment);
    EXPECT_EQ(state.attachment, "lumoapp.dmo");
    // The demo's records: the three updates, then command 31 (a 0 bit, 31 in 5 bits).
    Lumo::Buffer expected;
    expected.write_bits(3, 4);
    expected.write_bits(0, 1);
    expected.write_bits(31, 5);
    std::string demo = m_sandbox->read_file(m_sandbox->path("current/lumoapp.dmo"));
    ASSERT_GE(demo.size(), 2u);
    EXPECT_EQ(demo.substr(demo.size() - 2),
              std::string(reinterpret_cast<const char*>(expected.get_data()), 2));
    std::string file = crash_file();
    EXPECT_EQ(file.rfind("Exception: Integer Divide by Zero (code 0xc0000094)", 0), 0u);
    EXPECT_NE(file.find("DDraw Ver: 9.9\r\r\nDSound Ver: 9.9\r\r\n\r\r\nApp text\r\r\n\r\n"),
              std::string::npos);
    // The clipboard holds the report itself, without the file's text-mode line ends.
    std::string clipboard = app.get_clipboard();
    EXPECT_EQ(Lumo::crash_file_bytes(clipboard), file);
}

TEST_F(CrashCatcherTest, TheApplicationsExtraNameBecomesTheAttachment) {
    CrashApp app;
    app.m_extra = "extra.bin";
    report(0xC0000005);
    EXPECT_TRUE(Lumo::crash_state().has_attachment);
    EXPECT_EQ(Lumo::crash_state().attachment, "extra.bin");
}

TEST_F(CrashCatcherTest, WithoutAnApplicationOnlyTheFaultAndSystemAreReported) {
    { CrashApp gone; }
    EXPECT_EQ(Lumo::crash_state().app, nullptr);
    report(0x12345678);
    std::string file = crash_file();
    EXPECT_EQ(file.rfind("Unknown exception: (code 0x12345678)", 0), 0u);
    EXPECT_NE(file.find("Windows Ver: NT 6.1"), std::string::npos);
    EXPECT_EQ(file.find("DDraw Ver"), std::string::npos);
    EXPECT_EQ(file.find("App text"), std::string::npos);
    EXPECT_FALSE(Lumo::crash_state().has_attachment);
    EXPECT_FALSE(m_sandbox->exists(m_sandbox->path("current/lumoapp.dmo")));
}

TEST_F(CrashCatcherTest, WithoutImageHelpTheFramePointersAreWalked) {
    win::remove_module_symbol("IMAGEHLP.DLL", "StackWalk");
    EXPECT_FALSE(Lumo::crash_load_imagehlp());
    Lumo::crash_unload_imagehlp();
    report(0xC0000005);
    win::restore_modules();
    std::string file = crash_file();
    EXPECT_EQ(file.find("Params:"), std::string::npos);
    // The first frame: the fault's address, two blanks, this test's frame, two blanks.
    char first[64];
    std::snprintf(
        first, sizeof first, "%016llX  %016llX  ",
        static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&crash_file_of_)), 0ull);
    EXPECT_NE(file.find(std::string(first, 18)), std::string::npos);
}

} // namespace

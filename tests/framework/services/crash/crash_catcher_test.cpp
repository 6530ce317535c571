#include "framework/app/app_fixture.h"
#include "framework/app/demo_records.h"
#include "framework/services/crash/CrashCatcher.h"
#include "framework/services/crash/CrashReport.h"
#include "framework/services/files/paths.h"
#include "framework/services/music/BassMusicInterface.h"
#include "platform/audio/mixer.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/sys/exceptions.h"
#include "platform/sys/kernel_object.h"
#include "platform/sys/memory.h"
#include "platform/sys/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unistd.h>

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
    // Beside the program, where its log and configuration are.
    std::string crash_file() const {
        return m_sandbox->read_file(m_sandbox->program_folder() + "/crash.txt");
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

#if defined(__SANITIZE_THREAD__)
#define SKIP_FORKED_CRASH()                                                                        \
    GTEST_SKIP() << "ThreadSanitizer: a crash in a forked child of a threaded test program is "    \
                    "not supported there"
#else
#define SKIP_FORKED_CRASH()
#endif

// A write through a null pointer that the sanitizers leave to the processor.
// Read at run time, so an optimising compiler cannot see the null and drop the write.
int* volatile g_null_target = nullptr;

__attribute__((no_sanitize("address", "undefined"), noinline)) void write_null_(int value) {
    *static_cast<volatile int*>(g_null_target) = value;
}

TEST_F(CrashCatcherTest, ANullWriteWritesTheReportAndEndsByTheSignal) {
    SKIP_FORKED_CRASH();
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

// --- Faults whose filter cannot finish: the minimal report, written first with async-signal-safe
// calls only, is on disk, and the watchdog ends the process by the fault's signal. Each runs in a
// forked child with a one-second watchdog (from the fault, or from where the test waits for it).

// Every allocation from now on waits for ever, as one does while the faulting code held the
// heap's lock. Without the sanitizers the program's malloc comes first; with AddressSanitizer
// its allocator's hook stops every allocation. (No forked crash runs under ThreadSanitizer.)
#if !defined(__SANITIZE_THREAD__)
namespace {

std::atomic<bool> g_heap_stuck{false};

void stay_stuck_() {
    for (;;)
        pause();
}

} // namespace
#endif

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));
namespace {
void stuck_malloc_hook_(const volatile void*, std::size_t) {
    if (g_heap_stuck.load(std::memory_order_relaxed))
        stay_stuck_();
}
void free_hook_(const volatile void*) {}
void make_heap_stuck_() {
    // The allocator takes both hooks or none.
    ASSERT_EQ(__sanitizer_install_malloc_and_free_hooks(stuck_malloc_hook_, free_hook_), 1);
    g_heap_stuck = true;
}
} // namespace
#elif !defined(__SANITIZE_THREAD__)
extern "C" void* __libc_malloc(std::size_t size) noexcept;
extern "C" void* malloc(std::size_t size) noexcept {
    if (g_heap_stuck.load(std::memory_order_relaxed))
        stay_stuck_();
    return __libc_malloc(size);
}
namespace {
void make_heap_stuck_() {
    g_heap_stuck = true;
}
} // namespace
#else
namespace {
void make_heap_stuck_() {}
} // namespace
#endif

namespace {

// The minimal report alone: the exception line and the registers as the full report words
// them, then the stack as backtrace gives it; the full report (its module line) never came.
void expect_minimal_report_(const std::string& file, const std::string& first_line_start) {
    EXPECT_EQ(file.rfind(first_line_start, 0), 0u) << file;
    EXPECT_NE(file.find(" in thread "), std::string::npos);
    EXPECT_NE(file.find("\r\r\n\r\r\nRAX:"), std::string::npos) << file;
    EXPECT_NE(file.find("\r\r\nRIP:"), std::string::npos);
    EXPECT_NE(file.find("\r\r\nFlags:"), std::string::npos);
    EXPECT_NE(file.find("[0x"), std::string::npos) << "no stack lines";
    EXPECT_EQ(file.find("Module: "), std::string::npos) << "the full report was written";
}

const char* const k_access_violation = "Exception: Access Violation (code 0xc0000005) at address ";

TEST_F(CrashCatcherTest, AFaultUnderTheMixerLockEndsByTheWatchdogWithTheMinimalReport) {
    SKIP_FORKED_CRASH();
    EXPECT_EXIT(
        {
            win::set_fault_watchdog_seconds(1);
            Lumo::install_exception_filter();
            // Making the fatal-error state mutes the music, which takes the mixer's lock.
            Lumo::LumoAppBase app;
            app.m_music_interface = new Lumo::BassMusicInterface(nullptr);
            std::lock_guard mixing(win::audio::mixer_lock());
            write_null_(1);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    expect_minimal_report_(crash_file(), k_access_violation);
}

// Long enough for the full report to reach its file on the slowest machine under load; a filter
// that never gets there still ends within it, and the test then fails on the file.
constexpr unsigned k_until_the_clipboard_seconds = 60;

// A backend whose present faults while it holds its lock, and whose clipboard, which the report
// fills, needs that lock. Reaching the clipboard is the condition the test waits for: the file is
// written by then, and only from there on has the filter the short watchdog time it cannot
// outlive, so how long the report takes to get that far (seconds, under the sanitizers on a
// loaded machine) does not decide what the file holds.
class FaultingPresentBackend : public win::HeadlessBackend {
public:
    void present(const std::uint32_t*, std::int32_t, std::int32_t) override {
        std::lock_guard presenting(m_own);
        write_null_(2);
    }
    void set_clipboard_text(const std::string& text) override {
        win::set_fault_watchdog_seconds(1);
        win::extend_fault_watchdog();
        std::lock_guard copying(m_own);
        win::HeadlessBackend::set_clipboard_text(text);
    }

private:
    std::mutex m_own;
};

// Here the report gets as far as its file (written before the clipboard is filled); the step
// after the clipboard, ending the demo being recorded, never comes.
TEST_F(CrashCatcherTest, AFaultUnderTheBackendsLockEndsByTheWatchdogAfterTheReportsFile) {
    SKIP_FORKED_CRASH();
    EXPECT_EXIT(
        {
            win::set_fault_watchdog_seconds(k_until_the_clipboard_seconds);
            Lumo::install_exception_filter();
            CrashApp app; // its report goes to the clipboard
            app.m_recording_demo = true;
            auto* faulting = new FaultingPresentBackend;
            win::use_backend(faulting);
            std::uint32_t pixel = 0;
            faulting->present(&pixel, 1, 1);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    const std::string file = crash_file();
    EXPECT_EQ(file.rfind(k_access_violation, 0), 0u) << file;
    EXPECT_NE(file.find("\r\r\nModule: "), std::string::npos);
    EXPECT_FALSE(m_sandbox->exists(m_sandbox->path("current/lumoapp.dmo")));
}

TEST_F(CrashCatcherTest, AFaultWithTheHeapStuckEndsByTheWatchdogWithTheMinimalReport) {
    SKIP_FORKED_CRASH();
    EXPECT_EXIT(
        {
            win::set_fault_watchdog_seconds(1);
            Lumo::install_exception_filter();
            make_heap_stuck_();
            write_null_(3);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    expect_minimal_report_(crash_file(), k_access_violation);
}

// Deep enough for any stack; the bound is never met, so the compiler cannot drop the recursion.
volatile int g_never = -1;

__attribute__((noinline)) int overflow_(int depth) {
    volatile char room[512];
    room[0] = static_cast<char>(depth);
    if (depth == g_never)
        return 0;
    return overflow_(depth + 1) + room[0];
}

win::DWORD overflow_thread_(void*) {
    return static_cast<win::DWORD>(overflow_(0));
}

TEST_F(CrashCatcherTest, AStackOverflowOnASecondThreadWritesTheReport) {
    SKIP_FORKED_CRASH();
    EXPECT_EXIT(
        {
            Lumo::install_exception_filter();
            win::HANDLE thread =
                win::CreateThread(nullptr, 0, overflow_thread_, nullptr, 0, nullptr);
            win::WaitForSingleObject(thread, win::INFINITE);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    const std::string file = crash_file();
    EXPECT_EQ(file.rfind("Exception: Stack Overflow (code 0xc00000fd) at address ", 0), 0u) << file;
    EXPECT_NE(file.find("\r\r\nModule: "), std::string::npos); // the full report
}

} // namespace

/*
 * Drives a log buffer and its stream against a sandboxed file system and compares the resulting
 * text, file names and folders. Messages go through Log::write, which announces channel and kind
 * to the buffer, streams the text and normally flushes it. The tests write first and look at
 * opened_path() and the disk afterwards. Locking files or folders in the sandbox pushes the
 * opening on to the next candidate. The remaining cases cover opening for reading, the copy for
 * the debugger and suspending one thread's logging.
 */
#include "zorva/io/files/File.h"
#include "zorva/log/LogChannel.h"
#include "zorva/log/LogStream.h"
#include "zorva/log/open_with_fallback.h"

#include "platform/core/debug.h"
#include "platform/fs/path_resolver.h"
#include "platform/testing/Sandbox.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

using win::testing::Sandbox;

// A log buffer of its own writing to the given name, as the main log writes to its file.
class LogFileTest : public ::testing::Test {
protected:
    struct Log {
        explicit Log(const char* name) : stream(&buffer, name, zorva::k_mode_truncate) {}
        void write(const char* channel, std::int32_t kind, const std::string& text,
                   bool flush = true) {
            // Held from the announcement to the flush, so that another thread taking the same lock
            // cannot slip its message in between.
            win::EnterCriticalSection(buffer.lock());
            buffer.begin_message(channel, kind, 0);
            stream << text;
            // Without the flush the text stays pending in the buffer, and the next begin_message
            // decides whether it is continued or written out first.
            if (flush)
                stream.flush();
            win::LeaveCriticalSection(buffer.lock());
        }
        // Declared before the stream, which is given its address: members are constructed in this
        // order and destroyed in reverse, so the buffer outlives the stream.
        zorva::LogFileBuf buffer;
        zorva::LogStream stream;
    };

    std::string program_(const std::string& name) const {
        return m_box.program_folder() + "/" + name;
    }

    // The fixture is built anew for each test, so files and locks of one test do not reach the
    // next.
    Sandbox m_box;
};

TEST_F(LogFileTest, PrefixesAndIndentsEachMessage) {
    Log log("x.log");
    log.write("ScreenSystem", zorva::k_log_info, "first line\nsecond line\n");
    log.write("exception", zorva::k_log_error, "class std::runtime_error\n    at\n    why\n");
    log.write("", zorva::k_log_warning, "unnamed\n");
    // Later lines are indented by the width of their message's prefix: "[ScreenSystem] " has 15
    // characters, "[exception] error: " has 19. The text's own four spaces come on top.
    std::string prefix15(15, ' '), prefix19(19, ' ');
    EXPECT_EQ(m_box.read_file(program_("x.log")),
              "[ScreenSystem] first line\n" + prefix15 + "second line\n" +
                  "[exception] error: class std::runtime_error\n" + prefix19 + "    at\n" +
                  prefix19 + "    why\n" + "[] warning: unnamed\n");
    EXPECT_EQ(log.buffer.opened_path(), program_("x.log"));
}

TEST_F(LogFileTest, UnflushedTextJoinsTheNextMessageOfItsChannel) {
    Log log("x.log");
    log.write("A", zorva::k_log_info, "one ", false);
    log.write("A", zorva::k_log_info, "two\n");
    // Another channel or kind flushes the pending text first, under its own prefix.
    log.write("A", zorva::k_log_info, "three", false);
    log.write("B", zorva::k_log_info, "four\n");
    log.write("B", zorva::k_log_info, "five", false);
    log.write("B", zorva::k_log_error, "six\n");
    // Flushing adds no line break: "three" had none, so B's prefix follows it on the same line.
    // "one " and "two" share channel and kind and therefore one prefix.
    EXPECT_EQ(m_box.read_file(program_("x.log")),
              "[A] one two\n[A] three[B] four\n[B] five[B] error: six\n");
}

TEST_F(LogFileTest, AnOlderLogMovesToItsPrevName) {
    m_box.write_file(program_("x.log"), "old\n");
    // This older backup is replaced by "old" when the log opens; only one earlier generation is
    // kept.
    m_box.write_file(program_("x.prev.log"), "older\n");
    Log log("x.log");
    log.write("A", zorva::k_log_info, "new\n");
    EXPECT_EQ(m_box.read_file(program_("x.log")), "[A] new\n");
    EXPECT_EQ(m_box.read_file(program_("x.prev.log")), "old\n");
}

TEST_F(LogFileTest, UniqueNamesCountInBase36) {
    // With both the log and its backup name read-only, the old log cannot be moved away and a
    // numbered name has to be used.
    for (const char* name : {"x.log", "x.prev.log"}) {
        m_box.write_file(program_(name), "kept\n");
        m_box.set_writable(program_(name), false);
    }
    {
        Log log("x.log");
        log.write("A", zorva::k_log_info, "one\n");
        EXPECT_EQ(log.buffer.opened_path(), program_("x_1.log"));
    }
    // Numbers 1 to 9 are blocked, so the tenth try is needed, and 10 in base 36 is the digit "a".
    for (const char* name : {"x_1.log", "x_2.log", "x_3.log", "x_4.log", "x_5.log", "x_6.log",
                             "x_7.log", "x_8.log", "x_9.log"}) {
        m_box.write_file(program_(name), "kept\n");
        m_box.set_writable(program_(name), false);
    }
    Log log("x.log");
    log.write("A", zorva::k_log_info, "two\n");
    EXPECT_EQ(log.buffer.opened_path(), program_("x_a.log"));
    EXPECT_EQ(m_box.read_file(program_("x_a.log")), "[A] two\n");
    EXPECT_EQ(m_box.read_file(program_("x.log")), "kept\n");
}

TEST_F(LogFileTest, FolderFallbackOrder) {
    m_box.set_writable(m_box.program_folder(), false);
    std::string own_data = m_box.app_data_folder() + "/x/x.log";
    {
        Log log("x.log");
        log.write("A", zorva::k_log_info, "first run\n");
        EXPECT_EQ(log.buffer.opened_path(), own_data);
    }
    {
        // The application-data folder made by the first run serves the next runs.
        Log log("x.log");
        log.write("A", zorva::k_log_info, "second run\n");
        EXPECT_EQ(log.buffer.opened_path(), own_data);
        EXPECT_EQ(m_box.read_file(m_box.app_data_folder() + "/x/x.prev.log"), "[A] first run\n");
    }
    // The subfolder must go before its parent is locked; otherwise the log could still be opened
    // inside it.
    std::filesystem::remove_all(m_box.app_data_folder() + "/x");
    m_box.set_writable(m_box.app_data_folder(), false);
    {
        Log log("x.log");
        log.write("A", zorva::k_log_info, "in temp\n");
        EXPECT_EQ(log.buffer.opened_path(), m_box.temp_folder() + "/x.log");
    }
    // Removed so that the locked folder would have to create the file, which it cannot, instead of
    // reusing an existing one.
    std::filesystem::remove(m_box.temp_folder() + "/x.log");
    m_box.set_writable(m_box.temp_folder(), false);
    {
        Log log("x.log");
        log.write("A", zorva::k_log_info, "here\n");
        EXPECT_EQ(log.buffer.opened_path(), m_box.current_folder() + "/x.log");
    }
    // A name with a folder of its own tries that folder first.
    {
        // The current folder is still writable here, so this result shows that the name's own
        // folder is preferred to it.
        std::string own = m_box.path("own/");
        std::filesystem::create_directories(own);
        Log log((own + "x.log").c_str());
        log.write("A", zorva::k_log_info, "own\n");
        EXPECT_EQ(log.buffer.opened_path(), own + "x.log");
    }
}

TEST_F(LogFileTest, AFailedOpenEmptiesTheNameForGood) {
    for (const std::string& folder : {m_box.program_folder(), m_box.app_data_folder(),
                                      m_box.temp_folder(), m_box.current_folder()})
        m_box.set_writable(folder, false);
    Log log("x.log");
    log.write("A", zorva::k_log_error, "lost\n");
    EXPECT_FALSE(log.buffer.file_open());
    EXPECT_TRUE(log.buffer.file_name().empty());
    // An open would succeed again from here on, so the missing file shows that the second write
    // did not try one.
    m_box.set_writable(m_box.program_folder(), true);
    log.write("A", zorva::k_log_error, "still lost\n");
    EXPECT_FALSE(log.buffer.file_open());
    EXPECT_FALSE(m_box.exists(program_("x.log")));
}

TEST_F(LogFileTest, ReadingLooksBesideTheProgramOnly) {
    // The same name in the temporary folder must not be found, although writing would fall back to
    // that folder.
    m_box.write_file(m_box.temp_folder() + "/r.ini", "temp");
    zorva::File file;
    EXPECT_FALSE(zorva::open_with_fallback(file, "r.ini", zorva::k_mode_input));
    m_box.write_file(program_("r.ini"), "program");
    std::string opened;
    ASSERT_TRUE(zorva::open_with_fallback(file, "r.ini", zorva::k_mode_input, &opened));
    EXPECT_EQ(win::resolve_path(opened), program_("r.ini"));
    EXPECT_FALSE(zorva::open_with_fallback(file, "r.ini", zorva::k_mode_input)); // already open
}

TEST_F(LogFileTest, OnlyErrorsAndWarningsReachTheDebugger) {
    std::string copied;
    win::override_debugger_present(1);
    // The sink holds a reference to the local string, so the previous sink has to be put back
    // before the test returns.
    win::DebugOutputSink previous =
        win::set_debug_output_sink([&](std::string_view text) { copied += text; });
    {
        Log log("x.log");
        log.write("A", zorva::k_log_info, "info\n");
        log.write("A", zorva::k_log_warning, "warned\n");
        log.write("A", zorva::k_log_error, "failed\n");
        // Without a file the copy is all there is.
        zorva::LogFileBuf unnamed;
        zorva::LogStream stream(&unnamed);
        unnamed.begin_message("B", zorva::k_log_error, 0);
        stream << "no file" << std::endl;
    }
    win::set_debug_output_sink(std::move(previous));
    win::override_debugger_present(-1);
    EXPECT_EQ(copied, "[A] warning: warned\n[A] error: failed\n[B] error: no file\n");
    EXPECT_EQ(m_box.read_file(program_("x.log")),
              "[A] info\n[A] warning: warned\n[A] error: failed\n");
}

TEST(LogSuspension, HoldsBackOnlyTheSuspendedThread) {
    zorva::LogChannel channel("SuspensionTest", 4, 0);
    EXPECT_TRUE(channel.enabled(zorva::k_log_info, 0));
    {
        zorva::ThreadLogSuspension quiet;
        EXPECT_TRUE(zorva::ThreadLogSuspension::active());
        EXPECT_FALSE(channel.enabled(zorva::k_log_info, 0));
        EXPECT_FALSE(channel.open_sentry(0).active());
        std::atomic<bool> other{false};
        // The join makes the other thread ask while the suspension is still in force, and finishes
        // its write before the result is read.
        std::thread([&] { other = channel.enabled(zorva::k_log_info, 0); }).join();
        EXPECT_TRUE(other);
    }
    EXPECT_FALSE(zorva::ThreadLogSuspension::active());
    EXPECT_TRUE(channel.enabled(zorva::k_log_info, 0));
    EXPECT_EQ(zorva::master_log_levels().suspend(), 0);
}

} // namespace

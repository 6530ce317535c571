/*
 * Checks how level tables decide which log messages are written and how channels, messages and the
 * main log work together. A message has to pass the master table and the table of its channel,
 * which channels of the same name share and which starts as a copy of the default table.
 * LogCapture collects the written text for comparison. The last tests use a second thread to show
 * that an open message keeps the log locked until its last copy is gone.
 */
#include "support/blocked_thread.h"
#include "zorva/log_capture.h"

#include "platform/fs/files.h"
#include "zorva/log/LogChannel.h"
#include "zorva/log/LogLevels.h"
#include "zorva/log/LogStream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <future>
#include <thread>

namespace {

using zorva::testing::LogCapture;

// Level tables are process-wide: each test leaves them as it found them.
class LogTables : public ::testing::Test {
protected:
    // Saves the master and default tables by value. Tables of named channels are not saved, so a
    // test that changes one either uses a name of its own or restores it.
    void SetUp() override {
        m_master = zorva::master_log_levels();
        m_default = zorva::default_log_levels();
    }
    void TearDown() override {
        zorva::master_log_levels() = m_master;
        zorva::default_log_levels() = m_default;
    }

    zorva::LogLevels m_master;
    zorva::LogLevels m_default;
};

// The first argument is a mask of kinds, with 1 for errors, 2 for warnings and 4 for information.
// raise(mask, n) lets levels up to n pass, and lower(mask, n) stops n and above, so lower(3, 6)
// leaves 5 as the highest for errors and warnings.
TEST(LogLevels, RaiseAndLowerPerKind) {
    zorva::LogLevels table;
    table.lower(4, 0); // information passes only negative levels
    EXPECT_TRUE(table.passes(zorva::k_log_info, -1));
    EXPECT_FALSE(table.passes(zorva::k_log_info, 0));
    EXPECT_TRUE(table.passes(zorva::k_log_error, 0));
    table.raise(4, 3);
    EXPECT_EQ(table.highest(zorva::k_log_info), 3);
    table.raise(4, 1); // never lowers
    EXPECT_EQ(table.highest(zorva::k_log_info), 3);
    table.lower(3, 6);
    EXPECT_EQ(table.highest(zorva::k_log_error), 5);
    table.lower(1, 100); // never raises
    EXPECT_EQ(table.highest(zorva::k_log_error), 5);
    table.lower(1, INT_MIN); // n - 1 does not wrap
    EXPECT_EQ(table.highest(zorva::k_log_error), INT_MIN);
    table.raise(7, INT_MAX);
    EXPECT_TRUE(table.passes(zorva::k_log_info, INT_MAX));
    // Suspension overrides the levels: even the lowest possible level is stopped.
    table.add_suspend(1);
    EXPECT_FALSE(table.passes(zorva::k_log_error, INT_MIN));
}

TEST(LogChannel, KindFromFlags) {
    struct Row {
        int flags;
        int kind;
    } rows[] = {{1, 0}, {3, 0}, {7, 0}, {2, 1}, {6, 1}, {4, 2}, {0, 2}};
    // The lowest set bit decides, so 3 counts as an error and 6 as a warning. With no bit set the
    // kind is information.
    for (const Row& row : rows)
        EXPECT_EQ(zorva::LogChannel::kind_from_flags(row.flags), row.kind) << row.flags;
}

TEST_F(LogTables, EntryPointSwitchDropsEverything) {
    // The value is -2147483647, one above INT_MIN. Stopping it and everything higher leaves
    // INT_MIN as the highest level.
    zorva::set_log_levels(7, static_cast<std::int32_t>(0x80000001u));
    for (int kind = 0; kind < 3; ++kind) {
        EXPECT_EQ(zorva::master_log_levels().highest(kind), INT_MIN);
        EXPECT_EQ(zorva::default_log_levels().highest(kind), INT_MIN);
        EXPECT_FALSE(zorva::log_level_enabled(kind, 0));
    }
    LogCapture log;
    zorva::log_error.message("dropped") << std::endl;
    ZORVA_EXPECT(1 == 2);
    // Made after the switch, this channel copies a default table that is already off.
    zorva::LogChannel late("T.Dropped", 1, 0);
    late.message("dropped too") << std::endl;
    EXPECT_EQ(log.text(), "");
}

TEST_F(LogTables, ChannelsOfOneNameShareATable) {
    zorva::LogChannel errors("T.Shared", 1, 0);
    zorva::LogChannel infos("T.Shared", 4, 0);
    zorva::LogLevels* table = zorva::find_log_levels("T.Shared");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(zorva::find_or_create_log_levels("T.Shared"), table);
    table->lower(4, 0);
    // The lowering touched information alone, so the error channel passes although it uses the
    // same table.
    EXPECT_TRUE(errors.enabled(errors.kind(), 0));
    EXPECT_FALSE(infos.enabled(infos.kind(), 0));
    EXPECT_EQ(zorva::find_log_levels("!"), &zorva::master_log_levels());
    EXPECT_EQ(zorva::find_log_levels("*"), &zorva::default_log_levels());
    EXPECT_EQ(zorva::find_log_levels("T.NeverMade"), nullptr);
}

TEST_F(LogTables, LateChannelCopiesTheDefaultTableOfThatMoment) {
    // Stopping level 5 leaves 4 as the highest. The later raise to 100 does not reach the channel,
    // which took its copy before it.
    zorva::default_log_levels().lower(2, 5);
    zorva::LogChannel late("T.Late", 2, 0);
    zorva::default_log_levels().raise(2, 100);
    EXPECT_EQ(zorva::find_log_levels("T.Late")->highest(zorva::k_log_warning), 4);
    EXPECT_TRUE(late.enabled(zorva::k_log_warning, 4));
    EXPECT_FALSE(late.enabled(zorva::k_log_warning, 5));

    zorva::LogLevels all_off;
    all_off.lower(7, 0);
    // Unlike a change to the default table, this overwrites the tables of channels that already
    // exist.
    zorva::copy_default_log_levels_to_all(all_off);
    EXPECT_FALSE(late.enabled(zorva::k_log_warning, 0));
    // Opens the channel tables again for later tests, as the fixture puts back just the master and
    // default ones.
    zorva::copy_default_log_levels_to_all(zorva::LogLevels());
}

TEST_F(LogTables, DroppedMessageSwallowsAppends) {
    zorva::LogChannel quiet("T.Quiet", 4, 0);
    zorva::find_log_levels("T.Quiet")->lower(4, 0);
    LogCapture log;
    zorva::LogMessage message = quiet.message("text");
    EXPECT_FALSE(message.active());
    // Appending to an inactive message does nothing, whatever the type; the null C string below is
    // accepted as well.
    message << 42 << " more" << 'c' << 1.5 << std::endl;
    message.write_text(std::string("x")).write_c_string(nullptr).apply_manipulator(std::flush);
    EXPECT_EQ(log.text(), "");
}

TEST_F(LogTables, MessagesCarryPrefixAndSoftChecksTheirCondition) {
    zorva::LogChannel screens("ScreenSystem", 4, 0);
    zorva::LogChannel warnings("Core.Profiles", 2, 0);
    LogCapture log;
    screens.message("pushed ") << 3 << std::endl;
    warnings.message('w') << "arned" << std::endl;
    ZORVA_EXPECT(2 + 2 == 5);
    ZORVA_EXPECT_MSG(false, "Not exists value for: screen/@lx");
    // A check that holds writes nothing, so the expected text has no line for it.
    ZORVA_EXPECT(1 == 1);
    EXPECT_EQ(log.text(), "[ScreenSystem] pushed 3\n"
                          "[Core.Profiles] warning: warned\n"
                          "[] error: EXPECT: 2 + 2 == 5\n"
                          "[] error: EXPECT: Not exists value for: screen/@lx\n");
}

TEST_F(LogTables, AFailedWriteDoesNotSilenceLaterMessages) {
    zorva::LogChannel channel("T.Disk", 4, 0);
    LogCapture log;
    win::testing::set_disk_full(true);
    channel.message("lost") << std::endl;
    win::testing::set_disk_full(false);
    // However the failure showed (a full disk, or any write the stream saw fail), the next
    // message is written.
    zorva::main_log_stream()->setstate(std::ios::badbit);
    channel.message("after the full disk") << std::endl;
    // Searches for the line instead of comparing the whole text, which leaves open what became of
    // the message that met the full disk.
    EXPECT_NE(log.text().find("[T.Disk] after the full disk\n"), std::string::npos) << log.text();
}

TEST_F(LogTables, OpenNamedUsesTheGivenNamesTable) {
    zorva::LogChannel undo("Editor.Undo", 4, 0);
    LogCapture log;
    undo.open_named("UndoBug", 0) << "snapshot lost" << std::endl;
    zorva::LogLevels* table = zorva::find_or_create_log_levels("UndoBug");
    const zorva::LogLevels kept = *table;
    table->lower(4, 0);
    undo.open_named("UndoBug", 0) << "dropped" << std::endl;
    // The table is the process's: later tests that log on it see its levels as they were.
    *table = kept;
    undo.message("own name") << std::endl;
    EXPECT_EQ(log.text(), "[UndoBug] snapshot lost\n[Editor.Undo] own name\n");
}

TEST(LogMessage, CopyKeepsTheBufferLockedUntilReleased) {
    std::atomic<bool> other_done{false};
    std::atomic<pid_t> other_id{0};
    std::thread other;
    {
        // Declared outside the inner block so that it outlives first. When first is destroyed, the
        // lock must stay with this copy.
        zorva::LogMessage kept;
        {
            zorva::LogMessage first = zorva::log_info.message("held ");
            // Returning from here is harmless, because the second thread has not been started yet.
            ASSERT_TRUE(first.active());
            kept = first;
        }
        other = std::thread([&] {
            other_id = lumo_test::current_thread_id();
            zorva::log_info.message("other thread") << std::endl;
            other_done = true;
        });
        // Waits until the other thread is really held up. Checking other_done alone could pass
        // just because that thread had not run yet.
        EXPECT_TRUE(lumo_test::wait_until_blocked(other_id));
        EXPECT_FALSE(other_done.load());
        kept << "released" << std::endl;
    }
    // The join has to come after the block: kept releases the log at its end, and the other thread
    // can't finish before that.
    other.join();
    EXPECT_TRUE(other_done.load());
}

TEST(LogMessage, NestedMessageWhileAnotherThreadWaitsDoesNotDeadlock) {
    // One thread holds a message open and starts another one, while a second thread is already
    // waiting to start its own. A deadlock here hangs the test until CTest's time limit ends it.
    std::atomic<pid_t> waiter_id{0};
    std::thread waiter;
    {
        zorva::LogMessage open = zorva::log_info.message("outer ");
        waiter = std::thread([&] {
            waiter_id = lumo_test::current_thread_id();
            zorva::log_warning.message("waiting thread") << std::endl;
        });
        // The nested message must start when the waiter is already queued, since that is the order
        // in which a lock that favours waiting threads would hang.
        EXPECT_TRUE(lumo_test::wait_until_blocked(waiter_id));
        zorva::log_info.message("nested") << std::endl;
        open << "done" << std::endl;
    }
    waiter.join();
}

} // namespace

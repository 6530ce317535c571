/*
 * Checks the stored state of a task element: the times of its conditions, its progress, and the
 * flags for completion and for the message shown. Hand-built records of versions 0 to 3 go through
 * read_body, and body shows that an old one is written back in the newest layout. The remaining
 * tests work on the object directly, on complete() and on conditions_met(), which compares the
 * stored times with a given time.
 */
#include "logic/tasks/tasks_fixture.h"

#include "logic/tasks/elements/TaskElementObjByTitle.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace zorva::game::logic;
using tasks_test::k_inf;
using tasks_test::Record;

class TaskElementStatsTest : public tasks_test::TasksTest {};

TEST_F(TaskElementStatsTest, OldRecords) {
    struct Case {
        const char* name;
        std::string bytes;
        bool completed;
        bool message_shown;
    };
    const std::string no_times = Record().i32(0).bytes();
    // Version 0 has no completed flag, so completion follows from progress: 1.0 counts and 0.999
    // does not. Version 1 adds the flag after the progress, and it decides even at 0.5. Version 2
    // adds the byte for the message shown.
    const Case cases[] = {
        {"v0 at 1", Record().byte(0).raw(no_times).byte(0).f32(1.0f).bytes(), true, false},
        {"v0 at 0.999", Record().byte(0).raw(no_times).byte(0).f32(0.999f).bytes(), false, false},
        {"v1", Record().byte(1).raw(no_times).byte(0).f32(0.5f).byte(1).bytes(), true, false},
        {"v2", Record().byte(2).raw(no_times).byte(1).f32(0.5f).byte(0).byte(1).bytes(), false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskElementStatsBase stats;
        // Set beforehand so that versions 0 and 1, which do not carry this flag, are seen to reset
        // it to false.
        stats.completion_message_shown = true;
        ASSERT_TRUE(read_body(stats, c.bytes));
        EXPECT_EQ(stats.completed(), c.completed);
        EXPECT_EQ(stats.completion_message_shown, c.message_shown);
    }
}

TEST_F(TaskElementStatsTest, AVersion2RecordIsWrittenAgainAsVersion3) {
    // After the version come the count of times, a zero byte and a float for each time,
    // first_flag, progress, completed and message shown. Version 3 differs only by one more byte,
    // here zero, right after the version.
    const std::string v2 = Record()
                               .byte(2)
                               .i32(2)
                               .byte(0)
                               .f32(4.0f)
                               .byte(0)
                               .f32(k_inf)
                               .byte(1)
                               .f32(0.25f)
                               .byte(0)
                               .byte(1)
                               .bytes();
    TaskElementStatsBase stats;
    ASSERT_TRUE(read_body(stats, v2));
    EXPECT_EQ(stats.m_conditions_stats, (ConditionsStats{4.0f, k_inf}));
    EXPECT_TRUE(stats.first_flag);
    EXPECT_EQ(body(stats), Record()
                               .byte(3)
                               .byte(0)
                               .i32(2)
                               .byte(0)
                               .f32(4.0f)
                               .byte(0)
                               .f32(k_inf)
                               .byte(1)
                               .f32(0.25f)
                               .byte(0)
                               .byte(1)
                               .bytes());
}

TEST_F(TaskElementStatsTest, TimeLists) {
    TaskElementStatsBase stats;
    stats.m_conditions_stats = {1.0f, 2.0f};
    ASSERT_TRUE(
        read_body(stats, Record().byte(3).byte(0).i32(0).byte(0).f32(0).byte(0).byte(0).bytes()));
    EXPECT_TRUE(stats.m_conditions_stats.empty());
    // A count of -2 with a 1 behind it is accepted too and yields the single time 7; the two
    // fields after the version are then eight bytes instead of four.
    ASSERT_TRUE(read_body(stats, Record()
                                     .byte(3)
                                     .byte(0)
                                     .i32(-2)
                                     .i32(1)
                                     .byte(0)
                                     .f32(7.0f)
                                     .byte(0)
                                     .f32(0)
                                     .byte(0)
                                     .byte(0)
                                     .bytes()));
    EXPECT_EQ(stats.m_conditions_stats, ConditionsStats{7.0f});

    // Two times there under a count that claims far more: both kept, the stream failed.
    stats.m_conditions_stats = {5.0f, 6.0f};
    std::string bytes = body(stats);
    // The count sits at offset 2, behind the version and the extra byte.
    bytes.replace(2, 4, Record().i32(0x7FFFFFFF).bytes());
    // Each time takes five bytes, a byte and a float, so 2 + 4 + 2 * 5 = 16 bytes end the record
    // right after the second time.
    bytes.resize(2 + 4 + 2 * 5);
    TaskElementStatsBase damaged;
    EXPECT_FALSE(read_body(damaged, bytes));
    EXPECT_EQ(damaged.m_conditions_stats, (ConditionsStats{5.0f, 6.0f}));
    EXPECT_LT(damaged.m_conditions_stats.capacity(), 1000u);

    bytes.replace(2, 4, Record().i32(-3).bytes());
    // The negative count -3 is refused, and the times 5 and 6 still held from the read before are
    // cleared rather than kept.
    EXPECT_FALSE(read_body(damaged, bytes));
    EXPECT_TRUE(damaged.m_conditions_stats.empty());
}

TEST_F(TaskElementStatsTest, CompletingIsForGoodAndCopied) {
    TaskElementObjByTitle element;
    TaskElementStatsBase stats(element);
    stats.progress = 0.3f;
    // Sets progress along with the flag: 0.3 becomes 1. In a record the two are independent, as
    // the version 1 case with progress 0.5 shows.
    stats.complete();
    EXPECT_EQ(stats.progress, 1.0f);
    EXPECT_TRUE(stats.completed());
    const TaskElementStatsBase copy = stats;
    EXPECT_EQ(copy.progress, 1.0f);
    EXPECT_TRUE(copy.completed());
}

TEST_F(TaskElementStatsTest, ConditionsMet) {
    struct Case {
        float time;
        ConditionsStats times;
        bool met;
    };
    // Every time must have been reached, the exact moment included: at 10 the times 4 and 12 fail,
    // 4 and 10 pass. With no times the answer is true even for a negative time, and an infinite
    // time is never reached.
    const Case cases[] = {
        {10.0f, {4.0f, 12.0f}, false},
        {10.0f, {4.0f, 10.0f}, true},
        {-5.0f, {}, true},
        {1e9f, {k_inf}, false},
        // A damaged time does not hold the element back.
        {0.0f, {std::numeric_limits<float>::quiet_NaN()}, true},
    };
    for (const Case& c : cases) {
        TaskElementStatsBase stats;
        stats.m_conditions_stats = c.times;
        EXPECT_EQ(stats.conditions_met(c.time), c.met) << c.time;
    }
}

} // namespace

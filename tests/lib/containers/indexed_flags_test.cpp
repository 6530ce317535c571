// The index flags: both index sets follow every resize and every change of a flag.
#include "zorva/log_capture.h"

#include "lib/containers/IndexedFlags.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using zorva::game::lib::IndexedFlags;
using Indexes = IndexedFlags::Indexes;

TEST(IndexedFlags, ResizeKeepsBothSetsInStep) {
    IndexedFlags flags(3, true);
    // Growing leaves the three old flags alone and gives the value only to the new indexes 3 and
    // 4.
    flags.resize(5, false);
    EXPECT_EQ(flags.size(), 5u);
    EXPECT_EQ(flags.indexes(true), (Indexes{0, 1, 2}));
    EXPECT_EQ(flags.indexes(false), (Indexes{3, 4}));
    EXPECT_FALSE(flags.get(3));

    // Shrinking takes the dropped indexes out of both sets: 2 from the true one, 3 and 4 from the
    // false one. The value has no effect as no flag is added.
    flags.resize(2, false);
    EXPECT_EQ(flags.indexes(true), (Indexes{0, 1}));
    EXPECT_EQ(flags.indexes(false), Indexes{});
    EXPECT_EQ(flags.count(true), 2u);
    EXPECT_EQ(flags.count(false), 0u);
}

TEST(IndexedFlags, SetMovesAnIndexOnlyWhenItsFlagChanges) {
    IndexedFlags flags(4, false);
    // Setting a flag to the value it has must leave both sets as they are, for true and for false.
    flags.set(2, true);
    flags.set(2, true);
    flags.set(0, false);
    EXPECT_EQ(flags.indexes(true), (Indexes{2}));
    EXPECT_EQ(flags.indexes(false), (Indexes{0, 1, 3}));
    EXPECT_TRUE(flags.get(2));

    flags.set(2, false);
    EXPECT_EQ(flags.count(true), 0u);
    EXPECT_EQ(flags.count(false), 4u);

    // The iterators walk each set in ascending order; a copy is independent.
    flags.set(3, true);
    flags.set(1, true);
    // Copied before flag 1 is cleared, so the copy still lists 1 and 3.
    const IndexedFlags copy = flags;
    flags.set(1, false);
    EXPECT_EQ(std::vector<std::size_t>(copy.begin(true), copy.end(true)),
              (std::vector<std::size_t>{1, 3}));
    EXPECT_EQ(std::vector<std::size_t>(flags.begin(false), flags.end(false)),
              (std::vector<std::size_t>{0, 1, 2}));
}

TEST(IndexedFlags, AnIndexOutsideTheFlagsIsReportedAndIgnored) {
    zorva::testing::LogCapture log;
    IndexedFlags flags(2, false);
    // Index 2 equals the size and is the first one outside. It must not grow the flags.
    flags.set(2, true);
    EXPECT_FALSE(flags.get(5));
    EXPECT_EQ(flags.count(true), 0u);
    EXPECT_EQ(flags.size(), 2u);
    // One line from set and one from get, so the counting calls report nothing.
    EXPECT_EQ(log.messages(), "EXPECT: index < m_flags.size()\nEXPECT: index < m_flags.size()\n");
}

} // namespace

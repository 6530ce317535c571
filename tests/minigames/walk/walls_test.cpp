// The walls and "obstacles.dat": the hand-made files read and written byte for byte, damaged
// files read as far as they hold, and the list's edits.
#include "minigames/walk/walk_files_fixture.h"
#include "zorva/io/stream_bytes.h"
#include "zorva/log_capture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lumo/config/ConfigStore.h"
#include "minigames/walk/walls.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace walk_walls_test {

using namespace zorva::walk;
namespace fs = std::filesystem;

using walk_test::floats;
using walk_test::g_fixtures;
using walk_test::read_file;
using walk_test::write_file;
using WallsFileTest = walk_test::WalkFolderTest;

// The file tests compare this wall by equality after saving and loading. 20.5 has an exact 32-bit
// form, so no rounding gets in the way. It is also the wall in "one_wall.dat", so a change here
// needs the same change in that file.
const CollisionSegment g_wall{{{10, 20}, {110, 20.5f}}, true};

// Builds what follows the file's header: the format byte, a 32-bit count and the records as given.
// The count is not checked against the records, which lets a case state more walls than it holds.
// A negative count keeps its bits through the cast, so -2 is written as 0xFFFFFFFE.
std::string payload_bytes(std::uint8_t format, std::int32_t count, const std::string& records) {
    std::string bytes(1, static_cast<char>(format));
    bytes += zorva::testing::Bytes().u32(static_cast<std::uint32_t>(count)).str();
    return bytes + records;
}

// One wall takes 18 bytes: a zero byte, four 4-byte floats with p0 before p1, and the sight flag
// as 0 or 1.
std::string record(const CollisionSegment& wall) {
    const Segment& s = wall.segment;
    return std::string(1, '\0') + floats({s.p0.x, s.p0.y, s.p1.x, s.p1.y}) +
           std::string(1, wall.blocks_vision ? '\1' : '\0');
}

TEST_F(WallsFileTest, TheHandMadeFileEqualsOurWriterAndReadsBack) {
    WalkCollisions walls;
    walls.add_segment(g_wall);
    ASSERT_TRUE(walls.save(path("obstacles.dat")));
    // Saving settles the list: the change noted by add_segment no longer counts as unsaved.
    EXPECT_FALSE(walls.modified());
    const std::string fixture = read_file(g_fixtures + "one_wall.dat");
    // 21 bytes of header, 1 of format, 4 of count and one record of 18 make 44.
    EXPECT_EQ(fixture.size(), 44u);
    EXPECT_EQ(read_file(path("obstacles.dat")), fixture);

    WalkCollisions loaded;
    EXPECT_TRUE(loaded.load(g_fixtures + "one_wall.dat"));
    EXPECT_EQ(loaded.segments(), (std::vector<CollisionSegment>{g_wall}));
    EXPECT_FALSE(loaded.modified());
}

// Whatever the records of format 0 hold, each wall must come back with its sight flag set, in the
// order of the file.
TEST_F(WallsFileTest, TheOlderFormatMakesEveryWallBlockSight) {
    WalkCollisions walls;
    EXPECT_TRUE(walls.load(g_fixtures + "three_walls_format0.dat"));
    const std::vector<CollisionSegment> expected{
        {{{0, 0}, {10, 0}}, true}, {{{10, 0}, {10, 10}}, true}, {{{10, 10}, {0, 10}}, true}};
    EXPECT_EQ(walls.segments(), expected);
}

TEST_F(WallsFileTest, AMissingFileLeavesTheWallsAsTheyAre) {
    WalkCollisions walls;
    walls.add_segment(g_wall);
    // A missing file counts as success, unlike a damaged one. The wall added before stays, and so
    // does its unsaved mark.
    EXPECT_TRUE(walls.load(path("none.dat")));
    EXPECT_EQ(walls.segments().size(), 1u);
    EXPECT_TRUE(walls.modified());
}

// These payloads have no file header, because read_walls starts at the format byte.
TEST(WallsStreamTest, CountsAndDamagedPayloads) {
    const CollisionSegment flat{{{1, 2}, {3, 4}}, false};
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t walls;
        bool good;
    };
    std::string five;
    for (int i = 0; i < 5; ++i)
        five += record(flat);
    // A count of -2 says that the real count follows as another 32-bit value. Any other negative
    // count fails before a record is read, so -7 gives no walls although one follows. The huge
    // count reads its single record, then fails at the next and keeps the one it has.
    const Case cases[] = {
        {"the -2 escape, then 5", payload_bytes(1, -2, zorva::testing::Bytes().u32(5).str() + five),
         5, true},
        {"a huge count with one wall", payload_bytes(1, 0x7FFFFFFF, record(flat)), 1, false},
        {"a negative count", payload_bytes(1, -7, record(flat)), 0, false},
        {"no records", payload_bytes(1, 0, ""), 0, true},
    };
    for (const Case& row : cases) {
        zorva::io::MemBuf buffer;
        zorva::testing::fill(buffer, row.bytes);
        zorva::io::IStream in(&buffer);
        // With no exceptions asked for, a failed read shows in the return value and in fail(), and
        // the two must agree.
        in.exceptions(0);
        std::vector<CollisionSegment> walls;
        EXPECT_EQ(read_walls(in, walls), row.good) << row.what;
        EXPECT_EQ(in.fail(), !row.good) << row.what;
        EXPECT_EQ(walls.size(), row.walls) << row.what;
        for (const CollisionSegment& wall : walls)
            EXPECT_EQ(wall, flat) << row.what;
    }
}

TEST_F(WallsFileTest, ATruncatedFileKeepsWhatItHeldAndIsKeptAside) {
    // Two walls, so that a cut in the second record keeps the first.
    const CollisionSegment second{{{-5, 7}, {8, 9}}, false};
    WalkCollisions source;
    source.add_segment(g_wall);
    source.add_segment(second);
    ASSERT_TRUE(source.save(path("whole.dat")));
    const std::string whole = read_file(path("whole.dat"));
    // The second wall's record begins at byte 44, after header, format, count and the first
    // record. The whole file is 62 bytes.
    const std::size_t first_record_end = 21 + 1 + 4 + 18;
    ASSERT_EQ(whole.size(), first_record_end + 18);

    // Tries every shorter length, from an empty file to one lacking only its last byte.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        const std::string damaged = path("obstacles.dat");
        write_file(damaged, whole.substr(0, cut));
        // Removes the copy set aside in the round before, so the comparison below can only see
        // this round's.
        fs::remove(path("obstacles.dat.bad"));
        zorva::testing::LogCapture log;
        WalkCollisions walls;
        // The list starts with the second wall, not the first, so a list left alone can be told
        // from one that took the first record from the file.
        walls.add_segment(second);
        EXPECT_FALSE(walls.load(damaged)) << cut;
        // From 44 bytes on the first record is whole and is kept. From 26 to 43 the count was read
        // but no record is complete, so the list ends empty. Below 26 the starting wall remains. A
        // cut at 30, for example, leaves 4 bytes of the first record and gives 0 walls.
        const std::size_t kept = cut >= first_record_end ? 1 : cut >= 26 ? 0 : 1;
        ASSERT_EQ(walls.segments().size(), kept) << cut;
        if (cut >= 26)
            EXPECT_TRUE(kept == 0 || walls.segments()[0] == g_wall) << cut;
        else // the header or the count failed: the walls are untouched
            EXPECT_EQ(walls.segments()[0], second) << cut;
        // What the file still held is not lost to a later save.
        EXPECT_EQ(read_file(path("obstacles.dat.bad")), whole.substr(0, cut)) << cut;
        EXPECT_EQ(log.count("is damaged"), 1u) << cut << log.messages();
    }
}

TEST(WallsTest, EditsOfTheList) {
    const CollisionSegment a{{{0, 0}, {1, 0}}, true};
    const CollisionSegment b{{{0, 1}, {1, 1}}, false};
    const CollisionSegment c{{{0, 2}, {1, 2}}, true};
    WalkCollisions walls;
    EXPECT_FALSE(walls.modified());
    walls.add_segment(a);
    walls.add_segment(b);
    walls.add_segment(c);
    walls.remove_segment(0);
    // The last wall moves into the gap, so removing index 0 from a, b, c gives c, b. An index held
    // across a removal may then name another wall.
    EXPECT_EQ(walls.segments(), (std::vector<CollisionSegment>{c, b}));

    ASSERT_TRUE(walls.segments().size() == 2);
    WalkCollisions fresh;
    fresh.add_segment(a);
    fresh.create_obstacles(5);
    ASSERT_FALSE(fresh.obstacles().empty());
    // A change drops the obstacles; the same record again changes nothing.
    fresh.set_segment(0, b);
    EXPECT_TRUE(fresh.modified());
    EXPECT_TRUE(fresh.obstacles().empty());
    fresh.create_obstacles(5);
    // Saving clears the modified mark and leaves the obstacles standing, so the next call starts
    // with both in a known state.
    ASSERT_TRUE(fresh.save(::testing::TempDir() + "walk_walls_edit.dat"));
    EXPECT_FALSE(fresh.modified());
    fresh.set_segment(0, b);
    EXPECT_FALSE(fresh.modified());
    EXPECT_FALSE(fresh.obstacles().empty());
    // Only the sight flag differs here, and that is enough to count as a change.
    fresh.set_segment(0, {b.segment, true});
    EXPECT_TRUE(fresh.modified());
    std::filesystem::remove(::testing::TempDir() + "walk_walls_edit.dat");

    zorva::testing::LogCapture log;
    // One wall is left, so 5 and 1 are both out of range, 1 being the first index past the end.
    // Each edit logs the failed condition and leaves the list alone.
    fresh.remove_segment(5);
    fresh.set_segment(1, a);
    EXPECT_EQ(fresh.segments().size(), 1u);
    EXPECT_EQ(log.count("EXPECT: index < m_segments.size()"), 2u) << log.messages();
    EXPECT_EQ(fresh.game(), nullptr);
    EXPECT_EQ(log.count("EXPECT: m_game"), 1u) << log.messages();
}

// The wall at x 50 crosses the sight line but does not block vision. The one at x 60 does, except
// for the last line, which ends at 55 before reaching it.
TEST(WallsTest, OnlySightBlockingWallsStopASightLine) {
    WalkCollisions walls;
    walls.add_segment({{{50, -10}, {50, 10}}, false});
    const Segment sight{{0, 0}, {100, 0}};
    EXPECT_FALSE(walls.collision_exists(sight));
    walls.add_segment({{{60, -10}, {60, 10}}, true});
    EXPECT_TRUE(walls.collision_exists(sight));
    EXPECT_FALSE(walls.collision_exists({{0, 0}, {55, 0}}));
}

TEST(WallsTest, TheDeveloperDrawingShowsWallsByTheirSightFlag) {
    WalkCollisions walls;
    walls.add_segment({{{10, 10}, {100, 10}}, true});
    walls.add_segment({{{10, 50}, {100, 50}}, false});
    const auto set_cheating = [](const char* value) {
        zorva::lumo::app_config().set<std::string>("debug/@cheating", value);
        zorva::lumo::app_config().sync_values();
    };
    struct Case {
        const char* cheating;
        std::uint32_t sight_wall, marker, other_wall, beside;
    };
    for (const Case& row :
         {Case{"false", 0, 0, 0, 0}, Case{"true", 0xFFFFFFFF, 0xFFFFFFFF, 0xFF00FF00, 0}}) {
        set_cheating(row.cheating);
        // A new image for each round, so no pixel drawn in one can be read in the next.
        Lumo::MemoryImage target;
        target.Create(120, 70);
        Lumo::Graphics g(&target);
        walls.draw(g);
        EXPECT_EQ(target.get_pixel(50, 10).to_argb(), row.sight_wall) << row.cheating;
        // The end markers are squares of side 6 round the ends.
        EXPECT_EQ(target.get_pixel(8, 12).to_argb(), row.marker) << row.cheating;
        EXPECT_EQ(target.get_pixel(50, 50).to_argb(), row.other_wall) << row.cheating;
        // Halfway between the two walls nothing is drawn, so the pixel stays 0 even with the
        // drawing on.
        EXPECT_EQ(target.get_pixel(50, 30).to_argb(), row.beside) << row.cheating;
    }
    // The configuration outlives this test, so the switch is left off for those that run later.
    set_cheating("false");
}

} // namespace walk_walls_test

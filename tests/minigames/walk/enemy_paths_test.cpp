// The enemy paths and "enemies.dat": the hand-made file read and written byte for byte, old
// path versions, counts from the file, damaged and foreign files, and a save that fails.
#include "minigames/walk/walk_files_fixture.h"
#include "zorva/io/stream_bytes.h"
#include "zorva/log_capture.h"

#include "lumo/config/ConfigStore.h"
#include "minigames/walk/enemy_paths.h"
#include "platform/core/codepage.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace walk_enemy_paths_test {

using namespace zorva::walk;
using walk_test::floats;
using walk_test::g_fixtures;
using walk_test::read_file;
using walk_test::write_file;
using zorva::testing::Bytes;
using EnemyPathsFileTest = walk_test::WalkFolderTest;

const std::string k_class = "class zorva::walk::WalkEnemyPath";

std::string byte(std::uint8_t value) {
    return std::string(1, static_cast<char>(value));
}

// The object body: version 2, the points each behind their version 0, the circular flag.
std::string path_body(const WalkEnemyPath& path) {
    std::string body = byte(2) + Bytes().u32(static_cast<std::uint32_t>(path.points.size())).str();
    for (const WalkEnemyPath::PathPoint& point : path.points) {
        body += byte(0) + floats({point.pos.x, point.pos.y}) +
                Bytes().u32(static_cast<std::uint32_t>(point.rotations.size())).str();
        for (const Rotation& rotation : point.rotations)
            body += byte(0) + floats({rotation.angle, rotation.dtime});
    }
    return body + byte(path.circular ? 1 : 0);
}

// The stream header, the file version 0, the count as given and one shared-pointer record per
// body: keys from 2, the class and "long" spelled out the first time and by their ids 1 and 2
// after.
std::string file_bytes(const std::string& count, const std::vector<std::string>& bodies,
                       const std::string& class_name = k_class) {
    std::string bytes = "zorva::io::Stream" + Bytes().u32(2).str() + byte(0) + count;
    std::uint32_t key = 2;
    for (std::size_t i = 0; i < bodies.size(); ++i, key += 2) {
        const std::string body = bodies[i];
        bytes +=
            i == 0 ? Bytes().u32(key).u32(0).name(class_name).str() : Bytes().u32(key).u32(1).str();
        bytes += Bytes().u32(static_cast<std::uint32_t>(body.size())).str() + body;
        bytes += i == 0 ? Bytes().u32(key + 1).u32(0).name("long").u32(4).u32(0).str()
                        : Bytes().u32(key + 1).u32(2).u32(4).u32(0).str();
    }
    return bytes;
}

std::string count_bytes(std::int32_t count) {
    return Bytes().u32(static_cast<std::uint32_t>(count)).str();
}

std::shared_ptr<WalkEnemyPath> make_path(std::vector<WalkEnemyPath::PathPoint> points,
                                         bool circular) {
    auto path = std::make_shared<WalkEnemyPath>();
    path->points = std::move(points);
    path->circular = circular;
    return path;
}

// The two paths of the hand-made file: a circular round of three points, and one point with
// two turns.
WalkEnemyPaths fixture_paths() {
    return {make_path({{{10, 20}, {}}, {{300.5f, 40}, {}}, {{150, 400}, {}}}, true),
            make_path({{{500, 600}, {{1.5f, 0.5f}, {-3.25f, 1.25f}}}}, false)};
}

// The screen's size as the configuration declares it (1024 x 768 unless a file says more).
void sync_config() {
    zorva::lumo::app_config().sync_values();
}

void expect_equal_paths(const WalkEnemyPaths& read, const WalkEnemyPaths& expected) {
    ASSERT_EQ(read.size(), expected.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        ASSERT_TRUE(read[i]) << i;
        EXPECT_EQ(read[i]->points, expected[i]->points) << i;
        EXPECT_EQ(read[i]->circular, expected[i]->circular) << i;
    }
}

TEST_F(EnemyPathsFileTest, TheHandMadeFileEqualsOurWriterAndReadsBack) {
    const WalkEnemyPaths paths = fixture_paths();
    const std::string fixture = read_file(g_fixtures + "enemies.dat");
    EXPECT_EQ(fixture, file_bytes(count_bytes(2), {path_body(*paths[0]), path_body(*paths[1])}));
    ASSERT_TRUE(save_enemy_paths(path("enemies.dat"), paths));
    EXPECT_EQ(read_file(path("enemies.dat")), fixture);

    sync_config();
    zorva::testing::LogCapture log;
    WalkEnemyPaths read{make_path({}, true)};
    EXPECT_TRUE(load_enemy_paths(g_fixtures + "enemies.dat", read));
    expect_equal_paths(read, paths);
    EXPECT_NE(read[0], read[1]);
    EXPECT_EQ(log.count("EXPECT"), 0u) << log.messages();
}

TEST_F(EnemyPathsFileTest, PathsOfAnOlderVersionReadAsEmptyPathsWithOneLineEach) {
    EXPECT_EQ(read_file(g_fixtures + "enemies_version1.dat"),
              file_bytes(count_bytes(2), {byte(1), byte(1)}));
    zorva::testing::LogCapture log;
    WalkEnemyPaths read;
    EXPECT_TRUE(load_enemy_paths(g_fixtures + "enemies_version1.dat", read));
    expect_equal_paths(read, {make_path({}, false), make_path({}, false)});
    const std::string line =
        win::utf8_to_cp1251("EXPECT: Не загрузился WalkEnemyPath из-за старой версии\n");
    EXPECT_EQ(log.count(line), 2u) << log.messages();
}

TEST_F(EnemyPathsFileTest, AMissingFileLeavesTheListAsItIs) {
    WalkEnemyPaths read{make_path({}, true)};
    EXPECT_TRUE(load_enemy_paths(path("enemies.dat"), read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_TRUE(read[0]->circular);
}

TEST_F(EnemyPathsFileTest, CountsFromTheFile) {
    const WalkEnemyPaths paths = fixture_paths();
    const std::string body = path_body(*paths[1]);
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t paths;
        bool whole;
    };
    const Case cases[] = {
        {"the -2 escape, then 3", file_bytes(count_bytes(-2) + count_bytes(3), {body, body, body}),
         3, true},
        {"a huge count with one path", file_bytes(count_bytes(0x7FFFFFFF), {body}), 1, false},
        {"a negative count", file_bytes(count_bytes(-7), {body}), 0, false},
        {"no paths", file_bytes(count_bytes(0), {}), 0, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        write_file(path("enemies.dat"), row.bytes);
        std::filesystem::remove(path("enemies.dat.bad"));
        WalkEnemyPaths read{make_path({}, true)};
        EXPECT_EQ(load_enemy_paths(path("enemies.dat"), read), row.whole);
        ASSERT_EQ(read.size(), row.paths);
        for (const std::shared_ptr<WalkEnemyPath>& enemy_path : read)
            EXPECT_EQ(enemy_path->points, paths[1]->points);
    }
}

TEST(EnemyPathsTest, PointsAtOrBeyondTheScreenAreOnlyReported) {
    struct Case {
        float x, y;
        bool reported;
    };
    sync_config();
    for (const Case& row : {Case{1023.9f, 10, false}, Case{1024, 10, true}, Case{10, 767.9f, false},
                            Case{10, 768, true}}) {
        SCOPED_TRACE(::testing::Message() << row.x << ";" << row.y);
        const auto written = make_path({{{row.x, row.y}, {}}}, false);
        zorva::io::MemBuf buffer;
        zorva::testing::fill(buffer, path_body(*written));
        zorva::io::IStream in(&buffer);
        zorva::testing::LogCapture log;
        WalkEnemyPath read;
        read.read(in);
        EXPECT_TRUE(in.good());
        EXPECT_EQ(read.points, written->points);
        EXPECT_EQ(log.count("EXPECT: p.pos.x() < cfg_screen_lx() && p.pos.y() < cfg_screen_ly()\n"),
                  row.reported ? 1u : 0u)
            << log.messages();
    }
}

// Every cut of the hand-made file fails the stream and keeps the paths read before it.
TEST_F(EnemyPathsFileTest, ATruncatedFileKeepsThePathsReadBeforeTheCutAndIsKeptAside) {
    const std::string whole = read_file(g_fixtures + "enemies.dat");
    const WalkEnemyPaths paths = fixture_paths();
    // The header and the version; then the count, the first path's record and counts record.
    const std::size_t list_start = 21 + 1;
    // The count; the key, the class's 0, its name's length and the name; the body's length and
    // the body; the six words of the counts record.
    const std::size_t first_end =
        list_start + 4 + 4 + 4 + 4 + k_class.size() + 4 + path_body(*paths[0]).size() + 6 * 4;
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        write_file(path("enemies.dat"), whole.substr(0, cut));
        std::filesystem::remove(path("enemies.dat.bad"));
        zorva::testing::LogCapture log;
        WalkEnemyPaths read{make_path({}, true)};
        EXPECT_FALSE(load_enemy_paths(path("enemies.dat"), read));
        if (cut < list_start)
            expect_equal_paths(read, {make_path({}, true)}); // untouched
        else if (cut < first_end)
            EXPECT_TRUE(read.empty());
        else
            expect_equal_paths(read, {paths[0]});
        EXPECT_EQ(read_file(path("enemies.dat.bad")), whole.substr(0, cut));
        EXPECT_EQ(log.count("is damaged"), 1u) << log.messages();
    }
}

TEST_F(EnemyPathsFileTest, AnUnknownClassFailsTheReadThere) {
    const WalkEnemyPaths paths = fixture_paths();
    // As long as the real name, so that only the name differs.
    const std::string foreign = "class zorva::walk::WalkEnemyPatX";
    write_file(path("enemies.dat"),
               file_bytes(count_bytes(2), {path_body(*paths[0]), path_body(*paths[1])}, foreign));
    zorva::testing::LogCapture log;
    WalkEnemyPaths read{make_path({}, true)};
    EXPECT_FALSE(load_enemy_paths(path("enemies.dat"), read));
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(log.count("`" + foreign + "' factory not found."), 1u) << log.messages();
    EXPECT_EQ(log.count("is damaged"), 1u) << log.messages();
}

// A class the streams cannot name fails the write after the first path has gone out.
struct UnnamedPath : WalkEnemyPath {};

TEST_F(EnemyPathsFileTest, AFailedSaveLeavesTheOldFileWhole) {
    const std::string old = read_file(g_fixtures + "enemies.dat");
    write_file(path("enemies.dat"), old);
    WalkEnemyPaths paths = fixture_paths();
    paths.push_back(std::make_shared<UnnamedPath>());
    zorva::testing::LogCapture log;
    EXPECT_FALSE(save_enemy_paths(path("enemies.dat"), paths));
    EXPECT_EQ(read_file(path("enemies.dat")), old);
    EXPECT_EQ(log.count("Failed to save "), 1u) << log.messages();
    // Nothing but the old file is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(EnemyPathsTest, RemovingAPointMovesTheLaterOnesDown) {
    WalkEnemyPath path;
    path.points = {{{1, 1}, {}}, {{2, 2}, {{1, 1}}}, {{3, 3}, {}}};
    path.remove_point(0);
    EXPECT_EQ(path.points,
              (std::vector<WalkEnemyPath::PathPoint>{{{2, 2}, {{1, 1}}}, {{3, 3}, {}}}));
    zorva::testing::LogCapture log;
    path.remove_point(2);
    EXPECT_EQ(path.points.size(), 2u);
    EXPECT_EQ(log.count("EXPECT: index < points.size()"), 1u) << log.messages();
}

} // namespace walk_enemy_paths_test

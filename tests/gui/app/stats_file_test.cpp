// "saves\stats.dat": its bytes as save_stats writes them, a hand-made file read back, damaged
// and missing files, and a save that cannot be written leaving the old file whole.
#include "gui/app/game_app_fixture.h"
#include "zorva/io/stream_bytes.h"
#include "zorva/log_capture.h"

#include "Core/results/StatsRecord.h"
#include "Core/session/Session.h"
#include "gui/app/game_functions.h"
#include "gui/app/stats_file.h"
#include "platform/fs/files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using zorva::game::GameApp;
using zorva::game::core::Session;
using zorva::game::core::StatsMap;
using zorva::game::core::StatsRecord;
using zorva::testing::Bytes;

// A default record in the file: its version, the flag, twelve entries of version, value, three
// ints and an empty text, then count, score and game time, all zero.
constexpr std::size_t k_default_record_size = 266;

std::string header() {
    return Bytes().text("zorva::io::Stream").u32(2).str();
}

StatsRecord record_with(std::int32_t count, const std::string& text) {
    StatsRecord record;
    record.flag = 1;
    record.count = count;
    record.entries[3].value = 40;
    record.entries[3].triple = {1, -2, 3};
    record.entries[3].text = text;
    record.game_time = 12.5f;
    return record;
}

class StatsFileTest : public gui_test::GameAppTest {
protected:
    Session& session() { return *zorva::game::current_session(); }
    std::string stats_path() const {
        return m_sandbox->app_data_folder() + "/Zorvaline/Zorvaline Demo/Demo/saves/stats.dat";
    }
    std::string saved_bytes() const { return m_sandbox->read_file(stats_path()); }
};

TEST_F(StatsFileTest, ThePathIsTheApplicationDataFolderAndTheSavesFile) {
    started();
    EXPECT_EQ(zorva::game::stats_file_path(), Lumo::get_user_data_path() + "saves\\stats.dat");
    EXPECT_NE(Lumo::get_user_data_path(), "");
}

TEST_F(StatsFileTest, AnEmptyMapEndsTheFileWithTheCountZero) {
    GameApp& app = started();
    app.save_stats();
    EXPECT_EQ(saved_bytes(), header() + std::string(1, '\0') + std::string(1, '\0') +
                                 std::string(k_default_record_size, '\0') + Bytes().u32(0).str());
    session().current_stats().count = 9;
    app.load_stats();
    EXPECT_EQ(session().current_stats(), StatsRecord());
    EXPECT_TRUE(session().stats_map().empty());
}

TEST_F(StatsFileTest, KeysAreWrittenInByteOrderAndReadBackEqual) {
    GameApp& app = started();
    session().current_stats() = record_with(3, "now");
    session().stats_map()["b"] = record_with(2, "second");
    session().stats_map()["a"] = record_with(1, "first");
    app.save_stats();
    const std::string bytes = saved_bytes();
    const std::size_t map_at = header().size() + 2 + k_default_record_size + 3; // "now"
    ASSERT_GT(bytes.size(), map_at + 9);
    EXPECT_EQ(bytes.substr(map_at, 9), Bytes().u32(2).name("a").str());
    EXPECT_NE(bytes.find(Bytes().name("b").str(), map_at + 9), std::string::npos);

    const StatsMap written = session().stats_map();
    session().stats_map().clear();
    session().stats_map()["z"] = StatsRecord();
    session().current_stats() = StatsRecord();
    app.load_stats();
    EXPECT_EQ(session().stats_map(), written);
    EXPECT_EQ(session().current_stats(), record_with(3, "now"));
}

// Versions are read and not checked.
TEST_F(StatsFileTest, AHandMadeFileWithOtherVersionsReadsAllTheSame) {
    // A record of version 7 whose fourth entry, of version 7 too, holds the values.
    auto record = [](std::int32_t count) {
        Bytes bytes;
        bytes.text(std::string(1, '\x07')).text(std::string(1, '\x01'));
        for (int i = 0; i < 12; ++i) {
            bytes.text(std::string(1, '\x07'));
            if (i == 3)
                bytes.u32(40).u32(1).u32(static_cast<std::uint32_t>(-2)).u32(3).name("hand");
            else
                bytes.u32(0).u32(0).u32(0).u32(0).u32(0);
        }
        return bytes.u32(static_cast<std::uint32_t>(count)).u32(0).u32(0x41480000).str();
    };
    const std::string file =
        header() + "\x07\x07" + record(3) + Bytes().u32(1).name("key").str() + record(1);
    GameApp& app = made();
    m_sandbox->write_file(stats_path(), file);
    app.init();
    EXPECT_EQ(session().current_stats(), record_with(3, "hand"));
    ASSERT_EQ(session().stats_map().size(), 1u);
    EXPECT_EQ(session().stats_map().at("key"), record_with(1, "hand"));
}

// What the file still holds is kept beside it as a copy, so that the save at exit does not write
// the statistics read over it; the player is told nothing, the error log one line.
TEST_F(StatsFileTest, ADamagedFileKeepsWhatWasReadAndACopyWithoutAMessage) {
    GameApp& app = started();
    for (const char* key : {"a", "b", "c"})
        session().stats_map()[key] = record_with(key[0], key);
    app.save_stats();
    const std::string whole = saved_bytes();
    const std::size_t third = whole.find(Bytes().name("c").str());
    ASSERT_NE(third, std::string::npos);
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t entries; // of the map afterwards; the rest keep their values
        bool block_read;
    };
    const Case cases[] = {
        {"cut inside the third entry", whole.substr(0, third + 5 + 100), 2, true},
        {"cut inside the third key", whole.substr(0, third + 3), 2, true},
        {"three zero bytes", std::string(3, '\0'), 99, false},
        {"a header alone", header(), 99, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session().current_stats() = record_with(77, "before");
        session().stats_map() = {{"old", StatsRecord()}};
        m_sandbox->write_file(stats_path(), c.bytes);
        fs::remove(stats_path() + ".bad");
        zorva::testing::LogCapture log;
        EXPECT_NO_THROW(app.load_stats());
        // The streams' own trace of the open and the raised failure, and the copy's line;
        // nothing tells the player.
        EXPECT_TRUE(boxes().empty());
        EXPECT_EQ(log.count("file opened"), 1u) << log.text();
        EXPECT_EQ(log.count("Failed"), 0u);
        EXPECT_EQ(log.count("stats.dat is damaged; it is kept as"), 1u) << log.text();
        EXPECT_EQ(m_sandbox->read_file(stats_path() + ".bad"), c.bytes);
        EXPECT_FALSE(fs::exists(stats_path()));
        if (c.block_read) {
            EXPECT_EQ(session().current_stats(), StatsRecord());
            ASSERT_EQ(session().stats_map().size(), c.entries);
            EXPECT_EQ(session().stats_map().at("b"), record_with('b', "b"));
        } else {
            EXPECT_EQ(session().current_stats(), record_with(77, "before"));
            EXPECT_EQ(session().stats_map(), (StatsMap{{"old", StatsRecord()}}));
        }
    }
}

TEST_F(StatsFileTest, WithoutAFileTheSessionKeepsItsFreshRecords) {
    ASSERT_FALSE(fs::exists(stats_path()));
    started();
    EXPECT_EQ(session().current_stats(), StatsRecord());
    EXPECT_TRUE(session().stats_map().empty());
}

// The file is written beside itself and put in place whole: a save that fails leaves the last
// one, and the application's shutdown goes on.
TEST_F(StatsFileTest, ASaveThatCannotBeWrittenLeavesTheOldFile) {
    GameApp& app = started();
    session().stats_map()["kept"] = record_with(5, "kept");
    app.save_stats();
    const std::string old = saved_bytes();
    session().stats_map()["lost"] = record_with(6, "lost");

    win::testing::set_disk_full(true);
    app.save_stats();
    win::testing::set_disk_full(false);
    EXPECT_EQ(saved_bytes(), old);

    const std::string folder = fs::path(stats_path()).parent_path().string();
    m_sandbox->set_writable(folder, false);
    EXPECT_NO_THROW(m_app.reset());
    m_sandbox->set_writable(folder, true);
    EXPECT_EQ(saved_bytes(), old);
    // No temporary file is left beside it.
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_TRUE(entry.path().filename() == "stats.dat" ||
                    entry.path().filename() == "profiles.dat")
            << entry.path();
}

} // namespace

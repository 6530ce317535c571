// The level game's saved form: the head of version 6, a plane's record, the round trip through a
// restoring create, older versions written field by field, and damaged counts.
#include "logic/actions/action_kinds.h"
#include "logic/game/game/road_fixture.h"
#include "logic/objects/records_fixture.h"

#include "logic/game/Obj.h"
#include "logic/game/Plane.h"
#include "logic/game/game/GameTestAccess.h"
#include "logic/marking/PlayParams.h"
#include "logic/objdata/level/BadClicks.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/tasks/Mission.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "logic/tasks/managers/TaskElementManagerDummy.h"
#include "zorva/errors/Exception.h"
#include "zorva/io/stream_bytes.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/Stream.h"
#include "zorva/io/streams/ref_streams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

namespace logic = zorva::game::logic;

using namespace zorva::game::logic;
using logic_test::byte;
using logic_test::bytes_of_game;
using logic_test::f32;
using zorva::io::IStream;
using zorva::io::MemBuf;
using zorva::io::OStream;

// An older record's fields, written one by one as that version had them.
struct OldRecord {
    std::uint8_t version = 6;
    std::int32_t play_mode = 0;
    std::int32_t windows_count = 1;
    std::shared_ptr<TaskList> task_list;
};

std::string old_record(const OldRecord& r) {
    MemBuf buffer;
    {
        OStream out(&buffer);
        out << r.version << true << 12.5f << 30.0f;
        if (r.version < 3)
            out << std::uint8_t(1);
        out << std::int32_t(2) << std::int32_t(40) << std::shared_ptr<Mission>();
        out << std::int32_t(0);                    // objects
        out << std::uint8_t(0);                    // object map
        out << std::uint8_t(0) << r.windows_count; // windows
        out << std::uint8_t(0) << 1.0f << 2.0f << 3.0f << 4.0f;
        out << std::uint8_t(0) << std::int32_t(0); // planes
        out << std::int32_t(0) << std::uint8_t(0) << r.task_list;
        if (r.version >= 1)
            out << r.play_mode;
        if (r.version < 5)
            out << std::uint8_t(1) << std::shared_ptr<Mission>(std::make_shared<Mission>());
        BadClicks().write(out);
        if (r.version >= 4)
            out.write_string("hand");
        else
            out << std::int32_t(5);
        out << std::shared_ptr<DynamicObj>() << 0.25f << std::int32_t(3);
        PlayParams().write(out);
        if (r.version >= 2)
            out << true;
        if (r.version >= 5)
            out << std::shared_ptr<Mission>() << std::shared_ptr<Mission>();
        if (r.version >= 6)
            out << std::int32_t(0);
    }
    return zorva::testing::contents(buffer);
}

class GameSavedTest : public logic_test::RoadTest {
protected:
    // A game read from the bytes; good tells whether the stream stayed good.
    std::unique_ptr<Game> read_game(const std::string& bytes, bool& good) {
        MemBuf buffer;
        zorva::testing::fill(buffer, bytes);
        auto game = std::make_unique<Game>();
        IStream in(&buffer);
        try {
            game->read(in);
        } catch (const zorva::io::Failure&) {
        }
        good = in.good();
        return game;
    }
};

TEST_F(GameSavedTest, TheRecordOpensWithTheVersionAndThePlayState) {
    m_creator->mission = std::make_shared<Mission>();
    create();
    const std::string bytes = bytes_of_game(*m_game);
    const std::string head = byte(6) + byte(1) + f32(0.0f) + std::string("\x00\x00\x80\x7F", 4) +
                             std::string("\x03\x00\x00\x00", 4) + std::string(4, '\0');
    ASSERT_GT(bytes.size(), head.size());
    EXPECT_EQ(bytes.substr(0, head.size()), head);
    // The mission follows: its object key, its class's key and the class name.
    EXPECT_EQ(bytes.find("class zorva::game::logic::Mission"), head.size() + 12);

    // The end: the completion-check flag, the two play-mode objects as empty references and no
    // finished element.
    EXPECT_EQ(bytes.substr(bytes.size() - 21), std::string(21, '\0'));
}

TEST_F(GameSavedTest, APlaneIsItsVersionPositionAndSize) {
    Plane plane;
    plane.position = {-512.0f, 0.0f};
    plane.size = {2048.0f, 768.0f};
    EXPECT_EQ(logic_test::bytes_of(plane),
              byte(0) + f32(-512.0f) + f32(0.0f) + f32(2048.0f) + f32(768.0f));
}

TEST_F(GameSavedTest, ARestoredRoadWritesTheSameBytes) {
    m_creator->mission = std::make_shared<Mission>();
    create();
    m_game->add_game_time(7.5f);
    m_game->set_cursor_id(11);
    const std::string bytes = bytes_of_game(*m_game);
    const std::string params = logic_test::bytes_of(m_game->play_params());

    m_creator->mission.reset();
    m_creator->added.clear();
    m_kinds.clear();
    std::vector<bool> empty_payloads;
    m_connections.push_back(
        m_creator->sender().connect(logic::k_level_objs_created, [&](GameAction& action) {
            empty_payloads.push_back(action.data<GameActionData>() != nullptr);
        }));
    m_game = std::make_unique<Game>();
    MemBuf buffer;
    zorva::testing::fill(buffer, bytes);
    IStream in(&buffer);
    create(&in);
    ASSERT_TRUE(in.good());
    EXPECT_TRUE(m_game->is_created());
    EXPECT_EQ(m_kinds, (std::vector<int>{logic::k_level_objs_created}));
    EXPECT_EQ(empty_payloads, (std::vector<bool>{true}));
    EXPECT_EQ(bytes_of_game(*m_game), bytes);
    // The set went through its own form: read back, it writes as the drawn one did.
    EXPECT_EQ(logic_test::bytes_of(m_game->play_params()), params);

    // Every object joined the restored game, the task list and the mission with it.
    // The road's three, the bonus task manager and the persons manager: the write dropped the
    // bonus objects that had marked themselves.
    ASSERT_EQ(m_game->objs().size(), 5u);
    EXPECT_EQ(m_creator->added.size(), 5u);
    for (const auto& obj : m_game->objs())
        EXPECT_EQ(obj->game(), m_game.get());
    ASSERT_TRUE(m_game->task_list());
    EXPECT_EQ(m_game->task_list()->game(), m_game.get());
    EXPECT_EQ(m_game->cursor_id(), "dyn_obj_in_separate_window_change");
    EXPECT_FLOAT_EQ(m_game->game_time(), 7.5f);
}

TEST_F(GameSavedTest, TheRestoredGameKnowsItsManagers) {
    create();
    m_game->add_obj(std::make_shared<TaskElementManagerDummy>(m_game->task_list(), 0));
    ASSERT_EQ(GameTestAccess::managers(*m_game).size(), 1u);
    const std::string bytes = bytes_of_game(*m_game);

    m_game = std::make_unique<Game>();
    MemBuf buffer;
    zorva::testing::fill(buffer, bytes);
    IStream in(&buffer);
    create(&in);
    // The road's three objects, the bonus task manager, the persons manager and the added
    // manager, last.
    ASSERT_EQ(m_game->objs().size(), 6u);
    const auto& managers = GameTestAccess::managers(*m_game);
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers[0].lock(), m_game->objs().back());
}

TEST_F(GameSavedTest, ACutSaveLeavesTheGameUncreated) {
    create();
    const std::string bytes = bytes_of_game(*m_game);
    m_game = std::make_unique<Game>();
    m_kinds.clear();
    MemBuf buffer;
    zorva::testing::fill(buffer, bytes.substr(0, bytes.size() / 2));
    IStream in(&buffer);
    EXPECT_THROW(create(&in), zorva::io::Failure);
    EXPECT_FALSE(m_game->is_created());
    EXPECT_TRUE(m_kinds.empty());
}

// A saved game whose object list holds an entry that reads as null: an object of a class the
// program does not know (a letter of its class name changed, as a fuzzer found it in the saved
// game of a small level of one window, one plane and three static objects), a class name cut
// short by a byte, or an empty reference. The read is refused: the game stays uncreated, nothing of
// the list joins it or reaches the screen, and the same game created afresh afterwards is whole.
TEST_F(GameSavedTest, ASaveWhoseObjectListHoldsANullIsRefused) {
    create();
    const std::string bytes = bytes_of_game(*m_game);
    const std::string name = "class zorva::game::logic::PersonsManager";
    const std::size_t at = bytes.find(name);
    ASSERT_NE(at, std::string::npos);
    std::string renamed = bytes;
    renamed[at + 9] = 'D'; // "zorDa"
    std::string cut = bytes;
    cut.erase(at + name.size() - 1, 1);
    --cut[at - 4]; // the length before the name
    std::ifstream found(std::string(LUMO_FIXTURES_DIR) +
                            "/logic/game/null_object_in_saved_game.sav",
                        std::ios::binary);
    const std::string input{std::istreambuf_iterator<char>(found), {}};
    ASSERT_EQ(input.size(), 1716u);
    // Without a mission, the list's count follows the head of 18 bytes and an empty reference.
    ASSERT_EQ(bytes.substr(18, 8), std::string(8, '\0'));
    std::string empty_first = bytes;
    ++empty_first[26];
    empty_first.insert(30, std::string(8, '\0'));
    const struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a class name changed", renamed},
        {"a class name cut short", cut},
        {"an empty reference first", empty_first},
        {"the fuzzer's input", input},
    };
    // Read as the level screen reads it (a lost object raises) and with no bit raising.
    for (const std::uint32_t mask : {zorva::io::Stream::k_default_exceptions, 0u})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(mask);
            m_game = std::make_unique<Game>();
            m_creator->added.clear();
            m_kinds.clear();
            MemBuf buffer;
            zorva::testing::fill(buffer, c.bytes);
            IStream in(&buffer);
            in.exceptions(mask);
            try {
                create(&in);
            } catch (const zorva::io::Failure&) {
            }
            EXPECT_FALSE(m_game->is_created());
            EXPECT_TRUE(m_game->objs().empty());
            EXPECT_TRUE(m_creator->added.empty());
            EXPECT_TRUE(m_kinds.empty());
            m_game->reset();
            create();
            EXPECT_TRUE(m_game->is_created());
            EXPECT_FALSE(m_game->objs().empty());
        }
}

TEST_F(GameSavedTest, OlderVersionsReadByTheirOwnRules) {
    bool good = false;
    {
        SCOPED_TRACE("version 4");
        auto game = read_game(old_record({4, 0, 1, nullptr}), good);
        EXPECT_TRUE(good);
        EXPECT_EQ(game->play_mode(), 0);
        EXPECT_EQ(game->cursor_id(), "hand");
        EXPECT_TRUE(game->finished_elements().empty());
        EXPECT_FLOAT_EQ(game->game_time(), 12.5f);
        ASSERT_EQ(game->windows().size(), 1u);
        EXPECT_FLOAT_EQ(game->windows()[0].height, 4.0f);
    }
    {
        SCOPED_TRACE("version 3");
        auto game = read_game(old_record({3, 0, 1, nullptr}), good);
        EXPECT_TRUE(good);
        EXPECT_EQ(game->cursor_id(), "5");
    }
    {
        SCOPED_TRACE("version 2");
        auto game = read_game(old_record({2, 4, 1, nullptr}), good);
        EXPECT_TRUE(good);
        EXPECT_EQ(game->play_mode(), 4);
        EXPECT_EQ(game->cursor_id(), "5");
    }
    {
        SCOPED_TRACE("version 0");
        auto game = read_game(old_record({0, 0, 1, std::make_shared<TaskListTitles>()}), good);
        EXPECT_TRUE(good);
        EXPECT_EQ(game->play_mode(), 0);
        ASSERT_TRUE(game->task_list());
    }
    // Version 6 of the same fields.
    auto game = read_game(old_record({}), good);
    EXPECT_TRUE(good);
    EXPECT_EQ(game->cursor_id(), "hand");
}

TEST_F(GameSavedTest, AHugeWindowsCountFailsAtTheFirstMissingRectangle) {
    std::string bytes = old_record({6, 0, 0x7FFFFFFF, nullptr});
    // The record is cut after its only rectangle.
    const std::string rectangle = byte(0) + f32(1.0f) + f32(2.0f) + f32(3.0f) + f32(4.0f);
    bytes = bytes.substr(0, bytes.find(rectangle) + rectangle.size());
    bool good = true;
    auto game = read_game(bytes, good);
    EXPECT_FALSE(good);
    EXPECT_EQ(game->windows().size(), 1u);

    // A negative count other than the marker fails at once.
    std::string negative = old_record({6, 0, -5, nullptr});
    game = read_game(negative, good);
    EXPECT_FALSE(good);
    EXPECT_TRUE(game->windows().empty());
}

} // namespace

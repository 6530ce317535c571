/*
 * Checks a level game's basic contract: where its sender and per-level values come from, how
 * objects join, how the lock counts and how objects leave. Most tests make a TestGameCreator first
 * and build the game over it, so the game is destroyed before the creator it draws on. Two small
 * Obj subclasses write what they observe into strings owned by the test, which makes callback
 * order and list state comparable as text.
 */
#include "logic/actions/action_kinds.h"
#include "logic/game_harness.h"
#include "logic/logic_fixture.h"

#include "logic/game/Obj.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

namespace logic = zorva::game::logic;

using logic_test::TestGameCreator;
using zorva::game::logic::Game;
using zorva::game::logic::GameAction;
using zorva::game::logic::GameActionData_GamePacketSender;
using zorva::game::logic::Obj;
using zorva::game::logic::ObjDrawingImageParams;

// Appends each hook's name to one string, so the text shows the order of the calls as well as the
// fact of them. The string must outlive the object.
class Traced : public Obj {
public:
    explicit Traced(std::string* trace) : m_trace(trace) {}

protected:
    void on_init() override { *m_trace += " on_init"; }
    void on_game_set() override { *m_trace += " on_game_set"; }

private:
    std::string* m_trace;
};

class GameTest : public logic_test::LogicTest {};

TEST_F(GameTest, TheSenderComesFromTheLevelScreensHandler) {
    TestGameCreator creator;
    auto game = logic_test::make_test_game(creator);
    EXPECT_EQ(game->game_packet_sender(), &creator.sender());

    auto payload = std::make_shared<GameActionData_GamePacketSender>();
    GameAction straight(logic::k_get_sender, payload);
    // Sent straight through the sender, the request finds nobody to fill the payload, so the
    // sender above must have come by way of the level screen's handler.
    creator.sender().send_packet(straight);
    EXPECT_EQ(payload->sender, nullptr);
    EXPECT_FALSE(logged("EXPECT:")) << m_log.text();
}

TEST_F(GameTest, AnUnboundGameComplains) {
    // With no creator behind it, each query logs the member it lacks and returns a neutral value
    // instead of crashing.
    Game game;
    EXPECT_EQ(game.game_packet_sender(), nullptr);
    EXPECT_TRUE(logged("EXPECT: m_action_handler")) << m_log.text();
    game.attach_sender();
    EXPECT_TRUE(logged("EXPECT: game_packet_sender_")) << m_log.text();
    EXPECT_EQ(game.lives_left(), 0);
    EXPECT_TRUE(logged("EXPECT: m_campaign_data")) << m_log.text();
    EXPECT_EQ(game.image_params(zorva::BasicStrDup("cup")), ObjDrawingImageParams());
    EXPECT_TRUE(logged("EXPECT: m_image_params_func")) << m_log.text();
}

TEST_F(GameTest, AddedObjectsAreToldThenJoin) {
    TestGameCreator creator;
    auto game = logic_test::make_test_game(creator);
    std::string trace;
    auto obj = std::make_shared<Traced>(&trace);
    // Forgets whatever building the game reported, so the size below counts this one add_obj.
    creator.added.clear();
    game->add_obj(obj);
    ASSERT_EQ(creator.added.size(), 1u);
    EXPECT_EQ(creator.added[0].lock(), obj);
    EXPECT_EQ(trace, " on_game_set on_init");
    EXPECT_EQ(obj->game(), game.get());
    EXPECT_EQ(game->shared_obj_by_ptr(obj.get()), obj);
    Traced stranger(&trace);
    EXPECT_EQ(game->shared_obj_by_ptr(&stranger), nullptr);
}

TEST_F(GameTest, TheLockCountsBelowZero) {
    Game game;
    EXPECT_FALSE(game.is_locked());
    // The counter goes from 0 to -1 here, the first lock brings it back to 0, and the second
    // reaches 1, the first value that counts as locked.
    game.unlock();
    EXPECT_FALSE(game.is_locked());
    game.lock();
    EXPECT_FALSE(game.is_locked());
    game.lock();
    EXPECT_TRUE(game.is_locked());
}

TEST_F(GameTest, ANewGameStartsAsReset) {
    TestGameCreator creator(nullptr, 2);
    auto game = logic_test::make_test_game(creator);
    EXPECT_FALSE(game->is_created());
    EXPECT_EQ(game->play_mode(), -1);
    EXPECT_EQ(game->cursor_id(), "pointer");
    EXPECT_EQ(game->plane_by_index(0), nullptr);
    EXPECT_EQ(game->plane_by_index(-1), nullptr);
    EXPECT_EQ(game->lives_left(), 2);
    EXPECT_EQ(game->marking_mode(), 0);
    game->set_cursor_id(11);
    EXPECT_EQ(game->cursor_id(), "dyn_obj_in_separate_window_change");
    // Changed after the game was built, so the game must ask the creator at each call and not keep
    // a copy.
    creator.cursor = {3.0f, 4.0f};
    EXPECT_EQ(game->cursor_position(), (zorva::math::Point2<float>{3.0f, 4.0f}));
    creator.image_params = {64.0f, 32.0f, 0.25f, 1.0f};
    EXPECT_EQ(game->image_params(zorva::BasicStrDup("cup")), creator.image_params);
}

// An object that looks at its game's list while it goes, as an object that lets go of others
// in its destructor does.
class ListWatcher : public Obj {
public:
    explicit ListWatcher(std::string* seen) : m_seen(seen) {}
    ~ListWatcher() override {
        *m_seen = std::to_string(m_joined->objs().size()) +
                  (m_joined->shared_obj_by_ptr(this) ? " listed" : " gone");
    }

protected:
    // The game lets go of an object before the object goes, so keep the one it joined.
    void on_init() override { m_joined = game(); }

private:
    std::string* m_seen;
    // Null until on_init, and the destructor uses it unchecked, so a watcher has to be added to a
    // game before it dies.
    Game* m_joined = nullptr;
};

TEST_F(GameTest, ObjectsGoingAwayFindTheListAlreadyEmpty) {
    const std::pair<const char*, std::function<void(std::unique_ptr<Game>&)>> ends[] = {
        {"reset", [](std::unique_ptr<Game>& game) { game->reset(); }},
        {"destruction", [](std::unique_ptr<Game>& game) { game.reset(); }},
    };
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        TestGameCreator creator;
        auto game = logic_test::make_test_game(creator);
        std::string first_seen;
        std::string second_seen;
        // The game holds the sole owning reference, so the watchers die inside end(). Two are
        // needed: if entries were dropped one by one, one watcher could still see the other
        // listed.
        game->add_obj(std::make_shared<ListWatcher>(&first_seen));
        game->add_obj(std::make_shared<ListWatcher>(&second_seen));
        end(game);
        EXPECT_EQ(first_seen, "0 gone");
        EXPECT_EQ(second_seen, "0 gone");
    }
}

} // namespace

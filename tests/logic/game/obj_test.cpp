/*
 * Checks the order in which Obj's calls reach its virtual hooks, and the one-byte record that its
 * base part writes and reads. A table drives the hook checks: each row prepares an object, clears
 * the trace so that only the row's own call is recorded, then compares the trace and the game
 * pointer left in the object. The two fixture tests after it cover a logged complaint and the
 * number of bytes taken from a stream.
 */
#include "logic/logic_fixture.h"

#include "logic/game/Obj.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using zorva::game::logic::Game;
using zorva::game::logic::Obj;
using zorva::io::IStream;
using zorva::io::MemBuf;
using zorva::io::OStream;

// Records every hook it gets, in order.
class TracedObj : public Obj {
public:
    std::string trace;

protected:
    void on_update(float) override { add_("on_update"); }
    void on_init() override { add_("on_init"); }
    void on_remove() override { add_("on_remove"); }
    void on_loaded() override { add_("on_loaded"); }
    void on_game_set() override { add_("on_game_set"); }

private:
    void add_(const char* hook) { trace += (trace.empty() ? "" : " ") + std::string(hook); }
};

// Games the objects are only pointed at, never reached through.
alignas(8) char g_games[2];
// The tests compare these pointers for identity only, so two distinct addresses are enough.
Game* const g_game = reinterpret_cast<Game*>(&g_games[0]);
Game* const g_other = reinterpret_cast<Game*>(&g_games[1]);

struct TraceCase {
    const char* name;
    std::function<void(TracedObj&)> prepare; // not traced
    std::function<void(TracedObj&)> act;
    const char* trace;
    Game* game_after;
};

class ObjHooks : public ::testing::TestWithParam<TraceCase> {};

TEST_P(ObjHooks, RunInOrder) {
    TracedObj obj;
    GetParam().prepare(obj);
    obj.trace.clear();
    GetParam().act(obj);
    EXPECT_EQ(obj.trace, GetParam().trace);
    EXPECT_EQ(obj.game(), GetParam().game_after);
}

const auto k_nothing = [](TracedObj&) {};
const auto k_joined = [](TracedObj& obj) { obj.init(g_game); };
// Reading the base record clears the game pointer, so the object has to be joined again. A failed
// ASSERT here leaves only this lambda, and the row's act still runs.
const auto k_read_back = [](TracedObj& obj) {
    obj.init(g_game);
    MemBuf buffer;
    OStream(&buffer) << std::uint8_t{0};
    IStream in(&buffer);
    obj.read(in);
    ASSERT_EQ(obj.game(), nullptr);
};

// set_game fires on_loaded whether or not the game changes, and on_game_set only when it does.
// detach fires on_remove even on an object that never joined a game.
INSTANTIATE_TEST_SUITE_P(
    Obj, ObjHooks,
    ::testing::Values(
        TraceCase{"Init", k_nothing, [](TracedObj& obj) { obj.init(g_game); },
                  "on_game_set on_init", g_game},
        TraceCase{"SetTheSameGame", k_joined, [](TracedObj& obj) { obj.set_game(g_game); },
                  "on_loaded", g_game},
        TraceCase{"SetAnotherGame", k_joined, [](TracedObj& obj) { obj.set_game(g_other); },
                  "on_game_set on_loaded", g_other},
        TraceCase{"Detach", k_joined, [](TracedObj& obj) { obj.detach(); }, "on_remove", nullptr},
        TraceCase{"DetachAFreshObject", k_nothing, [](TracedObj& obj) { obj.detach(); },
                  "on_remove", nullptr},
        TraceCase{"Update", k_joined, [](TracedObj& obj) { obj.update(0.5f); }, "on_update",
                  g_game},
        TraceCase{"Loaded", k_read_back,
                  [](TracedObj& obj) {
                      // init finds no game and sets it; set_game then finds the same one, so it
                      // adds on_loaded alone.
                      obj.init(g_game);
                      obj.set_game(g_game);
                  },
                  "on_game_set on_init on_loaded", g_game}),
    [](const auto& info) { return std::string(info.param.name); });

class ObjTest : public logic_test::LogicTest {};

TEST_F(ObjTest, InitOnAJoinedObjectComplainsAndTakesTheNewGame) {
    TracedObj obj;
    obj.init(g_game);
    // A second init is reported but not refused: both hooks run again for the new game.
    obj.init(g_other);
    EXPECT_TRUE(logged("EXPECT: !m_game && game")) << m_log.text();
    EXPECT_EQ(obj.game(), g_other);
    EXPECT_EQ(obj.trace, "on_game_set on_init on_game_set on_init");
}

TEST_F(ObjTest, TheBasePartIsOneByteAndAnyVersionReads) {
    TracedObj obj;
    MemBuf buffer;
    {
        OStream out(&buffer);
        obj.write(out);
    }
    EXPECT_EQ(std::string(buffer.block(), buffer.data_size()), std::string(1, '\0'));

    MemBuf seven;
    OStream(&seven) << std::uint8_t{7} << std::uint8_t{9};
    // Joined first, so that the null game below proves that read cleared it.
    obj.init(g_game);
    IStream in(&seven);
    obj.read(in);
    EXPECT_TRUE(in.good());
    EXPECT_EQ(obj.game(), nullptr);
    std::uint8_t next = 0;
    in >> next;
    EXPECT_EQ(next, 9); // exactly one byte was taken
}

} // namespace

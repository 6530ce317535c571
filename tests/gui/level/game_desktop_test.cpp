// The level desktop: what its construction builds for a level in and outside the campaign, the
// start of a level, the playing field, the fairy, the cursor-hide time, the level screen's
// notices, the game actions, the input of the scene, the creator's statistics and the
// destruction while one of its requests is being prepared.
#include "gui/level/desktop_fixture.h"

#include "Core/cursors/CursorManager.h"
#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "Core/results/StatsRecord.h"
#include "gui/actions/gui_game_actions.h"
#include "gui/editor/EditorInterface.h"
#include "gui/level/interface/Interface.h"
#include "gui/level/interface/InterfaceElementBasicRenderer.h"
#include "gui/level/overlays/ChangeLocationManager.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "gui/screen_data/ScreenDataLoader.h"
#include "gui/screen_data/ScreenDataRequests.h"
#include "gui/screen_data/screen_data_fixture.h"
#include "gui/screens/ScreenSystem.h"
#include "lib/random/random_float.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/GameTestAccess.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/placement/Shape.h"
#include "lumo/input/events.h"
#include "platform/crt/stdlib.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using gui_test::DesktopTest;

using GameDesktopTest = DesktopTest;

// An empty id stands for a level outside the campaign. The display and the change-location manager
// follow the id, while the editor follows the cheating setting alone, so the two are tested apart.
TEST_F(GameDesktopTest,
       OnlyACampaignLevelHasADisplayAndAChangeLocationManagerAndOnlyCheatingAnEditor) {
    start();
    for (const char* level_id : {"", "0;0"}) {
        SCOPED_TRACE(std::string("level id \"") + level_id + "\"");
        gui::GameDesktop& desktop = loose_desktop(level_id);
        const bool campaign = *level_id != 0;
        EXPECT_EQ(desktop.interface() != nullptr, campaign);
        EXPECT_EQ(Access::impl(desktop).m_change_location_manager != nullptr, campaign);
        EXPECT_EQ(desktop.editor(), nullptr) << "no cheating, no editor";
        EXPECT_EQ(desktop.level_id().str(), level_id);
        // The desktop is dropped before the next one is made, so that two of them never share the
        // screen system within the loop.
        m_desktop.reset();
    }
    // The setting is on only while the desktop is constructed, which is when the editor is made.
    // It goes off again before the first check, so that a failed assertion cannot leave it on.
    set_config("debug/@cheating", "true");
    gui::GameDesktop& with_editor = loose_desktop("0;0");
    set_config("debug/@cheating", "false");
    gui::EditorInterface* editor = with_editor.editor();
    ASSERT_NE(editor, nullptr);
    // The editor is a child of the desktop from the start, but neither visible nor enabled, so
    // having it does not change the play until it is opened.
    EXPECT_EQ(editor->parent(), &with_editor);
    EXPECT_FALSE(editor->visible());
    EXPECT_FALSE(editor->enabled());
    EXPECT_EQ(editor->layer_limit(), 0);
    // The dialog carries the editor's command binding as its user data, so the two must be the
    // same pointer for the dialog's commands to reach this editor.
    EXPECT_EQ(Access::impl(with_editor).m_editor_dialog.user_data(),
              editor->bind_dialog_commands());
}

TEST_F(GameDesktopTest, ALevelOutsideTheCampaignStartsSilentlyAndStillHasItsFairy) {
    start();
    note_kinds({logic::k_level_set_up, logic::k_level_action_started});
    std::vector<std::string> started_ids;
    // The assertion inside the callback ends only the callback. A missing payload is still
    // reported as a failure, and the list of ids then stays short.
    listen(logic::k_level_action_started, [&](logic::GameAction& action) {
        auto payload = action.data<logic::GameActionData_Value<zorva::game::core::LevelActionID>>();
        ASSERT_TRUE(payload);
        started_ids.push_back(payload->value.level_id().str());
    });
    for (const char* level_id : {"", "0;0"}) {
        SCOPED_TRACE(std::string("level id \"") + level_id + "\"");
        const bool campaign = *level_id != 0;
        // The listeners live on through both rows, so what they gathered is emptied here. The
        // sound recorder is made anew in each row for the same reason.
        m_kinds.clear();
        started_ids.clear();
        gui_test::RecordedSounds sounds;
        gui::GameDesktop& desktop = pushed_level(level_id);
        EXPECT_TRUE(desktop.level_started());
        EXPECT_TRUE(desktop.enabled());
        // Only the two kinds named in note_kinds() can appear, so 72 and 80 are those two in the
        // order they were heard. Outside the campaign the second notice, its level id and the
        // start sound are all missing.
        EXPECT_EQ(m_kinds,
                  campaign ? (std::vector<int>{72, 80}) : std::vector<int>{logic::k_level_set_up});
        EXPECT_EQ(started_ids,
                  campaign ? std::vector<std::string>{level_id} : std::vector<std::string>{});
        EXPECT_EQ(sounds.played("start_level"), campaign ? 1 : 0);
        // The tip is full at the start; once it is spent the fairy is scheduled all the same.
        logic::GameTestAccess::impl(desktop.game()).use_tip();
        step();
        EXPECT_NE(Access::impl(desktop).m_fairies.m_next_time, gui::k_never);
        controller().pop_screen();
        step();
        m_screen.reset();
    }
}

// The level is set up and pushed by hand instead of through pushed_level(), because the test has
// to look at the moment between the two steps.
TEST_F(GameDesktopTest, TheStartDialogOpensOnceTheLevelIsSetUpAndItsScreenPushed) {
    const std::string level_file = (program() / "data/logic/levels/field.xml").string();
    std::string description = m_sandbox->read_file(level_file);
    const std::string level = "<level prize=\"100\"";
    // find() must hit the exact start of the level node. If the field's file no longer holds that
    // text, replace() gets an invalid position and throws, so the test fails here and not later
    // with a missing dialog.
    description.replace(description.find(level), level.size(),
                        level + " start_dialog_id=\"hello\"");
    m_sandbox->write_file(level_file, description);
    start();
    std::vector<std::string> dialogs;
    listen(logic::k_start_dialog, [&](logic::GameAction& action) {
        auto payload = action.data<logic::GameActionData_StartDialog>();
        ASSERT_TRUE(payload);
        dialogs.push_back(payload->dialog_id);
    });
    m_data = level_data("");
    m_data->prepare();
    m_screen = std::make_shared<gui_test::StandInLevelScreen>(screens(), *m_data);
    m_screen->desktop().set_up_level(*m_data);
    EXPECT_TRUE(dialogs.empty()) << "not before the screen is pushed";
    controller().push_screen(m_screen);
    EXPECT_EQ(dialogs, std::vector<std::string>{"hello"});
    // A second notice of the same push must not open the dialog again, so the list still holds one
    // entry.
    m_screen->desktop().on_screen_pushed();
    EXPECT_EQ(dialogs, std::vector<std::string>{"hello"}) << "once";
}

// A display cuts the field only if it covers one side from end to end. The band from 668 to 768
// takes 100 rows off the bottom, but a box from x = 100 to 900 leaves strips beside it, so the
// whole desktop stays playable.
TEST_F(GameDesktopTest, ThePlayfieldIsCutOnlyWhereTheDisplaySpansASide) {
    using Box = zorva::math::Box2<int>;
    const Box desktop(0, 0, 1024, 768);
    struct Case {
        const char* what;
        Box display;
        Box playfield;
    } const cases[] = {
        {"along the bottom", {0, 668, 1024, 768}, {0, 0, 1024, 668}},
        {"along the top", {0, 0, 1024, 90}, {0, 90, 1024, 768}},
        {"down the left side", {0, 0, 200, 768}, {200, 0, 1024, 768}},
        {"down the right side", {900, 0, 1024, 768}, {0, 0, 900, 768}},
        {"spanning neither", {100, 600, 900, 768}, desktop},
        {"none", {}, desktop},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gui::playfield_of(desktop, c.display), c.playfield) << c.what;

    start();
    gui::GameDesktop& field = pushed_level("0;0");
    // The level's own display takes 68 of the 768 rows, so the playing field ends at 700.
    EXPECT_EQ(field.playfield_rect(), (Box{0, 0, 1024, 700}))
        << "the demo's display is a band along the bottom";
}

// The fairy's schedule on game time, sped up.
class FairyTest : public DesktopTest {
protected:
    // The time is read from the desktop of m_screen at the moment of the action. The listener may
    // be added before the level is pushed, but the action itself must come after.
    void note_fairies() {
        listen(logic::k_fairy_added, [this](logic::GameAction& action) {
            auto payload = action.data<gui::GameActionData_Fairy>();
            ASSERT_TRUE(payload);
            m_fairy_times.push_back(m_screen->desktop().game_time());
        });
    }
    // A full tip holds the fairy back, so it is spent here to let the schedule begin with the next
    // step. The faster clock is set before the level is pushed, so that waits of up to 15 s of
    // game time stay short.
    gui::GameDesktop& level_with_spent_tip() {
        start();
        note_fairies();
        set_config("debug/@game_time_k", "8");
        gui::GameDesktop& desktop = pushed_level("0;0");
        logic::GameTestAccess::impl(desktop.game()).use_tip();
        return desktop;
    }
    // Googletest calls TearDown after a failed assertion too, so the clock's factor goes back to 1
    // however the test ended.
    void TearDown() override {
        set_config("debug/@game_time_k", "1");
        DesktopTest::TearDown();
    }

    std::vector<float> m_fairy_times; // game time of each k_fairy_added
};

// The test makes the scheduler's draw predictable by seeding the generator, drawing the same range
// itself, and seeding it again with the same number before the step that schedules.
TEST_F(FairyTest, OneFairyComesAtTheSeededTime) {
    gui::GameDesktop& desktop = level_with_spent_tip();
    gui::GameDesktop::Impl_::FairyScheduler& fairies = Access::impl(desktop).m_fairies;
    win::srand(7);
    const float drawn = zorva::game::random_float(10.0f, 15.0f);
    win::srand(7);
    // This step must be the first to draw after the second seeding. If a random number were taken
    // in it ahead of the schedule, the scheduler would get a different value from the one in
    // drawn.
    step();
    const float scheduled_at = desktop.game_time();
    ASSERT_NE(fairies.m_next_time, gui::k_never);
    EXPECT_FLOAT_EQ(fairies.m_next_time, scheduled_at + drawn);
    const float due = fairies.m_next_time;
    gui_test::RecordedSounds sounds;
    // Stopping 1 s early leaves room for the size of a step, so the check for no fairy cannot fall
    // on the due time itself.
    while (desktop.game_time() < due - 1.0f)
        step();
    EXPECT_TRUE(m_fairy_times.empty()) << "not before its time";
    // The wait also ends 1 s after the due time. A fairy that never comes then fails the count
    // below instead of holding the test up for ever.
    while (m_fairy_times.empty() && desktop.game_time() < due + 1.0f)
        step();
    ASSERT_EQ(m_fairy_times.size(), 1u);
    EXPECT_GE(m_fairy_times[0], due);
    // At 8 times the speed one step covers more game time than usual. 0.33 s of it is about 0.04 s
    // unscaled, so the fairy may be late by one step but not by several.
    EXPECT_LT(m_fairy_times[0] - due, 0.33f) << "on the first step past its time";
    EXPECT_EQ(sounds.played("fairy_appear"), 1);
    // Its coming clears the schedule, and a new time is drawn only in a later step, because the
    // tip is still not full.
    EXPECT_EQ(fairies.m_next_time, gui::k_never);
    step();
    EXPECT_NE(fairies.m_next_time, gui::k_never) << "the next one is scheduled";
}

TEST_F(FairyTest, AFullTipCancelsTheFairyAndASwitchedOffFairyNeverComes) {
    gui::GameDesktop& desktop = level_with_spent_tip();
    gui::GameDesktop::Impl_::FairyScheduler& fairies = Access::impl(desktop).m_fairies;
    step();
    ASSERT_NE(fairies.m_next_time, gui::k_never);
    // A progress of 1.0 fills the tip again. The next step must then withdraw the time already
    // drawn, not just hold back new ones.
    desktop.game().add_tip_progress(1.0f);
    step();
    EXPECT_EQ(fairies.m_next_time, gui::k_never);
    // The fairy was due at most 15 s after an early step, so 20 s of game time lies beyond any
    // time that could have been drawn.
    while (desktop.game_time() < 20.0f)
        step();
    EXPECT_TRUE(m_fairy_times.empty());
}

TEST_F(FairyTest, FairiesSwitchedOffInTheSkinNeverCome) {
    // The skin is changed before level_with_spent_tip() starts the application. The tip is spent
    // here as well, so the switch alone can be what keeps the fairy away.
    set_common_skin("<fairies-manager enable=\"false\"/>");
    gui::GameDesktop& desktop = level_with_spent_tip();
    while (desktop.game_time() < 20.0f)
        step();
    EXPECT_TRUE(m_fairy_times.empty());
    EXPECT_EQ(Access::impl(desktop).m_fairies.m_next_time, gui::k_never);
}

// Two penalties of 2 s, the second given 1 s into the first, hide the cursor for 4 s from the
// beginning. Counting the second from its own start would end at 3 s instead.
TEST_F(GameDesktopTest, TheHiddenCursorComesBackAtTheEndOfEveryPenaltyAddedUp) {
    start();
    gui::GameDesktop& desktop = pushed_level("0;0");
    gui::GameDesktop::Impl_& impl = Access::impl(desktop);
    zorva::game::CursorManager& cursor = screens().cursor_manager();
    step();
    const float first = desktop.game_time();
    impl.hide_cursor_for_(2.0f);
    EXPECT_FALSE(cursor.is_visible());
    while (desktop.game_time() < first + 1.0f)
        step();
    impl.hide_cursor_for_(2.0f);
    EXPECT_FLOAT_EQ(impl.m_cursor_hidden_until, first + 4.0f);
    // The game time of the step that shows it again.
    float shown_at = -1.0f;
    // The loop gives up at 5 s. shown_at then keeps its -1, which fails the first check below, so
    // a cursor that never returns is told apart from one that returns late.
    while (shown_at < 0.0f && desktop.game_time() < first + 5.0f) {
        step();
        if (cursor.is_visible())
            shown_at = desktop.game_time();
    }
    EXPECT_GE(shown_at, first + 4.0f);
    EXPECT_LT(shown_at, first + 4.1f);
    // Once the cursor is back the end time is cleared, so that a later penalty starts from its own
    // moment and does not add to an old one.
    EXPECT_EQ(impl.m_cursor_hidden_until, gui::k_never);
}

// Deactivation has to undo a foul that is still running, with its hold on input and its faded
// cursor, and then lock the game. Each notice is sent twice to show that repeats do not count.
TEST_F(GameDesktopTest, DeactivationEndsATakeAwayAndLocksOnceUntilTheNextActivation) {
    start();
    gui::GameDesktop& desktop = pushed_level("0;0");
    gui::GameDesktop::Impl_& impl = Access::impl(desktop);
    zorva::game::CursorManager& cursor = screens().cursor_manager();
    // The started foul takes game input away, which the assertion below confirms. Without that,
    // finding the input enabled after the deactivation would prove nothing.
    impl.m_foul_cursor_take_away.set(desktop, gui::FoulCursorTakeAwayParams());
    impl.m_foul_cursor_take_away.start();
    cursor.set_alpha(100);
    ASSERT_FALSE(desktop.game_input_enabled());

    desktop.on_screen_deactivated();
    EXPECT_TRUE(desktop.game_input_enabled());
    EXPECT_FALSE(impl.m_foul_cursor_take_away.running());
    EXPECT_EQ(cursor.alpha(), 255);
    EXPECT_TRUE(desktop.game().is_locked());
    // The second notice must not lock again: the single activation that follows would otherwise
    // leave the game locked.
    desktop.on_screen_deactivated();

    desktop.on_screen_activated();
    EXPECT_FALSE(desktop.game().is_locked());
    // A repeated activation must not lower the lock count below 0. At -1 the lock_game() that
    // follows would only bring it to 0, and the game would stay unlocked.
    desktop.on_screen_activated();
    desktop.lock_game();
    EXPECT_TRUE(desktop.game().is_locked()) << "the counter stood at 0, not below";
    desktop.unlock_game();
}

// The listeners note what the payload held when they saw it, and the test then compares this with
// what it holds after on_game_action(). The difference is the desktop's own answer, which shows
// that it came second.
TEST_F(GameDesktopTest, ListenersHearAnActionBeforeTheDesktopAnswersIt) {
    start();
    gui::GameDesktop& desktop = loose_desktop("0;0");
    std::vector<logic::GamePacketSender*> senders_heard;
    listen(logic::k_get_sender, [&](logic::GameAction& action) {
        if (auto payload = action.data<logic::GameActionData_GamePacketSender>())
            senders_heard.push_back(payload->sender);
    });
    std::vector<std::pair<bool, bool>> flags_heard;
    listen(logic::k_bad_click, [&](logic::GameAction& action) {
        auto payload = action.data<logic::GameActionData_BadClick>();
        flags_heard.emplace_back(payload->count, payload->reset);
    });
    note_kinds({logic::k_level_objs_created});

    // The payload is shared with the action, so the desktop writes its answer into it. The
    // listener saw a null sender, and the caller finds the session's packet sender there
    // afterwards.
    auto sender = std::make_shared<logic::GameActionData_GamePacketSender>();
    desktop.on_game_action(std::make_shared<logic::GameAction>(logic::k_get_sender, sender));
    EXPECT_EQ(senders_heard, (std::vector<logic::GamePacketSender*>{nullptr}));
    EXPECT_EQ(sender->sender, &session().packet_sender());

    // A listener that would not count the click is overruled; the reset stays.
    auto bad_click = std::make_shared<logic::GameActionData_BadClick>();
    bad_click->count = false;
    desktop.on_game_action(std::make_shared<logic::GameAction>(logic::k_bad_click, bad_click));
    EXPECT_EQ(flags_heard, (std::vector<std::pair<bool, bool>>{{false, true}}));
    EXPECT_TRUE(bad_click->count);
    EXPECT_TRUE(bad_click->reset);

    // This kind carries no payload and asks for no answer; it only has to reach the listeners.
    desktop.on_game_action(std::make_shared<logic::GameAction>(logic::k_level_objs_created));
    EXPECT_EQ(m_kinds, (std::vector<int>{logic::k_level_objs_created}));

    // A true flag lowers the count that holds the lessons back, a false one raises it.
    for (bool flag : {true, true, false})
        desktop.on_game_action(std::make_shared<logic::GameAction>(
            logic::k_hold_tutor_lessons, std::make_shared<logic::GameActionData_Bool>(flag)));
    // Starting from 0, the flags true, true and false take the count to -1, -2 and back to -1. It
    // may go below 0.
    EXPECT_EQ(Access::impl(desktop).m_tutor_block_count, -1);

    // A request without its payload is reported, not answered.
    zorva::testing::LogCapture log;
    desktop.on_game_action(std::make_shared<logic::GameAction>(logic::k_get_sender));
    desktop.on_game_action(std::make_shared<logic::GameAction>(logic::k_hold_tutor_lessons));
    // The whole log is compared, so the second action adds no message of its own: without a
    // payload it is passed over in silence, and the count stays at -1.
    EXPECT_EQ(log.messages(), "EXPECT: game_action.data<GameActionData_GamePacketSender>()\n");
    EXPECT_EQ(Access::impl(desktop).m_tutor_block_count, -1);
}

// Locking the game or hiding the cursor silences the scene altogether. With only the game input
// off, the presses are still announced and just the click on the game, with its bad click, is left
// out.
TEST_F(GameDesktopTest, APressOnTheSceneClicksTheGameOnlyWhileItMayBePlayed) {
    start();
    gui::GameDesktop& desktop = pushed_level("0;0");
    note_kinds({logic::k_bad_click, logic::k_scene_press, logic::k_scene_right_press});
    zorva::game::CursorManager& cursor = screens().cursor_manager();
    struct Case {
        const char* what;
        bool locked;
        bool cursor_hidden;
        bool input;
        std::vector<int> kinds; // heard for a press, then a right press
    } const cases[] = {
        {"playing", false, false, true, {23, 22, 24}},
        {"game input off", false, false, false, {23, 24}},
        {"locked", true, false, true, {}},
        {"cursor hidden", false, true, true, {}},
    };
    // Every row undoes its own lock and its own hiding at the end, so no state reaches the next
    // row. The input flag needs no undoing, because each row sets it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_kinds.clear();
        if (c.locked)
            desktop.lock_game();
        if (c.cursor_hidden)
            cursor.hide();
        desktop.set_game_input_enabled(c.input);
        // Nothing lies at the corner of the screen: a click there is a bad click (22).
        const zorva::lumo::SelectPressEvent press(screens().input());
        const zorva::lumo::ContextPressEvent right_press(screens().input());
        // The desktop accepts and handles the press even when nothing is announced. It goes no
        // further than the scene in any of the four states.
        EXPECT_TRUE(desktop.accepts(press));
        EXPECT_TRUE(desktop.handle(press)) << "the press ends at the scene";
        EXPECT_TRUE(desktop.handle(right_press));
        EXPECT_EQ(m_kinds, c.kinds);
        if (c.locked)
            desktop.unlock_game();
        if (c.cursor_hidden)
            cursor.show();
    }
    desktop.set_game_input_enabled(true);
    zorva::lumo::SelectPressEvent taken(screens().input());
    // The game is playable again here, so only the mark of being handled can turn the press away.
    // handle() then returns false and announces nothing.
    taken.set_handled(&desktop);
    m_kinds.clear();
    EXPECT_FALSE(desktop.handle(taken)) << "a press another control took";
    EXPECT_TRUE(m_kinds.empty());
}

// The test first matches renderers with objects, then re-creates one object, and last asks for the
// shape of an object that has no renderer.
TEST_F(GameDesktopTest, EveryObjectGetsARendererWhoseShapeTheGameTakes) {
    start();
    gui::GameDesktop& desktop = pushed_level("0;0");
    // Beside the objects' renderers, the display's panels.
    std::size_t panels = 0;
    for (const auto& renderer : desktop.renderers())
        panels +=
            std::dynamic_pointer_cast<gui::InterfaceElementBasicRenderer>(renderer) != nullptr;
    EXPECT_EQ(panels, 2u) << "the bonus-task and the task-list panels";
    // The field's list of places gives one renderer for each object, and the panels are added
    // because the desktop keeps both sorts in the same list.
    ASSERT_EQ(desktop.renderers().size(), std::size(gui_test::k_field_places) + panels);
    for (const auto& renderer : desktop.renderers()) {
        if (std::dynamic_pointer_cast<gui::InterfaceElementBasicRenderer>(renderer))
            continue;
        auto shown = std::dynamic_pointer_cast<gui::ObjRenderer>(renderer);
        ASSERT_TRUE(shown);
        auto obj = std::dynamic_pointer_cast<logic::MaterialObj>(shown->obj().lock());
        ASSERT_TRUE(obj);
        ASSERT_TRUE(obj->shape());
        // The box of a shape that was never filled in equals a default box. A different one shows
        // that the object took its shape from the renderer.
        EXPECT_NE(obj->shape()->box(), zorva::math::Box2<float>()) << obj->obj_data_id().str();
    }
    // Re-created, an object has one renderer again; a stray one of it goes too.
    std::shared_ptr<gui::BasicGameRenderer> first;
    for (const auto& renderer : desktop.renderers())
        if (!first && std::dynamic_pointer_cast<gui::ObjRenderer>(renderer))
            first = renderer;
    ASSERT_TRUE(first);
    // The raw pointer stays usable after the temporary lock because the game owns the object. It
    // serves only for comparing and for naming the object in the calls below.
    logic::Obj* obj = first->obj().lock().get();
    desktop.add_renderer(std::make_shared<gui::ObjRenderer>(
        desktop, std::dynamic_pointer_cast<logic::MaterialObj>(first->obj().lock())));
    // At this point the object has two renderers, its own and the stray one. Both must go and a
    // single new one must come, so the count below is 1, not 2 or 3.
    Access::impl(desktop).on_obj_recreated(obj);
    int of_obj = 0;
    for (const auto& renderer : desktop.renderers())
        of_obj += renderer->obj().lock().get() == obj;
    EXPECT_EQ(of_obj, 1);
    // The test still holds the old renderer, so its address cannot have been used again for the
    // new one. Different pointers therefore mean different renderers.
    EXPECT_NE(desktop.renderer_of(obj), first);

    // An object the desktop has no renderer for.
    auto stray = std::make_shared<zorva::game::logic::DynamicObj>();
    // The exception is caught by hand because its text is checked too. ADD_FAILURE covers the case
    // in which nothing is thrown.
    try {
        desktop.obj_shape_function(*stray);
        ADD_FAILURE() << "no error raised";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Can not find Renderer for MaterialObj");
    }
}

// The record is filled with leftovers of three sorts before the level begins. Comparing it with a
// nearly default one shows that all of them were cleared and only the score was taken from the
// game.
TEST_F(GameDesktopTest, TheCreatorStartsThePlayersStatisticsFromTheNewGame) {
    start();
    auto player = zorva::game::campaign_player_of(*session().player());
    ASSERT_TRUE(player);
    zorva::game::core::StatsRecord& record = player->current_mode_stats();
    record.count = 5;
    record.score = 77;
    record.entries[3].value = 9;
    zorva::testing::LogCapture log;
    gui::GameDesktop& desktop = pushed_level("0;0");
    ASSERT_TRUE(desktop.game().is_created());
    zorva::game::core::StatsRecord expected;
    expected.score = desktop.game().points();
    expected.game_time = 0.0f;
    EXPECT_EQ(player->current_mode_stats(), expected);
    // The game points at the player's own progress and not at a copy, so what happens in the level
    // is written straight into the profile. The cast is needed to compare the pointers as the same
    // base type.
    EXPECT_EQ(desktop.game().campaign_data(),
              static_cast<logic::CampaignProgressData*>(player->progress().get()));
    EXPECT_EQ(log.count("campaign_player"), 0u);
}

// The request is held inside its preparation by a gate while the screen is destroyed. The test
// passes only if the destructor waits for the preparation to end.
TEST_F(GameDesktopTest, DestroyingTheScreenWaitsForTheRequestBeingPrepared) {
    start();
    m_data = level_data("0;0");
    auto screen = std::make_shared<gui_test::StandInLevelScreen>(screens(), *m_data);
    gui_test::Gate gate;
    auto held = std::make_shared<gui_test::TestData>("held", &gate);
    screen->desktop().screen_data_requests().request(held, true);
    zorva::game::screen_data_loader()->start_next();
    // Without this wait the screen could go before the loader had taken up the request, and there
    // would be nothing to wait for.
    held->started.wait();
    // The gate needs a thread of its own, because this thread is blocked in screen.reset() until
    // the preparation ends. Opening the gate after the reset on the same thread would never be
    // reached.
    std::thread opener([&] { gate.open(); });
    screen.reset();
    opener.join();
    // The test's own pointer keeps the data readable after the screen is gone. The join only
    // covers the opening of the gate, so a finished request is owed to the wait in the destructor.
    EXPECT_TRUE(held->finished);
    EXPECT_TRUE(zorva::game::screen_data_loader()->debug_lines().empty());
}

} // namespace

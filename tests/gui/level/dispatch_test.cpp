// The desktop's game-action dispatch: every action heard by the session's listeners before the
// desktop answers it, and the small answers the desktop gives itself.
#include "gui/level/desktop_fixture.h"

#include "gui/renderers/objects/ObjRenderer.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/SessionControllerBase.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/DynamicObjData.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/objects/material/MaterialObj.h"
#include "lumo/gui/Skin.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

// The tests push actions straight into on_game_action and read the answer off the desktop: its two
// blocking counters, the input switch, the tooltip, the renderers, the lighting and the sounds
// recorded meanwhile. A test calls start() first and then makes its desktop, pushed as a screen or
// loose, because the helpers write into the game that desktop runs. The static helpers build
// actions and flag payloads, while dyn_kind and door plant an object kind and an object of that
// kind in the level. The two meet by name, so the kind given to door has to be one that dyn_kind
// has registered if its sound is to be found.
class DispatchTest : public gui_test::DesktopTest {
protected:
    // A null data is passed on as it is, which is how the tests send a kind without its payload.
    static std::shared_ptr<logic::GameAction> action(int kind,
                                                     std::shared_ptr<logic::GameActionData> data) {
        return std::make_shared<logic::GameAction>(kind, std::move(data));
    }
    static std::shared_ptr<logic::GameActionData_Bool> flag(bool value) {
        return std::make_shared<logic::GameActionData_Bool>(value);
    }
    // A dynamic kind of the level's data, with its change-state sound when one is given.
    void dyn_kind(gui::GameDesktop& desktop, const std::string& name,
                  const std::string& sound) const {
        // Every call writes the same door.xml. That works because the reader is local and the data
        // is read out of it before the call returns.
        const std::string file = (program() / "door.xml").string();
        // The name and the sound are pasted into the attributes unescaped, so neither may hold a
        // quote, an ampersand or an angle bracket.
        m_sandbox->write_file(file, "<root><obj0 change_state_sound=\"" + sound +
                                        "\"><name value=\"" + name + "\"/></obj0></root>");
        zorva::lumo::XmlAttributesReader reader;
        ASSERT_TRUE(reader.load(file));
        auto data = std::make_shared<logic::DynamicObjData>();
        // The path obj0 has to match the element written above. The callback answers every request
        // with a default-constructed string, whatever it is asked for.
        data->read_xml(reader, "obj0",
                       [](const zorva::lumo::XmlAttributesReader&, const std::string&) {
                           return zorva::BasicStrDup();
                       });
        // The key is the name read back from the XML, not the argument itself; a second call with
        // the same name replaces the first kind.
        desktop.game().objs_data_manager()->data()->objs[data->name] = data;
    }
    static std::shared_ptr<logic::DynamicObj> door(gui::GameDesktop& desktop,
                                                   const std::string& kind, unsigned states) {
        auto obj = std::make_shared<logic::DynamicObj>();
        obj->set_obj_data_id(zorva::BasicStrDup(kind));
        // The id comes from the kind alone: "door" gives "door_1", so two doors of one kind in a
        // level would share an id.
        obj->set_id(kind + "_1");
        // The states differ in position, 100 apart: three states lie at 0, 100 and 200 on the
        // first axis.
        std::vector<logic::DynObjState> list(states);
        for (unsigned i = 0; i < states; ++i)
            list[i].position = logic::Position(0, 0, {100.0f * static_cast<float>(i), 0}, 1, true);
        obj->set_states(list);
        desktop.game().add_obj(obj);
        return obj;
    }
};

// The state is taken before the dispatch and again inside the listener, and the two must be equal.
// For kinds whose answer changes none of the sampled values this proves only that they are heard;
// the totals after the loop show that the others were answered as well.
TEST_F(DispatchTest, EveryKindIsHeardBeforeTheDesktopAnswersIt) {
    start();
    gui::GameDesktop& desktop = pushed_level("0;0");
    gui::GameDesktop::Impl_& d = Access::impl(desktop);
    put_sound("compound_obj_changed");
    put_sound("light_source_changed");
    gui_test::RecordedSounds sounds;
    // What the desktop's answers change, as a listener sees it.
    struct State {
        int tutor;
        int tooltip;
        bool input;
        int played;
        logic::GamePacketSender* sender;
        // The defaulted comparison goes member by member, so a value added to the struct is
        // compared without further work.
        bool operator==(const State&) const = default;
    };
    // It is null until the payload function of row 42 fills it. It lives outside the table so that
    // state() can look into the payload while the action is under way.
    std::shared_ptr<logic::GameActionData_GamePacketSender> sender;
    auto state = [&] {
        return State{d.m_tutor_block_count, d.m_tooltip_block_count, desktop.game_input_enabled(),
                     sounds.played("compound_obj_changed") + sounds.played("light_source_changed"),
                     sender ? sender->sender : nullptr};
    };
    // Being static, it can be used by the lambda of row 12 without a capture.
    static const logic::DynObjState k_state;
    struct Row {
        int kind;
        // Payloads are made by a function at their row's turn, not when the table is built, so row
        // 42 sets the shared sender just before its own dispatch.
        std::function<std::shared_ptr<logic::GameActionData>()> payload;
    };
    const Row rows[] = {
        {0,
         [] {
             return std::make_shared<logic::GameActionAnimation>(
                 "none", logic::Position(0, 0, {0, 0}, 0, true), 1.0f);
         }},
        {1,
         [] {
             return std::make_shared<logic::GameActionLightSourceChange>(
                 std::weak_ptr<logic::MaterialObj>());
         }},
        {2, [] { return nullptr; }},
        {5, [] { return nullptr; }},
        {6, [] { return nullptr; }},
        {12,
         [] {
             return std::make_shared<logic::GameActionData_DynObjChangeState>(
                 std::weak_ptr<logic::DynamicObj>(), k_state, k_state);
         }},
        {15, [] { return nullptr; }},
        {22, [] { return std::make_shared<logic::GameActionData_BadClick>(); }},
        {23, [] { return nullptr; }},
        {42,
         [&] {
             sender = std::make_shared<logic::GameActionData_GamePacketSender>();
             return sender;
         }},
        {70, [] { return nullptr; }},
        {75,
         [] {
             return std::make_shared<logic::GameActionData_ObjPlaced>(
                 std::weak_ptr<logic::MaterialObj>(), std::weak_ptr<logic::MaterialObj>());
         }},
        {77, [] { return nullptr; }},
        {78, [] { return nullptr; }},
        {79, [] { return nullptr; }},
        {83, [] { return nullptr; }},
        {91, [] { return flag(true); }},
        {92, [] { return flag(true); }},
        {93, [] { return flag(false); }},
    };
    std::vector<int> heard;
    State at_listener{};
    // One listener is added per row before anything is sent. A kind listed twice would get two
    // listeners, be heard twice and fail the comparison below.
    for (const Row& row : rows)
        listen(row.kind, [&](logic::GameAction& a) {
            heard.push_back(a.type());
            at_listener = state();
        });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        heard.clear();
        // The payload comes before the snapshot: for row 42 both snapshots then read the sender
        // field of the same payload.
        const std::shared_ptr<logic::GameActionData> payload = row.payload();
        const State before = state();
        desktop.on_game_action(action(row.kind, payload));
        // The exact list also rules out that answering one kind sends another kind of the table.
        EXPECT_EQ(heard, std::vector<int>{row.kind});
        EXPECT_TRUE(at_listener == before) << "the listener heard it before the answer";
    }
    EXPECT_EQ(sounds.played("compound_obj_changed"), 1);
    EXPECT_EQ(sounds.played("light_source_changed"), 1);
    // The desktop answers this kind by writing the address of the session's own packet sender into
    // the payload, where whoever sent the action can read it.
    EXPECT_EQ(sender->sender, &session().packet_sender());
    // One true flag for each counter takes it from 0 to -1.
    EXPECT_EQ(d.m_tutor_block_count, -1);
    EXPECT_EQ(d.m_tooltip_block_count, -1);
    EXPECT_FALSE(desktop.game_input_enabled());
}

TEST_F(DispatchTest, TheBlockingCountersMoveByTheFlagsAndAMissingPayloadIsNoAnswer) {
    start();
    gui::GameDesktop& desktop = started_loose_desktop("0;0");
    gui::GameDesktop::Impl_& d = Access::impl(desktop);
    // A true flag lowers a counter by one and a false flag raises it, so both go 0, -1, -2, -1.
    for (bool value : {true, true, false}) {
        desktop.on_game_action(action(logic::k_hold_tutor_lessons, flag(value)));
        desktop.on_game_action(action(logic::k_hold_tooltips, flag(value)));
    }
    EXPECT_EQ(d.m_tutor_block_count, -1);
    EXPECT_EQ(d.m_tooltip_block_count, -1);
    // A negative count does not hold anything back.
    EXPECT_TRUE(desktop.tutor_allowed());
    EXPECT_TRUE(desktop.tooltips_allowed());
    // Two false flags take the tutor counter from -1 over 0 to 1. The tooltip counter is separate
    // and stays at -1.
    for (int i = 0; i < 2; ++i)
        desktop.on_game_action(action(logic::k_hold_tutor_lessons, flag(false)));
    EXPECT_FALSE(desktop.tutor_allowed()) << "held back while the count is above 0";
    EXPECT_TRUE(desktop.tooltips_allowed());

    desktop.on_game_action(action(logic::k_game_input, flag(false)));
    EXPECT_FALSE(desktop.game_input_enabled());
    desktop.on_game_action(action(logic::k_game_input, flag(true)));
    EXPECT_TRUE(desktop.game_input_enabled());

    // Without a payload these kinds change nothing and report nothing.
    zorva::testing::LogCapture log;
    const std::size_t screens_before = controller().screens().size();
    for (int kind : {logic::k_show_message, logic::k_obj_state_set, logic::k_hold_tutor_lessons,
                     logic::k_hold_tooltips, logic::k_game_input}) {
        SCOPED_TRACE(kind);
        desktop.on_game_action(action(kind, nullptr));
    }
    // These are the values the steps above left, so the null payloads moved neither counter.
    EXPECT_EQ(d.m_tutor_block_count, 1);
    EXPECT_EQ(d.m_tooltip_block_count, -1);
    EXPECT_TRUE(desktop.game_input_enabled());
    EXPECT_EQ(controller().screens().size(), screens_before);
    EXPECT_EQ(log.messages(), "");

    // A message of another class is no message.
    desktop.on_game_action(action(logic::k_show_message, flag(true)));
    EXPECT_EQ(controller().screens().size(), screens_before);
}

// The doors belong to the game, so next_state() itself leads to the sound; no action is sent by
// hand here.
TEST_F(DispatchTest, AChangedStatePlaysTheSoundOfTheStateLeftAroundTheCycle) {
    start();
    gui::GameDesktop& desktop = pushed_level("0;0");
    // The sound's name is the kind's change sound, an underscore and the index of the state being
    // left.
    for (int n = 0; n < 3; ++n)
        put_sound("door_" + std::to_string(n));
    dyn_kind(desktop, "door", "door");
    dyn_kind(desktop, "mute", "");
    const std::shared_ptr<logic::DynamicObj> obj = door(desktop, "door", 3);
    const std::shared_ptr<logic::DynamicObj> mute = door(desktop, "mute", 3);
    gui_test::RecordedSounds sounds;
    // From state 0 to 1 leaves 0, then 1; back to 0 the index before it wraps to 2.
    const char* const expected[] = {"door_0", "door_1", "door_2"};
    for (const char* name : expected) {
        SCOPED_TRACE(name);
        // Counting from before each step shows that the step adds one play of its own sound.
        const int before = sounds.played(name);
        obj->next_state();
        EXPECT_EQ(sounds.played(name), before + 1);
    }
    // Three steps over three states go 0, 1, 2 and back to 0.
    EXPECT_EQ(obj->dyn_state_index(), 0u);
    mute->next_state();
    // The sum is still one play for each of the door's three steps, so the step of the mute object
    // added none.
    EXPECT_EQ(sounds.played("door_0") + sounds.played("door_1") + sounds.played("door_2"), 3)
        << "an object without a change sound plays none";
}

TEST_F(DispatchTest, TheObjectTooltipNeedsBothTextsAndTheTitleInTheLanguage) {
    start();
    gui::GameDesktop& desktop = started_loose_desktop("0;0");
    zorva::lumo::skin().set_text("menu/objs/ring", L"A ring");
    auto tooltip = [](const std::string& skin_path, const std::string& title_key) {
        auto payload = std::make_shared<logic::GameActionCreateTooltip>(
            skin_path, zorva::math::Point2<int>(), std::weak_ptr<logic::TooltipExpiredCallback>());
        payload->title_key = title_key;
        return payload;
    };
    // Each case spoils one condition and keeps the other text usable, so a failure points at that
    // condition.
    struct Case {
        const char* what;
        std::string skin_path;
        std::string title_key;
    } const cases[] = {
        {"an empty title key", "menu/tooltip", ""},
        {"an empty skin path", "", "ring"},
        {"a title the language lacks", "menu/tooltip", "missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A valid tooltip is put up first in every case. Without it the final check would also
        // pass if the refused request had left an earlier tooltip standing.
        desktop.on_game_action(action(logic::k_obj_tooltip, tooltip("menu/tooltip", "ring")));
        ASSERT_TRUE(desktop.tooltip());
        desktop.on_game_action(action(logic::k_obj_tooltip, tooltip(c.skin_path, c.title_key)));
        EXPECT_FALSE(desktop.tooltip()) << "the earlier tooltip is cleared";
    }
}

TEST_F(DispatchTest, AnObjectWithoutRendererGetsNoUnlockOrAppearance) {
    start();
    gui::GameDesktop& desktop = pushed_level("0;0");
    put_sound("dyn_obj_unlock");
    gui_test::RecordedSounds sounds;
    // The object is never added to the game, so no renderer exists for it.
    auto stray = std::make_shared<logic::DynamicObj>();
    bool completed = false;
    // The payload takes a raw pointer, so stray has to outlive the dispatch.
    desktop.on_game_action(action(
        logic::k_dyn_obj_unlock,
        std::make_shared<logic::GameActionDynObjUnlock>(stray.get(), [&] { completed = true; })));
    // Without a renderer the completion callback is not called during the dispatch either, so a
    // sender cannot count on it for such an object.
    EXPECT_FALSE(completed);
    EXPECT_EQ(sounds.played("dyn_obj_unlock"), 0);
    desktop.on_game_action(
        action(logic::k_obj_placed,
               std::make_shared<logic::GameActionData_ObjPlaced>(
                   std::weak_ptr<logic::MaterialObj>(), std::weak_ptr<logic::MaterialObj>(stray))));
    // Announcing an object as placed does not create a renderer for it.
    EXPECT_TRUE(desktop.renderer_of(stray.get()) == nullptr);

    // A placed object with its renderer fades in.
    const std::shared_ptr<logic::MaterialObj> ring =
        desktop.game().find_obj(zorva::BasicStrDup("ring"));
    ASSERT_TRUE(ring);
    auto renderer = std::dynamic_pointer_cast<gui::ObjRenderer>(desktop.renderer_of(ring.get()));
    ASSERT_TRUE(renderer);
    // The mode has to be 1 beforehand, or the 0 expected after the placing would prove nothing.
    ASSERT_EQ(renderer->mode(), 1);
    desktop.on_game_action(
        action(logic::k_obj_placed, std::make_shared<logic::GameActionData_ObjPlaced>(
                                        std::weak_ptr<logic::MaterialObj>(), ring)));
    EXPECT_EQ(renderer->mode(), 0);
}

TEST_F(DispatchTest, ALightSwitchedLightsItsObjectAndOnlyAnOwnedLightSourceIsLitAgain) {
    start();
    gui::GameDesktop& desktop = pushed_level("0;0");
    gui::Lighting& lighting = desktop.lighting();
    const std::shared_ptr<logic::MaterialObj> ring =
        desktop.game().find_obj(zorva::BasicStrDup("ring"));
    ASSERT_TRUE(ring);
    desktop.on_game_action(action(logic::k_light_source_change,
                                  std::make_shared<logic::GameActionLightSourceChange>(ring)));
    // The same change is sent twice on purpose: the list must still hold the ring once.
    desktop.on_game_action(action(logic::k_light_source_change,
                                  std::make_shared<logic::GameActionLightSourceChange>(ring)));
    EXPECT_EQ(lighting.light_sources(), (std::vector<std::shared_ptr<logic::MaterialObj>>{ring}));
    // The field's objects show no light source: the rebuild finds none, and k_obj_state_set adds
    // none.
    desktop.on_game_action(action(logic::k_level_objs_created, nullptr));
    // The ring was listed only through the change action, so rebuilding the list from the level's
    // objects drops it.
    EXPECT_TRUE(lighting.light_sources().empty());
    // The payload carries a reference to the object, which the ring pointer of this test keeps
    // alive.
    desktop.on_game_action(
        action(logic::k_obj_state_set,
               std::make_shared<logic::GameActionData_Value<const logic::MaterialObj&>>(*ring)));
    EXPECT_TRUE(lighting.light_sources().empty());
}

} // namespace

/*
 * Drives objects of the test kind through clicks, item use, tooltips, compound parts, mini-games
 * and sounds, and checks what is left behind. A test registers object data in code, makes the
 * object and starts the record before the click whose actions it wants to see. Results are read
 * from the recorded actions, the objects' state, the campaign, the cursor, the log and the fake
 * sounds. The answer given to record() runs while the action is being sent, so a listener can also
 * reply: mark a click handled, refuse a state change or hand back a tooltip interface. Callbacks
 * kept from recorded actions are run later by hand.
 */
#include "logic/actions/action_kinds.h"
#include "logic/objects/material/material_obj_fixture.h"

#include "lib/images/ImagesCache.h"
#include "logic/objdata/TooltipCallbacks.h"
#include "logic/objects/records/ObjActionData.h"
#include "logic/objects/records/ObjEventData.h"
#include "logic/tasks/elements/TaskElementCompoundComplete.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "lumo/config/ConfigStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace logic = zorva::game::logic;

using material_obj_test::MaterialObjTest;
using material_obj_test::pooled;
using material_obj_test::TestKind;
using namespace zorva::game::logic;

ObjReaction reaction(ObjEvent event, ObjActionId type, std::shared_ptr<ObjActionData> data) {
    return {std::move(event), ObjAction(type, std::move(data))};
}

// A mini-game start: its k_run_mini_game shows in the record where the reaction ran.
std::shared_ptr<ObjActionData_RunMiniGame> mini_game(const char* type, const char* id = "") {
    auto data = std::make_shared<ObjActionData_RunMiniGame>();
    data->mini_game_type = type;
    data->mini_game_id = pooled(id);
    return data;
}

// ---- Click ---------------------------------------------------------------------------------

struct ClickCase {
    // The defaults describe an unlit light source that needs no object to go on and cannot be
    // turned off. A case sets just what differs from that, then the expected outcome in lit_after,
    // sent and result.
    explicit ClickCase(const char* label_) : label(label_) {}

    // Becomes the last part of the test's name, so it has to be unique among the cases and made of
    // letters, digits or underscores.
    const char* label;
    bool light = true;     // the presentation is a light source
    bool lit = false;      // the object's light at the start
    bool turn_off = false; // turn_off_available
    const char* key = "";  // turn_on_obj_key
    bool has_matches = false;
    bool incomplete_compound = false;
    bool listener_handles = false; // a listener of k_obj_click sets handled
    bool lit_after = false;
    // Expected kinds in the order they are sent, across all three recorded kinds together.
    std::vector<int> sent;
    bool result = false;
};

class Click : public MaterialObjTest, public ::testing::WithParamInterface<ClickCase> {};

// The light is dealt with first and the click is announced afterwards, whether or not the light
// changed, so k_obj_click ends the expected list of every case.
TEST_P(Click, SwitchesTheLightThenRunsTheClick) {
    const ClickCase& test = GetParam();
    ObjData& lamp = kind("lamp", {"lamp"});
    // The lighting event announces itself as k_run_mini_game with its new value.
    for (bool on : {false, true})
        lamp.states[0].reactions.push_back(reaction(
            ObjEvent(ObjEventId::lighting_changed, std::make_shared<ObjEventLightingChanged>(on)),
            ObjActionId::run_mini_game, mini_game(on ? "lit" : "unlit")));
    if (test.light) {
        auto light = std::make_shared<presentation_data::LightSource>();
        light->turn_off_available = test.turn_off;
        light->turn_on_obj_key = test.key;
        presentation("lamp").light_source = light;
    }
    // Two parts with none installed make the compound incomplete, which is enough to keep the
    // light from going on.
    if (test.incomplete_compound) {
        presentation("lamp").out_type = OutType::compound;
        presentation("lamp").compound_out_data.parts.resize(2);
    }
    // The matches are registered in every case, but has_matches decides whether the campaign holds
    // them. The case without them therefore tests possession, not missing object data.
    kind("matches", {"matches"});
    presentation("matches").keys.insert("fire");
    if (test.has_matches)
        m_game->campaign_add_obj(pooled("matches"));

    // The light is set before the object joins the game, and the record starts after both, so
    // m_sent holds nothing from the setting up.
    auto obj = make_obj("lamp", false);
    obj->set_lighting_is_on(test.lit);
    m_game->add_obj(obj);
    std::vector<std::string> mini_games;
    record({logic::k_light_source_change, logic::k_run_mini_game, logic::k_obj_click},
           [&](GameAction& action) {
               // The data comes back null when the action carries another type, so each branch
               // picks out its own kind from the shared handler.
               if (auto start = action.data<GameActionRunMiniGame>())
                   mini_games.push_back(start->mini_game_type);
               if (auto changed = action.data<GameActionLightSourceChange>()) {
                   EXPECT_EQ(changed->obj.lock(), obj);
               }
               if (auto click = action.data<GameActionData_ObjClick>();
                   click && test.listener_handles)
                   click->handled = true;
           });

    EXPECT_EQ(obj->on_click(), test.result);
    EXPECT_EQ(obj->lighting_is_on(), test.lit_after);
    EXPECT_EQ(m_sent, test.sent);
    // When the light changes, exactly one of the two lighting reactions may run, the one for the
    // new value. When it does not change, m_sent already covers it, since a stray reaction would
    // add a k_run_mini_game.
    if (test.lit_after != test.lit) {
        EXPECT_EQ(mini_games, (std::vector<std::string>{test.lit_after ? "lit" : "unlit"}));
    }
    // The matches must be gone once they lit the lamp: has_matches true and lit_after true give
    // false here. In the other cases they were never there, which gives false as well.
    EXPECT_EQ(m_game->campaign_has_obj("matches"), test.has_matches && !test.lit_after);
}

// The switch alone makes the click count as handled, as no listener sets handled here.
ClickCase lit_turn_off() {
    ClickCase test("LitWithTurnOffGoesOff");
    test.lit = true;
    test.turn_off = true;
    test.sent = {logic::k_run_mini_game, logic::k_light_source_change, logic::k_obj_click};
    test.result = true;
    return test;
}
// The click is still announced, but with no light change and no listener that handles it the
// result stays false.
ClickCase lit_without_turn_off() {
    ClickCase test("LitWithoutTurnOffStaysOn");
    test.lit = true;
    test.lit_after = true;
    test.sent = {logic::k_obj_click};
    return test;
}
ClickCase unlit_empty_key() {
    ClickCase test("UnlitWithoutKeyGoesOn");
    test.lit_after = true;
    test.sent = {logic::k_run_mini_game, logic::k_light_source_change, logic::k_obj_click};
    test.result = true;
    return test;
}
// Copied from the case without a key, because the actions and the result are the same. The one
// difference is the used-up object, which the campaign check at the end of the test sees.
ClickCase unlit_key_matches() {
    ClickCase test = unlit_empty_key();
    test.label = "UnlitUsesUpAnObjectWithTheKey";
    test.key = "fire";
    test.has_matches = true;
    return test;
}
ClickCase unlit_key_none() {
    ClickCase test("UnlitWithoutTheKeyedObjectStaysOff");
    test.key = "fire";
    test.sent = {logic::k_obj_click};
    return test;
}
// The key keeps its default, so the missing parts are the one thing that holds the light back.
ClickCase unlit_incomplete() {
    ClickCase test("UnlitIncompleteCompoundStaysOff");
    test.incomplete_compound = true;
    test.sent = {logic::k_obj_click};
    return test;
}
// Without a light source the result of the click follows the listener's answer alone.
ClickCase no_light(bool handles) {
    ClickCase test(handles ? "NoLightAListenerHandles" : "NoLightNobodyHandles");
    test.light = false;
    test.listener_handles = handles;
    test.sent = {logic::k_obj_click};
    test.result = handles;
    return test;
}

INSTANTIATE_TEST_SUITE_P(MaterialObj, Click,
                         ::testing::Values(lit_turn_off(), lit_without_turn_off(),
                                           unlit_empty_key(), unlit_key_matches(), unlit_key_none(),
                                           unlit_incomplete(), no_light(true), no_light(false)),
                         [](const auto& info) { return info.param.label; });

// ---- Reactions -----------------------------------------------------------------------------

TEST_F(MaterialObjTest, EveryMatchingReactionRunsInListOrder) {
    // Two reactions share the click event and a third waits for take. A click has to run the first
    // two in the order they were added, and must leave the third alone.
    ObjData& apple = kind("apple", {"apple"});
    for (const char* type : {"first", "second"})
        apple.states[0].reactions.push_back(
            reaction(ObjEvent(ObjEventId::click), ObjActionId::run_mini_game, mini_game(type)));
    apple.states[0].reactions.push_back(
        reaction(ObjEvent(ObjEventId::take), ObjActionId::run_mini_game, mini_game("take")));
    auto obj = make_obj("apple");
    std::vector<std::string> started;
    record({logic::k_run_mini_game}, [&](GameAction& action) {
        started.push_back(action.data<GameActionRunMiniGame>()->mini_game_type);
    });
    EXPECT_TRUE(obj->on_click());
    EXPECT_EQ(started, (std::vector<std::string>{"first", "second"}));
}

TEST_F(MaterialObjTest, AClickSoundThatPlaysHandlesTheClick) {
    kind("apple", {"apple"});
    kind("pear", {"pear"});
    // Only the apple gets a sound file, which makes the pear the counter-check: same set-up, no
    // sound, click not handled. The manager is asked with backslashes and without the extension,
    // unlike the file written here.
    put_wav("data/sound/game/Objects/Reactions/event_click/apple.wav");
    auto apple = make_obj("apple");
    auto pear = make_obj("pear");
    EXPECT_TRUE(apple->on_click());
    // Stops the test before last() is asked for an instance that does not exist.
    ASSERT_FALSE(m_sounds.m_instances.empty());
    EXPECT_EQ(m_sounds.m_paths[m_sounds.last().m_sound_id],
              "data\\sound\\game\\Objects\\Reactions\\event_click\\apple");
    EXPECT_FALSE(pear->on_click());
}

// Clicking the lock moves another object, the door, from state 0 to state 1 and needs the key for
// it. A listener stands in for whoever may refuse the change.
class ItemRequired : public MaterialObjTest {
protected:
    void SetUp() override {
        MaterialObjTest::SetUp();
        auto action = std::make_shared<ObjActionSetState>();
        action->obj_name = pooled("door");
        action->state_index = 1;
        action->item_required_obj_name = pooled("key");
        kind("lock", {"lock"})
            .states[0]
            .reactions.push_back(
                reaction(ObjEvent(ObjEventId::click), ObjActionId::set_state, action));
        kind("door", {"closed", "open"});
        m_lock = make_obj("lock");
        m_door = make_obj("door");
        record({logic::k_obj_state_change_allowed}, [this](GameAction& action) {
            auto question =
                action.data<GameActionData_Value<std::pair<const MaterialObj*, bool>>>();
            // The answer travels back in the second half of the pair. m_refuse is read each time
            // the question is asked, so a test can refuse at first and give way later.
            if (question && m_refuse)
                question->value.second = false;
        });
    }

    std::shared_ptr<TestKind> m_lock;
    std::shared_ptr<TestKind> m_door;
    bool m_refuse = false;
};

TEST_F(ItemRequired, WithoutTheItemNothingIsUsedAndNothingChanges) {
    // A wrong item, so that the test tells a missing key from an empty campaign, and shows that no
    // other object is used up in its place.
    m_game->campaign_add_obj(pooled("coin"));
    m_lock->on_click();
    EXPECT_EQ(m_door->state_index(), 0);
    // An empty record means the item is checked first: the door's change is not even asked about.
    EXPECT_TRUE(m_sent.empty());
    EXPECT_TRUE(m_game->campaign_has_obj("coin"));
}

// The key is spent by the click itself, while the door keeps the refused change and asks again in
// its update. The lock is not clicked a second time, and could not find a key if it were.
TEST_F(ItemRequired, TheItemIsUsedEvenWhenTheChangeWaits) {
    m_game->campaign_add_obj(pooled("key"));
    m_refuse = true;
    m_lock->on_click();
    EXPECT_FALSE(m_game->campaign_has_obj("key"));
    EXPECT_EQ(m_door->state_index(), 0);
    m_refuse = false;
    m_door->update_for_test(0.1f);
    EXPECT_EQ(m_door->state_index(), 1);
}

// ---- Tooltips ------------------------------------------------------------------------------

class Tooltips : public MaterialObjTest {
protected:
    void SetUp() override {
        MaterialObjTest::SetUp();
        // The tooltip's position comes from this shape. Its odd sums, 10 + 31 and 20 + 41, make
        // the rounding of the middle visible.
        m_creator.shape = std::make_shared<material_obj_test::TestShape>(
            zorva::math::Box2<float>(10.0f, 20.0f, 31.0f, 41.0f));
        auto tooltip = std::make_shared<ObjActionTooltip>();
        tooltip->times_num = 2;
        tooltip->dtime = 5.0f;
        tooltip->lang_xml_path = "objs/sign";
        kind("sign", {"sign"})
            .states[0]
            .reactions.push_back(
                reaction(ObjEvent(ObjEventId::click), ObjActionId::tooltip, tooltip));
        m_obj = make_obj("sign");
        record({logic::k_create_tooltip}, [this](GameAction& action) {
            auto create = action.data<GameActionCreateTooltip>();
            m_shown.push_back(create);
            // The action holds the interface weakly and the fixture owns it through m_hide. With
            // m_give_interface off the pointer stays expired, as with a listener that shows
            // nothing.
            if (m_give_interface)
                create->tooltip_interface = m_hide;
        });
    }
    // Takes an absolute game time and adds the difference. The comparison is exact, so use times
    // that survive the float subtraction and addition. A failed ASSERT leaves this helper, not the
    // calling test.
    void advance_to(float time) {
        m_game->add_game_time(time - m_game->game_time());
        ASSERT_EQ(m_game->game_time(), time);
    }
    // Plays the end of the latest tooltip, as its owner would report it. The callback is held
    // weakly, so it is locked first and must still be alive.
    void expire_last() {
        std::shared_ptr<TooltipExpiredCallback> expired = m_shown.back()->expired_callback.lock();
        ASSERT_NE(expired, nullptr);
        (*expired)();
    }

    std::shared_ptr<TestKind> m_obj;
    std::vector<std::shared_ptr<GameActionCreateTooltip>> m_shown;
    int m_hidden = 0;
    // The sole owner of the interface: resetting it expires every weak copy that the recorded
    // actions or the object hold.
    std::shared_ptr<TooltipHideCallback> m_hide =
        std::make_shared<TooltipHideCallback>([this] { ++m_hidden; });
    bool m_give_interface = true;
};

TEST_F(Tooltips, ShowAtMostTwiceAndWaitBetween) {
    m_obj->on_click();
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0]->skin_path, "menu/game/objs/tooltip");
    // The middle of the box, cut to whole numbers: (10 + 31) / 2 = 20.5 gives 20 and (20 + 41) / 2
    // = 30.5 gives 30.
    EXPECT_EQ(m_shown[0]->position, (zorva::math::Point2<int>{20, 30}));
    EXPECT_EQ(m_shown[0]->lang_text_key, "objs/sign");

    m_obj->on_click(); // still shown
    EXPECT_EQ(m_shown.size(), 1u);

    // The wait of 5 runs from the expiry at 1.0. At 5.9 just 4.9 have passed and the click shows
    // nothing; at 6.0 the full 5 have passed and the second tooltip appears.
    advance_to(1.0f);
    expire_last();
    advance_to(5.9f);
    m_obj->on_click();
    EXPECT_EQ(m_shown.size(), 1u);
    advance_to(6.0f);
    m_obj->on_click();
    EXPECT_EQ(m_shown.size(), 2u);

    // At 20.0 the wait since the expiry at 6.0 is long over, so what refuses the third tooltip is
    // times_num, which is 2.
    expire_last();
    advance_to(20.0f);
    m_obj->on_click();
    EXPECT_EQ(m_shown.size(), 2u);
    EXPECT_FALSE(logged("EXPECT:")) << m_log.messages();
}

TEST_F(Tooltips, AListenerThatGivesNoInterfaceIsReported) {
    m_give_interface = false;
    m_obj->on_click();
    EXPECT_TRUE(logged("EXPECT: !action_data->tooltip_interface.expired()\n")) << m_log.messages();
}

TEST_F(Tooltips, LeavingTheGameHidesTheTooltipOnce) {
    m_obj->on_click();
    m_obj->detach();
    EXPECT_EQ(m_hidden, 1);
    // The second round leaves the game with the old interface already gone, so detach has to cope
    // with an expired pointer and must not count another hide.
    m_hide.reset();
    m_obj->init(m_game.get());
    m_obj->detach();
    EXPECT_EQ(m_hidden, 1);
}

TEST_F(Tooltips, ALoadedObjectCountsItsTooltipsAgain) {
    m_obj->on_click();
    expire_last();
    advance_to(6.0f);
    m_obj->on_click();
    expire_last();
    // Both limits would refuse the next click: two tooltips were shown, and 7.0 is just 1 after
    // the last expiry. Setting the game again clears the count and the wait, so a third one
    // appears.
    m_obj->set_game(m_game.get());
    advance_to(7.0f);
    m_obj->on_click();
    EXPECT_EQ(m_shown.size(), 3u);
}

TEST_F(Tooltips, AnExpiryAfterTheObjectWentDoesNothing) {
    m_obj->on_click();
    // Kept as a weak pointer, since a strong one would keep the callback alive by itself. The game
    // and the test each hold the object, so both must let go before the callback can expire with
    // it.
    std::weak_ptr<TooltipExpiredCallback> expired = m_shown.back()->expired_callback;
    m_game->reset();
    m_obj.reset();
    EXPECT_TRUE(expired.expired());
}

// ---- Compound parts ------------------------------------------------------------------------

class CompoundSetPart : public MaterialObjTest {
protected:
    // A part owner whose click sets part `part` into the chest of two parts.
    std::shared_ptr<TestKind> make_part(const char* name, int part) {
        // Each call registers new object data under the name, replacing what was there, and joins
        // a new object to the game. Two calls with one name thus give two separate owners of the
        // same part.
        auto action = std::make_shared<ObjActionDataCompoundSetPart>();
        action->compound_obj_name = pooled("chest");
        action->part_index = part;
        kind(name, {name})
            .states[0]
            .reactions.push_back(
                reaction(ObjEvent(ObjEventId::click), ObjActionId::compound_set_part, action));
        return make_obj(name);
    }
    void SetUp() override {
        MaterialObjTest::SetUp();
        kind("chest", {"chest"});
        presentation("chest").out_type = OutType::compound;
        presentation("chest").compound_out_data.parts.resize(2);
        m_chest = make_obj("chest");
        // Keeps the whole action, not just its kind, so that a test can compare source, target and
        // part after the click.
        record({logic::k_set_compound_part}, [this](GameAction& action) {
            m_set.push_back(action.data<GameActionData_SetCompoundPart>());
        });
    }

    std::shared_ptr<TestKind> m_chest;
    std::vector<std::shared_ptr<GameActionData_SetCompoundPart>> m_set;
};

// Part 1 goes in before part 0, which is allowed as long as the parts need no order. One of two
// parts leaves the compound incomplete. The lid is marked for removal, not yet gone.
TEST_F(CompoundSetPart, AnInstallablePartIsSetAndItsOwnerLeaves) {
    auto lid = make_part("lid", 1);
    lid->on_click();
    EXPECT_TRUE(m_chest->compound_part_installed(1));
    EXPECT_FALSE(m_chest->compound_part_installed(0));
    ASSERT_EQ(m_set.size(), 1u);
    EXPECT_EQ(m_set[0]->obj_source.lock(), lid);
    EXPECT_EQ(m_set[0]->obj_compound.lock(), m_chest);
    EXPECT_EQ(m_set[0]->action_data->part_index, 1);
    EXPECT_TRUE(m_game->marked_for_removal(lid.get()));
    EXPECT_FALSE(compound_complete(*m_chest));
}

TEST_F(CompoundSetPart, AnInstalledOrOutOfOrderPartChangesNothing) {
    // With the order required, part 1 is refused while part 0 is missing. The base then goes in, a
    // second base finds its place taken, and the lid, still in the game after its refusal,
    // completes the chest on its second click.
    presentation("chest").compound_out_data.install_parts_in_order = true;
    auto lid = make_part("lid", 1);
    lid->on_click();
    EXPECT_FALSE(m_chest->compound_part_installed(1));
    EXPECT_FALSE(m_game->marked_for_removal(lid.get()));

    auto base = make_part("base", 0);
    base->on_click();
    EXPECT_TRUE(m_chest->compound_part_installed(0));
    auto second_base = make_part("base", 0);
    second_base->on_click();
    EXPECT_FALSE(m_game->marked_for_removal(second_base.get()));
    // One record for three clicks: the refused lid and the second base announce nothing.
    EXPECT_EQ(m_set.size(), 1u);

    lid->on_click();
    EXPECT_TRUE(compound_complete(*m_chest));
    EXPECT_TRUE(light_switch_allowed(*m_chest));
}

TEST_F(CompoundSetPart, UnderTheSwitchOnlyACompoundOfTheTaskTakesParts) {
    auto list = std::make_shared<TaskListTitles>();
    auto other = std::make_shared<TaskElementCompoundComplete>();
    other->presentation_data_id = pooled("cupboard");
    list->add_element(other);
    // The first skin leaves the switch out, so a list that asks for the cupboard does not keep
    // parts from the chest. A null compound is refused all the same.
    EXPECT_TRUE(compound_set_part_allowed(list.get(), m_chest.get()));
    EXPECT_FALSE(compound_set_part_allowed(list.get(), nullptr));

    // The common skin is built from its file, so it is destroyed and created again to take up the
    // new content. The fixture's TearDown then destroys this second one.
    zorva::lumo::destroy_skin_common();
    put("common_skin.xml",
        "<menu><game allow_compound_set_part_only_for_task_elements=\"true\"/></menu>");
    zorva::lumo::create_skin_common(m_resources.get());
    EXPECT_FALSE(compound_set_part_allowed(list.get(), m_chest.get()));
    // Under the switch, having no task list refuses as well, since nothing names the chest.
    EXPECT_FALSE(compound_set_part_allowed(nullptr, m_chest.get()));
    // An element that claims the kind without being one is reported and passed over.
    auto impostor = std::make_shared<TaskElementObjByTitle>();
    impostor->type = k_compound_complete;
    list->add_element(impostor);
    // Added behind the impostor, so the search has to go on past the wrong element to find the one
    // that names the chest.
    auto chest = std::make_shared<TaskElementCompoundComplete>();
    chest->presentation_data_id = pooled("chest");
    list->add_element(chest);
    EXPECT_TRUE(compound_set_part_allowed(list.get(), m_chest.get()));
    EXPECT_TRUE(
        logged("EXPECT: dynamic_cast<const TaskElementCompoundComplete*>(task_element.get())"));
}

// ---- Mini-games ----------------------------------------------------------------------------

class MiniGame : public MaterialObjTest {
protected:
    void SetUp() override {
        MaterialObjTest::SetUp();
        // The door has a reaction at each end of the game: the click starts it, and a win with the
        // id gears_1 sets the cursor to hand. The cursor is how the tests see that the win
        // arrived.
        ObjData& door = kind("door", {"door"});
        door.states[0].reactions.push_back(reaction(ObjEvent(ObjEventId::click),
                                                    ObjActionId::run_mini_game,
                                                    mini_game("gears", "gears_1")));
        auto cursor = std::make_shared<ObjActionData_CursorType>();
        cursor->cursor_id = "hand";
        door.states[0].reactions.push_back(
            reaction(ObjEvent(ObjEventId::mini_game_complete,
                              std::make_shared<ObjEventMiniGameComplete>(pooled("gears_1"))),
                     ObjActionId::set_cursor_type, cursor));
        m_door = make_obj("door");
        record({logic::k_run_mini_game},
               [this](GameAction& action) { m_started = action.data<GameActionRunMiniGame>(); });
        // The click comes after the record starts, or the action would go unheard. m_started keeps
        // that action, and with it the on_complete the tests call. A failed ASSERT in SetUp skips
        // the test body.
        m_door->on_click();
        ASSERT_NE(m_started, nullptr);
    }

    std::shared_ptr<TestKind> m_door;
    std::shared_ptr<GameActionRunMiniGame> m_started;
};

TEST_F(MiniGame, AWonGameReachesTheObjectWithItsId) {
    EXPECT_EQ(m_started->mini_game_type, "gears");
    EXPECT_EQ(m_started->mini_game_id, "gears_1");
    // A lost game calls back too, but must not run the reaction to a completed one.
    m_started->on_complete(false);
    EXPECT_EQ(m_game->cursor_id(), "pointer");
    m_started->on_complete(true);
    EXPECT_EQ(m_game->cursor_id(), "hand");
}

TEST_F(MiniGame, AGameThatEndsAfterTheObjectWentDoesNothing) {
    // Copied out before the action is dropped, as the mini-game's own copy may outlive the object.
    // The door expiring while this copy exists shows that the callback does not keep its object
    // alive.
    std::function<void(bool)> on_complete = m_started->on_complete;
    m_started.reset();
    const std::weak_ptr<TestKind> door = m_door;
    m_game->reset();
    m_door.reset();
    ASSERT_TRUE(door.expired()) << "the game's reset took the door";
    // Read after the reset, so the comparison covers only what on_complete does. The record is
    // cleared for the same reason: it still holds the start from SetUp.
    const std::string cursor = m_game->cursor_id();
    m_sent.clear();
    on_complete(true);
    EXPECT_EQ(m_game->cursor_id(), cursor) << "the won game's reaction is not run";
    EXPECT_TRUE(m_sent.empty());
}

TEST_F(MaterialObjTest, APlaceholderSoundIsWrittenOnlyUnderTheDesignersSwitch) {
    const lumo_test::DesignerRun designer; // in a player's run even the switch writes nothing
    auto creak = std::make_shared<ObjActionData_PlaySound>();
    creak->file_path_relative = "creak";
    kind("door", {"door"})
        .states[0]
        .reactions.push_back(reaction(ObjEvent(ObjEventId::click), ObjActionId::play_sound, creak));
    auto door = make_obj("door");
    // Two sounds belong to one click: this one is named by the play_sound action, the next by the
    // click event and the door's presentation. Each gets its own placeholder.
    const std::string placeholder = "data/sound/game/Objects/creak.wav";
    const std::string click_placeholder = "data/sound/game/Objects/Reactions/event_click/door.wav";
    door->on_click();
    EXPECT_FALSE(zorva::file_exists(placeholder.c_str()));
    EXPECT_FALSE(zorva::file_exists(click_placeholder.c_str()));

    // The value is set and then synced before the click that should see it. At the end of the test
    // the switch is put back the same way.
    zorva::lumo::app_config().set("debug/@create_empty_wav_for_event_sound", true);
    zorva::lumo::app_config().sync_values();
    EXPECT_TRUE(door->on_click());
    EXPECT_TRUE(zorva::file_exists(placeholder.c_str()));
    EXPECT_TRUE(zorva::file_exists(click_placeholder.c_str()));
    zorva::lumo::app_config().set("debug/@create_empty_wav_for_event_sound", false);
    zorva::lumo::app_config().sync_values();
}

// ---- Sounds --------------------------------------------------------------------------------

TEST_F(MaterialObjTest, LoadSoundsAsksEveryStatesSoundsInOrder) {
    // The sound belongs to the second state. State a has no reactions, yet its click and take
    // sounds are asked for too, because those follow from the presentation's name.
    auto door = std::make_shared<ObjActionData_PlaySound>();
    door->file_path_relative = "door";
    ObjData& data = kind("two", {"a", "b"});
    data.states[1].reactions.push_back(
        reaction(ObjEvent(ObjEventId::click), ObjActionId::play_sound, door));
    zorva::game::lib::ImagesCache cache;
    MaterialObj::load_sounds(cache, data);
    // The event paths use the state names a and b, not the object name two. Within a state click
    // comes before take, and the reaction's own sound follows the event sounds.
    EXPECT_EQ(m_sounds.m_asked,
              (std::vector<std::string>{"data\\sound\\game\\Objects\\Reactions\\event_click\\a",
                                        "data\\sound\\game\\Objects\\Reactions\\event_take\\a",
                                        "data\\sound\\game\\Objects\\Reactions\\event_click\\b",
                                        "data\\sound\\game\\Objects\\Reactions\\event_take\\b",
                                        "data\\sound\\game\\Objects\\door"}));
    EXPECT_FALSE(logged("EXPECT:")) << m_log.messages();
}

} // namespace

/*
 * Checks how object reactions, each a pair of an event and an action, are read from XML, written
 * back and matched against events that occur. Most tests parse a short XML text through the
 * fixture's reader, then look at the type ids, at the typed data behind them and at the soft-check
 * lines in the log. The log builds up within a test, so a check that nothing was logged has to
 * stand before the step that provokes a message. The round trip goes through a saved file and
 * compares what both sides would write, not the data objects themselves.
 */
#include "logic/logic_fixture.h"

#include "logic/objects/records/ObjReaction.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

namespace logic = zorva::game::logic;
using logic::ObjAction;
using logic::ObjActionId;
using logic::ObjEvent;
using logic::ObjEventId;
using logic::ObjReaction;
using zorva::BasicStrDup;
using zorva::lumo::xml::Node;
using zorva::lumo::xml::XmlNodeReader;

class ReactionsTest : public logic_test::LogicTest {
protected:
    // The reaction written as "root/reaction_0", saved, and read back from the file.
    ObjReaction round_trip(const ObjReaction& reaction) {
        XmlNodeReader document;
        // The reaction becomes a child of the root because it is read back below by its own name,
        // "reaction_0", without the root in the path.
        reaction.write_xml(*document.add_node("root/reaction_0"));
        reload(document);
        ObjReaction back;
        EXPECT_TRUE(back.read_xml(m_reader, "reaction_0"));
        return back;
    }
    // One reaction at "r" of the body.
    ObjReaction read_one(const std::string& body) {
        read("<r>" + body + "</r>");
        ObjReaction reaction;
        EXPECT_TRUE(reaction.read_xml(m_reader, "r"));
        return reaction;
    }

    // What the data writes: its class and its attributes.
    template <class Data>
    static std::pair<std::string, std::map<std::string, std::wstring>>
    written(const std::shared_ptr<Data>& data) {
        // Absent data gets a value of its own, so two reactions without data compare equal while
        // one with data and one without do not.
        if (!data)
            return {"none", {}};
        Node node;
        data->write_xml(node);
        // The class name is part of the result because two data classes may write the same
        // attributes. Comparing written text spares the data classes an operator==, but a field
        // that write_xml leaves out is not compared.
        return {typeid(*data).name(), node.attributes};
    }
};

TEST_F(ReactionsTest, AStateReadsItsReactionsUpToTheFirstMissingIndex) {
    // Index 1 is missing on purpose: reading stops there, so reaction_2 is not picked up although
    // it is complete, and the list holds one entry.
    read("<s><presentation file_name=\"a.png\"/><reactions>"
         "<reaction_0><event type=\"click\"/><action type=\"play_sound\" "
         "file_path_relative=\"door.ogg\"/></reaction_0>"
         "<reaction_2><event type=\"take\"/><action type=\"tooltip\"/></reaction_2>"
         "</reactions></s>");
    logic::ObjState state;
    EXPECT_TRUE(state.read_xml(m_reader, "s", presentation_reader()));
    ASSERT_EQ(state.reactions.size(), 1u);
    EXPECT_EQ(state.reactions[0].event.type(), ObjEventId::click);
    ASSERT_EQ(state.reactions[0].action.type(), ObjActionId::play_sound);
    EXPECT_EQ(state.reactions[0].action.data<logic::ObjActionData_PlaySound>()->file_path_relative,
              "door.ogg");
    // Either type missing ends the list too.
    read("<r><event type=\"click\"/></r>");
    // An event without an action is not a reaction, so read_xml returns false. In a state's list
    // that ends the reading just as a missing index does.
    ObjReaction reaction;
    EXPECT_FALSE(reaction.read_xml(m_reader, "r"));
}

TEST_F(ReactionsTest, EventsOfTheTypesWithoutDataGetNoneWhateverTheirAttributes) {
    // Both attributes belong to other event types. A click must ignore them and keep a null data
    // pointer, not build data from whatever attributes happen to be there.
    ObjReaction reaction =
        read_one("<event type=\"click\" task_element_id=\"t\" lighting_is_on=\"1\"/>"
                 "<action type=\"set_cursor_type\" cursor_id=\"hand\"/>");
    EXPECT_EQ(reaction.event.type(), ObjEventId::click);
    EXPECT_EQ(reaction.event.data(), nullptr);
    EXPECT_EQ(reaction.action.data<logic::ObjActionData_CursorType>()->cursor_id, "hand");
    // This has to come before the wrong request below, which puts the very text searched for here
    // into the log.
    EXPECT_FALSE(logged("dynamic_cast")) << m_log.text();

    // Asking for data that is not there is reported.
    EXPECT_EQ(reaction.event.data<logic::ObjEventLightingChanged>(), nullptr);
    EXPECT_TRUE(logged("EXPECT: dynamic_cast<T*>(m_data.get())")) << m_log.text();
}

TEST_F(ReactionsTest, UnknownNamesAreReportedAndTheReactionStaysWithoutType) {
    // Type names are case sensitive, so "Click" is as unknown as "explode". An unknown name
    // differs from a missing one: the reaction stays in the list with type none, and reaction_1
    // keeps its place at index 1.
    read("<s><presentation file_name=\"a.png\"/><reactions>"
         "<reaction_0><event type=\"Click\"/><action type=\"explode\"/></reaction_0>"
         "<reaction_1><event type=\"take\"/><action type=\"set_state\" state_index=\"2\"/>"
         "</reaction_1></reactions></s>");
    logic::ObjState state;
    state.read_xml(m_reader, "s", presentation_reader());
    ASSERT_EQ(state.reactions.size(), 2u);
    EXPECT_EQ(state.reactions[0].event.type(), ObjEventId::none);
    EXPECT_EQ(state.reactions[0].action.type(), ObjActionId::none);
    EXPECT_EQ(state.reactions[0].action.data(), nullptr);
    EXPECT_TRUE(logged("EXPECT: Wrong obj_event_type: Click")) << m_log.text();
    EXPECT_TRUE(logged("EXPECT: Wrong obj_action_type: explode")) << m_log.text();
    EXPECT_EQ(state.reactions[1].action.data<logic::ObjActionSetState>()->state_index, 2);
}

TEST_F(ReactionsTest, NamesBothWays) {
    // The order of the names is the order of the enum values: index 0 is click and index 7
    // mini_game_complete. Adding or moving an enum value means changing this list at the same
    // place.
    const std::vector<std::string> events = {
        "click",        "animation_has_played", "cursor_pointing",       "take",
        "state_is_set", "lighting_changed",     "task_element_complete", "mini_game_complete"};
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(logic::obj_event_type_from_string(events[i]), static_cast<ObjEventId>(i));
        EXPECT_EQ(logic::obj_event_type_to_string(static_cast<ObjEventId>(i)), events[i]);
    }
    const std::vector<std::string> actions = {"set_state",  "set_cursor_type",
                                              "tooltip",    "compound_set_part",
                                              "play_sound", "run_mini_game"};
    for (std::size_t i = 0; i < actions.size(); ++i) {
        EXPECT_EQ(logic::obj_action_type_from_string(actions[i]), static_cast<ObjActionId>(i));
        EXPECT_EQ(logic::obj_action_type_to_string(static_cast<ObjActionId>(i)), actions[i]);
    }
    // Values without a name give an empty string and a log line with the value as an unsigned
    // number. The count follows the eight events, hence 8; none shows as 4294967295, the 32-bit
    // pattern of -1.
    EXPECT_EQ(logic::obj_event_type_to_string(ObjEventId::count), "");
    EXPECT_EQ(logic::obj_action_type_to_string(ObjActionId::none), "");
    EXPECT_TRUE(logged("EXPECT: Not exists enum value = 8")) << m_log.text();
    EXPECT_TRUE(logged("EXPECT: Not exists enum value = 4294967295")) << m_log.text();
}

TEST_F(ReactionsTest, MatchingAsATable) {
    auto task = [](const char* id) {
        return std::make_shared<logic::ObjEventTaskElementComplete>(BasicStrDup(id));
    };
    // A reaction written without an id reads the empty id, with the missing key reported.
    ObjReaction without_id = read_one("<event type=\"task_element_complete\"/>"
                                      "<action type=\"play_sound\" file_path_relative=\"x\"/>");
    EXPECT_TRUE(logged("EXPECT: Not exists value for: r/event/@task_element_id")) << m_log.text();

    ObjReaction for_e1{ObjEvent(ObjEventId::task_element_complete, task("e1")), ObjAction()};
    ObjReaction click{ObjEvent(ObjEventId::click), ObjAction()};
    ObjReaction lighting_on{ObjEvent(ObjEventId::lighting_changed,
                                     std::make_shared<logic::ObjEventLightingChanged>(true)),
                            ObjAction()};
    // The reactions are held by pointer, so several rows can share one; they are locals of the
    // test and outlive the loop.
    struct Case {
        const char* what;
        const ObjReaction* reaction;
        ObjEvent event;
        bool matches;
    };
    // Types are compared first. With equal types, an event that carries no data fits whatever id
    // the reaction names, while an event with data must have the same class and the same value. So
    // "e1" inside mini game data does not match "e1" inside task element data. The empty id is no
    // wildcard on the reaction's side: the reaction read without an id accepts "" and refuses
    // "e1".
    for (const Case& c : {
             Case{"types differ", &click, ObjEvent(ObjEventId::take), false},
             Case{"no data on either side", &click, ObjEvent(ObjEventId::click), true},
             Case{"the same id", &for_e1, ObjEvent(ObjEventId::task_element_complete, task("e1")),
                  true},
             Case{"another id", &for_e1, ObjEvent(ObjEventId::task_element_complete, task("e2")),
                  false},
             Case{"an event without data asks about any id", &for_e1,
                  ObjEvent(ObjEventId::task_element_complete), true},
             Case{"the same type with data of another class", &for_e1,
                  ObjEvent(ObjEventId::task_element_complete,
                           std::make_shared<logic::ObjEventMiniGameComplete>(BasicStrDup("e1"))),
                  false},
             Case{"read without an id: the empty id", &without_id,
                  ObjEvent(ObjEventId::task_element_complete, task("")), true},
             Case{"read without an id: another id", &without_id,
                  ObjEvent(ObjEventId::task_element_complete, task("e1")), false},
             Case{"the light state", &lighting_on,
                  ObjEvent(ObjEventId::lighting_changed,
                           std::make_shared<logic::ObjEventLightingChanged>(false)),
                  false},
         }) {
        EXPECT_EQ(c.reaction->matches(c.event), c.matches) << c.what;
    }
}

TEST_F(ReactionsTest, SetStateIndexesKeepTheirBitPattern) {
    // The missing attribute is read as 0 and reported, which is not the -1 that a freshly made
    // object holds. A reaction read from XML therefore does not show the default of the class.
    ObjReaction reaction = read_one("<event type=\"click\"/><action type=\"set_state\"/>");
    EXPECT_EQ(reaction.action.data<logic::ObjActionSetState>()->state_index, 0);
    EXPECT_TRUE(logged("EXPECT: Not exists value for: r/action/@state_index")) << m_log.text();

    auto set_state = std::make_shared<logic::ObjActionSetState>();
    EXPECT_EQ(set_state->state_index, -1);
    Node node;
    set_state->write_xml(node);
    // The index is written as an unsigned number, so -1 becomes 2^32 - 1 = 4294967295. Reading has
    // to accept that value and wrap it back to -1, or the default would not survive a save.
    EXPECT_EQ(node.attributes.at("state_index"), L"4294967295");
    ObjReaction back =
        round_trip({ObjEvent(ObjEventId::click), ObjAction(ObjActionId::set_state, set_state)});
    EXPECT_EQ(back.action.data<logic::ObjActionSetState>()->state_index, -1);
}

TEST_F(ReactionsTest, ATooltipWithoutPositionGoesToTheCentreAndWritesNone) {
    ObjReaction reaction = read_one("<event type=\"cursor_pointing\"/>"
                                    "<action type=\"tooltip\" lang_xml_path=\"tips/door\"/>");
    auto tooltip = reaction.action.data<logic::ObjActionTooltip>();
    // The missing position is kept as a flag, not as a special point, so that writing can leave
    // the attribute out again.
    EXPECT_TRUE(tooltip->no_position);
    EXPECT_EQ(tooltip->times_num, -1);
    Node node;
    tooltip->write_xml(node);
    EXPECT_EQ(node.attributes.count("position"), 0u);
    // Unlike the state index, this -1 is written with its sign.
    EXPECT_EQ(node.attributes.at("times_num"), L"-1");

    ObjReaction placed = read_one("<event type=\"click\"/><action type=\"tooltip\" "
                                  "lang_xml_path=\"t\" position=\"12;-3\" times_num=\"2\" "
                                  "dtime=\"0.5\"/>");
    auto at = placed.action.data<logic::ObjActionTooltip>();
    EXPECT_FALSE(at->no_position);
    EXPECT_EQ(at->position, zorva::math::Point2<int>(12, -3));
    Node placed_node;
    at->write_xml(placed_node);
    // The reader takes "12;-3" without a space, while the writer puts one after the semicolon. The
    // text of a file may thus change on saving though the point stays the same.
    EXPECT_EQ(placed_node.attributes.at("position"), L"12; -3");
    EXPECT_EQ(placed_node.attributes.at("dtime"), L"0.5");
}

TEST_F(ReactionsTest, CompoundSetPartWritesItsOptionalAttributesOnlyWhenThere) {
    logic::ObjActionDataCompoundSetPart bare;
    Node bare_node;
    bare.write_xml(bare_node);
    // Comparing the whole map also proves that the shift and the two sounds are absent, not
    // written empty. The unset part index appears as the unsigned form of -1.
    EXPECT_EQ(bare_node.attributes,
              (std::map<std::string, std::wstring>{
                  {"compound_obj_name", L""},
                  {"part_index", L"4294967295"},
                  {"need_appear_compound_part_and_disappear_obj", L"false"}}));

    logic::ObjActionDataCompoundSetPart full;
    // The shift is optional by itself: a set value is written, even one with a zero in it, and an
    // unset one leaves no attribute.
    full.pos_shift_dst = zorva::math::Vector2<float>(1.5f, -2);
    full.sound_moving_start_file_path_relative = "move.ogg";
    full.sound_appearance_start_file_path_relative = "appear.ogg";
    Node full_node;
    full.write_xml(full_node);
    EXPECT_EQ(full_node.attributes.at("pos_shift_dst"), L"1.5; -2");
    EXPECT_EQ(full_node.attributes.at("sound_moving_start_file_path_relative"), L"move.ogg");
    EXPECT_EQ(full_node.attributes.at("sound_appearance_start_file_path_relative"), L"appear.ogg");
}

TEST_F(ReactionsTest, EveryKindOfDataComesBackFromItsFile) {
    auto set_state = std::make_shared<logic::ObjActionSetState>();
    set_state->obj_name = BasicStrDup("drawer");
    set_state->state_index = 3;
    set_state->item_required_obj_name = BasicStrDup("key");
    auto cursor = std::make_shared<logic::ObjActionData_CursorType>();
    cursor->cursor_id = "candle";
    auto tooltip = std::make_shared<logic::ObjActionTooltip>();
    tooltip->lang_xml_path = "tips/a";
    tooltip->no_position = false;
    tooltip->position = {4, 5};
    tooltip->times_num = 2;
    tooltip->dtime = 0.25f;
    auto part = std::make_shared<logic::ObjActionDataCompoundSetPart>();
    part->compound_obj_name = BasicStrDup("clock");
    part->part_index = 1;
    part->need_appear_compound_part_and_disappear_obj = true;
    part->pos_shift_dst = zorva::math::Vector2<float>(0.5f, 7);
    part->sound_moving_start_file_path_relative = "m.ogg";
    auto sound = std::make_shared<logic::ObjActionData_PlaySound>();
    sound->file_path_relative = "s.ogg";
    auto mini_game = std::make_shared<logic::ObjActionData_RunMiniGame>();
    mini_game->mini_game_type = "gears";
    mini_game->mini_game_id = BasicStrDup("g1");

    // Each of the six action types appears once, paired with a different event. Three of the
    // events carry data and three do not, so the path with null data is covered as well. The
    // compound part leaves its appearance sound unset to send an absent optional attribute through
    // the file.
    const std::vector<ObjReaction> reactions = {
        {ObjEvent(ObjEventId::lighting_changed,
                  std::make_shared<logic::ObjEventLightingChanged>(false)),
         ObjAction(ObjActionId::set_state, set_state)},
        {ObjEvent(ObjEventId::task_element_complete,
                  std::make_shared<logic::ObjEventTaskElementComplete>(BasicStrDup("t1"))),
         ObjAction(ObjActionId::set_cursor_type, cursor)},
        {ObjEvent(ObjEventId::mini_game_complete,
                  std::make_shared<logic::ObjEventMiniGameComplete>(BasicStrDup("m1"))),
         ObjAction(ObjActionId::tooltip, tooltip)},
        {ObjEvent(ObjEventId::animation_has_played),
         ObjAction(ObjActionId::compound_set_part, part)},
        {ObjEvent(ObjEventId::state_is_set), ObjAction(ObjActionId::play_sound, sound)},
        {ObjEvent(ObjEventId::take), ObjAction(ObjActionId::run_mini_game, mini_game)},
    };
    for (const ObjReaction& reaction : reactions) {
        SCOPED_TRACE(logic::obj_action_type_to_string(reaction.action.type()));
        ObjReaction back = round_trip(reaction);
        EXPECT_EQ(back.event.type(), reaction.event.type());
        // Both sides are turned into class name and attributes, since comparing the shared
        // pointers would compare addresses, and those differ after a reload.
        EXPECT_EQ(written(back.event.data()), written(reaction.event.data()));
        EXPECT_EQ(back.action.type(), reaction.action.type());
        EXPECT_EQ(written(back.action.data()), written(reaction.action.data()));
    }
    // A quiet log shows that the writer put down each attribute the reader insists on, and that
    // the optional ones may be missing without a report.
    EXPECT_FALSE(logged("EXPECT")) << m_log.text();
}

} // namespace

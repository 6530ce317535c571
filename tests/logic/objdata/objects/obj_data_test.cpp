/*
 * Checks how the four kinds of object record are read from XML, written back, streamed and cloned.
 * A record's read_xml fills the common part (name, group, flags, states) and then what its own
 * kind adds, handing presentation nodes to a reader callback from the fixture. That callback
 * registers presentations in m_presentations, and m_reader_calls counts its calls, so a test can
 * tell how far a list was followed. Failed soft checks end up in the fixture's log, while hard
 * errors are raised as exceptions. The helpers at the top flatten records into strings so that
 * whole records can be compared in one line.
 */
#include "logic/logic_fixture.h"
#include "logic/objects/records_fixture.h"
#include "zorva/io/stream_bytes.h"

#include "logic/objdata/objects/AnimatedObjData.h"
#include "logic/objdata/objects/CompoundObjData.h"
#include "logic/objdata/objects/DynamicObjData.h"
#include "logic/objdata/objects/StaticObjData.h"
#include "zorva/errors/Exception.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

namespace logic = zorva::game::logic;
using logic::AnimatedObjData;
using logic::AnimatedObjStates;
using logic::CompoundObjData;
using logic::DynamicObjData;
using logic::ObjData;
using logic::StaticObjData;
using logic_test::f32;
using zorva::BasicStrDup;
using zorva::lumo::xml::XmlNodeReader;
using zorva::testing::Bytes;

// Converts the names to std::string one by one, keeping order and duplicates, so a test can
// compare them with a list of literals.
std::vector<std::string> texts(const std::vector<BasicStrDup>& names) {
    return std::vector<std::string>(names.begin(), names.end());
}

// Lists the presentation ids in state order. An empty id or a repeated one stays visible in the
// result.
std::vector<std::string> state_names(const ObjData& data) {
    std::vector<std::string> names;
    for (const logic::ObjState& state : data.states)
        names.push_back(state.presentation_name.str());
    return names;
}

// The text of the maker's exception the action raises.
std::string raised(const std::function<void()>& action) {
    // Only zorva::Exception is turned into text. An unrelated exception type passes through and
    // fails the calling test, and an action that returns normally gives the fixed text below,
    // which matches no expected message.
    try {
        action();
    } catch (const zorva::Exception& error) {
        return error.what();
    }
    return "(nothing raised)";
}

// The common fields, as ObjData::operator= copies them (the kind aside).
std::string common_values(const ObjData& data) {
    // The lamp of the clone test becomes "lamp|Lights|item||lamp/0": an unset flag leaves its
    // place empty. Reactions enter only by their number, so two records whose reactions differ in
    // content but not in count compare equal here.
    std::string text = data.name.str() + "|" + data.group + "|" + (data.item ? "item" : "") + "|" +
                       (data.randomable ? "randomable" : "");
    for (const logic::ObjState& state : data.states)
        text += "|" + state.presentation_name.str() + "/" + std::to_string(state.reactions.size());
    return text;
}

// The fields of the record's own kind.
std::string own_values(const ObjData& data) {
    std::string text;
    if (const auto* dynamic = dynamic_cast<const DynamicObjData*>(&data)) {
        text = dynamic->change_state_sound() + (dynamic->states_cyclic() ? " cyclic" : "") +
               (dynamic->change_state_only_if_no_child() ? " only_if_no_child" : "") +
               (dynamic->frame() ? " frame" : "");
        for (const BasicStrDup& id : dynamic->extra_presentations())
            text += " +" + id.str();
    } else if (const auto* animated = dynamic_cast<const AnimatedObjData*>(&data)) {
        for (const logic::AnimatedObjState& step : animated->animated_states().states)
            text += step.presentation.str() + "@" + std::to_string(step.animation_time) + " ";
        text += std::to_string(animated->animated_states().current_index);
    } else if (const auto* compound = dynamic_cast<const CompoundObjData*>(&data)) {
        text = compound->first_presentation_id().str();
        for (const CompoundObjData::Part& part : compound->parts())
            text += " " + part.first.str() + ":" + part.second.str();
    }
    return text;
}

class ObjDataTest : public logic_test::LogicTest {};

TEST_F(ObjDataTest, CommonPartDefaultsAndTheStateList) {
    // obj0 has a gap at state_2. obj1 has a state_1 whose presentation carries a title but nothing
    // to take an id from. Both cut the state list short, though in different ways.
    read("<obj0><name value=\"box\"/>"
         "<state_0><presentation file_name=\"a.png\"/></state_0>"
         "<state_1><presentation file_name=\"b.png\"/></state_1>"
         "<state_3><presentation file_name=\"d.png\"/></state_3></obj0>"
         "<obj1><name value=\"jar\"/>"
         "<state_0><presentation file_name=\"a.png\"/></state_0>"
         "<state_1><presentation title_key=\"no id\"/></state_1>"
         "<state_2><presentation file_name=\"c.png\"/></state_2></obj1>");
    StaticObjData box;
    box.read_xml(m_reader, "obj0", presentation_reader());
    EXPECT_EQ(box.kind, logic::ObjDataKind::static_obj);
    EXPECT_EQ(box.name.str(), "box");
    // Without a group node the group falls back to "Others". An empty value in the file is kept as
    // empty instead, which the round trip through a file relies on.
    EXPECT_EQ(box.group, "Others");
    EXPECT_FALSE(box.item);
    EXPECT_FALSE(box.randomable);
    // States are looked up by number from 0 until one is missing. state_2 is absent, so state_3 is
    // not reached and d.png is left out.
    EXPECT_EQ(state_names(box), (std::vector<std::string>{"a.png", "b.png"}));

    // A state whose presentation gives no id ends the list; reading appends to what is there.
    StaticObjData jar;
    jar.setup(BasicStrDup("old"), BasicStrDup("kept"));
    jar.read_xml(m_reader, "obj1", presentation_reader());
    EXPECT_EQ(state_names(jar), (std::vector<std::string>{"kept", "a.png"}));
    // Reading stopped at state_1, so the presentation of state_2 was not handed to the callback at
    // all.
    EXPECT_EQ(m_presentations.count(BasicStrDup("c.png")), 0u);
}

TEST_F(ObjDataTest, StaticShortAndLongFormsFromTheFixture) {
    read_fixture("static.xml");
    StaticObjData vase;
    vase.read_xml(m_reader, "obj0", presentation_reader());
    EXPECT_EQ(state_names(vase), (std::vector<std::string>{"vase"}));
    // state_0 (nothing there) and the short form.
    EXPECT_EQ(m_reader_calls, 2);
    ASSERT_EQ(m_presentations.count(BasicStrDup("vase")), 1u);
    // The registered presentation carries its set of keys along with its id, so the callback has
    // read more than the name.
    EXPECT_NE(m_presentations[BasicStrDup("vase")]->keys.find("blue"),
              m_presentations[BasicStrDup("vase")]->keys.end());

    // The counter runs on across reads, so it is cleared to count the calls for the second record
    // alone.
    m_reader_calls = 0;
    StaticObjData lamp;
    lamp.read_xml(m_reader, "obj1", presentation_reader());
    EXPECT_EQ(lamp.name.str(), "lamp");
    EXPECT_EQ(lamp.group, "Lights");
    EXPECT_TRUE(lamp.item);
    EXPECT_TRUE(lamp.randomable);
    EXPECT_EQ(state_names(lamp), (std::vector<std::string>{"lamp_off", "lamp_on"}));
    ASSERT_EQ(lamp.states[0].reactions.size(), 1u);
    // The typed accessor returns the action's data as the requested class. Here the first state's
    // reaction switches the object to state 1.
    EXPECT_EQ(lamp.states[0].reactions[0].action.data<logic::ObjActionSetState>()->state_index, 1);
    EXPECT_TRUE(lamp.states[1].reactions.empty());
    // States 0 and 1, the missing state 2, and the short form, which adds nothing but is
    // registered all the same.
    EXPECT_EQ(m_reader_calls, 4);
    EXPECT_EQ(m_presentations.count(BasicStrDup("lamp_short")), 1u);
    EXPECT_EQ(m_presentations.count(BasicStrDup("lamp_lost")), 0u);
    EXPECT_EQ(texts(lamp.presentations_names()), (std::vector<std::string>{"lamp_off", "lamp_on"}));
}

TEST_F(ObjDataTest, AnEmptyPresentationReaderRaises) {
    read_fixture("static.xml");
    StaticObjData vase;
    // Calling an empty std::function throws std::bad_function_call. It is not a zorva::Exception,
    // so the raised() helper would not catch it.
    EXPECT_THROW(vase.read_xml(m_reader, "obj0", logic::PresentationReader()),
                 std::bad_function_call);
}

TEST_F(ObjDataTest, AnimatedStepsFromTheFixture) {
    read_fixture("animated.xml");
    AnimatedObjData bird;
    // The index is -1 while there are no steps. Reading at least one step moves it to 0, as
    // checked after the read.
    EXPECT_EQ(bird.animated_states().current_index, -1);
    bird.read_xml(m_reader, "obj0", presentation_reader());
    EXPECT_EQ(bird.kind, logic::ObjDataKind::animated_obj);
    ASSERT_EQ(bird.animated_states().states.size(), 1u);
    EXPECT_EQ(bird.animated_states().current_index, 0);
    const logic::AnimatedObjState& fly = bird.animated_states().states[0];
    // Only the presentation is set for this step. The rest of the expected value shows the
    // defaults: no animation file, time 0, no new object, a zero delta and no limitation.
    EXPECT_EQ(
        fly,
        (logic::AnimatedObjState{
            BasicStrDup("bird/fly.png"), "", 0, BasicStrDup(), {}, logic::ObjNewLimitation::none}));
    // The steps name their presentations without the reader.
    EXPECT_EQ(m_presentations.count(BasicStrDup("bird/fly.png")), 0u);

    AnimatedObjData egg;
    egg.read_xml(m_reader, "obj1", presentation_reader());
    const auto& steps = egg.animated_states().states;
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].presentation.str(), "egg/crack.png");
    EXPECT_EQ(steps[0].animation_file, "egg/crack.a3d");
    EXPECT_EQ(steps[0].animation_time, 1.5f);
    EXPECT_EQ(steps[0].obj_new_name.str(), "chick");
    // The delta is read as an integer pair.
    EXPECT_EQ(steps[0].obj_new_position_delta, zorva::math::Vector2<float>(1, 2));
    EXPECT_EQ(steps[0].obj_new_limitation, logic::ObjNewLimitation::disable_parent);
    EXPECT_EQ(steps[1].obj_new_limitation, logic::ObjNewLimitation::none);
    // A step listed again by a state is named once.
    EXPECT_EQ(texts(egg.presentations_names()), (std::vector<std::string>{"egg", "egg/crack.png"}));
}

TEST_F(ObjDataTest, AnimatedStepsNeedTheirExactNamesAndLimitations) {
    // Object states are called state_0, but animation steps are called state0 without the
    // underscore. obj0 uses the wrong form inside AnimatedObj and so gets no steps, without an
    // error. obj1 has the right name but an unknown limitation word, which raises.
    read("<obj0><AnimatedObj><state_0><presentation file_name=\"a\"/></state_0></AnimatedObj>"
         "</obj0><obj1><AnimatedObj><state0 obj_new_limitation=\"sideways\">"
         "<presentation file_name=\"a\"/></state0></AnimatedObj></obj1>");
    AnimatedObjData underscored;
    underscored.read_xml(m_reader, "obj0", presentation_reader());
    EXPECT_TRUE(underscored.animated_states().states.empty());

    AnimatedObjData sideways;
    EXPECT_EQ(raised([&] { sideways.read_xml(m_reader, "obj1", presentation_reader()); }),
              "Wrong limitation: sideways");
    // The parser raises the same way when called directly. The word has to match exactly, and
    // "None" with a capital letter is refused.
    EXPECT_EQ(raised([] { logic::limitation_from_str("None"); }), "Wrong limitation: None");
}

TEST_F(ObjDataTest, CompoundFirstPresentationAndPartsFromTheFixture) {
    read_fixture("compound.xml");
    CompoundObjData clock;
    clock.read_xml(m_reader, "obj0", presentation_reader());
    EXPECT_EQ(clock.first_presentation_id().str(), "clock_empty");
    EXPECT_TRUE(clock.parts().empty());
    // The first presentation follows the names of the states, so a compound without parts still
    // lists it.
    EXPECT_EQ(texts(clock.presentations_names()),
              (std::vector<std::string>{"clock_broken", "clock_empty"}));

    m_reader_calls = 0;
    CompoundObjData cart;
    cart.read_xml(m_reader, "obj1", presentation_reader());
    ASSERT_EQ(cart.parts().size(), 2u);
    // A part pairs the name of the item object with the id of the presentation that belongs to it.
    EXPECT_EQ(cart.parts()[0],
              CompoundObjData::Part(BasicStrDup("wheel"), BasicStrDup("cart_wheel")));
    EXPECT_EQ(cart.parts()[1].first.str(), "handle");
    // state_0, state_1 (missing), the first presentation, three parts: the part without
    // item_obj_name is read and registered before the list ends there.
    EXPECT_EQ(m_reader_calls, 6);
    EXPECT_EQ(m_presentations.count(BasicStrDup("cart_orphan")), 1u);
    EXPECT_EQ(m_presentations.count(BasicStrDup("cart_never")), 0u);
    // The first presentation is listed as it is, though a state lists it already.
    EXPECT_EQ(texts(cart.presentations_names()),
              (std::vector<std::string>{"cart", "cart", "cart_wheel", "cart_handle"}));

    // There is a part but no presentation directly under CompoundObj. The check only logs, so
    // reading goes on to the part, and the empty id keeps its place at the head of the names.
    read("<obj0><CompoundObj><state0 item_obj_name=\"x\"><presentation file_name=\"p\"/>"
         "</state0></CompoundObj></obj0>");
    CompoundObjData without_first;
    without_first.read_xml(m_reader, "obj0", presentation_reader());
    EXPECT_TRUE(logged("EXPECT: !first_presentation_id.empty()")) << m_log.text();
    EXPECT_EQ(texts(without_first.presentations_names()), (std::vector<std::string>{"", "p"}));
}

TEST_F(ObjDataTest, DynamicAttributesAndExtraPresentations) {
    // A fresh record pins the defaults: cyclic states and a frame, but no sound and no restriction
    // by children. The XML below sets each of the four to something else, so a skipped attribute
    // would show.
    DynamicObjData fresh;
    EXPECT_EQ(fresh.kind, logic::ObjDataKind::dynamic_obj);
    EXPECT_TRUE(fresh.states_cyclic());
    EXPECT_TRUE(fresh.frame());
    EXPECT_FALSE(fresh.change_state_only_if_no_child());
    EXPECT_EQ(fresh.change_state_sound(), "");

    // These settings are attributes of the object node itself, while the name and states are child
    // nodes. Flags are accepted both as words and as digits.
    read("<obj0 change_state_sound=\"creak\" states_cyclic=\"false\" "
         "change_state_only_if_no_child=\"1\" frame=\"0\"><name value=\"drawer\"/>"
         "<state_0><presentation file_name=\"closed\"/></state_0></obj0>");
    DynamicObjData drawer;
    drawer.read_xml(m_reader, "obj0", presentation_reader());
    EXPECT_EQ(drawer.change_state_sound(), "creak");
    EXPECT_FALSE(drawer.states_cyclic());
    EXPECT_TRUE(drawer.change_state_only_if_no_child());
    EXPECT_FALSE(drawer.frame());

    // The extras are stored as given, including an id that a state already uses and an empty one.
    // Filtering happens in presentations_names(), which drops both and leaves "closed" from the
    // state and "open" from the extras.
    drawer.add_extra_presentation(BasicStrDup("open"));
    drawer.add_extra_presentation(BasicStrDup("closed"));
    drawer.add_extra_presentation(BasicStrDup());
    EXPECT_EQ(drawer.extra_presentations().size(), 3u);
    EXPECT_EQ(texts(drawer.presentations_names()), (std::vector<std::string>{"closed", "open"}));
}

TEST_F(ObjDataTest, KindsWithoutWriterWriteTheCommonPartFirst) {
    read("<obj0><name value=\"thing\"/><state_0><presentation file_name=\"p\"/></state_0>"
         "</obj0>");
    DynamicObjData dynamic;
    AnimatedObjData animated;
    CompoundObjData compound;
    // The three kinds read the same node. It has nothing specific to a kind, so only the common
    // part is filled.
    for (ObjData* data : std::vector<ObjData*>{&dynamic, &animated, &compound})
        data->read_xml(m_reader, "obj0", presentation_reader());
    for (ObjData* data : std::vector<ObjData*>{&dynamic, &animated}) {
        SCOPED_TRACE(typeid(*data).name());
        // Each kind gets a fresh document, so nodes left by one cannot satisfy the checks for the
        // next.
        XmlNodeReader document;
        // The common part goes into the document before the exception is raised, so a caller that
        // catches it is left with a partly written node. The name and the state are therefore
        // looked up after the raise.
        EXPECT_EQ(raised([&] { data->write_xml(document, "root/obj0", presentation_writer()); }),
                  "NOT IMPLEMENTED");
        auto name = document.find_node("root/obj0/name");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->attributes.at("value"), L"thing");
        EXPECT_NE(document.find_node("root/obj0/state_0/presentation"), nullptr);
    }
    // The compound kind differs from the other two: it logs a failed check and returns normally.
    // The log holds the text of the checked expression, so the expected string has to match it to
    // the letter.
    XmlNodeReader document;
    compound.write_xml(document, "root/obj0", presentation_writer());
    EXPECT_NE(document.find_node("root/obj0/name"), nullptr);
    EXPECT_TRUE(logged("EXPECT: M_NOT_IMPLEMENTED;//!!!!")) << m_log.text();
}

TEST_F(ObjDataTest, SetupFillsOnlyARecordWithoutStates) {
    StaticObjData one;
    // The first argument is the record's name and the second the presentation of its single state.
    // The overload below takes a list and makes one state per id, in the same order.
    one.setup(BasicStrDup("mask_3"), BasicStrDup("mask_3"));
    EXPECT_EQ(one.name.str(), "mask_3");
    EXPECT_EQ(state_names(one), (std::vector<std::string>{"mask_3"}));
    EXPECT_TRUE(one.states[0].reactions.empty());

    StaticObjData several;
    several.setup(BasicStrDup("lamp"), {BasicStrDup("off"), BasicStrDup("on")});
    EXPECT_EQ(state_names(several), (std::vector<std::string>{"off", "on"}));
    // This has to come before the refused calls, because they write their failed checks to the
    // same log.
    EXPECT_FALSE(logged("EXPECT")) << m_log.text();

    // Both overloads are tried on a record that already has states, and neither may replace or
    // extend them.
    several.setup(BasicStrDup("other"), BasicStrDup("x"));
    several.setup(BasicStrDup("other"), {BasicStrDup("y")});
    EXPECT_TRUE(logged("EXPECT: states.empty()")) << m_log.text();
    // The name is set before the check; the states stay as they were.
    EXPECT_EQ(several.name.str(), "other");
    EXPECT_EQ(state_names(several), (std::vector<std::string>{"off", "on"}));
}

TEST_F(ObjDataTest, AStaticObjectComesBackFromItsFileWhole) {
    read_fixture("static.xml");
    StaticObjData lamp;
    lamp.read_xml(m_reader, "obj1", presentation_reader());
    // Emptied on purpose: a reader that took an empty value for a missing one would bring back
    // "Others".
    lamp.group = "";
    // Reactions with data of their own on both states.
    read("<r><event type=\"lighting_changed\" lighting_is_on=\"false\"/>"
         "<action type=\"tooltip\" lang_xml_path=\"tips/lamp\" position=\"3;4\"/></r>");
    logic::ObjReaction reaction;
    ASSERT_TRUE(reaction.read_xml(m_reader, "r"));
    // The first state keeps the reaction from the fixture and the second gets one with data in
    // both its event and its action, so the file carries different reaction types.
    lamp.states[1].reactions.push_back(reaction);
    m_presentations[BasicStrDup("lamp_on")]->keys.insert("glass");

    XmlNodeReader document;
    lamp.write_xml(document, "root/obj0", presentation_writer());
    ASSERT_TRUE(document.save("level/lamp_objs.xml"));
    // An empty group is written as an empty value.
    auto group = document.find_node("root/obj0/group");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->attributes.at("value"), L"");

    // The copy keeps the presentations as they were written. After the clear, whatever is in
    // m_presentations can only come from reading the saved file.
    auto written = m_presentations;
    m_presentations.clear();
    ASSERT_TRUE(m_reader.load("level/lamp_objs.xml"));
    StaticObjData back;
    back.read_xml(m_reader, "obj0", presentation_reader());
    EXPECT_EQ(back.name, lamp.name);
    EXPECT_EQ(back.group, "");
    EXPECT_EQ(back.item, lamp.item);
    EXPECT_EQ(back.randomable, lamp.randomable);
    ASSERT_EQ(state_names(back), state_names(lamp));
    for (std::size_t i = 0; i < lamp.states.size(); ++i) {
        const auto& id = lamp.states[i].presentation_name;
        ASSERT_EQ(m_presentations.count(id), 1u);
        // Compares the presentations by value, including the key "glass" added before the save.
        EXPECT_EQ(*m_presentations[id], *written[id]);
        ASSERT_EQ(back.states[i].reactions.size(), lamp.states[i].reactions.size());
        for (std::size_t k = 0; k < lamp.states[i].reactions.size(); ++k) {
            const auto& a = back.states[i].reactions[k];
            const auto& b = lamp.states[i].reactions[k];
            EXPECT_EQ(a.event.type(), b.event.type());
            EXPECT_EQ(a.action.type(), b.action.type());
            // Either both events have data or neither does. The guard below keeps a mismatch from
            // turning into a null dereference after the failure has been recorded.
            EXPECT_EQ(a.event.data() != nullptr, b.event.data() != nullptr);
            if (a.event.data() && b.event.data()) {
                EXPECT_TRUE(a.event.data()->matches(*b.event.data()));
            }
        }
    }
    // The loop compares actions by type alone, so their data is checked here against the literal
    // values. The position "3;4" comes back as the point (3, 4).
    auto tooltip = back.states[1].reactions[0].action.data<logic::ObjActionTooltip>();
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(tooltip->position, zorva::math::Point2<int>(3, 4));
    EXPECT_EQ(tooltip->lang_xml_path, "tips/lamp");
    EXPECT_EQ(back.states[0].reactions[0].action.data<logic::ObjActionSetState>()->state_index, 1);
}

TEST_F(ObjDataTest, AStateWithoutPresentationIsReportedWhenWritten) {
    StaticObjData box;
    // One state with an empty presentation id and no reactions.
    box.states.push_back({BasicStrDup(), {}});
    XmlNodeReader document;
    box.write_xml(document, "root/obj0", presentation_writer());
    // The check logs and writing continues: the state gets no presentation node but still gets its
    // reactions node, even though the list is empty.
    EXPECT_TRUE(logged("EXPECT: !presentation_name.empty()")) << m_log.text();
    EXPECT_EQ(document.find_node("root/obj0/state_0/presentation"), nullptr);
    EXPECT_NE(document.find_node("root/obj0/state_0/reactions"), nullptr);
}

TEST_F(ObjDataTest, AnimatedStepsInTheObjectStream) {
    AnimatedObjStates states;
    // The first step fills every field, with a negative delta and a non-zero limitation. The
    // second leaves all but the presentation at empty or zero, so both extremes pass through the
    // stream.
    states.states = {
        {BasicStrDup("crack"),
         "crack.a3d",
         1.5f,
         BasicStrDup("chick"),
         {1, -2},
         logic::ObjNewLimitation::disable_parent},
        {BasicStrDup("open"), "", 0, BasicStrDup(), {}, logic::ObjNewLimitation::none}};
    states.current_index = 1;
    zorva::io::MemBuf buffer;
    zorva::io::OStream out(&buffer);
    states.write(out);
    const std::string v0(1, '\0');
    // A step is a version byte, the presentation, the animation file, the time, the new object's
    // name, the delta as two floats, and the limitation as a 32-bit number: 1 for disable_parent
    // and 0 for none.
    const std::string step0 = v0 + Bytes().name("crack").name("crack.a3d").str() + f32(1.5f) +
                              Bytes().name("chick").str() + f32(1) + f32(-2) + Bytes().u32(1).str();
    const std::string step1 = v0 + Bytes().name("open").name("").str() + f32(0) +
                              Bytes().name("").str() + f32(0) + f32(0) + Bytes().u32(0).str();
    // The list has a version byte of its own, then the count, the steps and finally the current
    // index.
    EXPECT_EQ(zorva::testing::contents(buffer),
              v0 + Bytes().u32(2).str() + step0 + step1 + Bytes().u32(1).str());

    zorva::io::IStream in(&buffer);
    AnimatedObjStates back;
    back.read(in);
    EXPECT_TRUE(in.good());
    EXPECT_EQ(back, states);
    ASSERT_NE(back.current_state(), nullptr);
    EXPECT_EQ(back.current_state()->presentation.str(), "open");

    // The count behind the marker -2; a stored index outside the steps is kept, and the checked
    // accessor answers none for it.
    zorva::io::MemBuf marked;
    zorva::testing::fill(marked, "\x01" + Bytes().u32(0xFFFFFFFE).u32(2).str() + step0 + step1 +
                                     Bytes().u32(5).str());
    zorva::io::IStream marked_in(&marked);
    // back still holds the two steps from the first read. Ending up with two rather than four
    // shows that a read replaces the list.
    back.read(marked_in);
    EXPECT_TRUE(marked_in.good());
    EXPECT_EQ(back.states, states.states);
    EXPECT_EQ(back.current_index, 5);
    EXPECT_EQ(back.current_state(), nullptr);
    // The accessor checks the lower bound too, so the index of an empty list gives null even when
    // steps are present.
    back.current_index = -1;
    EXPECT_EQ(back.current_state(), nullptr);
}

TEST_F(ObjDataTest, AHugeStepCountKeepsTheStepsThereAndFailsTheStream) {
    AnimatedObjStates one;
    one.states = {{BasicStrDup("a"), "a.a3d", 1, BasicStrDup(), {}, logic::ObjNewLimitation::none}};
    zorva::io::MemBuf written;
    zorva::io::OStream out(&written);
    one.write(out);
    std::string bytes = zorva::testing::contents(written);
    // The count 1 becomes 0x7FFFFFFF; the index after the step is cut off.
    bytes.replace(1, 4, Bytes().u32(0x7FFFFFFF).str());
    bytes.resize(bytes.size() - 4);

    zorva::io::MemBuf buffer;
    zorva::testing::fill(buffer, bytes);
    zorva::io::IStream in(&buffer);
    // With exceptions switched off, the failure stays on the stream as a state that can be checked
    // after the read returns.
    in.exceptions(0);
    AnimatedObjStates back;
    back.read(in);
    EXPECT_TRUE(in.fail());
    // The first step was complete and is kept. The second has no bytes left, so the stream fails
    // there, long before the 2147483647 promised steps.
    EXPECT_EQ(back.states, one.states);
}

// A detached copy of the object data holds clones of the session's records, and a level's
// update goes back into the session's record through take_values.
TEST_F(ObjDataTest, ACloneHasEveryValueOfItsKindAndGivesThemBack) {
    read("<obj0><name value=\"lamp\"/><group value=\"Lights\"/><item value=\"true\"/>"
         "<presentation id=\"lamp\" file_name=\"lamp.png\"/></obj0>"
         "<obj1 change_state_sound=\"creak\" states_cyclic=\"false\" frame=\"0\">"
         "<name value=\"drawer\"/><randomable value=\"true\"/>"
         "<state_0><presentation file_name=\"closed\"/></state_0></obj1>"
         "<obj2><name value=\"bird\"/><state_0><presentation file_name=\"bird/sit.png\"/>"
         "</state_0><AnimatedObj><state0 animation_time=\"1.5\">"
         "<presentation file_name=\"bird/fly.png\"/></state0></AnimatedObj></obj2>"
         "<obj3><name value=\"cart\"/><state_0><presentation file_name=\"cart\"/></state_0>"
         "<CompoundObj><presentation file_name=\"cart_empty\"/><state0 item_obj_name=\"wheel\">"
         "<presentation file_name=\"cart_wheel\"/></state0></CompoundObj></obj3>");
    // The factories stand in the same order as obj0 to obj3 above. They are needed again later,
    // when an empty record of the same kind has to take the values.
    const std::vector<std::function<std::shared_ptr<ObjData>()>> kinds = {
        [] { return std::make_shared<StaticObjData>(); },
        [] { return std::make_shared<DynamicObjData>(); },
        [] { return std::make_shared<AnimatedObjData>(); },
        [] { return std::make_shared<CompoundObjData>(); },
    };
    std::vector<std::shared_ptr<ObjData>> records;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        records.push_back(kinds[i]());
        records.back()->read_xml(m_reader, "obj" + std::to_string(i), presentation_reader());
    }
    // The XML gives no extra presentation, so one is added by hand. Otherwise a clone that lost
    // this list would go unnoticed.
    std::static_pointer_cast<DynamicObjData>(records[1])
        ->add_extra_presentation(BasicStrDup("open"));

    for (std::size_t i = 0; i < records.size(); ++i) {
        const ObjData& original = *records[i];
        SCOPED_TRACE(original.name.str());
        // A static record has no fields of its own, hence the exception for index 0. For the
        // others an empty string would make the comparisons below prove nothing.
        ASSERT_FALSE(i > 0 && own_values(original).empty()) << "the kind's own fields are set";
        const std::shared_ptr<ObjData> clone = original.clone();
        ASSERT_NE(clone, nullptr);
        EXPECT_NE(clone.get(), &original);
        // typeid on a reference to a polymorphic object gives its dynamic type, so a clone cut
        // down to another class would be noticed.
        EXPECT_EQ(typeid(*clone), typeid(original));
        EXPECT_EQ(clone->kind, original.kind);
        EXPECT_EQ(common_values(*clone), common_values(original));
        EXPECT_EQ(own_values(*clone), own_values(original));

        // What is done to the clone stays the clone's.
        clone->group = "changed";
        // Each record was read with exactly one state, so the clone is left with none while the
        // original keeps its own.
        clone->states.pop_back();
        EXPECT_NE(common_values(original), common_values(*clone));

        // A record of the kind takes every value; one of another kind the common ones only.
        const std::shared_ptr<ObjData> same = kinds[i]();
        // The target starts empty and the source is the changed clone, so the match below can only
        // come from take_values, including the new group and the emptied state list.
        same->take_values(*clone);
        EXPECT_EQ(common_values(*same), common_values(*clone));
        EXPECT_EQ(own_values(*same), own_values(*clone));
        // The next record in the circle is of a different kind, and the last index wraps round to
        // the static one. A clone is used so that the records stay unchanged for the later rounds.
        const std::shared_ptr<ObjData> other = records[(i + 1) % records.size()]->clone();
        // Remembered before the transfer, since other is about to be changed in place.
        const std::string others_own = own_values(*other);
        other->take_values(*clone);
        EXPECT_EQ(common_values(*other), common_values(*clone));
        EXPECT_EQ(own_values(*other), others_own);
    }
}

} // namespace

// The level editor's lists, its marks over the level, the planes and the small commands, and the
// reaction kinds of the dialog, on the test field with "debug/@cheating" on.
#include "gui/editor/editor_fixture.h"

#include "Core/objdata/MaskData.h"
#include "Core/objdata/ObjsDataReader.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/editor/EditorInterface.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "gui/screen_data/ScreenDataLoader.h"
#include "logic/game/game/Game.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/DynamicObjData.h"
#include "logic/objdata/objects/StaticObjData.h"
#include "logic/objects/placement/Place.h"
#include "logic/objects/records/ObjActionData.h"
#include "logic/objects/records/ObjEventData.h"
#include "logic/objects/records/ObjReaction.h"
#include "lumo/input/Input.h"
#include "lumo/input/events.h"
#include "platform/testing/ScriptedAnswers.h"
#include "platform/win32/keys.h"
#include "platform/win32/message_box.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using Mode = gui::EditorInterface::ObjEditMode;
using zorva::BasicStrDup;
using EditorListsTest = gui_test::EditorTest;

// Colours are packed as 0xRRGGBB with red in the high byte and no alpha bits. They are compared
// with pixel() for equality, so both sides must keep to that form.
constexpr std::uint32_t k_white = 0xFFFFFF;
constexpr std::uint32_t k_black = 0x000000;
constexpr std::uint32_t k_red = 0xFF0000;
constexpr std::uint32_t k_green = 0x00FF00;
constexpr std::uint32_t k_blue = 0x0000FF;

// Fills in the two fields that a list row is made from: the group becomes the row's label and the
// name its second part, so group "b" with name "x" gives the row {"b", "x"}.
template <class T>
std::shared_ptr<T> obj(const std::string& group, const std::string& name) {
    auto data = std::make_shared<T>();
    data->group = group;
    data->name = BasicStrDup(name);
    return data;
}

TEST_F(EditorListsTest, ObjectListsSortByLabelAndRebuildOnlyWhenTheReaderMoved) {
    gui::EditorInterface& editor = editing();
    gui::EditorDialogData& record = *editor.bind_dialog_commands();
    int refreshes = 0;
    // Counts the refreshes. One frame may rebuild several lists, yet the counter must go up by one
    // per frame that rebuilt something, not by one per list.
    record.refresh_dialog = [&refreshes] { ++refreshes; };

    // A manager of its own: the handle differs, so the next frame rebuilds.
    auto manager = std::make_shared<logic::ObjsDataManager>();
    // The records go in unsorted, as b/x, a/z, a/y, so the expected order can only come from the
    // sort. The map is keyed by name, so the names must differ even across groups.
    for (const auto& data :
         {obj<logic::StaticObjData>("b", "x"), obj<logic::StaticObjData>("a", "z"),
          obj<logic::StaticObjData>("a", "y")})
        manager->data()->objs[data->name] = data;
    // Put in group "a" so that, if dynamic objects were let through, this one would stand between
    // "<empty>" and "y" and break the comparison below.
    const auto dynamic = obj<logic::DynamicObjData>("a", "door");
    manager->data()->objs[dynamic->name] = dynamic;
    m_desktop->objs_data_manager() = manager;
    editor.update(0.0f);
    EXPECT_EQ(refreshes, 1);
    // The order is by bytes: '<' is 0x3C and 'a' is 0x61, so "<empty>" comes first through sorting
    // alone.
    const std::vector<gui::EditorDialogData::TextPair> objects = {
        {"<empty>", "<empty>"}, {"a", "y"}, {"a", "z"}, {"b", "x"}};
    EXPECT_EQ(record.m_objects_list, objects) << "no dynamic object, \"<empty>\" sorted in";
    // The list of static objects has the same rows without "<empty>", hence the copy that starts
    // one element later.
    EXPECT_EQ(record.m_static_objects_list,
              std::vector<gui::EditorDialogData::TextPair>(objects.begin() + 1, objects.end()));
    // The selection is an index into the list, so it is expected to be cleared by a rebuild, which
    // may put another object at the same index.
    EXPECT_EQ(record.m_selected_object, -1);

    // Nothing moved: no rebuild, no refresh.
    record.m_selected_object = 2;
    // The 2 set above works as a marker: a rebuild in this frame would put the selection back to
    // -1. The three calls after it answer false when their list is already up to date.
    editor.update(0.0f);
    EXPECT_FALSE(editor.rebuild_objects_list());
    EXPECT_FALSE(editor.rebuild_static_objects_list());
    EXPECT_FALSE(editor.rebuild_presentations_list());
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(record.m_selected_object, 2);

    // An object added through the reader moves its counter: one rebuild, one refresh.
    m_desktop->objs_data_manager() =
        std::make_shared<logic::ObjsDataManager>(m_desktop->objs_data_reader().objs_data_manager());
    // The manager made from the reader's own is a new handle, so this frame rebuilds once more and
    // brings the count to 2. That is the baseline for the next step, which has to differ by the
    // counter alone.
    editor.update(0.0f);
    ASSERT_EQ(refreshes, 2);
    m_desktop->objs_data_reader().add_level_obj_data("levels/field_objs.xml",
                                                     obj<logic::StaticObjData>("c", "added"));
    // Two frames follow one added object. The first sees the moved counter and rebuilds, the
    // second must find nothing new, so the count ends at 3 and not at 4.
    editor.update(0.0f);
    editor.update(0.0f);
    EXPECT_EQ(refreshes, 3);
    EXPECT_EQ(record.m_objects_list.back(), gui::EditorDialogData::TextPair("c", "added"));
}

TEST(EditorLabelNameLess, ComparesTheLabelThenTheNameByteWise) {
    // The label decides first, although "z" is greater than "a" in the names; only equal labels
    // let the names decide.
    EXPECT_TRUE(gui::label_name_less({"a", "z"}, {"b", "a"}));
    EXPECT_TRUE(gui::label_name_less({"a", "y"}, {"a", "z"}));
    // Equal pairs must compare false both ways, since std::sort needs a strict weak ordering and
    // has undefined behaviour without one.
    EXPECT_FALSE(gui::label_name_less({"a", "y"}, {"a", "y"}));
    EXPECT_TRUE(gui::label_name_less({"B", "x"}, {"a", "x"})) << "byte-wise";
}

TEST_F(EditorListsTest, DialogsListHoldsTheCampaignLevelsThenTheDialogFiles) {
    // The files are written before the editor is opened, because nothing later in the test asks
    // for the list to be built again.
    const std::filesystem::path dialogs = program() / "data/logic/levels/dialogs";
    std::filesystem::create_directories(dialogs);
    std::ofstream(dialogs / "intro.xml") << "<dialog/>\n";
    // A file with another extension in the same directory, which must not end up as the last entry
    // of the list.
    std::ofstream(dialogs / "notes.txt") << "not a dialog\n";
    gui::EditorInterface& editor = editing();
    const gui::EditorDialogData& record = *editor.bind_dialog_commands();
    ASSERT_FALSE(record.m_level_names.empty());
    // An entry for a dialog file is "/dialogs/" and the file's name without its extension, so
    // intro.xml gives "/dialogs/intro".
    EXPECT_EQ(record.m_level_names.back(), "/dialogs/intro");
    EXPECT_EQ(
        std::count(record.m_level_names.begin(), record.m_level_names.end(), "/dialogs/intro"), 1);
    EXPECT_GT(record.m_level_names.size(), 1u) << "the campaign's levels come first";
    // With a start position of 0, rfind can match at index 0 only, so a result other than 0 means
    // that the first entry does not begin with "/dialogs/".
    EXPECT_NE(record.m_level_names.front().rfind("/dialogs/", 0), 0u);
    EXPECT_EQ(record.m_selected_level, -1);
}

TEST_F(EditorListsTest, ShadowsListStartsEmptyAndSelectsTheFirstOfEqualNames) {
    gui::EditorInterface& editor = editing();
    gui::EditorDialogData& record = *editor.bind_dialog_commands();
    editor.rebuild_shadows_list();
    ASSERT_FALSE(record.m_shadows_list.empty());
    EXPECT_EQ(record.m_shadows_list.front(), "<empty>");
    record.m_shadows_list = {"<empty>", "s1", "s2", "s1"};
    record.refresh_dialog = nullptr; // as without the dialog
    // Calling an empty std::function throws std::bad_function_call, so the selection has to be
    // made without calling refresh_dialog.
    EXPECT_NO_THROW(editor.select_shadow_in_list("s1", true)) << "no dialog installed";
    // The name "s1" stands at 1 and again at 3; the search stops at the first, so the result is 1.
    EXPECT_EQ(record.m_selected_shadow, 1);
    // An unknown name clears the selection to -1 instead of leaving the former 1 in place.
    editor.select_shadow_in_list("none", false);
    EXPECT_EQ(record.m_selected_shadow, -1);
}

TEST_F(EditorListsTest, PlacesAreDrawnOnTheirPlaneWithTheSelectionOutlined) {
    gui::EditorInterface& editor = editing();
    // A place without an object name still gets its mark, so the bar has to show up in blue below.
    place_of(editor, "bar").m_obj_creation_data.obj_name = BasicStrDup();
    // The box's position on another plane is not drawn.
    place_of(editor, "box").m_obj_creation_data.positions[0].m_plane = 1;
    select(editor, "ring");
    const auto image = drawn(editor);
    // The picture is kept for a look by eye. The test itself only needs the write to succeed and
    // judges the drawing by the pixels below.
    EXPECT_TRUE(gui_test::write_look_picture("editor_places_marks.png", image->GetBits(),
                                             image->get_width(), image->get_height()));
    // The ring at (300, 300): a red square of side 6 from 297 to 302.
    for (const auto& [x, y, colour] :
         std::vector<std::tuple<int, int, std::uint32_t>>{{297, 297, k_red},
                                                          {302, 302, k_red},
                                                          {296, 300, k_white},
                                                          {303, 300, k_white},
                                                          {295, 300, k_black},
                                                          {304, 300, k_black}, // the outline
                                                          {300, 295, k_black},
                                                          {300, 304, k_black},
                                                          {294, 300, k_white},
                                                          {147, 547, k_blue},
                                                          {152, 552, k_blue},
                                                          {153, 550, k_white}, // the bar, no object
                                                          {600, 200, k_white}}) { // the box
        // Puts both coordinates into one number for the failure message: x 297 and y 302 are shown
        // as 297302.
        SCOPED_TRACE(x * 1000 + y);
        // A mark runs from its point minus 3 to its point plus 2, so the bar at (150, 550) covers
        // 147 to 152 across. Around the selected ring follows one free pixel at 296 and 303, then
        // an outline one pixel wide at 295 and 304; 294 is white again.
        EXPECT_EQ(pixel(image, x, y), colour);
    }
}

TEST_F(EditorListsTest, EditShapeDrawsTheFourEdgesInTheirColours) {
    gui::EditorInterface& editor = editing();
    editor.set_obj_edit_mode(Mode::edit_shape);
    select(editor, "ring");
    logic::Place& ring = place_of(editor, "ring");
    ring.m_obj_creation_data.obj_name = BasicStrDup(); // no anchor offset
    // A reference into the place itself, so that the corners set next are what the editor draws.
    logic::ShapeQuad& shape = ring.m_obj_creation_data.positions[0].m_drawing_params;
    // Corners are offsets from the place's point. With the ring at (300, 300), corner 0 lands at
    // (260, 260) and corner 2 at (340, 340).
    shape.corner(0) = {-40, -40};
    shape.corner(1) = {40, -40};
    shape.corner(2) = {40, 40};
    shape.corner(3) = {-40, 40};
    const auto image = drawn(editor);
    EXPECT_TRUE(gui_test::write_look_picture("editor_shape_handles.png", image->GetBits(),
                                             image->get_width(), image->get_height()));
    // Edge k runs from corner k to the next one: edge 0 on top at y 260, edge 1 on the right at x
    // 340, edge 2 at the bottom at y 340, edge 3 on the left at x 260. The points lie between the
    // corners and the middles, clear of the handles.
    EXPECT_EQ(pixel(image, 280, 260), k_white) << "edge 0, on a white ground: not black";
    EXPECT_EQ(pixel(image, 340, 320), k_red);
    EXPECT_EQ(pixel(image, 320, 340), k_green);
    EXPECT_EQ(pixel(image, 260, 320), k_blue);
    // The handle reaches at least 2 pixels out from its centre: the corner is at (260, 260), and
    // the middle of the top edge, checked next, is at (300, 260).
    EXPECT_EQ(pixel(image, 258, 258), k_black) << "the corner's handle";
    EXPECT_EQ(pixel(image, 298, 258), k_black) << "the edge middle's handle";
}

TEST_F(EditorListsTest, AMissingParentIsAskedAboutOncePerEditSession) {
    gui::EditorInterface& editor = editing();
    logic::Place& ring = place_of(editor, "ring");
    ring.m_obj_creation_data.parent_id = "nowhere";
    win::testing::MessageBoxScript boxes;
    // One answer is enough for ten frames, since the question may come up in the first frame only
    // and the No must be remembered for the rest.
    boxes.answer(win::IDNO);
    std::shared_ptr<Lumo::MemoryImage> image;
    for (int frame = 0; frame < 10; ++frame)
        image = drawn(editor);
    EXPECT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(ring.m_obj_creation_data.parent_id, "nowhere") << "No keeps the parent";
    // A place whose parent is not found is not dropped from the drawing; its mark stays at the
    // ring's own point.
    EXPECT_EQ(pixel(image, 300, 300), k_red) << "drawn at its first position";
}

TEST_F(EditorListsTest, OutsideEditModeDrawOnlyRecordsTheMouse) {
    gui::EditorInterface& editor = editing();
    press(win::VK_F4);
    // The press of F4 has left edit mode. This is asserted because the white pixels below mean
    // something only in that case.
    ASSERT_EQ(m_desktop->game().marking_mode(), 0);
    move_mouse(300, 300);
    const auto image = drawn(editor);
    // This is the ring's point, which carries a red mark in edit mode, so white here shows that no
    // marks were drawn, even with the mouse over them.
    EXPECT_EQ(pixel(image, 300, 300), k_white);
    EXPECT_EQ(pixel(image, 600, 500), k_white);
}

TEST_F(EditorListsTest, PlanesAreBoundedAndThePanelGoesToEitherEdge) {
    gui::EditorInterface& editor = editing();
    const std::size_t planes = m_desktop->game().level_marking_data().planes().size();
    for (int i = 0; i < 3; ++i)
        press(win::VK_OEM_PLUS);
    // The index stops at the last plane. With two planes, three presses end at 1. The empty case
    // is treated apart because planes - 1 on an unsigned 0 would wrap round to a huge number.
    EXPECT_EQ(editor.plane_index(), planes > 0 ? std::min<std::size_t>(planes - 1, 3) : 0u)
        << "without a description the index stays 0";
    // Five presses down are more than the three taken up, so the surplus ones have to stop at 0.
    for (int i = 0; i < 5; ++i)
        press(win::VK_OEM_MINUS);
    EXPECT_EQ(editor.plane_index(), 0u);

    // The panel's width decides its place at the right edge: on a screen 1024 wide, a panel of 200
    // starts at x 824.
    editor.set_dimensions({200, 300});
    press(win::VK_F7);
    EXPECT_EQ(editor.position().x, 1024 - 200);
    EXPECT_TRUE(editor.visible());
    press(win::VK_F5);
    EXPECT_EQ(editor.position().x, 0);
}

TEST_F(EditorListsTest, OpenSelectedLevelChoosesNothingOutsideTheListOrTheRunningLevel) {
    gui::EditorInterface& editor = editing();
    gui::EditorDialogData& record = *editor.bind_dialog_commands();
    const std::string running = m_desktop->level_path_info().path();
    const std::size_t count = record.m_level_names.size();
    ASSERT_GT(count, 0u);
    // The two indices just outside the valid range of 0 to count - 1: nothing selected, and one
    // past the last.
    for (const std::int32_t index : {-1, static_cast<std::int32_t>(count)}) {
        SCOPED_TRACE(index);
        record.m_selected_level = index;
        // The command reports success although it opens nothing. The frames run by settle() give a
        // wrongly started change of level time to show before the path is compared.
        EXPECT_TRUE(record.run_command(0));
        settle();
        EXPECT_EQ(m_desktop->level_path_info().path(), running);
    }
}

TEST(EditorReactionKinds, EachKindGetsDataOfItsClass) {
    struct EventCase {
        // Held as a plain int so that the table can also name values outside the known kinds, such
        // as -1 and 8; the cast to the enum is made at the call.
        int kind;
        // A plain function pointer is enough, because lambdas without captures convert to one.
        bool (*is)(const logic::ObjEventData*);
    };
    const auto none = [](const logic::ObjEventData* d) { return d == nullptr; };
    // Only kinds 5, 6 and 7 carry data. The neighbours 4 and 8 are in the table to fix both ends
    // of that range, and each of them must give null.
    const EventCase events[] = {
        {-1, none},
        {0, none},
        {4, none},
        {5,
         [](const logic::ObjEventData* d) {
             return dynamic_cast<const logic::ObjEventLightingChanged*>(d) != nullptr;
         }},
        {6,
         [](const logic::ObjEventData* d) {
             return dynamic_cast<const logic::ObjEventTaskElementComplete*>(d) != nullptr;
         }},
        {7,
         [](const logic::ObjEventData* d) {
             return dynamic_cast<const logic::ObjEventMiniGameComplete*>(d) != nullptr;
         }},
        {8, none},
    };
    for (const EventCase& c : events) {
        SCOPED_TRACE(c.kind);
        // The returned pointer owner is a temporary that lives until the end of this expression,
        // so the raw pointer from get() must be examined inside it and not stored.
        EXPECT_TRUE(c.is(gui::default_event_data(static_cast<logic::ObjEventId>(c.kind)).get()));
    }
    struct ActionCase {
        int kind;
        bool (*is)(const logic::ObjActionData*);
    };
    const auto no_action = [](const logic::ObjActionData* d) { return d == nullptr; };
    // Unlike the events, the action kinds have data from 0 on: each of 0 to 5 has a class of its
    // own, and -1 and 6 give null.
    const ActionCase actions[] = {
        {-1, no_action},
        {0,
         [](const logic::ObjActionData* d) {
             return dynamic_cast<const logic::ObjActionSetState*>(d) != nullptr;
         }},
        {1,
         [](const logic::ObjActionData* d) {
             return dynamic_cast<const logic::ObjActionData_CursorType*>(d) != nullptr;
         }},
        {2,
         [](const logic::ObjActionData* d) {
             return dynamic_cast<const logic::ObjActionTooltip*>(d) != nullptr;
         }},
        {3,
         [](const logic::ObjActionData* d) {
             return dynamic_cast<const logic::ObjActionDataCompoundSetPart*>(d) != nullptr;
         }},
        {4,
         [](const logic::ObjActionData* d) {
             return dynamic_cast<const logic::ObjActionData_PlaySound*>(d) != nullptr;
         }},
        {5,
         [](const logic::ObjActionData* d) {
             return dynamic_cast<const logic::ObjActionData_RunMiniGame*>(d) != nullptr;
         }},
        {6, no_action},
    };
    for (const ActionCase& c : actions) {
        SCOPED_TRACE(c.kind);
        EXPECT_TRUE(c.is(gui::default_action_data(static_cast<logic::ObjActionId>(c.kind)).get()));
    }
}

TEST_F(EditorListsTest, ReactionKindsPutFreshDefaultData) {
    gui::EditorInterface& editor = editing();
    const gui::EditorDialogData& record = *editor.bind_dialog_commands();
    logic::ObjReaction reaction;
    record.set_reaction_event(reaction, logic::ObjEventId::lighting_changed);
    ASSERT_TRUE(std::dynamic_pointer_cast<logic::ObjEventLightingChanged>(reaction.event.data()));
    record.set_reaction_action(reaction, logic::ObjActionId::tooltip);
    auto tooltip = std::dynamic_pointer_cast<logic::ObjActionTooltip>(reaction.action.data());
    ASSERT_TRUE(tooltip);
    // Moves the value off its default of -1, so that a record which was reused can be told from a
    // fresh one below.
    tooltip->times_num = 4;

    // A click carries no data, so the record left by lighting_changed has to go along with the
    // kind.
    record.set_reaction_event(reaction, logic::ObjEventId::click);
    EXPECT_EQ(reaction.event.type(), logic::ObjEventId::click);
    EXPECT_FALSE(reaction.event.data());
    EXPECT_EQ(reaction.action.data(), tooltip) << "the action is left as it was";

    // Choosing the same kind again is not skipped: it throws the edited record away and puts a new
    // one with defaults in its place.
    record.set_reaction_action(reaction, logic::ObjActionId::tooltip);
    const auto fresh = std::dynamic_pointer_cast<logic::ObjActionTooltip>(reaction.action.data());
    ASSERT_TRUE(fresh);
    // Compares the pointers. The old record is still held by tooltip, so its address cannot have
    // been given to the new one.
    EXPECT_NE(fresh, tooltip);
    EXPECT_EQ(fresh->times_num, -1);
    EXPECT_EQ(reaction.event.type(), logic::ObjEventId::click) << "the event is left as it was";

    // Nine is a kind without data on both sides: the number is stored as it is and the data
    // becomes null.
    record.set_reaction_event(reaction, static_cast<logic::ObjEventId>(9));
    record.set_reaction_action(reaction, static_cast<logic::ObjActionId>(9));
    EXPECT_EQ(static_cast<int>(reaction.event.type()), 9);
    EXPECT_EQ(static_cast<int>(reaction.action.type()), 9);
    EXPECT_FALSE(reaction.event.data());
    EXPECT_FALSE(reaction.action.data());

    logic::ObjState state;
    // Dropping from an empty list must do nothing, since pop_back on an empty vector is undefined.
    record.drop_last_reaction(state);
    EXPECT_TRUE(state.reactions.empty());
    state.reactions.resize(2);
    // Marks the second reaction, so that the none left over at the end shows the last one was
    // dropped and not the first.
    state.reactions[1].event = logic::ObjEvent(logic::ObjEventId::take);
    record.drop_last_reaction(state);
    ASSERT_EQ(state.reactions.size(), 1u);
    EXPECT_EQ(state.reactions[0].event.type(), logic::ObjEventId::none);
}

} // namespace

namespace {

TEST_F(EditorListsTest, TheUndoHistoryIsDroppedWhenAnotherLevelOpens) {
    put_field_in_mode("meadow", "by_title");
    gui::EditorInterface& editor = editing();
    set_config("debug/@fast_level_loading", "true");
    select(editor, "box");
    // Deleting takes a snapshot first, which gives the history something that could leak into the
    // next level.
    editor.delete_selected_place();
    ASSERT_TRUE(editor.places().can_undo());
    press(win::VK_F4);

    m_desktop->change_level(gui::LevelPathInfo(BasicStrDup("0;2"), "meadow"));
    // The change needs frames to happen: one step takes it up, the loader is then started by hand,
    // and further steps run until the level reports that it has started.
    step();
    zorva::game::screen_data_loader()->start_next();
    ASSERT_TRUE(step_until([&] { return m_desktop->level_started(); }));
    ASSERT_EQ(m_desktop->level_path_info().name(), "meadow");
    ASSERT_TRUE(m_desktop->editor());
    press(win::VK_F4);
    // Fetched from the desktop again, so that the test does not depend on the former reference
    // outliving the change of level.
    gui::EditorInterface& again = *m_desktop->editor();
    EXPECT_FALSE(again.places().can_undo()) << "the field's snapshots are not the meadow's";
    EXPECT_EQ(again.places().places().size(), std::size(gui_test::k_field_places));
    // The meadow has all its places, the box included, so the deletion made in the field did not
    // travel along. The undo after it has nothing to take back and must leave the count alone.
    again.undo();
    EXPECT_EQ(again.places().places().size(), std::size(gui_test::k_field_places));
}

TEST_F(EditorListsTest, ThePaintBrushWalksTheSegmentFromTheLastFrame) {
    gui::EditorInterface& editor = editing();
    gui::EditorDialogData& record = *editor.bind_dialog_commands();
    zorva::game::core::ObjsDataReader& reader = m_desktop->objs_data_reader();
    // A mask over a white picture of 100 by 100 at the screen's origin, named as the ring.
    auto picture = std::make_shared<Lumo::MemoryImage>();
    picture->Create(100, 100);
    // The handle takes over the raw pointer from new, and the reader is then given the same mask,
    // so the cells read through this handle are the ones the brush changes.
    zorva::RefHandle<zorva::game::core::MaskData> mask(
        new zorva::game::core::MaskData("ring", {0, 0}, picture, {0, 0}));
    reader.add_mask_data(mask);
    mask->expand();
    select(editor, "ring");
    editor.set_obj_edit_mode(Mode::paint_mask);
    record.m_brush_size = 3;
    editor.show_at_right(); // the panel off the picture
    // Counts the cells with any coverage. A cell is found at row * 100 + column, so (12, 10) is
    // cell 1012.
    const auto painted = [&] {
        int cells = 0;
        for (const std::uint8_t alpha : mask->alphas())
            cells += alpha != 0;
        return cells;
    };
    // Remembered before the first frame in paint mode, because the brush replaces it and must put
    // this value back at the end.
    const int cursor = screens().cursor();
    move_mouse(10, 10);
    // This frame also records (10, 10) as the last mouse position, which is where the next stroke
    // begins.
    drawn(editor);
    ASSERT_EQ(painted(), 0) << "no button held";
    EXPECT_EQ(screens().cursor(), 11) << "the brush's cursor";
    editor.on_select_press();
    move_mouse(15, 10);
    drawn(editor);
    const int row = painted();
    // From x 10 to x 15 there are six pixels with both ends counted; the width of the brush may
    // only add to that.
    EXPECT_GE(row, 6) << "every pixel of the 5-pixel segment";
    // A cell inside the segment, so that painting at its two ends alone is not taken for a full
    // stroke.
    EXPECT_NE(mask->alphas()[10 * 100 + 12], 0);
    editor.on_select_release();

    // The right button erases along its own segment; a zero-length one is one step.
    editor.on_context_press();
    drawn(editor);
    // The mouse has not moved since the last frame, so the eraser works at (15, 10) only. The cell
    // at x 11 stays painted, which shows that it did not go back along the painted stroke.
    EXPECT_EQ(mask->alphas()[10 * 100 + 15], 0);
    EXPECT_NE(mask->alphas()[10 * 100 + 11], 0);
    editor.on_context_release();
    editor.set_obj_edit_mode(Mode::edit_places);
    // The cursor is put back while drawing, so a frame is needed after the change of mode.
    drawn(editor);
    EXPECT_EQ(screens().cursor(), cursor) << "put back";
}

TEST_F(EditorListsTest, ANecessaryTitleIsOneEverySetAsksFor) {
    gui::EditorInterface& editor = editing();
    const gui::EditorDialogData& record = *editor.bind_dialog_commands();
    // The field plays by title: its titles are the objects' title keys.
    EXPECT_TRUE(record.is_necessary_title(BasicStrDup("objs/ring")));
    // A key that no object carries gives a plain false.
    EXPECT_FALSE(record.is_necessary_title(BasicStrDup("objs/none")));
}

} // namespace

// The level editor on the test field with "debug/@cheating" on: F4 into and out of edit mode,
// grabbing, adding and dragging places, the commands with undo and redo, and picking; and the
// faults of a held point, of renderers kept twice and of a place without a renderer.
#include "gui/level/desktop_fixture.h"

#include "Core/objdata/MaskData.h"
#include "Core/objdata/ObjsDataReader.h"
#include "framework/graphics/images/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/editor/EditorInterface.h"
#include "gui/renderers/objects/PlaceRenderer.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/game/game/Game.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/objects/placement/Place.h"
#include "logic/objects/records/DynObjInfo.h"
#include "lumo/input/Input.h"
#include "lumo/input/events.h"
#include "platform/core/codepage.h"
#include "platform/testing/ScriptedAnswers.h"
#include "platform/win32/keys.h"
#include "platform/win32/message_box.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using Mode = gui::EditorInterface::ObjEditMode;

class EditorInterfaceTest : public gui_test::DesktopTest {
protected:
    void TearDown() override {
        set_config("debug/@cheating", "false");
        DesktopTest::TearDown();
    }

    gui::GameDesktop& level(bool cheating = true) {
        start();
        set_config("debug/@cheating", cheating ? "true" : "false");
        return pushed_level("0;0");
    }
    // The field in edit mode: its places are the editor's.
    gui::EditorInterface& editing() {
        gui::GameDesktop& desktop = level();
        m_desktop_in_use = &desktop;
        EXPECT_TRUE(desktop.editor());
        press(win::VK_F4);
        EXPECT_EQ(desktop.game().marking_mode(), 1);
        return *desktop.editor();
    }
    bool press(int key) const {
        zorva::lumo::Input input;
        return m_desktop_in_use->handle(zorva::lumo::KeyPressEvent(input, key, false));
    }
    void left_press() const {
        m_desktop_in_use->handle(zorva::lumo::SelectPressEvent(screens().input()));
    }
    void left_release() const {
        m_desktop_in_use->handle(zorva::lumo::SelectReleaseEvent(screens().input()));
    }
    static logic::Place& place_of(gui::EditorInterface& editor, const std::string& name) {
        for (logic::Place& place : editor.places().places())
            if (place.m_obj_creation_data.obj_name.str() == name)
                return place;
        ADD_FAILURE() << name;
        return editor.places().places().front();
    }
    static void select(gui::EditorInterface& editor, const std::string& name) {
        logic::Place& wanted = place_of(editor, name);
        auto& places = editor.places().places();
        for (auto it = places.begin(); it != places.end(); ++it)
            if (&*it == &wanted)
                editor.select_place(it);
    }
    // The live place renderers in the desktop's list.
    std::size_t live_place_renderers() const {
        std::size_t count = 0;
        for (const auto& renderer :
             listed<gui::PlaceRenderer>(static_cast<const gui::GameDesktop&>(*m_desktop_in_use)))
            if (!renderer->is_finished())
                ++count;
        return count;
    }

    gui::GameDesktop* m_desktop_in_use = nullptr;
};

TEST_F(EditorInterfaceTest, WithoutCheatingThereIsNoEditorAndF4DoesNothing) {
    gui::GameDesktop& desktop = level(false);
    m_desktop_in_use = &desktop;
    EXPECT_EQ(desktop.editor(), nullptr);
    press(win::VK_F4);
    EXPECT_EQ(desktop.game().marking_mode(), 0);
}

TEST_F(EditorInterfaceTest, F4EntersWithoutTheFillingAndLeavesWithThePlacesInTheMarking) {
    gui::GameDesktop& desktop = level();
    m_desktop_in_use = &desktop;
    gui::EditorInterface& editor = *desktop.editor();
    ASSERT_TRUE(logic::view_of(desktop.game()).find_obj(zorva::BasicStrDup("ring")));
    press(win::VK_F4);
    EXPECT_TRUE(editor.visible());
    EXPECT_TRUE(editor.enabled());
    EXPECT_EQ(desktop.game().marking_mode(), 1);
    EXPECT_FALSE(logic::view_of(desktop.game()).find_obj(zorva::BasicStrDup("ring")))
        << "the filling is left out";
    ASSERT_EQ(editor.places().places().size(), std::size(gui_test::k_field_places));
    EXPECT_EQ(editor.place_renderers().size(), std::size(gui_test::k_field_places));
    EXPECT_EQ(live_place_renderers(), std::size(gui_test::k_field_places));
    EXPECT_EQ(editor.bind_dialog_commands()->m_places_list.size(),
              std::size(gui_test::k_field_places));

    // An edit, then F4 again: the marking has the editor's places, the renderers go.
    select(editor, "box");
    editor.delete_selected_place();
    press(win::VK_F4);
    EXPECT_EQ(desktop.game().marking_mode(), 0);
    EXPECT_FALSE(editor.visible());
    EXPECT_EQ(desktop.game().level_marking_data().places().size(), 2u);
    EXPECT_TRUE(editor.place_renderers().empty());
    EXPECT_EQ(live_place_renderers(), 0u);
    EXPECT_EQ(editor.first_selected_place(), nullptr);
}

TEST_F(EditorInterfaceTest, ALeftPressGrabsAPlaceWithinTheRadiusAndAlwaysTakesASnapshot) {
    gui::EditorInterface& editor = editing();
    struct Case {
        Mode mode;
        int x, y; // the ring lies at (300, 300)
        bool grabs;
    } const cases[] = {
        {Mode::edit_places, 306, 300, true},     // 6 pixels: the radius is never below 6
        {Mode::edit_places, 306, 301, false},    // 6.08 pixels
        {Mode::select_by_image, 380, 380, true}, // any distance
        {Mode::edit_shape, 340, 300, false},     // no handle, too far for the place
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x * 1000 + c.y);
        editor.set_obj_edit_mode(c.mode);
        select(editor, "ring");
        move_mouse(c.x, c.y);
        const std::size_t snapshots = editor.places().snapshot_count();
        editor.on_select_press();
        EXPECT_EQ(editor.holds_point(), c.grabs);
        EXPECT_EQ(editor.places().snapshot_count(), snapshots + 1);
        editor.on_select_release();
        EXPECT_FALSE(editor.holds_point());
    }
}

TEST_F(EditorInterfaceTest, EditShapeTriesTheHandlesInOrderWithinFivePixels) {
    gui::EditorInterface& editor = editing();
    editor.set_obj_edit_mode(Mode::edit_shape);
    select(editor, "ring");
    logic::Place& ring = place_of(editor, "ring");
    logic::ShapeQuad& shape = ring.m_obj_creation_data.positions[0].m_drawing_params;
    // A square of 8 around the point: corner 1 at (304, 296), the middle of edge 0-1 at
    // (300, 296).
    shape.corner(0) = {-4, -4};
    shape.corner(1) = {4, -4};
    shape.corner(2) = {4, 4};
    shape.corner(3) = {-4, 4};
    ring.m_obj_creation_data.obj_name = zorva::BasicStrDup(); // no anchor offset
    move_mouse(302, 296);                                     // 2 from both
    editor.on_select_press();
    EXPECT_TRUE(editor.holds_point());
    editor.on_select_release();
    move_mouse(309, 296); // 5 from corner 1, 9 from the edge middle, 10.3 from the point
    editor.on_select_press();
    EXPECT_FALSE(editor.holds_point());
}

TEST_F(EditorInterfaceTest, APressOnEmptyGroundAddsAPlaceAndADragMovesIt) {
    gui::EditorInterface& editor = editing();
    gui::GameDesktop& desktop = *m_desktop_in_use;
    const std::int32_t next_id = std::int32_t(std::size(gui_test::k_field_places));
    move_mouse(800, 600);
    left_press();
    ASSERT_EQ(editor.places().places().size(), std::size(gui_test::k_field_places) + 1);
    const logic::Place& added = editor.places().places().back();
    EXPECT_EQ(added.m_id, next_id);
    EXPECT_EQ(editor.first_selected_place(), &added);
    EXPECT_EQ(added.m_obj_creation_data.first_position().m_plane, 0);
    EXPECT_EQ(added.m_obj_creation_data.first_position().m_point,
              zorva::math::Point2<float>(800, 600));
    EXPECT_EQ(editor.place_renderers().count(&added), 1u);
    ASSERT_TRUE(editor.holds_point()) << "the new place is grabbed at once";

    move_mouse(840, 610);
    editor.update(0.0f);
    EXPECT_EQ(added.m_obj_creation_data.first_position().m_point,
              zorva::math::Point2<float>(840, 610));
    EXPECT_EQ(editor.bind_dialog_commands()->m_place_point, zorva::math::Point2<float>(840, 610));
    left_release();
    move_mouse(500, 500);
    editor.update(0.0f);
    EXPECT_EQ(added.m_obj_creation_data.first_position().m_point,
              zorva::math::Point2<float>(840, 610));
    static_cast<void>(desktop);
}

TEST_F(EditorInterfaceTest, CommandsUndoAndRedo) {
    gui::EditorInterface& editor = editing();
    gui::EditorDialogData& record = *editor.bind_dialog_commands();

    // Undo with nothing to undo does nothing.
    const std::vector<logic::Place> before(editor.places().places().begin(),
                                           editor.places().places().end());
    editor.undo();
    EXPECT_EQ(
        std::vector<logic::Place>(editor.places().places().begin(), editor.places().places().end()),
        before);

    // "<empty>" clears the object.
    record.m_objects_list = {{"<empty>", "<empty>"}, {"", "box"}};
    select(editor, "ring");
    record.m_selected_object = 0;
    ASSERT_TRUE(record.run_command(18));
    EXPECT_TRUE(editor.places().places().front().m_obj_creation_data.obj_name.empty());
    editor.undo();
    EXPECT_EQ(editor.places().places().front().m_obj_creation_data.obj_name.str(), "ring");
    editor.redo();
    EXPECT_TRUE(editor.places().places().front().m_obj_creation_data.obj_name.empty());
    EXPECT_EQ(live_place_renderers(), std::size(gui_test::k_field_places));

    // Delete takes the place and its renderer.
    select(editor, "box");
    const auto* box_renderer = editor.place_renderer(place_of(editor, "box")).get();
    press(win::VK_DELETE);
    EXPECT_EQ(editor.places().places().size(), std::size(gui_test::k_field_places) - 1);
    EXPECT_EQ(editor.place_renderers().size(), std::size(gui_test::k_field_places) - 1);
    m_desktop_in_use->update_renderers(0.0f);
    EXPECT_FALSE(listed(*m_desktop_in_use, box_renderer));
    press('Z');
    EXPECT_EQ(editor.places().places().size(), std::size(gui_test::k_field_places));

    // V pastes the copied shape into the selected place's first shape.
    select(editor, "bar");
    place_of(editor, "bar").m_obj_creation_data.positions[0].m_drawing_params.m_angle = 0.25f;
    press('C');
    select(editor, "box");
    press('V');
    EXPECT_EQ(place_of(editor, "box").m_obj_creation_data.positions[0].m_drawing_params.m_angle,
              0.25f);

    // E asks; No leaves every place as it was, Yes clears every flag.
    win::testing::MessageBoxScript boxes;
    boxes.answer(win::IDNO);
    boxes.answer(win::IDYES);
    press('E');
    for (const logic::Place& place : editor.places().places())
        EXPECT_TRUE(place.obj_everpresent());
    press('E');
    for (const logic::Place& place : editor.places().places())
        EXPECT_FALSE(place.obj_everpresent());
    ASSERT_EQ(boxes.requests().size(), 2u);
    EXPECT_EQ(boxes.requests()[0].text,
              win::utf8_to_cp1251("Обнулить всем точкам obj_everpresent ?"));

    // A shadow with no place selected: the box says so, nothing changes.
    boxes.clear();
    editor.select_place(editor.places().places().end());
    const std::size_t snapshots = editor.places().snapshot_count();
    record.add_shadow_from_image("nowhere.png");
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, win::utf8_to_cp1251("Точка не выбрана"));
    EXPECT_EQ(boxes.requests()[0].caption, "Error");
    EXPECT_EQ(editor.places().snapshot_count(), snapshots);
}

TEST_F(EditorInterfaceTest, PickingNearTheMousePrefersTheSelectionWithinTheRadiusOnly) {
    gui::EditorInterface& editor = editing();
    // The box moves next to the ring: ring at (300, 300), box at (304, 300).
    place_of(editor, "box").m_obj_creation_data.positions[0].m_point = {304, 300};
    // The selected ring 5 away is not preferred (radius 3): the nearest within 6 is the box.
    select(editor, "ring");
    move_mouse(305, 300);
    left_press();
    left_release();
    EXPECT_EQ(editor.first_selected_place(), &place_of(editor, "box"));
    // Halfway: the selected box within 3 wins over the ring first in the list.
    move_mouse(302, 300);
    left_press();
    left_release();
    EXPECT_EQ(editor.first_selected_place(), &place_of(editor, "box"));
    editor.select_place(editor.places().places().end());
    left_press();
    left_release();
    EXPECT_EQ(editor.first_selected_place(), &place_of(editor, "ring")) << "the first of equals";
    EXPECT_EQ(editor.places().places().size(), std::size(gui_test::k_field_places))
        << "no place added";
}

TEST_F(EditorInterfaceTest, HeldPointIsReleasedWhenUndoReplacesThePlaces) {
    gui::EditorInterface& editor = editing();
    select(editor, "ring");
    move_mouse(300, 300);
    left_press();
    ASSERT_TRUE(editor.holds_point());
    move_mouse(310, 300);
    editor.update(0.0f);
    press('Z'); // the button still down
    EXPECT_FALSE(editor.holds_point());
    move_mouse(350, 350);
    editor.update(0.0f);
    EXPECT_EQ(place_of(editor, "ring").m_obj_creation_data.positions[0].m_point,
              zorva::math::Point2<float>(300, 300));
}

TEST_F(EditorInterfaceTest, ReloadsKeepOneRendererPerPlace) {
    gui::EditorInterface& editor = editing();
    editor.reload_places();
    editor.reload_places();
    m_desktop_in_use->update_renderers(0.0f);
    EXPECT_EQ(live_place_renderers(), std::size(gui_test::k_field_places));
    EXPECT_EQ(
        listed<gui::PlaceRenderer>(static_cast<const gui::GameDesktop&>(*m_desktop_in_use)).size(),
        std::size(gui_test::k_field_places));
}

TEST_F(EditorInterfaceTest, APlaceWithoutARendererIsSkippedByThePickByImage) {
    gui::EditorInterface& editor = editing();
    editor.set_obj_edit_mode(Mode::select_by_image);
    // Inside the ring's picture (40 by 40 about its point), too far for the near pick.
    move_mouse(312, 312);
    left_press();
    left_release();
    ASSERT_EQ(editor.first_selected_place(), &place_of(editor, "ring"));
    editor.select_place(editor.places().places().end());
    editor.place_renderer(place_of(editor, "ring"))->detach();
    m_desktop_in_use->update_renderers(0.0f);
    EXPECT_NO_THROW(left_press());
    left_release();
    EXPECT_EQ(editor.first_selected_place(), nullptr);

    // The box's picture under the mouse as well: the pick goes on past the ring to the box, and
    // the ring is reported once.
    place_of(editor, "box").m_obj_creation_data.positions[0].m_point = {305, 305};
    m_desktop_in_use->update_renderers(0.0f);
    const zorva::testing::LogCapture log;
    EXPECT_NO_THROW(left_press());
    left_release();
    EXPECT_EQ(editor.first_selected_place(), &place_of(editor, "box"));
    EXPECT_EQ(log.count("PlaceRenderer expired"), 1u) << log.text();
}

// Edit mode drawn: every place shows its object's picture where the place puts it, the filling's
// objects gone; a deleted place's picture goes with it.
TEST_F(EditorInterfaceTest, EditModeShowsThePlacesPicturesAndADeletedPlaceLeavesNone) {
    gui::EditorInterface& editor = editing();
    gui::GameDesktop& desktop = *m_desktop_in_use;
    const auto pixel = [](const std::shared_ptr<Lumo::MemoryImage>& image, int x, int y) {
        return image->GetBits()[y * image->get_width() + x] & 0xFFFFFFu;
    };
    const auto ground = desktop.snapshot();
    const std::uint32_t empty = pixel(ground, 900, 100);
    desktop.update_renderers(0.0f);
    const auto shown = desktop.snapshot();
    EXPECT_TRUE(gui_test::write_look_picture("editor_edit_mode.png", shown->GetBits(),
                                             shown->get_width(), shown->get_height()));
    for (const gui_test::FieldPlace& place : gui_test::k_field_places) {
        SCOPED_TRACE(place.name);
        EXPECT_NE(pixel(shown, int(place.x) + 15, int(place.y) + 1), empty); // the ring is hollow
    }
    select(editor, "box");
    editor.delete_selected_place();
    desktop.update_renderers(0.0f);
    const auto deleted = desktop.snapshot();
    EXPECT_TRUE(gui_test::write_look_picture("editor_place_deleted.png", deleted->GetBits(),
                                             deleted->get_width(), deleted->get_height()));
    EXPECT_EQ(pixel(deleted, 601, 201), pixel(deleted, 900, 100));
    EXPECT_NE(pixel(deleted, 315, 301), pixel(deleted, 900, 100));
}

// A dynamic object's state taken from a place follows the place's first position and object;
// the desktop's own handler hears kind 76 once, and only when a state changed.
TEST_F(EditorInterfaceTest, TheDynamicObjectsStatesFollowTheirPlaces) {
    gui::EditorInterface& editor = editing();
    gui::GameDesktop& desktop = *m_desktop_in_use;
    const logic::Place& box = place_of(editor, "box");
    auto obj = std::make_shared<logic::DynamicObj>();
    obj->set_id("door_1");
    std::vector<logic::DynObjState> states(2);
    states[0].place_id = box.m_id;
    states[0].position = logic::Position(0, 0, {10.0f, 10.0f}, 1, true);
    states[1].position = logic::Position(0, 0, {20.0f, 20.0f}, 1, true); // no place
    obj->set_states(states);
    desktop.game().add_obj(obj);
    int reapplied = 0;
    listen(zorva::game::logic::k_dyn_objs_reapply,
           [&](zorva::game::logic::GameAction&) { ++reapplied; });

    editor.update(0.0f);
    ASSERT_EQ(obj->states().size(), 2u);
    EXPECT_EQ(obj->states()[0].position, box.m_obj_creation_data.first_position());
    EXPECT_EQ(obj->states()[0].presentation_name.str(), "box");
    EXPECT_EQ(obj->states()[1].position, states[1].position) << "a state of no place stays";
    EXPECT_EQ(reapplied, 1);
    editor.update(0.0f);
    EXPECT_EQ(reapplied, 1) << "nothing changed since";
}

// A dynamic object of the marking, "door", whose state takes the box's place: the sync changes
// the marking's record, which kind 76 gives the live door, so the live state keeps the place's
// point instead of getting the record's older one back; the marking file is written from the
// record.
TEST_F(EditorInterfaceTest, AMarkedDynamicObjectFollowsItsPlaceThroughItsRecord) {
    add_to_field("<dyn_obj0 id=\"door\"><state0 plane_index=\"0\" position=\"20;20\" "
                 "level=\"6\"><presentation file_name=\"box.png\"/></state0></dyn_obj0>");
    gui::EditorInterface& editor = editing();
    gui::GameDesktop& desktop = *m_desktop_in_use;
    logic::LevelMarkingData& marking = desktop.game().level_marking_data();
    ASSERT_EQ(marking.dyn_objs().size(), 1u);
    const std::shared_ptr<logic::DynamicObj> door = desktop.game().dyn_obj(std::string("door"));
    ASSERT_TRUE(door);
    logic::Place& box = place_of(editor, "box");
    marking.dyn_objs()[0].states[0].place_id = box.m_id;
    box.m_obj_creation_data.positions[0].m_point = {640, 250};
    int reapplied = 0;
    listen(zorva::game::logic::k_dyn_objs_reapply,
           [&](zorva::game::logic::GameAction&) { ++reapplied; });

    editor.update(0.0f);
    const logic::DynObjState& record = marking.dyn_objs()[0].states[0];
    EXPECT_EQ(record.position, box.m_obj_creation_data.first_position());
    EXPECT_EQ(record.presentation_name.str(), "box");
    ASSERT_EQ(door->states().size(), 1u);
    EXPECT_EQ(door->states()[0].position.m_point, zorva::math::Point2<float>(640, 250));
    EXPECT_EQ(door->states()[0].presentation_name.str(), "box");
    EXPECT_EQ(reapplied, 1);
    editor.update(0.0f);
    EXPECT_EQ(reapplied, 1) << "nothing changed since";
    EXPECT_EQ(door->states()[0].position.m_point, zorva::math::Point2<float>(640, 250));
}

// make_mask: a click near a place starts an empty mask over its picture, anchored at the selected
// place, which takes the mask as its object; without a selection or a place near the mouse
// nothing changes.
TEST_F(EditorInterfaceTest, MakeMaskStartsAMaskOverTheNearestPlacesPicture) {
    gui::EditorInterface& editor = editing();
    zorva::game::core::ObjsDataReader& reader = m_desktop_in_use->objs_data_reader();
    editor.set_obj_edit_mode(Mode::make_mask);
    const std::size_t snapshots = editor.places().snapshot_count();
    move_mouse(602, 201); // by the box's point (600, 200)
    editor.on_level_click();
    EXPECT_EQ(editor.places().snapshot_count(), snapshots) << "no place selected";

    select(editor, "bar");
    move_mouse(900, 100); // near no place
    editor.on_level_click();
    EXPECT_EQ(place_of(editor, "bar").m_obj_creation_data.obj_name.str(), "bar");

    move_mouse(602, 201);
    editor.on_level_click();
    EXPECT_EQ(editor.places().snapshot_count(), snapshots + 1);
    const zorva::RefHandle<zorva::game::core::MaskData> mask = reader.mask_data("mask_box_0");
    ASSERT_TRUE(mask);
    EXPECT_EQ(editor.first_selected_place()->m_obj_creation_data.obj_name.str(), "mask_box_0");
    EXPECT_EQ(mask->anchor(), zorva::math::Point2<float>(150, 550)) << "the bar's point";
    // The box's picture has no junction point: it starts at the box's point.
    EXPECT_EQ(mask->image_pos(), zorva::math::Point2<float>(600, 200));
    ASSERT_TRUE(mask->image());
    EXPECT_EQ(mask->image()->get_width(), 30);
    EXPECT_EQ(mask->size(), (zorva::math::Dimensions2<int>{30, 30})) << "spread for painting";
    EXPECT_TRUE(m_desktop_in_use->objs_data_manager()->obj_data(zorva::BasicStrDup("mask_box_0")));
}

} // namespace

// The level editor's right-button drags through the game window's mouse: the selected place's
// shadow (its offset, which the marking keeps) and its picture (its offset from the place's
// point, which the place cannot store: the editor keeps it, in its snapshots too, across the
// renderers it makes again); the undo history and those offsets left behind by a change of
// level; the left button's held point across a change of mode; the panel's press and keys taken
// once and off the level; and make_mask over a compound the selected place shows.
#include "gui/editor/editor_fixture.h"
#include "gui/renderers/compound_fixture.h"

#include "Core/objdata/MaskData.h"
#include "Core/objdata/ObjsDataReader.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/widgets/EditWidget.h"
#include "gui/editor/dialog/EditorDialogPanel.h"
#include "gui/renderers/objects/PlaceRenderer.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/objects/material/DynamicObj.h"
#include "lumo/input/events.h"
#include "platform/core/module.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/win32/input/key_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using Point = zorva::math::Point2<float>;
using Mode = gui::EditorInterface::ObjEditMode;
namespace key = win::input::key;

class EditorDragsTest : public gui_test::EditorTest {
protected:
    // The selected place is drawn with its outline.
    void SetUp() override {
        EditorTest::SetUp();
        set_common_skin("<ObjDrawer><contour_params color=\"255; 240; 160\" width=\"2\" "
                        "alpha0=\"255\" alpha1=\"0\"/></ObjDrawer>");
    }
    // The box's place gets the shadow "box_shadow", a half-dark picture of 20 by 10.
    void give_box_a_shadow(gui::EditorInterface& editor) const {
        give_shadow(m_desktop->game(), "box_shadow");
        place_of(editor, "box").m_obj_creation_data.creation_key = zorva::BasicStrDup("box_shadow");
    }
    // Button 0 is the left one, 1 the right one.
    void button(int index, bool down, int x, int y) const {
        win::testing::ScriptedInput input(m_app->m_hwnd);
        input.move(x, y);
        if (down)
            input.button_down(index, x, y);
        else
            input.button_up(index, x, y);
        run_one_step();
    }
    void right_button(bool down, int x, int y) const { button(1, down, x, y); }
    void mouse_to(int x, int y) const {
        win::testing::ScriptedInput input(m_app->m_hwnd);
        input.move(x, y);
        run_one_step();
    }
};

// The box's picture covers (600, 200) to (630, 230); its shadow lies at the place's point plus
// the offset. A press starts the drag of what it hits; the image test's miss takes no snapshot,
// the shadow's always one; the drag follows the mouse until the release.
TEST_F(EditorDragsTest, TheRightButtonDragsTheShadowAndThePictureItPresses) {
    gui::EditorInterface& editor = editing();
    give_box_a_shadow(editor);
    select(editor, "box");
    logic::Place& box = place_of(editor, "box");
    const std::shared_ptr<gui::PlaceRenderer> renderer = editor.place_renderer(box);
    ASSERT_TRUE(renderer);
    const struct {
        const char* name;
        Point offset;
        int x, y;
        bool image, shadow;
    } cases[] = {
        {"inside both", {10, 10}, 615, 215, true, true},
        {"the picture only", {40, 0}, 605, 205, true, false},
        {"the shadow only", {40, 0}, 645, 205, false, true},
        {"nothing", {40, 0}, 900, 100, false, false},
    };
    const Point moved{20, 30};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        box.m_obj_creation_data.set_shadow_offset(c.offset);
        renderer->set_image_point({600, 200});
        mouse_to(c.x, c.y);
        const std::size_t snapshots = editor.places().snapshot_count();
        right_button(true, c.x, c.y);
        EXPECT_EQ(editor.dragging_image(), c.image);
        EXPECT_EQ(editor.dragging_shadow(), c.shadow);
        EXPECT_EQ(editor.places().snapshot_count(), snapshots + (c.image ? 1 : 0) + 1);
        mouse_to(c.x + static_cast<int>(moved.x), c.y + static_cast<int>(moved.y));
        EXPECT_EQ(box.m_obj_creation_data.shadow_offset(), c.shadow ? c.offset + moved : c.offset);
        EXPECT_EQ(renderer->image_point(), c.image ? Point(600, 200) + moved : Point(600, 200));
        EXPECT_EQ(box.m_obj_creation_data.first_position().m_point, Point(600, 200));
        m_desktop->update_renderers(0.0f);
        if (c.image && !c.shadow) {
            const auto shown = m_desktop->snapshot();
            EXPECT_TRUE(gui_test::write_look_picture("editor_picture_dragged.png", shown->GetBits(),
                                                     shown->get_width(), shown->get_height()));
            const std::uint32_t ground = pixel(shown, 900, 100);
            EXPECT_NE(pixel(shown, 645, 255), ground) << "the box drawn 20 right, 30 down";
            EXPECT_EQ(pixel(shown, 605, 205), ground);
        }
        if (c.shadow && !c.image) {
            // The shadow alone, over white.
            auto shown = std::make_shared<Lumo::MemoryImage>();
            shown->Create(1024, 768);
            Lumo::Graphics g(shown.get());
            g.set_color(Lumo::Color(255, 255, 255, 255));
            g.fill_rect(0, 0, 1024, 768);
            renderer->draw_under(g);
            EXPECT_TRUE(gui_test::write_look_picture("editor_shadow_dragged.png", shown->GetBits(),
                                                     shown->get_width(), shown->get_height()));
            EXPECT_NE(pixel(shown, 675, 235), 0xFFFFFFu) << "the shadow at (660, 230)";
            EXPECT_EQ(pixel(shown, 645, 205), 0xFFFFFFu) << "nothing where it was";
        }
        right_button(false, c.x + static_cast<int>(moved.x), c.y + static_cast<int>(moved.y));
        EXPECT_FALSE(editor.dragging_image());
        EXPECT_FALSE(editor.dragging_shadow());
        const Point kept = box.m_obj_creation_data.shadow_offset();
        mouse_to(c.x, c.y);
        EXPECT_EQ(box.m_obj_creation_data.shadow_offset(), kept) << "released";
    }

    // The marking keeps the offset the last shadow drag gave; the picture's point is the
    // renderer's alone.
    box.m_obj_creation_data.set_shadow_offset({40, 0});
    right_button(true, 645, 205);
    mouse_to(650, 215);
    right_button(false, 650, 215);
    press(win::VK_F4);
    ASSERT_EQ(m_desktop->game().marking_mode(), 0);
    for (const logic::Place& place : m_desktop->game().level_marking_data().places()) {
        if (place.m_obj_creation_data.obj_name.str() == "box") {
            EXPECT_EQ(place.m_obj_creation_data.shadow_offset(), Point(45, 10));
        }
    }
}

// The box's picture dragged 20 right and 30 down stays there whenever the editor makes the
// place renderers again (undo, redo, a reload, leaving and entering edit mode); undo takes it
// back and redo brings it again, the place's point never moving.
TEST_F(EditorDragsTest, TheDraggedPictureOutlivesTheRenderersAndFollowsUndoAndRedo) {
    gui::EditorInterface& editor = editing();
    select(editor, "box");
    mouse_to(605, 205);
    right_button(true, 605, 205);
    ASSERT_TRUE(editor.dragging_image());
    mouse_to(625, 235);
    right_button(false, 625, 235);
    const auto image_point = [&] {
        const std::shared_ptr<gui::PlaceRenderer> renderer =
            editor.place_renderer(place_of(editor, "box"));
        return renderer ? renderer->image_point() : Point(-1, -1);
    };
    const Point dragged{620, 230};
    ASSERT_EQ(image_point(), dragged);

    const auto* before = editor.place_renderer(place_of(editor, "box")).get();
    press('Z');
    EXPECT_NE(editor.place_renderer(place_of(editor, "box")).get(), before) << "made again";
    EXPECT_EQ(image_point(), Point(600, 200));
    press('X');
    EXPECT_EQ(image_point(), dragged);
    editor.reload_places();
    EXPECT_EQ(image_point(), dragged);
    press(win::VK_F4);
    ASSERT_EQ(m_desktop->game().marking_mode(), 0);
    press(win::VK_F4);
    ASSERT_EQ(m_desktop->game().marking_mode(), 1);
    EXPECT_EQ(image_point(), dragged);
    EXPECT_EQ(place_of(editor, "box").m_obj_creation_data.first_position().m_point,
              Point(600, 200));
    m_desktop->update_renderers(0.0f);
    const auto shown = m_desktop->snapshot();
    EXPECT_TRUE(gui_test::write_look_picture("editor_picture_kept.png", shown->GetBits(),
                                             shown->get_width(), shown->get_height()));
    const std::uint32_t ground = pixel(shown, 900, 100);
    EXPECT_NE(pixel(shown, 645, 255), ground) << "the box drawn where it was dragged";
    EXPECT_EQ(pixel(shown, 605, 205), ground);
    // Back where it started, an undo after the re-entry still reaches the drag's snapshot.
    press('Z');
    EXPECT_EQ(image_point(), Point(600, 200));
}

// Edits in the field, then the meadow (the field's copy) opened: an undo there changes none of
// the meadow's places, and the box's picture stands at its point, the field's drag left behind.
TEST_F(EditorDragsTest, ALevelOpenedAfterEditsHasNoUndoAndNoDraggedPictures) {
    put_field_in_mode("meadow", "by_title");
    gui::EditorInterface& editor = editing();
    select(editor, "box");
    mouse_to(605, 205);
    right_button(true, 605, 205);
    mouse_to(625, 235);
    right_button(false, 625, 235);
    ASSERT_EQ(editor.place_renderer(place_of(editor, "box"))->image_point(), Point(620, 230));
    // The ring dragged 10 to the right, then deleted: the newest snapshot holds the moved ring.
    mouse_to(300, 300);
    button(0, true, 300, 300);
    mouse_to(310, 300);
    button(0, false, 310, 300);
    ASSERT_EQ(place_of(editor, "ring").m_obj_creation_data.first_position().m_point,
              Point(310, 300));
    press(win::VK_DELETE);
    ASSERT_TRUE(editor.places().can_undo());

    gui::EditorInterface* opened = editing_opened("meadow");
    ASSERT_TRUE(opened);
    gui::EditorInterface& meadow = *opened;
    const auto& marked = m_desktop->game().level_marking_data().places();
    const std::vector<logic::Place> before(meadow.places().places().begin(),
                                           meadow.places().places().end());
    ASSERT_EQ(before.size(), marked.size());
    press('Z');
    EXPECT_EQ(
        std::vector<logic::Place>(meadow.places().places().begin(), meadow.places().places().end()),
        before);
    const std::shared_ptr<gui::PlaceRenderer> box = meadow.place_renderer(place_of(meadow, "box"));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->image_point(), Point(600, 200));
}

// A right press on a dynamic object steps it to its next state, and the selected place it is the
// parent of shows that state's position in the record; with the game locked nothing steps.
TEST_F(EditorDragsTest, TheRightPressStepsTheObjectUnderTheMouseUnlessTheGameIsLocked) {
    const std::string state = "plane_index=\"0\" position=\"800;500\" level=\"6\"><presentation "
                              "file_name=\"box.png\"/>";
    add_to_field("<dyn_obj0 id=\"door\"><state0 " + state + "</state0><state1 " + state +
                 "</state1></dyn_obj0>");
    gui::EditorInterface& editor = editing();
    const std::shared_ptr<logic::DynamicObj> door = m_desktop->game().dyn_obj(std::string("door"));
    ASSERT_TRUE(door);
    ASSERT_EQ(door->dyn_state_index(), 0);
    logic::Place& bar = place_of(editor, "bar");
    bar.set_parent("door", 2);
    bar.m_obj_creation_data.positions[1].m_point = {160, 560};
    select(editor, "bar");
    const gui::EditorDialogData& record = *editor.bind_dialog_commands();
    ASSERT_EQ(record.m_place_point, Point(150, 550));

    mouse_to(815, 515);
    m_desktop->lock_game();
    m_desktop->handle(zorva::lumo::ContextPressEvent(screens().input()));
    m_desktop->unlock_game();
    EXPECT_EQ(door->dyn_state_index(), 0) << "locked";
    EXPECT_EQ(record.m_place_point, Point(150, 550));
    right_button(true, 815, 515);
    right_button(false, 815, 515);
    EXPECT_EQ(door->dyn_state_index(), 1);
    EXPECT_EQ(record.m_place_point, Point(160, 560)) << "the position of the door's state";
}

// A place grabbed with the left button stays held when its mode is chosen again; another mode
// lets it go.
TEST_F(EditorDragsTest, ChoosingTheCurrentModeAgainKeepsTheHeldPoint) {
    gui::EditorInterface& editor = editing();
    const logic::Place& box = place_of(editor, "box");
    {
        win::testing::ScriptedInput input(m_app->m_hwnd);
        input.move(600, 200);
        input.button_down(0, 600, 200);
        run_one_step();
    }
    ASSERT_EQ(editor.first_selected_place(), &box);
    editor.set_obj_edit_mode(Mode::edit_places);
    mouse_to(610, 200);
    EXPECT_EQ(box.m_obj_creation_data.first_position().m_point, Point(610, 200));
    editor.set_obj_edit_mode(Mode::edit_shape);
    mouse_to(620, 200);
    EXPECT_EQ(box.m_obj_creation_data.first_position().m_point, Point(610, 200));
}

// The editor's panel hears a press on its field and the keys typed there once each, from the
// window as the screen system hands them on; the press grabs no place, though the selected one
// is dragged from anywhere in select_by_image mode.
TEST_F(EditorDragsTest, APressAndTypingOnThePanelReachItOnceAndGrabNoPlace) {
    gui::register_editor_dialog_module();
    win::restore_modules();
    struct Unregistered { // as for the other cases here
        ~Unregistered() { win::remove_module("editor"); }
    } unregistered;
    gui::EditorInterface& editor = editing();
    gui::EditorDialogPanel* panel = gui::editor_dialog_panel();
    ASSERT_TRUE(panel && panel->visible());
    select(editor, "box");
    editor.set_obj_edit_mode(Mode::select_by_image);
    const logic::Place& box = place_of(editor, "box");
    Lumo::EditWidget* field = panel->field("point x");
    ASSERT_TRUE(field);
    const int x = panel->screen_position().x + field->m_x + 4;
    const int y = panel->screen_position().y + field->m_y + 4;
    mouse_to(x, y);
    button(0, true, x, y);
    EXPECT_FALSE(editor.holds_point());
    mouse_to(x + 40, y);
    button(0, false, x + 40, y);
    EXPECT_EQ(box.m_obj_creation_data.first_position().m_point, Point(600, 200));
    ASSERT_TRUE(field->m_has_focus);
    EXPECT_EQ(field->m_text, L"600");
    // The digits follow 1 in the key layout, 0 after 9; the field's text chosen is typed over.
    for (const int key_number : {key::digit_1 + 2, key::digit_1 + 9, key::digit_1 + 9}) {
        win::testing::ScriptedInput(m_app->m_hwnd).key(key_number);
        run_one_step();
    }
    EXPECT_EQ(field->m_text, L"300");
    win::testing::ScriptedInput(m_app->m_hwnd).key(key::enter);
    run_one_step();
    EXPECT_EQ(box.m_obj_creation_data.first_position().m_point, Point(300, 200));
}

class EditorCompoundMaskTest : public gui_test::CompoundLevelTest {
protected:
    void TearDown() override {
        set_config("debug/@cheating", "false");
        CompoundLevelTest::TearDown();
    }
};

// The clock's place shows its compound: make_mask with the clock selected builds the mask over
// the compound as its renderer draws it, though the box is the place near the mouse.
TEST_F(EditorCompoundMaskTest, MakeMaskTakesTheCompoundTheSelectedPlaceShows) {
    start();
    set_config("debug/@cheating", "true");
    zorva::game::gui::testing::forget_compound_item_params();
    gui::GameDesktop& desktop = pushed_level("0;0", "clock");
    ASSERT_TRUE(desktop.editor());
    zorva::lumo::Input input;
    desktop.handle(zorva::lumo::KeyPressEvent(input, win::VK_F4, false));
    ASSERT_EQ(desktop.game().marking_mode(), 1);
    gui::EditorInterface& editor = *desktop.editor();
    auto& places = editor.places().places();
    for (auto it = places.begin(); it != places.end(); ++it)
        if (it->m_obj_creation_data.obj_name.str() == "clock")
            editor.select_place(it);
    ASSERT_TRUE(editor.first_selected_place());
    editor.set_obj_edit_mode(Mode::make_mask);
    move_mouse(602, 201); // by the box's point (600, 200)
    editor.on_level_click();

    const zorva::RefHandle<zorva::game::core::MaskData> mask =
        desktop.objs_data_reader().mask_data("mask_box_0");
    ASSERT_TRUE(mask);
    EXPECT_EQ(editor.first_selected_place()->m_obj_creation_data.obj_name.str(), "mask_box_0");
    EXPECT_EQ(mask->anchor(), Point(500, 400)) << "the clock's point";
    EXPECT_EQ(mask->image_pos(), Point(500, 400)) << "where the clock's face is drawn";
    ASSERT_TRUE(mask->image());
    EXPECT_EQ(mask->image()->get_width(), 60);
    EXPECT_EQ(mask->image()->get_height(), 60);
    EXPECT_EQ(mask->size(), (zorva::math::Dimensions2<int>{60, 60})) << "spread for painting";
}

} // namespace

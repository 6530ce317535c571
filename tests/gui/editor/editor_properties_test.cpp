// The selected place's properties from the dialog (the snapshots, the refused values, the hue
// wheel, the parent, the copied shape) and the saves of the level's data, in the sandbox.
#include "gui/editor/editor_fixture.h"

#include "framework/graphics/drawing/Color.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "gui/renderers/objects/PlaceRenderer.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/objects/placement/ShapeQuad.h"
#include "lumo/resources/PakIFStream.h"
#include "platform/testing/ScriptedAnswers.h"
#include "platform/win32/message_box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using EditorPropertiesTest = gui_test::EditorTest;

TEST(EditorHueColour, TurnsOnceOverTheWheelAndFoldsOtherHuesOntoIt) {
    struct Case {
        float hue;
        int red, green, blue;
    } const cases[] = {
        {0.0f, 255, 0, 0},        {2.0f, 255, 0, 0},       {-1.0f / 3, 255, 255, 0},
        {1.0f, 0, 255, 255},      {1.0f / 3, 255, 0, 255}, {0.5f, 127, 0, 255}, // truncated
        {4.0f, 255, 0, 0},        {-2.5f, 127, 255, 0},    {-0.5f, 127, 255, 0},
        {std::nanf(""), 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hue);
        const Lumo::Color colour = gui::hue_colour(c.hue);
        EXPECT_EQ(colour.m_red, c.red);
        EXPECT_EQ(colour.m_green, c.green);
        EXPECT_EQ(colour.m_blue, c.blue);
        EXPECT_EQ(colour.m_alpha, 255);
    }
}

TEST_F(EditorPropertiesTest, SnapshotSlotsTakeTheirSnapshotAlsoWithNothingSelected) {
    gui::EditorInterface& editor = editing();
    gui::EditorDialogData& record = *editor.bind_dialog_commands();
    editor.select_place(editor.places().places().end());
    const std::vector<logic::Place> before(editor.places().places().begin(),
                                           editor.places().places().end());
    const int slots[] = {20, 22, 23, 24, 25, 26, 27, 31, 32};
    const std::size_t snapshots = editor.places().snapshot_count();
    for (const int slot : slots)
        ASSERT_TRUE(record.run_command(slot)) << slot;
    EXPECT_EQ(editor.places().snapshot_count(), snapshots + std::size(slots));
    editor.undo();
    EXPECT_EQ(
        std::vector<logic::Place>(editor.places().places().begin(), editor.places().places().end()),
        before);
    const std::size_t parent_snapshots = editor.places().snapshot_count();
    ASSERT_TRUE(record.run_command(19));
    EXPECT_EQ(editor.places().snapshot_count(), parent_snapshots) << "the parent checks first";
}

TEST_F(EditorPropertiesTest, SlotsCopyTheRecordIntoThePlaceAndItsShapes) {
    gui::EditorInterface& editor = editing();
    gui::EditorDialogData& record = *editor.bind_dialog_commands();
    select(editor, "ring");
    logic::Place& ring = place_of(editor, "ring");
    logic::Position& position = ring.m_obj_creation_data.positions[0];
    record.m_place_point = {310, 320};
    record.m_lighting_name = "dusk";
    record.m_position_flag = 0;
    record.m_creation_flag = 7;
    record.m_place_flag = 0;
    record.m_obj_everpresent = 0;
    record.m_creation_value = 42;
    record.m_shape_flag_a = 1;
    record.m_shape_flag_b = 1;
    for (const int slot : {20, 22, 23, 24, 25, 26, 27, 31, 32})
        ASSERT_TRUE(record.run_command(slot));
    EXPECT_EQ(position.m_point, zorva::math::Point2<float>(310, 320));
    EXPECT_EQ(position.lighting_name(), "dusk");
    EXPECT_FALSE(position.m_placed);
    EXPECT_EQ(ring.m_obj_creation_data.creation_value[0] & 0xFF, 7);
    EXPECT_FALSE(ring.m_flag);
    EXPECT_FALSE(ring.obj_everpresent());
    EXPECT_EQ(ring.m_obj_creation_data.creation_value[1], 42);
    EXPECT_TRUE(position.m_drawing_params.m_reflected_hor);
    EXPECT_TRUE(position.m_drawing_params.m_reflected_ver);

    // The colour flag recolours from the dialog's hue although the hue was never applied.
    record.m_shape_values[3] = 1.0f;
    record.m_shape_colour_flag = 1;
    ASSERT_TRUE(record.run_command(33));
    EXPECT_TRUE(position.m_drawing_params.m_colorize);
    EXPECT_EQ(position.m_drawing_params.m_colorize_color,
              (std::array<std::int32_t, 3>{0, 255, 255}));
    EXPECT_EQ(position.m_drawing_params.m_hue, 0.0f);
    record.m_shape_values[3] = -1.0f / 3;
    ASSERT_TRUE(record.run_command(37));
    EXPECT_EQ(position.m_drawing_params.m_hue, -1.0f / 3);
    EXPECT_EQ(position.m_drawing_params.m_colorize_color,
              (std::array<std::int32_t, 3>{255, 255, 0}));

    // The same angle succeeds without a change; a refused scale is written back.
    const logic::ShapeQuad shape = position.m_drawing_params;
    record.m_shape_angle = shape.m_angle;
    ASSERT_TRUE(record.run_command(39));
    EXPECT_EQ(position.m_drawing_params, shape);
    record.m_shape_scale = 0.0f;
    ASSERT_TRUE(record.run_command(40));
    EXPECT_EQ(record.m_shape_scale, position.m_drawing_params.m_scale);
}

TEST_F(EditorPropertiesTest, ResetShapesLeavesAShapeWithoutItsImageSize) {
    gui::EditorInterface& editor = editing();
    gui::EditorDialogData& record = *editor.bind_dialog_commands();
    select(editor, "ring");
    logic::ShapeQuad& shape =
        place_of(editor, "ring").m_obj_creation_data.positions[0].m_drawing_params;
    shape.m_image_params_inited = false;
    shape.corner(1) = {77, -3};
    const logic::ShapeQuad before = shape;
    ASSERT_TRUE(record.run_command(42));
    EXPECT_EQ(shape, before);
}

TEST_F(EditorPropertiesTest, TheParentIdTakesALiveObjectOnly) {
    gui::EditorInterface& editor = editing();
    gui::EditorDialogData& record = *editor.bind_dialog_commands();
    select(editor, "ring");
    logic::Place& ring = place_of(editor, "ring");
    ring.m_obj_creation_data.parent_id = "kept";
    record.m_parent_id = "nobody";
    ASSERT_TRUE(record.run_command(19));
    EXPECT_EQ(record.m_parent_id, "");
    EXPECT_EQ(ring.m_obj_creation_data.parent_id, "kept");
    record.m_parent_id = "";
    ASSERT_TRUE(record.run_command(19));
    EXPECT_EQ(ring.m_obj_creation_data.parent_id, "");
}

TEST_F(EditorPropertiesTest, TheCopiedShapeIsReplacedByTheNextCopyAndOutlivesEditMode) {
    gui::EditorInterface& editor = editing();
    logic::ShapeQuad& bar =
        place_of(editor, "bar").m_obj_creation_data.positions[0].m_drawing_params;
    bar.m_angle = 0.25f;
    bar.m_colorize_color = {1, 2, 3};
    select(editor, "bar");
    press('C');
    bar.m_angle = 0.5f;
    press('C');
    const logic::ShapeQuad copied = bar;
    press(win::VK_F4);
    press(win::VK_F4);
    select(editor, "box");
    press('V');
    EXPECT_EQ(place_of(editor, "box").m_obj_creation_data.positions[0].m_drawing_params, copied);
}

// --- Saving.

std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(EditorPropertiesTest, SaveLevelDataWritesTheObjectsShadowsAndMarkingOfTheLevel) {
    gui::EditorInterface& editor = editing();
    gui::EditorDialogData& record = *editor.bind_dialog_commands();
    const logic::LevelDataFiles files =
        logic::LevelMarkingData::level_data_files(m_desktop->level_path_info().path());
    const std::filesystem::path marking = program() / files.level_marking_file;
    const std::string before = file_text(marking);
    place_of(editor, "ring").m_obj_creation_data.positions[0].m_point = {333, 344};

    record.save_level_objs();
    EXPECT_EQ(file_text(marking), before) << "the objects only";

    win::testing::MessageBoxScript boxes;
    ASSERT_TRUE(record.run_command(10));
    EXPECT_TRUE(boxes.requests().empty());
    EXPECT_NE(file_text(marking), before);
    // The marking read back holds the moved place.
    zorva::lumo::PakIFStream stream(marking.string());
    logic::LevelMarkingData read;
    ASSERT_TRUE(read.load_user_marking(stream));
    bool found = false;
    for (const logic::Place& place : read.places())
        found = found || place.m_obj_creation_data.positions[0].m_point ==
                             zorva::math::Point2<float>(333, 344);
    EXPECT_TRUE(found);
}

TEST_F(EditorPropertiesTest, AMarkingThatCannotBeWrittenIsReportedAndTheEditsStay) {
    gui::EditorInterface& editor = editing();
    gui::EditorDialogData& record = *editor.bind_dialog_commands();
    const logic::LevelDataFiles files =
        logic::LevelMarkingData::level_data_files(m_desktop->level_path_info().path());
    const std::filesystem::path marking = program() / files.level_marking_file;
    std::filesystem::remove(marking);
    std::filesystem::create_directories(marking);
    const std::size_t places = editor.places().places().size();
    win::testing::MessageBoxScript boxes;
    boxes.answer(win::IDOK);
    EXPECT_NO_THROW(record.run_command(10));
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].caption, "Error");
    EXPECT_EQ(editor.places().places().size(), places);
    std::filesystem::remove(marking);
    boxes.clear();
    ASSERT_TRUE(record.run_command(10));
    EXPECT_TRUE(boxes.requests().empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(marking));
}

TEST_F(EditorPropertiesTest, StepsGoPastTheNearestOverlappingLevel) {
    gui::EditorInterface& editor = editing();
    gui::EditorDialogData& record = *editor.bind_dialog_commands();
    // The three places over one another at the ring's point, at the levels given.
    const auto stack_places = [&](int ring, int box, int bar) {
        for (const auto& [name, level] :
             std::vector<std::pair<const char*, int>>{{"ring", ring}, {"box", box}, {"bar", bar}}) {
            logic::Position& position = place_of(editor, name).m_obj_creation_data.positions[0];
            position.m_point = {300, 300};
            position.m_level = level;
        }
        m_desktop->update_renderers(0.0f);
    };
    const auto level_of = [&](const char* name) {
        return place_of(editor, name).m_obj_creation_data.positions[0].level();
    };
    ASSERT_GT(editor.place_box(place_of(editor, "ring")).width(), 0.0f);

    stack_places(5, 7, 9);
    select(editor, "ring");
    ASSERT_TRUE(record.run_command(28));
    EXPECT_EQ(level_of("ring"), 8);
    EXPECT_EQ(level_of("box"), 7);
    EXPECT_EQ(level_of("bar"), 10);

    stack_places(9, 3, 7);
    select(editor, "ring");
    ASSERT_TRUE(record.run_command(29));
    EXPECT_EQ(level_of("ring"), 7);
    EXPECT_EQ(level_of("box"), 3);
    EXPECT_EQ(level_of("bar"), 8);

    // Top-most off next to another top-most position: one above it.
    stack_places(547500000, 547500000, 1);
    select(editor, "ring");
    record.m_on_top = 0;
    ASSERT_TRUE(record.run_command(21));
    EXPECT_EQ(level_of("ring"), 547500001);
    record.m_on_top = 1;
    ASSERT_TRUE(record.run_command(21));
    EXPECT_EQ(level_of("ring"), 547500000);

    // A place whose renderer is gone overlaps nothing; the snapshot is still taken.
    stack_places(5, 7, 9);
    select(editor, "ring");
    editor.place_renderer(place_of(editor, "ring"))->detach();
    m_desktop->update_renderers(0.0f);
    const std::size_t snapshots = editor.places().snapshot_count();
    ASSERT_TRUE(record.run_command(28));
    ASSERT_TRUE(record.run_command(29));
    EXPECT_EQ(level_of("ring"), 5);
    EXPECT_EQ(editor.places().snapshot_count(), snapshots + 2);

    // A dynamic object's state beyond its states does nothing.
    record.m_dyn_obj_name = "no such object";
    EXPECT_NO_THROW(record.run_command(47));
}

} // namespace

// The selected place's properties from the dialog (the snapshots, the refused values, the hue
// wheel, the parent, the copied shape) and the saves of the level's data, in the sandbox.
#include "gui/editor/editor_fixture.h"

#include "Core/objdata/ObjsDataReader.h"
#include "framework/graphics/drawing/Color.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/renderers/objects/PlaceRenderer.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/objdata/objects/AnimatedObjData.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objdata/presentations/ShadowData.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/objects/placement/ShapeQuad.h"
#include "lumo/resources/PakIFStream.h"
#include "platform/fs/files.h"
#include "platform/testing/ScriptedAnswers.h"
#include "platform/win32/message_box.h"
#include "zorva/log_capture.h"
#include "zorva/math/Box2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using EditorPropertiesTest = gui_test::EditorTest;
using Box = zorva::math::Box2<float>;

TEST(EditorHueColour, TurnsOnceOverTheWheelAndFoldsOtherHuesOntoIt) {
    struct Case {
        // One turn of the wheel is 2 wide, so hues that differ by 2 give the same colour: 2 and 4
        // fold onto 0, and -2.5 onto -0.5. Negative hues go from red to yellow and green, positive
        // ones from red to magenta and blue, and both meet in cyan at 1 and -1.
        float hue;
        // Channels are cut off and not rounded: 0.5 lies halfway between magenta at 1/3 and blue
        // at 2/3, so red is 127.5 and becomes 127. A hue that is not a number gives black.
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
        // The colour is fully opaque in each case, also for the hue that is not a number.
        EXPECT_EQ(colour.m_alpha, 255);
    }
}

TEST_F(EditorPropertiesTest, SnapshotSlotsTakeTheirSnapshotAlsoWithNothingSelected) {
    gui::EditorInterface& editor = editing();
    gui::EditorDialogData& record = *editor.bind_dialog_commands();
    // The end iterator stands for no selection.
    editor.select_place(editor.places().places().end());
    // A copy by value, since the comparison after the undo needs the places as they were and not
    // references to the ones in use.
    const std::vector<logic::Place> before(editor.places().places().begin(),
                                           editor.places().places().end());
    // The commands that take their snapshot before they look at the selection; the parent's
    // command, 19, is the exception and is tried at the end.
    const int slots[] = {20, 22, 23, 24, 25, 26, 27, 31, 32};
    const std::size_t snapshots = editor.places().snapshot_count();
    for (const int slot : slots)
        ASSERT_TRUE(record.run_command(slot)) << slot;
    // Nine commands leave nine more snapshots, although none of them had a place to change.
    EXPECT_EQ(editor.places().snapshot_count(), snapshots + std::size(slots));
    editor.undo();
    EXPECT_EQ(
        std::vector<logic::Place>(editor.places().places().begin(), editor.places().places().end()),
        before);
    // Counted anew, because the undo above has changed the history since the first count.
    const std::size_t parent_snapshots = editor.places().snapshot_count();
    ASSERT_TRUE(record.run_command(19));
    EXPECT_EQ(editor.places().snapshot_count(), parent_snapshots) << "the parent checks first";
}

TEST_F(EditorPropertiesTest, SlotsCopyTheRecordIntoThePlaceAndItsShapes) {
    gui::EditorInterface& editor = editing();
    gui::EditorDialogData& record = *editor.bind_dialog_commands();
    select(editor, "ring");
    // This reference and the one to its position are held across all the commands below, so the
    // commands must change the place where it stands and not replace it by a copy.
    logic::Place& ring = place_of(editor, "ring");
    logic::Position& position = ring.m_obj_creation_data.positions[0];
    // The record's names differ from their targets: m_position_flag goes to m_placed,
    // m_creation_flag to lighting_is_on, m_place_flag to m_flag, m_creation_value to extra_value,
    // and the two shape flags to the horizontal and the vertical reflection.
    record.m_place_point = {310, 320};
    record.m_lighting_name = "dusk";
    record.m_position_flag = 0;
    record.m_creation_flag = 1;
    record.m_place_flag = 0;
    record.m_obj_everpresent = 0;
    record.m_creation_value = 42;
    record.m_shape_flag_a = 1;
    record.m_shape_flag_b = 1;
    // Set in the place directly and not through the record, so that it can be seen to survive the
    // commands for its neighbours.
    ring.m_obj_creation_data.set_shadow_offset({4.0f, -5.0f});
    for (const int slot : {20, 22, 23, 24, 25, 26, 27, 31, 32})
        ASSERT_TRUE(record.run_command(slot));
    EXPECT_EQ(position.m_point, zorva::math::Point2<float>(310, 320));
    EXPECT_EQ(position.lighting_name(), "dusk");
    EXPECT_FALSE(position.m_placed);
    EXPECT_TRUE(ring.m_obj_creation_data.lighting_is_on);
    EXPECT_FALSE(ring.m_flag);
    EXPECT_FALSE(ring.obj_everpresent());
    EXPECT_EQ(ring.m_obj_creation_data.extra_value, 42);
    EXPECT_EQ(ring.m_obj_creation_data.shadow_offset(), zorva::math::Point2<float>(4.0f, -5.0f))
        << "the flag and the value leave the shadow offset alone";
    EXPECT_TRUE(position.m_drawing_params.m_reflected_hor);
    EXPECT_TRUE(position.m_drawing_params.m_reflected_ver);

    // The colour flag recolours from the dialog's hue although the hue was never applied.
    record.m_shape_values[3] = 1.0f;
    record.m_shape_colour_flag = 1;
    // Command 33 takes its colour from the hue in the record, not from the shape: 1.0 gives (0,
    // 255, 255), while the shape's own m_hue stays 0.
    ASSERT_TRUE(record.run_command(33));
    EXPECT_TRUE(position.m_drawing_params.m_colorize);
    EXPECT_EQ(position.m_drawing_params.m_colorize_color,
              (std::array<std::int32_t, 3>{0, 255, 255}));
    EXPECT_EQ(position.m_drawing_params.m_hue, 0.0f);
    record.m_shape_values[3] = -1.0f / 3;
    // Command 37 is the one that stores the hue, and since the shape is already colourised it
    // recolours as well: -1/3 gives (255, 255, 0).
    ASSERT_TRUE(record.run_command(37));
    EXPECT_EQ(position.m_drawing_params.m_hue, -1.0f / 3);
    EXPECT_EQ(position.m_drawing_params.m_colorize_color,
              (std::array<std::int32_t, 3>{255, 255, 0}));

    // The same angle succeeds without a change; a refused scale is written back.
    const logic::ShapeQuad shape = position.m_drawing_params;
    record.m_shape_angle = shape.m_angle;
    // Asking for the angle that is already set returns true, and the whole shape is compared to
    // show that nothing was recalculated on the way.
    ASSERT_TRUE(record.run_command(39));
    EXPECT_EQ(position.m_drawing_params, shape);
    record.m_shape_scale = 0.0f;
    // A scale of 0 is refused, yet the command still returns true. The refusal shows in the
    // record, which gets the shape's real scale back so that the dialog does not go on showing the
    // 0.
    ASSERT_TRUE(record.run_command(40));
    EXPECT_EQ(record.m_shape_scale, position.m_drawing_params.m_scale);
}

TEST_F(EditorPropertiesTest, ResetShapesLeavesAShapeWithoutItsImageSize) {
    gui::EditorInterface& editor = editing();
    gui::EditorDialogData& record = *editor.bind_dialog_commands();
    select(editor, "ring");
    logic::Position& position = place_of(editor, "ring").m_obj_creation_data.positions[0];
    // The ring's picture size is known to the first shape; the second has no picture yet.
    for (const bool sized : {false, true}) {
        SCOPED_TRACE(sized);
        // The picture and the shadow are reset independently. The shadow has no size in either
        // pass, the picture only in the first, so the unsized one must not keep the sized one from
        // being reset.
        position.m_drawing_params.m_image_params_inited = sized;
        // An odd corner that a reset would not produce, so that a reset shape differs from the
        // copy taken next.
        position.m_drawing_params.corner(1) = {77, -3};
        position.m_shadow_params.m_image_params_inited = false;
        const logic::Position before = position;
        // Made anew in each pass, so that the count of messages starts from zero.
        zorva::testing::LogCapture log;
        ASSERT_TRUE(record.run_command(42));
        // Each shape without its size logs one message: two when both lack it, one when only the
        // shadow does.
        EXPECT_EQ(log.count("EXPECT: m_image_params_inited"), sized ? 1u : 2u) << log.text();
        EXPECT_EQ(position.m_shadow_params, before.m_shadow_params);
        if (sized)
            EXPECT_NE(position.m_drawing_params.corner(1), before.m_drawing_params.corner(1));
        else
            EXPECT_EQ(position.m_drawing_params, before.m_drawing_params);
    }
}

TEST_F(EditorPropertiesTest, TheParentIdTakesALiveObjectOnly) {
    gui::EditorInterface& editor = editing();
    gui::EditorDialogData& record = *editor.bind_dialog_commands();
    select(editor, "ring");
    logic::Place& ring = place_of(editor, "ring");
    ring.m_obj_creation_data.parent_id = "kept";
    record.m_parent_id = "nobody";
    // No live object has this id, so the command empties the dialog's field and leaves the place's
    // parent as it was.
    ASSERT_TRUE(record.run_command(19));
    EXPECT_EQ(record.m_parent_id, "");
    EXPECT_EQ(ring.m_obj_creation_data.parent_id, "kept");
    // An empty id is no error: it needs no object to be found and takes the parent away.
    record.m_parent_id = "";
    ASSERT_TRUE(record.run_command(19));
    EXPECT_EQ(ring.m_obj_creation_data.parent_id, "");
}

TEST_F(EditorPropertiesTest, TheCopiedShapeIsReplacedByTheNextCopyAndOutlivesEditMode) {
    gui::EditorInterface& editor = editing();
    logic::ShapeQuad& bar =
        place_of(editor, "bar").m_obj_creation_data.positions[0].m_drawing_params;
    // The angle and the colour are set apart from their defaults, so that the comparison at the
    // end covers more than the corners.
    bar.m_angle = 0.25f;
    bar.m_colorize_color = {1, 2, 3};
    select(editor, "bar");
    press('C');
    bar.m_angle = 0.5f;
    // The second copy has to win: with the first one still held, the box would get 0.25 instead of
    // 0.5.
    press('C');
    // Taken by value as the expected result, independent of what happens to the bar afterwards.
    const logic::ShapeQuad copied = bar;
    // Leaves edit mode and enters it again; the copied shape must not be dropped with the session.
    press(win::VK_F4);
    press(win::VK_F4);
    select(editor, "box");
    press('V');
    EXPECT_EQ(place_of(editor, "box").m_obj_creation_data.positions[0].m_drawing_params, copied);
}

// --- Saving.

std::string file_text(const std::filesystem::path& path) {
    // Binary mode keeps the line endings as they are, so that two texts are equal only if the
    // bytes are. A file that cannot be opened gives an empty text, the same as an empty file, so
    // callers that care must check for existence.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The marking file read back; no places when it does not read.
std::list<logic::Place> marking_places(const std::filesystem::path& file) {
    zorva::lumo::PakIFStream stream(file.string());
    // A marking of its own, so that the file is judged by what it holds and the game's marking is
    // not touched.
    logic::LevelMarkingData read;
    // ADD_FAILURE notes the failure and goes on. The ASSERT macros cannot be used here, because
    // they return without a value and this function has to return one.
    if (!read.load_user_marking(stream))
        ADD_FAILURE() << file;
    return read.places();
}

// Looks at the first position of each place only, so each place must have one. Coordinates are
// compared exactly, which works for the whole numbers used here because a float holds them without
// rounding.
bool has_place_at(const std::list<logic::Place>& places, float x, float y) {
    for (const logic::Place& place : places)
        if (place.m_obj_creation_data.positions[0].m_point == zorva::math::Point2<float>(x, y))
            return true;
    return false;
}

TEST_F(EditorPropertiesTest, SaveLevelDataWritesTheObjectsShadowsAndMarkingOfTheLevel) {
    gui::EditorInterface& editor = editing();
    gui::EditorDialogData& record = *editor.bind_dialog_commands();
    const logic::LevelDataFiles files =
        logic::LevelMarkingData::level_data_files(m_desktop->level_path_info().path());
    const std::filesystem::path marking = program() / files.level_marking_file;
    const std::string before = file_text(marking);
    place_of(editor, "ring").m_obj_creation_data.positions[0].m_point = {333, 344};

    // This save leaves the marking alone, even though the ring has just been moved; the full save
    // by command 10 has to bring the change to the file.
    record.save_level_objs();
    EXPECT_EQ(file_text(marking), before) << "the objects only";

    // No answer is prepared, since a save that works must not ask or report anything.
    win::testing::MessageBoxScript boxes;
    ASSERT_TRUE(record.run_command(10));
    EXPECT_TRUE(boxes.requests().empty());
    EXPECT_NE(file_text(marking), before);
    EXPECT_TRUE(has_place_at(marking_places(marking), 333, 344)) << "the marking read back";
}

TEST_F(EditorPropertiesTest, AMarkingThatCannotBeWrittenIsReportedAndTheEditsStay) {
    gui::EditorInterface& editor = editing();
    gui::EditorDialogData& record = *editor.bind_dialog_commands();
    const logic::LevelDataFiles files =
        logic::LevelMarkingData::level_data_files(m_desktop->level_path_info().path());
    const std::filesystem::path marking = program() / files.level_marking_file;
    std::filesystem::remove(marking);
    // A directory under the marking's name makes opening the file for writing fail, while the rest
    // of the level's files can still be written.
    std::filesystem::create_directories(marking);
    const std::size_t places = editor.places().places().size();
    win::testing::MessageBoxScript boxes;
    boxes.answer(win::IDOK);
    EXPECT_NO_THROW(record.run_command(10));
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].caption, "Error");
    EXPECT_EQ(editor.places().places().size(), places);
    // remove() throws for a directory that is not empty, so this line also requires that the
    // failed save left nothing inside.
    std::filesystem::remove(marking);
    // Forgets the first message, so that the check after the second save sees only what that save
    // reports.
    boxes.clear();
    ASSERT_TRUE(record.run_command(10));
    EXPECT_TRUE(boxes.requests().empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(marking));
}

// A record of a kind the objects file cannot hold yet is reported by both saves, which leave
// the level's files as they were and the game running.
TEST_F(EditorPropertiesTest, AnObjectKindWithoutAWriterIsReportedAndNothingIsWritten) {
    gui::EditorInterface& editor = editing();
    gui::EditorDialogData& record = *editor.bind_dialog_commands();
    const logic::LevelDataFiles files =
        logic::LevelMarkingData::level_data_files(m_desktop->level_path_info().path());
    const std::filesystem::path objs = program() / files.objs_data_file;
    const std::filesystem::path marking = program() / files.level_marking_file;
    const std::string objs_before = file_text(objs);
    const std::string marking_before = file_text(marking);
    auto animated = std::make_shared<logic::AnimatedObjData>();
    animated->name = zorva::BasicStrDup("zz_bird");
    // Added under the level's own objects file, so that both saves come across the record when
    // they write that file.
    m_desktop->objs_data_reader().add_level_obj_data(files.objs_data_file, animated);
    place_of(editor, "ring").m_obj_creation_data.positions[0].m_point = {333, 344};

    win::testing::MessageBoxScript boxes;
    // One answer for each of the two saves below; each must report once.
    boxes.answer(win::IDOK);
    boxes.answer(win::IDOK);
    EXPECT_NO_THROW(record.run_command(10));
    EXPECT_NO_THROW(record.run_command(61));
    ASSERT_EQ(boxes.requests().size(), 2u);
    for (const auto& box : boxes.requests()) {
        EXPECT_EQ(box.caption, "Error");
        EXPECT_NE(box.text.find(files.objs_data_file), std::string::npos) << box.text;
        // The message has to name both the file and the reason, so that the designer can tell
        // which object list is affected.
        EXPECT_NE(box.text.find("NOT IMPLEMENTED"), std::string::npos) << box.text;
    }
    EXPECT_EQ(file_text(objs), objs_before);
    // The marking could have been written, but the failure over the objects ends the save before
    // it gets there, so the moved ring is not in the file.
    EXPECT_EQ(file_text(marking), marking_before);
    EXPECT_TRUE(has_place_at(editor.places().places(), 333, 344)) << "the edit stays";
}

TEST_F(EditorPropertiesTest, TheThreeSavedFilesReadBackAsEdited) {
    const std::filesystem::path levels = program() / "data/logic/levels";
    // Both files are written before the editor opens the level, since the reader takes the records
    // in when the level loads.
    m_sandbox->write_file((levels / "field_objs.xml").string(),
                          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><obj0><name "
                          "value=\"lamp\"/><presentation id=\"lamp\" file_name=\"box.png\" "
                          "junction_point=\"1;2\"/></obj0></root>\n");
    m_sandbox->write_file((levels / "field_shadows.xml").string(),
                          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><obj0 "
                          "file_name=\"bar.png\" junction_point=\"3;4\"/></root>\n");
    gui::EditorInterface& editor = editing();
    gui::EditorDialogData& record = *editor.bind_dialog_commands();
    const logic::LevelDataFiles files =
        logic::LevelMarkingData::level_data_files(m_desktop->level_path_info().path());
    zorva::game::core::ObjsDataReader& reader = m_desktop->objs_data_reader();
    // Asserted before the elements are taken by index below, because [0] on an empty list is
    // undefined.
    ASSERT_EQ(reader.level_presentations(files.objs_data_file).size(), 1u);
    ASSERT_EQ(reader.level_shadows(files.shadows_data_file).size(), 1u);
    // The lists hold pointers to the reader's own records, so a change made through them is what
    // the save writes out.
    reader.level_presentations(files.objs_data_file)[0]->junction_point = {11, 12};
    reader.level_shadows(files.shadows_data_file)[0]->junction_point = {13, 14};
    place_of(editor, "ring").m_obj_creation_data.positions[0].m_point = {333, 344};

    win::testing::MessageBoxScript boxes;
    ASSERT_TRUE(record.run_command(10));
    EXPECT_TRUE(boxes.requests().empty());
    // A reader and a marking of their own find the edits in the files.
    zorva::game::core::ObjsDataReader again;
    // A new reader shares nothing with the one that was edited, so what it finds can only come
    // from the files.
    again.try_load_level_objs(files);
    const auto objs = again.level_objs(files.objs_data_file);
    ASSERT_EQ(objs.size(), 1u);
    EXPECT_EQ(objs[0]->name.str(), "lamp");
    const auto presentations = again.level_presentations(files.objs_data_file);
    ASSERT_EQ(presentations.size(), 1u);
    EXPECT_EQ(presentations[0]->junction_point, zorva::math::Point2<float>(11, 12));
    const auto shadows = again.level_shadows(files.shadows_data_file);
    ASSERT_EQ(shadows.size(), 1u);
    // The file name was not edited and must come through the save unchanged next to the new
    // junction point.
    EXPECT_EQ(shadows[0]->file_name, "bar.png");
    EXPECT_EQ(shadows[0]->junction_point, zorva::math::Point2<float>(13, 14));
    const std::list<logic::Place> places = marking_places(program() / files.level_marking_file);
    EXPECT_EQ(places.size(), editor.places().places().size());
    EXPECT_TRUE(has_place_at(places, 333, 344));
    // The level had no file for light sources, and the save must not make one.
    EXPECT_FALSE(std::filesystem::exists(program() / files.light_sources_data_file));
}

// The objects and shadows files come from the editor's names of the level in use; the marking
// writes the file of the level it was loaded from.
TEST_F(EditorPropertiesTest, SavesFollowTheLevelInUse) {
    put_field_in_mode("meadow", "by_title");
    gui::EditorInterface& editor = editing();
    const std::filesystem::path levels = program() / "data/logic/levels";
    // Takes the three files of a level as texts for a comparison later. A missing file becomes
    // "none", because file_text() alone would give the same empty text for a missing and an empty
    // one.
    const auto files_of = [&](const char* level) {
        std::vector<std::string> texts;
        for (const char* suffix : {"_objs.xml", "_shadows.xml", ".dat"}) {
            const std::filesystem::path file = levels / (std::string(level) + suffix);
            texts.push_back(std::filesystem::exists(file) ? file_text(file) : "none");
        }
        return texts;
    };
    // Twice in the field: the same files both times.
    place_of(editor, "ring").m_obj_creation_data.positions[0].m_point = {301, 302};
    editor.save_level_data();
    EXPECT_TRUE(has_place_at(marking_places(levels / "field.dat"), 301, 302));
    place_of(editor, "ring").m_obj_creation_data.positions[0].m_point = {303, 304};
    editor.save_level_data();
    EXPECT_TRUE(has_place_at(marking_places(levels / "field.dat"), 303, 304));
    // Taken after the saves in the field, so that any later difference can only come from the save
    // in the meadow.
    const std::vector<std::string> field = files_of("field");
    const std::vector<std::string> meadow = files_of("meadow");
    // The meadow starts without a shadows file, so the save there has to create it; "none" turning
    // into a text is what the loop below sees as the change.
    EXPECT_EQ(meadow[1], "none");

    gui::EditorInterface* opened = editing_opened("meadow");
    // Checked before it is used as a reference, since opening the level may give no editor.
    ASSERT_TRUE(opened);
    gui::EditorInterface& again = *opened;
    place_of(again, "ring").m_obj_creation_data.positions[0].m_point = {305, 306};
    again.save_level_data();
    EXPECT_EQ(files_of("field"), field) << "the former level's files stay";
    const std::vector<std::string> written = files_of("meadow");
    for (std::size_t k = 0; k < written.size(); ++k)
        EXPECT_NE(written[k], meadow[k]) << k;
    EXPECT_TRUE(has_place_at(marking_places(levels / "meadow.dat"), 305, 306));
}

// A description that names its own file for the objects, the shadows or the marking: the saves
// write that file, and the name made from the level's path stays as it was.
struct OwnFileRow {
    const char* attribute;
    // The ending of the name made from the level's path. It also forms the names of the row's
    // level and of its own file.
    const char* suffix;
    bool objects; // the objects file, which both commands write
};

class EditorOwnFilesTest : public gui_test::EditorTest,
                           public ::testing::WithParamInterface<OwnFileRow> {};

TEST_P(EditorOwnFilesTest, TheSavesWriteTheFileTheDescriptionNames) {
    const OwnFileRow& row = GetParam();
    // A level of its own per row: the editor keeps the names made for a level path.
    const std::string level = std::string("own") + row.suffix;
    // Cuts the extension off: "own_objs.xml" gives the level "own_objs", and "own.dat" gives
    // "own".
    const std::string name = level.substr(0, level.find('.'));
    put_field_in_mode(name, "by_title");
    const std::filesystem::path levels = program() / "data/logic/levels";
    const std::string own = "data/logic/levels/elsewhere" + std::string(row.suffix);
    std::string description = m_sandbox->read_file((levels / (name + ".xml")).string());
    // The text "<level " is 7 characters long, so the attribute goes in right after the blank,
    // ahead of the attributes that are already there.
    description.insert(description.find("<level ") + 7,
                       std::string(row.attribute) + "=\"" + own + "\" ");
    m_sandbox->write_file((levels / (name + ".xml")).string(), description);
    // The marking is read when the level opens, so it must already exist under the name that the
    // description gives; the objects and shadows files may be missing.
    if (std::string(row.suffix) == ".dat")
        std::filesystem::copy_file(levels / (name + ".dat"), program() / own);
    const std::filesystem::path by_path = levels / (name + row.suffix);
    // Not each row has a file under the name made from the path, so both cases are remembered: a
    // missing file must stay missing and an existing one must keep its bytes.
    const bool existed = std::filesystem::exists(by_path);
    const std::string before = existed ? file_text(by_path) : "";

    gui::EditorInterface& editor = editing(name);
    gui::EditorDialogData& record = *editor.bind_dialog_commands();
    // Removed after the level is open, so that its presence after the save proves it was written.
    // remove() does not mind a missing file.
    std::filesystem::remove(program() / own);
    win::testing::MessageBoxScript boxes;
    ASSERT_TRUE(record.run_command(10));
    EXPECT_TRUE(boxes.requests().empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(program() / own));
    // Removed once more, so that command 61 starts without the file.
    std::filesystem::remove(program() / own);
    ASSERT_TRUE(record.run_command(61));
    // Command 61 writes the objects only, so the file comes back in the row for the objects and
    // stays away in the other two.
    EXPECT_EQ(std::filesystem::exists(program() / own), row.objects);
    EXPECT_EQ(std::filesystem::exists(by_path), existed);
    if (existed) {
        EXPECT_EQ(file_text(by_path), before);
    }
}

// Each row names the attribute in the level's description and the file it replaces; only the
// objects row expects its file from both commands.
INSTANTIATE_TEST_SUITE_P(Attributes, EditorOwnFilesTest,
                         ::testing::Values(OwnFileRow{"objs_data_file_path", "_objs.xml", true},
                                           OwnFileRow{"shadows_data_file_path", "_shadows.xml",
                                                      false},
                                           OwnFileRow{"level_marking_file_path", ".dat", false}));

// A full disk: every write fails. The designer is told once, every file stays as it was and the
// edits stay for the next save, which succeeds once there is room.
TEST_F(EditorPropertiesTest, AFullDiskLosesNothingAndTheNextSaveWritesTheEdits) {
    gui::EditorInterface& editor = editing();
    gui::EditorDialogData& record = *editor.bind_dialog_commands();
    const logic::LevelDataFiles files =
        logic::LevelMarkingData::level_data_files(m_desktop->level_path_info().path());
    // The shadows file is there too, so that each of the three has bytes to keep.
    ASSERT_TRUE(record.run_command(10));
    std::vector<std::string> before;
    for (const std::string& file :
         {files.objs_data_file, files.shadows_data_file, files.level_marking_file})
        before.push_back(file_text(program() / file));
    ASSERT_FALSE(before[1].empty());
    // The edit is made after the texts were taken, so a marking written by mistake during the
    // failing saves would differ from them.
    place_of(editor, "ring").m_obj_creation_data.positions[0].m_point = {333, 344};

    for (const int slot : {10, 61}) {
        SCOPED_TRACE(slot);
        win::testing::MessageBoxScript boxes;
        win::testing::set_disk_full(true);
        EXPECT_NO_THROW(record.run_command(slot));
        // Switched off before the first ASSERT, because a failing ASSERT returns from the test at
        // once and would leave the disk full for whatever runs next.
        win::testing::set_disk_full(false);
        // Three files are to be written but only one message comes, since the save gives up at the
        // first failure.
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_EQ(boxes.requests()[0].caption, "Error");
        // The first file that could not be written is named, and the save stops there.
        EXPECT_NE(boxes.requests()[0].text.find(files.objs_data_file), std::string::npos)
            << boxes.requests()[0].text;
        // Goes through the texts in step with the file names, so this list must keep the order of
        // the one that filled them.
        std::size_t k = 0;
        for (const std::string& file :
             {files.objs_data_file, files.shadows_data_file, files.level_marking_file})
            EXPECT_EQ(file_text(program() / file), before[k++]) << file;
    }
    EXPECT_TRUE(has_place_at(editor.places().places(), 333, 344));
    win::testing::MessageBoxScript boxes;
    ASSERT_TRUE(record.run_command(10));
    EXPECT_TRUE(boxes.requests().empty());
    EXPECT_TRUE(has_place_at(marking_places(program() / files.level_marking_file), 333, 344));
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
        // The boxes come from the renderers, so they must be brought up to the new points before a
        // command looks for overlaps.
        m_desktop->update_renderers(0.0f);
    };
    const auto level_of = [&](const char* name) {
        return place_of(editor, name).m_obj_creation_data.positions[0].level();
    };
    // An empty box overlaps nothing, and the steps below would then have nothing to step over.
    ASSERT_GT(editor.place_box(place_of(editor, "ring")).width(), 0.0f);

    stack_places(5, 7, 9);
    select(editor, "ring");
    // Up from 5, the nearest overlapping level is 7, so the ring goes to 8. The box on 7 stays,
    // and the bar is pushed from 9 to 10 to remain above.
    ASSERT_TRUE(record.run_command(28));
    EXPECT_EQ(level_of("ring"), 8);
    EXPECT_EQ(level_of("box"), 7);
    EXPECT_EQ(level_of("bar"), 10);

    stack_places(9, 3, 7);
    select(editor, "ring");
    // Down from 9, the nearest overlapping level is 7, so the ring takes that level and the bar is
    // pushed up from 7 to 8. The box on 3 lies further below and is not touched.
    ASSERT_TRUE(record.run_command(29));
    EXPECT_EQ(level_of("ring"), 7);
    EXPECT_EQ(level_of("box"), 3);
    EXPECT_EQ(level_of("bar"), 8);

    // Top-most off next to another top-most position: one above it.
    stack_places(547500000, 547500000, 1);
    select(editor, "ring");
    record.m_on_top = 0;
    // With top-most off, the ring goes one above the highest place that overlaps it, here the box
    // on 547500000.
    ASSERT_TRUE(record.run_command(21));
    EXPECT_EQ(level_of("ring"), 547500001);
    record.m_on_top = 1;
    // Top-most on gives a fixed level whatever the ring had before, here even one lower than its
    // last.
    ASSERT_TRUE(record.run_command(21));
    EXPECT_EQ(level_of("ring"), 547500000);

    // A place whose renderer is gone overlaps nothing; the snapshot is still taken.
    stack_places(5, 7, 9);
    select(editor, "ring");
    // Without its renderer the ring has no box to compare, so neither step finds a neighbour and
    // its level stays 5.
    editor.place_renderer(place_of(editor, "ring"))->detach();
    m_desktop->update_renderers(0.0f);
    const std::size_t snapshots = editor.places().snapshot_count();
    ASSERT_TRUE(record.run_command(28));
    ASSERT_TRUE(record.run_command(29));
    EXPECT_EQ(level_of("ring"), 5);
    EXPECT_EQ(editor.places().snapshot_count(), snapshots + 2);

    // An unknown dynamic object does nothing after the snapshot.
    record.m_dyn_obj_name = "no such object";
    EXPECT_NO_THROW(record.run_command(47));
}

TEST_F(EditorPropertiesTest, BoxesThatOnlyTouchDoNotOverlapAndEachChangeIsAnnouncedOnce) {
    gui::EditorInterface& editor = editing();
    gui::EditorDialogData& record = *editor.bind_dialog_commands();
    int announced = 0;
    // Counts the announcements of a changed marking, which must come once per command that changed
    // something, however many places were moved.
    listen(logic::k_marking_changed, [&](logic::GameAction&) { ++announced; });
    logic::Position& ring = place_of(editor, "ring").m_obj_creation_data.positions[0];
    logic::Position& box = place_of(editor, "box").m_obj_creation_data.positions[0];
    // Taken by value before anything moves; the cases below are laid out around this fixed box of
    // the ring.
    const Box ring_box = editor.place_box(place_of(editor, "ring"));
    const Box box_box = editor.place_box(place_of(editor, "box"));
    ASSERT_GT(ring_box.width(), 0.0f);
    ASSERT_GT(box_box.width(), 0.0f);
    // Where the box's picture starts from its place's point.
    const float box_dx = box_box.left - box.m_point.x;
    const float box_dy = box_box.top - box.m_point.y;
    // Used as the height too, in the case with the bottom edge on the top edge, so the box's
    // picture must be square.
    const float side = box_box.width();

    struct Case {
        const char* what;
        float left, top; // of the box's picture
        // The direction decides the level that the box gets below, so that it always lies on the
        // side the ring is stepping towards.
        int slot;        // 28 up over the box on 7, 29 down under the box on 3
        bool overlaps;
    } const cases[] = {
        {"left edge on the right edge", ring_box.right, ring_box.top, 28, false},
        {"a pixel over the right edge", ring_box.right - 1, ring_box.top, 28, true},
        {"right edge on the left edge", ring_box.left - side, ring_box.top, 28, false},
        {"top edge on the bottom edge", ring_box.left, ring_box.bottom, 29, false},
        {"a pixel over the bottom edge", ring_box.left, ring_box.bottom - 1, 29, true},
        {"bottom edge on the top edge", ring_box.left, ring_box.top - side, 29, false},
        {"corners only", ring_box.right, ring_box.bottom, 28, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool up = c.slot == 28;
        const int box_level = up ? 7 : 3;
        ring.m_level = 5;
        box.m_level = box_level;
        // Turns the wanted top left corner of the picture back into the place's point by taking
        // off the picture's offset from it.
        box.m_point = {c.left - box_dx, c.top - box_dy};
        m_desktop->update_renderers(0.0f);
        select(editor, "ring");
        // Set to zero right before the command, so that the setup of the case is not counted.
        announced = 0;
        ASSERT_TRUE(record.run_command(c.slot));
        // Without an overlap the ring stays on 5. Upwards it goes to 7 + 1 = 8; downwards it takes
        // the box's 3, and the box moves up to 4.
        EXPECT_EQ(ring.level(), !c.overlaps ? 5 : up ? 8 : 3);
        EXPECT_EQ(box.level(), c.overlaps && !up ? 4 : box_level);
        // A step that finds nothing to pass changes no level, so it must not announce anything.
        EXPECT_EQ(announced, c.overlaps ? 1 : 0);
    }

    // Top-most on, then asked again with nothing to change.
    announced = 0;
    record.m_on_top = 1;
    ASSERT_TRUE(record.run_command(21));
    EXPECT_EQ(ring.level(), 547500000);
    // The ring is already top-most, so the command succeeds without a second announcement and the
    // count stays 1.
    ASSERT_TRUE(record.run_command(21));
    EXPECT_EQ(announced, 1);
}

// The field with a dynamic object "door" of one state, the box's picture at the ring's point.
TEST_F(EditorPropertiesTest,
       ADynamicObjectsStateStepsInTheMarkingWhichTheLiveObjectAndTheFileTake) {
    // Added before the level opens, so that the door is there both in the marking and as a live
    // object of the game.
    add_to_field("<dyn_obj0 id=\"door\"><state0 plane_index=\"0\" position=\"300;300\" "
                 "level=\"6\"><presentation file_name=\"box.png\"/></state0></dyn_obj0>");
    gui::EditorInterface& editor = editing();
    gui::EditorDialogData& record = *editor.bind_dialog_commands();
    logic::LevelMarkingData& marking = m_desktop->game().level_marking_data();
    ASSERT_EQ(marking.dyn_objs().size(), 1u);
    const std::shared_ptr<logic::DynamicObj> door = m_desktop->game().dyn_obj(std::string("door"));
    ASSERT_TRUE(door);
    // The view's box must not be empty, or the door would overlap nothing and the step below would
    // have no effect.
    ASSERT_GT(editor.obj_view(door.get())->box().width(), 0.0f);
    // This is the marking's record of the state, separate from the one in the live door; the
    // command changes this one first.
    logic::Position& state = marking.dyn_objs()[0].states[0].position;
    state.m_level = 6;
    logic::Position& ring = place_of(editor, "ring").m_obj_creation_data.positions[0];
    ring.m_level = 7;
    m_desktop->update_renderers(0.0f);
    int announced = 0;
    listen(logic::k_marking_changed, [&](logic::GameAction&) { ++announced; });
    record.m_dyn_obj_name = "door";

    // The state index the dialog was given is the number of states: nothing after the snapshot.
    record.m_dyn_obj_state = 1;
    // The index equals the number of states, one past the last, so it must be refused before it is
    // used, though only after the snapshot has been taken.
    const std::size_t snapshots = editor.places().snapshot_count();
    EXPECT_NO_THROW(record.run_command(47));
    EXPECT_EQ(editor.places().snapshot_count(), snapshots + 1);
    EXPECT_EQ(state.level(), 6);
    EXPECT_EQ(ring.level(), 7);
    EXPECT_EQ(announced, 0);

    record.m_dyn_obj_state = 0;
    // The door's state on 6 has the ring on 7 as its nearest overlap above, so it goes to 7 + 1 =
    // 8, and the ring stays.
    ASSERT_TRUE(record.run_command(47));
    EXPECT_EQ(state.level(), 8) << "over the ring";
    EXPECT_EQ(ring.level(), 7);
    EXPECT_EQ(announced, 1);
    ASSERT_EQ(door->states().size(), 1u);
    // The live door keeps its own copy of the states, so it has to be given the new level for the
    // game to show it.
    EXPECT_EQ(door->states()[0].position.level(), 8) << "the game gave the live door its record";

    // The saved marking keeps the door's new level.
    ASSERT_TRUE(record.run_command(10));
    const logic::LevelDataFiles files =
        logic::LevelMarkingData::level_data_files(m_desktop->level_path_info().path());
    // Read here directly and not with marking_places(), because that helper returns the places
    // only and drops the dynamic objects.
    zorva::lumo::PakIFStream stream((program() / files.level_marking_file).string());
    logic::LevelMarkingData read;
    ASSERT_TRUE(read.load_user_marking(stream));
    ASSERT_EQ(read.saved_dyn_objs().size(), 1u);
    EXPECT_EQ(read.saved_dyn_objs()[0].states[0].position.level(), 8);
}

} // namespace

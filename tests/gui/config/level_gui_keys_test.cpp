// The level gui's statics: a first start writes every key of the level gui with its default,
// a value is false, 0 or empty until the start-up pass, a key set in the file reaches the units
// that read it, and the distance table of the effects' grids.
#include "gui/app/game_app_fixture.h"

#include "gui/config/grid_distance.h"
#include "gui/level/overlays/UpperControl.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/config/ConfigValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

// One expected setting: where it lives, what type the registered value must report, and the text a
// first start must leave in the file. The members only point at string literals, so rows own
// nothing and can be constant data.
struct LevelGuiKey {
    // The part before the slash is the XML element and the part after the @ is its attribute:
    // "screen/@lx" is read from <screen lx="800"/>.
    const char* key;
    // Also chooses how the default is compared: "float" goes through std::stof, every other tag
    // needs the exact text, so "150" or "false" must be spelled as the store writes it. A
    // string_view makes == compare characters instead of pointers.
    std::string_view type_tag;
    const char* text; // the default; floats compare as single-precision numbers
};

// Each row is looked up both among the registered values and in the written file. A key that is
// declared in the program but absent here goes unnoticed, so a new key needs its own row and a new
// count in the first test.
const LevelGuiKey k_level_gui_keys[] = {
    {"bad_clicks/@click_error", "float", "2.0"},
    {"bad_clicks/@error_for_foul", "float", "5.0"},
    {"data/@objects_images_folder", "string", "data\\Gui\\Objects"},
    {"debug/@cheating", "bool", "false"},
    {"debug/@check_level_complete_ability", "bool", "false"},
    {"debug/@complete_task_element_by_click", "bool", "false"},
    {"debug/@create_task_list_contours", "bool", "false"},
    {"debug/@debug_out", "bool", "false"},
    {"debug/@disable_draw_selected_obj_contour_in_editor", "bool", "false"},
    {"debug/@disable_pause_if_lost_focus", "bool", "false"},
    {"debug/@draw_contours", "bool", "false"},
    {"debug/@draw_control_rect", "bool", "false"},
    {"debug/@draw_fps", "bool", "false"},
    {"debug/@draw_image_visible_box", "bool", "false"},
    {"debug/@draw_level_name", "bool", "false"},
    {"debug/@draw_objs_map_bounds", "bool", "false"},
    {"debug/@draw_shapes", "bool", "false"},
    {"debug/@draw_shapes_for_out_compound", "bool", "false"},
    {"debug/@draw_shapes_for_out_cyclic", "bool", "false"},
    {"debug/@draw_shapes_rects", "bool", "false"},
    {"debug/@draw_stats", "bool", "false"},
    {"debug/@draw_titles_keys", "bool", "false"},
    {"debug/@fps_out_pos", "string", "0;0"},
    {"debug/@game_time_k", "float", "1.0"},
    {"debug/@obj_fire_drawer_debug_out", "bool", "false"},
    {"debug/@obj_fire_drawer_disable_fire_draw", "bool", "false"},
    {"debug/@play_all_game_actions", "bool", "false"},
    {"debug/@play_open_obj", "bool", "false"},
    {"debug/@profile_log_min_prc", "float", "1.0"},
    {"debug/@skip_checking_playlists", "bool", "false"},
    {"debug/@skip_checking_task_element_image_fit", "bool", "false"},
    {"debug/@skip_dialogs", "bool", "false"},
    {"debug/@skip_level_game_actions", "bool", "false"},
    {"debug/@start_level_id", "string", ""},
    {"debug/@task_list_elements_titles_editing", "bool", "false"},
    {"debug/@tutor_disable", "bool", "false"},
    {"draw/@dyn_obj_in_separate_window__dark_alpha", "int", "150"},
    {"effect_open_obj/@friction", "float", "0.0"},
    {"effect_open_obj/@gravitation", "float", "0.0"},
    {"effect_open_obj/@speed_dispersion", "float", "0.4"},
    {"effect_open_obj/@star_inside_life_time", "float", "1.0"},
    {"effect_open_obj/@star_inside_life_time_dispersion", "float", "0.1"},
    {"effect_open_obj/@star_inside_scale_dispersion", "float", "0.1"},
    {"effect_open_obj/@star_life_time", "float", "1.0"},
    {"effect_open_obj/@star_life_time_dispersion", "float", "0.1"},
    {"effect_open_obj/@star_scale_dispersion", "float", "0.1"},
    {"effect_open_obj/@star_speed", "float", "50.0"},
    {"effect_open_obj/@stars_contour_time_creation", "float", "0.0"},
    {"effect_open_obj/@stars_inside_rate", "float", "0.01"},
    {"effect_open_obj/@stars_inside_time_creation", "float", "0.0"},
    {"effect_open_obj/@stars_interval", "float", "1.0"},
    {"effect_open_obj/@stars_num_max", "unsigned int", "200"},
    {"effect_take_obj/@alpha_speed", "float", "255.0"},
    {"effect_take_obj/@star_life_time", "float", "1.0"},
    {"effect_take_obj/@stars_interval", "float", "1.0"},
    {"effect_take_obj/@stars_num_max", "unsigned int", "200"},
    {"effect_tip/@speed_dispersion", "float", "0.4"},
    {"effect_tip/@star_life_time", "float", "1.0"},
    {"effect_tip/@star_speed", "float", "50.0"},
    {"effect_tip/@stars_interval", "float", "1.0"},
    {"effect_tip/@stars_num_max", "unsigned int", "200"},
    {"fairy/@alpha_threshold", "unsigned int", "100"},
    {"fairy/@appear_interval_max", "float", "15.0"},
    {"fairy/@appear_interval_min", "float", "10.0"},
    {"fairy/@disappear_interval_max", "float", "30.0"},
    {"fairy/@disappear_interval_min", "float", "20.0"},
    {"fairy/@tip_progress_inc", "float", "0.25"},
    {"game/@camera_speed", "float", "100.0"},
    {"game/@foul_dtime", "float", "30.0"},
    {"game/@ghost_alpha_threshold", "unsigned int", "100"},
    {"game/@ghost_click_damage", "float", "0.1001"},
    {"game/@ghost_damage__speed_k_max", "float", "2.0"},
    {"game/@ghost_damage__time_accel", "float", "0.5"},
    {"game/@ghost_damage__time_speed_k_max", "float", "1.0"},
    {"game/@ghost_disappearing_time", "float", "1.0"},
    {"game/@ghost_kick_time", "float", "0.5"},
    {"game/@ghost_time_k", "float", "3.0"},
    {"game/@scrolling_zone_width", "unsigned int", "200"},
    {"game_interface/@clock_speed_max", "float", "5.0"},
    {"screen/@lx", "int", "1024"},
    {"screen/@ly", "int", "768"},
};

// Both tests must prepare the config file before they call started(), since the start-up pass is
// what reads or writes it.
class LevelGuiKeysTest : public gui_test::GameAppTest {
protected:
    fs::path config_file() const { return program() / "config/config.cfg.xml"; }
};

// Checks the same rows from two sides: the values registered in memory give the type, the file
// read back from disk gives the default.
TEST_F(LevelGuiKeysTest, AFirstStartWritesEveryKeyWithItsTypeAndDefault) {
    // Stops the test if a row was dropped or added without a matching change of the count.
    ASSERT_EQ(std::size(k_level_gui_keys), 81u);
    // Removing a file that does not exist is no error for fs::remove, so this works whether or not
    // a config is already there. It has to come before started(), or the defaults would not be
    // what gets written.
    fs::remove(config_file());
    started();
    // Compared with an empty vector, not tested with empty(), so that a failure prints the keys
    // concerned.
    EXPECT_EQ(zorva::lumo::app_config().disagreeing_keys(), std::vector<std::string>{});
    // A store of its own, loaded from disk, so that the checks below see what was really saved and
    // not what app_config() holds in memory.
    zorva::lumo::ConfigStore file;
    ASSERT_TRUE(file.load(config_file().string()));
    for (const LevelGuiKey& row : k_level_gui_keys) {
        SCOPED_TRACE(row.key);
        bool declared = false;
        // The search does not stop at the first match: if several values share a key, the type of
        // each one is checked.
        for (const zorva::lumo::BasicConfigValue* value :
             zorva::lumo::app_config().registered_values())
            if (value->key() == row.key) {
                declared = true;
                EXPECT_EQ(value->type_tag(), row.type_tag);
            }
        EXPECT_TRUE(declared);
        const zorva::lumo::ConfigEntry* entry = file.find(row.key);
        // An assertion, because the entry is dereferenced next. A missing key therefore ends the
        // whole test, and the rows after it are not checked.
        ASSERT_NE(entry, nullptr) << "written at the first start";
        // The written text of a float may differ from the row's: "0.1001" and "0.100100003" are
        // different strings but parse to the same float.
        if (row.type_tag == "float")
            EXPECT_EQ(std::stof(entry->value.text()), std::stof(row.text)) << entry->value.text();
        else
            EXPECT_EQ(entry->value.text(), row.text);
    }
    // The nine significant digits are enough to restore any float exactly. The result of find()
    // can be dereferenced here because the loop has already asserted that this key is present.
    EXPECT_EQ(file.find("game/@ghost_click_damage")->value.text(), "0.100100003")
        << "the single-precision 0.1001";
}

// One value of each type, each with a default that differs from its type's zero, so a reading
// before the start cannot be mistaken for the default.
TEST_F(LevelGuiKeysTest, AValueIsEmptyUntilTheStartUpPassAndTheFilesValueThen) {
    zorva::lumo::ConfigValueReadOnly<bool> flag("level_gui_test/@flag", true);
    zorva::lumo::ConfigValueReadOnly<int> count("level_gui_test/@count", 7);
    zorva::lumo::ConfigValueReadOnly<unsigned int> width("level_gui_test/@width", 9u);
    zorva::lumo::ConfigValueReadOnly<float> speed("level_gui_test/@speed", 2.5f);
    zorva::lumo::ConfigValueReadOnly<std::string> name("level_gui_test/@name", "demo");
    // Until started() runs, the constructor's default is not visible: count reads 0, not 7.
    EXPECT_FALSE(flag.value());
    EXPECT_EQ(count.value(), 0);
    EXPECT_EQ(width.value(), 0u);
    EXPECT_EQ(speed.value(), 0.0f);
    EXPECT_EQ(name.value(), "");

    // Of the five test keys the file sets only count; the other four are left out so that their
    // defaults are exercised by the same start.
    m_sandbox->write_file(config_file().string(), "<root><screen lx=\"800\" ly=\"600\"/>"
                                                  "<level_gui_test count=\"3\"/></root>");
    started();
    EXPECT_TRUE(flag.value());
    // The file wins over the default: 3, where the constructor was given 7.
    EXPECT_EQ(count.value(), 3) << "the file's";
    EXPECT_EQ(width.value(), 9u);
    EXPECT_EQ(speed.value(), 2.5f);
    EXPECT_EQ(name.value(), "demo");
    // Created after the start, so its size shows that the file's 800 by 600 reached it instead of
    // the defaults 1024 and 768.
    const zorva::game::gui::UpperControl upper(nullptr);
    EXPECT_EQ(upper.dimensions().width, 800);
    EXPECT_EQ(upper.dimensions().height, 600);
}

TEST(GridDistanceTest, NeighboursFromTheTableAndFartherCellsByTheRoot) {
    const float root_2 = std::sqrt(2.0f);
    // The three by three block around a cell, with the cell itself in the middle at index 4. It is
    // symmetric, so the expected order holds whichever axis runs first.
    const std::array<float, 9> expected = {root_2, 1.0f,   root_2, 1.0f,  0.0f,
                                           1.0f,   root_2, 1.0f,   root_2};
    EXPECT_EQ(zorva::game::gui::neighbour_distances(), expected);
    // The first four cases lie within one cell of the origin, the last four beyond it. For 3, 4
    // the root of 9 + 16 gives 5; the negative offsets show that the sign does not matter.
    struct Case {
        int dx;
        int dy;
        float distance;
    } const cases[] = {
        {0, 0, 0.0f}, {1, 0, 1.0f},  {0, -1, 1.0f}, {-1, 1, root_2},
        {2, 0, 2.0f}, {0, -2, 2.0f}, {3, 4, 5.0f},  {2, 1, std::sqrt(5.0f)},
    };
    // Exact equality, without a tolerance: the function has to give the same float as the expected
    // expression, even for the root of 5.
    for (const Case& c : cases)
        EXPECT_EQ(zorva::game::gui::cell_distance(c.dx, c.dy), c.distance) << c.dx << ", " << c.dy;
    EXPECT_TRUE(std::isinf(zorva::game::gui::k_infinity));
}

} // namespace

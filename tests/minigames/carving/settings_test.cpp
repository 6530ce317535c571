// The carving's settings as a description gives them, with their defaults, and the pictures'
// paths they make.
#include "lumo/xml/XmlAttributesReader.h"
#include "minigames/carving/CarvingSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace carving_settings_test {
namespace {

using zorva::carving::CarvingSettings;
using Point = zorva::math::Point2<int>;

// A failed load of the file is recorded as a failure but does not stop the helper: the fatal
// ASSERT forms need a function returning void, and this one returns the settings.
CarvingSettings loaded(const std::string& name) {
    zorva::lumo::XmlAttributesReader values;
    EXPECT_TRUE(values.load(std::string(LUMO_FIXTURES_DIR) + "/minigames/carving/mini_games.xml"));
    CarvingSettings settings;
    settings.load(values, name);
    return settings;
}

TEST(CarvingSettings, EveryKeyIsReadAndTheInstrumentsEndAtTheFirstGap) {
    const CarvingSettings s = loaded("carving_full");
    EXPECT_EQ(s.graphics_dir, "data/carving");
    EXPECT_EQ(s.layer_upper_relative_path, "bark");
    EXPECT_EQ(s.layer_lower_relative_path, "sub/wood");
    EXPECT_EQ(s.layers_pos, Point(600, 240));
    EXPECT_EQ(s.original_pos, Point(-5, 30));
    EXPECT_FLOAT_EQ(s.error_dist_max, 6.5f);
    // Reading goes up from instrument 0 and stops at the first number that is absent, so just two
    // points are expected, in the order of their numbers.
    EXPECT_EQ(s.instruments, (std::vector<Point>{{4, 28}, {2, 3}})) << "instrument_3 after a gap";
    EXPECT_EQ(s.owner_screen, nullptr);
    EXPECT_FALSE(s.cursor_shown);
    EXPECT_FALSE(s.show_cursor);

    EXPECT_TRUE(loaded("carving_gap").instruments.empty()) << "no instrument_0";
    // With none of the keys given, the paths are empty, the places are at the origin and the
    // distance is zero.
    const CarvingSettings empty = loaded("carving_empty");
    EXPECT_EQ(empty.graphics_dir, "");
    EXPECT_EQ(empty.layers_pos, Point(0, 0));
    EXPECT_EQ(empty.original_pos, Point(0, 0));
    EXPECT_EQ(empty.error_dist_max, 0.0f);
    EXPECT_TRUE(empty.instruments.empty());
}

TEST(CarvingSettings, ThePicturesLieBelowTheGraphicsFolder) {
    const CarvingSettings s = loaded("carving_full");
    EXPECT_EQ(s.background_path(), "data/carving/background");
    EXPECT_EQ(s.original_path(), "data/carving/original");
    EXPECT_EQ(s.layer_upper_path(), "data/carving/bark");
    EXPECT_EQ(s.layer_lower_path(), "data/carving/sub/wood");
    // The original's marks lie directly in the graphics folder under a small initial letter, while
    // each instrument's own folder has a capital one. The difference matters on file systems that
    // tell case apart.
    EXPECT_EQ(s.original_marks_path(1), "data/carving/instrument_1_marks_orig");
    // These settings hold only two instruments, so the path is made from the number alone, without
    // a look at the list.
    EXPECT_EQ(s.instrument_folder(12), "data/carving/Instrument_12");
    EXPECT_EQ(s.cursor_path(0), "data/carving/Instrument_0/cursor");
    EXPECT_EQ(s.mark_mask_path(0), "data/carving/Instrument_0/mark_mask");
    EXPECT_EQ(s.mark_shadow_path(1), "data/carving/Instrument_1/mark_shadow");
    // The second argument chooses the button's state: 0 normal, 1 active, 2 selected.
    EXPECT_EQ(s.button_path(1, 0), "data/carving/Instrument_1/button-normal");
    EXPECT_EQ(s.button_path(1, 1), "data/carving/Instrument_1/button-active");
    EXPECT_EQ(s.button_path(1, 2), "data/carving/Instrument_1/button-selected");
}

} // namespace
} // namespace carving_settings_test

// The jigsaw's settings from a description: the ten keys under the name, points truncated
// toward zero, and every absent key empty, 0 or (0, 0) without a word.
#include "puzzle_fixture.h"

#include "lumo/xml/XmlAttributesReader.h"

#include <gtest/gtest.h>

#include <string>

// Named: the folder's tests share one unit.
namespace puzzle_settings_test {
namespace {

using puzzle_test::Point;
using zorva::puzzle::PuzzleSettings;

// Each test writes a small description to a file, reads it back through XmlAttributesReader and
// compares the PuzzleSettings that load fills for the name jigsaw_1. The loaded helper does the
// writing and reading, so a test supplies just the elements under the root. Both tests end by
// requiring an empty soft_checks list, so a complaint in the log fails them even when the values
// are right.
class PuzzleSettingsTest : public puzzle_test::PuzzleTest {
protected:
    PuzzleSettings loaded(const std::string& description) {
        put("mini_games.xml", "<mini_games>" + description + "</mini_games>");
        zorva::lumo::XmlAttributesReader values;
        // EXPECT_TRUE, because ASSERT_TRUE returns without a value and so does not compile in a
        // function that returns PuzzleSettings.
        EXPECT_TRUE(values.load("mini_games.xml"));
        PuzzleSettings settings;
        settings.load(values, "jigsaw_1");
        return settings;
    }
};

TEST_F(PuzzleSettingsTest, TheTenKeysAreReadUnderTheName) {
    // The second element, jigsaw_2, has an image_fname of its own, so reading the key from the
    // wrong element would give "other".
    const PuzzleSettings s = loaded(
        "<jigsaw_1 image_fname=\"data/p/picture\" mask_fname=\"data/p/mask\" "
        "back_fname=\"data/p/back\" screen_size=\"1024;768\" image_pos=\"100.9;-3.7\">"
        "<piece><shadow shift=\"4;5\" alpha=\"96\"/>"
        "<attach distance=\"20\" initial_speed=\"1.5\" acceleration=\"6\"/></piece></jigsaw_1>"
        "<jigsaw_2 image_fname=\"other\"/>");
    EXPECT_EQ(s.image_fname, "data/p/picture");
    EXPECT_EQ(s.mask_fname, "data/p/mask");
    EXPECT_EQ(s.back_fname, "data/p/back");
    EXPECT_EQ(s.screen_size, Point(1024, 768));
    // The negative part tells truncation from rounding down: -3.7 becomes -3, where a floor would
    // give -4.
    EXPECT_EQ(s.image_pos, Point(100, -3)) << "each coordinate truncated toward zero";
    EXPECT_EQ(s.shadow_shift, Point(4, 5));
    EXPECT_EQ(s.shadow_alpha, 96u);
    EXPECT_EQ(s.attach_distance, 20u);
    EXPECT_FLOAT_EQ(s.attach_initial_speed, 1.5f);
    EXPECT_FLOAT_EQ(s.attach_acceleration, 6.0f);
    EXPECT_TRUE(s.glide_ends());
    EXPECT_TRUE(soft_checks().empty()) << m_log.messages();
}

TEST_F(PuzzleSettingsTest, AbsentKeysReadAsEmptyAndZeroSilently) {
    const PuzzleSettings s = loaded("<jigsaw_1 screen_size=\"640\"><piece/></jigsaw_1>");
    EXPECT_EQ(s.image_fname, "");
    EXPECT_EQ(s.back_fname, "");
    EXPECT_EQ(s.screen_size, Point(640, 0)) << "a text without ';' has no y";
    EXPECT_EQ(s.image_pos, Point(0, 0));
    EXPECT_EQ(s.shadow_shift, Point(0, 0));
    EXPECT_EQ(s.shadow_alpha, 0u);
    EXPECT_EQ(s.attach_distance, 0u);
    EXPECT_EQ(s.attach_initial_speed, 0.0f);
    EXPECT_EQ(s.attach_acceleration, 0.0f);
    EXPECT_FALSE(s.glide_ends());
    EXPECT_TRUE(soft_checks().empty()) << m_log.messages();
}

} // namespace
} // namespace puzzle_settings_test

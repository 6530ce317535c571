// The match-three settings from a description file: every key of the table with the points
// truncated, the element kinds with their states' keys and the list that ends at the first
// empty id, the state with picture rows but no shift reported, and the consume distances that
// reach a cell's side reported and kept.
#include "lib/images_fixture.h"

#include "lumo/xml/XmlAttributesReader.h"
#include "minigames/jumble/JumbleElement.h"
#include "minigames/jumble/JumbleSettings.h"

#include <gtest/gtest.h>

#include <string>

// Named: the folder's tests share one unit.
namespace jumble_settings_test {

using zorva::jumble::JumbleElement;
using zorva::jumble::JumbleSettings;
using Point = zorva::math::Point2<float>;
using IntPoint = zorva::math::Point2<int>;

class JumbleSettingsTest : public lib_test::ImagesTest {
protected:
    static JumbleSettings load(const std::string& name) {
        zorva::lumo::XmlAttributesReader values;
        EXPECT_TRUE(
            values.load(std::string(LUMO_FIXTURES_DIR) + "/minigames/jumble/mini_games.xml"));
        JumbleSettings settings;
        settings.load(values, name);
        return settings;
    }
};

TEST_F(JumbleSettingsTest, EveryKeyOfTheTableIsRead) {
    const JumbleSettings s = load("jumble_full");
    EXPECT_EQ(s.name, "jumble_full");
    EXPECT_EQ(s.cells_images_dir, "data/jumble");
    EXPECT_EQ(s.num_consume_for_complete, 9u);
    EXPECT_EQ(s.board_pos, IntPoint(100, -50)) << "truncated toward zero";
    EXPECT_EQ(s.rows_cols, IntPoint(6, 7)) << "x the rows, y the columns";
    EXPECT_EQ(s.consume_num, 3u);
    EXPECT_EQ(s.consume_dist_start, 8u);
    EXPECT_EQ(s.consume_dist_finish, 16u);
    EXPECT_FLOAT_EQ(s.line_initial_speed, 100);
    EXPECT_FLOAT_EQ(s.line_acceleration, 4000);
    EXPECT_FLOAT_EQ(s.line_speed_max, 1500);
    EXPECT_FLOAT_EQ(s.line_back_accel_path, 60.5f);
    EXPECT_EQ(s.element_size, IntPoint(48, 40));
    EXPECT_EQ(s.normal1_time_interval, Point(2.5f, 7));
    EXPECT_GE(s.elements.capacity(), 8u);
    // The distances' checks hold for the width but not for the height of 40.
    EXPECT_EQ(m_log.count("consume_dist_start + consume_dist_finish < element_size.x"), 0u);
    EXPECT_EQ(m_log.count("consume_dist_start + consume_dist_finish < element_size.y"), 0u)
        << "8 + 16 < 40";
}

TEST_F(JumbleSettingsTest, TheKindsEndAtTheFirstEmptyIdWithEachStateOfTheirOwn) {
    const JumbleSettings s = load("jumble_full");
    ASSERT_EQ(s.elements.size(), 3u) << "element3's empty id ends the list before element4";
    EXPECT_EQ(s.elements[0].id, "red");
    EXPECT_EQ(s.elements[1].id, "green");
    EXPECT_EQ(s.elements[2].id, "blue");
    const auto& red = s.elements[0].states;
    EXPECT_EQ(red[JumbleElement::normal0].pos_out_shift, Point(-24, -24));
    EXPECT_EQ(red[JumbleElement::normal0].rows_in_animation, 1u);
    EXPECT_FLOAT_EQ(red[JumbleElement::normal0].animation_time, 1.5f);
    EXPECT_EQ(red[JumbleElement::disappear].pos_out_shift, Point(-24.5f, -20));
    EXPECT_EQ(red[JumbleElement::disappear].rows_in_animation, 6u);
    EXPECT_FLOAT_EQ(red[JumbleElement::disappear].animation_time, 0.4f);
    EXPECT_EQ(red[JumbleElement::active].rows_in_animation, 0u) << "missing: 0";
    const auto& green = s.elements[1].states;
    for (int state = 0; state < zorva::jumble::k_element_states; ++state) {
        EXPECT_EQ(green[static_cast<std::size_t>(state)].pos_out_shift, Point(0, 0));
        EXPECT_FLOAT_EQ(green[static_cast<std::size_t>(state)].animation_time, 0);
    }
    // Blue's hint has rows but no shift: told once, with the whole key, and used as read.
    EXPECT_EQ(s.elements[2].states[JumbleElement::hint].rows_in_animation, 2u);
    EXPECT_EQ(m_log.count("jumble_full/element2/states/hint/@pos_out_shift"), 1u)
        << m_log.messages();
    EXPECT_EQ(m_log.count("@pos_out_shift"), 1u);
}

TEST_F(JumbleSettingsTest, DistancesThatReachACellsSideAreToldAndKept) {
    const JumbleSettings s = load("jumble_wide_distances");
    EXPECT_EQ(s.consume_dist_start, 30u);
    EXPECT_EQ(s.consume_dist_finish, 20u);
    // 50 reaches the height of 48 but not the width of 64.
    EXPECT_EQ(m_log.count("consume_dist_start + consume_dist_finish < element_size.x"), 0u);
    EXPECT_EQ(m_log.count("consume_dist_start + consume_dist_finish < element_size.y"), 1u)
        << m_log.messages();
    EXPECT_TRUE(s.elements.empty());
    EXPECT_EQ(s.rows_cols, IntPoint(0, 0));
    EXPECT_EQ(s.num_consume_for_complete, 0u);
}

} // namespace jumble_settings_test

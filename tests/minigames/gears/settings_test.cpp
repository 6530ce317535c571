// The gears' settings from a description file: every key of the table, the kind and point lists
// that end at their first gap, the toothless kind that is dropped, and the cover that is off
// without its start position.
#include "lib/images_fixture.h"

#include "lumo/xml/XmlAttributesReader.h"
#include "minigames/Gears/GearsSettings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zorva::gears::GearsSettings;
using Point = zorva::math::Point2<float>;

// Each test loads one named entry of the same XML file into a fresh GearsSettings and checks its
// fields. The inherited log capture then shows which keys were reported as absent, so a wrong
// default and a missing report can be told apart.
class GearsSettingsTest : public lib_test::ImagesTest {
protected:
    static GearsSettings load(const std::string& name) {
        zorva::lumo::XmlAttributesReader values;
        // EXPECT rather than ASSERT, since gtest's fatal assertions need a function returning
        // void. If the file fails to load, the code below still runs and the caller's checks fail
        // as well.
        EXPECT_TRUE(
            values.load(std::string(LUMO_FIXTURES_DIR) + "/minigames/gears/mini_games.xml"));
        GearsSettings settings;
        settings.load(values, name);
        return settings;
    }
};

TEST_F(GearsSettingsTest, EveryKeyOfTheTableIsRead) {
    const GearsSettings s = load("gears_full");
    EXPECT_EQ(s.gears_images_dir, "data/gears");
    EXPECT_TRUE(s.catch_gears_by_out_box);
    EXPECT_EQ(s.game_field_border, "data/gears/border");
    EXPECT_FLOAT_EQ(s.attach_distance, 30);
    EXPECT_FLOAT_EQ(s.initial_speed, 0.5f);
    EXPECT_FLOAT_EQ(s.speed_max, 4);
    EXPECT_FLOAT_EQ(s.acceleration, 8);
    EXPECT_FLOAT_EQ(s.back_acceleration, 6);
    EXPECT_EQ(s.shadow_shift_free, Point(6, 8));
    EXPECT_EQ(s.shadow_shift_attached, Point(2, 3));
    EXPECT_FLOAT_EQ(s.alpha_min, 64);
    EXPECT_FLOAT_EQ(s.h, 4);
    EXPECT_FLOAT_EQ(s.l1, 2);
    // Fatal on a wrong size, so the indexing below never reads outside the list.
    ASSERT_EQ(s.kinds.size(), 2u);
    EXPECT_EQ(s.kinds[0].image, "small");
    EXPECT_EQ(s.kinds[0].teeth, 12u);
    EXPECT_EQ(s.kinds[1].teeth, 24u);
    ASSERT_EQ(s.kind_counts.size(), 2u);
    EXPECT_EQ(s.kind_counts[0], 2u);
    // A count of zero keeps its place, so kind_counts stays parallel to kinds; only a kind without
    // teeth is dropped.
    EXPECT_EQ(s.kind_counts[1], 0u);
    // With l0 = d = π the base radius is the teeth count.
    EXPECT_FLOAT_EQ(s.base_radius(0), 12);
    // The tooth height h is added to the base radius: 12 + 4 = 16 here, 24 + 4 = 28 for the second
    // kind.
    EXPECT_FLOAT_EQ(s.outer_radius(0), 16);
    EXPECT_FLOAT_EQ(s.base_radius(1), 24);
    EXPECT_FLOAT_EQ(s.outer_radius(1), 28);
    EXPECT_FLOAT_EQ(s.outer_radius(2), 0) << "no such kind";
    // The field's corners are truncated to integers.
    EXPECT_EQ(s.game_field.left, 100);
    EXPECT_EQ(s.game_field.top, 120);
    EXPECT_EQ(s.game_field.right, 500);
    EXPECT_EQ(s.game_field.bottom, 600);
    ASSERT_EQ(s.points.size(), 3u);
    EXPECT_EQ(s.points[1], Point(142.5f, 200));
    EXPECT_EQ(s.start_point, 0u);
    EXPECT_EQ(s.start_gear, 0u);
    EXPECT_FLOAT_EQ(s.start_speed, 1.5f);
    // An index into points, as finish_gear is into kinds: the last of the three points and the
    // 24-tooth kind.
    EXPECT_EQ(s.finish_point, 2u);
    EXPECT_EQ(s.finish_gear, 1u);
    EXPECT_TRUE(s.cover_params.inited);
    EXPECT_EQ(s.cover_params.pos_src, zorva::math::Point2<int>(0, -300));
    EXPECT_EQ(s.cover_params.pos_dst, zorva::math::Point2<int>(0, 0));
    EXPECT_FLOAT_EQ(s.cover_params.move_params.accel_abs, 100);
    EXPECT_FLOAT_EQ(s.cover_params.move_params.speed_max_abs, 200);
    EXPECT_FLOAT_EQ(s.cover_params.move_params.back_accel_abs, 300);
    EXPECT_EQ(s.cover_image_path(), "data/gears/cover");
    EXPECT_EQ(m_log.count("Not exists value for"), 0u) << m_log.text();
}

TEST_F(GearsSettingsTest, ListsEndAtTheirFirstGapAndTheCoverNeedsItsStart) {
    const GearsSettings s = load("gears_no_num");
    EXPECT_TRUE(s.kinds.empty()) << "kind 0 has no count: the list ends before it";
    EXPECT_TRUE(s.kind_counts.empty());
    ASSERT_EQ(s.points.size(), 2u) << "point2 is missing";
    EXPECT_EQ(s.points[1], Point(3, 4));
    EXPECT_FALSE(s.cover_params.inited) << "no pos_src";
    // The required keys it lacks are reported; the silent ones are not.
    EXPECT_GT(m_log.count("Not exists value for: gears_no_num/gear_attach/@distance"), 0u);
    EXPECT_GT(m_log.count("Not exists value for: gears_no_num/game_field/@min"), 0u);
    // A path prefix instead of a whole key, so a report on any key below ends would count.
    EXPECT_EQ(m_log.count("gears_no_num/ends/"), 0u);
    EXPECT_EQ(m_log.count("gears_no_num/gears/tooth"), 0u);
}

TEST_F(GearsSettingsTest, AToothlessKindIsDroppedAndTheKindsAfterItLoad) {
    const GearsSettings s = load("gears_toothless");
    EXPECT_EQ(m_log.count("EXPECT: n > 0"), 1u) << m_log.text();
    // Unlike a missing count, zero teeth does not end the list. The later kind moves up, so "c" is
    // at index 1.
    ASSERT_EQ(s.kinds.size(), 2u);
    EXPECT_EQ(s.kinds[0].image, "a");
    EXPECT_EQ(s.kinds[1].image, "c");
    EXPECT_EQ(s.kinds[1].teeth, 20u);
    ASSERT_EQ(s.kind_counts.size(), 2u);
    // The dropped kind's count must go with it, or "c" would be paired with the wrong number.
    EXPECT_EQ(s.kind_counts[1], 2u);
}

} // namespace

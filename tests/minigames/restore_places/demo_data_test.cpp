// The restore-places game's committed demo data: its two descriptions read without a fault in
// their two modes, the coin plays once in a second, the three marks share one length, the final
// picture holds the five places and plays once while its glow loops, and the mask's discs are
// bright enough for places at a distance.
#include "minigames/restore_places/places_fixture.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "lumo/a3d/loader.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <string>

namespace places_test {
namespace {

using Settings = rp::RestorePlacesSettings;

// Loads the demo game's files from the data folder as the game's own classes read them, and pins
// the values that other data or tests lean on. Two helpers do the reading: one fills a settings
// object from the levels XML by name, the other loads an animation from the demo folder. The tests
// share no state, so each one loads afresh what it checks. A null result stops its test before
// anything is read through the pointer.
const std::string k_demo_dir = std::string(LUMO_DATA_DIR) + "/Gui/MiniGames/Places1/";

// A file that does not load marks the test as failed but does not stop it, so the settings are
// still returned and later checks may fail as a consequence.
Settings demo_settings(const std::string& name) {
    zorva::lumo::XmlAttributesReader values;
    EXPECT_TRUE(values.load(std::string(LUMO_DATA_DIR) + "/logic/levels/mini_games.xml"));
    Settings settings;
    settings.load(values, name);
    return settings;
}

std::shared_ptr<zorva::lumo::a3d::Animation> demo_animation(const std::string& name) {
    return zorva::lumo::a3d::load_animation(k_demo_dir + name, 2);
}

using PlacesDemoDataTest = PlacesTest;

TEST_F(PlacesDemoDataTest, TheDescriptionsReadInTheirModes) {
    // The capture has to be open before both loads, because the check below counts what they log.
    zorva::testing::LogCapture log;
    const Settings random = demo_settings("places_1");
    const Settings points = demo_settings("places_2");
    EXPECT_EQ(log.count("EXPECT"), 0u) << log.messages();
    EXPECT_EQ(random.m_items_source, Settings::generate_random);
    EXPECT_EQ(random.m_items_num, 2);
    EXPECT_EQ(random.m_iterations_success_need, 2);
    EXPECT_EQ(random.m_permissible_error, 25.0f);
    EXPECT_FALSE(random.m_items_positions_mask.empty());
    EXPECT_EQ(points.m_items_source, Settings::points_from_a3d);
    EXPECT_EQ(points.m_items_num, 2);
    EXPECT_EQ(points.m_lang_xml_path, "menu/mini_games/places_2");
    EXPECT_EQ(points.m_graphics_dir, random.m_graphics_dir);
}

TEST_F(PlacesDemoDataTest, TheAnimationsPlayOnceWithOneMarkLengthAndFivePlaces) {
    const auto item = demo_animation("item.a3d");
    ASSERT_TRUE(item);
    EXPECT_FLOAT_EQ(item->duration(), 1.0f) << "the coin fades in and out over a second";
    EXPECT_FALSE(item->is_animated()) << "played once";
    const auto mark = demo_animation("user_mark.a3d");
    ASSERT_TRUE(mark);
    EXPECT_FALSE(mark->is_animated());
    // A judged mark goes on from the time its plain mark had reached, so the three lengths must be
    // equal; a longer judgement is reported in the log.
    for (const char* judged : {"user_mark_success.a3d", "user_mark_fail.a3d"}) {
        const auto animation = demo_animation(judged);
        ASSERT_TRUE(animation) << judged;
        EXPECT_EQ(animation->duration(), mark->duration()) << judged;
    }
    const auto complete = demo_animation("complete.a3d");
    ASSERT_TRUE(complete);
    EXPECT_FALSE(complete->is_animated());
    EXPECT_GT(complete->duration(), 0.0f);
    // A node's number is its index here, so reordering the points in the animation fails the test
    // even when the picture looks the same.
    const Point places[] = {{300, 260}, {720, 240}, {512, 420}, {290, 560}, {735, 575}};
    for (std::size_t n = 0; n < std::size(places); ++n) {
        const std::string node = "point_" + std::to_string(n);
        ASSERT_TRUE(complete->has_node(node)) << node;
        const auto at = complete->object_transformation(node, 0).translation();
        EXPECT_EQ(Point(at.x, at.y), places[n]) << node;
    }
    // Together with point_0 to point_4 found above, this fixes the numbered run at five.
    EXPECT_FALSE(complete->has_node("point_5"));
    const auto glow = demo_animation("complete_1.a3d");
    ASSERT_TRUE(glow);
    EXPECT_TRUE(glow->is_animated()) << "the glow loops for as long as it is drawn";
}

TEST_F(PlacesDemoDataTest, TheMaskIsBlackButForWhiteDiscs) {
    const auto mask = ImageLib::read_png(k_demo_dir + "mask.png");
    ASSERT_TRUE(mask);
    ASSERT_EQ(mask->m_width, 1024);
    ASSERT_EQ(mask->m_height, 768);
    int white = 0, other = 0;
    for (std::int64_t i = 0; i < mask->pixel_count(); ++i) {
        // The top byte is dropped, so alpha has no say in what counts as black or white.
        const std::uint32_t rgb = mask->m_bits[static_cast<std::size_t>(i)] & 0xFFFFFFu;
        white += rgb == 0xFFFFFFu;
        other += rgb != 0xFFFFFFu && rgb != 0;
    }
    // Grey edge pixels would be counted here, so the discs must be drawn without smoothing.
    EXPECT_EQ(other, 0);
    // A disc of radius 14 covers about 615 pixels, so eight apart give some 4900; the limit of
    // 4000 leaves room for rough edges.
    EXPECT_GT(white, 8 * 500) << "eight discs of radius 14";
}

} // namespace
} // namespace places_test

// The pipe assembly's settings from the descriptions fixture: every key, the zones up to the
// first incomplete one, colours with alpha 255 (a missing part 0, a missing key opaque black),
// the motion values' messages when missing, no zone reported, a number that does not convert.
#include "pipe_move_fixture.h"

#include "lumo/xml/XmlAttributesReader.h"
#include "minigames/pipe_move/Zone.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Named: the folder's tests share one unit.
namespace pipe_move_settings_test {
namespace {

using namespace pipe_move_test;

class PipeMoveSettingsTest : public PipeMoveTest {
protected:
    // Reads one named description from the shared fixture file into new settings. The reader is
    // local, so the settings must stand on their own once this returns. A failed load is only an
    // EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
    std::shared_ptr<PipeMoveSettings> loaded(const std::string& name) {
        zorva::lumo::XmlAttributesReader values;
        EXPECT_TRUE(
            values.load(std::string(LUMO_FIXTURES_DIR) + "/minigames/pipe_move/mini_games.xml"));
        auto s = std::make_shared<PipeMoveSettings>();
        s->load(values, name);
        return s;
    }
};

// Most values differ from their neighbours, so two keys read into each other's fields would show.
TEST_F(PipeMoveSettingsTest, EveryKeyIsReadAndTheZonesEndAtTheFirstIncompleteOne) {
    const auto s = loaded("pipe_full");
    EXPECT_EQ(s->graphics_dir, "data/pipe");
    // The path getters join the graphics directory and the relative path with a slash: "data/pipe"
    // and "cut" give "data/pipe/cut".
    EXPECT_EQ(s->background_path(), "data/pipe/background");
    EXPECT_EQ(s->pipe_path(), "data/pipe/pipe");
    EXPECT_EQ(s->cutting_mask_path(), "data/pipe/cut");
    EXPECT_EQ(s->marking_mask_path(), "data/pipe/mark");
    EXPECT_EQ(s->attach_radius, 12u);
    EXPECT_FLOAT_EQ(s->attaching_time, 0.75f);
    EXPECT_FLOAT_EQ(s->attaching_animation_play_time, 0.25f);
    EXPECT_EQ(s->attaching_animation_image_path, "data/pipe/weld");
    EXPECT_EQ(s->down_shadow_shift, Point(2, 3));
    // A negative part shows that the shift keeps its sign.
    EXPECT_EQ(s->up_shadow_shift, Point(-6, 9));
    EXPECT_EQ(s->visible_pixel_alpha, 100u);
    EXPECT_EQ(s->element_shadow_alpha, 90);
    EXPECT_FLOAT_EQ(s->leak_spots_per_sec, 2.5f);
    EXPECT_FLOAT_EQ(s->leak_spot_play_time, 0.8f);
    // The interval's two ends are kept as a point's x and y. Both 30 and 60.5 are exact in a
    // float, so plain equality is enough here.
    EXPECT_EQ(s->leak_spot_speed_interval, PointF(30, 60.5f));
    EXPECT_EQ(s->leak_image_path, "data/pipe/leak");
    EXPECT_FLOAT_EQ(s->shift_mover_params.accel_abs, 300);
    EXPECT_FLOAT_EQ(s->shift_mover_params.speed_max_abs, 4);
    EXPECT_FLOAT_EQ(s->shift_mover_params.back_accel_abs, 250);
    EXPECT_EQ(s->detach_radius, 15);
    EXPECT_FLOAT_EQ(s->up_scale, 1.1f);
    EXPECT_FLOAT_EQ(s->color_change_time, 0.5f);
    // Three different parts, so swapped channels would be noticed.
    EXPECT_EQ(s->not_attached_color, Lumo::Color(200, 201, 202, 255));
    EXPECT_EQ(s->connected_with_begin_color, Lumo::Color(255, 0, 0, 255)) << "blue missing: 0";
    EXPECT_EQ(s->connected_with_end_color, Lumo::Color(0, 0, 255, 255));
    EXPECT_EQ(s->connected_with_begin_and_end_color, Lumo::Color(0, 255, 0, 255));
    // Asserted, since the next statement takes the second zone by index.
    ASSERT_EQ(s->elements_creation_zones.zones().size(), 2u);
    // The compound hands out its members as base zones; the box's edges are reached only through
    // the cast.
    const auto second =
        std::dynamic_pointer_cast<zorva::pipe_move::ZoneBox>(s->elements_creation_zones.zones()[1]);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->box().left, 700.5f);
    EXPECT_EQ(second->box().right, 900.5f);
    EXPECT_EQ(second->box().bottom, 500.0f);
    // A complete description must load without a single complaint, the incomplete zone at its end
    // included.
    EXPECT_TRUE(soft_checks().empty()) << m_log.messages();
}

// Numbers fall back to 0 and strings to empty. Most missing keys do so silently, so a new message
// for one of them would break the exact list below.
TEST_F(PipeMoveSettingsTest, MissingKeysFallBackAndOnlyTheMotionAndTheZonesAreReported) {
    const auto s = loaded("pipe_empty");
    EXPECT_EQ(s->attach_radius, 0u);
    EXPECT_EQ(s->pipe_relative_path, "");
    EXPECT_EQ(s->not_attached_color, Lumo::Color(0, 0, 0, 255)) << "opaque black";
    EXPECT_EQ(s->shift_mover_params.accel_abs, 0.0f);
    // The list is compared in order: the three motion values as they are read, then the check for
    // zones.
    EXPECT_EQ(soft_checks(),
              (std::vector<std::string>{
                  "EXPECT: Not exists value for: pipe_empty/element/shift_mover_params/@accel_abs",
                  "EXPECT: Not exists value for: "
                  "pipe_empty/element/shift_mover_params/@speed_max_abs",
                  "EXPECT: Not exists value for: "
                  "pipe_empty/element/shift_mover_params/@back_accel_abs",
                  "EXPECT: !elements_creation_zones.zones().empty()"}));
    // A value that does not convert is not replaced by a default as a missing one is: it throws
    // out of the load. Any type derived from std::exception is accepted.
    EXPECT_THROW(loaded("pipe_bad"), std::exception);
}

} // namespace
} // namespace pipe_move_settings_test

// The lock picking's settings from the descriptions: every key in its place, the iterations read
// without gaps, the required keys reported, the soft check of the start depth.
#include "pick_lock_fixture.h"

#include "lumo/xml/XmlAttributesReader.h"

#include <gtest/gtest.h>

#include <string>

// Named: the folder's tests share one unit.
namespace pick_lock_settings_test {
namespace {

using namespace pick_lock_test;

// The attributes shared by the six motion elements below. The three values differ, so fields read
// into each other's place would show.
const char* const k_motion = R"(accel_abs="1" speed_max_abs="2" back_accel_abs="3")";

// Loads settings through a real description file instead of filling the fields by hand, as the
// base fixture's settings() does.
class PickLockSettingsTest : public PickLockTest {
protected:
    // Writes a description with one lock and loads it. The attributes go on the lock element, the
    // body inside it, and the iterations on a PickIterations element that is written even when
    // they leave keys out. No callbacks are set on the result.
    std::shared_ptr<PickLockSettings> loaded(const std::string& lock_body,
                                             const std::string& lock_attributes,
                                             const std::string& iterations) {
        put("games.xml", "<root><lock " + lock_attributes + ">" + lock_body + "<PickIterations " +
                             iterations + "/></lock></root>");
        zorva::lumo::XmlAttributesReader values;
        EXPECT_TRUE(values.load(native("games.xml")));
        auto s = std::make_shared<PickLockSettings>();
        s->load(values, "lock");
        return s;
    }
};

TEST_F(PickLockSettingsTest, TheKeysAreReadAndThePlaneStartsAtTheKeyhole) {
    // The leading space parts the element's name from its attributes and the end closes the
    // element, so each use below only has to open it with a name.
    const std::string motion = std::string(" ") + k_motion + "/>";
    const std::string body =
        "<key><foul_angle_return_params" + motion + "<foul_depth_return_params" + motion +
        "</key><door_handle position=\"30;40\" success_click_frames=\"2\" "
        "warning_click_frames=\"3\"><warning_click_movement_0" +
        motion + "<warning_click_movement_1" + motion + "<success_click_movement" + motion +
        "<foul_movement_params" + motion +
        "</door_handle><action_hint><image position=\"7;8\"/>"
        "<text font_id=\"F\" color=\"1;2;3\" position=\"4;5\" dimensions=\"60;70\"/>"
        "</action_hint><pick_lock_plane><plane normal=\"0;0;2\"/><light_source axis=\"0;0;-3\"/>"
        "<eye dist_to_screen=\"900\"/></pick_lock_plane>";
    // Each iteration is a pair of attributes with the same index. Indices 0, 1 and 3 are given and
    // 2 is left out, to test where the reading stops.
    const auto s = loaded(body,
                          "graphics_dir=\"data/lock\" lang_xml_path=\"lang/lock\" "
                          "keyhole_pos=\"200.5;210\" key_angle_initial=\"1.5\" "
                          "key_depth_initial=\"20\" key_angle_interval=\"0.5;2.5\" "
                          "key_catch_dist=\"8\" background_1_pos=\"11.7;-12.7\"",
                          "angle_valid_threshold=\"0.05\" angle_warning_threshold=\"0.15\" "
                          "angle_foul_threshold=\"0.3\" depth_valid_threshold=\"2\" "
                          "depth_warning_threshold=\"6\" depth_foul_threshold=\"12\" "
                          "angle_xoy_0=\"1.2\" depth_0=\"10\" angle_xoy_1=\"2\" depth_1=\"-5\" "
                          "angle_xoy_3=\"1\" depth_3=\"1\"");
    EXPECT_EQ(s->graphics_dir, "data/lock");
    EXPECT_EQ(s->lang_xml_path, "lang/lock");
    EXPECT_EQ(s->keyhole_pos, (zorva::math::Point2<float>{200.5f, 210}));
    EXPECT_FLOAT_EQ(s->key_angle_initial, 1.5f);
    EXPECT_FLOAT_EQ(s->key_depth_initial, 20);
    EXPECT_EQ(s->key_angle_interval, (zorva::math::Point2<float>{0.5f, 2.5f}));
    EXPECT_FLOAT_EQ(s->key_catch_dist, 8);
    // The fractions are cut off towards zero: 11.7 gives 11 and -12.7 gives -12, where rounding
    // would give 12 and -13.
    EXPECT_EQ(s->background_1_pos, Point(11, -12));
    const zorva::game::lib::MotionParams params{1, 2, 3};
    EXPECT_EQ(s->foul_angle_return_params, params);
    EXPECT_EQ(s->foul_depth_return_params, params);
    const auto& door = s->door_handle_params;
    EXPECT_EQ(door.position, Point(30, 40));
    // The two frame counts differ, so a mix-up of the success and warning keys would be seen.
    EXPECT_EQ(door.success_click_frames, 2u);
    EXPECT_EQ(door.warning_click_frames, 3u);
    // The elements ending in _0 and _1 fill the array places of the same index.
    EXPECT_EQ(door.warning_click_movement[0], params);
    EXPECT_EQ(door.warning_click_movement[1], params);
    EXPECT_EQ(door.success_click_movement, params);
    EXPECT_EQ(door.foul_movement_params, params);
    EXPECT_EQ(s->action_hint_image_position, Point(7, 8));
    EXPECT_EQ(s->action_hint_text.font_id, "F");
    EXPECT_EQ(s->action_hint_text.dimensions, (zorva::game::lib::Vector2I{60, 70}));
    // The file gives lengths 2 and 3, but the plane keeps directions of length 1: (0, 0, 2)
    // becomes (0, 0, 1), and the light's (0, 0, -3) becomes (0, 0, -1).
    EXPECT_EQ(s->pick_lock_plane.plane_normal(), (zorva::math::Vector3<float>{0, 0, 1}));
    EXPECT_EQ(s->pick_lock_plane.light_source_axis(), (zorva::math::Vector3<float>{0, 0, -1}));
    EXPECT_FLOAT_EQ(s->pick_lock_plane.eye_dist_to_screen(), 900);
    // The plane's own element names no origin: load takes it from the keyhole, with z at 0. Code
    // that moves the keyhole after loading has to set the origin itself, as the fixture's
    // settings() does.
    EXPECT_EQ(s->pick_lock_plane.origin(), (zorva::math::Vector3<float>{200.5f, 210, 0}));
    EXPECT_FLOAT_EQ(s->angle_valid_threshold, 0.05f);
    EXPECT_FLOAT_EQ(s->angle_warning_threshold, 0.15f);
    EXPECT_FLOAT_EQ(s->angle_foul_threshold, 0.3f);
    EXPECT_FLOAT_EQ(s->depth_valid_threshold, 2);
    EXPECT_FLOAT_EQ(s->depth_warning_threshold, 6);
    EXPECT_FLOAT_EQ(s->depth_foul_threshold, 12);
    // Fatal on a wrong size, because the lines below index the second iteration.
    ASSERT_EQ(s->pick_iterations.size(), 2u) << "index 3 lies past the missing index 2";
    EXPECT_FLOAT_EQ(s->pick_iterations[1].angle_xoy, 2);
    // The sign is kept: a negative depth is a pull, a positive one a push.
    EXPECT_FLOAT_EQ(s->pick_iterations[1].depth, -5);
    // The start depth 20 is at least the depth foul threshold 12, so the soft check passes too.
    EXPECT_TRUE(soft_checks().empty()) << m_log.messages();
}

TEST_F(PickLockSettingsTest, MissingKeysReadAsZeroTheRequiredReportedAndAnAngleWithoutDepthEnds) {
    // Depth 5 against a foul threshold of 12 breaks the soft check, yet the load still finishes
    // and the other fields can be read.
    const auto s = loaded("", "key_depth_initial=\"5\"",
                          "depth_foul_threshold=\"12\" angle_xoy_0=\"1\" angle_xoy_1=\"1\" "
                          "depth_1=\"1\"");
    // Index 1 is complete but is never reached: the first index lacking either half ends the list,
    // so the result is empty and not a list of one.
    EXPECT_TRUE(s->pick_iterations.empty()) << "index 0 has no depth";
    EXPECT_EQ(s->keyhole_pos, (zorva::math::Point2<float>{0, 0}));
    EXPECT_EQ(s->door_handle_params.warning_click_frames, 0u);
    EXPECT_EQ(s->foul_angle_return_params, zorva::game::lib::MotionParams());
    // A sample of the required keys from three different parts of the lock, each to be reported
    // exactly once. The keyhole position and the frame counts are only checked for their zeros.
    for (const char* key : {"lock/key/foul_angle_return_params/@accel_abs",
                            "lock/door_handle/foul_movement_params/@back_accel_abs",
                            "lock/pick_lock_plane/plane/@normal"})
        EXPECT_EQ(zorva::testing::count_logged(m_log, std::string("Not exists value for: ") + key),
                  1u)
            << key;
    // Reported by a log line alone, so settings with such a start depth stay usable.
    EXPECT_EQ(
        zorva::testing::count_logged(m_log, "EXPECT: key_depth_initial >= depth_foul_threshold"),
        1u);
}

} // namespace
} // namespace pick_lock_settings_test

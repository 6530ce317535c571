// The keyhole plane: an untilted plane is the screen itself, a plane tilted 20° about x meets
// hand-computed points, lines parallel to a plane meet nothing, and a missing or zero vector
// takes its default with a log line.
#include "lumo/lumo_fixture.h"
#include "zorva/log_count.h"

#include "lumo/xml/XmlAttributesReader.h"
#include "minigames/pick_lock/PickLockPlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

// Named: the folder's tests share one unit.
namespace pick_lock_plane_test {
namespace {

using zorva::pick_lock::PickLockPlane;
using Point = zorva::math::Point2<float>;
using Vector = zorva::math::Vector3<float>;

constexpr float k_tolerance = 1e-4f;
// A float keeps a few units of 1e-5 at hundreds of pixels.
constexpr float k_screen_tolerance = 3e-4f;
// sin and cos of 20°.
constexpr float k_sin = 0.34202014f, k_cos = 0.93969262f;

void expect_point(const std::optional<Point>& got, Point expected) {
    ASSERT_TRUE(got.has_value());
    EXPECT_NEAR(got->x, expected.x, k_screen_tolerance);
    EXPECT_NEAR(got->y, expected.y, k_screen_tolerance);
}

void expect_vector(const Vector& got, const Vector& expected) {
    EXPECT_NEAR(got.x, expected.x, k_tolerance);
    EXPECT_NEAR(got.y, expected.y, k_tolerance);
    EXPECT_NEAR(got.z, expected.z, k_tolerance);
}

class PickLockPlaneTest : public lumo_test::LumoTest {
protected:
    // The plane's three elements under "lock"; each attribute text empty leaves its element out.
    // Through the screen's centre (1024 × 768 by default).
    PickLockPlane loaded(const std::string& normal, const std::string& light,
                         const std::string& eye = "1000") {
        std::string xml = "<root><lock>";
        if (!normal.empty())
            xml += "<plane normal=\"" + normal + "\"/>";
        if (!light.empty())
            xml += "<light_source axis=\"" + light + "\"/>";
        if (!eye.empty())
            xml += "<eye dist_to_screen=\"" + eye + "\"/>";
        put("lock.xml", xml + "</lock></root>");
        zorva::lumo::XmlAttributesReader values;
        EXPECT_TRUE(values.load(native("lock.xml")));
        PickLockPlane plane;
        plane.load(values, "lock");
        plane.set_origin({512, 384});
        return plane;
    }
    zorva::testing::LogCapture m_log;
};

TEST_F(PickLockPlaneTest, AnUntiltedPlaneIsTheScreenAndATiltedOneMeetsTheHandComputedPoints) {
    const PickLockPlane flat = loaded("0;0;5", "0;0;-1");
    expect_vector(flat.plane_normal(), {0, 0, 1});
    for (const Point point : {Point{512, 484}, Point{10, 700}, Point{-3.5f, 2.25f}}) {
        expect_point(flat.shadow_point(point), point);
        expect_point(flat.project_to_screen({point.x, point.y, 0}), point);
    }
    expect_vector(flat.up_axis(), {0, -1, 0});
    expect_vector(flat.right_axis(), {-1, 0, 0});

    // The normal turned 20° about x, the eye at (512, 384, 1000).
    const PickLockPlane tilted = loaded("0;0.34202014;0.93969262", "0;0;-1");
    expect_vector(tilted.up_axis(), {0, -k_cos, k_sin});
    expect_vector(tilted.right_axis(), {-1, 0, 0});
    expect_vector(tilted.to_space({100, 0}), {412, 384, 0});
    expect_vector(tilted.eye_position(), {512, 384, 1000});
    expect_point(tilted.shadow_point({512, 484}), {512, 480.48812f});
    expect_point(tilted.shadow_point({412, 284}), {408.22282f, 280.22282f});
    expect_point(tilted.shadow_point({612, 384}), {612, 384});
    expect_point(tilted.project_to_screen(tilted.to_space({0, 100})), {512, 286.70298f});
    EXPECT_TRUE(zorva::testing::soft_checks(m_log).empty()) << m_log.messages();
}

TEST_F(PickLockPlaneTest, LinesParallelToAPlaneMeetNothingAndBrokenVectorsTakeTheirDefaults) {
    // The light runs along the lock's face.
    const PickLockPlane grazing = loaded("0;0;1", "1;0;0");
    EXPECT_FALSE(grazing.shadow_point({300, 300}).has_value());
    EXPECT_FALSE(grazing.project_to_screen({100, 100, 1000}).has_value()) << "at the eye's depth";
    EXPECT_EQ(zorva::testing::count_logged(m_log, "EXPECT: ok"), 2u) << m_log.messages();

    const PickLockPlane missing = loaded("", "", "");
    expect_vector(missing.plane_normal(), {0, 0, 1});
    expect_vector(missing.light_source_axis(), {0, 0, -1});
    EXPECT_EQ(missing.eye_dist_to_screen(), 0.0f);
    for (const char* key :
         {"lock/plane/@normal", "lock/light_source/@axis", "lock/eye/@dist_to_screen"})
        EXPECT_EQ(zorva::testing::count_logged(m_log, std::string("Not exists value for: ") + key),
                  1u)
            << key;

    const PickLockPlane zero = loaded("0;0;0", "0;0");
    expect_vector(zero.plane_normal(), {0, 0, 1});
    expect_vector(zero.light_source_axis(), {0, 0, -1});
    EXPECT_EQ(zorva::testing::count_logged(m_log, "a zero vector for: lock/plane/@normal"), 1u);

    PickLockPlane kept = zero;
    kept.set_plane_normal({0, 0, 0});
    expect_vector(kept.plane_normal(), {0, 0, 1}); // a zero normal is not taken
    kept.set_plane_normal({0, 3, 4});
    expect_vector(kept.plane_normal(), {0, 0.6f, 0.8f});
}

} // namespace
} // namespace pick_lock_plane_test

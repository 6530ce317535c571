/*
 * Checks the camera's matrices against values worked out by hand, first the projection functions
 * alone and then a whole Camera. Points are row vectors that map_point multiplies by a matrix;
 * to_screen adds the division by w that turns a camera's full matrix into screen coordinates. A
 * camera's matrices are brought up to date by update, so the tests set the camera up, call it with
 * a time and only then look at the results. The last test takes a camera through its stream record
 * and back.
 */
#include "lumo/a3d/a3d_streams.h"

#include "lumo/a3d/Camera.h"
#include "lumo/a3d/linear_controllers.h"
#include "lumo/a3d/render/projections.h"
#include "zorva/log_capture.h"
#include "zorva/math/Vector4.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <numbers>

namespace {

using zorva::RefHandle;
using zorva::lumo::a3d::Camera;
using zorva::math::Matrix4;
using zorva::math::Vector3;
using zorva::math::Vector4;
using Rows = std::array<std::array<float, 4>, 4>;

constexpr float k_pi = std::numbers::pi_v<float>;

void expect_rows(const Matrix4& m, const Rows& rows) {
    // The trace prints row and column after the m, so m32 is the element in row 3, column 2.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(m(r, c), rows[r][c], 1e-5f) << "m" << r << c;
}

// The vector is taken by value because transform changes it in place. The result keeps its w
// undivided.
Vector4 map_point(const Matrix4& m, Vector4 v) {
    v.transform(m);
    return v;
}

TEST(ProjectionsTest, MatricesAsDefined) {
    struct Case {
        const char* what;
        Matrix4 matrix;
        Rows rows;
    };
    // For near 1 and far 101 the depth scale is 101 / (101 - 1) = 1.01 and the offset -1 * 1.01.
    // An angle of pi / 2 gives the x scale 1 / tan(pi / 4) = 1. The aspect ratio enlarges the y
    // scale only, so the angle is the horizontal one. The look-at matrices hold the right, up and
    // view directions in their first three columns.
    const Case cases[] = {
        {"perspective square",
         zorva::lumo::a3d::perspective(1, 101, k_pi / 2, 1.0f),
         {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1.01f, 1}, {0, 0, -1.01f, 0}}}},
        {"perspective 4:3",
         zorva::lumo::a3d::perspective(1, 101, k_pi / 2, 4.0f / 3),
         {{{1, 0, 0, 0}, {0, 4.0f / 3, 0, 0}, {0, 0, 1.01f, 1}, {0, 0, -1.01f, 0}}}},
        {"look along -y",
         zorva::lumo::a3d::look_at({0, 0, 0}, {0, -1, 0}, {0, 0, 1}),
         {{{1, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}}}},
        {"up along the view is replaced by (-1, 0, 0)",
         zorva::lumo::a3d::look_at({0, 0, 0}, {0, -1, 0}, {0, -1, 0}),
         {{{0, -1, 0, 0}, {0, 0, -1, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_rows(c.matrix, c.rows);
    }
}

TEST(ProjectionsTest, PointsMapAsDefined) {
    struct Case {
        const char* what;
        Matrix4 matrix;
        Vector4 in;
        Vector4 out;
    };
    const Matrix4 ortho = zorva::lumo::a3d::orthographic(0, 1000000, 1024, 768);
    const Matrix4 viewport = zorva::lumo::a3d::viewport_matrix(0, 0, 1024, 768, 0, 1);
    // The orthographic origin lies in the middle of the 1024 x 768 area, so half its size reaches
    // the corner (1, 1). The viewport matrix does not flip y: -1 goes to 0 and 1 to 768.
    const Case cases[] = {
        {"orthographic corner", ortho, {512, 384, 0, 1}, {1, 1, 0, 1}},
        {"viewport low corner", viewport, {-1, -1, 0, 1}, {0, 0, 0, 1}},
        {"viewport high corner", viewport, {1, 1, 1, 1}, {1024, 768, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vector4 got = map_point(c.matrix, c.in);
        EXPECT_NEAR(got.x, c.out.x, 1e-4f);
        EXPECT_NEAR(got.y, c.out.y, 1e-4f);
        EXPECT_NEAR(got.z, c.out.z, 1e-4f);
        EXPECT_NEAR(got.w, c.out.w, 1e-4f);
    }
}

Camera standard_camera() {
    Camera camera;
    camera.set_viewport({0, 0, 1024, 768});
    // With this angle a point at depth d is scaled by 1 / d across the half width, which keeps the
    // expected screen positions easy to work out.
    camera.set_fov(k_pi / 2);
    camera.set_distances(1, 101);
    return camera;
}

Vector3<float> to_screen(const Camera& camera, Vector3<float> p) {
    // The full matrix leaves the view depth in w, so the division makes the perspective. A point
    // with depth 0 must not be passed in.
    Vector4 v = map_point(camera.full_matrix(), zorva::math::point(p));
    return {v.x / v.w, v.y / v.w, v.z / v.w};
}

TEST(CameraTest, FullMatrixTakesPointsToTheScreen) {
    Camera camera = standard_camera();
    camera.update(0);
    // The default camera looks along -y, so this point is 5 deep on the view axis: it lands in the
    // middle of the screen with depth (1.01 * 5 - 1.01) / 5 = 0.808. Moved by 1 in x, it shifts by
    // 1 / 5 of the half width: 512 + 0.2 * 512 = 614.4.
    Vector3<float> centre = to_screen(camera, {0, -5, 0});
    EXPECT_NEAR(centre.x, 512, 1e-3f);
    EXPECT_NEAR(centre.y, 384, 1e-3f);
    EXPECT_NEAR(centre.z, 0.808f, 1e-5f);
    EXPECT_NEAR(to_screen(camera, {1, -5, 0}).x, 614.4f, 1e-3f);
}

// The placement is sampled at the animation time itself: neither its speed nor its disabled
// state counts.
TEST(CameraTest, PlacementIsSampledAtTheAnimationTime) {
    Camera camera = standard_camera();
    RefHandle<zorva::g::LinearVectorInterpolator> track(new zorva::g::LinearVectorInterpolator);
    track->add_key({{0, 0, 0}, 0});
    track->add_key({{0, 10, 0}, 10});
    camera.placement().set_tracks(track, {}, {});
    camera.placement().set_speed(0.5f);
    camera.placement().set_enabled(false);
    camera.update(10);
    // At time 10 the track puts the eye at (0, 10, 0), and the view matrix takes the eye to the
    // origin. Were the speed of 0.5 applied, the eye would be at y 5 and this point would end up 5
    // units away from the origin.
    Vector3<float> eye = zorva::math::transform_point({0, 10, 0}, camera.view_matrix());
    EXPECT_NEAR(eye.x, 0, 1e-5f);
    EXPECT_NEAR(eye.y, 0, 1e-5f);
    EXPECT_NEAR(eye.z, 0, 1e-5f);
}

TEST(CameraTest, OwnControllersRunFirst) {
    Camera camera = standard_camera();
    auto* fov = new zorva::lumo::a3d::FovController;
    RefHandle<zorva::g::LinearFloatInterpolator> keys(new zorva::g::LinearFloatInterpolator);
    keys->add_key({1.0f, 0});
    keys->add_key({2.0f, 2});
    fov->set_interpolator(keys);
    camera.add_controller(RefHandle<zorva::g::Controller>(fov));
    camera.update(1);
    // Halfway between the keys the angle is 1.5, replacing the pi / 2 set at the start. The second
    // angle is 0.67 times that, 1.005, so it is derived after the controller has run in the same
    // update.
    EXPECT_FLOAT_EQ(camera.fov(), 1.5f);
    EXPECT_FLOAT_EQ(camera.second_fov(), 1.005f);
}

TEST(CameraTest, DegenerateCameraKeepsItsMatrices) {
    Camera camera = standard_camera();
    // A height of 0 leaves no usable aspect ratio. The update must then log and change nothing:
    // even the view matrix, which does not depend on the viewport, stays as constructed.
    camera.set_viewport({0, 0, 100, 0});
    zorva::testing::LogCapture log;
    camera.update(0);
    EXPECT_EQ(camera.full_matrix(), Matrix4());
    EXPECT_EQ(camera.view_matrix(), Matrix4());
    EXPECT_EQ(camera.projection_matrix(), Matrix4());
    EXPECT_NE(log.text().find("EXPECT: "), std::string::npos);
}

TEST(CameraTest, RecordRoundTripsAndReadsBackThroughItsName) {
    Camera camera = standard_camera();
    // A track-less linear controller reads its range as (largest float, 0).
    auto* fov = new zorva::lumo::a3d::FovController;
    // The range is set to what reading will produce; with another one the record of the camera
    // read back would differ from the first.
    fov->set_start(std::numeric_limits<float>::max());
    fov->set_end(0);
    camera.add_controller(RefHandle<zorva::g::Controller>(fov));
    RefHandle<zorva::g::LinearVectorInterpolator> track(new zorva::g::LinearVectorInterpolator);
    track->add_key({{1, 2, 3}, 0.5f});
    camera.placement().set_tracks(track, {}, {});
    camera.placement().fit_key_range();
    camera.update(0);
    const std::string bytes = a3d_test::record_of(camera);
    ASSERT_EQ(static_cast<unsigned char>(bytes[0]), 0u); // the version byte

    Camera read;
    EXPECT_EQ(a3d_test::read_record(read, bytes), 0u);
    // Comparing the records covers what the getters below do not. The camera read back is never
    // updated, so its second angle has to come from the reading alone.
    EXPECT_EQ(a3d_test::record_of(read), bytes);
    EXPECT_EQ(read.viewport(), camera.viewport());
    EXPECT_EQ(read.second_fov(), camera.second_fov());
    EXPECT_EQ(read.controllers().size(), 1u);

    a3d_test::Memory memory;
    memory.out->write_object(&camera);
    // Nothing tells the reader which class to expect, so the stream has to create the Camera
    // itself; the cast checks that it did. The unique_ptr takes ownership of the new object.
    std::unique_ptr<zorva::io::Object> object(memory.in->read_object_into(nullptr));
    auto* named = dynamic_cast<Camera*>(object.get());
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(a3d_test::record_of(*named), bytes);
}

} // namespace

/*
 * Checks how animation controllers turn tracks and defaults into a matrix or a visibility value,
 * and how their binary records are read and written. Small helpers build one-key tracks and byte
 * strings; a test then either sets a controller up by its setters or feeds it a hand-made record.
 * Results are compared with transformed points, exact matrices, or the bytes written back. Track
 * times matter beyond sampling, because reading a record fits the controller's start and end to
 * them.
 */
#include "lumo/a3d/a3d_streams.h"

#include "lumo/a3d/g/DiscreteTransformationController.h"
#include "lumo/a3d/g/TransformationController.h"
#include "lumo/a3d/g/VisibilityController.h"
#include "zorva/math/Vector4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using a3d_test::Bytes;
using zorva::RefHandle;
using zorva::g::DiscreteTransformationController;
using zorva::g::LinearQuaternionInterpolator;
using zorva::g::LinearVectorInterpolator;
using zorva::g::TransformationController;
using zorva::g::VisibilityController;
using zorva::math::Matrix4;
using zorva::math::Quaternion;
using zorva::math::Vector3;

// A quaternion holds the sine and cosine of half the angle, so a quarter turn of pi / 2 needs pi /
// 4 here.
const float k_half = std::numbers::pi_v<float> / 4;
const Quaternion<float> k_quarter_about_z{0, 0, std::sin(k_half), std::cos(k_half)};
const Quaternion<float> k_identity_rotation{0, 0, 0, 1};

Vector3<float> map_(const Vector3<float>& p, const Matrix4& m) {
    return zorva::math::transform_point(p, m);
}

// The tolerance absorbs rounding from the sine and cosine of the quarter turn, which do not give
// exact zeros and ones.
void expect_near_(const Vector3<float>& actual, const Vector3<float>& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// Makes a track with a single key, so sampling it gives that value whatever the interpolation does
// between keys.
template <class Track>
RefHandle<Track> track_(const typename Track::Value& value, float time = 0) {
    RefHandle<Track> track(new Track);
    // A key is given as value first, then time; the record bytes further down use the same order.
    track->add_key({value, time});
    return track;
}

// A null track handle makes the controller fall back to the default for that component. The rows
// therefore vary one component at a time and leave the others at identity.
TEST(TransformationControllerTest, Products) {
    struct Case {
        const char* what;
        RefHandle<LinearVectorInterpolator> position;
        RefHandle<LinearQuaternionInterpolator> rotation;
        RefHandle<LinearVectorInterpolator> scale;
        Quaternion<float> default_rotation;
        Vector3<float> point, expected;
    };
    // Sine and cosine of pi / 4 are both about 0.707, so z and w become about 1.414 and the length
    // 2. The same value is used once as a track and once as a default, because the controller
    // treats the two differently.
    const Quaternion<float> doubled = k_quarter_about_z * 2.0f;
    for (const Case& c : {
             Case{"identity defaults", {}, {}, {}, k_identity_rotation, {1, 2, 3}, {1, 2, 3}},
             Case{"scale track",
                  {},
                  {},
                  track_<LinearVectorInterpolator>({2, 2, 2}),
                  k_identity_rotation,
                  {1, 2, 3},
                  {2, 4, 6}},
             Case{"scale leaves the origin",
                  {},
                  {},
                  track_<LinearVectorInterpolator>({2, 2, 2}),
                  k_identity_rotation,
                  {0, 0, 0},
                  {0, 0, 0}},
             // The conjugate turns (1, 0, 0) the other way.
             Case{"default rotation", {}, {}, {}, k_quarter_about_z, {1, 0, 0}, {0, -1, 0}},
             Case{"a sampled rotation of length 2 is normalised",
                  {},
                  track_<LinearQuaternionInterpolator>(doubled),
                  {},
                  k_identity_rotation,
                  {1, 0, 0},
                  {0, -1, 0}},
             // 1 - 2 z^2 = -3 and 2 z w = 4, with z and w of the conjugate.
             Case{"the default rotation is used as stored",
                  {},
                  {},
                  {},
                  doubled,
                  {1, 0, 0},
                  {-3, -4, 0}},
             Case{"position track",
                  track_<LinearVectorInterpolator>({1, 2, 3}),
                  {},
                  {},
                  k_identity_rotation,
                  {0, 0, 0},
                  {1, 2, 3}},
         }) {
        // Names the row in a failure message, since the checks below are shared by the whole
        // table.
        SCOPED_TRACE(c.what);
        TransformationController controller;
        controller.set_tracks(c.position, c.rotation, c.scale);
        // Position zero and scale one are neutral, so a row without tracks shows the effect of its
        // default rotation alone.
        controller.set_defaults({0, 0, 0}, c.default_rotation, {1, 1, 1});
        controller.apply(0);
        expect_near_(map_(c.point, controller.result()), c.expected);
        // apply() stores the matrix that transformation_at() computes for the same time, so the
        // two must agree exactly, without a tolerance.
        EXPECT_EQ(controller.result(), controller.transformation_at(0));
    }
}

// The two controllers treat the base matrix differently: the linear one applies its inverse once,
// the discrete one wraps the translation between the inverse and the base itself.
TEST(TransformationControllerTest, BaseMatrix) {
    Matrix4 base;
    base.translate(5, 0, 0);
    TransformationController linear;
    linear.set_base_matrix(base);
    linear.set_defaults({5, 0, 0}, k_identity_rotation, {1, 1, 1});
    // The default translation of 5 meets the inverse base's -5, which leaves the identity.
    EXPECT_EQ(linear.transformation_at(0), Matrix4());
    EXPECT_EQ(linear.inverse_base_matrix() * base, Matrix4());

    DiscreteTransformationController discrete;
    discrete.set_base_matrix(base);
    discrete.set_defaults({5, 0, 0}, k_identity_rotation, {1, 1, 1});
    // Along x this is -5 + 5 + 5 = 5, the same as the base.
    EXPECT_EQ(discrete.transformation_at(0), base); // inverse base, translation, base
    // The inverse is state kept beside the tracks and defaults, so the copy constructor has to
    // carry it too.
    TransformationController copy(linear);
    EXPECT_EQ(copy.inverse_base_matrix(), linear.inverse_base_matrix());
}

// Controller record with the defaults.
const std::string k_controller = Bytes().u16(0xFF02).u8(1).u8(0).u32(0).i32(1).floats(
    {0, std::numeric_limits<float>::infinity(), 0, 1});
// In record order: position, rotation as x, y, z, w, scale, then a 4 x 4 matrix, which makes 3 + 4
// + 3 + 16 = 26 floats.
const std::string k_identity_defaults =
    Bytes()
        .floats({0, 0, 0})
        .floats({0, 0, 0, 1})
        .floats({1, 1, 1})
        .floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
// Two zero words fill the places of a track's object and of its counts.
const std::string k_no_track = Bytes().u32(0).u32(0);

// These names go into the record bytes with their spaces and the words class and struct, so they
// must not be reformatted.
constexpr const char* k_linear_vector =
    "class zorva::g::LinearInterpolator<struct zorva::g::LinearKey<class "
    "zorva::math::Vector3<float> > >";
constexpr const char* k_linear_quaternion =
    "class zorva::g::LinearInterpolator<struct zorva::g::LinearKey<class "
    "zorva::math::Quaternion<float> > >";
constexpr const char* k_discrete_vector =
    "class zorva::g::DiscreteInterpolator<struct zorva::g::DiscreteKey<class "
    "zorva::math::Vector3<float> > >";
constexpr const char* k_discrete_quaternion =
    "class zorva::g::DiscreteInterpolator<struct zorva::g::DiscreteKey<class "
    "zorva::math::Quaternion<float> > >";

TEST(TransformationControllerTest, RecordWithDiscreteTracksKeepsTheLinearOnes) {
    // After the version word come the track's stored range, 2 to 6, the number of keys, and one
    // key with value (1, 2, 3) at time 2.
    const std::string position = Bytes().u32(0xFFFFFF01).floats({2, 6}).i32(1).floats({1, 2, 3, 2});
    // There are no keys, yet the stored range 1 to 3 still takes part in the controller's range.
    const std::string rotation = Bytes().u32(0xFFFFFF01).floats({1, 3}).i32(0);
    // The range 0 to 9 is wider than those of the linear tracks on purpose: if discrete tracks
    // counted, the controller would end up with 0 and 9 instead of 1 and 6.
    const std::string discrete = Bytes().u8(0).floats({0, 9}).i32(1).floats({4, 5, 6, 0});
    const std::string discrete_rotation = Bytes().u8(0).floats({0, 9}).i32(0);
    // Two sets of three track slots follow the version word, the linear ones first. The last
    // discrete slot names objects 6 and 7 again by key alone, so the reader must remember objects
    // it has already built.
    const std::string record = Bytes()
                                   .bytes(k_controller)
                                   .u32(0xFFFFFF01)
                                   .object(2, k_linear_vector, position)
                                   .counts(3)
                                   .object(4, k_linear_quaternion, rotation)
                                   .counts(5, 2)
                                   .bytes(k_no_track)
                                   .object(6, k_discrete_vector, discrete)
                                   .counts(7, 2)
                                   .object(8, k_discrete_quaternion, discrete_rotation)
                                   .counts(9, 2)
                                   .u32(6) // the discrete position track again
                                   .u32(7)
                                   .bytes(k_identity_defaults);
    TransformationController read;
    EXPECT_EQ(a3d_test::read_record(read, record, zorva::io::Stream::k_default_exceptions), 0u);
    ASSERT_TRUE(read.position_track());
    // The key lies at time 2, and sampling before it gives its value. The discrete track's (4, 5,
    // 6) would show up here if it had replaced the linear one.
    EXPECT_EQ(read.position_track()->value_at(0), (Vector3<float>{1, 2, 3}));
    EXPECT_TRUE(read.rotation_track());
    EXPECT_FALSE(read.scale_track());
    EXPECT_EQ(read.position_track().use_count(), 1); // the stream's hold is gone with it
    // The smaller start of 2 and 1, and on the next line the larger end of 6 and 3.
    EXPECT_EQ(read.start(), 1);                      // the stored key times of both tracks
    EXPECT_EQ(read.end(), 6);
}

TEST(TransformationControllerTest, RecordRoundTripsAndOldFormsRead) {
    TransformationController written;
    written.set_tracks(track_<LinearVectorInterpolator>({1, 2, 3}, 2), {},
                       track_<LinearVectorInterpolator>({2, 2, 2}, 4));
    Matrix4 base;
    base.translate(1, 1, 1);
    written.set_base_matrix(base);
    // Differs from the identity in all three parts, so a field lost or swapped on the way would
    // change the bytes compared below.
    written.set_defaults({1, 0, 0}, k_quarter_about_z, {3, 3, 3});
    // Gives 2 to 4, from the key times of the two tracks. Reading fits the range as well, so
    // without this call the bytes written back could differ from the first ones.
    written.fit_key_range(); // as reading does
    const std::string bytes = a3d_test::record_of(written);
    // The controller record takes 2 + 1 + 1 + 4 + 4 + 16 = 28 bytes, so the version word begins at
    // offset 28.
    EXPECT_EQ(bytes.substr(28, 4), Bytes().u32(0xFFFFFF02).str());
    TransformationController read;
    EXPECT_EQ(a3d_test::read_record(read, bytes), 0u);
    EXPECT_EQ(a3d_test::record_of(read), bytes);
    EXPECT_EQ(read.inverse_base_matrix(), base.inverse());
    EXPECT_EQ(read.start(), 2);
    EXPECT_EQ(read.end(), 4);

    // Without a version word the first track's object key follows the controller record.
    const std::string versionless =
        Bytes()
            .bytes(k_controller)
            .object(2, k_linear_vector, Bytes().u32(0xFFFFFF01).floats({0, 1}).i32(0))
            .counts(3)
            .bytes(k_no_track)
            .bytes(k_no_track)
            .bytes(k_identity_defaults);
    TransformationController old;
    EXPECT_EQ(a3d_test::read_record(old, versionless), 0u);
    EXPECT_TRUE(old.position_track());

    // Version word 0xFFFFFF00 is followed by a single set of three slots, while the 0xFFFFFF01
    // record above carries a second, discrete set.
    const std::string no_tracks = Bytes()
                                      .bytes(k_controller)
                                      .u32(0xFFFFFF00)
                                      .bytes(k_no_track)
                                      .bytes(k_no_track)
                                      .bytes(k_no_track)
                                      .bytes(k_identity_defaults);
    TransformationController empty;
    EXPECT_EQ(a3d_test::read_record(empty, no_tracks), 0u);
    // With no track to fit to, start stays above end. Code that uses the range must expect this
    // inverted pair for an empty controller.
    EXPECT_EQ(empty.start(), 100000);
    EXPECT_EQ(empty.end(), 0);
    // The inverted range does not stop apply(), which still builds the matrix from the defaults.
    empty.apply(7);
    EXPECT_EQ(empty.result(), Matrix4());
}

TEST(TransformationControllerTest, DiscreteRecordRoundTrips) {
    DiscreteTransformationController written;
    // The discrete controller writes a zero word where the linear one writes 0xFFFFFF02, and has
    // one set of slots.
    const std::string record = Bytes()
                                   .bytes(k_controller)
                                   .i32(0)
                                   .bytes(k_no_track)
                                   .bytes(k_no_track)
                                   .bytes(k_no_track)
                                   .bytes(k_identity_defaults);
    EXPECT_EQ(a3d_test::record_of(written), record);
    DiscreteTransformationController read;
    EXPECT_EQ(a3d_test::read_record(read, record), 0u);
    EXPECT_EQ(read.start(), 100000);
    EXPECT_EQ(read.end(), 0);
}

// Without a track apply() leaves the visibility at its initial 1.
TEST(VisibilityControllerTest, ChangesOnlyWithATrack) {
    VisibilityController without;
    without.apply(1);
    EXPECT_EQ(without.visibility(), 1);

    RefHandle<zorva::g::LinearFloatKeyInterpolator> track(new zorva::g::LinearFloatKeyInterpolator);
    track->add_key({0, 0});
    track->add_key({0.5f, 2});
    VisibilityController with;
    with.set_track(track);
    with.apply(1);
    // Time 1 is halfway between 0 at time 0 and 0.5 at time 2, which gives 0.25.
    EXPECT_FLOAT_EQ(with.visibility(), 0.25f);
    with.set_start(0); // the track's range, as reading fits it
    with.set_end(2);

    const std::string bytes = a3d_test::record_of(with);
    VisibilityController read;
    EXPECT_EQ(a3d_test::read_record(read, bytes), 0u);
    EXPECT_EQ(a3d_test::record_of(read), bytes);
    EXPECT_EQ(read.start(), 0);
    EXPECT_EQ(read.end(), 2);

    VisibilityController empty;
    EXPECT_EQ(a3d_test::read_record(empty, a3d_test::record_of(without)), 0u);
    // The same inverted range as for a transformation controller without tracks.
    EXPECT_EQ(empty.start(), 100000);
    EXPECT_EQ(empty.end(), 0);
}

} // namespace

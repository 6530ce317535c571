/*
 * Checks the key tracks: sampling, the search for neighbouring keys, and the records of linear and
 * discrete tracks. Keys are kept sorted by time whatever the order they were added in. A sample
 * takes the keys around the time; a linear track blends them and a discrete track holds the
 * earlier one, and outside the range both return the nearest end key. The first and last key times
 * are stored beside the keys and can differ from them, so they are tested separately. Linear
 * records begin with a 4-byte version or none, discrete ones with a single byte.
 */
#include "lumo/a3d/a3d_streams.h"

#include "lumo/a3d/g/Interpolator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

namespace {

using a3d_test::Bytes;
using zorva::g::DiscreteFloatInterpolator;
using zorva::g::DiscreteStringInterpolator;
using zorva::g::LinearFloatInterpolator;
using zorva::g::LinearQuaternionInterpolator;
using zorva::math::Quaternion;

// Builds a track by adding the keys in the order given. In a key the value comes first and the
// time second, so {10, 2} is the value 10 at time 2.
template <class Track>
Track track_(std::initializer_list<typename Track::Key> keys) {
    Track track;
    for (const auto& key : keys)
        track.add_key(key);
    return track;
}

TEST(InterpolatorTest, SamplingFloats) {
    const auto linear = track_<LinearFloatInterpolator>({{0, 0}, {10, 2}});
    const auto discrete = track_<DiscreteFloatInterpolator>({{0, 0}, {10, 2}});
    // With a single key there is no span to divide by; its value holds at all the times below.
    const auto one_key = track_<LinearFloatInterpolator>({{4, 1}});
    const auto three = track_<LinearFloatInterpolator>({{0, 0}, {10, 1}, {0, 2}});
    struct Case {
        const char* what;
        float time, linear, discrete;
    };
    // The weight is the time divided by the span: 1.999 / 2 * 10 = 9.995. The discrete track stays
    // at 0 until the time reaches the second key.
    for (const Case& c : {
             Case{"before the first key", -1, 0, 0},
             Case{"on the first key", 0, 0, 0},
             Case{"between", 1, 5, 0},
             Case{"just before the last", 1.999f, 9.995f, 0},
             Case{"on the last key", 2, 10, 10},
             Case{"after the last", 3, 10, 10},
         }) {
        SCOPED_TRACE(c.what);
        // Blending rounds, so the linear result gets a tolerance. The discrete result is a stored
        // value and must match exactly.
        EXPECT_NEAR(linear.value_at(c.time), c.linear, 1e-4f);
        EXPECT_EQ(discrete.value_at(c.time), c.discrete);
        EXPECT_EQ(one_key.value_at(c.time), 4);
    }
    // Time 1 belongs to the pair that starts at the inner key, so the blend begins at 10.
    EXPECT_EQ(three.value_at(1), 10); // on an inner key, weight 0

    // A missing second key means that there is nothing to blend. This happens before the first key
    // and from the last key on; in both cases the first pointer is the end key to use.
    const auto around = linear.keys_around(1);
    EXPECT_EQ(around.first->time, 0);
    EXPECT_EQ(around.second->time, 2);
    EXPECT_EQ(linear.keys_around(-1).first->time, 0);
    EXPECT_EQ(linear.keys_around(-1).second, nullptr);
    EXPECT_EQ(linear.keys_around(2).first->time, 2);
    EXPECT_EQ(linear.keys_around(2).second, nullptr);
    EXPECT_EQ(linear.key_at(1).value, 10);

    // An empty track has no key to return: sampling gives 0 and the search gives a null first key,
    // which callers must check.
    const LinearFloatInterpolator empty;
    EXPECT_EQ(empty.value_at(1), 0);
    EXPECT_EQ(empty.keys_around(1).first, nullptr);
}

TEST(InterpolatorTest, Slerp) {
    using Q = Quaternion<float>;
    struct Case {
        const char* what;
        Q a, b;
        float u;
        Q expected;
    };
    // Half of the 0.5 arc in the last case: halfway between the angles 0 and 0.5 lies 0.25.
    const float s = std::sin(0.25f);
    const float c = std::cos(0.25f);
    // cos of the angle between them: 0.995.
    const Q near_a{0, 0, 0, 1};
    // Unit length with w = 0.995 makes the dot product with near_a exactly that value, close
    // enough to 1 for the linear branch. The blended w is 0.9975, while a normalised result would
    // have about 0.99875, a gap well above the tolerance of 1e-4.
    const Q near_b{0, 0, std::sqrt(1 - 0.995f * 0.995f), 0.995f};
    for (const Case& k : {
             // c = -1 becomes 1 after negating the second: the linear branch.
             Case{"opposite signs", {0, 0, 0, 1}, {0, 0, 0, -1}, 0.5f, {0, 0, 0, 1}},
             Case{"nearly equal blend linearly, unnormalised",
                  near_a,
                  near_b,
                  0.5f,
                  {0, 0, near_b.z / 2, (1 + 0.995f) / 2}},
             Case{"a quarter turn halfway",
                  {0, 0, 0, 1},
                  {0, 0, 1, 0},
                  0.5f,
                  {0, 0, std::sqrt(0.5f), std::sqrt(0.5f)}},
             Case{"a small arc",
                  {0, 0, 0, 1},
                  {0, 0, std::sin(0.5f), std::cos(0.5f)},
                  0.5f,
                  {0, 0, s, c}},
         }) {
        SCOPED_TRACE(k.what);
        // With keys at times 0 and 1 the sample time is the blend weight itself.
        auto track = track_<LinearQuaternionInterpolator>({{k.a, 0}, {k.b, 1}});
        Q result = track.value_at(k.u);
        EXPECT_NEAR(result.x, k.expected.x, 1e-4f);
        EXPECT_NEAR(result.y, k.expected.y, 1e-4f);
        EXPECT_NEAR(result.z, k.expected.z, 1e-4f);
        EXPECT_NEAR(result.w, k.expected.w, 1e-4f);
    }
}

// Version -255, the two key times, the count, the keys.
const std::string k_linear_record =
    Bytes().u32(0xFFFFFF01).floats({0, 2}).i32(2).floats({0, 0, 10, 2});

TEST(InterpolatorTest, LinearRecords) {
    const auto written = track_<LinearFloatInterpolator>({{0, 0}, {10, 2}});
    EXPECT_EQ(a3d_test::record_of(written), k_linear_record);
    // Without keys the first time starts at the largest float, so that a real key time lies below
    // it. The last time starts at the smallest positive normal float, which is not the most
    // negative one. Both values go into the record as they are.
    const LinearFloatInterpolator fresh;
    EXPECT_EQ(a3d_test::record_of(fresh),
              Bytes().u32(0xFFFFFF01).f32(3.4028235e38f).f32(1.1754944e-38f).i32(0).str());
    EXPECT_EQ(fresh.first_key_time(), std::numeric_limits<float>::max());
    EXPECT_EQ(fresh.last_key_time(), std::numeric_limits<float>::min());

    // In a versionless record the reader has already taken the first key time when it finds that
    // it is no version, so the 0.5 must not get lost. Of two keys at one time the later is
    // dropped, so fewer keys can be held than the count says.
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<float> values; // of the keys read
        float first, last;
    };
    for (const Case& c : {
             Case{"as written", k_linear_record, {0, 10}, 0, 2},
             Case{"version 0xFFFFFF00",
                  Bytes().u32(0xFFFFFF00).floats({0, 2}).i32(1).floats({5, 1}),
                  {5},
                  0,
                  2},
             // The first word is the first key time.
             Case{"no version word", Bytes().floats({0.5f, 2}).i32(1).floats({5, 1}), {5}, 0.5f, 2},
             Case{"two keys of one time: the first stays",
                  Bytes().u32(0xFFFFFF01).floats({0, 1}).i32(2).floats({3, 1, 4, 1}),
                  {3},
                  0,
                  1},
             // Key times are kept as stored, not computed from the keys.
             Case{"stored times",
                  Bytes().u32(0xFFFFFF01).floats({-5, 50}).i32(1).floats({1, 1}),
                  {1},
                  -5,
                  50},
         }) {
        SCOPED_TRACE(c.what);
        LinearFloatInterpolator read;
        EXPECT_EQ(a3d_test::read_record(read, c.bytes), 0u);
        std::vector<float> values;
        for (const auto& key : read.keys())
            values.push_back(key.value);
        EXPECT_EQ(values, c.values);
        // Compared exactly: the times come straight from the record, -5 and 50 even where the
        // single key lies at 1.
        EXPECT_EQ(read.first_key_time(), c.first);
        EXPECT_EQ(read.last_key_time(), c.last);
    }
}

TEST(InterpolatorTest, DamagedCountStopsAtTheFirstFailedKey) {
    // Records with and without a version both have to stop early, so both are given the same
    // damage.
    for (bool versioned : {true, false}) {
        SCOPED_TRACE(versioned ? "versioned" : "versionless");
        Bytes bytes;
        if (versioned)
            bytes.u32(0xFFFFFF01);
        // Three whole keys and one stray byte follow a count of 2147483647. The fourth key fails
        // in the middle of its value and is not added, and the loop must end there.
        bytes.floats({0, 2}).i32(0x7FFFFFFF).floats({1, 0, 2, 1, 3, 2}).u8(0);
        LinearFloatInterpolator read;
        const std::uint32_t state = a3d_test::read_record(read, bytes);
        EXPECT_NE(state & zorva::io::Stream::k_failure, 0u);
        EXPECT_EQ(read.key_count(), 3u);
    }
}

TEST(InterpolatorTest, DiscreteRecordsIgnoreTheirVersionByte) {
    const auto written = track_<DiscreteFloatInterpolator>({{1, 0}, {2, 1}});
    const std::string bytes = a3d_test::record_of(written);
    EXPECT_EQ(bytes, Bytes().u8(0).floats({0, 1}).i32(2).floats({1, 0, 2, 1}).str());
    std::string other_version = bytes;
    // Changes the version byte from 0 to 7. Writing the track again gives the 0 back, so the byte
    // read is not kept.
    other_version[0] = 7;
    DiscreteFloatInterpolator read;
    // Reading discards the old keys and times; if {9, 5} survived, the record compared below would
    // differ.
    read.add_key({9, 5}); // replaced
    EXPECT_EQ(a3d_test::read_record(read, other_version), 0u);
    EXPECT_EQ(a3d_test::record_of(read), bytes);
}

TEST(InterpolatorTest, StringTrack) {
    DiscreteStringInterpolator track;
    // Added out of order on purpose: the key at time 4 goes in before the one at 1.
    track.add_key({"cam2", 4});
    track.add_key({"cam1", 1});
    EXPECT_EQ(track.first_key_time(), 1);
    EXPECT_EQ(track.last_key_time(), 1); // the time of the key added last
    EXPECT_EQ(track.value_at(0), "cam1");
    // Sampling goes by the keys themselves, so "cam2" is reached although the stored last time is
    // 1.
    EXPECT_EQ(track.value_at(4), "cam2");

    // The stored times 1 and 1 are written as they are, while the keys follow sorted by time.
    const std::string bytes =
        Bytes().u8(0).floats({1, 1}).i32(2).name("cam1").f32(1).name("cam2").f32(4);
    EXPECT_EQ(a3d_test::record_of(track), bytes);
    DiscreteStringInterpolator read;
    EXPECT_EQ(a3d_test::read_record(read, bytes), 0u);
    EXPECT_EQ(read.key_count(), 2u);
    EXPECT_EQ(read.key_at(1).value, "cam2");
    EXPECT_EQ(read.key_at(1).time, 4);
}

} // namespace

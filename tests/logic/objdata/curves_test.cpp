/*
 * Checks the cubic curves that interpolate keyed values over time, and the manager that plays
 * position, angle and alpha curves on one clock. Keys may be added in any order; the first
 * sampling prepares the curve, sorting the keys and working out tangents that were not given, and
 * a key added later undoes the preparation. Written records carry the prepared state and the
 * tangents, so a curve read back as prepared is sampled as stored. The manager likewise stores its
 * current values and recomputes them only on an update.
 */
#include "logic/logic_fixture.h"
#include "logic/objects/records_fixture.h"
#include "zorva/io/stream_bytes.h"

#include "logic/objdata/curves/CubicInterpolator.h"
#include "logic/objdata/curves/InterpolatorsManager.h"
#include "logic/objdata/presentations/AnimationKeys.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using logic_test::f32;
using zorva::g::CubicInterpolator;
using zorva::game::logic::AnimationKeys;
using zorva::game::logic::InterpolatorsManager;
using zorva::io::IStream;
using zorva::io::MemBuf;
using zorva::io::OStream;
using zorva::testing::Bytes;
using FloatCurve = CubicInterpolator<float>;
using Vector2F = zorva::math::Vector2<float>;
using VectorCurve = CubicInterpolator<Vector2F>;

class CurvesTest : public logic_test::LogicTest {};

TEST_F(CurvesTest, SamplingAsATable) {
    struct Case {
        const char* name;
        std::vector<std::pair<float, float>> keys; // (time, value) in the order added
        bool tangents_given;
        std::vector<std::pair<float, float>> samples; // (time, expected)
    };
    // In "peak in the middle" the middle tangent is the mean of 10 and -10, so 0, and the last one
    // is -10. At 1.5, halfway down, the curve gives 10 * 0.5 + (-10) * (-0.125) = 6.25. With the
    // differences at both ends of a two-key curve it is a straight line, hence 2.5 at 0.25.
    const std::vector<Case> cases = {
        {"flat ends", {{0, 0}, {1, 10}}, true, {{0.5f, 5}, {-1, 0}, {2, 10}, {0, 0}, {1, 10}}},
        {"differences at the ends", {{0, 0}, {1, 10}}, false, {{0.5f, 5}, {0.25f, 2.5f}}},
        {"peak in the middle", {{0, 0}, {1, 10}, {2, 0}}, false, {{1.5f, 6.25f}, {1, 10}}},
        {"one key", {{3, 7}}, true, {{-5, 7}, {3, 7}, {100, 7}}},
        {"one key, no tangents", {{3, 7}}, false, {{0, 7}, {9, 7}}},
        {"added out of order", {{1, 5}, {0, 0}}, false, {{0, 0}, {1, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FloatCurve curve;
        // A tangent set to 0 counts as given and keeps the end flat; one left unset is replaced by
        // the difference to the neighbouring key.
        if (c.tangents_given) {
            curve.set_start_tangent(0);
            curve.set_end_tangent(0);
        }
        // The table puts the time first, but add_key takes the value first; swapped floats would
        // still compile.
        for (auto [time, value] : c.keys)
            curve.add_key(value, time);
        for (auto [time, expected] : c.samples)
            EXPECT_FLOAT_EQ(curve.value_at(time), expected) << "at " << time;
    }
}

// The 2-D point curve as the brush strokes, the ghost and the cursor take-away build it: flat
// at both ends.
TEST_F(CurvesTest, PointCurvesWithFlatEndsAsATable) {
    const Vector2F a(10, -4);
    const Vector2F b(30, 36);
    const Vector2F c(-20, 8);
    struct Case {
        const char* name;
        std::vector<std::pair<float, Vector2F>> keys; // (time, point) in the order added
        std::vector<std::pair<float, Vector2F>> samples;
    };
    // With flat ends the share of the way covered at a quarter is 3 * 0.0625 - 2 * 0.015625 =
    // 0.15625, so from a to b at time 2.5 the point is (13.125, 2.25). Times before the first key
    // or after the last give that key's point.
    const std::vector<Case> cases = {
        {"one key", {{2, a}}, {{-1, a}, {2, a}, {50, a}}},
        {"midpoint and the Hermite quarter",
         {{0, a}, {10, b}},
         {{5, (a + b) * 0.5f}, {2.5f, a + (b - a) * 0.15625f}, {-3, a}, {11, b}}},
        {"a key's own time", {{0, a}, {4, b}, {9, c}}, {{0, a}, {4, b}, {9, c}}},
        {"added out of order", {{9, c}, {0, a}, {4, b}}, {{0, a}, {4, b}, {9, c}}},
        // The second key of a pair never opens an interval of no length: from its time on the
        // curve runs towards the next key.
        {"two keys at one time", {{0, a}, {5, b}, {5, b}, {10, c}}, {{5, b}, {10, c}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        VectorCurve curve;
        curve.set_start_tangent({});
        curve.set_end_tangent({});
        for (const auto& [time, point] : k.keys)
            curve.add_key(point, time);
        // Keys that share a time are both kept, not merged.
        EXPECT_EQ(curve.key_count(), k.keys.size());
        for (const auto& [time, expected] : k.samples) {
            const Vector2F got = curve.value_at(time);
            EXPECT_NEAR(got.x, expected.x, 1e-4f) << "at " << time;
            EXPECT_NEAR(got.y, expected.y, 1e-4f) << "at " << time;
            EXPECT_TRUE(std::isfinite(got.x) && std::isfinite(got.y)) << "at " << time;
        }
        // Prepared, the keys stand in time order.
        for (std::size_t i = 1; i < curve.key_count(); ++i)
            EXPECT_LE(curve.key_time(i - 1), curve.key_time(i));
    }
    // Between the two keys that share a time nothing divides by zero just before or after it.
    VectorCurve pair;
    pair.set_start_tangent({});
    pair.set_end_tangent({});
    // Gives a at 0, b twice at 5 and c at 10, so the middle interval has no length.
    for (float time : {0.0f, 5.0f, 5.0f, 10.0f})
        pair.add_key(time < 5 ? a : time > 5 ? c : b, time);
    // Called directly so that the prepared state can be checked before any sampling has a chance
    // to bring it about.
    pair.prepare();
    EXPECT_TRUE(pair.prepared());
    for (float time : {4.999f, 5.0f, 5.001f}) {
        const Vector2F got = pair.value_at(time);
        EXPECT_TRUE(std::isfinite(got.x) && std::isfinite(got.y)) << time;
    }
}

TEST_F(CurvesTest, PreparationGivesTheEndDifferencesAndKochanekBartelsInnerTangents) {
    FloatCurve curve;
    curve.add_key(0, 0);
    curve.add_key(10, 1);
    // The value is dropped; the call is there because sampling prepares the curve, and the
    // tangents hold their final values only after that.
    curve.value_at(0);
    EXPECT_FLOAT_EQ(curve.keys()[0].outgoing, 10);
    EXPECT_FLOAT_EQ(curve.keys()[1].incoming, 10);

    // The key at time 1 is now an inner one between a rise of 10 and a fall of 10, so both its
    // tangents must go from 10 to 0. That shows the old preparation is not reused.
    curve.add_key(0, 2);
    EXPECT_FALSE(curve.prepared());
    curve.value_at(0);
    EXPECT_FLOAT_EQ(curve.keys()[1].outgoing, 0);
    EXPECT_FLOAT_EQ(curve.keys()[1].incoming, 0);

    // Bias and tension weigh the two differences; unscaled by the key spacing.
    FloatCurve shaped;
    shaped.set_parameters(0.5f, 0.5f, 0.5f);
    shaped.add_key(0, 0);
    shaped.add_key(4, 1);
    shaped.add_key(6, 5);
    shaped.value_at(0);
    // The differences are 4 - 0 and 6 - 4, not divided by the spacings 1 and 4. Outgoing is 0.5 *
    // (0.375 * 4 + 0.375 * 2) = 1.125 and incoming 0.5 * (1.125 * 4 + 0.125 * 2) = 2.375;
    // continuity is what makes the two differ.
    const float b = 0.5f, t = 0.5f, c = 0.5f;
    const float left = 4, right = 2;
    EXPECT_FLOAT_EQ(shaped.keys()[1].outgoing,
                    (1 - t) * ((1 - c) * (1 + b) / 2 * left + (1 + c) * (1 - b) / 2 * right));
    EXPECT_FLOAT_EQ(shaped.keys()[1].incoming,
                    (1 - t) * ((1 + c) * (1 + b) / 2 * left + (1 - c) * (1 - b) / 2 * right));

    // Without keys there is nothing to clamp to, and the curve answers with a zero value.
    FloatCurve empty;
    EXPECT_EQ(empty.value_at(1), 0.0f);
    VectorCurve path;
    path.add_key({0, 0}, 0);
    path.add_key({10, -20}, 1);
    EXPECT_EQ(path.value_at(0.5f), Vector2F(5, -10));
}

TEST_F(CurvesTest, RecordsRoundTripAtTheirSizes) {
    FloatCurve curve;
    curve.set_parameters(0.25f, -0.5f, 1);
    curve.set_end_tangent(3);
    curve.add_key(1, 0);
    curve.add_key(2, 1);
    MemBuf buffer;
    OStream out(&buffer);
    curve.write(out);
    // A leading word of 4 bytes, three parameters in 12, the key count in 4, two keys of four
    // floats in 32, three flag bytes and two end tangents in 8 make 63.
    EXPECT_EQ(zorva::testing::contents(buffer).size(), 63u);
    IStream in(&buffer);
    FloatCurve back;
    back.read(in);
    ASSERT_TRUE(in.good());
    EXPECT_EQ(back.bias(), 0.25f);
    EXPECT_EQ(back.tension(), -0.5f);
    EXPECT_EQ(back.continuity(), 1.0f);
    EXPECT_TRUE(back.end_tangent_given());
    EXPECT_FALSE(back.start_tangent_given());
    EXPECT_EQ(back.end_tangent(), 3.0f);
    ASSERT_EQ(back.keys().size(), 2u);
    EXPECT_EQ(back.value_at(0.5f), curve.value_at(0.5f));

    VectorCurve path;
    path.add_key({1, 2}, 0);
    path.add_key({3, 4}, 1);
    path.set_start_tangent({5, 6});
    MemBuf vectors;
    OStream vectors_out(&vectors);
    path.write(vectors_out);
    // Value and tangents are now 8 bytes each and the time is still 4, so a key takes 28: 4 + 12 +
    // 4 + 56 + 3 + 16 = 95.
    EXPECT_EQ(zorva::testing::contents(vectors).size(), 95u);
    IStream vectors_in(&vectors);
    VectorCurve path_back;
    path_back.read(vectors_in);
    ASSERT_TRUE(vectors_in.good());
    EXPECT_EQ(path_back.start_tangent(), Vector2F(5, 6));
    EXPECT_EQ(path_back.value_at(0.3f), path.value_at(0.3f));
}

TEST_F(CurvesTest, HandMadeFloatRecordKeepsItsStoredTangents) {
    // Prepared, with an outgoing tangent of 40 that no preparation of these keys would give.
    const std::string record = Bytes().u32(1).str() + f32(0) + f32(0) + f32(0) +
                               Bytes().u32(0xFFFFFFFE).u32(2).str() + f32(0) + f32(0) + f32(40) +
                               f32(0) + f32(10) + f32(1) + f32(0) + f32(0) +
                               std::string("\x01\x00\x00", 3) + f32(0) + f32(0);
    MemBuf buffer;
    zorva::testing::fill(buffer, record);
    IStream in(&buffer);
    FloatCurve curve;
    curve.read(in);
    ASSERT_TRUE(in.good());
    // The first of the three flag bytes is the prepared state. Were it lost, sampling would work
    // the tangents out again as 10 and the midpoint would be 5 instead of 10.
    EXPECT_TRUE(curve.prepared());
    ASSERT_EQ(curve.keys().size(), 2u);
    EXPECT_EQ(curve.keys()[0].outgoing, 40.0f);
    // h(0.5): 10 * 0.5 + 40 * 0.125
    EXPECT_FLOAT_EQ(curve.value_at(0.5f), 10.0f);
}

TEST_F(CurvesTest, CountsBehindTheMarkerAndHugeCounts) {
    std::string keys;
    for (int i = 0; i < 3; ++i)
        keys += f32(float(i)) + f32(float(i)) + f32(0) + f32(0);
    const std::string head = Bytes().u32(1).str() + f32(0) + f32(0) + f32(0);
    const std::string tail = std::string(3, '\0') + f32(0) + f32(0);
    MemBuf marked;
    // 0xFFFFFFFE in the place of the count is no count itself: the real one, here 3, follows in
    // the next word.
    zorva::testing::fill(marked, head + Bytes().u32(0xFFFFFFFE).u32(3).str() + keys + tail);
    IStream in(&marked);
    FloatCurve curve;
    curve.read(in);
    EXPECT_TRUE(in.good());
    EXPECT_EQ(curve.keys().size(), 3u);

    MemBuf huge;
    // The count claims 0x7FFFFFFF keys, but the 16 bytes behind it hold just one. The read has to
    // end with the stream, keeping the one whole key, and not trust the count.
    zorva::testing::fill(huge, head + Bytes().u32(0x7FFFFFFF).str() + keys.substr(0, 16));
    IStream huge_in(&huge);
    // With the exception mask cleared the failed read is left in the stream's state, where fail()
    // can see it, instead of being thrown.
    huge_in.exceptions(0);
    FloatCurve damaged;
    damaged.read(huge_in);
    EXPECT_TRUE(huge_in.fail());
    EXPECT_EQ(damaged.keys().size(), 1u);
}

// Positions and alphas run from time 0 to 1; angles are left out so that the tests also cover a
// curve without keys.
AnimationKeys line_keys() {
    AnimationKeys keys;
    keys.positions = {{0, {0, 0}}, {1, {10, 20}}};
    keys.alphas = {{0, 0}, {1, 1}};
    return keys;
}

TEST_F(CurvesTest, ManagerPlaysItsKeysUpToTheEnd) {
    InterpolatorsManager empty;
    EXPECT_TRUE(empty.is_finished());
    empty.set_keys(AnimationKeys{});
    EXPECT_TRUE(empty.is_finished());
    EXPECT_TRUE(empty.positions_empty());

    InterpolatorsManager manager;
    manager.set_keys(line_keys());
    EXPECT_FALSE(manager.is_finished());
    EXPECT_FALSE(manager.positions_empty());
    EXPECT_TRUE(manager.angles_empty());
    EXPECT_FALSE(manager.alphas_empty());
    EXPECT_EQ(manager.position(), Vector2F(0, 0));

    // The reference stops at 0.8, the last moment the manager reaches before its end. Its third
    // step of 0.4 leads to 1.2, past the last key at 1: it finishes, but the values stay those of
    // 0.8, so alpha never gets to 1. The exact comparison holds because 0.4f + 0.4f is exactly
    // 0.8f.
    InterpolatorsManager reference;
    reference.set_keys(line_keys());
    reference.update(0.8f);
    for (int i = 0; i < 3; ++i)
        manager.update(0.4f);
    EXPECT_TRUE(manager.is_finished());
    EXPECT_EQ(manager.position(), reference.position());
    EXPECT_EQ(manager.alpha(), reference.alpha());
    EXPECT_LT(manager.alpha(), 1.0f);
    EXPECT_EQ(manager.angle(), 0.0f);

    // Restarting brings back the values of time 0 at once, without waiting for an update.
    manager.restart();
    EXPECT_FALSE(manager.is_finished());
    EXPECT_EQ(manager.current_time(), 0.0f);
    EXPECT_EQ(manager.position(), Vector2F(0, 0));
}

TEST_F(CurvesTest, ManagerRecordAndCopyKeepTheStoredValuesUntilTheNextUpdate) {
    InterpolatorsManager manager;
    manager.set_keys(line_keys());
    manager.update(0.5f);
    const Vector2F halfway = manager.position();
    InterpolatorsManager copy(manager);
    EXPECT_EQ(copy.position(), halfway);
    // The copy has a clock of its own: it moves on to 0.75 while the original stays at 0.5.
    copy.update(0.25f);
    EXPECT_EQ(manager.current_time(), 0.5f);

    MemBuf buffer;
    OStream out(&buffer);
    manager.write(out);
    // Change the stored position, which the curves would not give at 0.5.
    std::string bytes = zorva::testing::contents(buffer);
    // Counted from the end of the record, so the length of the keys before it does not matter: the
    // position takes 8 bytes and 21 more follow it. A field added behind the position would shift
    // this offset.
    const std::size_t position_at = bytes.size() - 8 - 4 - 4 - 1 - 4 * 3;
    bytes.replace(position_at, 8, f32(-1) + f32(-2));
    MemBuf changed;
    zorva::testing::fill(changed, bytes);
    IStream in(&changed);
    InterpolatorsManager back;
    back.read(in);
    ASSERT_TRUE(in.good());
    EXPECT_EQ(back.keys(), line_keys());
    EXPECT_EQ(back.current_time(), 0.5f);
    // The curves would give (5, 10) at 0.5, so (-1, -2) can only be the stored value, taken over
    // without sampling.
    EXPECT_EQ(back.position(), Vector2F(-1, -2));
    EXPECT_EQ(back.alpha(), manager.alpha());
    EXPECT_FALSE(back.is_finished());
    // Both managers are now at 0.75, and the changed position has given way to the one from the
    // curves.
    back.update(0.25f);
    EXPECT_EQ(back.position(), copy.position());
    EXPECT_EQ(back.alpha(), copy.alpha());
}

} // namespace

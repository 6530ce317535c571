// Motion parameters and the one-dimensional motion: their records byte by byte, the loads from
// skins and XML, and the motion's arrival without overshoot.
#include "lumo/gui/skin_fixture.h"
#include "zorva/log_capture.h"
#include "zorva/log_count.h"

#include "lib/motion/Motion1D.h"
#include "lib/motion/MotionParams.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using zorva::game::lib::Motion1D;
using zorva::game::lib::MotionParams;

// Copies the float in the host's byte order, so the result fits the fixtures on a little-endian
// machine with four-byte floats.
std::string float_bytes(float value) {
    std::string out(4, '\0');
    std::memcpy(out.data(), &value, 4);
    return out;
}

template <class T>
std::string bytes_of(const T& record) {
    // The stream lives in the inner block only, so it is finished with the buffer before the bytes
    // are taken out. The explicit size keeps zero bytes in the string.
    zorva::io::MemBuf buffer;
    {
        zorva::io::OStream out(&buffer);
        record.write(out);
    }
    return std::string(buffer.block(), buffer.data_size());
}

// With exceptions switched off, a record that ends too early comes back as false from read()
// instead of being thrown, which is what the short-record checks depend on.
template <class T>
bool read_record(const std::string& bytes, T& out) {
    zorva::io::MemBuf buffer;
    buffer.sputn(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    zorva::io::IStream in(&buffer);
    in.exceptions(0);
    return out.read(in);
}

TEST(MotionParamsTest, RecordIsVersionZeroAndThreeFloats) {
    // 200.0 is 00 00 48 43, 300.0 is 00 00 96 43, 0.5 is 00 00 00 3F.
    const std::string fixture = std::string("\x00", 1) + std::string("\x00\x00\x48\x43", 4) +
                                std::string("\x00\x00\x96\x43", 4) +
                                std::string("\x00\x00\x00\x3F", 4);
    // The constructor's order is acceleration, top speed, braking, and the three floats follow the
    // version byte in that same order.
    MotionParams read;
    ASSERT_TRUE(read_record(fixture, read));
    EXPECT_EQ(read, MotionParams(200, 300, 0.5f));
    EXPECT_EQ(bytes_of(read), fixture);

    // A short record fails and keeps what was there.
    for (std::size_t length : {0u, 1u, 5u, 12u}) {
        // The full record is 13 bytes. The lengths stop before the version, right after it, after
        // the first float, and one byte short of the end. Keeping 1, 2, 3 in each case means
        // values are stored only once the whole record has been read.
        MotionParams kept(1, 2, 3);
        EXPECT_FALSE(read_record(fixture.substr(0, length), kept)) << length;
        EXPECT_EQ(kept, MotionParams(1, 2, 3));
    }
}

class MotionParamsLoadTest : public lumo_test::SkinTest {};

TEST_F(MotionParamsLoadTest, SkinValuesDefaultToOneHundred) {
    put("common_skin.xml", "<menu><fly accel_abs=\"40\" back_accel_abs=\"60\"/></menu>");
    MotionParams p;
    p.load_from_skin(common_skin(), "menu/fly");
    // The missing speed_max_abs is the middle value, and it alone falls back to 100. A path that
    // does not exist gives the default for all three.
    EXPECT_EQ(p, MotionParams(40, 100, 60));
    p.load_from_skin(common_skin(), "menu/none");
    EXPECT_EQ(p, MotionParams(100, 100, 100));
}

TEST_F(MotionParamsLoadTest, XmlReadsTheThreeKeysAndReportsEachMissingOne) {
    put("motion.xml", "<root><full accel_abs=\"1.5\" speed_max_abs=\"2\" back_accel_abs=\"3\"/>"
                      "<part speed_max_abs=\"7\"/></root>");
    zorva::lumo::XmlAttributesReader reader;
    ASSERT_TRUE(reader.load("motion.xml"));
    zorva::testing::LogCapture log;
    MotionParams p;
    p.load_from_xml(reader, "full");
    EXPECT_EQ(p, MotionParams(1.5f, 2, 3));
    EXPECT_EQ(zorva::testing::count_logged(log, "Not exists value for: "), 0u);

    p.load_from_xml(reader, "part");
    // Unlike the skin load, a key missing from XML becomes 0, and the old 1.5 and 3 from the
    // previous load do not survive.
    EXPECT_EQ(p, MotionParams(0, 7, 0));
    EXPECT_EQ(zorva::testing::count_logged(log, "Not exists value for: part/@accel_abs"), 1u);
    EXPECT_EQ(zorva::testing::count_logged(log, "Not exists value for: part/@back_accel_abs"), 1u);
    // The shared prefix matches both messages above, so a total of two shows that the present
    // speed_max_abs was not reported.
    EXPECT_EQ(zorva::testing::count_logged(log, "Not exists value for: "), 2u);
}

TEST_F(MotionParamsLoadTest, ExistsInSkinOnlyWithAllThree) {
    put("common_skin.xml", "<menu><all accel_abs=\"1\" speed_max_abs=\"2\" back_accel_abs=\"3\"/>"
                           "<no_max accel_abs=\"1\" back_accel_abs=\"3\"/></menu>");
    zorva::lumo::Skin& skin = common_skin();
    EXPECT_TRUE(MotionParams::exists_in_skin(skin, "menu/all"));
    EXPECT_FALSE(MotionParams::exists_in_skin(skin, "menu/no_max"));
    EXPECT_FALSE(MotionParams::exists_in_skin(skin, "menu/none"));
}

// Runs the motion in steps of dt until it completes; the values it passed through.
std::vector<float> run(Motion1D& motion, float dt, int max_steps = 10000) {
    // A motion that is already complete gives an empty list. The step limit ends the loop for one
    // that fails to arrive, so callers still have to check complete() afterwards.
    std::vector<float> values;
    for (int i = 0; i < max_steps && !motion.complete(); ++i) {
        motion.update(dt);
        values.push_back(motion.value());
    }
    return values;
}

TEST(Motion1DTest, ArrivesExactlyWithoutPassingTheTarget) {
    struct Case {
        float from, to;
        MotionParams params;
    };
    const Case cases[] = {
        {0, 1, {100, 100, 100}},   // the return flight of a placed object
        {0, 100, {200, 300, 400}}, // capped and braked
        {100, 0, {200, 300, 400}}, // the same backwards
        {0, 100, {200, 300, 0}},   // no braking: snaps onto the target when it passes
        {-3, 250, {1000, 50, 10}},
    };
    for (const Case& c : cases) {
        Motion1D motion;
        motion.start(c.from, c.to, c.params);
        EXPECT_TRUE(motion.active());
        EXPECT_FALSE(motion.complete());
        // Sorted bounds let the same range checks serve motions running up and down.
        const float low = std::min(c.from, c.to);
        const float high = std::max(c.from, c.to);
        float previous = c.from;
        for (float value : run(motion, 0.032f)) {
            EXPECT_GE(value, low) << c.from << "->" << c.to;
            EXPECT_LE(value, high) << c.from << "->" << c.to;
            // Never backwards.
            EXPECT_GE((value - previous) * (c.to - c.from), 0.0f) << c.from << "->" << c.to;
            previous = value;
        }
        EXPECT_TRUE(motion.complete()) << c.from << "->" << c.to;
        // Compared exactly, not within a tolerance: the last step must put the value on the target
        // itself and clear the speed.
        EXPECT_EQ(motion.value(), c.to);
        EXPECT_EQ(motion.speed(), 0.0f);
        EXPECT_LE(std::abs(motion.speed()), c.params.speed_max_abs);
    }
}

TEST(Motion1DTest, SpeedRisesByAccelStepsAndKeepsToItsCap) {
    Motion1D motion;
    motion.start(0, 100, {200, 300, 400});
    motion.update(0.032f);
    // The speed is raised first, by 200 * 0.032 = 6.4, and the value then moves with the new
    // speed: 0.032 * 6.4 = 0.2048. Moving with the old speed would leave the value at 0 after this
    // step.
    EXPECT_FLOAT_EQ(motion.speed(), 6.4f);
    EXPECT_FLOAT_EQ(motion.value(), 0.032f * 6.4f);
    motion.update(0.032f);
    EXPECT_FLOAT_EQ(motion.speed(), 12.8f);
    float top = 0;
    for (int i = 0; i < 1000 && !motion.complete(); ++i) {
        motion.update(0.032f);
        top = std::max(top, motion.speed());
    }
    EXPECT_LE(top, 300.0f);
    EXPECT_TRUE(motion.complete());
}

// 26 steps speeding up by 6.4 each, braking from 76.8 on, and the ninth braking step lands on
// the target: a braking test that rounds otherwise moves the start of braking.
TEST(Motion1DTest, TheStandardRunTakesItsPinnedSteps) {
    Motion1D motion;
    motion.start(0, 100, {200, 300, 400});
    float previous_speed = 0;
    int accelerating = 0;
    bool braked = false;
    // The numbers agree with a stopping distance of speed² / (2 * 400). After 25 steps the speed
    // is 160, which needs 32 while about 33.4 is left, so it speeds up once more. At 166.4 it
    // needs about 34.6 with 28.1 left, and braking by 12.8 a step begins. Eight such steps reach
    // about 99.7 and the ninth would pass 100, so it ends on the target: 26 + 9 = 35.
    const std::vector<float> values = run(motion, 0.032f);
    // run() hands back values only, so an identical second motion is stepped alongside them to
    // read the speeds. This relies on equal starts and equal steps giving equal results.
    Motion1D replay;
    replay.start(0, 100, {200, 300, 400});
    // The arriving step is left out, since its speed drops to zero on the target and is not an
    // ordinary braking step.
    for (std::size_t i = 0; i + 1 < values.size(); ++i) {
        replay.update(0.032f);
        const float speed = replay.speed();
        if (speed > previous_speed) {
            EXPECT_FALSE(braked) << i; // no speeding up once braking began
            EXPECT_NEAR(speed - previous_speed, 6.4f, 1e-4f) << i;
            ++accelerating;
        } else {
            braked = true;
        }
        EXPECT_LE(speed, 300.0f);
        previous_speed = speed;
    }
    EXPECT_TRUE(braked);
    EXPECT_EQ(accelerating, 26);
    EXPECT_EQ(values.size(), 35u);
    EXPECT_EQ(motion.value(), 100.0f);
    EXPECT_EQ(motion.speed(), 0.0f);
}

TEST(Motion1DTest, StillMotionsAndEmptySteps) {
    Motion1D idle;
    // A motion that was never started is inactive and complete at once, so loops that wait for
    // completion end immediately.
    EXPECT_FALSE(idle.active());
    EXPECT_TRUE(idle.complete());

    Motion1D same;
    // Starting on the target leaves nothing to travel: the motion is complete before any update,
    // and a later update changes neither value nor speed.
    same.start(5, 5, {1, 1, 1});
    EXPECT_TRUE(same.complete());
    same.update(0.1f);
    EXPECT_EQ(same.value(), 5.0f);
    EXPECT_EQ(same.speed(), 0.0f);

    Motion1D zero;
    zero.start(0, 1, {100, 100, 100});
    // A step of no time adds no speed and no distance, and standing still away from the target
    // must not be taken for arrival.
    zero.update(0.0f);
    EXPECT_EQ(zero.value(), 0.0f);
    EXPECT_EQ(zero.speed(), 0.0f);
    EXPECT_FALSE(zero.complete());
}

TEST(Motion1DTest, ARedirectKeepsTheSpeedAndASetValueOnARunningMotionIsReported) {
    Motion1D motion;
    motion.start(0, 100, {200, 300, 400});
    for (int i = 0; i < 10; ++i)
        motion.update(0.032f);
    // Ten steps give a speed of 64 and a value of about 11.3. One step changes the speed by at
    // most 400 * 0.032 = 12.8, so right after the turn it is lower but still positive, and the
    // value keeps rising for a while.
    const float value = motion.value();
    const float speed = motion.speed();
    ASSERT_GT(speed, 0.0f);
    motion.set_target(-50);
    EXPECT_EQ(motion.speed(), speed);
    motion.update(0.032f);
    EXPECT_LT(motion.speed(), speed); // first slows down
    EXPECT_GT(motion.value(), value); // still going the old way
    // The same motion then has to stop, turn round and finish on the new target without being
    // started again.
    run(motion, 0.032f);
    EXPECT_EQ(motion.value(), -50.0f);

    // A target that is not a number counts as backwards; the speed stays.
    Motion1D nan_target;
    nan_target.start(0, 10, {1, 1, 1});
    nan_target.update(0.5f);
    const float nan_speed = nan_target.speed();
    // Ordered comparisons with NaN are false, so a test for a target lying ahead fails and the
    // motion is driven the other way. The speed before this is 1 * 0.5 = 0.5.
    nan_target.set_target(NAN);
    EXPECT_EQ(nan_target.speed(), nan_speed);
    EXPECT_FALSE(nan_target.complete());
    nan_target.update(0.5f);
    EXPECT_LT(nan_target.speed(), nan_speed); // accelerating backwards

    zorva::testing::LogCapture log;
    // The motion has arrived at -50 by now, so setting its value is allowed and logs nothing.
    motion.set_value(7);
    EXPECT_EQ(zorva::testing::count_logged(log, "EXPECT: m_complete"), 0u);
    // A new target away from the value sets the motion running again. The next set_value() is
    // therefore reported, yet it still takes effect.
    motion.set_target(20);
    motion.set_value(8);
    EXPECT_EQ(motion.value(), 8.0f);
    EXPECT_EQ(zorva::testing::count_logged(log, "EXPECT: m_complete"), 1u);
}

TEST(Motion1DTest, RecordRoundTripsAndReadsItsHandMadeBytes) {
    Motion1D running;
    running.start(0, 1, {100, 100, 100});
    running.update(0.032f);
    const std::string bytes = bytes_of(running);
    // One version byte, one active byte, six floats and one complete byte: 27 in all.
    ASSERT_EQ(bytes.size(), 1u + 1u + 24u + 1u);
    Motion1D read;
    ASSERT_TRUE(read_record(bytes, read));
    EXPECT_EQ(read, running);
    // Writing the copy again compares the stored bytes themselves, in addition to what the
    // equality operator looks at.
    EXPECT_EQ(bytes_of(read), bytes);

    // Version 1: active, value 0.5, target 1, speed 2, accel 100, back 100, max 100, complete 0.
    const std::string numbers = float_bytes(0.5f) + float_bytes(1) + float_bytes(2) +
                                float_bytes(100) + float_bytes(100) + float_bytes(100);
    Motion1D fixture;
    ASSERT_TRUE(
        read_record(std::string("\x01\x01", 2) + numbers + std::string("\x00", 1), fixture));
    // The lengths given to the strings are needed because a literal holding a zero byte would
    // otherwise be cut off there.
    EXPECT_TRUE(fixture.active());
    EXPECT_EQ(fixture.value(), 0.5f);
    EXPECT_EQ(fixture.target(), 1.0f);
    EXPECT_EQ(fixture.speed(), 2.0f);
    EXPECT_FALSE(fixture.complete());

    // Version 0 has no active byte and keeps the motion's own.
    Motion1D old;
    // One byte shorter than version 1. The same kind of record is read into a fresh motion and a
    // started one, so the active state afterwards can only come from each motion itself, while the
    // value comes from the record.
    ASSERT_TRUE(read_record(std::string("\x00", 1) + numbers + std::string("\x01", 1), old));
    EXPECT_FALSE(old.active());
    Motion1D started;
    started.start(3, 4, {1, 1, 1});
    ASSERT_TRUE(read_record(std::string("\x00", 1) + numbers + std::string("\x01", 1), started));
    EXPECT_TRUE(started.active());
    EXPECT_EQ(started.value(), 0.5f);
    EXPECT_TRUE(old.complete());
    EXPECT_EQ(old.value(), 0.5f);

    Motion1D kept;
    // Only the final complete byte is missing, so every number could be read. The motion must
    // still equal a fresh one, which rules out storing fields one at a time as they arrive.
    EXPECT_FALSE(read_record(bytes.substr(0, bytes.size() - 1), kept));
    EXPECT_EQ(kept, Motion1D());
}

} // namespace

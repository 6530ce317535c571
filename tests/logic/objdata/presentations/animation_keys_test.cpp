/*
 * Tests keyframe lists of positions, angles and alphas: their common time range, equality, and
 * reading them from XML and from a binary stream. The XML tests feed text through the fixture's
 * reader and look at where each list stops. The stream tests spell out the expected bytes by hand,
 * then read the same or altered bytes back. Some targets hold keys before a read, to show that
 * reading replaces the old content.
 */
#include "logic/logic_fixture.h"
#include "zorva/io/stream_bytes.h"

#include "logic/objdata/presentations/AnimationKeys.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

using zorva::game::logic::AnimationKeys;
using zorva::io::IStream;
using zorva::io::MemBuf;
using zorva::io::OStream;
using zorva::testing::Bytes;
using Range = std::pair<float, float>;

// A little-endian float's bytes.
std::string keys_f32(float value) {
    char bytes[4];
    std::memcpy(bytes, &value, 4);
    return std::string(bytes, 4);
}

AnimationKeys::ValueKey value_key(float time, float value) {
    return {time, value};
}

class AnimationKeysTest : public logic_test::LogicTest {};

TEST_F(AnimationKeysTest, TimeRangeAsATable) {
    AnimationKeys none;
    // With no keys at all the start, 1, lies after the end, -1, which no real range can have.
    EXPECT_EQ(none.time_range(), Range(1, -1));
    EXPECT_TRUE(none.is_empty());

    AnimationKeys mixed;
    // One position at time 2 lies inside the alphas' 0 to 5, so the combined range is that of the
    // alphas.
    mixed.positions = {{2, {0, 0}}};
    for (int t = 0; t <= 5; ++t)
        mixed.alphas.push_back(value_key(float(t), 1));
    EXPECT_EQ(mixed.time_range(), Range(0, 5));
    EXPECT_FALSE(mixed.is_empty());

    // Out of order: the first and last keys only, whatever lies between.
    AnimationKeys unordered;
    // The first key is at 3 and the last at 1, which gives 1 to 3 after ordering the two ends. The
    // keys at 0 and 9 are not looked at.
    unordered.angles = {value_key(3, 0), value_key(0, 0), value_key(9, 0), value_key(1, 0)};
    EXPECT_EQ(unordered.time_range(), Range(1, 3));

    AnimationKeys one;
    one.angles = {value_key(4, 90)};
    EXPECT_EQ(one.time_range(), Range(4, 4));
    EXPECT_FALSE(one.is_empty());
}

// Points are read by number from 0, and a list ends at the first one that is missing or lacks its
// time or value.
TEST_F(AnimationKeysTest, XmlListsStopAtTheFirstIncompletePoint) {
    // "point_2" is not the name of a third point, so the positions end after two.
    read("<k>"
         "<positions><point0 time=\"0\" value=\"10;20\"/><point1 time=\"1.5\" value=\"5\"/>"
         "<point_2 time=\"2\" value=\"1;1\"/></positions>"
         "<angles><point0 time=\"0.5\" value=\"12abc\"/><point1 time=\"1\" value=\"x\"/></angles>"
         "<alphas><point0 time=\"3\"/><point1 time=\"4\" value=\"1\"/></alphas>"
         "</k>");
    AnimationKeys keys;
    // A leftover key, which must be gone after the read although the file gives no usable alpha.
    keys.alphas = {value_key(9, 9)};
    keys.read_xml(m_reader, "k");
    EXPECT_EQ(keys.positions.size(), 2u);
    EXPECT_EQ(keys.positions[0].value, zorva::math::Point2<float>(10, 20));
    // A position without ";" is reported and keeps its x.
    EXPECT_EQ(keys.positions[1].value, zorva::math::Point2<float>(5, 0));
    EXPECT_TRUE(logged("EXPECT: incorrect string for Vector2F: 5")) << m_log.text();
    // Angles and alphas take the number their text starts with.
    EXPECT_EQ(keys.angles, (std::vector<AnimationKeys::ValueKey>{{0.5f, 12}, {1, 0}}));
    // A point with a time and no value ends its list, though the next is complete.
    EXPECT_TRUE(keys.alphas.empty());

    // No separator between the word and the number.
    read("<k><positions><point_0 time=\"0\" value=\"1;1\"/></positions></k>");
    keys.read_xml(m_reader, "k");
    EXPECT_TRUE(keys.positions.empty());

    // A time is parsed strictly, unlike a value: text that is no number raises an error.
    read("<k><angles><point0 time=\"abc\" value=\"1\"/></angles></k>");
    // Caught by hand because the message is checked too, which EXPECT_THROW cannot do.
    try {
        keys.read_xml(m_reader, "k");
        ADD_FAILURE() << "no error";
    } catch (const std::domain_error& error) {
        EXPECT_STREQ(error.what(), "Cannot convert value to float");
    }
}

TEST_F(AnimationKeysTest, TheSameKeysInAnotherOrderAreNotEqual) {
    AnimationKeys a, b;
    a.angles = {value_key(0, 1), value_key(1, 2)};
    b.angles = {value_key(1, 2), value_key(0, 1)};
    EXPECT_FALSE(a == b);
    b.angles = a.angles;
    EXPECT_TRUE(a == b);
    // The angles are still equal here, so the difference must be seen in the alphas alone.
    b.alphas = a.angles;
    EXPECT_FALSE(a == b);
}

// The layout is one version byte, then for each list a 32-bit count and its keys. Each key has a
// version byte of its own, its time and its value.
TEST_F(AnimationKeysTest, StreamBytesInTheOrderPositionsAnglesAlphas) {
    AnimationKeys keys;
    keys.positions = {{1, {2, 3}}};
    keys.angles = {value_key(4, 5)};
    keys.alphas = {value_key(6, 7), value_key(8, 9)};
    MemBuf buffer;
    OStream out(&buffer);
    keys.write(out);
    const std::string v0(1, '\0');
    // A position takes 13 bytes (version and three floats), an angle or alpha 9. The total is 1 +
    // (4 + 13) + (4 + 9) + (4 + 18) = 53 bytes.
    const std::string expected = v0 + Bytes().u32(1).str() + v0 + keys_f32(1) + keys_f32(2) +
                                 keys_f32(3) + Bytes().u32(1).str() + v0 + keys_f32(4) +
                                 keys_f32(5) + Bytes().u32(2).str() + v0 + keys_f32(6) +
                                 keys_f32(7) + v0 + keys_f32(8) + keys_f32(9);
    EXPECT_EQ(zorva::testing::contents(buffer), expected);

    IStream in(&buffer);
    AnimationKeys back;
    back.read(in);
    EXPECT_TRUE(in.good());
    EXPECT_EQ(back, keys);

    // Any version byte; a count may come behind the marker -2.
    MemBuf marked;
    // No positions, one angle and no alphas. The angle count is preceded by 0xFFFFFFFE, which is
    // -2 as a signed number, and the real count follows.
    zorva::testing::fill(marked, "\x03" + Bytes().u32(0).u32(0xFFFFFFFE).u32(1).str() + v0 +
                                     keys_f32(0.5f) + keys_f32(45) + Bytes().u32(0).str());
    IStream marked_in(&marked);
    // Read into the object that still holds the keys of the round trip, so the empty lists also
    // show that old keys are dropped.
    back.read(marked_in);
    EXPECT_TRUE(marked_in.good());
    EXPECT_TRUE(back.positions.empty());
    EXPECT_EQ(back.angles, (std::vector<AnimationKeys::ValueKey>{{0.5f, 45}}));
    EXPECT_TRUE(back.alphas.empty());
}

// The count announces 2147483647 angles, but only two follow. The two are kept, and reading must
// stop there without making room for the announced number.
TEST_F(AnimationKeysTest, AHugeCountKeepsTheKeysThereAndFailsTheStreamAtOnce) {
    const std::string v0(1, '\0');
    MemBuf buffer;
    zorva::testing::fill(buffer, v0 + Bytes().u32(0).u32(0x7FFFFFFF).str() + v0 + keys_f32(1) +
                                     keys_f32(2) + v0 + keys_f32(3) + keys_f32(4));
    IStream in(&buffer);
    // Clears the exception mask, so the failure shows in fail() and the checks below can run.
    in.exceptions(0);
    AnimationKeys keys;
    keys.alphas = {value_key(9, 9)};
    keys.read(in);
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(keys.angles, (std::vector<AnimationKeys::ValueKey>{{1, 2}, {3, 4}}));
    // The stream fails before the alphas are reached, yet the old key must not survive.
    EXPECT_TRUE(keys.alphas.empty());
}

} // namespace

/*
 * These tests pin the strength mask built from brush parameters, and the ways the parameters are
 * filled: binary record, skin and XML file. Small helpers build parameters, index a mask by offset
 * and turn records to and from raw bytes, so a check can compare whole values. Reading accepts a
 * size that mask creation later refuses, so the range check is tested on the mask side. Failed
 * loads are checked against the earlier values, which must survive.
 */
#include "lumo/gui/skin_fixture.h"
#include "zorva/log_capture.h"

#include "lib/brush/BrushMask.h"
#include "lib/brush/BrushParams.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <utility>

namespace {

using zorva::game::lib::BrushMask;
using zorva::game::lib::BrushParams;
using zorva::game::lib::create_brush_mask;

// Sets three fields and leaves the rest of a default BrushParams alone. The argument order is also
// the order of the floats in the stream record.
BrushParams params(float size, float alpha_max, float smooth_len) {
    BrushParams p;
    p.size = size;
    p.alpha_max = alpha_max;
    p.smooth_len = smooth_len;
    return p;
}

// Lets a test look up a strength by offset, whatever the entry order. A repeated offset would
// collapse into its last entry here, so counts and order are checked on mask.entries itself.
std::map<std::pair<int, int>, int> strengths(const BrushMask& mask) {
    std::map<std::pair<int, int>, int> out;
    for (const BrushMask::Entry& e : mask.entries)
        out[{e.x, e.y}] = e.strength;
    return out;
}

// The length is passed explicitly because records hold zero bytes, at which a plain C string would
// end.
std::string bytes_of(const zorva::io::MemBuf& buffer) {
    return std::string(buffer.block(), buffer.data_size());
}

// The record through an object stream over memory; false when it did not read.
bool read_record(const std::string& bytes, BrushParams& out) {
    zorva::io::MemBuf buffer;
    buffer.sputn(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    zorva::io::IStream in(&buffer);
    // With no exception bits set, a short record shows up as a false return from read instead of a
    // throw.
    in.exceptions(0);
    return out.read(in);
}

// Copies the float as it lies in memory, so the result matches the hand-made records, low byte
// first, on a little-endian machine.
std::string float_bytes(float value) {
    std::string out(4, '\0');
    std::memcpy(out.data(), &value, 4);
    return out;
}

TEST(BrushMaskTest, SoftDiscOfSizeTenWithAFullRim) {
    auto mask = create_brush_mask(params(10, 255, 5));
    ASSERT_TRUE(mask);
    // r = 5 + 1: room for 13 x 13 entries.
    EXPECT_EQ(mask->entries.capacity(), 13u * 13u);
    const auto by_offset = strengths(*mask);
    EXPECT_EQ(by_offset.at({0, 0}), 255);
    // The rim of 5 spans the whole radius, so the strength falls from the centre on: (3/5)² =
    // 0.36, and 255 · 0.64 = 163.2.
    EXPECT_EQ(by_offset.at({3, 0}), 163); // 255 · (1 - 0.36), truncated
    EXPECT_EQ(by_offset.at({0, -3}), 163);
    for (const BrushMask::Entry& e : mask->entries) {
        EXPECT_LT(e.x * e.x + e.y * e.y, 25) << e.x << "," << e.y; // distance 5 on: absent
        EXPECT_GE(e.strength, 1);
        EXPECT_LE(e.strength, 255);
    }
    // x outer, y inner.
    EXPECT_TRUE(std::is_sorted(mask->entries.begin(), mask->entries.end(),
                               [](const BrushMask::Entry& a, const BrushMask::Entry& b) {
                                   return std::pair(a.x, a.y) < std::pair(b.x, b.y);
                               }));
    // No x = -5 survives, and (-4, -3) lies at exactly distance 5, so the first entry is (-4, -2):
    // 255 · (1 - 20/25) = 51.
    EXPECT_EQ(mask->entries.front(), (BrushMask::Entry{-4, -2, 51}));
}

TEST(BrushMaskTest, NoRimGivesAUniformDiscThatIncludesHalfTheSize) {
    auto mask = create_brush_mask(params(10, 200, 0));
    const auto by_offset = strengths(*mask);
    int inside = 0;
    // Counts the expected offsets independently, one step past the radius on each side. The edge
    // belongs to the disc here, unlike with a rim: 3² + 4² = 25 is in, 4² + 4² = 32 is out.
    for (int x = -6; x <= 6; ++x)
        for (int y = -6; y <= 6; ++y)
            inside += x * x + y * y <= 25;
    EXPECT_EQ(mask->entries.size(), std::size_t(inside));
    EXPECT_EQ(by_offset.at({5, 0}), 200);
    EXPECT_EQ(by_offset.at({-3, 4}), 200);
    EXPECT_FALSE(by_offset.contains({4, 4}));
    for (const BrushMask::Entry& e : mask->entries)
        EXPECT_EQ(e.strength, 200);
}

TEST(BrushMaskTest, ADamagedSizeGivesAnEmptyMaskAtOnce) {
    for (float size : {1e9f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity(), 4097.0f}) {
        // A new capture for each size, so a message logged for an earlier one cannot satisfy the
        // check.
        zorva::testing::LogCapture log;
        auto mask = create_brush_mask(params(size, 255, size * 0.5f));
        ASSERT_TRUE(mask);
        EXPECT_TRUE(mask->entries.empty()) << size;
        // Zero capacity shows that the size is refused before room is reserved; 1e9 would
        // otherwise ask for about 10^18 entries. 4097 is just past the limit, and NaN fails both
        // comparisons.
        EXPECT_EQ(mask->entries.capacity(), 0u) << size;
        EXPECT_NE(log.text().find("EXPECT: size >= 0 && size <= 4096"), std::string::npos) << size;
    }
    // Size 0 is a brush of one pixel; a strength from a damaged file never reaches an int
    // conversion it overflows.
    EXPECT_EQ(create_brush_mask(params(0, 255, 0))->entries,
              (std::vector<BrushMask::Entry>{{0, 0, 255}}));
    // A NaN strength yields no entries at all, while one too large for an int is clamped to its
    // maximum below.
    EXPECT_EQ(
        create_brush_mask(params(2, std::numeric_limits<float>::quiet_NaN(), 1))->entries.size(),
        0u);
    auto huge = create_brush_mask(params(2, 1e30f, 0));
    ASSERT_FALSE(huge->entries.empty());
    EXPECT_EQ(huge->entries.front().strength, std::numeric_limits<int>::max());
}

// The rim keeps its share of the disc: 3 of a radius of 5 becomes 6 of 10. The strength is not a
// length and stays at 200.
TEST(BrushParamsTest, ScaleGrowsSizeAndRimOnly) {
    BrushParams p = params(10, 200, 3);
    p.scale(2);
    EXPECT_EQ(p, params(20, 200, 6));
}

TEST(BrushParamsTest, StreamFormVersionTwoRoundTripsByteForByte) {
    const BrushParams written = params(12.5f, 180, 4);
    zorva::io::MemBuf buffer;
    {
        zorva::io::OStream out(&buffer);
        written.write(out);
    }
    // The bytes are taken after the inner scope has ended the output stream. They are one version
    // byte and three floats, 1 + 3 · 4 = 13.
    const std::string bytes = bytes_of(buffer);
    EXPECT_EQ(bytes,
              std::string("\x02", 1) + float_bytes(12.5f) + float_bytes(180) + float_bytes(4));
    ASSERT_EQ(bytes.size(), 13u);
    BrushParams read;
    ASSERT_TRUE(read_record(bytes, read));
    EXPECT_EQ(read, written);

    zorva::io::MemBuf again;
    {
        zorva::io::OStream out(&again);
        read.write(out);
    }
    EXPECT_EQ(bytes_of(again), bytes);
}

// Version 0 holds the size alone, version 1 adds the strength and version 2 the rim. A missing
// strength becomes 255 and a missing rim half the size, 10 / 2 = 5. The explicit string lengths
// keep the zero bytes.
TEST(BrushParamsTest, OlderVersionsTakeTheDefaultsOfWhatTheyLack) {
    // Hand-made records: 1.0 is 00 00 80 3F, 10.0 is 00 00 20 41, 100.0 is 00 00 C8 42.
    const std::string size_10("\x00\x00\x20\x41", 4);
    const std::string alpha_100("\x00\x00\xC8\x42", 4);
    BrushParams p;
    ASSERT_TRUE(read_record(std::string("\x00", 1) + size_10, p));
    EXPECT_EQ(p, params(10, 255, 5));
    ASSERT_TRUE(read_record(std::string("\x01", 1) + size_10 + alpha_100, p));
    EXPECT_EQ(p, params(10, 100, 5));
    ASSERT_TRUE(read_record(
        std::string("\x02", 1) + size_10 + alpha_100 + std::string("\x00\x00\x80\x3F", 4), p));
    EXPECT_EQ(p, params(10, 100, 1));
}

TEST(BrushParamsTest, AShortRecordFailsAndKeepsTheParameters) {
    const BrushParams before = params(7, 8, 9);
    // The cuts fall before the version, after it, after the size of a version 2 record, and one
    // byte into the strength of a version 1 record. Even where the size was read whole, p must
    // keep 7, 8, 9.
    for (const std::string& bytes :
         {std::string(), std::string("\x02", 1), std::string("\x02\x00\x00\x20\x41", 5),
          std::string("\x01\x00\x00\x20\x41\x00", 6)}) {
        BrushParams p = before;
        EXPECT_FALSE(read_record(bytes, p)) << bytes.size();
        EXPECT_EQ(p, before);
    }
}

TEST(BrushParamsTest, ADamagedSizeReadsAndItsMaskIsEmpty) {
    BrushParams p;
    ASSERT_TRUE(read_record(
        std::string("\x02", 1) + float_bytes(1e9f) + float_bytes(255) + float_bytes(5e8f), p));
    EXPECT_EQ(p.size, 1e9f);
    zorva::testing::LogCapture log;
    EXPECT_TRUE(create_brush_mask(p)->entries.empty());
    EXPECT_NE(log.text().find("EXPECT: size >= 0 && size <= 4096"), std::string::npos);
}

// Adds nothing to SkinTest; it gives the load tests its set-up under a suite name of their own.
class BrushParamsLoadTest : public lumo_test::SkinTest {};

TEST_F(BrushParamsLoadTest, SkinValuesWithTheirDefaults) {
    put("common_skin.xml", "<menu>"
                           "<full size=\"20\" alpha_max=\"100\" smooth_len=\"3\"/>"
                           "<sized size=\"12\"/>"
                           "<unsized alpha_max=\"100\" smooth_len=\"3\"/>"
                           "</menu>");
    zorva::lumo::Skin& skin = common_skin();
    BrushParams p = params(1, 2, 3);
    // Size is the one required value: without it the load returns false, and the strength and rim
    // that are present are not taken over.
    EXPECT_FALSE(p.load_from_skin(skin, "menu/unsized"));
    EXPECT_EQ(p, params(1, 2, 3));
    EXPECT_FALSE(p.load_from_common_skin("menu/none"));
    EXPECT_EQ(p, params(1, 2, 3));

    ASSERT_TRUE(p.load_from_skin(skin, "menu/full"));
    EXPECT_EQ(p, params(20, 100, 3));
    ASSERT_TRUE(p.load_from_common_skin("menu/sized"));
    // p held 20, 100, 3 from the load before, so 255 and 12 / 2 = 6 show that absent values get
    // defaults, not leftovers.
    EXPECT_EQ(p, params(12, 255, 6)); // the rim from the new size
}

TEST_F(BrushParamsLoadTest, XmlFileValuesWithTheirDefaults) {
    put("brush.xml", "<root>"
                     "<a size=\"14\"/>"
                     "<b size=\"8\" alpha_max=\"90\" smooth_len=\"2\"/>"
                     "<c alpha_max=\"90\"/>"
                     "<d size=\"8\" alpha_max=\"strong\"/>"
                     "</root>");
    BrushParams p = params(1, 2, 3);
    // A missing file and an element without a size both return false; only a malformed number
    // throws.
    EXPECT_FALSE(p.load_from_xml_file("missing.xml", "a"));
    EXPECT_FALSE(p.load_from_xml_file("brush.xml", "c"));
    EXPECT_EQ(p, params(1, 2, 3));
    // A value that is no number raises, and what was read before it is not kept.
    EXPECT_ANY_THROW((void)p.load_from_xml_file("brush.xml", "d"));
    EXPECT_EQ(p, params(1, 2, 3));

    ASSERT_TRUE(p.load_from_xml_file("brush.xml", "a"));
    EXPECT_EQ(p, params(14, 255, 7));
    ASSERT_TRUE(p.load_from_xml_file("brush.xml", "b"));
    EXPECT_EQ(p, params(8, 90, 2));
}

} // namespace

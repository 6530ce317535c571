/*
 * Checks that positions and places keep their values through construction, comparison, parent
 * changes and the binary stream. Stream tests assemble the expected bytes by hand and set them
 * against what reading and writing give, so a changed field order shows up here. position_head and
 * sample_position describe the same value, once as bytes and once as an object, and have to change
 * together. Several tests also search the captured log, some for a report that must be there and
 * one for the absence of any.
 */
#include "logic/objects/records_fixture.h"

#include "logic/objects/placement/Place.h"
#include "logic/objects/placement/Position.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using logic_test::byte;
using logic_test::bytes_of;
using logic_test::f32;
using logic_test::read_bytes;
using zorva::game::logic::Place;
using zorva::game::logic::Position;
using zorva::game::logic::ShapeQuad;
using zorva::testing::Bytes;

class PositionsTest : public logic_test::LogicTest {
protected:
    static ShapeQuad scaled_quad(float scale) {
        ShapeQuad quad;
        quad.m_scale = scale;
        return quad;
    }
    // window 2, plane 1, point (3.5, -4), level 7, placed; the given version's tail follows.
    static std::string position_head(unsigned version) {
        // Both quads go through bytes_of, so their inner layout is whatever ShapeQuad writes; this
        // string fixes just their place after the placed byte.
        return byte(version) + Bytes().u32(2).u32(1).str() + f32(3.5f) + f32(-4) +
               Bytes().u32(7).str() + byte(1) + bytes_of(scaled_quad(2)) + bytes_of(scaled_quad(3));
    }
    static Position sample_position() {
        Position position(2, 1, {3.5f, -4}, 7, true);
        // The scales 2 and 3 differ so that swapped quads would be noticed. The third quad stays
        // at its default, because versions 0 and 1 do not carry it.
        position.m_drawing_params = scaled_quad(2);
        position.m_shadow_params = scaled_quad(3);
        return position;
    }
};

TEST_F(PositionsTest, DefaultAndConstructedPositions) {
    Position none;
    EXPECT_EQ(none.m_window, 0);
    EXPECT_EQ(none.m_plane, -1);
    EXPECT_EQ(none.m_point, (zorva::math::Point2<float>{0, 0}));
    EXPECT_EQ(none.level(), 0);
    EXPECT_FALSE(none.m_placed);
    for (const ShapeQuad* quad :
         {&none.m_drawing_params, &none.m_shadow_params, &none.m_third_params})
        EXPECT_EQ(*quad, ShapeQuad());
    EXPECT_EQ(none.lighting_name(), "");

    // The window given here is 1 and the setter makes it 4, so the check below proves the setter
    // and not the constructor.
    Position made(1, 2, {5, 6}, 3, true);
    made.set_window(4);
    made.set_lighting_name("dusk");
    EXPECT_EQ(made.m_window, 4);
    EXPECT_EQ(made.m_plane, 2);
    EXPECT_EQ(made.level(), 3);
    EXPECT_TRUE(made.m_placed);
    EXPECT_EQ(made.lighting_name(), "dusk");
    EXPECT_FALSE(made == none);
}

// Field by field, floats exactly: one field apart is unequal, and a NaN equals nothing.
TEST_F(PositionsTest, PositionsAreEqualOnlyInEveryField) {
    const Position base = sample_position();
    // An unchanged copy has to be equal first; otherwise the inequalities below would prove
    // nothing about the single field changed.
    EXPECT_TRUE(Position(base) == base);
    struct Change {
        const char* field;
        void (*apply)(Position&);
    };
    // Each entry moves one field away from the sample, such as window 2 to 3 or shadow scale 3 to
    // 2. A field added to Position needs an entry here, or equality could ignore it unnoticed.
    const Change changes[] = {
        {"window", [](Position& p) { p.m_window = 3; }},
        {"plane", [](Position& p) { p.m_plane = 0; }},
        {"x", [](Position& p) { p.m_point.x = 3.25f; }},
        {"y", [](Position& p) { p.m_point.y = -4.25f; }},
        {"level", [](Position& p) { p.m_level = 8; }},
        {"flag", [](Position& p) { p.m_placed = false; }},
        {"drawing parameters", [](Position& p) { p.m_drawing_params.m_hue = 0.5f; }},
        {"shadow parameters", [](Position& p) { p.m_shadow_params.m_scale = 2; }},
        {"third parameters", [](Position& p) { p.m_third_params.m_angle = 1; }},
        {"lighting name", [](Position& p) { p.set_lighting_name("dusk"); }},
        {"a NaN x", [](Position& p) { p.m_point.x = std::nanf(""); }},
    };
    for (const Change& change : changes) {
        Position other = base;
        change.apply(other);
        // Both orders are compared, so a comparison that treats its two sides differently fails
        // too.
        EXPECT_FALSE(other == base) << change.field;
        EXPECT_FALSE(base == other) << change.field;
    }
    Position nan = base;
    nan.m_point.y = std::nanf("");
    // Comparing an object with itself rules out a shortcut by address or by raw bytes, either of
    // which would call it equal.
    EXPECT_FALSE(nan == nan);
}

TEST_F(PositionsTest, StreamFormOfEveryVersion) {
    // This value grows along with the versions: version 0 ends after the two quads, version 1 adds
    // the lighting name and version 2 adds the third quad.
    Position expected = sample_position();

    Position v0 = read_bytes<Position>(position_head(0));
    EXPECT_EQ(v0, expected);

    Position v1 = read_bytes<Position>(position_head(1) + Bytes().name("candle").str());
    expected.set_lighting_name("candle");
    EXPECT_EQ(v1, expected);
    EXPECT_EQ(v1.m_third_params, ShapeQuad());

    std::string v2_bytes =
        position_head(2) + Bytes().name("candle").str() + bytes_of(scaled_quad(4));
    Position v2 = read_bytes<Position>(v2_bytes);
    expected.m_third_params = scaled_quad(4);
    EXPECT_EQ(v2, expected);
    // Writing yields the version 2 form, with the lighting name before the third quad.
    EXPECT_EQ(bytes_of(v2), v2_bytes);

    // An older record read over a used position leaves nothing of it behind.
    zorva::io::MemBuf buffer;
    zorva::testing::fill(buffer, position_head(0));
    zorva::io::IStream in(&buffer);
    // v2 holds "candle" and a third quad of scale 4, and version 0 carries neither, so the read
    // has to put both back to their defaults.
    v2.read(in);
    EXPECT_EQ(v2, sample_position());
}

TEST_F(PositionsTest, APlaceTakesItsParentsStateCount) {
    Place place(5, sample_position());
    EXPECT_EQ(place.m_id, 5);
    EXPECT_TRUE(place.m_flag);
    EXPECT_FALSE(place.m_used);
    ASSERT_EQ(place.m_obj_creation_data.positions.size(), 1u);

    // The second argument is the number of states. The list grows from 1 to 4 and the added
    // entries equal the position already there.
    place.set_parent("door", 4);
    EXPECT_EQ(place.m_obj_creation_data.parent_id, "door");
    EXPECT_EQ(place.m_obj_creation_data.positions, std::vector<Position>(4, sample_position()));

    // Fewer states: the first positions stay as they are.
    place.m_obj_creation_data.positions[1].set_window(9);
    place.set_parent("door", 2);
    ASSERT_EQ(place.m_obj_creation_data.positions.size(), 2u);
    EXPECT_EQ(place.m_obj_creation_data.positions[1].m_window, 9);

    // Without a parent one position remains, the first; the one marked with window 9 is dropped.
    place.clear_parent();
    EXPECT_EQ(place.m_obj_creation_data.parent_id, "");
    EXPECT_EQ(place.m_obj_creation_data.positions, std::vector<Position>{sample_position()});
    // This check has to come before the empty place below, which logs a failed EXPECT on purpose.
    EXPECT_EQ(m_log.text().find("EXPECT"), std::string::npos) << m_log.text();

    // Without positions it is reported; freeing the parent gives one default position.
    Place empty;
    empty.set_parent("box", 2);
    // The text spells out the checked condition, so rewording that condition in the code breaks
    // this match. The list is still filled to the requested count, with defaults.
    EXPECT_TRUE(logged("EXPECT: !m_obj_creation_data.positions.empty()")) << m_log.text();
    EXPECT_EQ(empty.m_obj_creation_data.positions, std::vector<Position>(2));
    // Emptied by hand, since set_parent has just filled it and clear_parent is to be tried on a
    // list with nothing to keep.
    empty.m_obj_creation_data.positions.clear();
    empty.clear_parent();
    EXPECT_EQ(empty.m_obj_creation_data.positions, std::vector<Position>(1));
}

TEST_F(PositionsTest, PositionAtAnIndexOutsideTheListIsTheFirst) {
    Place place(1, sample_position());
    place.set_parent("door", 3);
    place.m_obj_creation_data.positions[2].set_window(8);
    EXPECT_EQ(place.position_at(2).m_window, 8);
    // Addresses are compared because positions 0 and 1 hold equal values here. It also shows that
    // the result refers into the list and is no copy. Index 3 is one past the last of three.
    EXPECT_EQ(&place.position_at(3), &place.m_obj_creation_data.positions[0]);
    EXPECT_EQ(&place.position_at(-1), &place.m_obj_creation_data.positions[0]);
    // No positions at all: reported, and a default position.
    Place empty;
    EXPECT_EQ(empty.position_at(0), Position());
    EXPECT_TRUE(logged("EXPECT: !positions.empty()")) << m_log.text();
}

// An older place: parent id, positions, then the names, value and keys; the later versions
// add the creation data's flag, its integer, the place's two flags and its id.
std::string old_place_bytes(unsigned version, const std::string& position) {
    // One position and one key follow their counts of 1. The zero byte stands ahead of the key
    // count, as it does in the version 5 form.
    std::string bytes = byte(version) + Bytes().name("door").u32(1).str() + position +
                        Bytes().name("vase").name("key").u32(11).u32(12).str() + byte(0) +
                        Bytes().u32(1).name("red").str();
    // The additions are cumulative. Version 3, for example, ends with the byte 1, the integer 77
    // and the bytes 0 and 1, but has no id.
    if (version >= 1)
        bytes += byte(1);
    if (version >= 2)
        bytes += Bytes().u32(77).str();
    if (version >= 3)
        bytes += byte(0) + byte(1);
    if (version >= 4)
        bytes += Bytes().u32(42).str();
    return bytes;
}

TEST_F(PositionsTest, OlderPlacesPutTheParentAndPositionsFirst) {
    std::string position = bytes_of(sample_position());
    // Expected results for each version. A field the version lacks keeps its default: lighting
    // off, extra value 0, flag true, used false and id -1.
    struct Case {
        unsigned version;
        bool lighting;
        std::int32_t extra;
        bool flag;
        bool used;
        std::int32_t id;
    };
    for (Case c : {Case{0, false, 0, true, false, -1}, Case{1, true, 0, true, false, -1},
                   Case{2, true, 77, true, false, -1}, Case{3, true, 77, false, true, -1},
                   Case{4, true, 77, false, true, 42}}) {
        Place place = read_bytes<Place>(old_place_bytes(c.version, position));
        const auto& data = place.m_obj_creation_data;
        EXPECT_EQ(data.parent_id, "door") << c.version;
        EXPECT_EQ(data.positions, std::vector<Position>{sample_position()}) << c.version;
        EXPECT_EQ(data.obj_name.view(), "vase") << c.version;
        EXPECT_EQ(data.creation_key.view(), "key") << c.version;
        EXPECT_EQ(data.creation_value, (std::array<std::int32_t, 2>{11, 12})) << c.version;
        EXPECT_EQ(place.m_keys.size(), 1u) << c.version;
        EXPECT_EQ(data.lighting_is_on, c.lighting) << c.version;
        EXPECT_EQ(data.extra_value, c.extra) << c.version;
        EXPECT_EQ(place.m_flag, c.flag) << c.version;
        EXPECT_EQ(place.m_used, c.used) << c.version;
        EXPECT_EQ(place.m_id, c.id) << c.version;
    }
}

TEST_F(PositionsTest, APlaceOfVersionFiveRoundTrips) {
    Place place(3, sample_position());
    place.m_keys.insert("red");
    place.m_obj_creation_data.obj_name = zorva::BasicStrDup("vase");
    place.m_obj_creation_data.lighting_is_on = true;
    place.m_obj_creation_data.extra_value = -1;
    // Two states make the written list longer than one position, so the count and the repetition
    // are both exercised.
    place.set_parent("door", 2);
    place.m_used = true;

    std::string bytes = bytes_of(place);
    // Version 5 puts the id first and the keys next, then the creation data as a complete record
    // with its own version byte, and the two flags last.
    std::string expected = byte(5) + Bytes().u32(3).str() + byte(0) +
                           Bytes().u32(1).name("red").str() + bytes_of(place.m_obj_creation_data) +
                           byte(1) + byte(1);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(read_bytes<Place>(bytes), place);
}

TEST_F(PositionsTest, AHugePositionCountReturnsAtOnce) {
    // The count claims 2147483647 positions and one follows. Setting the list to that size up
    // front would exhaust memory or take very long, so it has to grow as positions are read.
    std::string bytes =
        byte(2) + Bytes().name("door").u32(0x7FFFFFFF).str() + bytes_of(sample_position());
    zorva::io::MemBuf buffer;
    zorva::testing::fill(buffer, bytes);
    zorva::io::IStream in(&buffer);
    // With no exceptions enabled, the failure stays in the stream's state, where fail() can see
    // it.
    in.exceptions(0);
    Place place;
    place.read(in);
    EXPECT_TRUE(in.fail());
    // The position read whole before the data ran out is kept, and no half-read one is added.
    EXPECT_EQ(place.m_obj_creation_data.positions, std::vector<Position>{sample_position()});

    // Another negative count fails before any position.
    zorva::io::MemBuf negative;
    // As a signed 32-bit number 0xFFFFFFF0 is -16. A whole position follows, so the failure comes
    // from the count and not from a lack of bytes.
    zorva::testing::fill(negative, Bytes().u32(0xFFFFFFF0).str() + bytes_of(sample_position()));
    zorva::io::IStream negative_in(&negative);
    negative_in.exceptions(0);
    // Three positions are there beforehand, so the empty result proves that the failed read clears
    // the list.
    std::vector<Position> positions(3);
    EXPECT_FALSE(zorva::game::logic::read_positions(negative_in, positions));
    EXPECT_TRUE(positions.empty());
}

} // namespace

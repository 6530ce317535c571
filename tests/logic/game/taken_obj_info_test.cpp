/*
 * Checks the record TakenObjInfo: how it is made from an object, how it matches an object or a
 * place, how it is written and read as bytes, and how a campaign progress keeps a list of such
 * records. The objects and places are built from apple_positions(), which the tests copy and
 * alter, while the expected fields and bytes are written out by hand. A change to those two
 * positions therefore has to be repeated in the literals 0, -1, 10, 20 and 1, -1, 30, 40.
 */
#include "logic/objects/records_fixture.h"

#include "logic/game/TakenObjInfo.h"
#include "logic/game_harness.h"
#include "logic/objects/material/StaticObj.h"
#include "logic/objects/placement/Place.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

using logic_test::byte;
using logic_test::bytes_of;
using logic_test::f32;
using logic_test::read_bytes;
using zorva::BasicStrDup;
using zorva::game::logic::Place;
using zorva::game::logic::Position;
using zorva::game::logic::Positions;
using zorva::game::logic::StaticObj;
using zorva::game::logic::TakenObjInfo;
using zorva::testing::Bytes;

// The apple at two possible positions: (0, -1, (10, 20)) and (1, -1, (30, 40)).
Positions apple_positions() {
    return {Position(0, -1, {10, 20}, 0, true), Position(1, -1, {30, 40}, 2, true)};
}

// The object stands at the first position, and the full list goes in through set_parent with a
// null parent. The tests expect both positions in the record, so setting the current position
// alone would not be enough.
StaticObj apple_obj() {
    StaticObj obj;
    obj.set_obj_data_id(BasicStrDup("apple"));
    obj.set_position(apple_positions().front());
    obj.set_parent(nullptr, apple_positions());
    return obj;
}

// Fills only the name and the positions of the creation data, the two things the match cases vary.
// The positions come by value so that a case can pass an altered copy or a braced list.
Place place_of(const char* name, Positions positions) {
    Place place;
    place.m_obj_creation_data.obj_name = BasicStrDup(name);
    place.m_obj_creation_data.positions = std::move(positions);
    return place;
}

// One key's stored form: version byte, window, plane, x, y.
std::string key_bytes(std::int32_t window, std::int32_t plane, float x, float y) {
    // One version byte and four values of four bytes make the 17 bytes checked below. A plane of
    // -1 passes through the cast as 0xFFFFFFFF.
    return byte(0) + Bytes().u32(static_cast<std::uint32_t>(window)).str() +
           Bytes().u32(static_cast<std::uint32_t>(plane)).str() + f32(x) + f32(y);
}

class TakenObjInfoTest : public logic_test::LogicTest {};

TEST_F(TakenObjInfoTest, MadeFromAnObjectKeepsItsPositionsInOrder) {
    const TakenObjInfo info(apple_obj());
    EXPECT_EQ(info.name.str(), "apple");
    ASSERT_EQ(info.positions.size(), 2u);
    EXPECT_EQ(info.positions[0].window, 0);
    EXPECT_EQ(info.positions[0].plane, -1);
    EXPECT_EQ(info.positions[0].point, (zorva::math::Point2<float>{10, 20}));
    EXPECT_EQ(info.positions[1].window, 1);
    EXPECT_EQ(info.positions[1].point, (zorva::math::Point2<float>{30, 40}));
    EXPECT_TRUE(info.matches(apple_obj()));
}

TEST_F(TakenObjInfoTest, MatchesAPlaceByNameAndExactKeysInOrder) {
    const TakenObjInfo info(apple_obj());
    Positions reversed = apple_positions();
    std::swap(reversed[0], reversed[1]);
    Positions nudged = apple_positions();
    // nextafter moves 40 to the very next float towards 100, the smallest change possible, so any
    // tolerance in the comparison would make this case match.
    nudged[1].m_point.y = std::nextafter(nudged[1].m_point.y, 100.0f);
    // The drawing level is no part of a key.
    Positions other_level = apple_positions();
    other_level[0].m_level = 9;

    struct Case {
        const char* what;
        Place place;
        bool matches;
    } cases[] = {
        {"same name and positions", place_of("apple", apple_positions()), true},
        {"other level only", place_of("apple", other_level), true},
        {"positions in the other order", place_of("apple", reversed), false},
        {"one float a step away", place_of("apple", nudged), false},
        {"one position fewer", place_of("apple", {apple_positions().front()}), false},
        {"another name", place_of("pear", apple_positions()), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(info.matches(c.place), c.matches) << c.what;

    // A record without positions matches a place without positions, but an empty list is no
    // wildcard: the name still has to agree.
    TakenObjInfo bare;
    bare.name = BasicStrDup("apple");
    EXPECT_TRUE(bare.matches(place_of("apple", {})));
    EXPECT_FALSE(bare.matches(place_of("pear", {})));
}

TEST_F(TakenObjInfoTest, StoredFormAndRoundTrip) {
    const TakenObjInfo info(apple_obj());
    // The record has its own version byte, then the name, the count 2 and the keys, each key with
    // a version byte of its own.
    const std::string expected = byte(0) + Bytes().name("apple").u32(2).str() +
                                 key_bytes(0, -1, 10, 20) + key_bytes(1, -1, 30, 40);
    EXPECT_EQ(key_bytes(0, 0, 0, 0).size(), 17u);
    EXPECT_EQ(bytes_of(info), expected);

    const TakenObjInfo back = read_bytes<TakenObjInfo>(expected);
    EXPECT_EQ(back.name, info.name);
    ASSERT_EQ(back.positions.size(), info.positions.size());
    for (std::size_t i = 0; i < back.positions.size(); ++i)
        EXPECT_EQ(back.positions[i], info.positions[i]) << i;

    // Versions are not looked at, and the count may come behind the marker -2.
    const std::string marked = byte(3) + Bytes().name("pear").u32(0xFFFFFFFEu).u32(1).str() +
                               byte(7) + key_bytes(5, 6, 1.5f, -2).substr(1);
    // These bytes carry version 3 for the record and 7 for the key, where substr(1) has cut off
    // the zero that key_bytes() puts first. 0xFFFFFFFE is -2 as a signed count, so the real count,
    // 1, is taken from the next four bytes.
    const TakenObjInfo pear = read_bytes<TakenObjInfo>(marked);
    EXPECT_EQ(pear.name.str(), "pear");
    ASSERT_EQ(pear.positions.size(), 1u);
    EXPECT_EQ(pear.positions[0].window, 5);
    EXPECT_EQ(pear.positions[0].plane, 6);
    EXPECT_EQ(pear.positions[0].point, (zorva::math::Point2<float>{1.5f, -2}));
}

TEST_F(TakenObjInfoTest, DamagedCountsFailTheStreamKeepingWhatWasRead) {
    struct Case {
        const char* what;
        std::uint32_t count;
        std::size_t keys;
    } cases[] = {
        {"a count far beyond the bytes", 0x7FFFFFFFu, 1},
        {"a negative count", 0xFFFFFFFFu, 0},
        {"the marker without a count", 0xFFFFFFFEu, 0},
    };
    for (const Case& c : cases) {
        std::string bytes = byte(0) + Bytes().name("apple").u32(c.count).str();
        // Only the huge count is followed by key bytes: one whole key, then 9 bytes of the second,
        // which end after its version, window and plane. Reading fails at x, so one key is kept.
        if (c.count == 0x7FFFFFFFu)
            bytes += key_bytes(0, -1, 10, 20) + key_bytes(1, -1, 30, 40).substr(0, 9);
        zorva::io::MemBuf buffer;
        zorva::testing::fill(buffer, bytes);
        zorva::io::IStream in(&buffer);
        // With an empty exception mask the failed read is left in the stream state, where fail()
        // can show it, instead of being thrown.
        in.exceptions(0);
        // The record starts with two positions, so a size of 0 or 1 afterwards also shows that
        // read() drops the old ones.
        TakenObjInfo info(apple_obj());
        info.read(in);
        EXPECT_TRUE(in.fail()) << c.what;
        EXPECT_EQ(info.positions.size(), c.keys) << c.what;
        if (c.keys == 1) {
            EXPECT_EQ(info.positions[0], TakenObjInfo::PositionKey(apple_positions().front()));
        }
    }
}

// Records come back in the order they were added. The first is compared whole, the second by name
// alone since it has no positions.
TEST_F(TakenObjInfoTest, TheProgressKeepsTheLocationsRecordsUntilCleared) {
    auto made = logic_test::make_test_progress(3);
    zorva::game::core::CampaignProgressBase& progress = *made;
    EXPECT_TRUE(progress.taken_objs_info_curr_location().empty());
    progress.add_taken_obj(TakenObjInfo(apple_obj()));
    TakenObjInfo pear;
    pear.name = BasicStrDup("pear");
    progress.add_taken_obj(pear);
    ASSERT_EQ(progress.taken_objs_info_curr_location().size(), 2u);
    EXPECT_EQ(progress.taken_objs_info_curr_location()[0], TakenObjInfo(apple_obj()));
    EXPECT_EQ(progress.taken_objs_info_curr_location()[1].name.str(), "pear");
    progress.clear_taken_objs();
    EXPECT_TRUE(progress.taken_objs_info_curr_location().empty());
}

} // namespace

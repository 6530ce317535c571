/*
 * Checks the record an object is created from, in memory and in both stream versions, together
 * with the bool vector format, the necessary action read from a level description and the pooled
 * name read. Expected bytes are put together by hand, with nested positions written by their own
 * code. Malformed input is read with stream exceptions turned off, so that the tests can inspect
 * both the failure state and what was kept. Some checks are made at compile time and break the
 * build instead of failing in a run.
 */
#include "logic/objects/records_fixture.h"

#include "logic/objdata/objects/ObjData.h"
#include "logic/objects/bool_vector_stream.h"
#include "logic/objects/placement/Place.h"
#include "logic/objects/records/NecessaryActionData.h"
#include "logic/objects/records/ObjCreationData.h"
#include "zorva/io/stream_bytes.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/str_dup_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace {

using logic_test::byte;
using logic_test::bytes_of;
using logic_test::read_bytes;
using zorva::BasicStrDup;
using zorva::game::logic::ObjCreationData;
using zorva::game::logic::Position;
using zorva::game::logic::Positions;
using zorva::testing::Bytes;

class CreationRecordsTest : public logic_test::LogicTest {
protected:
    // Positions are told apart by x, and by window where a test needs it; the other fields are the
    // same in all of them.
    static Position at(float x, std::int32_t window = 0) {
        return Position(window, 0, {x, 0}, 1, true);
    }
    static ObjCreationData sample() {
        return ObjCreationData(BasicStrDup("vase"), BasicStrDup("key"), {5, 6},
                               Positions{at(1), at(2)}, "door", true, -1);
    }
};

TEST_F(CreationRecordsTest, ConstructorsAndTheCopyForAnotherWindow) {
    ObjCreationData none;
    EXPECT_TRUE(none.obj_name.empty());
    EXPECT_TRUE(none.creation_key.empty());
    EXPECT_EQ(none.creation_value, (ObjCreationData::CreationValue{0, 0}));
    EXPECT_TRUE(none.positions.empty());
    EXPECT_EQ(none.parent_id, "");
    EXPECT_FALSE(none.lighting_is_on);
    EXPECT_EQ(none.extra_value, 0);

    // The place's position has window 0, and three states give it three equal positions to copy.
    zorva::game::logic::Place place(4, at(1));
    place.set_parent("door", 3);
    place.m_obj_creation_data.creation_key = BasicStrDup("key");
    // The name and the window come from the arguments and the rest from the source record. Each
    // copied position gets window 3.
    ObjCreationData copy(BasicStrDup("cup"), place.m_obj_creation_data, 3);
    EXPECT_EQ(copy.obj_name.view(), "cup");
    EXPECT_EQ(copy.creation_key.view(), "key");
    EXPECT_EQ(copy.parent_id, "door");
    ASSERT_EQ(copy.positions.size(), 3u);
    for (const Position& position : copy.positions)
        EXPECT_EQ(position, at(1, 3));
    // The source keeps window 0, so the new window was set on the copies and not through shared
    // positions.
    for (const Position& position : place.m_obj_creation_data.positions)
        EXPECT_EQ(position.m_window, 0);

    ObjCreationData record = sample();
    // Here the given list replaces the old one, two positions by one, whereas Place::set_parent
    // takes a count and resizes the list it has.
    record.set_parent("chest", {at(7)});
    EXPECT_EQ(record.parent_id, "chest");
    EXPECT_EQ(record.positions, Positions{at(7)});
    EXPECT_EQ(record.first_position(), at(7));
}

TEST_F(CreationRecordsTest, TheFirstPositionOfAnEmptyRecordIsADefaultOne) {
    ObjCreationData none;
    // The result is a reference even for an empty list, so the default position it refers to has
    // to outlive the call.
    EXPECT_EQ(none.first_position(), Position());
    EXPECT_TRUE(logged("EXPECT: !positions.empty()")) << m_log.text();
}

TEST_F(CreationRecordsTest, StreamFormOfVersionsOneAndZero) {
    ObjCreationData record = sample();
    // The parent id and the position count stand between the value words and the positions; the
    // lighting byte and the extra value end the record. The last word, 0xFFFFFFFF, is the sample's
    // extra value -1 in two's complement.
    std::string v1 = byte(1) +
                     Bytes().name("vase").name("key").u32(5).u32(6).name("door").u32(2).str() +
                     bytes_of(at(1)) + bytes_of(at(2)) + byte(1) + Bytes().u32(0xFFFFFFFF).str();
    EXPECT_EQ(bytes_of(record), v1);
    EXPECT_EQ(read_bytes<ObjCreationData>(v1), record);

    // Version 0: one position before the parent id, used only when the list is empty.
    auto v0 = [](const std::string& list) {
        return byte(0) + Bytes().name("vase").name("").u32(0).u32(0).str() + bytes_of(at(9)) +
               Bytes().name("").str() + list + byte(0) + Bytes().u32(0).str();
    };
    // With a count of 0 the separate position, at(9), becomes the list.
    ObjCreationData single = read_bytes<ObjCreationData>(v0(Bytes().u32(0).str()));
    EXPECT_EQ(single.positions, Positions{at(9)});
    // With one listed position, at(3), the separate at(9) is dropped and not put in front of it.
    ObjCreationData listed =
        read_bytes<ObjCreationData>(v0(Bytes().u32(1).str() + bytes_of(at(3))));
    EXPECT_EQ(listed.positions, Positions{at(3)});
}

// A place's shadow offset lives in the creation value's two words as float bits: records of
// both versions carry it, and a record with an offset writes the same layout back.
TEST_F(CreationRecordsTest, TheShadowOffsetIsTheCreationValuesFloatBits) {
    const zorva::math::Point2<float> offset{12.5f, -3.0f};
    // 12.5 is 1.5625 times 8, which gives the bits 0x41480000; -3 is -1.5 times 2, which gives
    // 0xC0400000. Both are exact, so the offset can be compared without a tolerance.
    const std::string words = Bytes().u32(0x41480000u).u32(0xC0400000u).str();
    const std::string head = Bytes().name("vase").name("vase_shadow").str() + words;
    const struct {
        const char* version;
        std::string bytes;
    } cases[] = {
        {"1", byte(1) + head + Bytes().name("").u32(1).str() + bytes_of(at(1)) + byte(0) +
                  Bytes().u32(0).str()},
        {"0", byte(0) + head + bytes_of(at(1)) + Bytes().name("").u32(0).str() + byte(0) +
                  Bytes().u32(0).str()},
    };
    for (const auto& c : cases) {
        const ObjCreationData read = read_bytes<ObjCreationData>(c.bytes);
        // The words must be reinterpreted, not converted: taken as a number, the first one would
        // give 1095237632 instead of 12.5.
        EXPECT_EQ(read.shadow_offset(), offset) << c.version;
        EXPECT_EQ(read.creation_key.view(), "vase_shadow") << c.version;
        EXPECT_EQ(read.positions, Positions{at(1)}) << c.version;
    }

    ObjCreationData record(BasicStrDup("vase"), BasicStrDup("vase_shadow"), {}, Positions{at(1)},
                           "", false, 0);
    // The value starts as two zeros, so the equal bytes below show that the setter fills both
    // words.
    record.set_shadow_offset(offset);
    EXPECT_EQ(bytes_of(record), cases[0].bytes);
    EXPECT_EQ(read_bytes<ObjCreationData>(bytes_of(record)), record);
    // Positive zero has no bits set, so a zero offset leaves the same words as a record that never
    // had one. Negative zero would set the top bit.
    record.set_shadow_offset({0.0f, 0.0f});
    EXPECT_EQ(record.creation_value, (ObjCreationData::CreationValue{0, 0}));
}

TEST_F(CreationRecordsTest, AHugePositionCountReturnsAtOnce) {
    // The count claims 2147483647 positions while the bytes hold one, so the reader must not size
    // the list from the count alone.
    std::string bytes = byte(1) +
                        Bytes().name("vase").name("").u32(0).u32(0).name("").u32(0x7FFFFFFF).str() +
                        bytes_of(at(1));
    zorva::io::MemBuf buffer;
    zorva::testing::fill(buffer, bytes);
    zorva::io::IStream in(&buffer);
    in.exceptions(0);
    ObjCreationData record;
    record.read(in);
    EXPECT_TRUE(in.fail());
    // The one complete position survives the failed read.
    EXPECT_EQ(record.positions, Positions{at(1)});
}

TEST_F(CreationRecordsTest, BoolVectorsWithAndWithoutTheCountMarker) {
    // The second form puts 0xFFFFFFFE, which is -2 as a signed number, ahead of the real count.
    // The reader has to skip this marker and take the 3 after it.
    for (const std::string& count : {Bytes().u32(3).str(), Bytes().u32(0xFFFFFFFE).u32(3).str()}) {
        zorva::io::MemBuf buffer;
        // The leading byte is 9 here although the writer puts 0, so reading must not depend on its
        // value.
        zorva::testing::fill(buffer, byte(9) + count + byte(1) + byte(0) + byte(1));
        zorva::io::IStream in(&buffer);
        // The vector starts with one false, so a read that appended instead of replacing would
        // give four flags.
        std::vector<bool> flags{false};
        EXPECT_TRUE(zorva::game::logic::read_bool_vector(in, flags));
        EXPECT_EQ(flags, (std::vector<bool>{true, false, true}));
    }

    zorva::io::MemBuf out_buffer;
    zorva::io::OStream out(&out_buffer);
    zorva::game::logic::write_bool_vector(out, {true, false, true});
    // The writer uses the plain form, with the count directly after the leading byte and no
    // marker.
    EXPECT_EQ(zorva::testing::contents(out_buffer),
              byte(0) + Bytes().u32(3).str() + byte(1) + byte(0) + byte(1));

    // A huge count keeps the flags that are there and fails the stream at once.
    zorva::io::MemBuf huge;
    zorva::testing::fill(huge, byte(0) + Bytes().u32(0x7FFFFFFF).str() + byte(1));
    zorva::io::IStream huge_in(&huge);
    huge_in.exceptions(0);
    std::vector<bool> flags;
    EXPECT_FALSE(zorva::game::logic::read_bool_vector(huge_in, flags));
    EXPECT_TRUE(huge_in.fail());
    EXPECT_EQ(flags, std::vector<bool>{true});
}

TEST_F(CreationRecordsTest, NecessaryActionFromTheLevelDescription) {
    // This loads the document into m_reader, so it has to come before the reads below. The
    // dyn_obj_id attribute is left out and reads as an empty string; a path that isn't there gives
    // default data.
    read("<play><necessary_action title_key=\"find_key\"/></play>");
    auto action = zorva::game::logic::read_necessary_action(m_reader, "play/necessary_action");
    EXPECT_EQ(action.title_key, "find_key");
    EXPECT_EQ(action.dyn_obj_id, "");
    EXPECT_EQ(zorva::game::logic::read_necessary_action(m_reader, "missing"),
              zorva::game::logic::NecessaryActionData());
}

// The names the level game's creation step calls exist with the forms it calls them in, and its
// read of a pooled name answers as the step relies on: true with the text, false and empty on a
// stream cut inside the name.
TEST_F(CreationRecordsTest, TheNamesTheCreationStepUsesExistAndItsNameReadAnswersTheStream) {
    // Nothing here is run: declval supplies the operands for type checking alone.
    static_assert(
        std::is_same_v<decltype(zorva::io::read_str_dup(std::declval<zorva::io::IStream&>(),
                                                        std::declval<BasicStrDup&>())),
                       bool>);
    static_assert(std::is_same_v<decltype(ObjCreationData::positions), Positions>);
    // The exact type matters: a return by value would fail here, though most callers would still
    // compile.
    static_assert(std::is_same_v<decltype(std::declval<const ObjCreationData&>().first_position()),
                                 const Position&>);
    // For a plain member access decltype gives the declared type, so this compares with
    // BasicStrDup and not with a reference to it.
    static_assert(
        std::is_same_v<decltype(std::declval<zorva::game::logic::ObjData&>().name), BasicStrDup>);

    const std::string whole = Bytes().name("vase").str();
    zorva::io::MemBuf buffer;
    zorva::testing::fill(buffer, whole);
    zorva::io::IStream in(&buffer);
    BasicStrDup name;
    EXPECT_TRUE(zorva::io::read_str_dup(in, name));
    EXPECT_EQ(name, BasicStrDup("vase"));

    zorva::io::MemBuf cut;
    // Two bytes are cut off the end, so the name begins but can't be completed.
    zorva::testing::fill(cut, whole.substr(0, whole.size() - 2));
    zorva::io::IStream cut_in(&cut);
    cut_in.exceptions(0);
    // The name still holds "vase" from the read above, so finding it empty afterwards proves that
    // a failed read clears it.
    EXPECT_FALSE(zorva::io::read_str_dup(cut_in, name));
    EXPECT_TRUE(name.empty());
}

} // namespace

/*
 * Checks that the object and state records compare by value and survive the trip through their
 * binary form. Two builder functions make the same filled records on each call; the tests write
 * them into memory streams, or put bytes together by hand, read them back and compare with ==. The
 * later tests lean on that operator, so the equality table guards them too: a field it skipped
 * could get lost in a stream without a failure. The rest feeds version-zero bytes, empty lists and
 * cut-off streams to the readers.
 */
#include "logic/logic_fixture.h"
#include "logic/objects/records_fixture.h"
#include "zorva/io/stream_bytes.h"

#include "logic/objects/records/DynObjInfo.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using logic_test::bytes_of;
using zorva::BasicStrDup;
using zorva::game::logic::DynObjInfo;
using zorva::game::logic::DynObjState;
using zorva::game::logic::Position;
using zorva::game::logic::read_dyn_obj_infos;
using zorva::game::logic::read_dyn_obj_states;
using zorva::game::logic::write_dyn_obj_infos;
using zorva::game::logic::write_dyn_obj_states;
using zorva::io::IStream;
using zorva::io::MemBuf;
using zorva::io::OStream;
using zorva::testing::Bytes;

// One float drives several fields, so states with different x differ in more than their position.
// For x = 20 separate_window is true (20 > 10), place_id is 20 and the movement keys lie at (20,
// 2) and (25, 2); for x = 1 the flag is false.
DynObjState state(const char* presentation, float x) {
    DynObjState s;
    s.presentation_name = BasicStrDup(presentation);
    s.position = Position(1, 0, {x, 2}, 3, true);
    s.separate_window = x > 10;
    s.movement.positions = {{0, {x, 2}}, {1, {x + 5, 2}}};
    s.place_id = static_cast<std::int32_t>(x);
    return s;
}

DynObjInfo info() {
    DynObjInfo i;
    i.obj_name = BasicStrDup("chest");
    i.id = "chest_1";
    i.states = {state("closed", 1), state("open", 20)};
    i.locked = true;
    i.key_name = "brass_key";
    i.mini_game_type = "puzzle";
    i.mini_game_id = "p1";
    i.mini_game_start_sound_file_path = "sounds/start.ogg";
    return i;
}

template <class Record>
Record read_back(const std::string& bytes, bool expect_good = true) {
    MemBuf buffer;
    zorva::testing::fill(buffer, bytes);
    IStream in(&buffer);
    // With the exception mask cleared, a failed read shows in good() below instead of being
    // thrown, and the record is still returned as far as it was read.
    in.exceptions(0);
    Record record;
    record.read(in);
    EXPECT_EQ(in.good(), expect_good);
    return record;
}

class DynObjInfoTest : public logic_test::LogicTest {};

TEST_F(DynObjInfoTest, EqualityAsATable) {
    const DynObjInfo base = info();
    struct Case {
        const char* name;
        DynObjInfo other;
        bool equal;
    };
    std::vector<Case> cases;
    cases.push_back({"same", info(), true});
    DynObjInfo sound = info();
    sound.mini_game_start_sound_file_path = "sounds/other.ogg";
    cases.push_back({"start sound", sound, false});
    DynObjInfo reordered = info();
    std::swap(reordered.states[0], reordered.states[1]);
    cases.push_back({"states reordered", reordered, false});
    DynObjInfo nudged = info();
    // The next float above 20 is only 2^-19 away, about 0.0000019. A comparison with a tolerance
    // would fail this row.
    nudged.states[1].position.m_point.x = std::nextafter(20.0f, 21.0f);
    cases.push_back({"one float step", nudged, false});
    DynObjInfo key = info();
    key.states[0].movement.positions[1].value.y = std::nextafter(2.0f, 0.0f);
    cases.push_back({"one movement key", key, false});
    DynObjInfo id_case = info();
    id_case.id = "Chest_1";
    cases.push_back({"id case", id_case, false});
    cases.push_back({"read back", read_back<DynObjInfo>(bytes_of(base)), true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.other == base, c.equal);
    }
}

TEST_F(DynObjInfoTest, HandMadeVersionZeroRecords) {
    const std::string position = bytes_of(Position(0, -1, {4, 5}, 6, true));
    const std::string no_keys = std::string(1, '\0') + Bytes().u32(0).u32(0).u32(0).str();
    // After the version byte 0 come the name, the position, the window flag and the movement.
    // These bytes hold no place id for the state, so the reader has to supply -1.
    const std::string state_v0 = std::string(1, '\0') + Bytes().name("door").str() + position +
                                 std::string(1, '\x01') + no_keys;
    DynObjState s = read_back<DynObjState>(state_v0);
    EXPECT_EQ(s.place_id, -1);
    EXPECT_EQ(s.presentation_name, BasicStrDup("door"));
    EXPECT_EQ(s.position, Position(0, -1, {4, 5}, 6, true));
    EXPECT_TRUE(s.separate_window);
    EXPECT_TRUE(s.movement.is_empty());

    // The state list starts in its marked form: 0xFFFFFFFE, then the real count, 1. The bytes end
    // with the mini game id, so the start sound path must come out empty.
    const std::string info_v0 = std::string(1, '\0') + Bytes().name("door").name("d1").str() +
                                Bytes().u32(0xFFFFFFFE).u32(1).str() + state_v0 +
                                std::string(1, '\x01') +
                                Bytes().name("key").name("puzzle").name("p1").str();
    DynObjInfo i = read_back<DynObjInfo>(info_v0);
    EXPECT_EQ(i.obj_name, BasicStrDup("door"));
    EXPECT_EQ(i.id, "d1");
    ASSERT_EQ(i.states.size(), 1u);
    EXPECT_EQ(i.states[0], s);
    EXPECT_TRUE(i.locked);
    EXPECT_EQ(i.key_name, "key");
    EXPECT_EQ(i.mini_game_id, "p1");
    EXPECT_EQ(i.mini_game_start_sound_file_path, "");
}

TEST_F(DynObjInfoTest, EmptyNamesAndLists) {
    DynObjState empty;
    const std::string bytes = bytes_of(empty);
    // Behind the one leading byte, an empty name is just its zero length in four bytes.
    EXPECT_EQ(bytes.substr(1, 4), Bytes().u32(0).str());
    DynObjState back = read_back<DynObjState>(bytes);
    EXPECT_TRUE(back.presentation_name.empty());
    EXPECT_EQ(back, empty);

    const std::vector<DynObjState> three = {state("a", 1), state("b", 2), state("c", 30)};
    MemBuf buffer;
    OStream out(&buffer);
    write_dyn_obj_states(out, three);
    std::string list = zorva::testing::contents(buffer);
    // The writer starts the list with a plain four-byte count. Replacing those bytes by the marker
    // and the count 3 gives the other form, which must yield the same three states.
    list.replace(0, 4, Bytes().u32(0xFFFFFFFE).u32(3).str());
    MemBuf marked;
    zorva::testing::fill(marked, list);
    IStream in(&marked);
    std::vector<DynObjState> read;
    read_dyn_obj_states(in, read);
    EXPECT_TRUE(in.good());
    EXPECT_EQ(read, three);

    MemBuf none;
    zorva::testing::fill(none, Bytes().u32(0).str());
    IStream none_in(&none);
    std::vector<DynObjInfo> infos = {info()};
    // The list goes in with one record: a zero count is valid data and has to empty it.
    read_dyn_obj_infos(none_in, infos);
    EXPECT_TRUE(none_in.good());
    EXPECT_TRUE(infos.empty());

    MemBuf infos_buffer;
    OStream infos_out(&infos_buffer);
    write_dyn_obj_infos(infos_out, {info(), DynObjInfo()});
    IStream infos_in(&infos_buffer);
    read_dyn_obj_infos(infos_in, infos);
    EXPECT_EQ(infos, (std::vector<DynObjInfo>{info(), DynObjInfo()}));
}

TEST_F(DynObjInfoTest, DamagedListsKeepWhatWasThereAndClaimNoMemory) {
    MemBuf unread;
    IStream unread_in(&unread);
    unread_in.exceptions(0);
    std::vector<DynObjState> states = {state("a", 1)};
    // Not even the count can be read here, and the state put in beforehand is expected to be gone.
    read_dyn_obj_states(unread_in, states);
    EXPECT_TRUE(unread_in.fail());
    EXPECT_TRUE(states.empty());

    MemBuf huge;
    // The count claims 2147483647 states but the bytes of one follow. The reader has to keep that
    // one, then fail at the end of the data; reserving room by the count alone would ask for
    // memory the stream cannot back.
    zorva::testing::fill(huge, Bytes().u32(0x7FFFFFFF).str() + bytes_of(state("a", 1)));
    IStream huge_in(&huge);
    huge_in.exceptions(0);
    read_dyn_obj_states(huge_in, states);
    EXPECT_TRUE(huge_in.fail());
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0], state("a", 1));
}

} // namespace

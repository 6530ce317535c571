// The places list's stored form, which the marking file and the editor's undo snapshots share,
// with its damaged counts; and the editor's places document with undo.
#include "logic/marking/LevelMarkingData.h"
#include "logic/marking/PlacesWithUndo.h"
#include "logic/marking/places_list.h"
#include "zorva/io/stream_bytes.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <string>
#include <vector>

namespace {

using zorva::BasicStrDup;
using zorva::game::PlacesWithUndo;
using zorva::game::logic::Place;
using zorva::game::logic::Position;
using zorva::testing::Bytes;
using Places = std::list<Place>;

// Runs the writer over a new MemBuf and returns everything it put there, so a bare list, an undo
// snapshot and a marking file can be compared as plain strings.
std::string stream_bytes_of(const std::function<void(zorva::io::OStream&)>& write) {
    zorva::io::MemBuf buffer;
    zorva::io::OStream out(&buffer);
    write(out);
    return zorva::testing::contents(buffer);
}

// A place with one position, at x on plane 0.
Place undo_place_at(std::int32_t id, float x = 0) {
    // The id goes into the position as well as into the place, so places made with different ids
    // differ in both.
    Place result(id, Position(0, 0, {x, 20}, id, true));
    result.m_obj_creation_data.obj_name = BasicStrDup("cup");
    return result;
}

// The bare list, which starts with its count. The snapshot and the marking file each put one byte
// in front of these same bytes.
std::string places_list_bytes(const Places& places) {
    return stream_bytes_of(
        [&](zorva::io::OStream& out) { zorva::game::logic::write_places(out, places); });
}

// The ids in list order, so comparing them checks the order and duplicates as well as which places
// are there.
std::vector<std::int32_t> place_ids(const Places& places) {
    std::vector<std::int32_t> ids;
    for (const Place& p : places)
        ids.push_back(p.m_id);
    return ids;
}

// What read_places makes of the bytes, whether it read them whole, and where it stopped.
struct PlacesReadBack {
    Places places;
    // The answer of read_places itself, kept apart from the stream's fail state so that the two
    // can be checked against each other.
    bool whole = false;
    bool failed = false;
    // Bytes from the start of the buffer to the read position.
    std::streamoff stopped_at = 0;
};

PlacesReadBack read_places_back(const std::string& bytes) {
    zorva::io::MemBuf buffer;
    zorva::testing::fill(buffer, bytes);
    zorva::io::IStream in(&buffer);
    // With an empty exception mask a failed read only sets state bits, so the helper can go on and
    // record the failure.
    in.exceptions(0);
    PlacesReadBack result;
    result.places.push_back(undo_place_at(99)); // replaced whatever comes
    result.whole = zorva::game::logic::read_places(in, result.places);
    result.failed = in.fail();
    // The position is asked of the buffer, not the stream: tellg answers -1 once the stream has
    // failed, and the failing cases need the offset too.
    result.stopped_at = buffer.pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    return result;
}

// The bytes are put together by hand and checked in both directions. A round trip alone would
// still pass if the reader and the writer changed in the same way.
TEST(PlacesList, AHandMadeListOfTwoPlacesReadsBackEqual) {
    // Version 5, id, keys (version, count, texts), the creation data (version, object name,
    // creation key, two values, parent id, no positions, lighting, extra value), the two flags.
    auto hand_made_place = [](std::uint32_t id, const std::string& key, std::uint32_t extra) {
        Bytes bytes;
        // A zero byte is given as std::string(1, '\0') because a "\0" literal taken as a C string
        // would be empty. With the key "" the count is 0 and no text follows; with "gold" it is 1
        // and the name comes next.
        bytes.text("\x05").u32(id).text(std::string(1, '\0')).u32(key.empty() ? 0 : 1);
        if (!key.empty())
            bytes.name(key);
        bytes.text("\x01").name("cup").name("").u32(0).u32(0).name("").u32(0);
        return bytes.text(std::string(1, '\0')).u32(extra).text("\x01").text("\x01").str();
    };
    const std::string bytes =
        Bytes().u32(2).text(hand_made_place(4, "", 0)).text(hand_made_place(9, "gold", 3)).str();

    // Only some values are set on these default-built places. Equality with the places read
    // therefore also requires the zeros and empty names in the bytes to match a new place's
    // defaults.
    Places expected(2);
    for (Place& p : expected) {
        p.m_obj_creation_data.obj_name = BasicStrDup("cup");
        p.set_obj_everpresent(true);
    }
    expected.front().m_id = 4;
    expected.back().m_id = 9;
    expected.back().m_keys.insert("gold");
    expected.back().m_obj_creation_data.extra_value = 3;

    const PlacesReadBack back = read_places_back(bytes);
    EXPECT_TRUE(back.whole);
    EXPECT_FALSE(back.failed);
    EXPECT_EQ(back.places, expected);
    EXPECT_EQ(places_list_bytes(expected), bytes);
}

// The reader's list holds place 99 beforehand, so an empty list of ids also shows that the old
// content is dropped, even when the count is refused.
TEST(PlacesList, CountsTheDataCannotHoldFailAtOnce) {
    const Places two = {undo_place_at(1, 5), undo_place_at(2, 6)};
    // Drops the four-byte count, so that each case can put a count of its own before the same two
    // places.
    const std::string places = places_list_bytes(two).substr(4);
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::int32_t> ids;
        bool failed;
        std::streamoff stopped_at; // -1: anywhere
    };
    // A plain count ends at offset 4; after the marker 0xFFFFFFFE the real count follows and ends
    // at 8. A stop at 4 or 8 thus means that no place was touched. 0x7FFFFFFF is refused there,
    // while 5 gets past that point and fails only after places 1 and 2 are in the list. 0xFFFFFFF0
    // is -16 as a signed number and is not the marker, so it fails like a count that is too large.
    const Case cases[] = {
        {"the count 0", Bytes().u32(0).str(), {}, false, 4},
        {"the marker, then 0", Bytes().u32(0xFFFFFFFE).u32(0).str(), {}, false, 8},
        {"the marker, then 2",
         Bytes().u32(0xFFFFFFFE).u32(2).text(places).str(),
         {1, 2},
         false,
         -1},
        // A count the data could hold but does not: the places read whole stay.
        {"5 with two places", Bytes().u32(5).text(places).str(), {1, 2}, true, -1},
        {"0x7FFFFFFF", Bytes().u32(0x7FFFFFFF).text(places).str(), {}, true, 4},
        {"the marker, then 0x7FFFFFFF",
         Bytes().u32(0xFFFFFFFE).u32(0x7FFFFFFF).text(places).str(),
         {},
         true,
         8},
        {"a negative count", Bytes().u32(0xFFFFFFF0).text(places).str(), {}, true, 4},
        {"a count cut short", std::string("\x02\x00", 2), {}, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlacesReadBack back = read_places_back(c.bytes);
        EXPECT_EQ(place_ids(back.places), c.ids);
        EXPECT_EQ(back.failed, c.failed);
        // In each of these cases the return value and the fail bit must agree: a list is whole
        // exactly when the stream has not failed.
        EXPECT_EQ(back.whole, !c.failed);
        if (c.stopped_at >= 0) {
            EXPECT_EQ(back.stopped_at, c.stopped_at) << "no place was read";
        }
    }
}

// One routine writes the list into the undo snapshot and into the marking file, and the marking
// reader refuses the same damaged counts.
TEST(PlacesList, TheMarkingFileAndTheSnapshotsShareTheForm) {
    const Places places = {undo_place_at(1, 5), undo_place_at(2, 6)};
    PlacesWithUndo doc;
    doc.assign_places(places);
    const std::string list = places_list_bytes(places);
    // A snapshot is one zero byte and then the list, with nothing after it, since the whole
    // strings are compared.
    EXPECT_EQ(stream_bytes_of([&](zorva::io::OStream& out) { doc.save(out); }),
              std::string(1, '\0') + list);

    zorva::game::logic::LevelMarkingData marking;
    marking.set_places(places);
    const std::string file =
        stream_bytes_of([&](zorva::io::OStream& out) { marking.write_user_marking(out); });
    // Only the beginning is compared, a byte 4 and then the list, so whatever the marking file
    // holds after the list does not matter here.
    EXPECT_EQ(file.substr(0, 1 + list.size()), "\x04" + list);

    std::string damaged = file;
    // Byte 0 stays, and bytes 1 to 4, the count 2, become 0x7FFFFFFF. The length and the rest of
    // the file are unchanged, so the count alone causes the refusal.
    damaged.replace(1, 4, Bytes().u32(0x7FFFFFFF).str());
    zorva::io::MemBuf buffer;
    zorva::testing::fill(buffer, damaged);
    zorva::io::IStream in(&buffer);
    in.exceptions(0);
    zorva::game::logic::LevelMarkingData back;
    // Place 7 makes a partial load visible. read_places empties its target on such a count, but
    // load_user_marking must leave the marking's own list alone.
    back.set_places({undo_place_at(7)});
    EXPECT_FALSE(back.load_user_marking(in));
    EXPECT_EQ(place_ids(back.places()), std::vector<std::int32_t>{7}) << "the places it had stay";
}

TEST(PlacesWithUndo, SequencesOfEditsOverPlaces) {
    // 'a' adds a place with the next id, 'm' moves the first place 10 to the right, 'd' deletes
    // the last place; 'u' undoes, 'r' redoes.
    struct Case {
        const char* steps;
        std::vector<std::int32_t> ids;
        float first_x; // of the first place; 0 without one
        bool can_undo;
        bool can_redo;
    };
    // In "aamuua" places 1 and 2 are added, the first is moved, and two undos take back the move
    // and place 2. The last 'a' then adds id 3 and drops the redo steps, which gives {1, 3} with
    // nothing to redo. In "aamuuau" one more undo removes place 3 and makes it redoable.
    const Case cases[] = {
        {"", {}, 0, false, false},          {"a", {1}, 0, true, false},
        {"au", {}, 0, false, true},         {"aur", {1}, 0, true, false},
        {"aam", {1, 2}, 10, true, false},   {"aamu", {1, 2}, 0, true, true},
        {"aamuu", {1}, 0, true, true},      {"aamuur", {1, 2}, 0, true, true},
        {"aamuua", {1, 3}, 0, true, false}, {"aamuuau", {1}, 0, true, true},
        {"aadu", {1, 2}, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        PlacesWithUndo doc;
        // Undo does not wind this back, so a place added after an undo gets a new id and can be
        // told from the one undone.
        std::int32_t next_id = 0;
        for (const char* step = c.steps; *step; ++step) {
            switch (*step) {
            case 'u':
                ASSERT_TRUE(doc.undo_state());
                break;
            case 'r':
                ASSERT_TRUE(doc.redo_state());
                break;
            default:
                // The state is saved before the edit, because undo returns to what was saved. One
                // save for each edit makes each letter one undo step; saving afterwards would
                // record the changed list instead.
                ASSERT_TRUE(doc.save_state());
                if (*step == 'a')
                    doc.places().push_back(undo_place_at(++next_id));
                else if (*step == 'm')
                    doc.places().front().m_obj_creation_data.positions[0].m_point.x += 10;
                else
                    doc.places().pop_back();
            }
        }
        EXPECT_EQ(place_ids(doc.places()), c.ids);
        // front() on an empty list is undefined, so an empty document counts as 0, as the cases
        // expect.
        const float first_x = doc.places().empty()
                                  ? 0
                                  : doc.places().front().m_obj_creation_data.positions[0].m_point.x;
        EXPECT_EQ(first_x, c.first_x);
        EXPECT_EQ(doc.can_undo(), c.can_undo);
        EXPECT_EQ(doc.can_redo(), c.can_redo);
    }
}

TEST(PlacesWithUndo, ASnapshotRoundTripsAndADamagedOneChangesNothing) {
    PlacesWithUndo doc;
    doc.assign_places({undo_place_at(1, 5), undo_place_at(2, 6)});
    const std::string snapshot = stream_bytes_of([&](zorva::io::OStream& out) { doc.save(out); });

    struct Case {
        const char* what;
        std::string bytes;
        bool loaded;
    };
    // Three bytes less cut into the last place, and an empty buffer lacks even the first byte. The
    // damaged count has a valid first byte, so there the list itself is what gets refused.
    const Case cases[] = {
        {"whole", snapshot, true},
        // The version byte is not checked.
        {"another version", "\x07" + snapshot.substr(1), true},
        {"cut short", snapshot.substr(0, snapshot.size() - 3), false},
        {"an empty buffer", "", false},
        {"a damaged count", std::string(1, '\0') + Bytes().u32(0x7FFFFFFF).str(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlacesWithUndo other;
        // Place 9 is in neither the snapshot nor any case, so it shows whether a load replaced the
        // list or left it.
        other.assign_places({undo_place_at(9)});
        zorva::io::MemBuf buffer;
        zorva::testing::fill(buffer, c.bytes);
        zorva::io::IStream in(&buffer);
        in.exceptions(0);
        EXPECT_EQ(other.load(in), c.loaded);
        // A load takes effect completely or not at all: either both places of the snapshot or just
        // place 9, never a mixture or an empty list.
        EXPECT_EQ(other.places(), c.loaded ? doc.places() : Places{undo_place_at(9)});
    }
}

TEST(PlacesWithUndo, AssignedPlacesAreCopiesInNewNodes) {
    const Places source = {undo_place_at(1), undo_place_at(2)};
    PlacesWithUndo doc;
    doc.assign_places(source);
    EXPECT_EQ(doc.places(), source);
    // Equal values at different addresses: the document owns its places, and editing them cannot
    // reach the source list.
    EXPECT_NE(&doc.places().front(), &source.front());
    // A list element keeps its address for as long as it lives, so this pointer can tell whether
    // assigning the list to itself rebuilt the nodes. Clearing the target first would also empty
    // the source, as they are the same list.
    const Place* kept = &doc.places().front();
    doc.assign_places(doc.places()); // its own list: nothing happens
    EXPECT_EQ(doc.places(), source);
    EXPECT_EQ(&doc.places().front(), kept);
}

} // namespace

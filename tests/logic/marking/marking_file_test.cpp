// The designer's marking file: its bytes, the older versions it still reads, the repair of
// repeated place ids, the safe save, and the demo-level tool that writes it from a places list.
#include "logic/marking/marking_fixture.h"

#include "logic/marking/LevelMarkingData.h"
#include "make_demo_level/marking_places.h"
#include "platform/fs/files.h"
#include "zorva/io/files/safe_files.h"
#include "zorva/io/stream_bytes.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace {

using namespace zorva::game::logic;
using logic_test::k_marking_fixtures;
using logic_test::MarkingTest;
using zorva::BasicStrDup;
using zorva::testing::Bytes;

// Runs the writer over a memory buffer and hands back exactly what it put there, with no stream
// header in front. The byte comparisons and the hand-built files below rest on this bare form.
std::string bytes_of(const std::function<void(zorva::io::OStream&)>& write) {
    zorva::io::MemBuf buffer;
    {
        // The stream sits in an inner scope, so it is finished and gone before the buffer is read;
        // anything it held back until then would be missing from the result.
        zorva::io::OStream out(&buffer);
        write(out);
    }
    return zorva::testing::contents(buffer);
}

// Position takes the window, the plane, the point and then the level within the plane. A different
// name or level per place makes places that differ in more than their id.
Place place_on_level(std::int32_t id, const char* obj_name = "cup", std::int32_t level = 0) {
    Place result(id, Position(0, 0, {10.0f, 20.0f}, level, true));
    result.m_obj_creation_data.obj_name = BasicStrDup(obj_name);
    return result;
}

// The record of one place as the place itself writes it. The hand-built files splice it in, so
// they pin the marking's framing (version, counts, order of parts) and leave the place record to
// its own writer.
std::string place_bytes(const Place& p) {
    return bytes_of([&](zorva::io::OStream& out) { p.write(out); });
}

// Keeps the order of the places, so a comparison also catches places that were swapped.
std::vector<std::int32_t> ids_of(const LevelMarkingData& marking) {
    std::vector<std::int32_t> ids;
    for (const Place& p : marking.places())
        ids.push_back(p.m_id);
    return ids;
}

// One object with one state. The id and the key name are the caller's, so two descriptions of the
// same door can be told apart by the key alone.
DynObjInfo dyn_obj(const std::string& id, const std::string& key_name) {
    DynObjInfo info;
    info.obj_name = BasicStrDup("door_data");
    info.id = id;
    info.key_name = key_name;
    DynObjState state;
    state.place_id = 1;
    state.presentation_name = BasicStrDup("door_closed");
    state.position = Position(0, 0, {300.0f, 200.0f}, 0, true);
    info.states.push_back(state);
    return info;
}

class MarkingFileTest : public MarkingTest {
protected:
    // Reads the bytes as a marking's content; whether the reader took them, which must be what
    // the stream's state says.
    bool read(LevelMarkingData& marking, const std::string& bytes) {
        zorva::io::MemBuf buffer;
        zorva::testing::fill(buffer, bytes);
        zorva::io::IStream in(&buffer);
        // With the exception mask cleared, damaged bytes show as a failed state and a false result
        // instead of a throw, and the two can then be compared.
        in.exceptions(0);
        const bool taken = marking.load_user_marking(in);
        EXPECT_EQ(taken, !in.fail());
        return taken;
    }
    std::string written(const LevelMarkingData& marking) {
        return bytes_of([&](zorva::io::OStream& out) { marking.write_user_marking(out); });
    }
    // The level "levels/<name>" with one window and one plane.
    std::string level(const std::string& name, const std::string& attributes = "") {
        // The extra attributes land in the level element, which is where the marking file's path
        // can be overridden. The path is returned without an extension because the loader takes it
        // so: "levels/named" leads to both named.xml and named.dat.
        put("levels/" + name + ".xml",
            "<root><level prize=\"0\" " + attributes +
                "><results-default result_default=\"0\" result_default_delta=\"0\"/>"
                "<window0 position=\"0;0\" dimensions=\"1024;768\"/>"
                "<plane0 dimensions=\"1024;768\"/></level></root>");
        return "levels/" + name;
    }
    LevelMarkingLoadData load_data(const std::string& level_path) {
        LevelMarkingLoadData data;
        data.level_file_path_without_ext = level_path;
        // A plain pointer: the fixture's m_manager keeps owning the object data and must outlive
        // the load.
        data.objs_data_manager = m_manager.get();
        return data;
    }
};

TEST_F(MarkingFileTest, AnEmptyMarkingWritesVersionThreeEmptyCountsAndTheNextId) {
    LevelMarkingData marking;
    marking.set_next_id(5);
    // One version byte, 4, then the place count and the counts of the two dynamic-object lists,
    // all 0, then the next id: 17 bytes. The counts are written even when there is nothing to
    // count, since the reader finds each field by its position.
    EXPECT_EQ(written(marking), Bytes().text("\x04").u32(0).u32(0).u32(0).u32(5).str());
}

TEST_F(MarkingFileTest, AVersionFourMarkingReadsBackWhole) {
    LevelMarkingData original;
    // The ids have a gap after 2, and the next id set below, 9, is two above the highest. A reader
    // that renumbered the places, or worked the next id out again as 8, would fail here.
    original.set_places(
        {place_on_level(1, "cup"), place_on_level(2, "key", 1), place_on_level(7, "", 2)});
    original.set_next_id(9);
    const std::string bytes = written(original);

    LevelMarkingData back;
    ASSERT_TRUE(read(back, bytes));
    EXPECT_EQ(back.places(), original.places());
    EXPECT_EQ(back.next_id(), 9);
    // Writing the read marking again must give the same bytes, which also covers a field that the
    // comparison of places might leave out.
    EXPECT_EQ(written(back), bytes);

    // The two dynamic-object lists of the file come back as the saved ones.
    const std::vector<DynObjInfo> in_use = {dyn_obj("door", "gold")};
    // The door stands in both lists under different keys, and the lists differ in length, so a
    // reader that swapped or merged them would be caught.
    const std::vector<DynObjInfo> described = {dyn_obj("door", "key"), dyn_obj("box", "")};
    const std::string with_lists = Bytes()
                                       .text("\x04")
                                       .u32(1)
                                       .text(place_bytes(place_on_level(1)))
                                       .text(bytes_of([&](zorva::io::OStream& out) {
                                           write_dyn_obj_infos(out, in_use);
                                           write_dyn_obj_infos(out, described);
                                       }))
                                       .u32(3)
                                       .str();
    // Read into the object that already holds the first file: the next id goes from 9 to 3, so a
    // second read replaces the first.
    ASSERT_TRUE(read(back, with_lists));
    EXPECT_EQ(back.saved_dyn_objs(), in_use);
    EXPECT_EQ(back.saved_dyn_objs_xml(), described);
    EXPECT_EQ(back.next_id(), 3);
    EXPECT_EQ(m_log.text(), "");
}

TEST_F(MarkingFileTest, OlderVersionsReadTheirOwnLayout) {
    const std::string one = place_bytes(place_on_level(1));
    const std::string two = place_bytes(place_on_level(2));
    const std::string three = place_bytes(place_on_level(3));
    // One door in each list, so a version that reads them ends with one entry in both.
    const std::string lists = bytes_of([](zorva::io::OStream& out) {
        write_dyn_obj_infos(out, {dyn_obj("door", "")});
        write_dyn_obj_infos(out, {dyn_obj("door", "")});
    });
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::int32_t> ids;
        // 0 where the version stores none.
        std::int32_t next_id;
        // Whether the version carries the two dynamic-object lists; where it does not, both must
        // come out empty.
        bool saved_lists;
    };
    // Version 0 traced: the byte 0, a window count of 1 with 16 bytes to step over, a plane count
    // of 1 with 8 bytes, then the place count and place 1. A wrong step size would take the next
    // count from the middle of the skipped bytes. Version 2 has, after its place, a count of 2
    // with the values 7 and 8, then a count of 1 with the value 9. 0xFFFFFFFE is -2 as a signed
    // number, a marker that the real count, 3, comes next.
    const Case cases[] = {
        {"v0: a legacy window and a legacy plane are skipped",
         Bytes()
             .text(std::string(1, '\0'))
             .u32(1)
             .text(std::string(16, '\x11'))
             .u32(1)
             .text(std::string(8, '\x22'))
             .u32(1)
             .text(one)
             .str(),
         {1},
         0,
         false},
        {"v1: places only",
         Bytes().text("\x01").u32(2).text(one).text(two).str(),
         {1, 2},
         0,
         false},
        {"v2: two lists of 4-byte values are skipped",
         Bytes().text("\x02").u32(1).text(one).u32(2).u32(7).u32(8).u32(1).u32(9).str(),
         {1},
         0,
         false},
        {"v3: no next id", Bytes().text("\x03").u32(1).text(one).text(lists).str(), {1}, 0, true},
        {"the count -2 then 3",
         Bytes()
             .text("\x04")
             .u32(0xFFFFFFFE)
             .u32(3)
             .text(one)
             .text(two)
             .text(three)
             .text(lists)
             .u32(4)
             .str(),
         {1, 2, 3},
         4,
         true},
        {"version 9 reads as 4",
         Bytes().text("\x09").u32(1).text(two).text(lists).u32(6).str(),
         {2},
         6,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelMarkingData marking;
        // What an earlier file left is replaced, or emptied by the versions without lists.
        ASSERT_TRUE(read(marking, Bytes().text("\x04").u32(0).text(lists).u32(0).str()));
        // Makes sure there is something to lose; otherwise the zero sizes expected below would
        // prove nothing.
        ASSERT_EQ(marking.saved_dyn_objs().size(), 1u);
        ASSERT_TRUE(read(marking, c.bytes));
        EXPECT_EQ(ids_of(marking), c.ids);
        EXPECT_EQ(marking.next_id(), c.next_id);
        EXPECT_EQ(marking.saved_dyn_objs().size(), c.saved_lists ? 1u : 0u);
        EXPECT_EQ(marking.saved_dyn_objs_xml().size(), c.saved_lists ? 1u : 0u);
    }
}

TEST_F(MarkingFileTest, DamagedCountsFailTheStreamAtOnce) {
    // 0x7FFFFFFF is the highest signed 32-bit count, 2147483647, and 0xFFFFFFFD is -3, one off the
    // marker -2. The last case is a version 2 file with no places whose first skipped list claims
    // the huge count, so skipping has to notice the end of the data just as reading does.
    const std::string cases[] = {
        Bytes().text(std::string(1, '\0')).u32(0x7FFFFFFF).str(), // a legacy window count, nothing
                                                                  // after
        Bytes().text("\x04").u32(0x7FFFFFFF).str(),               // a place count, nothing after
        Bytes().text("\x04").u32(0xFFFFFFFD).str(), // a negative count that is no marker
        Bytes().text("\x02").u32(0).u32(0x7FFFFFFF).str(),
    };
    for (const std::string& bytes : cases) {
        LevelMarkingData marking;
        EXPECT_FALSE(read(marking, bytes));
        EXPECT_TRUE(marking.places().empty());
    }
}

// A marking cut short anywhere, even a byte before its end, is refused whole: nothing of it
// replaces what the marking held.
TEST_F(MarkingFileTest, AMarkingCutShortAnywhereLeavesTheMarkingAsItWas) {
    const std::string whole = Bytes()
                                  .text("\x04")
                                  .u32(2)
                                  .text(place_bytes(place_on_level(4, "key")))
                                  .text(place_bytes(place_on_level(5, "cup", 1)))
                                  .text(bytes_of([](zorva::io::OStream& out) {
                                      write_dyn_obj_infos(out, {dyn_obj("door", "gold")});
                                      write_dyn_obj_infos(out, {dyn_obj("door", "key")});
                                  }))
                                  .u32(6)
                                  .str();
    LevelMarkingData whole_read;
    // The uncut bytes are read first, to show that the refusals below come from the cut and not
    // from a mistake in the built file.
    ASSERT_TRUE(read(whole_read, whole));
    ASSERT_EQ(ids_of(whole_read), (std::vector<std::int32_t>{4, 5}));

    // Differs from the whole file in each part: place 9 against 4 and 5, next id 10 against 6,
    // empty lists against one door in each. A part taken over from a cut file would show.
    const std::string earlier = Bytes()
                                    .text("\x04")
                                    .u32(1)
                                    .text(place_bytes(place_on_level(9)))
                                    .u32(0)
                                    .u32(0)
                                    .u32(10)
                                    .str();
    // Runs from no bytes, where even the version is missing, to one byte short, where places and
    // lists are complete and just the last byte of the next id is gone. To pass that last cut, the
    // reader has to gather everything aside and hand it over after the final field.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE("cut to " + std::to_string(size) + " of " + std::to_string(whole.size()));
        LevelMarkingData marking;
        ASSERT_TRUE(read(marking, earlier));
        ASSERT_FALSE(read(marking, whole.substr(0, size)));
        EXPECT_EQ(ids_of(marking), (std::vector<std::int32_t>{9}));
        EXPECT_EQ(marking.next_id(), 10);
        EXPECT_TRUE(marking.saved_dyn_objs().empty());
        EXPECT_TRUE(marking.saved_dyn_objs_xml().empty());
    }
}

TEST_F(MarkingFileTest, RepeatedIdsGetFreshOnesAboveEveryId) {
    // Each case repeats one id once and must log this text and nothing more.
    const std::string ids_changed =
        "EXPECT: Есть точки разметки с одинаковым ID. ID скорректированы." + logic_test::k_more +
        "Проверьте корректность уровня и сохраните разметку\n";
    // A version 4 file with places of the given ids, two empty dynamic-object lists and the stored
    // next id.
    auto v4 = [](std::vector<std::int32_t> ids, std::uint32_t next_id) {
        Bytes bytes;
        bytes.text("\x04").u32(static_cast<std::uint32_t>(ids.size()));
        for (std::int32_t id : ids)
            bytes.text(place_bytes(place_on_level(id)));
        return bytes.u32(0).u32(0).u32(next_id).str();
    };
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::int32_t> ids;
        std::int32_t next_id;
    };
    // The first holder of an id keeps it and the later one is renumbered where it stands. With a
    // stored next id of 7, the second 3 becomes 7 and the next id 8. With 4, which the last place
    // already holds, numbering starts above the highest id: 5, then 6. Without a stored next id,
    // two places with id 0 become 0 and 1, and the next id is 2.
    const Case cases[] = {
        {"the stored next id is free", v4({3, 3, 4}, 7), {3, 7, 4}, 8},
        {"the stored next id is still to come", v4({3, 3, 4}, 4), {3, 5, 4}, 6},
        {"a file without next id",
         Bytes()
             .text("\x02")
             .u32(2)
             .text(place_bytes(place_on_level(0)))
             .text(place_bytes(place_on_level(0)))
             .u32(0)
             .u32(0)
             .str(),
         {0, 1},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, because messages left from an earlier one would spoil the
        // exact comparison.
        m_log = zorva::testing::LogCapture();
        LevelMarkingData marking;
        ASSERT_TRUE(read(marking, c.bytes));
        EXPECT_EQ(ids_of(marking), c.ids);
        EXPECT_EQ(marking.next_id(), c.next_id);
        EXPECT_EQ(m_log.messages(), ids_changed);
    }
}

TEST_F(MarkingFileTest, TheLoadReadsTheMarkingFileTheDescriptionNames) {
    LevelMarkingData source;
    source.set_places({place_on_level(1, "cup"), place_on_level(2, "key")});
    source.set_next_id(3);
    const std::string bytes = written(source);
    // save_object_file puts the stream header in front of what the callback writes. The bytes kept
    // above lack it, which the no_header case relies on.
    ASSERT_TRUE(zorva::io::save_object_file(
        "levels/named.dat", [&](zorva::io::OStream& out) { source.write_user_marking(out); }));
    ASSERT_TRUE(zorva::io::save_object_file(
        "levels/other.dat", [&](zorva::io::OStream& out) { source.write_user_marking(out); }));

    LevelMarkingData marking;
    // This description names no marking file, so the path is the level's own with .dat added.
    marking.load(load_data(level("named")));
    EXPECT_EQ(ids_of(marking), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(marking.next_id(), 3);

    // An override in the description is honoured, reading and saving.
    marking.load(load_data(level("moved", "level_marking_file_path=\"levels/other.dat\"")));
    EXPECT_EQ(ids_of(marking), (std::vector<std::int32_t>{1, 2}));
    // The save goes to the path settled by the last load, so place 5 lands in levels/other.dat,
    // over the two places there.
    marking.set_places({place_on_level(5)});
    ASSERT_TRUE(marking.save_user_marking());
    EXPECT_FALSE(has("levels/moved.dat"));
    LevelMarkingData again;
    // The description is already on disk, so its path is given directly. A fresh object does the
    // reading, to show that place 5 came from the file and not from memory.
    again.load(load_data("levels/moved"));
    EXPECT_EQ(ids_of(again), (std::vector<std::int32_t>{5}));

    // A damaged file, and one without the stream header, fail the load with the file's name;
    // the level gets none of the places read before the damage.
    ASSERT_TRUE(zorva::io::save_object_file("levels/broken.dat", [&](zorva::io::OStream& out) {
        // Version 4 and a count of 3 with one place behind it: the data ends where the second
        // place would begin.
        out << std::uint8_t(4) << std::int32_t(3);
        place_on_level(8).write(out);
    }));
    put("levels/no_header.dat", bytes);
    for (const std::string name : {"broken", "no_header"}) {
        SCOPED_TRACE(name);
        // error_text gives "(no error)" when nothing is raised, so a load that passes silently
        // fails this comparison too.
        EXPECT_EQ(logic_test::error_text([&] { marking.load(load_data(level(name))); }),
                  "The marking file cannot be read whole: levels/" + name + ".dat");
        // Unlike load_user_marking, which keeps what was there when the bytes are damaged, load
        // ends with an empty marking: place 5 was still in it before the first of these loads.
        EXPECT_TRUE(marking.places().empty());
    }

    // Without a file, no places.
    marking.load(load_data(level("bare")));
    EXPECT_TRUE(marking.places().empty());
}

TEST_F(MarkingFileTest, AFailedSaveKeepsTheOldFile) {
    LevelMarkingData marking;
    // The load comes first because it settles the path the save writes to; levels/kept.dat does
    // not exist yet.
    marking.load(load_data(level("kept")));
    marking.set_places({place_on_level(1)});
    ASSERT_TRUE(marking.save_user_marking());
    const std::string old_bytes = get("levels/kept.dat");

    // Three places against one make the new content longer, so an overwritten or half-written file
    // could not pass for the old one.
    marking.set_places({place_on_level(1), place_on_level(2), place_on_level(3)});
    win::testing::set_disk_full(true);
    // The result is kept in a variable so that the simulated full disk is switched off right after
    // the save, before the old file is read back.
    const bool saved = marking.save_user_marking();
    win::testing::set_disk_full(false);
    EXPECT_FALSE(saved);
    // Holds only if the old file is left alone until the new content has been written completely.
    EXPECT_EQ(get("levels/kept.dat"), old_bytes);
}

// The demo-level tool's places list.
TEST_F(MarkingFileTest, ThePlacesListGivesOnePlacedPositionPerLine) {
    // Comments, on their own line or at the end of one, and empty lines are passed over, and
    // coordinates may have a fraction. The columns are id, object, x, y, plane, window and
    // everpresent.
    std::istringstream text("# a comment\n"
                            "1 key 612 455 0 0 1   # the key\n"
                            "\n"
                            "2 cup 10.5 20 1 0 0\n"
                            "3 vase 0 0 0 1 0\n");
    std::ostringstream errors;
    const auto places = demo_level::read_places(text, errors);
    ASSERT_TRUE(places);
    EXPECT_EQ(errors.str(), "");
    ASSERT_EQ(places->size(), 3u);
    auto it = places->begin();
    Place key(1, Position(0, 0, {612.0f, 455.0f}, 0, true));
    key.m_obj_creation_data.obj_name = BasicStrDup("key");
    key.set_obj_everpresent(true);
    EXPECT_EQ(*it, key);
    EXPECT_TRUE(it->m_flag);
    ++it;
    // The list gives the plane before the window, while Position takes the window first: "1 0" on
    // the cup's line is plane 1, window 0.
    EXPECT_EQ(it->m_obj_creation_data.positions.at(0),
              Position(0, 1, {10.5f, 20.0f}, 0, true)); // the first of plane 1
    EXPECT_FALSE(it->obj_everpresent());
    ++it;
    // Levels are counted per plane across its windows. The key took level 0 of plane 0 in window 0
    // and the cup started plane 1 at 0, so the vase gets level 1 although it is alone in window 1.
    EXPECT_EQ(it->m_obj_creation_data.positions.at(0),
              Position(1, 0, {0.0f, 0.0f}, 1, true)); // the second of plane 0
}

TEST_F(MarkingFileTest, ABadPlacesLineWritesNothing) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"1 key 1 2 0 0\n", "line 1: expected \"id object x y plane window everpresent(0|1)\"\n"},
        {"1 key 1 2 0 0 2\n", "line 1: expected \"id object x y plane window everpresent(0|1)\"\n"},
        {"\n1 key x 2 0 0 1\n",
         "line 2: expected \"id object x y plane window everpresent(0|1)\"\n"},
        {"1 key 1 2 -1 0 1\n", "line 1: the id, the plane and the window are numbers from 0\n"},
        {"1 key 1 2 0 0 1\n# two\n1 cup 3 4 0 0 0\n", "line 3: the id 1 is taken by line 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        put("bad.places", c.text);
        std::ostringstream errors;
        EXPECT_EQ(demo_level::write_marking(native("bad.places"), native("bad.dat"), errors), 1);
        EXPECT_EQ(errors.str(), c.error);
        EXPECT_FALSE(has("bad.dat"));
    }
}

TEST_F(MarkingFileTest, ThePlacePointsAreThePlacesAndTheHoleComments) {
    // The first line mentions "# hole" inside a longer comment and gives no hole: the comment has
    // to begin with it. One that follows a place on the same line does count, so the last line
    // gives both a place and a hole.
    put("points.places", "# the places; in a hole (\"# hole object x y\"):\n"
                         "# hole key 152 644\n"
                         "0 background 0 0 0 0 1\n"
                         "1 key 190 644 0 0 0 # hole cup 1 2\n");
    std::ostringstream errors;
    const auto points = demo_level::read_place_points(native("points.places"), errors);
    ASSERT_TRUE(points) << errors.str();
    // Whole numbers print without a fraction, so the expected texts also show that the points hold
    // integers; a float would print as 190.000000.
    const auto as_text = [](const std::vector<demo_level::PlacePoint>& list) {
        std::string text;
        for (const demo_level::PlacePoint& p : list)
            text += p.obj + " " + std::to_string(p.x) + " " + std::to_string(p.y) + ";";
        return text;
    };
    EXPECT_EQ(as_text(points->places), "background 0 0;key 190 644;");
    EXPECT_EQ(as_text(points->holes), "key 152 644;cup 1 2;");
}

TEST_F(MarkingFileTest, ABadPlacePointsFileIsSaidAndGivesNothing) {
    struct Case {
        const char* text; // null: no file
        const char* error;
    };
    // The case without a file has to come first, as the later ones leave bad.places behind. A
    // fraction is refused here although read_places takes it, since a point is a whole pixel. Such
    // a place is named by its id; a hole, which has none, by its line.
    const Case cases[] = {
        {nullptr, ": cannot be read\n"},
        {"1 key 1 2 0 0\n", ": line 1: expected \"id object x y plane window everpresent(0|1)\"\n"},
        {"1 key 10.5 2 0 0 1\n", ": the place 1 is not at a whole pixel\n"},
        {"1 key 1 2 0 0 1\n# hole key 3\n", ": line 2: expected \"# hole object x y\"\n"},
        {"# hole key 3.5 4\n", ": line 1: expected \"# hole object x y\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no file");
        if (c.text)
            put("bad.places", c.text);
        std::ostringstream errors;
        EXPECT_FALSE(demo_level::read_place_points(native("bad.places"), errors));
        EXPECT_EQ(errors.str(), native("bad.places") + c.error);
    }
}

TEST_F(MarkingFileTest, TheDoorsMarkingHoldsTheFourPlaces) {
    // The same writer remakes the committed file byte for byte (the tool's own CTest runs the
    // program).
    std::ostringstream errors;
    ASSERT_EQ(demo_level::write_marking(k_marking_fixtures + "/doors.places", native("doors.dat"),
                                        errors),
              0)
        << errors.str();
    // Binary mode, so that no line-end translation changes the bytes before they are compared.
    std::ifstream committed(k_marking_fixtures + "/doors.dat", std::ios::binary);
    std::ostringstream committed_bytes;
    committed_bytes << committed.rdbuf();
    EXPECT_EQ(get("doors.dat"), committed_bytes.str());

    LevelMarkingData marking;
    // read_object_file deals with the stream header and hands the callback a stream standing at
    // the content, which is where load_user_marking starts.
    ASSERT_TRUE(zorva::io::read_object_file(
        (k_marking_fixtures + "/doors.dat").c_str(),
        [&](zorva::io::IStream& in) { EXPECT_TRUE(marking.load_user_marking(in)); }));
    EXPECT_EQ(ids_of(marking), (std::vector<std::int32_t>{1, 2, 3, 4}));
    std::int32_t level = 0;
    for (const Place& p : marking.places()) {
        // Stops the test on a mismatch, since the next lines index the first position.
        ASSERT_EQ(p.m_obj_creation_data.positions.size(), 1u);
        EXPECT_EQ(p.m_obj_creation_data.positions[0].m_plane, 0);
        // The four places share plane 0 and take the levels 0 to 3 in their order, by the
        // per-plane counting of the places list.
        EXPECT_EQ(p.m_obj_creation_data.positions[0].m_level, level++);
    }
    EXPECT_EQ(marking.places().front().m_obj_creation_data.obj_name, BasicStrDup("door_closed"));
    // The tool stores one above the highest id, 4.
    EXPECT_EQ(marking.next_id(), 5);
    EXPECT_TRUE(marking.saved_dyn_objs().empty());
}

} // namespace

// The saved forms of the kinds of task list: what each writes, the older forms they still read,
// and damaged records that must not break the lists' invariants.
#include "logic/tasks/tasks_fixture.h"

#include "logic/game/obj_refs.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "logic/tasks/lists/TasksListDifferences.h"
#include "logic/tasks/lists/TasksListGroups.h"
#include "logic/tasks/lists/TasksListImages.h"
#include "logic/tasks/lists/TasksListPairs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace logic = zorva::game::logic;
using logic::TaskList;
using tasks_test::Record;
using zorva::BasicStrDup;
using Indexes = TaskList::ElementIndexes;

// Checks the lists' saved forms against records put together field by field. The base helper
// builds the part common to the kinds, and a test puts the kind's version byte before it and the
// kind's own fields after it. Such a record is either read into a list, to test older or damaged
// forms, or compared with what the list writes. Whole lists also go through round_trip. Since
// fields carry no names, a changed order or width in a writer shows up here as different bytes.
class TaskListRecords : public tasks_test::TasksTest {
protected:
    // The base record with group 0 holding the indexes, of the type: version 2, or the version 3
    // the lists write (no managers).
    static Record& base(Record& record, std::int32_t type, std::vector<std::int32_t> main = {},
                        std::uint8_t version = 2) {
        // The version, the output group size 3, then the count and indexes of group 0. With main
        // {2} the words after the version are 3, 1, 2.
        record.byte(version).i32(3).i32(static_cast<std::int32_t>(main.size()));
        for (std::int32_t index : main)
            record.i32(index);
        record.i32(0).i32(0).i32(0).byte(0).str("").str("door").str("").i32(type);
        // Version 3 ends with two more words, both zero here. Version 2 must not have them, or the
        // kind's own fields would start eight bytes too late.
        return version < 3 ? record : record.i32(0).i32(0);
    }
    // The kind's version byte, then the base part written by the list itself.
    template <class List>
    static void write_head(zorva::io::OStream& out, const List& list, std::uint8_t version) {
        out << version;
        // The qualified call runs the base writer and not the kind's own, so a test can put an
        // older form of the elements after it.
        list.TaskList::write(out);
    }
    static std::shared_ptr<logic::TaskElementObjByTitle> by_title(const std::string& key) {
        auto element = std::make_shared<logic::TaskElementObjByTitle>();
        element->set_title_key(key);
        return element;
    }
    static std::vector<std::string> title_keys(const logic::TaskListTitles& list) {
        std::vector<std::string> keys;
        for (const logic::TaskElementRecord& record : list.elements()) {
            auto title = std::dynamic_pointer_cast<logic::TaskElementObjByTitle>(record.data);
            // An element of another type gives "?", so the comparison of keys fails instead of a
            // null pointer being followed.
            keys.push_back(title ? title->title_key : "?");
            // The forms that hold only keys or element references carry no stats, so the read has
            // to supply new ones, neither completed nor advanced.
            EXPECT_TRUE(record.stats && !record.stats->completed() && record.stats->progress == 0);
        }
        return keys;
    }
};

TEST_F(TaskListRecords, TitlesRoundTrip) {
    auto list = std::make_shared<logic::TaskListTitles>();
    list->add_element(by_title("t_apple"));
    list->add_element(by_title("t_pear"));
    // Only the second element gets progress, so stats attached to the wrong element would show.
    // The value 0.5 is exact in binary, which allows the plain comparison after the read.
    list->element_stats(1)->progress = 0.5f;
    auto back = round_trip(list);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->num_elements(), 2u);
    EXPECT_EQ(back->element_stats(1)->progress, 0.5f);
    EXPECT_EQ(
        std::dynamic_pointer_cast<logic::TaskElementObjByTitle>(back->element_data(1))->title_key,
        "t_pear");
}

TEST_F(TaskListRecords, TitlesOlderForms) {
    // Version 0: title keys, with the base part's groups as stored.
    Record v0;
    v0.byte(0);
    // The group's index 1 stands in the record before the two keys, and is valid only because two
    // elements follow.
    base(v0, 0, {1}).i32(2).str("t_apple").str("t_pear");
    logic::TaskListTitles keys;
    ASSERT_TRUE(read_body(keys, v0.bytes()));
    EXPECT_EQ(title_keys(keys), (std::vector<std::string>{"t_apple", "t_pear"}));
    EXPECT_EQ(keys.output_group(0), (Indexes{1}));

    // Version 1: element references; version 2 with the count marker.
    logic::TaskListTitles source;
    source.add_element(by_title("t_plum"));
    for (std::uint8_t version : {1, 2}) {
        zorva::io::MemBuf buffer;
        {
            zorva::io::OStream out(&buffer);
            write_head(out, source, version);
            if (version == 1) {
                logic::write_shared_list(
                    out, std::vector<std::shared_ptr<logic::TaskElementBase>>{by_title("t_plum")});
            } else {
                // The marker -2 is followed by the real count, 1, then by a byte 0 that opens the
                // element, its data and its stats.
                out << std::int32_t{-2} << std::int32_t{1} << std::uint8_t{0};
                out << source.element_data(0) << source.element_stats(0);
            }
        }
        zorva::io::IStream in(&buffer);
        logic::TaskListTitles read;
        read.read(in);
        // Without the conversion the stream would print the version as a character, not a number.
        EXPECT_TRUE(in.good()) << int(version);
        EXPECT_EQ(title_keys(read), (std::vector<std::string>{"t_plum"})) << int(version);
    }
}

TEST_F(TaskListRecords, ImagesByHand) {
    Record record;
    record.byte(0);
    base(record, 3, {2}).i32(-2).i32(3);
    // Each image is a byte 0, the id, the angle and two flags, vertical before horizontal. The
    // flags differ, so a swap of the two would fail the checks below.
    for (const char* id : {"apple", "pear", "plum"})
        record.byte(0).str(id).f32(0.5f).byte(1).byte(0);
    logic::TasksListImages list;
    ASSERT_TRUE(read_body(list, record.bytes()));
    ASSERT_EQ(list.images().size(), 3u);
    EXPECT_EQ(list.images()[2].presentation_id, BasicStrDup("plum"));
    EXPECT_EQ(list.images()[1].angle, 0.5f);
    EXPECT_TRUE(list.images()[0].reflected_ver);
    EXPECT_FALSE(list.images()[0].reflected_hor);
    EXPECT_EQ(list.output_group(0), (Indexes{2}));
    EXPECT_EQ(list.necessary_action().dyn_obj_id, "door");

    // Written back as the same bytes, apart from the real count in place of the marker.
    Record written;
    written.byte(0);
    // The base part is also written in its newer form: version 3 in place of 2, with the two empty
    // words at its end.
    base(written, 3, {2}, 3).i32(3);
    for (const char* id : {"apple", "pear", "plum"})
        written.byte(0).str(id).f32(0.5f).byte(1).byte(0);
    EXPECT_EQ(body(list), written.bytes());
}

TEST_F(TaskListRecords, AnIndexPastTheElementsIsDropped) {
    Record record;
    record.byte(0);
    // The indexes come before the elements, so they can be judged only once the elements are read.
    // With three images, 1 is kept, while 7 is reported and dropped.
    base(record, 3, {1, 7}).i32(3);
    for (const char* id : {"apple", "pear", "plum"})
        record.byte(0).str(id).f32(0).byte(0).byte(0);
    logic::TasksListImages list;
    ASSERT_TRUE(read_body(list, record.bytes()));
    EXPECT_EQ(list.output_group(0), (Indexes{1}));
    EXPECT_EQ(expects(), (std::vector<std::string>{"element_index < num_elements()"}));

    // An index shown in both groups and expired stays in the main group only.
    Record twice;
    // Written out by hand because base leaves these lists empty. After the two versions and the
    // size 3, index 0 stands in three of the four lists, each time with a count of 1.
    twice.byte(0).byte(2).i32(3).i32(1).i32(0).i32(1).i32(0).i32(0).i32(1).i32(0);
    twice.byte(0).str("").str("").str("").i32(3).i32(1).byte(0).str("apple").f32(0).byte(0).byte(0);
    logic::TasksListImages both;
    ASSERT_TRUE(read_body(both, twice.bytes()));
    EXPECT_EQ(both.output_group(0), (Indexes{0}));
    EXPECT_TRUE(both.output_group(1).empty());
    EXPECT_TRUE(both.expired_elements().empty());
    EXPECT_EQ(both.output_group_of(0), 0);
    // The first entry is still the one from the record above, since the log was not reset. Index 0
    // was accepted once, and each of its two repeats adds a "res < 0".
    EXPECT_EQ(expects(),
              (std::vector<std::string>{"element_index < num_elements()", "res < 0", "res < 0"}));
}

TEST_F(TaskListRecords, GroupsPairsAndDifferences) {
    auto groups = std::make_shared<logic::TasksListGroups>();
    logic::KeysHolder fruit;
    fruit.insert("fruit");
    groups->add_group("t_fruit", fruit, 3);
    groups->add_group("a_red", logic::KeysHolder());
    Record groups_bytes;
    groups_bytes.byte(0);
    base(groups_bytes, 4, {}, 3).i32(2);
    // The groups are written by title key and not in the order they were added, so a_red comes
    // before t_fruit. The title key stands twice. The last word is the number of objects, 1 when
    // add_group is not given one.
    groups_bytes.str("a_red").byte(0).str("a_red").byte(0).i32(0).i32(1);
    groups_bytes.str("t_fruit").byte(0).str("t_fruit").byte(0).i32(1).str("fruit").i32(3);
    groups->set_necessary_action("", "door");
    groups->set_output_group_size(3);
    EXPECT_EQ(body(*groups), groups_bytes.bytes());
    auto groups_back = round_trip(groups);
    ASSERT_EQ(groups_back->groups().size(), 2u);
    EXPECT_EQ(groups_back->group(1).keys, fruit);
    EXPECT_EQ(groups_back->group(1).num_objs, 3);
    EXPECT_EQ(groups_back->group(0).group_title_key, "a_red");

    auto pairs = std::make_shared<logic::TasksListPairs>(logic::TasksListPairs::titles);
    pairs->add_pair_title("t_apple");
    pairs->add_pair_title("t_pear");
    Record pairs_bytes;
    pairs_bytes.byte(1);
    // After the base part come the mode, 0 for titles, the count and keys of the titles, and the
    // pairs left, which here equals the two titles added.
    base(pairs_bytes, 1, {}, 3).i32(0).i32(2).str("t_apple").str("t_pear").i32(2);
    pairs->set_necessary_action("", "door");
    pairs->set_output_group_size(3);
    EXPECT_EQ(body(*pairs), pairs_bytes.bytes());
    auto pairs_back = round_trip(pairs);
    EXPECT_EQ(pairs_back->pair_titles(), pairs->pair_titles());
    EXPECT_EQ(pairs_back->pairs_left(), 2);
    EXPECT_EQ(pairs_back->mode(), 0);
    EXPECT_EQ(pairs_back->type(), 1);

    // Version 0 holds one more word after the pairs left.
    Record v0;
    v0.byte(0);
    // The 4 is taken as the pairs left and the 99 is passed over. The pairs left are not cut down
    // to the single title in the record.
    base(v0, 1).i32(1).i32(1).str("t_plum").i32(4).i32(99);
    logic::TasksListPairs old;
    ASSERT_TRUE(read_body(old, v0.bytes()));
    EXPECT_EQ(old.mode(), 1);
    EXPECT_EQ(old.pairs_left(), 4);

    auto differences = std::make_shared<logic::TasksListDifferences>(5);
    Record expected;
    expected.byte(0);
    // This kind adds a single word, the number of differences left.
    base(expected, 2, {}, 3).i32(5);
    differences->set_necessary_action("", "door");
    differences->set_output_group_size(3);
    EXPECT_EQ(body(*differences), expected.bytes());
    EXPECT_EQ(round_trip(differences)->num_left(), 5);
}

TEST_F(TaskListRecords, DamagedCountsStopTheRead) {
    Record record;
    record.byte(0);
    // The count promises 2147483647 images, but the bytes hold one. The read must fail at the
    // missing second image and keep the first, so the list has to grow as images arrive and not be
    // sized from the count.
    base(record, 3).i32(0x7FFFFFFF).byte(0).str("apple").f32(0).byte(0).byte(0);
    logic::TasksListImages images;
    EXPECT_FALSE(read_body(images, record.bytes()));
    EXPECT_EQ(images.images().size(), 1u);

    Record negative;
    negative.byte(0);
    // A negative count must fail the read before a group is made, and not pass as an empty list.
    base(negative, 4).i32(-5);
    logic::TasksListGroups groups;
    EXPECT_FALSE(read_body(groups, negative.bytes()));
    EXPECT_TRUE(groups.groups().empty());
}

} // namespace

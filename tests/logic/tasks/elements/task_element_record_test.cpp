/*
 * Checks the binary records of task elements, both hand-built ones in older layouts and ones taken
 * from live objects. The layout tests assemble bytes with Record, pass them to read_body and look
 * at the fields, while body gives the bytes an element is written as now. The sharing and cycle
 * tests go through OStream and IStream over one MemBuf instead, because object identity shows only
 * when the pointers themselves are streamed. Damaged records must fail the read, and list entries
 * read before a cut are kept.
 */
#include "logic/tasks/tasks_fixture.h"

#include "logic/game/reactions/GameMessage.h"
#include "logic/tasks/conditions/ConditionByTaskElementProgress.h"
#include "logic/tasks/elements/TaskElementGroupElements.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/elements/TaskElementPlaceObjects.h"
#include "zorva/io/streams/str_dup_stream.h"
#include "zorva/text/text_helpers.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace zorva::game::logic;
using tasks_test::Record;
using Lines = std::vector<std::string>;

class TaskElementRecordTest : public tasks_test::TasksTest {
protected:
    // An element with every common field set, to read an old record into.
    static TaskElementObjByTitle used_element() {
        // The texts differ from those in the records below, so a check can tell a field the reader
        // resets from one it leaves alone. Version 0 shows both: the id goes from "old" to empty,
        // while the dialogs stay "old_before" and "old_after".
        TaskElementObjByTitle element;
        element.id = zorva::BasicStrDup("old");
        element.groups = {zorva::BasicStrDup("old_group")};
        element.availability_conditions = {std::make_shared<ConditionByTaskElementProgress>()};
        element.dialog_before_appear = "old_before";
        element.dialog_after_disappear = "old_after";
        element.completion_message = std::make_shared<GameMessage>();
        return element;
    }
    // The counts record that follows a shared object's first reference.
    static std::string counts_record(std::uint32_t key) {
        // Same layout as an object's reference: key, zero, type name, payload size, payload. The 4
        // is the size of the i32 behind it, so the two must change together.
        return Record()
            .i32(static_cast<std::int32_t>(key))
            .i32(0)
            .str("long")
            .i32(4)
            .i32(0)
            .bytes();
    }
};

// The common part grows with its version: 1 adds the id, conditions and dialogs, 2 the message
// reference, 3 the groups, and the title part stays last. Fields a version lacks are emptied,
// except the dialogs, which keep their old texts.
TEST_F(TaskElementRecordTest, EveryOlderVersionReadsWhatItHas) {
    const std::string title_part = Record().byte(0).str("pear").bytes();
    // The i32 between the id and the dialogs is the count of conditions. At zero no entries
    // follow, so the dialogs come straight after it.
    const std::string v1_fields = Record().str("id1").i32(0).str("before").str("after").bytes();
    const std::string message_body =
        Record().byte(0).str("lamp").str("").i32(3).i32(4).str("texts/lamp").bytes();
    // The size of the body stands ahead of it and is computed, since a typed number would go stale
    // when message_body changes. The counts come right behind the body under the next key, 3 after
    // 2.
    const std::string message_ref = Record()
                                        .i32(2)
                                        .i32(0)
                                        .str("class zorva::game::logic::GameMessage")
                                        .i32(static_cast<std::int32_t>(message_body.size()))
                                        .raw(message_body)
                                        .raw(counts_record(3))
                                        .bytes();

    TaskElementObjByTitle v0 = used_element();
    ASSERT_TRUE(read_body(v0, Record().byte(0).i32(0).raw(title_part).bytes()));
    EXPECT_TRUE(v0.id.empty());
    EXPECT_TRUE(v0.availability_conditions.empty());
    EXPECT_EQ(v0.dialog_before_appear, "old_before");
    EXPECT_EQ(v0.dialog_after_disappear, "old_after");
    EXPECT_EQ(v0.completion_message, nullptr);
    EXPECT_TRUE(v0.groups.empty());
    EXPECT_EQ(v0.title_key, "pear");

    TaskElementObjByTitle v1 = used_element();
    ASSERT_TRUE(read_body(v1, Record().byte(1).i32(0).raw(v1_fields).raw(title_part).bytes()));
    EXPECT_EQ(v1.id.str(), "id1");
    EXPECT_TRUE(v1.availability_conditions.empty());
    EXPECT_EQ(v1.dialog_before_appear, "before");
    EXPECT_EQ(v1.dialog_after_disappear, "after");
    EXPECT_EQ(v1.completion_message, nullptr);
    EXPECT_TRUE(v1.groups.empty());

    TaskElementObjByTitle v2 = used_element();
    ASSERT_TRUE(read_body(
        v2, Record().byte(2).i32(0).raw(v1_fields).raw(message_ref).raw(title_part).bytes()));
    ASSERT_NE(v2.completion_message, nullptr);
    EXPECT_EQ(v2.completion_message->obj_for_image_id.str(), "lamp");
    EXPECT_EQ(v2.completion_message->image_shift, (zorva::math::Point2<int>(3, 4)));
    EXPECT_TRUE(v2.groups.empty());

    // Eight zero bytes are a null message: no class name, body or counts follow, and the group
    // count is next. The groups stand as g1, g0, so keeping the record's order and sorting by text
    // would give different results.
    const std::string v3_bytes = Record()
                                     .byte(3)
                                     .i32(0)
                                     .raw(v1_fields)
                                     .raw(std::string(8, '\0'))
                                     .i32(2)
                                     .str("g1")
                                     .str("g0")
                                     .raw(title_part)
                                     .bytes();
    TaskElementObjByTitle v3 = used_element();
    ASSERT_TRUE(read_body(v3, v3_bytes));
    EXPECT_EQ(v3.completion_message, nullptr);
    ASSERT_EQ(v3.groups.size(), 2u);
    EXPECT_EQ(v3.groups.begin()->str(), "g0");
    // Written back, the groups come in the order of their texts.
    EXPECT_EQ(body(v3), Record()
                            .byte(3)
                            .i32(0)
                            .raw(v1_fields)
                            .raw(std::string(8, '\0'))
                            .i32(2)
                            .str("g0")
                            .str("g1")
                            .raw(title_part)
                            .bytes());
}

TEST_F(TaskElementRecordTest, ElementsSharingAConditionAndAMessageStillShareThem) {
    auto condition = std::make_shared<ConditionByTaskElementProgress>();
    condition->task_element_id = zorva::BasicStrDup("first");
    auto message = std::make_shared<GameMessage>();
    message->image_file_path = "shared.png";
    auto a = std::make_shared<TaskElementObjByTitle>();
    auto b = std::make_shared<TaskElementObjByTitle>();
    // Both elements hold the very same two objects, so the second element's references have to
    // lead back to objects the first one already brought in.
    for (const auto& element : {a, b}) {
        element->availability_conditions = {condition};
        element->completion_message = message;
    }
    zorva::io::MemBuf buffer;
    {
        zorva::io::OStream out(&buffer);
        // The static type is the base class on the writing and the reading side, so the reader can
        // learn the real kind only from the record.
        out << std::shared_ptr<TaskElementBase>(a) << std::shared_ptr<TaskElementBase>(b);
    }
    std::shared_ptr<TaskElementBase> back_a;
    std::shared_ptr<TaskElementBase> back_b;
    {
        zorva::io::IStream in(&buffer);
        in >> back_a >> back_b;
        ASSERT_TRUE(in.good());
    }
    ASSERT_NE(back_a, back_b);
    ASSERT_EQ(back_a->availability_conditions.size(), 1u);
    EXPECT_EQ(back_a->availability_conditions[0], back_b->availability_conditions[0]);
    EXPECT_EQ(back_a->completion_message, back_b->completion_message);
    // The two owners are the two elements. A higher count would mean that something left from the
    // reading, which is over by now, still holds the object.
    EXPECT_EQ(back_a->availability_conditions[0].use_count(), 2);
    EXPECT_EQ(back_a->completion_message.use_count(), 2);
    EXPECT_EQ(back_a->completion_message->image_file_path, "shared.png");
}

// Texts pooled in the order opposite to their text order, so that an order by pool address would
// write them the other way round.
TEST_F(TaskElementRecordTest, GroupsKeepTheOrderOfTheirTextsWhateverTheirPooling) {
    std::string first;
    std::string second;
    // Which of two texts gets the lower pool address is not under the test's control, so new pairs
    // are tried until one fits. Attempt 0 pools "b_record_test_0", then "a_record_test_0"; if the
    // "b" text has the lower address, the "a" text becomes first and the loop ends.
    for (int attempt = 0; attempt < 64 && first.empty(); ++attempt) {
        const std::string suffix = "_record_test_" + std::to_string(attempt);
        zorva::BasicStrDup late("b" + suffix); // pooled first
        zorva::BasicStrDup early("a" + suffix);
        // The built-in < on pointers to unrelated objects has no specified result; std::less
        // guarantees a total order.
        if (std::less<const std::string*>()(late.pooled(), early.pooled())) {
            first = early.str();
            second = late.str();
        }
    }
    ASSERT_FALSE(first.empty()) << "no pair pooled against its text order";
    TaskElementObjByTitle element;
    element.groups = {zorva::BasicStrDup(second), zorva::BasicStrDup(first)};
    const std::string once = body(element);
    EXPECT_EQ(body(element), once);
    // The two texts must stand side by side in the record, the smaller one first, although the
    // element was given them the other way round.
    EXPECT_NE(once.find(Record().str(first).str(second).bytes()), std::string::npos);
    zorva::lumo::xml::Node written;
    element.write_xml(written);
    EXPECT_EQ(written.attributes.at("group_0_id"), zorva::to_wstring(first));
}

// A count far beyond the entries there (the record cut after them): the ones there are kept,
// the stream fails, and no room is reserved for the count.
TEST_F(TaskElementRecordTest, AHugeCountKeepsTheEntriesThereAndFails) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<TaskElementBase>(bool)> make; // with two entries or none
        // Offset of the list's four-byte count from the start of the record, where the version
        // byte is 0.
        std::size_t count_at;
        std::function<std::size_t(const TaskElementBase&)> size;
    };
    // Version byte 1, i32 4, empty id 4, condition count 4, two empty dialogs 8, null message 8,
    // group count 4: 33 bytes. The condition count is therefore at 1 + 4 + 4 = 9 and the group
    // count at 33 - 4 = 29. A change to the common layout moves all of these offsets.
    constexpr std::size_t k_common = 33; // a bare common part without conditions and groups
    const Case cases[] = {
        {"conditions",
         [](bool filled) {
             auto element = std::make_shared<TaskElementObjByTitle>();
             if (filled)
                 element->availability_conditions = {
                     std::make_shared<ConditionByTaskElementProgress>(),
                     std::make_shared<ConditionByTaskElementProgress>()};
             return element;
         },
         9, [](const TaskElementBase& e) { return e.availability_conditions.size(); }},
        {"groups",
         [](bool filled) {
             auto element = std::make_shared<TaskElementObjByTitle>();
             if (filled)
                 element->groups = {zorva::BasicStrDup("g1"), zorva::BasicStrDup("g2")};
             return element;
         },
         29, [](const TaskElementBase& e) { return e.groups.size(); }},
        {"items",
         [](bool filled) {
             auto element = std::make_shared<TaskElementPlaceObjects>();
             if (filled)
                 element->items = {{zorva::BasicStrDup("a"), zorva::BasicStrDup("b")},
                                   {zorva::BasicStrDup("c"), zorva::BasicStrDup("d")}};
             return element;
         },
         k_common + 1,
         [](const TaskElementBase& e) {
             // The cast relies on make in the same row having built this kind; the two lambdas
             // have to be changed together.
             return static_cast<const TaskElementPlaceObjects&>(e).items.size();
         }},
        {"members",
         [](bool filled) {
             auto element = std::make_shared<TaskElementGroupElements>();
             if (filled)
                 element->elements = {std::make_shared<TaskElementObjByTitle>(),
                                      std::make_shared<TaskElementObjByTitle>()};
             return element;
         },
         k_common + 9,
         [](const TaskElementBase& e) {
             return static_cast<const TaskElementGroupElements&>(e).elements.size();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = body(*c.make(true));
        // The count takes four bytes whether it says two or none, so the difference in size is
        // exactly the bytes of the two entries.
        const std::size_t entries = bytes.size() - body(*c.make(false)).size();
        // Guards the offset: if the layout moves, the test stops here instead of overwriting some
        // other field.
        ASSERT_EQ(bytes.substr(c.count_at, 4), Record().i32(2).bytes());
        bytes.replace(c.count_at, 4, Record().i32(0x7FFFFFFF).bytes());
        // Nothing is left behind the second entry, neither the rest of the common part nor the
        // element's own, so the attempt at a third entry meets the end of the record.
        bytes.resize(c.count_at + 4 + entries);
        std::shared_ptr<TaskElementBase> back = c.make(false);
        EXPECT_FALSE(read_body(*back, bytes));
        // Both entries survive although the read as a whole has failed, so a false result does not
        // mean an untouched element.
        EXPECT_EQ(c.size(*back), 2u);
    }
}

TEST_F(TaskElementRecordTest, AMemberReferringBackToItsGroupIsDropped) {
    auto group = std::make_shared<TaskElementGroupElements>();
    auto member = std::make_shared<TaskElementObjByTitle>();
    // The group owns itself through this list. Until the list is cleared its use count cannot
    // reach zero, and the group would never be freed.
    group->elements = {member, group};
    zorva::io::MemBuf buffer;
    {
        zorva::io::OStream out(&buffer);
        out << std::shared_ptr<TaskElementBase>(group);
    }
    group->elements.clear(); // the cycle made for the record goes
    std::shared_ptr<TaskElementBase> back;
    {
        zorva::io::IStream in(&buffer);
        in >> back;
        // Dropping the member is not a read error: the stream stays good and only the log tells of
        // it.
        EXPECT_TRUE(in.good());
    }
    auto* read = dynamic_cast<TaskElementGroupElements*>(back.get());
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->elements.size(), 1u);
    EXPECT_NE(read->elements[0], back);
    // One owner is the local pointer. A second one would be the group's own list, and so a group
    // that is never freed.
    EXPECT_EQ(back.use_count(), 1);
    EXPECT_EQ(expects(), Lines{"element != this"});
}

// A group never holds a null member (every user walks the members without looking), and the
// writer never writes one: a record with an empty member reference is damaged.
TEST_F(TaskElementRecordTest, ARecordWithAnEmptyMemberReferenceIsRefused) {
    TaskElementGroupElements group;
    // The null comes first, with a usable member behind it, so the read meets the damage before
    // any good entry.
    group.elements = {nullptr, std::make_shared<TaskElementObjByTitle>()};
    TaskElementGroupElements back;
    EXPECT_FALSE(read_body(back, body(group)));
    // Whether any member is kept is left open; an empty list passes as well.
    for (const auto& member : back.elements)
        EXPECT_NE(member, nullptr);
}

TEST_F(TaskElementRecordTest, AMemberReferringBackToAnOuterGroupIsDropped) {
    auto outer = std::make_shared<TaskElementGroupElements>();
    auto inner = std::make_shared<TaskElementGroupElements>();
    inner->elements = {outer};
    outer->elements = {inner};
    zorva::io::MemBuf buffer;
    {
        zorva::io::OStream out(&buffer);
        out << std::shared_ptr<TaskElementBase>(outer);
    }
    // Clearing one side is enough to break the cycle: outer still owns inner, but inner no longer
    // owns outer.
    inner->elements.clear();
    std::shared_ptr<TaskElementBase> back;
    {
        zorva::io::IStream in(&buffer);
        in >> back;
    }
    auto& read = dynamic_cast<TaskElementGroupElements&>(*back);
    ASSERT_EQ(read.elements.size(), 1u);
    // The inner group itself is kept and only its reference to the outer one goes, so the cycle is
    // cut at its closing link.
    EXPECT_TRUE(dynamic_cast<TaskElementGroupElements&>(*read.elements[0]).elements.empty());
    EXPECT_EQ(back.use_count(), 1);
}

} // namespace

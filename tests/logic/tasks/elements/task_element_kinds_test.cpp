/*
 * Tests the kinds of task element one by one through their two storage forms, XML and binary
 * records. An element is usually made from an XML node or a fixture file, its fields are checked,
 * and it is then written back as XML or passed through body() and read_body() into a fresh object.
 * Bad input is mostly reported and replaced by a default instead of rejected, so many tests check
 * both the resulting value and the messages. These accumulate within a test, which is why
 * expects_after() is given the count seen before a step.
 */
#include "logic/tasks/tasks_fixture.h"

#include "logic/game/reactions/GameMessage.h"
#include "logic/tasks/elements/TaskElementChangeObjState.h"
#include "logic/tasks/elements/TaskElementCompoundComplete.h"
#include "logic/tasks/elements/TaskElementGroupElements.h"
#include "logic/tasks/elements/TaskElementObjByImage.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/elements/TaskElementObjsByKeys.h"
#include "logic/tasks/elements/TaskElementPlaceObjects.h"
#include "zorva/io/streams/str_dup_stream.h"

#include <gtest/gtest.h>

namespace {

using namespace zorva::game::logic;
using tasks_test::Record;
using Lines = std::vector<std::string>;
using V2 = zorva::math::Vector2<float>;

class TaskElementKindsTest : public tasks_test::TasksTest {
protected:
    // The type attribute in the text decides what is created, so T must match it: a mismatch
    // records a failure and returns null, and callers use the result without a further check.
    // Ownership passes from the base pointer to the typed one by release().
    template <class T>
    std::unique_ptr<T> read(const std::string& text) {
        std::unique_ptr<TaskElementBase> element = create_task_element_from_xml(*node(text));
        EXPECT_NE(dynamic_cast<T*>(element.get()), nullptr);
        return std::unique_ptr<T>(dynamic_cast<T*>(element.release()));
    }
    template <class T>
    std::unique_ptr<T> read_fixture(const std::string& name) {
        std::unique_ptr<TaskElementBase> element = create_task_element_from_xml(*fixture(name));
        EXPECT_NE(dynamic_cast<T*>(element.get()), nullptr);
        return std::unique_ptr<T>(dynamic_cast<T*>(element.release()));
    }
    // Writes the whole element into a fresh node on each call, so checks made while writing add
    // their messages each time. The "(none)" result tells an absent attribute from one written
    // empty.
    static std::wstring written(const TaskElementBase& element, const std::string& name) {
        zorva::lumo::xml::Node node;
        element.write_xml(node);
        auto found = node.attributes.find(name);
        return found == node.attributes.end() ? L"(none)" : found->second;
    }
};

TEST_F(TaskElementKindsTest, ByImageWithoutARepresentation) {
    auto element = read<TaskElementObjByImage>("<e type=\"obj_by_image\"/>");
    // The failed lookup leaves 4, a value that has no name. Writing it therefore produces an empty
    // attribute and a second message, instead of leaving the attribute out.
    EXPECT_EQ(element->representation_type, 4);
    EXPECT_EQ(expects(), Lines{"Not exists enum string = "});
    EXPECT_EQ(written(*element, "representation_type"), L"");
    EXPECT_EQ(expects_after(1), Lines{"Not exists enum value = 4"});

    auto icon = read_fixture<TaskElementObjByImage>("obj_by_image.xml");
    EXPECT_EQ(icon->representation_type, 1);
    EXPECT_EQ(icon->presentation_data_id.str(), "vase_p");
    EXPECT_EQ(icon->dump(),
              "id = \"img\"  type = \"obj_by_image\"  presentation_data_id = \"vase_p\"");
}

TEST_F(TaskElementKindsTest, ByImageKeepsItsRotationOutOfTheXml) {
    auto element = read<TaskElementObjByImage>(
        "<e type=\"obj_by_image\" representation_type=\"part\" representation_angle=\"90\"/>");
    // The 90 from the XML is reported and dropped, so the angle stays 0.
    EXPECT_EQ(element->representation_angle, 0.0f);
    EXPECT_EQ(expects(), Lines{"!xml_node.attribute(\"representation_angle\")"});

    // Set directly because the XML does not supply a rotation; the binary record does carry all
    // three fields.
    element->representation_angle = 90.0f;
    element->representation_reflected_hor = true;
    element->representation_reflected_ver = true;
    TaskElementObjByImage back;
    ASSERT_TRUE(read_body(back, body(*element)));
    EXPECT_EQ(back.representation_type, 2);
    EXPECT_EQ(back.representation_angle, 90.0f);
    EXPECT_TRUE(back.representation_reflected_hor);
    EXPECT_TRUE(back.representation_reflected_ver);

    zorva::lumo::xml::Node node;
    back.write_xml(node);
    // Writing XML reports each of the three fields that is not neutral, leaves the angle out and
    // still writes the rest of the element.
    EXPECT_EQ(expects_after(1),
              (Lines{"representation_angle == 0", "representation_reflected_hor == false",
                     "representation_reflected_ver == false"}));
    EXPECT_EQ(node.attributes.count("representation_angle"), 0u);
    EXPECT_EQ(node.attributes.at("representation_type"), L"part");
}

TEST_F(TaskElementKindsTest, ByKeys) {
    auto element = read_fixture<TaskElementObjsByKeys>("objs_by_keys.xml");
    // The count of objects is independent of the number of keys: this fixture asks for 3 objects
    // and names 2 keys, written as key0 and key1.
    EXPECT_EQ(element->num, 3u);
    EXPECT_EQ(element->keys.size(), 2u);
    EXPECT_TRUE(expects().empty());
    EXPECT_EQ(written(*element, "num"), L"3");
    EXPECT_EQ(written(*element, "key1"), L"round");

    auto no_num = read<TaskElementObjsByKeys>(
        "<task_element type=\"objs_by_keys\" title_skin_path=\"t\" key0=\"red\"/>");
    // A missing count becomes 0 and is reported as an absent attribute; the element is still
    // created.
    EXPECT_EQ(no_num->num, 0u);
    EXPECT_EQ(expects(),
              Lines{"У xml_node (name = \"task_element\") нет атрибута с attr_name = \"num\""});

    // Marks the messages seen so far, so that the comparisons below cover only those added by
    // later steps.
    const std::size_t before = expects().size();
    auto empty = read<TaskElementObjsByKeys>("<e type=\"objs_by_keys\" num=\"1\"/>");
    EXPECT_EQ(expects_after(before), (Lines{"!title_skin_path.empty()", "!keys.empty()"}));

    // A binary record checks the same after it is read.
    TaskElementObjsByKeys back;
    // read_body() succeeds although the content fails both checks: they report, they do not reject
    // the record.
    ASSERT_TRUE(read_body(back, body(*empty)));
    EXPECT_EQ(expects_after(before + 2), (Lines{"!title_skin_path.empty()", "!keys.empty()"}));
    TaskElementObjsByKeys full;
    ASSERT_TRUE(read_body(full, body(*element)));
    EXPECT_EQ(full.keys, element->keys);
    EXPECT_EQ(full.num, 3u);
    EXPECT_EQ(full.title_skin_path, "red_things");
}

// A negative count would make an element nobody can complete; a huge one is kept in range.
TEST_F(TaskElementKindsTest, ByKeysCountsOutOfRange) {
    auto negative = read<TaskElementObjsByKeys>(
        "<e type=\"objs_by_keys\" title_skin_path=\"t\" key0=\"k\" num=\"-1\"/>");
    // The -1 is replaced by 0 with a message.
    EXPECT_EQ(negative->num, 0u);
    EXPECT_EQ(expects(), Lines{"num >= 0"});
    auto huge = read<TaskElementObjsByKeys>(
        "<e type=\"objs_by_keys\" title_skin_path=\"t\" key0=\"k\" num=\"99999999999\"/>");
    // 99999999999 does not fit a signed 32-bit integer and is held at the largest one.
    EXPECT_EQ(huge->num, 2147483647u);
}

TEST_F(TaskElementKindsTest, CompoundComplete) {
    // A fresh element starts at 3, so the 0 found next shows that the fixture's value, "contour",
    // was really read.
    EXPECT_EQ(TaskElementCompoundComplete().item_representation_type, 3);
    auto element = read_fixture<TaskElementCompoundComplete>("compound_complete.xml");
    EXPECT_EQ(element->item_representation_type, 0);
    EXPECT_TRUE(element->draw_items);
    EXPECT_FLOAT_EQ(element->item_0_angle, 45.678f);
    // The XML form rounds to two decimals: 45.678 is written as 45.68, and the element reread
    // below has 45.68, so a trip through XML loses precision.
    EXPECT_EQ(written(*element, "item_0_angle"), L"45.68");
    EXPECT_EQ(written(*element, "items_dangle"), L"-10.00");
    EXPECT_EQ(written(*element, "item_representation_type"), L"contour");
    EXPECT_EQ(written(*element, "draw_items"), L"true");
    EXPECT_TRUE(expects().empty());

    zorva::lumo::xml::Node again;
    element->write_xml(again);
    TaskElementCompoundComplete reread;
    reread.read_xml(again);
    EXPECT_FLOAT_EQ(reread.item_0_angle, 45.68f);

    struct Case {
        const char* text;
        bool value;
    };
    // A number other than 0, even a negative one, and the word "true" switch the flag on; "yes" is
    // not recognised and gives false like "false".
    for (const Case& c : {Case{"1", true}, Case{"yes", false}, Case{"false", false},
                          Case{"true", true}, Case{"-2", true}}) {
        SCOPED_TRACE(c.text);
        auto flag = read<TaskElementCompoundComplete>(
            std::string("<e type=\"compound_complete\" draw_items=\"") + c.text + "\"/>");
        EXPECT_EQ(flag->draw_items, c.value);
    }

    TaskElementCompoundComplete back;
    ASSERT_TRUE(read_body(back, body(*element)));
    EXPECT_EQ(back.presentation_data_id.str(), "clock_p");
    EXPECT_TRUE(back.draw_items);
    EXPECT_EQ(back.item_representation_type, 0);
    // Compared exactly, unlike the XML trip above, because the record keeps the float unrounded.
    EXPECT_EQ(back.item_0_angle, element->item_0_angle);
    EXPECT_EQ(back.items_dangle, -10.0f);
}

TEST_F(TaskElementKindsTest, PlaceObjects) {
    auto element = read_fixture<TaskElementPlaceObjects>("place_objects.xml");
    ASSERT_EQ(element->items.size(), 2u);
    EXPECT_EQ(element->items[1].obj_moving_data_id.str(), "fork");
    // An incomplete item in the fixture is reported, and reading goes on to give the two items
    // checked above.
    EXPECT_EQ(expects(), Lines{"obj_appear && obj_moving"});
    EXPECT_EQ(element->dump(), "id = \"table\"  type = \"place_objects\"");

    TaskElementPlaceObjects back;
    ASSERT_TRUE(read_body(back, body(*element)));
    EXPECT_EQ(back.items, element->items);
    zorva::lumo::xml::Node node;
    element->write_xml(node);
    // Each item becomes a child node of its own, in the order of the items.
    ASSERT_EQ(node.children.size(), 2u);
    EXPECT_EQ(node.children[0]->attributes.at("obj_appear"), L"plate_on_table");

    auto none = read<TaskElementPlaceObjects>("<e type=\"place_objects\"/>");
    EXPECT_TRUE(none->items.empty());
    // An element without items is still created and only reported.
    EXPECT_EQ(expects_after(1), Lines{"!items.empty()"});
    TaskElementObjByTitle common;
    // The type is part of the data common to all kinds, so it has to be set for the common bytes
    // to match those of a place_objects element.
    common.type = k_place_objects;
    // The title element's own part takes the last 5 bytes; cutting them off leaves the common
    // part.
    const std::string common_part = body(common).substr(0, body(common).size() - 5);
    // An empty element adds five zero bytes of its own to that common part.
    EXPECT_EQ(body(TaskElementPlaceObjects()), common_part + std::string(5, '\0'));
}

TEST_F(TaskElementKindsTest, GroupPlacements) {
    struct Case {
        const char* attributes;
        bool by_angle;
        bool by_y;
        // Set when neither or both of the placements are given, since exactly one of them is
        // expected.
        bool exclusive_logged;
    };
    // A placement by angle needs both of its attributes: the first case has item_0_angle alone and
    // counts as no placement. With both placements present, both stay inited and the conflict is
    // only reported.
    const Case cases[] = {
        {"item_0_angle=\"10\"", false, false, true},
        {"item_0_angle=\"10\" items_dangle=\"5\"", true, false, false},
        {"item_0_y=\"1\" items_dy=\"2\" items_positions_scale=\"1;1\"", false, true, false},
        {"item_0_angle=\"10\" items_dangle=\"5\" item_0_y=\"1\" items_dy=\"2\" "
         "items_positions_scale=\"1;1\"",
         true, true, true},
        {"", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        const std::size_t before = expects().size();
        // A fresh group for each case, with one child so that the check for an empty element list
        // adds no message to the comparison.
        TaskElementGroupElements group;
        group.read_xml(*node(std::string("<e type=\"group_elements\" ") + c.attributes +
                             "><task_element type=\"obj_by_title\"/></e>"));
        EXPECT_EQ(group.items_placement_by_angle.inited, c.by_angle);
        EXPECT_EQ(group.items_placement_by_y.inited, c.by_y);
        EXPECT_EQ(expects_after(before),
                  c.exclusive_logged
                      ? Lines{"items_placement_by_angle.inited ^ items_placement_by_y.inited"}
                      : Lines{});
    }
}

TEST_F(TaskElementKindsTest, GroupVectors) {
    EXPECT_EQ(TaskElementGroupElements().items_placement_by_y.items_positions_scale, V2(1, 1));
    TaskElementGroupElements group;
    group.read_xml(*node("<e type=\"group_elements\" item_0_y=\"1\" items_dy=\"2\">"
                         "<task_element type=\"obj_by_title\"/></e>"));
    // The absent scale overwrites the initial (1, 1) with (0, 0) and is reported as an unreadable
    // vector, whereas the absent shift gives (0, 0) without a message. No message about the
    // placements appears, so the placement by y counts as given even without a scale.
    EXPECT_EQ(group.items_placement_by_y.items_positions_scale, V2(0, 0));
    EXPECT_EQ(group.items_drawer_shift, V2(0, 0));
    EXPECT_EQ(expects(), Lines{"incorrect string for Vector2F: "});

    struct Case {
        const char* shift;
        V2 value;
        bool logged;
    };
    // One number fills x, leaves y at 0 and is reported: "5" gives (5, 0). Two numbers separated
    // by a semicolon are read without a message.
    for (const Case& c : {Case{"5", V2(5, 0), true}, Case{"5;7", V2(5, 7), false}}) {
        SCOPED_TRACE(c.shift);
        const std::size_t before = expects().size();
        // The group is reused on purpose of the comparison: it had a placement by y from the first
        // read and now gets one by angle. As no conflict is reported, reading resets the placement
        // whose attributes are absent.
        group.read_xml(*node(std::string("<e type=\"group_elements\" items_drawer_shift=\"") +
                             c.shift +
                             "\" item_0_angle=\"1\" items_dangle=\"1\">"
                             "<task_element type=\"obj_by_title\"/></e>"));
        EXPECT_EQ(group.items_drawer_shift, c.value);
        EXPECT_EQ(expects_after(before),
                  c.logged ? Lines{std::string("incorrect string for Vector2F: ") + c.shift}
                           : Lines{});
    }
}

TEST_F(TaskElementKindsTest, GroupWithANestedGroup) {
    auto group = read_fixture<TaskElementGroupElements>("group_elements.xml");
    ASSERT_EQ(group->elements.size(), 2u);
    EXPECT_EQ(group->elements[1]->type, k_group_elements);
    // The message says that one of the elements of this group is itself a group, and it embeds the
    // dump() of the outer one. The nested group is reported but kept.
    EXPECT_EQ(expects(), Lines{"У элемента задания (id = \"box\"  type = \"group_elements\""
                               "  title_skin_path = \"box_title\"  base_obj_data_id = \"box_obj\")"
                               " один из элементов task_element_group_elements"});
    EXPECT_EQ(group->items_drawer_shift, V2(5, 7));
    EXPECT_FLOAT_EQ(group->items_placement_by_angle.items_dangle, 15.5f);
    auto& inner = static_cast<TaskElementGroupElements&>(*group->elements[1]);
    EXPECT_EQ(inner.items_placement_by_y.items_positions_scale, V2(2, 3));

    zorva::lumo::xml::Node node;
    group->write_xml(node);
    // Vectors are written with a space after the semicolon and without decimals here, while single
    // floats get two decimals.
    EXPECT_EQ(node.attributes.at("items_drawer_shift"), L"5; 7");
    EXPECT_EQ(node.attributes.at("items_dangle"), L"15.50");
    EXPECT_EQ(node.attributes.at("hide_base_obj_and_appear_with_task_element"), L"false");
    // The outer group is placed by angle, and the attributes of the unused placement by y are left
    // out.
    EXPECT_EQ(node.attributes.count("item_0_y"), 0u);
    ASSERT_EQ(node.children.size(), 2u);
    EXPECT_EQ(node.children[1]->name, "task_element");
    EXPECT_EQ(node.children[1]->attributes.at("items_positions_scale"), L"2; 3");
    EXPECT_EQ(node.children[1]->children.size(), 1u);

    TaskElementGroupElements empty;
    // The fixture's node() needs this-> because the local variable node hides it. The child has no
    // type, so no element is made from it: the null is reported and not added, which leaves the
    // list empty and causes the second message.
    empty.read_xml(*this->node("<e type=\"group_elements\" item_0_angle=\"1\" items_dangle=\"1\">"
                               "<task_element/></e>"));
    EXPECT_EQ(expects_after(1), (Lines{"element", "!elements.empty()"}));
}

TEST_F(TaskElementKindsTest, GroupRecords) {
    auto group = read_fixture<TaskElementGroupElements>("group_elements.xml");
    // Changed from the fixture's false, so that finding true after the trip shows that the record
    // carries the flag.
    group->hide_base_obj_and_appear_with_task_element = true;
    TaskElementGroupElements back;
    ASSERT_TRUE(read_body(back, body(*group)));
    EXPECT_EQ(back.title_skin_path, "box_title");
    EXPECT_EQ(back.base_obj_data_id.str(), "box_obj");
    EXPECT_EQ(back.items_drawer_shift, V2(5, 7));
    EXPECT_TRUE(back.hide_base_obj_and_appear_with_task_element);
    EXPECT_EQ(back.items_placement_by_angle, group->items_placement_by_angle);
    EXPECT_EQ(back.items_placement_by_y, group->items_placement_by_y);
    ASSERT_EQ(back.elements.size(), 2u);
    // The nested group is stored inside the outer record; comparing the dumps checks that it comes
    // back as the same kind with the same identifying fields.
    EXPECT_EQ(back.elements[1]->dump(), group->elements[1]->dump());

    // Version 0 has no shift: a fresh group keeps (0, 0).
    const std::string common_part = body(TaskElementObjByTitle()).substr(0, 33);
    const std::string v0 = Record()
                               .raw(common_part)
                               .byte(0)
                               .str("t")
                               .str("b")
                               .i32(0)
                               .byte(1)
                               .byte(0)
                               .byte(1)
                               .f32(3)
                               .f32(4)
                               .byte(0)
                               .byte(0)
                               .f32(0)
                               .f32(0)
                               .f32(1)
                               .f32(1)
                               .bytes();
    TaskElementGroupElements old;
    ASSERT_TRUE(read_body(old, v0));
    EXPECT_EQ(old.items_drawer_shift, V2(0, 0));
    EXPECT_TRUE(old.hide_base_obj_and_appear_with_task_element);
    EXPECT_TRUE(old.items_placement_by_angle.inited);
    // The angle placement takes the floats 3 and 4 of the record, in that order, so the step is 4.
    EXPECT_EQ(old.items_placement_by_angle.items_dangle, 4.0f);
    EXPECT_EQ(old.title_skin_path, "t");
}

TEST_F(TaskElementKindsTest, ChangeObjState) {
    auto element = read_fixture<TaskElementChangeObjState>("change_obj_state.xml");
    EXPECT_EQ(element->state_src, 2);
    EXPECT_EQ(element->state_dst, 3);
    EXPECT_TRUE(expects().empty());
    zorva::lumo::xml::Node node;
    element->write_xml(node);
    // Holds only the attributes particular to this kind and looks them up by name, because the
    // node also contains those common to all elements.
    const std::map<std::string, std::wstring> own = {
        {"title_skin_path", L"open_door"},
        {"obj_data_id", L"door_obj"},
        {"state_src", L"2"},
        {"state_dst", L"3"},
        {"mini_game_type", L"lock"},
        {"mini_game_id", L"lock_1"},
        {"cursor_id", L"hand"},
        {"mini_game_start_sound_file_path", L"sounds/lock.ogg"},
    };
    for (const auto& [name, value] : own)
        EXPECT_EQ(node.attributes.at(name), value) << name;
    EXPECT_EQ(element->dump(), "id = \"door\"  type = \"change_obj_state\""
                               "  title_skin_path = \"open_door\"  obj_data_id = \"door_obj\"");

    // The record has the cursor before the sound path.
    const std::string own_part = Record()
                                     .byte(0)
                                     .str("open_door")
                                     .str("door_obj")
                                     .i32(2)
                                     .i32(3)
                                     .str("lock")
                                     .str("lock_1")
                                     .str("hand")
                                     .str("sounds/lock.ogg")
                                     .bytes();
    const std::string bytes = body(*element);
    // Guards the subtraction below: sizes are unsigned, so a body shorter than its expected ending
    // would wrap around. Only the ending is compared, since the common part comes before it.
    ASSERT_GE(bytes.size(), own_part.size());
    EXPECT_EQ(bytes.substr(bytes.size() - own_part.size()), own_part);
    TaskElementChangeObjState back;
    ASSERT_TRUE(read_body(back, bytes));
    EXPECT_EQ(back.cursor_id, "hand");
    EXPECT_EQ(back.mini_game_start_sound_file_path, "sounds/lock.ogg");
    EXPECT_EQ(back.mini_game_id.str(), "lock_1");

    auto missing = read<TaskElementChangeObjState>("<task_element type=\"change_obj_state\"/>");
    EXPECT_EQ(missing->state_src, 0);
    // No message had been recorded before this read, so both come from the element without
    // attributes, which is created all the same with its source state at 0.
    EXPECT_EQ(expects().size(), 2u);
}

TEST_F(TaskElementKindsTest, ByTitleRecord) {
    auto element = read_fixture<TaskElementObjByTitle>("obj_by_title.xml");
    TaskElementObjByTitle back;
    ASSERT_TRUE(read_body(back, body(*element)));
    EXPECT_EQ(back.dump(), element->dump());
    // Stops the test before the pointers are dereferenced. The messages are then compared by
    // content, not by address.
    ASSERT_NE(back.completion_message, nullptr);
    EXPECT_EQ(*back.completion_message, *element->completion_message);
    EXPECT_EQ(back.groups, element->groups);
}

} // namespace

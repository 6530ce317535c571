// The necessary objects: the base's XML and record, the task-element infos, and the by-title
// kind's reading, writing, records, data check and score groups.
#include "logic/marking/marking_fixture.h"

#include "lib/containers/IndexedFlags.h"
#include "logic/marking/NecessaryObjectsDifferences.h"
#include "logic/marking/NecessaryObjectsImages.h"
#include "logic/marking/NecessaryObjectsKeys.h"
#include "logic/marking/NecessaryObjectsPairs.h"
#include "logic/marking/NecessaryObjectsTitles.h"
#include "logic/marking/task_element_infos.h"
#include "logic/objects/placement/Place.h"
#include "logic/tasks/elements/TaskElementCompoundComplete.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/io/stream_bytes.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/ref_streams.h"

#include <gtest/gtest.h>

#include <list>
#include <typeinfo>
#include <vector>

namespace {

using namespace zorva::game::logic;
using logic_test::k_marking_fixtures;
using logic_test::k_more;
using logic_test::MarkingTest;
using logic_test::place;
using zorva::BasicStrDup;
using zorva::testing::Bytes;

// The path from the document's root to the node; the XML tests here read and write the kind
// through it.
const std::string k_node = "root/level/play_params/necessary_objects";

// The title keys of the elements, "#" + type for another kind.
std::vector<std::string> titles_of(const NecessaryObjectsTitles& kind) {
    // One entry per element, in order, so a comparison checks count, order and kind together. An
    // element of another class shows as its type number: an objs_by_keys element gives "#2".
    std::vector<std::string> titles;
    for (const auto& element : kind.task_elements) {
        auto by_title = std::dynamic_pointer_cast<TaskElementObjByTitle>(element);
        titles.push_back(by_title ? by_title->title_key : "#" + std::to_string(element->type));
    }
    return titles;
}

// Returned as the base pointer, which is what task_elements holds; the data check test also
// changes the type through it.
std::shared_ptr<TaskElementBase> by_title(const std::string& key) {
    auto element = std::make_shared<TaskElementObjByTitle>();
    element->title_key = key;
    return element;
}

// The record as the kind itself writes it, without the class name that writing through a shared
// pointer adds. The inner scope ends the stream before the buffer is read.
std::string record_of(const NecessaryObjects& kind) {
    zorva::io::MemBuf buffer;
    {
        zorva::io::OStream out(&buffer);
        kind.write(out);
    }
    return zorva::testing::contents(buffer);
}

class NecessaryObjectsTest : public MarkingTest {
protected:
    // The kind read from the necessary_objects node with the attributes and body.
    NecessaryObjectsTitles read_titles(const std::string& attributes, const std::string& body) {
        // Goes through a real file, so the attributes and children pass the same parser as a level
        // description. The document ends with this call, and the kind returned must not depend on
        // it.
        put("kind.xml", "<root><level><play_params><necessary_objects " + attributes + ">" + body +
                            "</necessary_objects></play_params></level></root>");
        const zorva::lumo::xml::XmlNodeReader document("kind.xml");
        NecessaryObjectsTitles kind;
        kind.read_xml(document, k_node);
        return kind;
    }
};

TEST_F(NecessaryObjectsTest, TheBaseReadsBothValuesOrNeither) {
    NecessaryObjectsTitles kind = read_titles("num=\"4\" output_group=\"1\"", "");
    EXPECT_EQ(kind.num, 4);
    EXPECT_EQ(kind.output_group, 1);

    // One value without the other counts as neither: num stays 0 although the node says 4, and the
    // log names the condition that failed.
    NecessaryObjectsTitles half = read_titles("num=\"4\"", "");
    EXPECT_EQ(half.num, 0);
    EXPECT_EQ(half.output_group, 0);
    EXPECT_EQ(m_log.messages(), "EXPECT: num && output_group\n");

    // A fresh capture, so that the message about the half-filled node does not mix with the next
    // one.
    m_log = zorva::testing::LogCapture();
    NecessaryObjectsKeys keys;
    keys.num = 2;
    // An empty document has no such node. The kind keeps what it had, here num 2, and the lack is
    // reported instead of raised.
    keys.read_xml(zorva::lumo::xml::XmlNodeReader(), k_node);
    EXPECT_EQ(keys.num, 2);
    EXPECT_EQ(m_log.messages(), "EXPECT: node\n");

    // Text that is no number reads as 0.
    NecessaryObjectsTitles words = read_titles("num=\"many\" output_group=\"-3\"", "");
    EXPECT_EQ(words.num, 0);
    EXPECT_EQ(words.output_group, -3);
}

TEST_F(NecessaryObjectsTest, TheBaseRecordIsNineBytes) {
    // The by-title kind's own part, with no elements, follows the base's nine bytes.
    const std::string titles_part = record_of(NecessaryObjectsTitles()).substr(9);
    // A version byte 0, then num and output_group at four bytes each: 1 + 4 + 4 = 9. 0xFFFFFFFF is
    // -1 as a signed number.
    const std::string bytes =
        Bytes().text(std::string(1, '\0')).u32(0xFFFFFFFF).u32(2).text(titles_part).str();
    zorva::io::MemBuf buffer;
    zorva::testing::fill(buffer, bytes);
    NecessaryObjectsTitles kind;
    {
        zorva::io::IStream in(&buffer);
        kind.read(in);
        ASSERT_TRUE(in.good());
    }
    // A record keeps -1 as it stands, while reading from XML turns it into the number of elements.
    EXPECT_EQ(kind.num, -1);
    EXPECT_EQ(kind.output_group, 2);
    EXPECT_EQ(record_of(kind), bytes);
}

TEST_F(NecessaryObjectsTest, InfosCountAndFitObjects) {
    // The infos are built from elements that are changed afterwards, and the checks run after the
    // change. An info that merely pointed at its element would see an empty key set, or the cup's
    // title in place of the vase's.
    TaskElementObjsByKeys keys_element;
    keys_element.num = 3;
    keys_element.keys.insert("red");
    keys_element.keys.insert("big");
    const TaskElementObjsByKeysInfo keys_info(manager(), keys_element);
    TaskElementObjByTitle title_element;
    title_element.title_key = "objects/vase";
    const TaskElementObjByTitleInfo title_info(manager(), title_element);
    TaskElementObjByImage image_element;
    // The fixture dropped this presentation from the manager's table, but the vase still lists its
    // name.
    image_element.presentation_data_id = BasicStrDup("vase_gone");
    const TaskElementObjByImageInfo image_info(manager(), image_element);
    // The element may go: the infos keep what they need.
    keys_element.keys.clear();
    title_element.title_key = "objects/cup";

    // Compiles only if each info can stand as a TaskElementTakeObjs, the common form through which
    // they are used.
    const std::vector<const TaskElementTakeObjs*> infos = {&keys_info, &title_info, &image_info};
    // The keys element asks for as many objects as its num, 3; a title or an image stands for one
    // object.
    EXPECT_EQ(keys_info.objs_num(), 3u);
    EXPECT_EQ(title_info.objs_num(), 1u);
    EXPECT_EQ(image_info.objs_num(), 1u);
    // The element names two keys, red and big; the cup fits them and the vase does not.
    EXPECT_TRUE(keys_info.obj_fits(*obj("cup")));
    EXPECT_FALSE(keys_info.obj_fits(*obj("vase")));
    EXPECT_TRUE(title_info.obj_fits(*obj("vase")));
    EXPECT_FALSE(title_info.obj_fits(*obj("cup")));
    // The picture is looked for among the names, known to the manager or not.
    EXPECT_TRUE(image_info.obj_fits(*obj("vase")));
    EXPECT_FALSE(image_info.obj_fits(*obj("cup")));
    EXPECT_EQ(infos.size(), 3u);
}

TEST_F(NecessaryObjectsTest, TitlesListAttributesThenObjChildrenThenTaskElements) {
    const zorva::lumo::xml::XmlNodeReader park(k_marking_fixtures + "/park.xml");
    NecessaryObjectsTitles kind;
    kind.read_xml(park, k_node);
    EXPECT_EQ(kind.num, 3);
    // The cup appears twice and both entries stay: the list is what has to be found, not a set of
    // titles.
    EXPECT_EQ(titles_of(kind),
              (std::vector<std::string>{"objects/cup", "objects/vase", "objects/cup"}));

    // The numbered attributes stop at the first gap: obj0 gives "a", and obj2 is not reached
    // because there is no obj1. The obj child without a title_key is passed over. "t" comes after
    // "o" although its node stands first, because obj children are read before task elements.
    NecessaryObjectsTitles mixed =
        read_titles("num=\"-1\" output_group=\"0\" obj0=\"a\" obj2=\"c\"",
                    "<task_element type=\"obj_by_title\" title_key=\"t\"/>"
                    "<obj title_key=\"o\" score_group=\"1\"/><obj score_group=\"2\"/>"
                    "<task_element type=\"objs_by_keys\" num=\"1\" key0=\"red\" "
                    "title_skin_path=\"reds\"/>");
    EXPECT_EQ(titles_of(mixed), (std::vector<std::string>{"a", "o", "t", "#2"}));
    // The attribute says -1, which stands for all of them: a, o, t and the keys element make 4.
    EXPECT_EQ(mixed.num, 4);
}

TEST_F(NecessaryObjectsTest, TitlesWrittenToXmlReadBackAsTaskElements) {
    NecessaryObjectsTitles kind =
        read_titles("num=\"2\" output_group=\"1\" obj0=\"a\"", "<obj title_key=\"b\"/>");
    // The document starts empty, so write_xml has to create each node on the way to k_node.
    zorva::lumo::xml::XmlNodeReader document;
    kind.write_xml(document, k_node);
    const zorva::lumo::xml::NodePtr node = document.find_node(k_node);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->attributes.at("num"), L"2");
    EXPECT_EQ(node->attributes.at("output_group"), L"1");
    // The older forms are not written again: what came from an attribute and from an obj child
    // leaves as two task_element nodes, in the same order.
    EXPECT_EQ(node->attributes.count("obj0"), 0u);
    ASSERT_EQ(node->children.size(), 2u);
    for (const auto& child : node->children)
        EXPECT_EQ(child->name, "task_element");

    NecessaryObjectsTitles back;
    back.read_xml(document, k_node);
    EXPECT_EQ(titles_of(back), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(back.num, 2);
    EXPECT_EQ(back.output_group, 1);
}

TEST_F(NecessaryObjectsTest, TitlesRecordsOfBothVersions) {
    // Version 0: title keys, the count behind the -2 marker.
    const std::string old = Bytes()
                                .text(std::string(1, '\0'))
                                .u32(3)
                                .u32(0)
                                .text(std::string(1, '\0'))
                                .u32(0xFFFFFFFE)
                                .u32(3)
                                .name("x")
                                .name("y")
                                .name("z")
                                .str();
    zorva::io::MemBuf buffer;
    zorva::testing::fill(buffer, old);
    NecessaryObjectsTitles kind;
    {
        zorva::io::IStream in(&buffer);
        kind.read(in);
        ASSERT_TRUE(in.good());
    }
    EXPECT_EQ(kind.num, 3);
    EXPECT_EQ(titles_of(kind), (std::vector<std::string>{"x", "y", "z"}));

    // Version 1 holds the elements; the round trip keeps them and the base values.
    kind.num = -1;
    // Elements read from the old form are written in the new one: the tenth byte, right after the
    // base's nine, is now version 1.
    const std::string bytes = record_of(kind);
    EXPECT_EQ(
        bytes.substr(0, 10),
        Bytes().text(std::string(1, '\0')).u32(0xFFFFFFFF).u32(0).text(std::string(1, '\1')).str());
    zorva::io::MemBuf again;
    zorva::testing::fill(again, bytes);
    NecessaryObjectsTitles back;
    {
        zorva::io::IStream in(&again);
        back.read(in);
        ASSERT_TRUE(in.good());
    }
    EXPECT_EQ(back.num, -1);
    EXPECT_EQ(titles_of(back), (std::vector<std::string>{"x", "y", "z"}));
    // The second record equals the first, so the round trip loses nothing that is written.
    EXPECT_EQ(record_of(back), bytes);
}

// A damaged count claims nothing up front: the elements that are there are read, then the
// stream fails.
TEST_F(NecessaryObjectsTest, ADamagedElementCountStopsAtTheEnd) {
    NecessaryObjectsTitles kind;
    kind.task_elements = {by_title("a"), by_title("b")};
    std::string bytes = record_of(kind);
    // The count sits at offset 10, behind the nine base bytes and the kind's version byte. Just
    // its four bytes change, so both element records after it stay whole.
    bytes.replace(10, 4, Bytes().u32(0x7FFFFFFF).str());
    zorva::io::MemBuf buffer;
    zorva::testing::fill(buffer, bytes);
    NecessaryObjectsTitles back;
    zorva::io::IStream in(&buffer);
    // Without this the stream could raise at the end of the data, and the elements read so far
    // could not be looked at.
    in.exceptions(0);
    back.read(in);
    EXPECT_FALSE(in.good());
    // The elements read before the failure stay in the kind, so a caller has to look at the
    // stream's state and not at the list.
    EXPECT_EQ(titles_of(back), (std::vector<std::string>{"a", "b"}));
}

TEST_F(NecessaryObjectsTest, TitlesDataCheck) {
    NecessaryObjectsTitles kind;
    kind.task_elements = {by_title("objects/cup"), by_title("objects/vase")};
    EXPECT_TRUE(kind.is_data_correct(manager()));
    EXPECT_EQ(m_log.messages(), "");

    // An unknown type is reported and the check goes on to the item's title.
    auto unknown = by_title("objects/cup");
    unknown->type = 7;
    kind.task_elements = {unknown, by_title("objects/key")};
    EXPECT_FALSE(kind.is_data_correct(manager()));
    EXPECT_EQ(m_log.messages(),
              "EXPECT: Wrong task_element.type\n"
              "EXPECT: Не найден объект c item = false и title_key = objects/key\n");

    m_log = zorva::testing::LogCapture();
    // The presentation cup_a exists and is stopped at the check of its compound parts; plum is
    // stopped earlier, as no presentation has that name. Each gives one message.
    auto compound = std::make_shared<TaskElementCompoundComplete>();
    compound->presentation_data_id = BasicStrDup("cup_a");
    kind.task_elements = {compound};
    EXPECT_FALSE(kind.is_data_correct(manager()));
    // The list holds the same shared element, so changing its id is enough for the second check.
    compound->presentation_data_id = BasicStrDup("plum");
    EXPECT_FALSE(kind.is_data_correct(manager()));
    EXPECT_EQ(m_log.messages(),
              "EXPECT: presentation_data->compound_out_data.parts.empty()\n"
              "EXPECT: objs_data_manager.presentation_exists(presentation_data_id)\n");
}

TEST_F(NecessaryObjectsTest, ScoreGroupsGoToTheFirstPlaceShowingTheTitle) {
    put("groups.xml", "<root><level><play_params><necessary_objects num=\"0\" output_group=\"0\">"
                      "<obj title_key=\"objects/cup\" score_group=\"2\"/>"
                      "<obj title_key=\"objects/vase\"/>"
                      "<obj title_key=\"objects/plum\" score_group=\"5\"/>"
                      "</necessary_objects></play_params></level></root>");
    const zorva::lumo::xml::XmlNodeReader document("groups.xml");
    std::list<Place> places = {place(1, "vase"), place(2, "cup"), place(3, "cup")};
    // Called on a kind with no elements: the titles and groups come from the document, not from
    // task_elements. The places are changed where they stand in the list.
    NecessaryObjectsTitles().apply_score_groups(manager(), document, k_node, places);
    std::vector<std::int32_t> groups;
    for (const Place& p : places)
        groups.push_back(p.score_group());
    // Group 2 goes to place 2, the first of the two cups, and place 3 keeps 0. The vase's entry
    // has no score_group, so place 1 stays at 0 too. No place shows the plum, and its group 5 ends
    // in the log instead.
    EXPECT_EQ(groups, (std::vector<std::int32_t>{0, 2, 0}));
    EXPECT_EQ(m_log.messages(),
              "EXPECT: При выставлении score_group из level.xml не найдена точка разметки с "
              "объектом с title_key = objects/plum. Надо по-другому выставлять чтоб он "
              "выставился объекту после автогенерации\n");
    // The group is stored as the extra value of the place's creation data, so it travels with what
    // the object is created from.
    EXPECT_EQ(places.front().m_obj_creation_data.extra_value, 0);
    EXPECT_EQ(std::next(places.begin())->m_obj_creation_data.extra_value, 2);
}

using KindsInGameTest = logic_test::MarkingGameTest;

// Each kind is saved under its own class name and read back as the same kind.
TEST_F(KindsInGameTest, EveryKindReadsBackAsItselfThroughTheBase) {
    // The list holds base pointers, so the writing below knows the real class only through the
    // object. The images and pairs kinds need a constructor argument; the others are built bare.
    const std::vector<std::shared_ptr<NecessaryObjects>> kinds = {
        std::make_shared<NecessaryObjectsTitles>(), std::make_shared<NecessaryObjectsKeys>(),
        std::make_shared<NecessaryObjectsImages>(image_type_part),
        std::make_shared<NecessaryObjectsDifferences>(),
        std::make_shared<NecessaryObjectsPairs>(search_pairs_task_mode_num)};
    for (const auto& kind : kinds) {
        kind->num = 5;
        zorva::io::MemBuf buffer;
        {
            // Writing the shared pointer puts the class name in front of the record, which a
            // direct call of write, as in record_of, does not.
            zorva::io::OStream out(&buffer);
            out << kind;
        }
        // Starts as null, so the object found afterwards was created by the reader from the stored
        // name.
        std::shared_ptr<NecessaryObjects> back;
        {
            zorva::io::IStream in(&buffer);
            in >> back;
            ASSERT_TRUE(in.good()) << typeid(*kind).name();
        }
        // Must hold before the next line looks through the pointer.
        ASSERT_TRUE(back);
        // typeid on the object, not on the pointer, gives its real class; a reader that made
        // another kind would be caught even though both pointers have the base type.
        EXPECT_EQ(typeid(*back), typeid(*kind));
        EXPECT_EQ(back->num, 5);
    }
}

} // namespace

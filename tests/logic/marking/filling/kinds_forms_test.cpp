// The stored forms of the by-keys, by-images, differences and pairs kinds: their records (a
// round trip and hand-made bytes each, damaged counts), their XML forms, the XML they do not
// write, and a play-parameter set of each play mode read back as the same kind.
#include "logic/marking/filling/kinds_fixture.h"

#include "logic/marking/NecessaryObjectsDifferences.h"
#include "logic/marking/NecessaryObjectsImages.h"
#include "logic/marking/NecessaryObjectsKeys.h"
#include "logic/marking/NecessaryObjectsPairs.h"
#include "logic/marking/PlayParams.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/factory/AbstractFactory.h"
#include "zorva/io/stream_bytes.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

using namespace kinds_test;
using zorva::testing::Bytes;

// This path starts at the root element's own name and serves both the reading and the writing
// tests. The path given to load_xml in the play-mode test starts one level lower, at "level".
const std::string k_kind_node = "root/necessary_objects";

// The output stream is destroyed at the end of the inner block, before the buffer's contents are
// taken. The tests also use this record to compare two kinds: equal bytes stand for equal stored
// data, including the fields a test does not check one by one.
std::string kind_bytes(const NecessaryObjects& kind) {
    zorva::io::MemBuf buffer;
    {
        zorva::io::OStream out(&buffer);
        kind.write(out);
    }
    return zorva::testing::contents(buffer);
}

// Reads the kind from the bytes; whether the stream is still good.
bool read_kind(NecessaryObjects& kind, const std::string& bytes) {
    zorva::io::MemBuf buffer;
    zorva::testing::fill(buffer, bytes);
    zorva::io::IStream in(&buffer);
    // With the exception mask cleared, a damaged record shows in the state that good() returns and
    // does not throw. The caller can then look at what the kind had taken in before the failure.
    in.exceptions(0);
    kind.read(in);
    return in.good();
}

// The base record: version 0, num, output_group.
Bytes base_bytes(std::uint32_t num, std::uint32_t output_group) {
    // The zero byte needs the count-and-character constructor: a "\0" literal would turn into an
    // empty string and the version byte would be lost. The result is 9 bytes, and each test
    // appends the kind's own part to it.
    return Bytes().text(std::string(1, '\0')).u32(num).u32(output_group);
}

// Order and repeats are kept, so a comparison with the result also covers the order of the ids and
// an id listed twice.
std::vector<std::string> id_texts(const NecessaryObjectsImages& kind) {
    std::vector<std::string> out;
    for (const BasicStrDup& id : kind.presentation_ids)
        out.push_back(id.str());
    return out;
}

class KindsFormsTest : public KindsFillingTest {
protected:
    // Attributes go on the kind's own node and the body becomes its children. A test that passes
    // no attributes gets num 1 and output_group 1.
    void read_xml(NecessaryObjects& kind, const std::string& body,
                  const std::string& attributes = "num=\"1\" output_group=\"1\"") {
        // Each call puts its document under the same name, so it holds only until the next call
        // and is read at once.
        put("kind.xml",
            "<root><necessary_objects " + attributes + ">" + body + "</necessary_objects></root>");
        kind.read_xml(zorva::lumo::xml::XmlNodeReader("kind.xml"), k_kind_node);
    }
};

TEST_F(KindsFormsTest, KeysRecord) {
    NecessaryObjectsKeys kind;
    kind.num = 3;
    kind.output_group = 1;
    KeysGroup group;
    group.group_title_key = "t_fruit";
    group.keys.insert("fruit");
    group.keys.insert("red");
    group.num_objs = 2;
    kind.groups = {group};
    // After the base come the kind's version byte and the group count 1. The group follows:
    // version byte, title, num_objs 2, then the key set with its own version byte, key count 2 and
    // the keys. The two 2s are different fields; the title stands before num_objs, and the key
    // count directly before the keys.
    const std::string bytes = base_bytes(3, 1)
                                  .text(std::string(1, '\0'))
                                  .u32(1)
                                  .text(std::string(1, '\0'))
                                  .name("t_fruit")
                                  .u32(2)
                                  .text(std::string(1, '\0'))
                                  .u32(2)
                                  .name("fruit")
                                  .name("red")
                                  .str();
    EXPECT_EQ(kind_bytes(kind), bytes);
    NecessaryObjectsKeys back;
    ASSERT_TRUE(read_kind(back, bytes));
    ASSERT_EQ(back.groups.size(), 1u);
    EXPECT_EQ(back.groups[0].group_title_key, "t_fruit");
    EXPECT_EQ(back.groups[0].keys, group.keys);
    EXPECT_EQ(back.groups[0].num_objs, 2);
    // Writing the read kind again gives the same bytes, so nothing in the record is lost or
    // altered by reading.
    EXPECT_EQ(kind_bytes(back), bytes);

    // The count marker -2, a group's negative count read as 0, and a damaged second group.
    const std::string damaged = base_bytes(0, 0)
                                    .text(std::string(1, '\0'))
                                    .u32(0xFFFFFFFE)
                                    .u32(2)
                                    .text(std::string(1, '\0'))
                                    .name("t_any")
                                    .u32(0xFFFFFFFD)
                                    .text(std::string(1, '\0'))
                                    .u32(0)
                                    .text(std::string(1, '\0'))
                                    .name("t_cut")
                                    .str();
    // As signed numbers, 0xFFFFFFFE is the marker -2, after which the real count 2 follows, and
    // 0xFFFFFFFD is a group num of -3, which becomes 0 with a message. The second group breaks off
    // after its title, so its num cannot be read: the stream fails and that group is not kept,
    // while the complete one before it stays.
    NecessaryObjectsKeys cut;
    EXPECT_FALSE(read_kind(cut, damaged));
    ASSERT_EQ(cut.groups.size(), 1u);
    EXPECT_EQ(cut.groups[0].group_title_key, "t_any");
    EXPECT_EQ(cut.groups[0].num_objs, 0);
    EXPECT_EQ(m_log.messages(), "EXPECT: group.num >= 0, title_key = t_any\n");
    // Any other negative count fails the stream.
    NecessaryObjectsKeys negative;
    // The -5 is stored as 0xFFFFFFFB. Unlike a group's num, a list count is not corrected to 0,
    // because the data after it could not be made sense of.
    EXPECT_FALSE(read_kind(negative, base_bytes(0, 0).text(std::string(1, '\0')).u32(-5).str()));
    EXPECT_TRUE(negative.groups.empty());
}

TEST_F(KindsFormsTest, ImagesRecord) {
    NecessaryObjectsImages kind(image_type_part);
    kind.num = 2;
    // The repeated "cup" shows that the ids are a list and not a set: both entries are written and
    // both come back in their places.
    kind.presentation_ids = {BasicStrDup("cup"), BasicStrDup("pen"), BasicStrDup("cup")};
    const std::string bytes = base_bytes(2, 0)
                                  .text(std::string(1, '\0'))
                                  .u32(2)
                                  .u32(3)
                                  .name("cup")
                                  .name("pen")
                                  .name("cup")
                                  .str();
    // The image type, 2 for image_type_part, stands before the id count 3. The output_group was
    // not set, so the expected base record holds its default 0.
    EXPECT_EQ(kind_bytes(kind), bytes);
    NecessaryObjectsImages back;
    // The default type differs from the 2 in the record, so the check after reading proves that
    // the type was taken from the bytes.
    EXPECT_EQ(back.image_type, 4);
    ASSERT_TRUE(read_kind(back, bytes));
    EXPECT_EQ(back.image_type, image_type_part);
    EXPECT_EQ(id_texts(back), (std::vector<std::string>{"cup", "pen", "cup"}));
    EXPECT_EQ(back.presentation_ids[0], BasicStrDup("cup")); // pooled
    EXPECT_EQ(kind_bytes(back), bytes);

    // -2 then the real count.
    NecessaryObjectsImages marked;
    ASSERT_TRUE(read_kind(marked, base_bytes(1, 0)
                                      .text(std::string(1, '\0'))
                                      .u32(1)
                                      .u32(0xFFFFFFFE)
                                      .u32(2)
                                      .name("cup")
                                      .name("pen")
                                      .str()));
    EXPECT_EQ(id_texts(marked), (std::vector<std::string>{"cup", "pen"}));
    // A count far beyond the data: the two ids there, a failed stream, no huge allocation.
    NecessaryObjectsImages huge;
    // 0x7FFFFFFF is the largest positive signed count, so it is not turned away as negative.
    // Reading has to end when the stream fails at the third id, and room must not be reserved from
    // the count alone.
    EXPECT_FALSE(read_kind(huge, base_bytes(1, 0)
                                     .text(std::string(1, '\0'))
                                     .u32(1)
                                     .u32(0x7FFFFFFF)
                                     .name("cup")
                                     .name("pen")
                                     .str()));
    EXPECT_EQ(id_texts(huge), (std::vector<std::string>{"cup", "pen"}));
}

TEST_F(KindsFormsTest, DifferencesAndPairsRecords) {
    NecessaryObjectsDifferences differences;
    differences.num = 4;
    differences.output_group = 1;
    // This kind adds nothing to the base but its own version byte, which still has to be written
    // and read to keep the stream in step.
    const std::string differences_bytes = base_bytes(4, 1).text(std::string(1, '\0')).str();
    EXPECT_EQ(kind_bytes(differences), differences_bytes);
    NecessaryObjectsDifferences differences_back;
    // The version byte is read whatever it holds.
    ASSERT_TRUE(read_kind(differences_back, base_bytes(4, 1).text("\x07").str()));
    // The number of task list elements needed comes straight from num, here 4.
    EXPECT_EQ(differences_back.task_list_elements_need(), 4);
    // The 7 that was read is not remembered: writing puts version 0 again.
    EXPECT_EQ(kind_bytes(differences_back), differences_bytes);

    NecessaryObjectsPairs pairs(search_pairs_task_mode_num);
    pairs.num = 2;
    pairs.title_keys = {"t_cup", "t_pen"};
    // The task mode, 1 for the num mode, comes first, then the title count 2 and the titles. That
    // count is independent of num, which is also 2 here but lies in the base record.
    const std::string pairs_bytes =
        base_bytes(2, 0).text(std::string(1, '\0')).u32(1).u32(2).name("t_cup").name("t_pen").str();
    EXPECT_EQ(kind_bytes(pairs), pairs_bytes);
    NecessaryObjectsPairs pairs_back;
    ASSERT_TRUE(read_kind(pairs_back, pairs_bytes));
    EXPECT_EQ(pairs_back.task_mode, search_pairs_task_mode_num);
    EXPECT_EQ(pairs_back.title_keys, pairs.title_keys);
    EXPECT_EQ(kind_bytes(pairs_back), pairs_bytes);

    // A negative num of a saved game reads as 0.
    NecessaryObjectsPairs negative;
    // 0xFFFFFFFF is -1. A bad num is corrected with a message and the stream stays good, whereas a
    // bad list count fails it.
    EXPECT_TRUE(read_kind(
        negative, base_bytes(0xFFFFFFFF, 0).text(std::string(1, '\0')).u32(0).u32(0).str()));
    EXPECT_EQ(negative.num, 0);
    EXPECT_EQ(m_log.messages(), "EXPECT: num >= 0\n");
}

TEST_F(KindsFormsTest, XmlForms) {
    NecessaryObjectsKeys keys;
    // Two of the five children become groups. One lacks num, one lacks title_key and one has
    // another node name, so these are passed over. A num that is present but is no number, "x",
    // keeps its group with 0.
    read_xml(keys, "<group title_key=\"t_a\" num=\"2\" key0=\"fruit\" key2=\"red\"/>"
                   "<group title_key=\"t_no_num\" key0=\"fruit\"/>"
                   "<group num=\"1\" key0=\"fruit\"/>"
                   "<other title_key=\"t_other\" num=\"1\"/>"
                   "<group title_key=\"t_b\" num=\"x\"/>");
    ASSERT_EQ(keys.groups.size(), 2u);
    EXPECT_EQ(keys.groups[0].group_title_key, "t_a");
    EXPECT_EQ(keys.groups[0].num_objs, 2);
    KeysHolder fruit;
    fruit.insert("fruit");
    // Numbered keys are read from key0 up to the first gap: key1 is missing, so key2 with "red" is
    // not reached.
    EXPECT_EQ(keys.groups[0].keys, fruit);
    EXPECT_EQ(keys.groups[1].group_title_key, "t_b");
    EXPECT_EQ(keys.groups[1].num_objs, 0);
    EXPECT_TRUE(keys.groups[1].keys.empty());
    EXPECT_EQ(keys.num, 1);
    EXPECT_EQ(keys.output_group, 1);

    NecessaryObjectsImages images(image_type_icon);
    // The numbered attributes come first and end at the gap before obj3, so "fig" is left out. The
    // child nodes follow in document order, and the one without presentation_name is skipped.
    read_xml(images,
             "<obj presentation_name=\"book\"/><obj title_key=\"t_x\"/>"
             "<obj presentation_name=\"cup\"/>",
             "num=\"2\" output_group=\"0\" obj0=\"pen\" obj1=\"pear\" obj3=\"fig\"");
    EXPECT_EQ(id_texts(images), (std::vector<std::string>{"pen", "pear", "book", "cup"}));
    // The type given to the constructor survives the reading, as this node carries no image type.
    EXPECT_EQ(images.image_type, image_type_icon);

    NecessaryObjectsPairs pairs(search_pairs_task_mode_titles);
    // Here obj0 and the children name titles, so the child with only presentation_name is skipped,
    // the reverse of the images kind. The num of -2 becomes 0.
    read_xml(pairs, "<obj title_key=\"t_pen\"/><obj presentation_name=\"cup\"/>",
             "num=\"-2\" output_group=\"0\" obj0=\"t_cup\"");
    EXPECT_EQ(pairs.title_keys, (std::vector<std::string>{"t_cup", "t_pen"}));
    EXPECT_EQ(pairs.num, 0);

    NecessaryObjectsDifferences differences;
    // The obj child has no effect on this kind, which takes only the base attributes.
    read_xml(differences, "<obj title_key=\"t_pen\"/>", "num=\"3\" output_group=\"1\"");
    EXPECT_EQ(differences.num, 3);
    EXPECT_EQ(differences.output_group, 1);
    // Of all the odd input in this test only the negative num is reported; the skipped nodes, the
    // gaps and the num "x" pass without a message.
    EXPECT_EQ(m_log.messages(), "EXPECT: num >= 0\n");
}

TEST_F(KindsFormsTest, NoKindButTheTitlesOneWritesXml) {
    const std::vector<std::shared_ptr<NecessaryObjects>> kinds = {
        std::make_shared<NecessaryObjectsKeys>(), std::make_shared<NecessaryObjectsImages>(),
        std::make_shared<NecessaryObjectsDifferences>(), std::make_shared<NecessaryObjectsPairs>()};
    for (const auto& kind : kinds) {
        zorva::lumo::xml::XmlNodeReader document;
        std::string what;
        // The exception is caught inside the loop so that every kind is tried. If nothing is
        // thrown, the text stays empty and the comparison fails.
        try {
            kind->write_xml(document, k_kind_node);
        } catch (const std::exception& error) {
            what = error.what();
        }
        EXPECT_EQ(what, "NOT IMPLEMENTED") << typeid(*kind).name();
    }
}

// Each play mode's set, read from a description, saved and read back: the kind comes back as
// itself, through the reference-aware factory of the base, with its data.
TEST_F(KindsFormsTest, EachPlayModesSetReadsBackAsItsKind) {
    // A type_info cannot be copied, so the case holds a reference; the object lives until the
    // program ends. The type checks the kind that was read, the name is looked for in the saved
    // bytes.
    struct Case {
        const char* attributes;
        const char* body;
        const std::type_info& type;
        const char* name;
    };
    // The image type and the task mode are attributes of play_params, not of the necessary_objects
    // node inside it.
    const std::vector<Case> cases = {
        {"play_mode=\"by_keys\"", "<group title_key=\"t_f\" num=\"1\" key0=\"fruit\"/>",
         typeid(NecessaryObjectsKeys), "class zorva::game::logic::NecessaryObjectsKeys"},
        {"play_mode=\"by_image\" image_type=\"part\"", "<obj presentation_name=\"cup\"/>",
         typeid(NecessaryObjectsImages), "class zorva::game::logic::NecessaryObjectsImages"},
        {"play_mode=\"search_differences\"", "", typeid(NecessaryObjectsDifferences),
         "class zorva::game::logic::NecessaryObjectsDifferences"},
        {"play_mode=\"search_pairs\" task_mode=\"num\"", "<obj title_key=\"t_cup\"/>",
         typeid(NecessaryObjectsPairs), "class zorva::game::logic::NecessaryObjectsPairs"},
    };
    for (const Case& c : cases) {
        put("set.xml", std::string("<root><level><play_params ") + c.attributes +
                           " not_everpresent_objects_percentage=\"50\">"
                           "<necessary_objects num=\"1\" output_group=\"0\">" +
                           c.body + "</necessary_objects></play_params></level></root>");
        zorva::lumo::XmlAttributesReader reader;
        ASSERT_TRUE(reader.load("set.xml"));
        PlayParams params;
        ASSERT_TRUE(params.load_xml(m_manager, "set.xml", reader, "level/play_params"));
        zorva::io::MemBuf buffer;
        {
            zorva::io::OStream out(&buffer);
            params.write(out);
        }
        // This copy is searched below for the class name. It holds zero bytes, which std::string's
        // find passes over like any others.
        const std::string written = zorva::testing::contents(buffer);
        // The new set is told nothing of the play mode, so the kind it ends up with can come only
        // from the stream.
        PlayParams back;
        {
            zorva::io::IStream in(&buffer);
            back.read(in);
            ASSERT_TRUE(in.good()) << c.attributes;
        }
        // The pointer must be set before typeid looks through it, as typeid throws on a null one.
        ASSERT_TRUE(back.necessary_objects);
        EXPECT_EQ(typeid(*back.necessary_objects), c.type) << c.attributes;
        EXPECT_EQ(kind_bytes(*back.necessary_objects), kind_bytes(*params.necessary_objects));
        // The class name lies in the saved bytes as plain text, so these strings are part of the
        // save format: changing one would stop existing saves from finding their factory.
        EXPECT_NE(written.find(c.name), std::string::npos) << c.name;
    }
    EXPECT_EQ(m_log.messages(), "");
}

TEST(KindsFactoryNames, EachKindIsRegisteredUnderItsName) {
    const char* names[] = {"class zorva::game::logic::NecessaryObjectsKeys",
                           "class zorva::game::logic::NecessaryObjectsImages",
                           "class zorva::game::logic::NecessaryObjectsDifferences",
                           "class zorva::game::logic::NecessaryObjectsPairs"};
    const char* stream_names[] = {
        zorva::stream_name<zorva::game::logic::NecessaryObjectsKeys>(),
        zorva::stream_name<zorva::game::logic::NecessaryObjectsImages>(),
        zorva::stream_name<zorva::game::logic::NecessaryObjectsDifferences>(),
        zorva::stream_name<zorva::game::logic::NecessaryObjectsPairs>()};
    // The two arrays are matched by index, so their order must agree. A further kind needs an
    // entry in both and a higher limit here.
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(stream_names[i], names[i]);
        EXPECT_TRUE(zorva::find_factory(names[i])) << names[i];
    }
}

} // namespace

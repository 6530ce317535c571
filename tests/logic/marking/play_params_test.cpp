// The play-parameter sets: the word tables, the reading of one set from a level description and
// the saved form in which the level game keeps its copy.
#include "logic/marking/marking_fixture.h"

#include "logic/marking/NecessaryObjectsPairs.h"
#include "logic/marking/NecessaryObjectsTitles.h"
#include "logic/marking/PlayParams.h"
#include "logic/objdata/level/BonusParams.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "platform/core/codepage.h"
#include "zorva/io/stream_bytes.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>

namespace {

using namespace zorva::game::logic;
using logic_test::error_text;
using logic_test::k_marking_fixtures;
using logic_test::MarkingTest;

// Each call uses a new buffer and a new stream, and the stream is gone before the contents are
// taken. Records from two calls can therefore be compared byte for byte.
std::string bytes_of(const PlayParams& params) {
    zorva::io::MemBuf buffer;
    {
        zorva::io::OStream out(&buffer);
        params.write(out);
    }
    return zorva::testing::contents(buffer);
}

// The four bytes of the value as they lie in memory, in the machine's byte order, to be compared
// with a saved record.
std::string float_bytes(float value) {
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

class PlayParamsTest : public MarkingTest {
protected:
    // Reads the set at "level/play_params" of a description holding the attributes and body.
    bool load(PlayParams& params, const std::string& attributes, const std::string& body = "") {
        // The attributes go into the opening tag and the body between the tags, so a case writes
        // only what it is about. The answer of load_xml is returned unchecked, because some cases
        // expect false or an exception.
        put("set.xml", "<root><level><play_params " + attributes + ">" + body +
                           "</play_params></level></root>");
        zorva::lumo::XmlAttributesReader reader;
        // EXPECT and not ASSERT: the ASSERT macros return without a value, so they compile only in
        // functions returning void. The same holds in load_park.
        EXPECT_TRUE(reader.load("set.xml"));
        return params.load_xml(manager(), "set.xml", reader, "level/play_params");
    }
    PlayParams load_park() {
        PlayParams params;
        zorva::lumo::XmlAttributesReader reader;
        const std::string path = k_marking_fixtures + "/park.xml";
        EXPECT_TRUE(reader.load(path));
        EXPECT_TRUE(params.load_xml(manager(), path, reader, "level/play_params"));
        return params;
    }
};

TEST(PlayWords, TablesAndTheirErrors) {
    const char* modes[] = {"by_title", "search_pairs", "search_differences", "by_image", "by_keys"};
    // The index is the expected value, so the order of the array matters: "by_title" is 0 and
    // "by_keys" is 4.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(play_mode_from_str(modes[i]), i) << modes[i];
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(task_list_type_from_str(task_list_type_to_str(i)), i) << i;
    // The round trip above would also pass with two words swapped in both directions, so one word
    // is checked by itself.
    EXPECT_EQ(task_list_type_to_str(4), "groups");
    EXPECT_EQ(image_type_from_str("part"), image_type_part);
    EXPECT_EQ(search_pairs_task_mode_from_str("num"), search_pairs_task_mode_num);

    // Words must match exactly, capitals included. The error names the kind of word and then
    // quotes the one given, so an empty word leaves the message ending after the colon.
    EXPECT_EQ(error_text([] { play_mode_from_str("By_title"); }), "Wrong play_mode: By_title");
    EXPECT_EQ(error_text([] { task_list_type_from_str("Titles"); }),
              "Wrong task_list_type: Titles");
    EXPECT_EQ(error_text([] { image_type_from_str("Icon"); }), "Wrong image_type: Icon");
    EXPECT_EQ(error_text([] { image_type_from_str(""); }), "Wrong image_type: ");
    EXPECT_EQ(error_text([] { search_pairs_task_mode_from_str("Num"); }), "Wrong task_mode: Num");

    // The way from number to word does not throw: outside 0 to 4 it answers an empty string and
    // logs one line. 5 and -1 are the nearest values on either side.
    zorva::testing::LogCapture log;
    EXPECT_EQ(task_list_type_to_str(5), "");
    EXPECT_EQ(task_list_type_to_str(-1), "");
    EXPECT_EQ(log.messages(),
              "Not exists string for TaskListType = 5\nNot exists string for TaskListType = -1\n");
}

TEST_F(PlayParamsTest, ParksUnnumberedSet) {
    const PlayParams params = load_park();
    EXPECT_EQ(params.play_mode, play_mode_by_title);
    EXPECT_EQ(params.random_filling_percentage, 25.0f);
    EXPECT_EQ(params.not_everpresent_objects_percentage, 50.0f);
    EXPECT_EQ(params.necessary_action, (NecessaryActionData{"door_key", "door"}));
    EXPECT_EQ(params.tasks_list_title_key, "");
    EXPECT_EQ(params.xml_path, "level/play_params");
    // The pointer is to a base type, and the play mode decides which kind is made; the cast checks
    // that by_title gave the titles.
    ASSERT_TRUE(std::dynamic_pointer_cast<NecessaryObjectsTitles>(params.necessary_objects));
    EXPECT_TRUE(params.bonus_good_clicks_params->enabled);
    EXPECT_EQ(params.bonus_good_clicks_params->prizes,
              (std::map<std::uint32_t, std::int32_t>{{0, 500}, {3, 200}}));
    EXPECT_FALSE(params.bonus_group_params->enabled);
    EXPECT_FALSE(params.bonus_without_tips_params->enabled);
    // A complete set is read without any report, so a line in the log here would mean a value was
    // missed.
    EXPECT_EQ(m_log.messages(), "");
}

TEST_F(PlayParamsTest, TheTaskListTitleKeyByMode) {
    struct Case {
        const char* attributes;
        const char* title_key;
    };
    // The pairs with "num" and the differences get a key of their own when none is given. A key in
    // the description wins, as "own" does, and by_title without one stays empty.
    const Case cases[] = {
        {"play_mode=\"search_pairs\" task_mode=\"num\"", "menu/tasks_lists/pairs"},
        {"play_mode=\"search_differences\"", "menu/tasks_lists/differences"},
        {"play_mode=\"by_title\"", ""},
        {"play_mode=\"search_pairs\" task_mode=\"titles\" tasks_list_title_key=\"own\"", "own"},
        // The task mode is read for the pairs only.
        {"play_mode=\"by_title\" task_mode=\"whatever\"", ""},
    };
    for (const Case& c : cases) {
        PlayParams params;
        // The percentage is always given, since a set without it is reported in the log.
        const std::string attributes =
            std::string(c.attributes) + " not_everpresent_objects_percentage=\"0\"";
        EXPECT_TRUE(load(params, attributes)) << c.attributes;
        EXPECT_EQ(params.tasks_list_title_key, c.title_key) << c.attributes;
    }
    PlayParams pairs;
    load(pairs, "play_mode=\"search_pairs\" task_mode=\"num\" "
                "not_everpresent_objects_percentage=\"0\"");
    // The task mode is kept in the pairs kind and not in the set, so the cast is needed to reach
    // it.
    auto kind = std::dynamic_pointer_cast<NecessaryObjectsPairs>(pairs.necessary_objects);
    ASSERT_TRUE(kind);
    EXPECT_EQ(kind->task_mode, search_pairs_task_mode_num);
}

TEST_F(PlayParamsTest, MissingAndWrongValues) {
    // Without its percentage a set gets 0, not the constructor's 100.
    PlayParams params;
    // The missing percentage does not make the set fail: the load answers true, and the log lines
    // below are the only sign of it.
    EXPECT_TRUE(load(params, "play_mode=\"by_title\""));
    EXPECT_EQ(params.not_everpresent_objects_percentage, 0.0f);
    EXPECT_EQ(m_log.messages(),
              "EXPECT: xml_reader.exists(path + \"/@not_everpresent_objects_percentage\")\n"
              "EXPECT: node\n");

    // Without a play mode there is no set, whatever else is there.
    PlayParams untouched;
    // The play mode decides before anything is stored. The 25 in the attributes does not arrive,
    // and the fields below keep the constructor's values: -1 for the mode, 0 and 100 for the
    // percentages and no kind.
    EXPECT_FALSE(load(untouched, "random_filling_percentage=\"25\" task_mode=\"titles\"",
                      "<necessary_action title_key=\"k\"/>"));
    EXPECT_EQ(untouched.play_mode, -1);
    EXPECT_EQ(untouched.random_filling_percentage, 0.0f);
    EXPECT_EQ(untouched.not_everpresent_objects_percentage, 100.0f);
    EXPECT_EQ(untouched.necessary_objects, nullptr);
    EXPECT_EQ(untouched.necessary_action, NecessaryActionData{});
    EXPECT_EQ(untouched.xml_path, "");

    PlayParams set;
    EXPECT_EQ(
        error_text([&] { load(set, "play_mode=\"by_title\" random_filling_percentage=\"abc\""); }),
        "Cannot convert value to float");
    // A task mode that is absent is read as an empty word and refused like a wrong one, so the
    // message ends after the colon. For the pairs it is therefore required.
    EXPECT_EQ(error_text([&] { load(set, "play_mode=\"search_pairs\""); }), "Wrong task_mode: ");
    EXPECT_EQ(error_text([&] { load(set, "play_mode=\"by_image\" image_type=\"Icon\""); }),
              "Wrong image_type: Icon");
}

// An item's title serves no by-title element: the kind says so, and the set refuses it.
TEST_F(PlayParamsTest, ASetWhoseKindIsWrongRaises) {
    PlayParams params;
    // Two things come out of one load: the kind logs which object it did not find, and the set
    // then throws its own, more general text.
    const std::string text = error_text([&] {
        load(params, "play_mode=\"by_title\" not_everpresent_objects_percentage=\"0\"",
             "<necessary_objects num=\"1\" output_group=\"0\" obj0=\"objects/key\"/>");
    });
    EXPECT_EQ(text, "Объекты задания - не корректны");
    // rfind with position 0 tries only the start of the log, so this asks whether the log begins
    // with the line and ignores what follows it.
    EXPECT_EQ(m_log.messages().rfind(
                  "EXPECT: Не найден объект c item = false и title_key = objects/key\n", 0),
              0u);
}

TEST_F(PlayParamsTest, TheRecordBeginsWithItsValuesThenTheKind) {
    const PlayParams params = load_park();
    const std::string bytes = bytes_of(params);
    // Thirteen bytes: a zero byte, the play mode in four bytes (by_title is 0), then 25 and 50 as
    // floats. The zeros are given with their length because a C string would end at the first one.
    const std::string head =
        std::string(1, '\0') + std::string("\0\0\0\0", 4) + float_bytes(25.0f) + float_bytes(50.0f);
    // Without this, a short record would give a misleading comparison below; it also makes sure
    // that something follows the values.
    ASSERT_GT(bytes.size(), head.size());
    EXPECT_EQ(bytes.substr(0, head.size()), head);
    // The kind follows under its own class name.
    EXPECT_NE(bytes.find("class zorva::game::logic::NecessaryObjectsTitles"), std::string::npos);

    // Read back and written again, it gives the same bytes.
    zorva::io::MemBuf buffer;
    zorva::testing::fill(buffer, bytes);
    PlayParams back;
    {
        zorva::io::IStream in(&buffer);
        back.read(in);
        ASSERT_TRUE(in.good());
    }
    // Comparing the bytes again covers the fields that are not checked one by one below.
    EXPECT_EQ(bytes_of(back), bytes);
    EXPECT_EQ(back.necessary_action, params.necessary_action);
    EXPECT_EQ(*back.bonus_good_clicks_params, *params.bonus_good_clicks_params);
    // The kind must come back as its real class and not just as the base, with its number and its
    // three elements.
    auto kind = std::dynamic_pointer_cast<NecessaryObjectsTitles>(back.necessary_objects);
    ASSERT_TRUE(kind);
    EXPECT_EQ(kind->num, 3);
    EXPECT_EQ(kind->task_elements.size(), 3u);
}

// Copies share their kind; two sets saved in one stream read back sharing it again.
TEST_F(PlayParamsTest, SetsSharingAKindShareItAfterReading) {
    const PlayParams first = load_park();
    PlayParams second = first;
    // Plain values belong to each copy, and only what is held by pointer is shared. The different
    // percentage also tells the two records apart after reading.
    second.random_filling_percentage = 75.0f;
    // The sharing is asserted before saving; without it the comparison after reading would prove
    // nothing.
    ASSERT_EQ(first.necessary_objects, second.necessary_objects);
    ASSERT_EQ(first.bonus_good_clicks_params, second.bonus_good_clicks_params);

    // Both sets go through one output stream and later one input stream, in the same order. The
    // second set can find the kind of the first only within the same stream.
    zorva::io::MemBuf buffer;
    {
        zorva::io::OStream out(&buffer);
        first.write(out);
        second.write(out);
    }
    PlayParams back_first;
    PlayParams back_second;
    {
        zorva::io::IStream in(&buffer);
        back_first.read(in);
        back_second.read(in);
        ASSERT_TRUE(in.good());
    }
    ASSERT_TRUE(back_first.necessary_objects);
    EXPECT_EQ(back_first.necessary_objects, back_second.necessary_objects);
    // The input stream is gone by now, so the two sets are the only holders left. A higher count
    // would mean that something else still keeps the kind alive.
    EXPECT_EQ(back_first.necessary_objects.use_count(), 2);
    EXPECT_EQ(back_second.random_filling_percentage, 75.0f);
}

// Reading replaces the copy's bonus blocks instead of writing into the ones it shares.
TEST_F(PlayParamsTest, ReadingASharedCopyLeavesTheOtherHoldersBlocks) {
    const PlayParams park = load_park();
    PlayParams copy = park;
    // A newly constructed set has its good-clicks bonus off, while park's is on, so the record
    // read into the copy is sure to change that block.
    const std::string bytes = bytes_of(PlayParams());
    zorva::io::MemBuf buffer;
    zorva::testing::fill(buffer, bytes);
    {
        zorva::io::IStream in(&buffer);
        copy.read(in);
        ASSERT_TRUE(in.good());
    }
    EXPECT_FALSE(copy.bonus_good_clicks_params->enabled);
    // The copy held the same block as park until the read. Had read filled it in place, park's
    // bonus would now be off and its two prizes, 500 and 200, would be lost.
    EXPECT_TRUE(park.bonus_good_clicks_params->enabled);
    EXPECT_EQ(park.bonus_good_clicks_params->prizes.size(), 2u);
}

} // namespace

/*
 * Tests the store that keeps settings as texts in named XML sections, the attribute type that
 * converts those texts, and the typed values that a sync pass fills from the store. Most store
 * tests load or build a store, save it and load the result into a second one, so both the written
 * bytes and the round trip are checked. A store remembers that its load met damage, and the next
 * save acts on it. The typed values work with the one store behind app_config, so those tests
 * empty it first and declare their values before they sync.
 */
#include "lumo/lumo_fixture.h"
#include "zorva/log_capture.h"

#include "lumo/config/ConfigAttribute.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/xml/xml_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using zorva::lumo::ConfigAttribute;
using zorva::lumo::ConfigStore;

// The head of the saved files expected below. The writer ends its lines with CR LF, so the texts
// are compared with those bytes in them.
const std::string k_declaration = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n";

class ConfigStoreTest : public lumo_test::LumoTest {
protected:
    // Each section's entries as (name, text), in their order.
    static std::map<std::string, std::vector<std::pair<std::string, std::string>>>
    entries_of(const ConfigStore& store) {
        // Entries are reduced to plain strings so that two stores can be compared with one ==. A
        // section without entries does not appear, because its key is created only when an entry
        // is added.
        std::map<std::string, std::vector<std::pair<std::string, std::string>>> all;
        for (const auto& [section, entries] : store.sections())
            for (const zorva::lumo::ConfigEntry& entry : entries)
                all[section].emplace_back(entry.name, entry.value.text());
        return all;
    }
    // An input a fuzzer kept, from the fuzz targets' saved inputs.
    static std::string read_fixture_(const std::string& name) {
        // Binary mode keeps the bytes as they are, without line end translation. A file that
        // cannot be opened gives an empty string and no error, so a caller has to check for that.
        std::ifstream in(std::string(LUMO_FUZZ_CRASHES_DIR) + "/" + name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(ConfigStoreTest, SavesTheExampleByteForByte) {
    ConfigStore store;
    store.add("app/@dt", "0.0320000015");
    store.add("app/@dt_fixed", "true");
    store.add("debug/@cheating", "false");
    EXPECT_TRUE(store.save("app.cfg.xml"));
    // Each attribute stands on its own line, two spaces deeper than its element, and the element
    // closes right after the last one.
    EXPECT_EQ(get("app.cfg.xml"), k_declaration + "<root>\r\n"
                                                  "  <app\r\n"
                                                  "    dt=\"0.0320000015\"\r\n"
                                                  "    dt_fixed=\"true\"/>\r\n"
                                                  "  <debug\r\n"
                                                  "    cheating=\"false\"/>\r\n"
                                                  "</root>\r\n");
}

TEST_F(ConfigStoreTest, SectionsComeFromElementsBelowTheOutermostAndSaveInByteOrder) {
    put("in.xml", "<settings version=\"3\">\n"
                  "  <board_recovery time=\"5\"/>\n"
                  "  <app b=\"2\" a=\"1\"/>\n"
                  "  <Lighting on=\"1\"/>\n"
                  "  <app a=\"again\"/>\n"
                  "</settings>\n");
    ConfigStore store;
    ASSERT_TRUE(store.load("in.xml"));
    // Attributes arrive in ascending name order; a repeated element adds to its section.
    ASSERT_EQ(store.sections().at("app").size(), 3u);
    // The file names b before a, so this shows the sorting by name. The section holds a and b from
    // the first element, then a from the second.
    EXPECT_EQ(store.sections().at("app")[0].name, "a");
    // Of the two entries named a, the first one answers.
    EXPECT_EQ(store.get<std::string>("app/@a", ""), "1");
    // Attributes of the outermost element form a section under its own name, although that name is
    // left out of the other sections' keys. On saving it becomes an ordinary element below <root>.
    EXPECT_EQ(store.get<std::string>("settings/@version", ""), "3");
    EXPECT_TRUE(store.save("out.xml"));
    // Byte order puts the capital L of Lighting (0x4C) before the small a of app (0x61). The
    // section app needs two elements because one element cannot carry the attribute a twice.
    EXPECT_EQ(get("out.xml"), k_declaration + "<root>\r\n"
                                              "  <Lighting\r\n"
                                              "    on=\"1\"/>\r\n"
                                              "  <app\r\n"
                                              "    a=\"1\"\r\n"
                                              "    b=\"2\"/>\r\n"
                                              "  <app\r\n"
                                              "    a=\"again\"/>\r\n"
                                              "  <board_recovery\r\n"
                                              "    time=\"5\"/>\r\n"
                                              "  <settings\r\n"
                                              "    version=\"3\"/>\r\n"
                                              "</root>\r\n");
    // A repeated name goes into the next element of its section, so both read back in order.
    ConfigStore again;
    ASSERT_TRUE(again.load("out.xml"));
    EXPECT_EQ(entries_of(again), entries_of(store));
}

TEST_F(ConfigStoreTest, KeysSplitAtTheFirstAtDroppingTheCharacterBeforeIt) {
    struct Case {
        const char* key;
        const char* section;
        const char* attribute;
    };
    // In "app/@dt" the "@" is at index 4, so the section is the first three characters and the
    // attribute starts at index 5. The dropped character need not be a slash, as "app.@dt" shows.
    // A key without "@" is both section and attribute, and one that starts with "@" has an empty
    // section.
    for (const Case& c :
         {Case{"app/@dt", "app", "dt"}, Case{"a/b/@c", "a/b", "c"}, Case{"app.@dt", "app", "dt"},
          Case{"plain", "plain", "plain"}, Case{"@x", "", "x"}, Case{"s/@a@b", "s", "a@b"}}) {
        auto [section, attribute] = ConfigStore::split_key(c.key);
        EXPECT_EQ(section, c.section) << c.key;
        EXPECT_EQ(attribute, c.attribute) << c.key;
    }
}

TEST_F(ConfigStoreTest, NestedSectionsAndEscapedTextsReadBackUnchanged) {
    put("in.xml", "<r><a><b x=\"1\"/></a></r>");
    ConfigStore store;
    ASSERT_TRUE(store.load("in.xml"));
    EXPECT_TRUE(store.exists("a/b/@x"));
    // The value mixes characters that XML must escape, a line break that attribute reading would
    // otherwise turn into a space, and bytes above 0x7F that are not valid UTF-8. All must come
    // back as the same bytes.
    const std::string name = "Ann \"A&B\" <x>\nnext 'q' \xC0\xED\xFF";
    store.set("player/@name", name);
    store.save("out.xml");
    ConfigStore again;
    ASSERT_TRUE(again.load("out.xml"));
    EXPECT_EQ(again.get<std::string>("player/@name", ""), name);
    EXPECT_EQ(again.get<std::string>("a/b/@x", ""), "1");
    // The sections are "a/b" and "player". The elements r and a carry no attributes of their own
    // and make none.
    EXPECT_EQ(again.sections().size(), 2u);
}

// Every level of the deepest file the reader takes holds a section: all load, the save nests
// them again byte for byte and reads back whole. One level more is damage: what lies above the
// cut stays.
TEST_F(ConfigStoreTest, AFileAsDeepAsTheLimitLoadsAndSavesWholeAndADeeperOneIsCut) {
    const std::size_t deepest = zorva::lumo::xml::k_max_path_parts; // the elements' path parts
    // The text is left open after the innermost start tag, so the same beginning serves both
    // files: one is closed at once, the other gets one more element first.
    std::string file = "<r>";
    std::string expected = k_declaration + "<root>\r\n";
    std::string key;
    // The outermost element takes one part of the limit, so deepest - 1 elements go inside it.
    // With a limit of 4 there would be three, with v from 1 to 3.
    for (std::size_t level = 1; level < deepest; ++level) {
        file += "<s v=\"" + std::to_string(level) + "\">";
        const std::string indent(2 * level, ' ');
        // The innermost element has no children and closes itself with "/>". The others end in ">"
        // and get their end tags from the next loop.
        expected += indent + "<s\r\n" + indent + "  v=\"" + std::to_string(level) + "\"" +
                    (level + 1 < deepest ? ">" : "/>") + "\r\n";
        // The key ends in a slash, so adding "@v" gives the usual "s/s/@v" form, whose last slash
        // is dropped when the key is split.
        key += "s/";
    }
    // Starts at deepest - 2 because the innermost element, at deepest - 1, has no end tag. The
    // counter is unsigned, and the test for at least 1 stops it at 0 before it could wrap.
    for (std::size_t level = deepest - 2; level >= 1; --level)
        expected += std::string(2 * level, ' ') + "</s>\r\n";
    expected += "</root>\r\n";
    std::string closing;
    for (std::size_t level = 1; level < deepest; ++level)
        closing += "</s>";
    put("deep.xml", file + closing + "</r>");
    ConfigStore store;
    ASSERT_TRUE(store.load("deep.xml"));
    EXPECT_EQ(store.sections().size(), deepest - 1);
    // Each v holds its own level, so the value read proves which element answered.
    EXPECT_EQ(store.get(key + "@v", 0), static_cast<int>(deepest - 1));
    EXPECT_EQ(store.get("s/@v", 0), 1);
    ASSERT_TRUE(store.save("out.xml"));
    EXPECT_EQ(get("out.xml"), expected);
    ConfigStore again;
    ASSERT_TRUE(again.load("out.xml"));
    EXPECT_EQ(entries_of(again), entries_of(store));

    // The added element sits inside the innermost s and every tag is closed, so its depth is the
    // only thing wrong with the file.
    put("deeper.xml", file + "<t w=\"1\"/>" + closing + "</r>");
    zorva::testing::LogCapture log;
    ConfigStore cut;
    EXPECT_FALSE(cut.load("deeper.xml"));
    EXPECT_TRUE(cut.damaged());
    // The load reports failure and still keeps every section within the limit. Only w is lost.
    EXPECT_EQ(entries_of(cut), entries_of(store));
    EXPECT_NE(log.text().find("deeper.xml: elements nested more than 256 deep"), std::string::npos)
        << log.text();
}

TEST_F(ConfigStoreTest, BrokenFilesKeepWhatWasReadAndNeverCrash) {
    // Reading stops at the end tag that matches nothing, so the two sections before it are kept
    // and "late" is not reached.
    put("cut.xml", "<root><app a=\"1\"/><debug b=\"2\"/></wrong><late c=\"3\"/></root>");
    ConfigStore store;
    EXPECT_FALSE(store.load("cut.xml"));
    EXPECT_TRUE(store.damaged());
    EXPECT_TRUE(store.exists("app/@a"));
    EXPECT_TRUE(store.exists("debug/@b"));
    EXPECT_FALSE(store.exists("late/@c"));
    // One store takes all the inputs in turn. The result of each load is left open, and what
    // counts is that the store can still be saved afterwards, here under another name.
    for (const std::string& bytes : lumo_test::broken_xml_inputs()) {
        put("broken.xml", bytes);
        store.load("broken.xml");
        EXPECT_TRUE(store.save("broken_out.xml"));
    }
    // A missing file also makes load return false, but it is not damage. The load still clears the
    // store, so nothing of the previous file remains.
    EXPECT_FALSE(store.load("missing.xml"));
    EXPECT_FALSE(store.damaged());
    EXPECT_TRUE(store.sections().empty());
}

// A file that does not load whole is kept as ".broken" before it is written over: one copy per
// file, the latest damaged one. The cut file is the one a fuzzer found losing its last element.
TEST_F(ConfigStoreTest, ADamagedFileIsKeptAsBrokenBeforeItIsWrittenOver) {
    const std::string cut = read_fixture_("config_file/cut_user_file.xml");
    // Guards against a fixture that was not found, which read_fixture_ returns as an empty string.
    ASSERT_FALSE(cut.empty());
    struct Case {
        std::string bytes;
        std::vector<std::string> kept; // keys the load still gives
    };
    const Case cases[] = {
        {cut, {"sound/@volume", "video/@mode", "video/@vsync"}},
        {"<", {}},
        {"<root><app a=\"1\"/>", {"app/@a"}}, // cut between two elements
        {"<root><app a=\"1\"/></root></root>", {"app/@a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        put("user.cfg.xml", c.bytes);
        ConfigStore store;
        EXPECT_FALSE(store.load("user.cfg.xml"));
        EXPECT_TRUE(store.damaged());
        for (const std::string& key : c.kept)
            EXPECT_TRUE(store.exists(key)) << key;
        store.set("lang/@id", std::string("en"));
        zorva::testing::LogCapture log;
        EXPECT_TRUE(store.save("user.cfg.xml"));
        // The copy holds the bytes as they were on disk, not what the load made of them.
        EXPECT_EQ(get("user.cfg.xml.broken"), c.bytes);
        EXPECT_NE(log.text().find("it is kept as user.cfg.xml.broken"), std::string::npos);
        ConfigStore again;
        EXPECT_TRUE(again.load("user.cfg.xml"));
        for (const std::string& key : c.kept)
            EXPECT_TRUE(again.exists(key)) << key;
        // Only a damaged load keeps a copy: the next save of the whole file writes none.
        put("user.cfg.xml.broken", "earlier");
        // A copy made by this save would replace the text "earlier", so finding that text again
        // proves that none was made.
        EXPECT_TRUE(again.save("user.cfg.xml"));
        EXPECT_EQ(get("user.cfg.xml.broken"), "earlier");
    }
    // A damaged file is never written over while no copy of it can be made: here a folder
    // stands where the copy would go.
    put("locked.cfg.xml", "<");
    std::filesystem::create_directories(native("locked.cfg.xml.broken"));
    ConfigStore store;
    ASSERT_FALSE(store.load("locked.cfg.xml"));
    // The save returns false and leaves the file alone, so its single byte is still there.
    EXPECT_FALSE(store.save("locked.cfg.xml"));
    EXPECT_EQ(get("locked.cfg.xml"), "<");
}

// The lenient parser takes names that are no XML names; the writer leaves them out, so the rest
// of the file stays sound and reads back. The seven bytes are a fuzzer's: an attribute named
// ">" came back as a different file.
TEST_F(ConfigStoreTest, NamesThatAreNoXmlNamesAreLeftOutWithOneLogLine) {
    put("odd.xml", read_fixture_("config_file/name_round_trip.xml"));
    ConfigStore store;
    store.load("odd.xml");
    // ASSERT ends the test here if the section is missing, because at() and front() below need it
    // to be there with an entry.
    ASSERT_EQ(store.sections().count("p"), 1u);
    EXPECT_EQ(store.sections().at("p").front().name, ">");
    // The one entry whose section and attribute are both proper names, and so the only one
    // expected in the saved file. The next three fail by a space in the attribute, a space in the
    // section and an empty part in the path.
    store.add("app/@dt", "1");
    store.add("app/@a b", "2");
    store.add("odd part/@x", "3");
    store.add("a//b/@x", "4");
    zorva::testing::LogCapture log;
    EXPECT_TRUE(store.save("out.xml"));
    const std::string text = log.text();
    // Section names come first and attribute names after them. An entry under a bad section is
    // counted by that section alone, so x and the attribute below "a//b" are not listed and the
    // count is 4.
    const std::string line = "XML: out.xml: 4 name(s) that are not XML names left out of the file: "
                             "\"a//b\" \"odd part\" \"a b\" \">\"\n";
    EXPECT_NE(text.find(line), std::string::npos) << text;
    // The first and the last place of "XML:" are the same, so it occurs once. The check above has
    // already shown that it occurs at all.
    EXPECT_EQ(text.find("XML:"), text.rfind("XML:")) << "one line";
    ConfigStore again;
    ASSERT_TRUE(again.load("out.xml"));
    ASSERT_EQ(again.sections().size(), 1u);
    EXPECT_EQ(again.get<std::string>("app/@dt", ""), "1");
}

// Ctrl-Z would end the file's text where it stands: a value loses it, the file stays whole.
TEST_F(ConfigStoreTest, ACtrlZInAValueIsLeftOutAndTheFileStaysWhole) {
    ConfigStore store;
    // The escape ends before the last n, which is no hexadecimal digit, so the value is A, n, the
    // byte 0x1A, n.
    store.add("player/@name", "An\x1An");
    // This section sorts after player and is written after it, so it would be lost if the text
    // ended at the control byte.
    store.add("z/@after", "kept");
    store.save("out.xml");
    ConfigStore again;
    EXPECT_TRUE(again.load("out.xml"));
    EXPECT_EQ(again.get<std::string>("player/@name", ""), "Ann");
    EXPECT_EQ(again.get<std::string>("z/@after", ""), "kept");
}

TEST(ConfigAttributeTest, ConversionsAsOneTable) {
    struct BoolCase {
        const char* text;
        bool value;
    };
    // Only "true" and "1" are true, in exactly this case. Any other text is false and raises
    // nothing, unlike the number conversions below.
    for (const BoolCase& c : {BoolCase{"true", true}, BoolCase{"1", true}, BoolCase{"false", false},
                              BoolCase{"0", false}, BoolCase{"TRUE", false}, BoolCase{"yes", false},
                              BoolCase{"", false}})
        EXPECT_EQ(static_cast<bool>(ConfigAttribute(c.text)), c.value) << c.text;

    struct FloatCase {
        float value;
        const char* text;
    };
    // Floats are written with nine significant digits and without trailing zeros, enough for any
    // float to read back as the same value. That is why 0.1f becomes 0.100000001 while 1.5f stays
    // short, and why the comparison below is exact.
    for (const FloatCase& c :
         {FloatCase{0.032f, "0.0320000015"}, FloatCase{0.1f, "0.100000001"}, FloatCase{1.5f, "1.5"},
          FloatCase{1.0f, "1"}, FloatCase{0.00001f, "9.99999975e-06"}}) {
        ConfigAttribute attribute;
        attribute = c.value;
        EXPECT_EQ(attribute.text(), c.text);
        EXPECT_EQ(static_cast<float>(attribute), c.value);
    }

    ConfigAttribute number;
    number = -42;
    EXPECT_EQ(number.text(), "-42");
    // Above the largest int, 2147483647, so it would not survive if unsigned values were stored
    // through int.
    number = 4000000000u;
    EXPECT_EQ(static_cast<unsigned int>(number), 4000000000u);
    number = true;
    EXPECT_EQ(number.text(), "true");

    struct BadCase {
        const char* text;
        const char* message;
        int kind; // 0 int, 1 unsigned int, 2 float
    };
    for (const BadCase& c : {BadCase{"abc", "Cannot convert value to Int", 0},
                             BadCase{" 1", "Cannot convert value to Int", 0}, // whole text only
                             BadCase{"1.5", "Cannot convert value to Int", 0},
                             BadCase{"x", "Cannot convert value to UInt", 1},
                             BadCase{"1,5", "Cannot convert value to float", 2},
                             BadCase{"", "Cannot convert value to float", 2}}) {
        ConfigAttribute attribute(c.text);
        try {
            // The outer cast to void only discards the result. The conversion inside it is run for
            // the error it raises.
            if (c.kind == 0)
                static_cast<void>(static_cast<int>(attribute));
            else if (c.kind == 1)
                static_cast<void>(static_cast<unsigned int>(attribute));
            else
                static_cast<void>(static_cast<float>(attribute));
            // Reached only when the conversion raised nothing. An error of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const std::domain_error& error) {
            EXPECT_STREQ(error.what(), c.message) << c.text;
        }
    }
    // An unsigned target takes a leading "-" modulo its range, as stored values were read.
    EXPECT_EQ(static_cast<unsigned int>(ConfigAttribute("-1")), 4294967295u);
}

TEST_F(ConfigStoreTest, SetWritesLexicalTextOnExistingKeysAndAttributeTextOnNewOnes) {
    ConfigStore store;
    // The key is new, so the bool goes through the attribute's own conversion and is stored as
    // "true".
    store.set("app/@flag", true);
    EXPECT_EQ(store.find("app/@flag")->value.text(), "true");
    // The key exists now, so the text is written in the short form, "0" or "1". Both forms read
    // back the same, and code that compares the raw text must expect either.
    store.set("app/@flag", false);
    EXPECT_EQ(store.find("app/@flag")->value.text(), "0");
    // The default passed is the opposite of the expected answer, so the result can only come from
    // the stored text.
    EXPECT_FALSE(store.get("app/@flag", true));
    store.set("app/@flag", true);
    EXPECT_EQ(store.find("app/@flag")->value.text(), "1");
    EXPECT_TRUE(store.get("app/@flag", false));
    store.set("app/@dt", 0.1f);
    store.set("app/@dt", 0.032f);
    EXPECT_EQ(store.find("app/@dt")->value.text(), "0.0320000015");
    EXPECT_EQ(store.get("app/@missing", 7), 7);
    store.add("app/@n", "abc");
    // The default covers only an absent key. A value that is present and cannot be converted
    // raises.
    EXPECT_THROW(store.get("app/@n", 0), std::domain_error);
    // The first of two equal names answers.
    store.add("app/@n", "5");
    EXPECT_EQ(store.get<std::string>("app/@n", ""), "abc");
}

// Fixture for the typed values, which work with the shared store of app_config and not with one of
// the test's own.
class ConfigValueTest : public lumo_test::LumoTest {
protected:
    void SetUp() override {
        LumoTest::SetUp();
        // Loading a file that does not exist empties the store, so nothing set by an earlier test
        // is left. The false it returns is expected and ignored.
        zorva::lumo::app_config().load("none.xml");
    }
};

TEST_F(ConfigValueTest, SyncAddsMissingKeysWithDefaultsAndReadsPresentOnes) {
    // Three of the keys below are in the file. app/@dt, debug/@cheating and player/@name are not,
    // and the sync has to create them.
    put("app.xml", "<root><app dt_fixed=\"yes\" on=\"1\" lives=\"3\"/></root>");
    ConfigStore& store = zorva::lumo::app_config();
    ASSERT_TRUE(store.load("app.xml"));
    zorva::lumo::ConfigValueReadOnly<bool> dt_fixed("app/@dt_fixed", true);
    zorva::lumo::ConfigValueReadOnly<bool> on("app/@on", false);
    zorva::lumo::ConfigValueReadOnly<int> lives("app/@lives", 1);
    zorva::lumo::ConfigValueReadOnly<float> dt("app/@dt", 0.032f);
    zorva::lumo::ConfigValueReadOnly<bool> cheating("debug/@cheating", false);
    zorva::lumo::ConfigValueReadOnly<std::string> name("player/@name", "Ann");
    // True means that the pass added at least one key to the store, which tells a caller that
    // there is something new to save.
    EXPECT_TRUE(store.sync_values());
    EXPECT_FALSE(dt_fixed.value()); // "yes" is no true text, and the file keeps it
    EXPECT_EQ(store.get<std::string>("app/@dt_fixed", ""), "yes");
    EXPECT_TRUE(on.value());
    // The file's 3 wins over the declared default of 1.
    EXPECT_EQ(lives.value(), 3);
    EXPECT_FLOAT_EQ(dt.value(), 0.032f);
    EXPECT_EQ(store.get<std::string>("app/@dt", ""), "0.0320000015");
    EXPECT_EQ(store.get<std::string>("debug/@cheating", ""), "false");
    EXPECT_EQ(name.value(), "Ann");
    // Everything is there now: a second pass adds nothing.
    EXPECT_FALSE(store.sync_values());
}

TEST_F(ConfigValueTest, AnUnconvertibleNumberRaisesOutOfTheSync) {
    put("app.xml", "<root><app lives=\"many\"/></root>");
    ASSERT_TRUE(zorva::lumo::app_config().load("app.xml"));
    zorva::lumo::ConfigValueReadOnly<int> lives("app/@lives", 1);
    // The pass does not replace a bad number by the default. The error reaches the caller of
    // sync_values, so whoever syncs a file edited by hand has to be ready for it.
    EXPECT_THROW(zorva::lumo::app_config().sync_values(), std::domain_error);
}

TEST_F(ConfigValueTest, CopiesAreNotRegisteredAndGoneValuesLeaveTheStore) {
    put("app.xml", "<root/>");
    zorva::lumo::app_config().load("app.xml");
    // The library's own values are there first.
    zorva::lumo::app_config().sync_values();
    {
        // Both values live only inside this block, so they are destroyed before the next sync. No
        // pass runs in between, so a/@one is not created in the store.
        zorva::lumo::ConfigValueReadOnly<int> original("a/@one", 1);
        zorva::lumo::ConfigValueReadOnly<int> copy(original);
    }
    // Nothing registered is left to sync, and nothing dangles.
    EXPECT_FALSE(zorva::lumo::app_config().sync_values());
    EXPECT_EQ(zorva::lumo::app_config().sections().count("a"), 0u);
}

} // namespace

namespace {

using zorva::lumo::ConfigValueReadOnly;

// The start of the reported line. The key follows it.
const char* const k_declared_twice = "config value declared twice with different type or default: ";

TEST_F(ConfigValueTest, DeclarationsCarryTheirKeyTypeAndDefaultText) {
    ConfigValueReadOnly<bool> flag("t/@flag", true);
    ConfigValueReadOnly<int> count("t/@count", -5);
    ConfigValueReadOnly<unsigned int> tick("t/@tick", 10u);
    ConfigValueReadOnly<float> speed("t/@speed", 0.01f);
    ConfigValueReadOnly<std::string> path("t/@path", "Data/");
    // Each row points to a value through its base class, which is enough to read the key, the type
    // tag and the default's text without knowing the type.
    const std::vector<std::tuple<const zorva::lumo::BasicConfigValue*, std::string, std::string>>
        expected = {{&flag, "bool", "true"},
                    {&count, "int", "-5"},
                    {&tick, "unsigned int", "10"},
                    {&speed, "float", "0.00999999978"},
                    {&path, "string", "Data/"}};
    for (const auto& [value, tag, text] : expected) {
        SCOPED_TRACE(value->key());
        EXPECT_EQ(value->type_tag(), tag);
        EXPECT_EQ(value->declared_default(), text);
    }
    // Before the first pass a value reads as false, 0 or empty, not as its default.
    EXPECT_FALSE(flag.value());
    // The declared default is -5, but it is not the value until a sync has run. Code that reads a
    // value earlier gets 0.
    EXPECT_EQ(count.value(), 0);
    EXPECT_EQ(tick.value(), 0u);
    EXPECT_EQ(speed.value(), 0.0f);
    EXPECT_EQ(path.value(), "");
    // The default's text is what a missing key is created with.
    zorva::lumo::app_config().sync_values();
    // SetUp emptied the store, so all five keys were missing and the pass created them. find can
    // be followed without a check for that reason.
    for (const auto& [value, tag, text] : expected)
        EXPECT_EQ(zorva::lumo::app_config().find(value->key())->value.text(), text) << value->key();
    // A copy declares what its original does.
    const ConfigValueReadOnly<float> copy(speed);
    // The copy gives the same key, type and text, so it can be read like the original although it
    // is not registered.
    EXPECT_EQ(copy.key(), "t/@speed");
    EXPECT_EQ(copy.type_tag(), "float");
    EXPECT_EQ(copy.declared_default(), "0.00999999978");
}

// Two declarations of one key must name one type and one default; the value the file gives
// them plays no part.
TEST_F(ConfigValueTest, TwoDeclarationsThatDisagreeAreReportedAtTheNextSync) {
    // Each case fills a vector that the caller owns, so its declarations stay alive after the
    // function returns, while the checks run.
    struct Case {
        const char* what;
        std::function<void(std::vector<std::unique_ptr<zorva::lumo::BasicConfigValue>>&)> declare;
        bool reported;
    };
    using Values = std::vector<std::unique_ptr<zorva::lumo::BasicConfigValue>>;
    const Case cases[] = {
        {"one type and default in two units",
         [](Values& v) {
             // Repeating a declaration is allowed as long as type and default agree. The file's
             // 640 differs from both defaults and causes no report.
             v.push_back(std::make_unique<ConfigValueReadOnly<int>>("t/@lx", 1024));
             v.push_back(std::make_unique<ConfigValueReadOnly<int>>("t/@lx", 1024));
         },
         false},
        {"two defaults",
         [](Values& v) {
             v.push_back(std::make_unique<ConfigValueReadOnly<int>>("t/@lx", 1024));
             v.push_back(std::make_unique<ConfigValueReadOnly<int>>("t/@lx", 800));
         },
         true},
        {"two types with one text",
         [](Values& v) {
             // Both defaults have the text 1024, so only the type tags, "int" and "unsigned int",
             // tell the two apart.
             v.push_back(std::make_unique<ConfigValueReadOnly<int>>("t/@lx", 1024));
             v.push_back(std::make_unique<ConfigValueReadOnly<unsigned int>>("t/@lx", 1024u));
         },
         true},
        {"a bool and the string of its text",
         [](Values& v) {
             // The same with the text "true": comparing the default's text alone would miss the
             // difference.
             v.push_back(std::make_unique<ConfigValueReadOnly<bool>>("t/@on", true));
             v.push_back(std::make_unique<ConfigValueReadOnly<std::string>>("t/@on", "true"));
         },
         true},
        {"three declarations, the third as the first: one line",
         [](Values& v) {
             // Four declarations with the defaults 1024, 800, 640 and again 1024. The key is still
             // listed once and logged once, not once for each pair that differs.
             v.push_back(std::make_unique<ConfigValueReadOnly<int>>("t/@lx", 1024));
             v.push_back(std::make_unique<ConfigValueReadOnly<int>>("t/@lx", 800));
             v.push_back(std::make_unique<ConfigValueReadOnly<int>>("t/@lx", 640));
             v.push_back(std::make_unique<ConfigValueReadOnly<int>>("t/@lx", 1024));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put("app.xml", "<root><t lx=\"640\"/></root>");
        // Loading anew in each round drops the keys that the previous round's sync added.
        ASSERT_TRUE(zorva::lumo::app_config().load("app.xml"));
        // Declared inside the loop, so the values are destroyed at the end of the round and cannot
        // disagree with those of the next.
        Values values;
        c.declare(values);
        const std::string key = values.front()->key();
        // The disagreement is known as soon as the values exist, before any sync. The sync is what
        // writes it to the log.
        EXPECT_EQ(zorva::lumo::app_config().disagreeing_keys(),
                  c.reported ? std::vector<std::string>{key} : std::vector<std::string>{});
        // The capture starts after the declarations, so the line counted below comes from the
        // sync.
        zorva::testing::LogCapture log;
        zorva::lumo::app_config().sync_values();
        EXPECT_EQ(log.count(k_declared_twice + key), c.reported ? 1u : 0u) << log.text();
        // Counts the phrase without a key, so a report about some other key fails the case too.
        EXPECT_EQ(log.count("declared twice"), c.reported ? 1u : 0u);
    }
    // Gone declarations take their disagreement with them.
    EXPECT_TRUE(zorva::lumo::app_config().disagreeing_keys().empty());
}

} // namespace

/*
 * Tests property managers as files and as a published registry. The file tests fill a manager,
 * save it, and compare the exact text or what a second manager loads from it; others give it
 * damaged input, a full disk or a locked folder and check what stays on disk. The registry tests
 * look managers up by id or kind and move single properties between them. A modified, writable
 * manager also saves itself when destroyed, so the blocks that end a manager's life early are part
 * of what is tested.
 */
#include "lumo/lumo_fixture.h"
#include "zorva/log_capture.h"

#include "lumo/properties/LumoPropertyManager.h"
#include "lumo/properties/property_managers.h"
#include "zorva/properties/Properties.h"
#include "zorva/properties/Property.h"
#include "zorva/properties/PropertyManagerEvents.h"
#include "zorva/properties/property_manager_ids.h"

#include "platform/fs/files.h"
#include "platform/win32/message_box.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using zorva::lumo::LumoPropertyManager;
using zorva::properties::Properties;
using zorva::properties::Property;
using Values = std::map<std::string, std::string>;

// Saved files begin with this declaration and a blank line, with CR LF line ends. Bytes above 0x7F
// in values, such as \xC0, are written as they are.
const std::string k_declaration = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n\r\n";

// Adds to an existing set or makes a new one. A property that is already there takes the new text,
// so a test can call this again with another value to change it before the next save.
void put_set(zorva::properties::PropertyManager& manager, const std::string& name,
             const Values& values) {
    Properties* set = manager.find_properties(name);
    if (!set)
        set = manager.create_properties(name);
    for (const auto& [property, value] : values)
        set->add_property(std::make_shared<Property>(property, value));
}

// Every set with its values, by name.
std::map<std::string, Values> sets_of(const zorva::properties::PropertyManager& manager) {
    std::map<std::string, Values> all;
    for (const auto& [name, set] : manager.all_properties()) {
        // Taken before the inner loop, so a set without properties still gets an entry and cannot
        // go unnoticed in a comparison.
        Values& values = all[name];
        for (const Property* property : set->property_list())
            values[property->name()] = property->value();
    }
    return all;
}

class PropertyFileTest : public lumo_test::LumoTest {
protected:
    // Loads through a manager of its own, so the answer comes from the bytes on disk and not from
    // the memory of the manager that saved them. A missing file gives an empty map.
    std::map<std::string, std::map<std::string, std::string>> reloaded(const std::string& file) {
        LumoPropertyManager manager;
        manager.open(file.c_str());
        return sets_of(manager);
    }
};

TEST_F(PropertyFileTest, TheExampleIsWrittenExactly) {
    LumoPropertyManager manager;
    put_set(manager, "main_menu/title", {{"position", "100; 50"}, {"color", "255; 255; 255; 255"}});
    put_set(manager, "main_menu/play", {{"position", "300; 400"}});
    manager.save("xml/properties.xml");
    // Names are split at "/" into nested elements, so both sets share one main_menu. Siblings come
    // out by name: play stands before title, though title was added first.
    EXPECT_EQ(get("xml/properties.xml"), k_declaration + "<main_menu>\r\n"
                                                         "  <play\r\n"
                                                         "    position=\"300; 400\"\r\n"
                                                         "  />\r\n"
                                                         "  <title\r\n"
                                                         "    color=\"255; 255; 255; 255\"\r\n"
                                                         "    position=\"100; 50\"\r\n"
                                                         "  />\r\n"
                                                         "</main_menu>");
    // Reading the file back gives the same sets, so the indents and line breaks of the layout do
    // not get into names or values.
    EXPECT_EQ(reloaded("xml/properties.xml"), sets_of(manager));
}

TEST_F(PropertyFileTest, EmptyTransientAndUnnamedSetsStayOut) {
    LumoPropertyManager manager;
    put_set(manager, "b", {{"x", "1"}});
    put_set(manager, "a/kept", {{"y", "\"q\" & <r> \xC0\xFF"}});
    // It has no properties, so there is nothing to write, and its parent "empty" is not written
    // for its sake either.
    manager.create_properties("empty/set");
    put_set(manager, "hidden/set", {{"z", "1"}});
    manager.find_properties("hidden/set")->set_transient(true);
    put_set(manager, "b/", {{"w", "1"}});   // a final "/": an unnamed element
    put_set(manager, "c//d", {{"w", "1"}}); // the unnamed element and what is below it
    put_set(manager, "b/partly", {{"shown", "1"}, {"scratch", "2"}});
    // The mark is on one property here, not on the set: "scratch" is left out and "shown" is still
    // written.
    manager.find_properties("b/partly")->own_property("scratch")->set_transient(true);
    manager.save("p.xml");
    // "b" has a child, so its tag stays open after the attributes. "c" is still written, as an
    // empty element, though the unnamed element below it is dropped. Top elements are parted by a
    // blank line.
    EXPECT_EQ(get("p.xml"), k_declaration + "<a>\r\n"
                                            "  <kept\r\n"
                                            "    y=\"&quot;q&quot; &amp; &lt;r&gt; \xC0\xFF\"\r\n"
                                            "  />\r\n"
                                            "</a>\r\n"
                                            "\r\n"
                                            "<b\r\n"
                                            "  x=\"1\"\r\n"
                                            ">\r\n"
                                            "  <partly\r\n"
                                            "    shown=\"1\"\r\n"
                                            "  />\r\n"
                                            "</b>\r\n"
                                            "\r\n"
                                            "<c/>");
    // The empty "c" element makes no set when it is read, and the escaped quotes, ampersand and
    // angle brackets come back as plain characters.
    EXPECT_EQ(reloaded("p.xml"),
              (std::map<std::string, Values>{{"a/kept", {{"y", "\"q\" & <r> \xC0\xFF"}}},
                                             {"b", {{"x", "1"}}},
                                             {"b/partly", {{"shown", "1"}}}}));
}

TEST_F(PropertyFileTest, NumberedSiblingsKeepTheirOrderAndDottedNamesStayWhole) {
    std::string file = "<levels>";
    // Twelve elements take the numbers to two digits, where an order by unpadded text would put 10
    // before 2.
    for (int i = 1; i <= 12; ++i)
        file += "<level. n=\"" + std::to_string(i) + "\"/>";
    file += "</levels><logo.png alpha=\"1\"/>";
    put("l.xml", file);
    LumoPropertyManager manager;
    manager.open("l.xml");
    // An element name that ends in a dot gets its place in the list added, from 1 and padded to
    // five digits, so that order by name is also order by number.
    ASSERT_TRUE(manager.find_properties("levels/level.00001"));
    EXPECT_EQ(manager.find_properties("levels/level.00012")->own_property("n")->value(), "12");
    EXPECT_EQ(manager.find_properties("levels/level.00010")->own_property("n")->value(), "10");
    // A set named by hand with an inner dot reads back under its own name.
    put_set(manager, "menu/logo.png", {{"alpha", "0.5"}});
    manager.save("l2.xml");
    const std::string saved = get("l2.xml");
    // The number is left off again in the file: both elements are plain "level." and only their
    // order tells them apart at the next load.
    EXPECT_NE(saved.find("<level.\r\n    n=\"1\"\r\n  />\r\n  <level.\r\n    n=\"2\""),
              std::string::npos);
    EXPECT_NE(saved.find("n=\"9\"\r\n  />\r\n  <level.\r\n    n=\"10\""), std::string::npos);
    EXPECT_EQ(reloaded("l2.xml"), sets_of(manager));
}

// Loading numbers a list's elements by their place, counting those without properties. A list
// whose sets leave numbers out keeps them as empty elements, so that each set reads back under
// its number; a part that only looks numbered ("level.7", or a name read whole from a file that
// holds a "/") reads back as itself. The fuzzer's file named an element "lelevels/level.00002".
TEST_F(PropertyFileTest, ListsKeepTheirNumbersThroughASave) {
    put("l.xml", "<levels><level./><level. n=\"2\"/><level. n=\"3\"/></levels>"
                 "<lelevels/level.00002 n=\"4\"/><odd><level.7 n=\"5\"/></odd>");
    LumoPropertyManager manager;
    manager.open("l.xml");
    const std::map<std::string, Values> loaded = sets_of(manager);
    // The first element has no properties and makes no set, but it uses up number 1, so n="2"
    // lands on level.00002 and n="3" on level.00003.
    EXPECT_EQ(loaded, (std::map<std::string, Values>{{"levels/level.00002", {{"n", "2"}}},
                                                     {"levels/level.00003", {{"n", "3"}}},
                                                     {"lelevels/level.00002", {{"n", "4"}}},
                                                     {"odd/level.7", {{"n", "5"}}}}));
    manager.save("l2.xml");
    // Number 1 is held by an empty element. Without it the two sets would read back as level.00001
    // and level.00002.
    EXPECT_NE(get("l2.xml").find("<levels>\r\n  <level./>\r\n  <level.\r\n    n=\"2\""),
              std::string::npos)
        << get("l2.xml");
    EXPECT_EQ(reloaded("l2.xml"), loaded);
}

TEST_F(PropertyFileTest, SavesKeepTheEarlierContentAsBackupAndReplaceReadOnlyFiles) {
    LumoPropertyManager manager;
    put_set(manager, "s", {{"v", "1"}});
    manager.save("p.xml");
    // The first save finds no earlier file, so there is nothing to back up, and the temporary file
    // is gone once the save is done.
    EXPECT_FALSE(has("p.xml.bak"));
    EXPECT_FALSE(has("p.xml.tmp"));
    const std::string first = get("p.xml");

    put_set(manager, "s", {{"v", "2"}});
    // A read-only target does not stop the save: the new text takes its place and the earlier one
    // becomes the backup, without a message.
    m_sandbox->set_writable(native("p.xml"), false);
    manager.save("p.xml");
    EXPECT_EQ(get("p.xml.bak"), first);
    EXPECT_NE(get("p.xml").find("v=\"2\""), std::string::npos);
    EXPECT_FALSE(has("p.xml.tmp"));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(PropertyFileTest, AFullDiskLeavesTheFileAndItsBackupAndSaysSo) {
    LumoPropertyManager manager;
    put_set(manager, "s", {{"v", "1"}});
    manager.save("p.xml");
    put_set(manager, "s", {{"v", "2"}});
    manager.save("p.xml");
    // After two saves the file holds v 2 and the backup v 1. The failing third save has to leave
    // both, so their texts are noted first.
    const std::string file = get("p.xml");
    const std::string backup = get("p.xml.bak");

    put_set(manager, "s", {{"v", "3"}});
    win::testing::set_disk_full(true);
    manager.save("p.xml");
    // Switched back before the checks, as the setting reaches beyond this manager and later writes
    // would fail too.
    win::testing::set_disk_full(false);
    EXPECT_EQ(get("p.xml"), file);
    EXPECT_EQ(get("p.xml.bak"), backup);
    EXPECT_FALSE(has("p.xml.tmp"));
    const std::vector<win::MessageBoxRequest> shown = boxes();
    // Stops the test here if the number is wrong, because the lines below read the first box.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Properties was not saved: p.xml");
    EXPECT_EQ(shown[0].caption, "Error");
    EXPECT_EQ(shown[0].type, win::MB_ICONINFORMATION);
    EXPECT_EQ(shown[0].owner, nullptr);
}

TEST_F(PropertyFileTest, ATemporaryFileThatCannotBeMadeStopsQuietly) {
    LumoPropertyManager manager;
    put_set(manager, "s", {{"v", "1"}});
    manager.save("locked/p.xml");
    const std::string file = get("locked/p.xml");
    put_set(manager, "s", {{"v", "2"}});
    // The temporary file is made in the same folder, so locking the folder makes the save fail at
    // its first step, before p.xml is touched. Unlike a full disk, this shows no message.
    m_sandbox->set_writable(native("locked"), false);
    manager.save("locked/p.xml");
    m_sandbox->set_writable(native("locked"), true);
    EXPECT_EQ(get("locked/p.xml"), file);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(PropertyFileTest, LoadingAddsOnlyNewSetsAndTellsTheListeners) {
    struct Listener : zorva::properties::PropertyManagerEvents {
        void on_properties_added(Properties* set) override { added.push_back(set->name()); }
        std::vector<std::string> added;
    } listener;
    put("p.xml", "<a x=\"file\"><b y=\"2\"/></a>");
    LumoPropertyManager manager;
    put_set(manager, "a", {{"x", "mine"}});
    // Added after set "a" was made, so the list holds just what the load announces.
    manager.add_listener(&listener);
    manager.load("p.xml");
    // The set "a" exists already, so the file's x is ignored and no event is sent for it. Its
    // child "a/b" is new and is added all the same: each set is judged by its own full name.
    EXPECT_EQ(manager.find_properties("a")->own_property("x")->value(), "mine");
    EXPECT_EQ(manager.find_properties("a/b")->own_property("y")->value(), "2");
    EXPECT_EQ(listener.added, std::vector<std::string>{"a/b"});
    manager.remove_listener(&listener);
}

TEST_F(PropertyFileTest, BrokenFilesLoadWhatComesBeforeTheErrorAndNeverCrash) {
    put("p.xml", "<a x=\"1\"/><b y=\"2\"></c><d z=\"3\"/>");
    // The end tag "c" matches nothing and stops the reading. "b" was never closed but keeps the
    // attributes already read, while "d" comes after the error and is lost.
    EXPECT_EQ(reloaded("p.xml"),
              (std::map<std::string, Values>{{"a", {{"x", "1"}}}, {"b", {{"y", "2"}}}}));
    // Nothing is compared for these inputs: the loop only asks that opening and saving return,
    // whatever could be read from the bytes.
    for (const std::string& bytes : lumo_test::broken_xml_inputs()) {
        put("broken.xml", bytes);
        LumoPropertyManager manager;
        manager.open("broken.xml");
        manager.save("broken_out.xml");
    }
    EXPECT_TRUE(reloaded("missing.xml").empty());
}

// A property file that did not load whole is kept as F.broken before the first save writes
// over it: F.bak alone would lose it at the second save. One copy a file, the latest damaged.
TEST_F(PropertyFileTest, ADamagedFileIsKeptAsBrokenBeforeItIsWrittenOver) {
    const std::string damaged = "<a x=\"1\"/><b y=\"2\"></c><d z=\"3\"/>";
    put("p.xml", damaged);
    {
        LumoPropertyManager manager;
        manager.open("p.xml");
        put_set(manager, "e", {{"w", "4"}});
        // Begins after the open, so the text checked below comes from the save and not from
        // messages about the damaged load.
        zorva::testing::LogCapture log;
        manager.save("p.xml");
        EXPECT_NE(log.text().find("it is kept as p.xml.broken"), std::string::npos);
        // By now p.xml holds what the first save wrote. This save must not copy it over the
        // damaged text kept as p.xml.broken.
        manager.save("p.xml");
        // Leaves the destructor nothing to write when the block ends.
        manager.set_modified(false);
    }
    EXPECT_EQ(get("p.xml.broken"), damaged);
    EXPECT_EQ(reloaded("p.xml"),
              (std::map<std::string, Values>{
                  {"a", {{"x", "1"}}}, {"b", {{"y", "2"}}}, {"e", {{"w", "4"}}}}));
    // The next damaged load replaces the copy; a whole one leaves it.
    put("p.xml", "<f v=\"5\"");
    {
        LumoPropertyManager manager;
        manager.open("p.xml");
        manager.save("p.xml");
    }
    // A tag cut off before its end counts as damage too, and the earlier copy gives way to it.
    EXPECT_EQ(get("p.xml.broken"), "<f v=\"5\"");
    {
        // The save in the block before wrote a whole file, so this load succeeds and the copy must
        // stay as it was.
        LumoPropertyManager manager;
        manager.open("p.xml");
        manager.save("p.xml");
    }
    EXPECT_EQ(get("p.xml.broken"), "<f v=\"5\"");
}

// The fuzzer's seven bytes name a set " " with a property "4", which the writer once put out as
// they stood. Names that are no XML names are left out, with the sets below them; the rest is
// saved, and one log line tells it.
TEST_F(PropertyFileTest, SetsAndPropertiesWithoutXmlNamesAreLeftOut) {
    std::ifstream in(std::string(LUMO_FUZZ_CRASHES_DIR) + "/property_xml/name_round_trip.xml",
                     std::ios::binary);
    // Stream buffer iterators hand over every byte, white space included. That matters here, since
    // the set's name is a single space.
    put("odd.xml", {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    LumoPropertyManager manager;
    manager.open("odd.xml");
    EXPECT_EQ(sets_of(manager), (std::map<std::string, Values>{{" ", {{"4", ""}}}}));
    // "a b" is refused for its space and "2nd" for starting with a digit, while "position" in the
    // same set as "a b" is still saved.
    put_set(manager, "menu/title", {{"position", "1; 2"}, {"a b", "3"}});
    put_set(manager, "menu/2nd", {{"x", "4"}});
    put_set(manager, "menu/2nd/below", {{"y", "5"}});
    zorva::testing::LogCapture log;
    manager.save("out.xml");
    manager.set_modified(false);
    const std::string text = log.text();
    // The three are two sets and one property. The "4" inside the set " " and the set
    // "menu/2nd/below" go with what holds them and are not counted or named.
    EXPECT_NE(text.find("3 name(s) that are not XML names left out of the file: \" \" \"2nd\" "
                        "\"a b\""),
              std::string::npos)
        << text;
    EXPECT_EQ(reloaded("out.xml"),
              (std::map<std::string, Values>{{"menu/title", {{"position", "1; 2"}}}}));
}

TEST_F(PropertyFileTest, DestructionSavesModifiedWritableManagersOnly) {
    {
        LumoPropertyManager manager;
        // The file does not exist yet. Opening it still gives the manager the name that its
        // destructor saves under.
        manager.open("saved.xml");
        put_set(manager, "s", {{"v", "1"}});
    }
    EXPECT_NE(get("saved.xml").find("v=\"1\""), std::string::npos);
    {
        LumoPropertyManager manager;
        manager.open("kept.xml");
        // The one difference from the block above, so it alone keeps the destructor from making
        // kept.xml.
        manager.set_read_only(true);
        put_set(manager, "s", {{"v", "1"}});
    }
    EXPECT_FALSE(has("kept.xml"));
}

// A registry published for one test, so that the free lookup functions answer from it.
class PropertyManagerRegistryTest : public lumo_test::LumoTest {
protected:
    void SetUp() override {
        LumoTest::SetUp();
        // Published while still empty: the lookups ask the registry at each call, so managers
        // registered afterwards are found as well.
        zorva::lumo::publish_property_managers(&m_registry);
        m_common = m_registry.register_manager(zorva::properties::common_property_manager_id,
                                               "common.xml");
        m_lang =
            m_registry.register_manager(zorva::properties::lang_property_manager_id, "lang.xml");
    }
    void TearDown() override {
        // Has to come before the registry member is destroyed, or the published pointer would
        // outlive what it points to.
        zorva::lumo::publish_property_managers(nullptr);
        LumoTest::TearDown();
    }

    // Holds the managers; the two pointers below only refer to them and must not be used once
    // their id is removed or registered again.
    zorva::lumo::PropertyManagerRegistry m_registry;
    LumoPropertyManager* m_common = nullptr;
    LumoPropertyManager* m_lang = nullptr;
};

TEST_F(PropertyManagerRegistryTest, ManagersAreFoundByIdAndKind) {
    EXPECT_EQ(zorva::lumo::common_property_manager(), m_common);
    EXPECT_EQ(zorva::lumo::lang_property_manager(), m_lang);
    EXPECT_EQ(zorva::lumo::property_manager(true), m_common);
    EXPECT_EQ(zorva::lumo::property_manager(false), m_lang);
    EXPECT_EQ(zorva::lumo::property_manager_by_id("other"), nullptr);
    EXPECT_EQ(m_common->file_name(), "common.xml");

    put("again.xml", "<s v=\"1\"/>");
    m_registry.make_read_only();
    // The id is in use, so the new manager takes the place of the old one in the lookups. It is
    // read-only although it was registered after make_read_only.
    LumoPropertyManager* again =
        m_registry.register_manager("lang_property_manager_id", "again.xml");
    EXPECT_TRUE(again->is_read_only());
    // The load has added set "s", but loading does not count as a modification.
    EXPECT_FALSE(again->is_modified());
    EXPECT_TRUE(again->find_properties("s"));
    EXPECT_EQ(zorva::lumo::lang_property_manager(), again);
    m_registry.remove(zorva::properties::common_property_manager_id);
    EXPECT_EQ(zorva::lumo::common_property_manager(), nullptr);

    // Unpublishing is enough to make the lookups answer null, though the registry itself still
    // exists here.
    zorva::lumo::publish_property_managers(nullptr);
    EXPECT_EQ(zorva::lumo::property_managers(), nullptr);
    EXPECT_EQ(zorva::lumo::common_property_manager(), nullptr);
}

TEST_F(PropertyManagerRegistryTest, MovingAPropertyBetweenTheManagers) {
    // One move of property "p". An empty map means that there is no set at all, not a set without
    // properties.
    struct Case {
        const char* name;
        Values source;            // the holder's set in the source manager
        Values destination;       // the same set in the destination
        Values source_after;      // empty: the set is gone
        Values destination_after; // empty: no set
    };
    const Case cases[] = {
        {"moves and empties the source", {{"p", "v"}}, {}, {}, {{"p", "v"}}},
        {"the rest stays", {{"p", "v"}, {"q", "w"}}, {}, {{"q", "w"}}, {{"p", "v"}}},
        {"destination keeps its text", {{"p", "v"}}, {{"p", "mine"}}, {}, {{"p", "mine"}}},
        {"no such property", {{"q", "w"}}, {}, {{"q", "w"}}, {}},
        {"no such set", {}, {{"r", "1"}}, {}, {{"r", "1"}}},
    };
    // The flag names the kind moved to: with true the property goes from the language manager to
    // the common one, and with false the other way.
    for (bool common : {true, false}) {
        for (const Case& c : cases) {
            LumoPropertyManager* source = common ? m_lang : m_common;
            LumoPropertyManager* destination = common ? m_common : m_lang;
            // The managers are shared by all rounds, so what the previous case left has to go
            // first.
            for (LumoPropertyManager* manager : {source, destination})
                manager->remove_properties("holder");
            // Skipped for an empty map, since put_set would create the set even with no values to
            // add.
            if (!c.source.empty())
                put_set(*source, "holder", c.source);
            if (!c.destination.empty())
                put_set(*destination, "holder", c.destination);
            zorva::lumo::move_property("holder", "p", common);
            // Gives an empty map for a missing set and for an empty one alike, which is why the
            // source is also asked for the set itself below.
            auto after = [](LumoPropertyManager* manager) {
                auto all = sets_of(*manager);
                return all.count("holder") ? all["holder"] : Values{};
            };
            EXPECT_EQ(after(source), c.source_after) << c.name << " common " << common;
            EXPECT_EQ(source->find_properties("holder") != nullptr, !c.source_after.empty())
                << c.name;
            EXPECT_EQ(after(destination), c.destination_after) << c.name << " common " << common;
        }
    }
    // A moved set leaves the common file when it empties.
    m_registry.remove(zorva::properties::common_property_manager_id);
    m_registry.remove(zorva::properties::lang_property_manager_id);
    // In the last round the common manager was the source and had no such set, so nothing of the
    // holder may show in its file.
    EXPECT_EQ(get("common.xml").find("holder"), std::string::npos);
}

} // namespace

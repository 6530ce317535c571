#include "lumo/lumo_fixture.h"

#include "lumo/app/utils.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "lumo/xml/xml_text.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

namespace {

using zorva::lumo::XmlAttributesReader;

class XmlAttributesReaderTest : public lumo_test::LumoTest {
protected:
    std::map<std::string, std::string> read(const std::string& bytes) {
        put("flat.xml", bytes);
        EXPECT_TRUE(m_reader.load("flat.xml"));
        std::map<std::string, std::string> texts;
        for (const auto& [key, value] : m_reader.values())
            texts[key] = value.text();
        return texts;
    }

    XmlAttributesReader m_reader;
};

TEST_F(XmlAttributesReaderTest, TheExampleNumbersRepeatedListElements) {
    EXPECT_EQ(read("<settings>\n"
                   "  <app lang=\"ru\"/>\n"
                   "  <levels>\n"
                   "    <level. file=\"a.xml\"/>\n"
                   "    <level. file=\"b.xml\"/>\n"
                   "  </levels>\n"
                   "</settings>\n"),
              (std::map<std::string, std::string>{{"app/@lang", "ru"},
                                                  {"levels/level.00001/@file", "a.xml"},
                                                  {"levels/level.00002/@file", "b.xml"}}));
    EXPECT_TRUE(m_reader.loaded());
}

TEST_F(XmlAttributesReaderTest, KeysAsATable) {
    struct Case {
        const char* file;
        std::map<std::string, std::string> keys;
    };
    const Case cases[] = {
        // The outermost element's name goes with the key's first part, also for its own
        // attributes.
        {"<language lang=\"en\"/>", {{"@lang", "en"}}},
        {"<r v=\"1\"><language lang=\"en\"/></r>", {{"@v", "1"}, {"language/@lang", "en"}}},
        // No attributes: no count and no number for its children.
        {"<r><list.><item n=\"1\"/></list.></r>", {{"list./item/@n", "1"}}},
        // Each closed list starts its children's numbering again.
        {"<r><g. a=\"1\"><i. v=\"x\"/><i. v=\"y\"/></g.><g. a=\"2\"><i. v=\"z\"/></g.></r>",
         {{"g.00001/@a", "1"},
          {"g.00001/i.00001/@v", "x"},
          {"g.00001/i.00002/@v", "y"},
          {"g.00002/@a", "2"},
          {"g.00002/i.00001/@v", "z"}}},
        // A sibling whose name begins like a list's keeps the list's numbering going.
        {"<r><ab. v=\"1\"/><a v=\"2\"/><ab. v=\"3\"/></r>",
         {{"ab.00001/@v", "1"}, {"a/@v", "2"}, {"ab.00002/@v", "3"}}},
        // An unnumbered repeat: the last one wins.
        {"<r><x v=\"1\"/><x v=\"2\" w=\"3\"/></r>", {{"x/@v", "2"}, {"x/@w", "3"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(c.file), c.keys) << c.file;
}

TEST_F(XmlAttributesReaderTest, ReadsByKeyWithDefaults) {
    read("<r><app lives=\"3\" on=\"true\" dt=\"0.5\" name=\"x\" title=\"\xC0\xE1\xFF\"/><w><x "
         "a=\"1\" b=\"2\"/></w></r>");
    EXPECT_TRUE(m_reader.exist("app/@lives"));
    EXPECT_EQ(m_reader.get("app/@lives", 0), 3);
    EXPECT_EQ(m_reader.get("app/@none", 9), 9);
    EXPECT_TRUE(m_reader.get("app/@on", false));
    EXPECT_FLOAT_EQ(m_reader.get("app/@dt", 0.0f), 0.5f);
    EXPECT_EQ(m_reader.value_or("app/@name", "d"), "x");
    EXPECT_EQ(m_reader.value_or_empty("app/@title"), "\xC0\xE1\xFF");
    EXPECT_EQ(m_reader.value_or("app/@other", "d"), "d");
    EXPECT_EQ(m_reader.value_or_empty("app/@other"), "");
    EXPECT_THROW(m_reader.get("app/@name", 0), std::domain_error);
    XmlAttributesReader node;
    m_reader.node_attributes("w/x", node);
    EXPECT_EQ(node.value_or_empty("a"), "1");
    EXPECT_EQ(node.value_or_empty("b"), "2");
    EXPECT_EQ(node.values().size(), 2u);
}

// A list element at every level of the deepest file the reader takes: each level numbers its
// own, two at the bottom. One level more ends the reading there, keeping what came before.
TEST_F(XmlAttributesReaderTest, AFileAsDeepAsTheLimitReadsWholeAndADeeperOneIsCut) {
    const std::size_t deepest = zorva::lumo::xml::k_max_path_parts; // the elements' path parts
    std::string file = "<r>";
    std::string closing;
    std::map<std::string, std::string> keys;
    std::string path;
    for (std::size_t level = 1; level + 1 < deepest; ++level) {
        file += "<l. v=\"" + std::to_string(level) + "\">";
        closing += "</l.>";
        path += "l.00001/";
        keys[path + "@v"] = std::to_string(level);
    }
    const std::string bottom = "<i. n=\"1\"/><i. n=\"2\"/>";
    keys[path + "i.00001/@n"] = "1";
    keys[path + "i.00002/@n"] = "2";
    EXPECT_EQ(read(file + bottom + closing + "</r>"), keys);

    zorva::testing::LogCapture log;
    std::map<std::string, std::string> above = keys;
    above.erase(path + "i.00002/@n");
    EXPECT_EQ(read(file + "<i. n=\"1\"><x y=\"1\"/></i.><i. n=\"2\"/>" + closing + "</r>"), above);
    EXPECT_NE(log.text().find("elements nested more than 256 deep"), std::string::npos)
        << log.text();
}

TEST_F(XmlAttributesReaderTest, BrokenFilesKeepWhatWasReadAndNeverCrash) {
    EXPECT_EQ(read("<r><a v=\"1\"/></x><b v=\"2\"/></r>"),
              (std::map<std::string, std::string>{{"a/@v", "1"}}));
    for (const std::string& bytes : lumo_test::broken_xml_inputs()) {
        put("broken.xml", bytes);
        m_reader.load("broken.xml");
    }
    EXPECT_FALSE(m_reader.load("missing.xml"));
    EXPECT_FALSE(m_reader.loaded());
    EXPECT_TRUE(m_reader.values().empty());
}

// A load that stopped before the file's end says so, with what it read before the stop; a
// whole file, and a file that could not be opened, are not damaged.
TEST_F(XmlAttributesReaderTest, ALoadThatStoppedAtAnErrorIsDamaged) {
    std::string too_deep = "<r>";
    for (std::size_t level = 0; level < zorva::lumo::xml::k_max_path_parts; ++level)
        too_deep += "<l>";
    const struct Case {
        const char* what;
        std::string bytes;
        bool damaged;
        std::size_t keys; // read before the stop
    } cases[] = {
        {"whole", "<r><a v=\"1\"/><b v=\"2\"></b></r>", false, 2},
        {"whole, empty", "<r/>", false, 0},
        {"a syntax error", "<r><a v=\"1\"/></x><b v=\"2\"/></r>", true, 1},
        {"cut inside an element", "<r><a v=\"1\"/><b v=\"", true, 1},
        {"cut between two elements", "<r><a v=\"1\"/>", true, 1},
        {"nested too deep", too_deep, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put("flat.xml", c.bytes);
        EXPECT_TRUE(m_reader.load("flat.xml"));
        EXPECT_EQ(m_reader.damaged(), c.damaged);
        EXPECT_EQ(m_reader.values().size(), c.keys);
    }
    EXPECT_FALSE(m_reader.load("missing.xml"));
    EXPECT_FALSE(m_reader.damaged());
}

TEST(ZeroPadded5Test, PadsOnTheLeftToFiveCharacters) {
    EXPECT_EQ(zorva::lumo::zero_padded_5(7), "00007");
    EXPECT_EQ(zorva::lumo::zero_padded_5(123456), "123456");
    EXPECT_EQ(zorva::lumo::zero_padded_5(-3), "000-3");
}

} // namespace

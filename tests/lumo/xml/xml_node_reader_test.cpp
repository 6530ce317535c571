#include "lumo/lumo_fixture.h"

#include "lumo/xml/XmlNodeReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using zorva::lumo::xml::add_child;
using zorva::lumo::xml::find_attribute;
using zorva::lumo::xml::get_attribute;
using zorva::lumo::xml::NodePtr;
using zorva::lumo::xml::XmlNodeReader;

const std::string k_example = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                              "\r\n"
                              "<skin\r\n"
                              "  version=\"2\"\r\n"
                              ">\r\n"
                              "  <screen\r\n"
                              "    name=\"main\"\r\n"
                              "  />\r\n"
                              "  <title>\r\n"
                              "    Hello\r\n"
                              "  </title>\r\n"
                              "</skin>";

class XmlNodeReaderTest : public lumo_test::LumoTest {};

TEST_F(XmlNodeReaderTest, TheExampleDocumentSavesExactlyAndReadsBackTheSame) {
    XmlNodeReader document;
    NodePtr skin = document.add_node("skin");
    skin->attributes["version"] = L"2";
    add_child(*skin, "screen")->attributes["name"] = L"main";
    add_child(*skin, "title")->text = L"Hello";
    ASSERT_TRUE(document.save("out/skin.xml"));
    EXPECT_EQ(get("out/skin.xml"), k_example);

    XmlNodeReader again("out/skin.xml");
    ASSERT_EQ(again.nodes().size(), 1u);
    EXPECT_EQ(again.find_node("skin/title")->text, L"Hello");
    EXPECT_EQ(again.find_node("skin/title")->text_as_int(), 0);
    ASSERT_TRUE(again.save("out/again.xml"));
    EXPECT_EQ(get("out/again.xml"), k_example);
}

TEST_F(XmlNodeReaderTest, ASaveThatCannotBeWrittenLeavesTheOldFileAsItWas) {
    put("keep.xml", k_example);
    // A folder where the temporary file would go: the new text cannot be written.
    std::filesystem::create_directories(native("keep.xml.tmp"));
    XmlNodeReader document;
    document.add_node("other");
    EXPECT_FALSE(document.save("keep.xml"));
    EXPECT_EQ(get("keep.xml"), k_example);

    std::filesystem::remove(native("keep.xml.tmp"));
    ASSERT_TRUE(document.save("keep.xml"));
    EXPECT_NE(get("keep.xml"), k_example);
    EXPECT_FALSE(has("keep.xml.tmp"));
}

TEST_F(XmlNodeReaderTest, EscapedValuesAndTextsRoundTrip) {
    const std::wstring value = L"say \"a & b\" < c > d 'e'\nline two \x0416";
    XmlNodeReader document;
    document.set_value("root/item", "v", value);
    document.find_node("root/item")->text = value;
    ASSERT_TRUE(document.save("e.xml"));
    EXPECT_NE(get("e.xml").find("v=\"say &quot;a &amp; b&quot; &lt; c &gt; d &apos;e&apos;&cr;"),
              std::string::npos);
    XmlNodeReader again("e.xml");
    std::wstring read;
    ASSERT_TRUE(get_attribute(again, "root/item", "v", read));
    EXPECT_EQ(read, value);
    EXPECT_EQ(again.find_node("root/item")->text, value);
}

TEST_F(XmlNodeReaderTest, AUtf8FileKeepsItsSignatureAndEncoding) {
    put("u.xml", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                 "<root a=\"\xD0\x96\"/>");
    XmlNodeReader document("u.xml");
    EXPECT_EQ(document.encoding(), XmlNodeReader::k_encoding_utf8);
    EXPECT_EQ(*find_attribute(*document.find_node("root"), "a"), L"\x0416");
    ASSERT_TRUE(document.save("u2.xml"));
    EXPECT_EQ(get("u2.xml"), "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n\r\n"
                             "<root\r\n  a=\"\xD0\x96\"\r\n/>");
    // A UTF-16 file becomes a code page 1251 document.
    put("w.xml", std::string("\xFF\xFE<\0r\0/\0>\0", 10));
    XmlNodeReader wide("w.xml");
    EXPECT_EQ(wide.encoding(), XmlNodeReader::k_encoding_1251);
    EXPECT_TRUE(wide.find_node("r"));
}

TEST_F(XmlNodeReaderTest, FindAndAddFollowPathsPartByPart) {
    put("p.xml", "<a><b n=\"1\"><c/></b><b n=\"2\"/></a>");
    XmlNodeReader document("p.xml");
    NodePtr c = document.find_node("a/b/c");
    ASSERT_TRUE(c);
    EXPECT_EQ(document.find_node("a\\b\\c"), c);
    EXPECT_EQ(*find_attribute(*document.find_node("a/b"), "n"), L"1"); // the first of two
    EXPECT_FALSE(document.find_node("a/x"));
    EXPECT_FALSE(document.find_node("b"));

    NodePtr first_b = document.find_node("a/b");
    EXPECT_EQ(document.add_node("a/b/"), first_b);
    NodePtr third = document.add_node("a//b");
    EXPECT_NE(third, first_b);
    EXPECT_EQ(document.find_node("a")->children.size(), 3u);
    EXPECT_EQ(document.find_node("a")->children.back(), third);
    NodePtr fresh = document.add_node("x\\y");
    EXPECT_EQ(document.find_node("x/y"), fresh);
}

TEST_F(XmlNodeReaderTest, SetValueAddsMissingAttributesAndNeverOverwrites) {
    XmlNodeReader document;
    NodePtr node = document.set_value("r/n", "a", L"1");
    EXPECT_EQ(document.set_value("r/n", "a", L"2"), node);
    document.set_value("r/n", "b", L"3");
    EXPECT_EQ(node->attributes.at("a"), L"1");
    EXPECT_EQ(node->attributes.at("b"), L"3");
    std::wstring out = L"kept";
    EXPECT_FALSE(get_attribute(document, "r/n", "c", out));
    EXPECT_FALSE(get_attribute(document, "r/none", "a", out));
    EXPECT_EQ(out, L"kept");
}

TEST_F(XmlNodeReaderTest, BrokenFilesShortenTheDocumentAndNeverCrash) {
    put("cut.xml", "<a><b x=\"1\"/><c></d><e/></a>");
    XmlNodeReader document;
    EXPECT_TRUE(document.load("cut.xml"));
    EXPECT_FALSE(document.complete());
    EXPECT_TRUE(document.find_node("a/b"));
    EXPECT_TRUE(document.find_node("a/c"));
    EXPECT_FALSE(document.find_node("a/e"));
    put("open.xml", "<a><b x=\"1\"/>");
    EXPECT_TRUE(document.load("open.xml"));
    EXPECT_FALSE(document.complete()); // an element never closed
    put("whole.xml", k_example);
    EXPECT_TRUE(document.load("whole.xml"));
    EXPECT_TRUE(document.complete());
    for (const std::string& bytes : lumo_test::broken_xml_inputs()) {
        put("broken.xml", bytes);
        document.load("broken.xml");
        EXPECT_TRUE(document.save("broken_out.xml"));
        XmlNodeReader again("broken_out.xml");
    }
    EXPECT_FALSE(document.load("missing.xml"));
    EXPECT_TRUE(document.nodes().empty());
    EXPECT_FALSE(document.complete());
    EXPECT_FALSE(document.load(""));
}

TEST_F(XmlNodeReaderTest, NestingBeyondTheLimitStopsTheReading) {
    std::string deep;
    for (std::size_t i = 0; i <= XmlNodeReader::k_max_depth; ++i)
        deep += "<n>";
    put("deep.xml", deep);
    XmlNodeReader document("deep.xml");
    std::size_t depth = 0;
    for (NodePtr node = document.nodes().empty() ? nullptr : document.nodes().front(); node;
         node = node->children.empty() ? nullptr : node->children.front())
        ++depth;
    EXPECT_EQ(depth, XmlNodeReader::k_max_depth);
    EXPECT_FALSE(document.complete());
}

TEST_F(XmlNodeReaderTest, TextAsIntTakesTheLeadingNumber) {
    zorva::lumo::xml::Node node;
    for (auto [text, value] : {std::pair{L"42", 42}, std::pair{L"-7 apples", -7},
                               std::pair{L"x1", 0}, std::pair{L"", 0}}) {
        node.text = text;
        EXPECT_EQ(node.text_as_int(), value);
    }
}

TEST_F(XmlNodeReaderTest, SetAttributeSetsAndReplaces) {
    zorva::lumo::xml::Node node;
    zorva::lumo::xml::set_attribute(node, "name", L"first");
    EXPECT_EQ(*find_attribute(node, "name"), L"first");
    zorva::lumo::xml::set_attribute(node, "name", L"second");
    EXPECT_EQ(*find_attribute(node, "name"), L"second");
    EXPECT_EQ(node.attributes.size(), 1u);
}

TEST_F(XmlNodeReaderTest, SetAttributeNarrowWidensThroughTheCodePage) {
    zorva::lumo::xml::Node node;
    zorva::lumo::xml::set_attribute_narrow(node, "title", "old");
    zorva::lumo::xml::set_attribute_narrow(node, "title", "\xCA\xEE\xF2");
    EXPECT_EQ(*find_attribute(node, "title"), L"\x041A\x043E\x0442");
    EXPECT_EQ(node.attributes.size(), 1u);
}

TEST_F(XmlNodeReaderTest, FindOrAddNodeTakesTheNodeThereAndMakesAMissingOne) {
    XmlNodeReader document;
    NodePtr made = document.find_or_add_node("root/obj0/name");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(document.find_or_add_node("root/obj0/name"), made);
    EXPECT_EQ(document.find_or_add_node("root/obj0"), document.find_node("root/obj0"));
    EXPECT_EQ(document.find_node("root")->children.size(), 1u);
    EXPECT_EQ(document.nodes().size(), 1u);
}

} // namespace

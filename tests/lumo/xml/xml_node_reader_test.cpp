/*
 * Drives an XML document through its cycle: a tree is built in code or loaded from bytes put in a
 * file, nodes are found and changed by path, the document is saved, and a second reader loads the
 * result for comparison. Nodes come back as shared pointers into the tree, so a change made
 * through one shows up in the next save. A successful load does not mean the whole file was read;
 * complete() tells that separately. Saving goes through a temporary file beside the target, and
 * the encoding found at loading decides how the bytes are written unless the text no longer fits
 * it.
 */
#include "lumo/lumo_fixture.h"
#include "zorva/log_capture.h"

#include "lumo/xml/XmlNodeReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

using zorva::lumo::xml::add_child;
using zorva::lumo::xml::find_attribute;
using zorva::lumo::xml::get_attribute;
using zorva::lumo::xml::NodePtr;
using zorva::lumo::xml::XmlNodeReader;

// The writer's layout byte for byte: CRLF line ends, a blank line after the declaration, one
// attribute per line, text on an indented line of its own, and no line end after the last tag. It
// serves both as expected output and as an input known to be whole, so a change of layout in the
// writer has to be made here too.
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

class XmlNodeReaderTest : public lumo_test::LumoTest {
protected:
    // An input a fuzzer kept for the document target.
    static std::string crash_input(const std::string& name) {
        // A file that cannot be opened gives an empty string here, not an error, so callers check
        // the size or the nodes read from it. Binary mode keeps the bytes from being translated.
        std::ifstream in(std::string(LUMO_FUZZ_CRASHES_DIR) + "/xml_document/" + name,
                         std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Little-endian UTF-16 bytes of ASCII text as the text.
    static std::string utf16_of(const std::string& bytes) {
        std::string text;
        // Takes two bytes at a time, the low one first: the bytes 3C 00 give "<". Writing the
        // bound as i + 1 < size leaves out an odd last byte and also holds for an empty string,
        // where size - 1 would wrap round.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            text += bytes[i + 1] == 0 ? bytes[i] : '?';
        return text;
    }
};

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
    // The saved text stands between line ends and indents, yet reads back as plain "Hello": the
    // blanks around a text are dropped in loading. With no leading number in it, text_as_int gives
    // 0.
    EXPECT_EQ(again.find_node("skin/title")->text, L"Hello");
    EXPECT_EQ(again.find_node("skin/title")->text_as_int(), 0);
    // Saving what was loaded must give the same bytes again, so that repeated saves do not pile up
    // blanks or lose anything.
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

    // With the folder gone the same document object saves, so the failed attempt did not spoil it.
    // Now the old content is replaced and the temporary file is no longer there.
    std::filesystem::remove(native("keep.xml.tmp"));
    ASSERT_TRUE(document.save("keep.xml"));
    EXPECT_NE(get("keep.xml"), k_example);
    EXPECT_FALSE(has("keep.xml.tmp"));
}

TEST_F(XmlNodeReaderTest, EscapedValuesAndTextsRoundTrip) {
    // Holds the five characters XML escapes, a line break and a letter outside ASCII. The same
    // string goes into an attribute and a text, since both have to bring it back unchanged.
    const std::wstring value = L"say \"a & b\" < c > d 'e'\nline two \x0416";
    XmlNodeReader document;
    document.set_value("root/item", "v", value);
    document.find_node("root/item")->text = value;
    ASSERT_TRUE(document.save("e.xml"));
    // The line break in the attribute is written as &cr;, which is not one of XML's predefined
    // entities. The writer and the reader here must agree on it.
    EXPECT_NE(get("e.xml").find("v=\"say &quot;a &amp; b&quot; &lt; c &gt; d &apos;e&apos;&cr;"),
              std::string::npos);
    XmlNodeReader again("e.xml");
    std::wstring read;
    ASSERT_TRUE(get_attribute(again, "root/item", "v", read));
    EXPECT_EQ(read, value);
    EXPECT_EQ(again.find_node("root/item")->text, value);
}

TEST_F(XmlNodeReaderTest, AUtf8FileKeepsItsSignatureAndEncoding) {
    // The bytes D0 96 are U+0416 in UTF-8. Only signature, encoding and content survive the save:
    // the input's single LF and one-line element come out in the writer's own CRLF layout.
    put("u.xml", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                 "<root a=\"\xD0\x96\"/>");
    XmlNodeReader document("u.xml");
    EXPECT_EQ(document.encoding(), XmlNodeReader::k_encoding_utf8);
    EXPECT_EQ(*find_attribute(*document.find_node("root"), "a"), L"\x0416");
    ASSERT_TRUE(document.save("u2.xml"));
    EXPECT_EQ(get("u2.xml"), "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n\r\n"
                             "<root\r\n  a=\"\xD0\x96\"\r\n/>");
}

// A fuzzer's UTF-16 document: its "\u4E2D" has no place in code page 1251, where the document
// was once saved. It stays UTF-16, with its signature, and reads back the same.
TEST_F(XmlNodeReaderTest, AUtf16DocumentStaysUtf16AndReadsBackTheSame) {
    const std::string bytes = crash_input("utf16_document.xml");
    // Stops the test at once if the input file is absent or has changed, as an unreadable file
    // would come back with size 0.
    ASSERT_EQ(bytes.size(), 44u);
    put("w.xml", bytes);
    XmlNodeReader document("w.xml");
    EXPECT_TRUE(document.complete());
    EXPECT_EQ(document.encoding(), XmlNodeReader::k_encoding_utf16);
    ASSERT_TRUE(document.find_node("a/c"));
    EXPECT_EQ(document.find_node("a/c")->text, L"\u4E2D");
    ASSERT_TRUE(document.save("w2.xml"));
    const std::string saved = get("w2.xml");
    EXPECT_EQ(saved.substr(0, 2), "\xFF\xFE");
    // The declaration is 39 characters of two bytes each, so 78 bytes after the two-byte signature
    // are compared.
    EXPECT_EQ(utf16_of(saved.substr(2, 2 * 39)), "<?xml version=\"1.0\" encoding=\"utf-16\"?>");
    XmlNodeReader again("w2.xml");
    EXPECT_TRUE(again.complete());
    EXPECT_EQ(again.encoding(), XmlNodeReader::k_encoding_utf16);
    EXPECT_EQ(*find_attribute(*again.find_node("a"), "b"), L"\u0416");
    EXPECT_EQ(again.find_node("a/c")->text, L"\u4E2D");
}

// A code page 1251 document given a character the code page lacks is saved in UTF-8 instead,
// never with a "?" in its place.
TEST_F(XmlNodeReaderTest, ADocumentThatNoLongerFitsItsCodePageIsSavedInUtf8) {
    // With neither signature nor declaration the file is taken as code page 1251, where the byte
    // C6 is U+0416.
    put("c.xml", "<r a=\"\xC6\"/>");
    XmlNodeReader document("c.xml");
    ASSERT_EQ(document.encoding(), XmlNodeReader::k_encoding_1251);
    // U+20AC does exist in code page 1251; U+4E2D does not, and that one character moves the whole
    // file to UTF-8. The attribute read from C6 must still come back as U+0416.
    document.find_node("r")->text = L"\u4E2D \u20AC";
    ASSERT_TRUE(document.save("c2.xml"));
    EXPECT_EQ(get("c2.xml").substr(0, 3), "\xEF\xBB\xBF");
    XmlNodeReader again("c2.xml");
    EXPECT_EQ(again.encoding(), XmlNodeReader::k_encoding_utf8);
    EXPECT_EQ(*find_attribute(*again.find_node("r"), "a"), L"\u0416");
    EXPECT_EQ(again.find_node("r")->text, L"\u4E2D \u20AC");
}

// Names the lenient parser read but a writer cannot put out as the same name: the fuzzer's
// odd_names.xml, and names given in code. Each is left out, with what is below it; the rest is
// saved and reads back; one log line tells it.
TEST_F(XmlNodeReaderTest, NodesAndAttributesWithoutXmlNamesAreLeftOut) {
    put("odd.xml", crash_input("odd_names.xml"));
    XmlNodeReader document("odd.xml");
    ASSERT_EQ(document.nodes().size(), 1u);
    EXPECT_EQ(document.nodes()[0]->name, "! o=");
    // Only the first of these has names fit for XML. "b c" costs its node just that attribute,
    // while "g s" and the control character cost the whole node with the attribute on it.
    document.set_value("root/ok", "a", L"1");
    document.set_value("root/ok", "b c", L"2");
    document.set_value("root/g s", "d", L"3");
    document.set_value("root/\x01", "e", L"4");
    zorva::testing::LogCapture log;
    ASSERT_TRUE(document.save("out.xml"));
    const std::string text = log.text();
    // The four are "! o=" from the loaded file, then "b c", "g s" and the control character. The
    // names are listed in the order the tree is written, and the check covers only the first two.
    EXPECT_NE(text.find("4 name(s) that are not XML names left out of the file: \"! o=\" \"b c\""),
              std::string::npos)
        << text;
    XmlNodeReader again("out.xml");
    EXPECT_TRUE(again.complete());
    ASSERT_EQ(again.nodes().size(), 1u);
    ASSERT_TRUE(again.find_node("root/ok"));
    EXPECT_EQ(again.find_node("root/ok")->attributes,
              (std::map<std::string, std::wstring>{{"a", L"1"}}));
    // Of the three children root had before the save, only ok is left.
    EXPECT_EQ(again.find_node("root")->children.size(), 1u);
}

// Characters that cannot stand as themselves where they are: the file stays whole and what it
// can hold reads back. A control character in a text is a blank; Ctrl-Z would end the file's
// text and is left out; a surrogate, which the parser makes of a character beyond U+FFFF, is
// written as the character of plane 1 the parser turns back into it.
TEST_F(XmlNodeReaderTest, CharactersAFileCannotHoldAsThemselvesKeepItWhole) {
    struct Case {
        const char* signature;
        std::wstring value, text;           // given
        std::wstring value_back, text_back; // read back
    };
    // The signature picks the encoding: none for code page 1251, then UTF-8, then UTF-16. In the
    // first case the value keeps its 0x01 and loses 0x1A, while the two control characters in the
    // text come back as one blank. The literals are split because "\x01b" would read as a single
    // escape. In the last case the blank made of 0x1F is at the edge and vanishes, and U+011A must
    // stay although its low byte is 0x1A.
    const Case cases[] = {
        {"",
         L"a\x01"
         L"b\x1A",
         L"a\x01\x02"
         L"b",
         L"a\x01"
         L"b",
         L"a b"},
        {"\xEF\xBB\xBF", std::wstring(L"x") + wchar_t(0xD83D) + wchar_t(0xFFFE),
         std::wstring(1, wchar_t(0xDE00)) + L"\x1A.",
         std::wstring(L"x") + wchar_t(0xD83D) + wchar_t(0xFFFE),
         std::wstring(1, wchar_t(0xDE00)) + L"."},
        {"\xFF\xFE", std::wstring(1, wchar_t(0xDC00)) + L"\x1A", L"\x1F\u011A",
         std::wstring(1, wchar_t(0xDC00)), L"\u011A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signature);
        std::string start = c.signature;
        // The UTF-16 form of "<r/>" contains zero bytes, so its length of 8 is given; without it
        // the string would end after the first character.
        start += start == "\xFF\xFE" ? std::string("<\0r\0/\0>\0", 8) : std::string("<r/>");
        put("in.xml", start);
        XmlNodeReader document("in.xml");
        document.set_value("r/n", "v", c.value);
        document.find_node("r/n")->text = c.text;
        // Written after r/n, this node is found again only if the odd characters before it did not
        // cut the file short.
        document.set_value("r/after", "w", L"kept");
        ASSERT_TRUE(document.save("out.xml"));
        XmlNodeReader again("out.xml");
        EXPECT_TRUE(again.complete());
        EXPECT_EQ(again.encoding(), document.encoding());
        ASSERT_TRUE(again.find_node("r/after"));
        EXPECT_EQ(*find_attribute(*again.find_node("r/n"), "v"), c.value_back);
        EXPECT_EQ(again.find_node("r/n")->text, c.text_back);
    }
}

TEST_F(XmlNodeReaderTest, FindAndAddFollowPathsPartByPart) {
    put("p.xml", "<a><b n=\"1\"><c/></b><b n=\"2\"/></a>");
    XmlNodeReader document("p.xml");
    NodePtr c = document.find_node("a/b/c");
    ASSERT_TRUE(c);
    // A backslash separates parts just as a slash does.
    EXPECT_EQ(document.find_node("a\\b\\c"), c);
    EXPECT_EQ(*find_attribute(*document.find_node("a/b"), "n"), L"1"); // the first of two
    EXPECT_FALSE(document.find_node("a/x"));
    // Paths start at the top level: b exists only below a, so its bare name finds nothing.
    EXPECT_FALSE(document.find_node("b"));

    NodePtr first_b = document.find_node("a/b");
    // A trailing slash gives back the b already there. A doubled slash counts as one, and a last
    // part without a slash after it gets a new node even where the name exists, so a goes from two
    // children to three, the new one last.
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
    // The second call finds "a" already set, so it drops L"2" and returns the same node. To
    // replace a value, set_attribute is the one to use.
    EXPECT_EQ(document.set_value("r/n", "a", L"2"), node);
    document.set_value("r/n", "b", L"3");
    EXPECT_EQ(node->attributes.at("a"), L"1");
    EXPECT_EQ(node->attributes.at("b"), L"3");
    // Filled beforehand to show that a failed lookup, whether the attribute or the node is
    // missing, leaves the caller's variable alone.
    std::wstring out = L"kept";
    EXPECT_FALSE(get_attribute(document, "r/n", "c", out));
    EXPECT_FALSE(get_attribute(document, "r/none", "a", out));
    EXPECT_EQ(out, L"kept");
}

TEST_F(XmlNodeReaderTest, BrokenFilesShortenTheDocumentAndNeverCrash) {
    // The wrong closing tag inside c ends the reading there: b and the opened c are kept, e after
    // it is never reached. load still returns true, and only complete() shows the loss.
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
    // The same reader has just read a cut file, so this also shows that each load sets complete()
    // afresh.
    EXPECT_TRUE(document.load("whole.xml"));
    EXPECT_TRUE(document.complete());
    for (const std::string& bytes : lumo_test::broken_xml_inputs()) {
        put("broken.xml", bytes);
        document.load("broken.xml");
        // Whatever was kept of a broken input must be savable, even if that is nothing. The
        // reading back has no expectations of its own; it only has to end without a crash.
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
    // Because of <= this opens one element more than the limit allows.
    for (std::size_t i = 0; i <= XmlNodeReader::k_max_depth; ++i)
        deep += "<n>";
    put("deep.xml", deep);
    XmlNodeReader document("deep.xml");
    std::size_t depth = 0;
    // Follows the first child down from the top and counts the levels, giving 0 for an empty
    // document. As the tags are never closed, complete() would be false at a lesser depth too, so
    // the count is what shows the limit.
    for (NodePtr node = document.nodes().empty() ? nullptr : document.nodes().front(); node;
         node = node->children.empty() ? nullptr : node->children.front())
        ++depth;
    EXPECT_EQ(depth, XmlNodeReader::k_max_depth);
    EXPECT_FALSE(document.complete());
}

TEST_F(XmlNodeReaderTest, TextAsIntTakesTheLeadingNumber) {
    zorva::lumo::xml::Node node;
    // Digits are taken up to the first other character: "-7 apples" gives -7. A text without a
    // leading number gives 0, the same as a real zero.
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
    // Unlike set_value on a document, a second call replaces the text, and the node still has one
    // attribute.
    zorva::lumo::xml::set_attribute(node, "name", L"second");
    EXPECT_EQ(*find_attribute(node, "name"), L"second");
    EXPECT_EQ(node.attributes.size(), 1u);
}

TEST_F(XmlNodeReaderTest, SetAttributeNarrowWidensThroughTheCodePage) {
    zorva::lumo::xml::Node node;
    zorva::lumo::xml::set_attribute_narrow(node, "title", "old");
    // The bytes are read as code page 1251: CA, EE and F2 become U+041A, U+043E and U+0442,
    // replacing "old".
    zorva::lumo::xml::set_attribute_narrow(node, "title", "\xCA\xEE\xF2");
    EXPECT_EQ(*find_attribute(node, "title"), L"\x041A\x043E\x0442");
    EXPECT_EQ(node.attributes.size(), 1u);
}

TEST_F(XmlNodeReaderTest, FindOrAddNodeTakesTheNodeThereAndMakesAMissingOne) {
    XmlNodeReader document;
    // Makes all three levels in one call. Asking again gives the same node, where add_node would
    // append a second "name"; the counts below show that no level was doubled.
    NodePtr made = document.find_or_add_node("root/obj0/name");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(document.find_or_add_node("root/obj0/name"), made);
    EXPECT_EQ(document.find_or_add_node("root/obj0"), document.find_node("root/obj0"));
    EXPECT_EQ(document.find_node("root")->children.size(), 1u);
    EXPECT_EQ(document.nodes().size(), 1u);
}

} // namespace

namespace {

TEST(XmlNodeAttributes, AStringOrTheDefault) {
    zorva::lumo::xml::Node node;
    node.attributes["name"] = L"\u0416a";
    // The wide text comes back in code page 1251, U+0416 as the byte C6. The expected literal is
    // split because "\xC6a" would be read as one escape.
    EXPECT_EQ(zorva::lumo::xml::attribute_string_or(node, "name", "none"), "\xC6"
                                                                           "a");
    EXPECT_EQ(zorva::lumo::xml::attribute_string_or(node, "other", "none"), "none");
}

TEST(XmlNodeAttributes, WhetherTheNodeHasOne) {
    zorva::lumo::xml::Node node;
    // An attribute with empty text still counts as present. Names are matched with their case, and
    // an empty name finds nothing.
    node.attributes["empty"] = L"";
    EXPECT_TRUE(zorva::lumo::xml::attribute(node, "empty"));
    EXPECT_FALSE(zorva::lumo::xml::attribute(node, "Empty"));
    EXPECT_FALSE(zorva::lumo::xml::attribute(node, ""));
}

} // namespace

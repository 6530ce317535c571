/*
 * Feeds small documents to a lenient pull parser and checks the elements it gives, its line count,
 * its error texts and its handling of encodings. The usual path is to write a file, open it and
 * ask for elements until the parser says no, which happens both at a normal end and on an error,
 * so has_failed has to tell the two apart. One parser object reads many files in a row, so opening
 * must clear what the last file left. Elements carry a section, the path of open names at that
 * point.
 */
#include "framework/services/xml/XMLParser.h"

#include "framework/services/xml/xml_names.h"
#include "framework/temp_folder.h"
#include "zorva/log_capture.h"

#include "platform/core/codepage.h"

#include <vector>

namespace {

using Lumo::XMLElement;

struct Read {
    std::int32_t kind;
    std::wstring value;
    std::wstring section;
    std::map<std::wstring, std::wstring> attributes;
    std::wstring instruction;
};

class XMLParserTest : public TempFolderTest {
protected:
    // Every element of the file; the parser is left for checks of its end state.
    std::vector<Read> read_all(const std::string& bytes) {
        // The same file name is written anew for each document, and open_file starts the same
        // parser over. Settings such as set_allow_comments are not touched here.
        write_file("doc.xml", bytes);
        EXPECT_TRUE(m_parser.open_file("doc.xml"));
        std::vector<Read> out;
        // One element object is filled again by each call, so its fields are copied into the list
        // before the next call.
        XMLElement element;
        while (m_parser.next_element(&element))
            out.push_back({element.kind, element.value, element.section, element.attributes,
                           element.instruction});
        return out;
    }

    // The elements read before the error are dropped. Only the text of the failure matters here.
    std::wstring error_of(const std::string& bytes) {
        read_all(bytes);
        EXPECT_TRUE(m_parser.has_failed());
        return m_parser.get_error_text();
    }

    Lumo::XMLParser m_parser;
};

// The list holds the start of r, the start and end of a, and the end of r. A start element's
// section is the path around it, "r", while the end element's section already includes its own
// name, "r/a".
TEST_F(XMLParserTest, SelfClosingTagsGiveStartThenEnd) {
    for (std::string tag : {"<a/>", "<a />", "<a x=\"1\"/>", "<a x=1 />", "<a x />"}) {
        auto elements = read_all("<r>" + tag + "</r>");
        ASSERT_EQ(elements.size(), 4u) << tag;
        EXPECT_EQ(elements[1].kind, XMLElement::kind_start) << tag;
        EXPECT_EQ(elements[1].value, L"a") << tag;
        EXPECT_EQ(elements[1].section, L"r");
        EXPECT_EQ(elements[2].kind, XMLElement::kind_end) << tag;
        EXPECT_EQ(elements[2].value, L"a");
        EXPECT_EQ(elements[2].section, L"r/a");
        EXPECT_EQ(elements[3].kind, XMLElement::kind_end);
        EXPECT_FALSE(m_parser.has_failed()) << tag;
        if (tag.find('x') != std::string::npos) {
            ASSERT_EQ(elements[1].attributes.count(L"x"), 1u) << tag;
            // An attribute without a value is still present, with empty text.
            EXPECT_EQ(elements[1].attributes.at(L"x"),
                      tag.find('1') != std::string::npos ? L"1" : L"")
                << tag;
        }
    }
}

// Blanks around the equals sign are allowed, and the next name or the end of the tag completes an
// attribute that has no value. Quotes keep "<=>" from being taken as markup. An entity is decoded
// only after the tag is split up, so &lt; in an unquoted value does not count as a new tag.
TEST_F(XMLParserTest, AttributesAreCompletedLeniently) {
    auto elements = read_all("<t a b = \"x y\" c=2 d q=\"<=>\" e=&lt;></t>");
    ASSERT_EQ(elements.size(), 2u);
    std::map<std::wstring, std::wstring> expected = {{L"a", L""}, {L"b", L"x y"}, {L"c", L"2"},
                                                     {L"d", L""}, {L"q", L"<=>"}, {L"e", L"<"}};
    EXPECT_EQ(elements[0].attributes, expected);
    EXPECT_EQ(elements[0].value, L"t");
}

// Runs of blanks, tabs and line ends become one blank, and those at either end of the text are
// dropped. Between quotes the double blank and the angle brackets stay, and the quotes themselves
// remain in the value.
TEST_F(XMLParserTest, TextIsCollapsedAndQuotesProtect) {
    auto elements = read_all("<a>\n  one \t two\r\n three  \"x  <y>\" &amp; </a>");
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[1].kind, XMLElement::kind_text);
    EXPECT_EQ(elements[1].value, L"one two three \"x  <y>\" &");
    EXPECT_EQ(elements[1].section, L"a");
}

TEST_F(XMLParserTest, CommentsAreSkippedButLinesCounted) {
    auto elements = read_all("<!-- one\ntwo\nthree -->\n<a>");
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].value, L"a");
    EXPECT_EQ(m_parser.get_current_line(), 4);

    elements = read_all("<!--x-->");
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].kind, XMLElement::kind_start);
    // Without a blank after the two dashes this is no comment but an ordinary tag, and its name is
    // what stands between the angle brackets.
    EXPECT_EQ(elements[0].value, L"!--x--");

    m_parser.set_allow_comments(true);
    elements = read_all("<!-- note -->");
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].kind, XMLElement::kind_comment);
    // The text of a comment arrives in the instruction field. The blank that opens the comment is
    // dropped, the one before the closing dashes is kept.
    EXPECT_EQ(elements[0].instruction, L"note ");
}

// The part after the name is handed over as it stands, leading blank included, and is not split
// into attributes.
TEST_F(XMLParserTest, InstructionKeepsNameAndBody) {
    auto elements = read_all("<?xml version=\"1.0\"?>\n<a/>");
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0].kind, XMLElement::kind_instruction);
    EXPECT_EQ(elements[0].value, L"xml");
    EXPECT_EQ(elements[0].instruction, L" version=\"1.0\"");
}

// An empty result alone would not prove success, since a failed read can also give no elements.
TEST_F(XMLParserTest, WhiteSpaceOnlyIsNoElementAndNoError) {
    EXPECT_TRUE(read_all(" \r\n\t \n").empty());
    EXPECT_FALSE(m_parser.has_failed());
}

TEST_F(XMLParserTest, ErrorTexts) {
    struct Case {
        const char* input;
        const wchar_t* error;
    };
    // The same broken bytes are reported differently by place: between tags they are an illegal
    // character, but inside a tag they end the reading, so the error is an unexpected end of file.
    // The rows run through one parser, so each open must also clear the error before it.
    const Case cases[] = {
        {"<a", L"Unexpected End of File"},
        {"<a <b>", L"Unexpected '<'"},
        {"text>", L"Unexpected '>'"},
        {">", L"Unexpected '>'"},
        {"</a>", L"Unexpected End"},
        {"<a><b></a>", L"End 'a' Doesn't Match Start 'b'"},
        // A lenient name holding a "/" is one name: its last part closes nothing.
        {"<g/s></s>", L"End 's' Doesn't Match Start 'g/s'"},
        {"<a></a></a>", L"Unexpected End"},
        {"<a>\x01</a>", L"Illegal Character"},
        {"\xEF\xBB\xBF<a>\xC0\x80</a>", L"Illegal Character"},
        {"\xEF\xBB\xBF<a b=\"\xC0\x80\"/>", L"Unexpected End of File"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(error_of(c.input), c.error) << c.input;
}

TEST_F(XMLParserTest, IllegalUtf8SequencesAreRefused) {
    // The list holds encodings longer than needed, such as C1 BF for U+007F, a continuation byte
    // and lead bytes without their partners, a surrogate (ED A0 80) and the noncharacters U+FFFE
    // and U+FFFF. The leading bytes EF BB BF in the loop mark the file as UTF-8, which turns these
    // checks on.
    const char* refused[] = {
        "\xC1\xBF",    "\xE0\x9F\xBF", "\xF0\x8F\xBF\xBF", "\xF8\x87\xBF\xBF\xBF", "\x80",
        "\xFC",        "\xC3",         "\xC3\x41",         "\xED\xA0\x80",         "\xEF\xBF\xBE",
        "\xEF\xBF\xBF"};
    for (const char* bytes : refused) {
        EXPECT_EQ(error_of(std::string("\xEF\xBB\xBF<a>") + bytes + "</a>"), L"Illegal Character")
            << "between elements";
        EXPECT_EQ(error_of(std::string("\xEF\xBB\xBF<a b=\"") + bytes + "\"/>"),
                  L"Unexpected End of File")
            << "inside an element";
    }
    auto elements = read_all("\xEF\xBB\xBF<a>\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80</a>");
    ASSERT_EQ(elements.size(), 3u);
    // Sequences of two, three and four bytes are accepted. The last one is U+1F600, of which only
    // the low 16 bits are kept: F600.
    EXPECT_EQ(elements[1].value, std::wstring(L"\x0416\x20AC\xF600"));
}

// The plain file without a byte order mark sets the expected five elements: start of r, text,
// start and end of b, end of r. The marked UTF-8 file and both byte orders of UTF-16 must then
// give the same kinds, values and attributes.
TEST_F(XMLParserTest, EncodingsGiveIdenticalElements) {
    const std::string ascii = "<r a=\"1\">\n text <b/></r>";
    auto plain = read_all(ascii);
    ASSERT_EQ(plain.size(), 5u);

    // For ASCII the high byte of a UTF-16 unit is zero, so it is enough to put a zero byte before
    // each character for big endian or after it for little endian.
    auto utf16 = [&](bool big_endian, bool bom) {
        std::string bytes;
        if (bom)
            bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
        for (char c : ascii) {
            if (big_endian)
                bytes += '\0';
            bytes += c;
            if (!big_endian)
                bytes += '\0';
        }
        return bytes;
    };
    for (const std::string& bytes :
         {"\xEF\xBB\xBF" + ascii, utf16(false, true), utf16(true, true)}) {
        auto elements = read_all(bytes);
        ASSERT_EQ(elements.size(), plain.size());
        for (std::size_t i = 0; i < plain.size(); ++i) {
            EXPECT_EQ(elements[i].kind, plain[i].kind);
            EXPECT_EQ(elements[i].value, plain[i].value);
            EXPECT_EQ(elements[i].attributes, plain[i].attributes);
        }
    }
    // Without a BOM a UTF-16 file is read byte by byte, so its zero bytes are control characters.
    EXPECT_EQ(error_of(utf16(false, false)), L"Illegal Character");

    // A surrogate pair gives the low 16 bits of its code point.
    const char pair_bytes[] = "\xFF\xFE<\0a\0>\0\x3D\xD8\x00\xDE<\0/\0a\0>\0";
    // The bytes contain zeros, so the length is passed explicitly, less the literal's own final
    // zero. The pair D83D DE00 stands for U+1F600, which again is cut to F600.
    std::string pair(pair_bytes, sizeof pair_bytes - 1);
    auto elements = read_all(pair);
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[1].value, std::wstring(1, wchar_t(0xF600)));
}

// A slash inside a name belongs to it and adds no level to the section. Quotes around a name let
// it hold a blank and are removed from it. Such names are not errors, but the log gets a line for
// the first of them, so "c d" must not appear there.
TEST_F(XMLParserTest, NamesThatAreNoXmlNamesAreReadAsTheyStandAndTheFirstIsLogged) {
    // The capture must exist before the file is read, as the line is logged during parsing.
    zorva::testing::LogCapture log;
    auto elements = read_all("<r>\n<a/b x=1/>\n<\"c d\" \"e f\"=2/></r>");
    EXPECT_FALSE(m_parser.has_failed());
    ASSERT_EQ(elements.size(), 6u);
    EXPECT_EQ(elements[1].value, L"a/b");
    EXPECT_EQ(elements[1].section, L"r");
    EXPECT_EQ(elements[2].kind, XMLElement::kind_end);
    EXPECT_EQ(elements[3].value, L"c d");
    EXPECT_EQ(elements[3].attributes.at(L"e f"), L"2");
    EXPECT_EQ(elements[5].section, L"r");
    const std::string text = log.text();
    EXPECT_NE(text.find("doc.xml line 2: the name \"a/b\" is not an XML name"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("c d"), std::string::npos) << "one line a file";

    struct Case {
        const wchar_t* name;
        bool xml;
    };
    // Digits, dashes and points are allowed after the first character but not as the first.
    // Letters outside ASCII count as name characters, while the no-break space, quotes, slashes
    // and control characters do not.
    for (const Case& c :
         {Case{L"skin", true}, Case{L"_a-b.c:d", true}, Case{L"level.", true},
          Case{L"\u0416\u0438\u043B", true}, Case{L"a\u0301", true}, Case{L"", false},
          Case{L"1st", false}, Case{L"-a", false}, Case{L".a", false}, Case{L"a b", false},
          Case{L"a/b", false}, Case{L"a\"", false}, Case{L"a=", false}, Case{L"a&b", false},
          Case{L"a\x01", false}, Case{L"\u00A0", false}, Case{L"a\u2116", true}})
        EXPECT_EQ(Lumo::is_xml_name(c.name), c.xml) << win::wide_to_utf8(c.name);
}

// Text mode works on bytes; a UTF-16 file is read as it is stored. "\u011A" holds the byte 1A,
// which ends a text-mode read; "\u0D34" followed by a line feed holds the bytes 0D 0A.
TEST_F(XMLParserTest, Utf16IsReadAsStoredWithItsLineEndsTakenUnitByUnit) {
    std::string bytes = "\xFF\xFE";
    // Each unit is split with its low byte first, as the mark FF FE promises. Writing the bytes by
    // hand keeps the carriage return and the line feed as two separate units.
    for (char16_t unit : std::u16string(u"<a b=\"\u011A\r\n\">\u0D34\n\u0D34</a>")) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    auto elements = read_all(bytes);
    EXPECT_FALSE(m_parser.has_failed()) << win::wide_to_utf8(m_parser.get_error_text());
    ASSERT_EQ(elements.size(), 3u);
    // In an attribute the carriage return and line feed become a single line feed that is kept,
    // whereas in the text below a line end is collapsed to a blank.
    EXPECT_EQ(elements[0].attributes.at(L"b"), L"\u011A\n");
    EXPECT_EQ(elements[1].value, L"\u0D34 \u0D34");
    // Counting starts at 1, and the document has two line ends, one in the attribute and one in
    // the text. The bytes 0D 0A that fall across two units must not count as a third.
    EXPECT_EQ(m_parser.get_current_line(), 3);
}

TEST_F(XMLParserTest, FailedOpenLeavesLineZeroAndNoName) {
    write_file("ok.xml", "<a/>");
    ASSERT_TRUE(m_parser.open_file("ok.xml"));
    EXPECT_EQ(m_parser.get_current_line(), 1);
    // The failed open must also drop the state of ok.xml, which was still open and unread.
    // Otherwise the next_element call below would give elements of the earlier file.
    EXPECT_FALSE(m_parser.open_file("missing.xml"));
    EXPECT_EQ(m_parser.get_current_line(), 0);
    EXPECT_EQ(m_parser.get_file_name(), "");
    EXPECT_TRUE(m_parser.has_failed());
    EXPECT_EQ(m_parser.get_error_text(), L"Unable to open file missing.xml");
    XMLElement element;
    EXPECT_FALSE(m_parser.next_element(&element));
}

} // namespace

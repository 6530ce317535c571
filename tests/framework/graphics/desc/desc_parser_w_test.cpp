/*
 * Runs descriptor text through a parser that records each command, then compares the recorded
 * text, line numbers, error texts and resolved values. Text arrives either as a file written and
 * loaded by the fixture or as a single line handed straight to the parser. Defines, recorded
 * commands and the error text live in the parser, which is new for each test but shared by all
 * loads within one, so later steps of a test build on earlier ones.
 */
#include "framework/graphics/desc/defining_parser.h"

#include "framework/temp_folder.h"

namespace {

using Lumo::DataElement;
using Lumo::ListDataElement;
using Lumo::SingleDataElementW;

// Records every command as text; "Define name value" stores the value (lists resolved), and
// "Fail" fails the command.
class RecordingParser : public lumo_test::DefiningParser {
public:
    // Recording comes before the outcome is decided, so a command that fails is still listed. The
    // casts need the first value to be a word, not a list.
    bool handle_command(ListDataElement& command) override {
        m_commands.push_back(element_to_text(&command));
        m_lines.push_back(m_current_line);
        const std::wstring& name = static_cast<SingleDataElementW*>(command.m_values[0])->m_value;
        if (name == L"Fail")
            return error(L"failed");
        // A command other than a define succeeds without further work; for a define the result is
        // that of storing it, so an unresolvable list fails the command.
        return !is_define_(command) || define_(command);
    }

    std::int32_t current_line() const { return m_current_line; }

    std::vector<std::wstring> m_commands; // each command as element_to_text gives it
    std::vector<std::int32_t> m_lines;    // the line each command began on
};

class DescParserTest : public TempFolderTest {
protected:
    // Overwrites the same file on each call. The parser is not reset here, so a test that loads
    // twice must clear `m_commands` itself to compare one load alone.
    bool load(const std::string& bytes) {
        write_file("font.txt", bytes);
        return m_parser.load_file("font.txt");
    }

    RecordingParser m_parser;
};

TEST_F(DescParserTest, EmptyInputsRunNoCommand) {
    // The recorded commands are not cleared between the texts, so one stray command would fail
    // each later round too.
    for (const char* text : {"", "# only\n  # comments\n", ";;; ;\n;", "\r\n\r\n  \t\n"}) {
        EXPECT_TRUE(load(text)) << text;
        EXPECT_TRUE(m_parser.m_commands.empty()) << text;
    }
}

TEST_F(DescParserTest, CommandsCommentsQuotesAndLines) {
    // Commas and blanks separate alike, and a command runs on over line ends until its semicolon.
    // A "#" inside a word does not begin a comment, a semicolon in quotes does not end the
    // command, and a backslash makes "(" part of the word instead of opening a list.
    ASSERT_TRUE(load("# header\r\n"
                     "  First a\r\n"
                     "   b,c;  # after a semicolon\n"
                     "Second x#y \"a;b\" 'It''s' \\(x;\n"
                     "Third 'q\\'s' \"p\\\";q\";\n"));
    ASSERT_EQ(m_parser.m_commands.size(), 3u);
    EXPECT_EQ(m_parser.m_commands[0], L"(First, a, b, c)");
    EXPECT_EQ(m_parser.m_lines[0], 2);
    EXPECT_EQ(m_parser.m_commands[1], L"(Second, x#y, \"a;b\", 'It''s', (x)");
    EXPECT_EQ(m_parser.m_lines[1], 4);
    // A backslash in quotes keeps the next character from closing them; the tokenizer drops it.
    EXPECT_EQ(m_parser.m_commands[2], L"(Third, 'q's', \"p\";q\")");
    // The line number is back at 0 once the file is finished.
    EXPECT_EQ(m_parser.current_line(), 0);
    EXPECT_EQ(Lumo::DescParserW::unquote(L"'It''s'"), L"It's");
    // A run of inner quotes loses one quote, not half of them: four become three. Two quotes with
    // nothing between give one quote, not an empty text, and a word without an opening quote is
    // returned unchanged.
    EXPECT_EQ(Lumo::DescParserW::unquote(L"'a''''b'"), L"a'''b");
    EXPECT_EQ(Lumo::DescParserW::unquote(L"''"), L"'");
    EXPECT_EQ(Lumo::DescParserW::unquote(L"plain'"), L"plain'");
}

TEST_F(DescParserTest, ListsAndErrorTexts) {
    // A word may follow a closing bracket directly, whereas a bracket directly after a word is an
    // error, as the `x a(1)` case below shows.
    ASSERT_TRUE(m_parser.parse_line(L"x (1, (2, 3))y"));
    EXPECT_EQ(m_parser.m_commands.back(), L"(x, (1, (2, 3)), y)");

    struct Case {
        const wchar_t* text;
        const wchar_t* error;
    };
    const Case cases[] = {
        {L"(1, 2) x", L"Missing Command"},
        {L"x 1)", L"Unexpected List End"},
        {L"x (1", L"Unterminated List"},
        {L"x a(1)", L"Unexpected List Start"},
        {L"x 'abc", L"Unterminated Single Quotes"},
        {L"x (\"abc)", L"Unterminated Double Quotes"},
        {L"Define L (1 Undefined)", L"Unable to Dereference \"Undefined\""},
    };
    // One parser serves all cases, so each failure must replace the text of the one before. The
    // last case is well formed and fails later, when `define_` cannot resolve the name in its
    // list.
    for (const Case& c : cases) {
        EXPECT_FALSE(m_parser.parse_line(c.text)) << c.text;
        EXPECT_EQ(m_parser.error_text(), c.error) << c.text;
    }
}

TEST_F(DescParserTest, FirstFailingCommandStopsTheFile) {
    EXPECT_FALSE(load("A;\nFail\n 1\n 2;\nB;"));
    EXPECT_EQ(m_parser.m_commands.size(), 2u);
    EXPECT_EQ(m_parser.m_lines[1], 2);
    EXPECT_FALSE(m_parser.load_file("missing.txt"));
    // A missing file fails with an empty text, so the return value, not the text, tells whether
    // loading worked.
    EXPECT_EQ(m_parser.error_text(), L"");
}

TEST_F(DescParserTest, Utf16FilesReadAsTheirByteForm) {
    const std::string text = "Cmd 'a;b' (1 2);\r\n# note\nNext \xE9;";
    ASSERT_TRUE(load(text));
    auto expected = m_parser.m_commands;
    for (bool big_endian : {false, true}) {
        std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
        for (char c : text) {
            // Each byte becomes the low half of a unit with a zero high half: "C" is 43 00 in
            // little-endian order and 00 43 in big-endian. This also holds for \xE9, whose code is
            // the same in both forms.
            char units[2] = {c, '\0'};
            bytes += big_endian ? units[1] : units[0];
            bytes += big_endian ? units[0] : units[1];
        }
        m_parser.m_commands.clear();
        ASSERT_TRUE(load(bytes));
        EXPECT_EQ(m_parser.m_commands, expected) << big_endian;
    }
    // Checks the byte form's own result, since the comparisons above would also pass if all three
    // loads were wrong in the same way.
    EXPECT_EQ(expected.back(), L"(Next, \xE9)");
}

TEST_F(DescParserTest, DefinesAndGetters) {
    ASSERT_TRUE(load("Define Chars ('a' 'b' \"c\");\n"
                     "Define Nums (1 -2 0x10);\n"
                     "Define Word 'hello';\n"
                     "Define Nested (Nums (3));\n"
                     "Define Decimals (1.5 -.5 2);\n"));
    auto word = [](const wchar_t* text) { return SingleDataElementW(text); };

    std::vector<std::wstring> texts;
    // Names are stored upper-cased, so any mix of case finds them.
    auto chars = word(L"cHaRs");
    EXPECT_TRUE(m_parser.get_text_list(&chars, texts));
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"a", L"b", L"c"}));

    std::vector<std::int32_t> ints;
    auto nums = word(L"nums");
    EXPECT_TRUE(m_parser.get_int_list(&nums, ints));
    EXPECT_EQ(ints, (std::vector<std::int32_t>{1, -2, 16}));
    // The same list that reads as text is refused as integers, because 'a' is not a number.
    EXPECT_FALSE(m_parser.get_int_list(&chars, ints));

    std::vector<double> doubles;
    auto decimals = word(L"Decimals");
    EXPECT_TRUE(m_parser.get_double_list(&decimals, doubles));
    EXPECT_EQ(doubles, (std::vector<double>{1.5, -0.5, 2.0}));

    std::wstring text;
    auto hello = word(L"WORD");
    EXPECT_TRUE(m_parser.get_text(&hello, text));
    EXPECT_EQ(text, L"hello");
    auto quoted = word(L"'x''y'");
    EXPECT_TRUE(m_parser.get_text(&quoted, text));
    EXPECT_EQ(text, L"x'y");
    EXPECT_FALSE(m_parser.get_text(&chars, text));

    auto nested = word(L"Nested");
    // A list holding lists is not a text list. The failed call must also empty `texts`, which
    // still held a, b and c.
    EXPECT_FALSE(m_parser.get_text_list(&nested, texts));
    EXPECT_TRUE(texts.empty());
    ListDataElement list;
    EXPECT_TRUE(m_parser.get_list(&nested, list));
    // Nums was replaced by its values when Nested was defined. The numbers keep their written
    // form, so 0x10 turns into 16 only when read as an integer.
    EXPECT_EQ(Lumo::DescParserW::element_to_text(&list), L"((1, -2, 0x10), (3))");
    EXPECT_FALSE(m_parser.get_list(&hello, list));

    auto missing = word(L"NoSuchName");
    EXPECT_FALSE(m_parser.get_text_list(&missing, texts));
    EXPECT_EQ(m_parser.error_text(), L"Unable to Dereference \"NoSuchName\"");

    ListDataElement written;
    ASSERT_TRUE(m_parser.tokenize(L"(word 'q' 7 ())", written, false, nullptr));
    ListDataElement resolved;
    // Tokenizing wraps the bracketed text in an outer list, hence `m_values[0]`. The bare word is
    // replaced by its stored value with the quotes intact, while the quoted 'q' is not looked up
    // and just loses its quotes.
    ASSERT_TRUE(
        m_parser.dereference(*static_cast<ListDataElement*>(written.m_values[0]), resolved));
    EXPECT_EQ(Lumo::DescParserW::element_to_text(&resolved), L"('hello', q, 7, ())");
}

} // namespace

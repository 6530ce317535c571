/*
 * Checks the helpers that turn text into values and back: enum and cursor names, number pairs and
 * colours, attributes read by key, timed keys and child nodes of a document. The tests share one
 * pattern: call a helper, compare its value, then look at the captured log to see whether a
 * problem was reported. Bad input mostly gives a default or a partial value, with a report only
 * where the caller asks for one, but float attributes that are not numbers raise an error. The
 * document tests write a small XML text first and load it before any key is read.
 */
#include "lumo/lumo_fixture.h"
#include "zorva/log_capture.h"

#include "lib/converters/StrDupLess.h"
#include "lib/converters/cursor_names.h"
#include "lib/converters/enum_strings.h"
#include "lib/converters/key_values.h"
#include "lib/converters/node_children.h"
#include "lib/converters/time_value_keys.h"
#include "lib/converters/vector_strings.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "lumo/xml/XmlNodeReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace lib = zorva::game::lib;
using zorva::BasicStrDup;
using zorva::testing::LogCapture;

// Looks for a part of the log, so other lines may stand around it. An expected line without its
// line break also matches a longer one.
bool logged(const LogCapture& capture, const std::string& line) {
    return capture.text().find(line) != std::string::npos;
}

TEST(EnumStringsTest, LookupsAsATable) {
    // "usual" stands at 0 and 2, and the lookup must answer 2.
    const char* const table[] = {"usual", "cyclic", "usual", "rain"};
    struct Case {
        const char* text;
        bool required;
        int value;
        const char* line; // logged, or null for nothing
    };
    // A name that is not found gives 4, the length of the table, which is no valid index. Matching
    // is exact in case and length, and only a required name is reported.
    for (const Case& c : {
             // A name listed twice gives its higher value.
             Case{"usual", true, 2, nullptr},
             Case{"rain", true, 3, nullptr},
             Case{"Rain", true, 4, "EXPECT: Not exists enum string = Rain"},
             Case{"cyclicx", false, 4, nullptr},
             Case{"", true, 4, "EXPECT: Not exists enum string = "},
         }) {
        SCOPED_TRACE(c.text);
        // A new capture for each case, so that a report from one case cannot satisfy the next.
        LogCapture capture;
        EXPECT_EQ(lib::enum_from_string(table, 4, c.text, c.required), c.value);
        if (c.line)
            EXPECT_TRUE(logged(capture, c.line)) << capture.text();
        else
            EXPECT_EQ(capture.text(), "");
    }

    EXPECT_STREQ(lib::enum_to_string(table, 4, 1, true), "cyclic");
    LogCapture capture;
    // An unknown value gives an empty string and not null, so callers can use the result without a
    // check.
    const char* none = lib::enum_to_string(table, 4, -1, true);
    ASSERT_NE(none, nullptr);
    EXPECT_STREQ(none, "");
    // The value is printed as unsigned, which turns -1 into 2^32 - 1 = 4294967295.
    EXPECT_TRUE(logged(capture, "EXPECT: Not exists enum value = 4294967295")) << capture.text();
    LogCapture quiet;
    // 4 is the first value past the end. It gives the same empty result, silently, because it is
    // not required.
    EXPECT_STREQ(lib::enum_to_string(table, 4, 4, false), "");
    EXPECT_EQ(quiet.text(), "");
}

TEST(CursorNamesTest, TheTableOfTwentyFourNames) {
    EXPECT_EQ(lib::cursor_type_to_string(0), "pointer");
    EXPECT_EQ(lib::cursor_type_to_string(11), "dyn_obj_in_separate_window_change");
    EXPECT_EQ(lib::cursor_type_to_string(23), "obj_items_hide");
    {
        LogCapture capture;
        // The cursor function treats -1 as no cursor and stays silent, although 24 is reported.
        // The plain table lookup at the end of this test does report -1 for the same names.
        EXPECT_EQ(lib::cursor_type_to_string(-1), "");
        EXPECT_EQ(capture.text(), "");
    }
    LogCapture capture;
    EXPECT_EQ(lib::cursor_type_to_string(24), "");
    EXPECT_TRUE(logged(capture, "EXPECT: Not exists enum value = 24")) << capture.text();
    EXPECT_STREQ(lib::enum_to_string(lib::k_cursor_type_names, 24, -1, true), "");
    EXPECT_TRUE(logged(capture, "EXPECT: Not exists enum value = 4294967295")) << capture.text();
}

TEST(CursorNamesTest, EachNamedTypeIsItsNameInTheTable) {
    // Ties each constant to its text in both directions, so inserting a name in the table without
    // moving the constants fails here.
    const std::pair<lib::CursorType, const char*> cases[] = {
        {lib::cursor_pointer, "pointer"},
        {lib::cursor_match, "match"},
        {lib::cursor_hint, "hint"},
        {lib::cursor_hint_not_avail, "hint_not_avail"},
        {lib::cursor_dyn_obj_locked, "dyn_obj_locked"},
        {lib::cursor_dyn_obj_in_separate_window_change, "dyn_obj_in_separate_window_change"},
        {lib::cursor_lighting_off, "lighting_off"},
        {lib::cursor_change_location_down, "change_location_down"},
        {lib::cursor_obj_items_show, "obj_items_show"},
        {lib::cursor_obj_items_hide, "obj_items_hide"},
    };
    for (const auto& [type, name] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(lib::cursor_type_to_string(type), name);
        EXPECT_EQ(lib::cursor_type_from_string(name), type);
    }
}

TEST(CursorNamesTest, NamesToTypesCaseSensitively) {
    LogCapture capture;
    EXPECT_EQ(lib::cursor_type_from_string("hand"), 1);
    EXPECT_EQ(lib::cursor_type_from_string("obj_items_hide"), 23);
    EXPECT_EQ(capture.text(), "");
    // Not found gives the number of names, 24, while the same word in lower case is type 1.
    EXPECT_EQ(lib::cursor_type_from_string("Hand"), 24);
    EXPECT_TRUE(logged(capture, "EXPECT: Not exists enum string = Hand\n")) << capture.text();
}

TEST(VectorStringsTest, PairsAndColoursAsATable) {
    // One text goes through both the integer and the float reader. A report is expected exactly
    // when the semicolon is missing.
    struct Case {
        const char* text;
        lib::Vector2I ints;
        lib::Vector2F floats;
        bool reported;
    };
    // Each half gives the number it begins with and 0 if there is none: "4x" is 4, "abc" and "+-5"
    // are 0. Integers stop at a point or an exponent, so "1e3" is 1 as an integer and 1000 as a
    // float. Values too large end at the integer bounds or at infinity, and a third part is
    // ignored. The lowest integer is written as a difference because 2147483648 does not fit an
    // int.
    for (const Case& c : {
             Case{"12", {12, 0}, {12, 0}, true},
             Case{"0.5;-2", {0, -2}, {0.5f, -2}, false},
             Case{"1.7;2.5", {1, 2}, {1.7f, 2.5f}, false},
             Case{" +3 ; 4x", {3, 4}, {3, 4}, false},
             Case{"abc;def", {0, 0}, {0, 0}, false},
             Case{"", {0, 0}, {0, 0}, true},
             Case{"1;2;3", {1, 2}, {1, 2}, false},
             Case{
                 "99999999999;-99999999999", {2147483647, -2147483647 - 1}, {1e11f, -1e11f}, false},
             Case{"+-5;1e3", {0, 1}, {0, 1000}, false},
             Case{"1e39;-1e39", {1, -1}, {INFINITY, -INFINITY}, false},
         }) {
        SCOPED_TRACE(c.text);
        LogCapture capture;
        EXPECT_EQ(lib::vector2i_from_string(c.text, true), c.ints);
        EXPECT_EQ(lib::vector2f_from_string(c.text, true), c.floats);
        std::string text = capture.text();
        // Each reader names its own type in the report, so the two are checked apart.
        EXPECT_EQ(logged(capture, std::string("EXPECT: incorrect string for Vector2I: ") + c.text),
                  c.reported)
            << text;
        EXPECT_EQ(logged(capture, std::string("EXPECT: incorrect string for Vector2F: ") + c.text),
                  c.reported)
            << text;
        // The same texts without the flag give no report, whatever they contain.
        LogCapture quiet;
        lib::vector2i_from_string(c.text, false);
        lib::vector2f_from_string(c.text, false);
        EXPECT_EQ(quiet.text(), "");
    }

    // Missing channels are 0, and spaces around the numbers do not matter.
    EXPECT_EQ(lib::rgb_from_string("10;20"), (lib::Rgb{10, 20, 0}));
    EXPECT_EQ(lib::rgb_from_string(" 10 ; 20 ; 30 "), (lib::Rgb{10, 20, 30}));
    EXPECT_EQ(lib::rgb_from_string("10;20;30"), (lib::Rgb{10, 20, 30}));
    EXPECT_EQ(lib::rgb_from_string("255"), (lib::Rgb{255, 0, 0}));
    EXPECT_EQ(lib::rgb_from_string(""), (lib::Rgb{}));
    // Reads as much as forms a number and ignores the rest. The exponent belongs to it: -0.25e1 is
    // -2.5.
    EXPECT_EQ(lib::leading_float("12abc"), 12.0f);
    EXPECT_EQ(lib::leading_float("-0.25e1;"), -2.5f);
    EXPECT_EQ(lib::leading_float(".5"), 0.5f);
    EXPECT_EQ(lib::leading_int("  -7 apples"), -7);
}

TEST(VectorStringsTest, SplitsAnswerWhetherASemicolonIsThere) {
    // The answer tells only whether a semicolon is there. "1.5;" counts as split although its
    // second half is empty and reads as 0.
    struct Case {
        const char* text;
        bool split;
        lib::Vector2I ints;
        lib::Vector2F floats;
    };
    for (const Case& c : {
             Case{"3;4", true, {3, 4}, {3, 4}},
             Case{"34", false, {34, 0}, {34, 0}},
             Case{" 7 ; 8", true, {7, 8}, {7, 8}},
             Case{"1.5;", true, {1, 0}, {1.5f, 0}},
             Case{";", true, {0, 0}, {0, 0}},
             // Out of the int range the nearest bound, as strtol gives it.
             Case{"99999999999;-99999999999", true, {2147483647, -2147483647 - 1}, {1e11f, -1e11f}},
         }) {
        SCOPED_TRACE(c.text);
        LogCapture capture;
        // Starts from 9 so that a zero written by the split differs from a value left untouched.
        // "34" is not split, yet it stores 34 and 0.
        lib::Vector2I ints{9, 9};
        lib::Vector2F floats{9, 9};
        EXPECT_EQ(lib::split_two_ints(c.text, ints), c.split);
        EXPECT_EQ(lib::split_two_floats(c.text, floats), c.split);
        EXPECT_EQ(ints, c.ints);
        EXPECT_EQ(floats, c.floats);
        EXPECT_EQ(capture.text(), ""); // the splits never report
    }

    // As with pairs, a missing third part is 0 and a fourth is ignored.
    EXPECT_EQ(lib::vector3f_from_string("1;2.5"), (zorva::math::Vector3<float>{1, 2.5f, 0}));
    EXPECT_EQ(lib::vector3f_from_string(" -1 ; 2 ; 3.25 ;9"),
              (zorva::math::Vector3<float>{-1, 2, 3.25f}));
    EXPECT_EQ(lib::vector3f_from_string(""), (zorva::math::Vector3<float>{}));
    const Lumo::Color color = lib::to_color({10, 20, 30});
    // 10, 20 and 30 are 0A, 14 and 1E, with full alpha in front.
    EXPECT_EQ(color.to_argb(), 0xFF0A141Eu);
    // Channels are not limited to 255. An overlong number keeps the integer bound it was read as.
    EXPECT_EQ(lib::to_color(lib::rgb_from_string("99999999999;1;2")).m_red, 2147483647);
}

TEST(StrDupLessTest, OrdersByTextWhateverOrderTheTextsWerePooledIn) {
    // Pooled against the alphabet, so an order taken from the pooling instead of the text would
    // put b first.
    BasicStrDup b("strdupless b (pooled first)");
    BasicStrDup a("strdupless a (pooled second)");
    // The last entry repeats the text of a and must be dropped as a duplicate. The default one
    // sorts first.
    std::set<BasicStrDup, lib::StrDupLess> table{b, a, BasicStrDup(), BasicStrDup(a.str())};
    std::vector<std::string> order;
    for (const BasicStrDup& key : table)
        order.push_back(key.str());
    EXPECT_EQ(order, (std::vector<std::string>{"", a.str(), b.str()}));
    // A set takes two keys as equal when neither is less than the other, so a key must not be less
    // than itself.
    EXPECT_FALSE(lib::StrDupLess()(a, a));
    // Byte-wise: high cp1251 letters sort after ASCII.
    EXPECT_TRUE(lib::StrDupLess()(BasicStrDup("z"), BasicStrDup("\xE0")));
}

class KeyValuesTest : public lumo_test::LumoTest {
protected:
    // Writes the document and loads it. Keys are given without the root element, so "a/@text" is
    // an attribute of root's child. A failed assertion here leaves only this helper, not the test
    // that called it.
    void read(const std::string& body) {
        put("values.xml", "<root>" + body + "</root>");
        ASSERT_TRUE(m_reader.load("values.xml"));
    }

    zorva::lumo::XmlAttributesReader m_reader;
};

TEST_F(KeyValuesTest, ValuesWithTheirDefaultsAndRequiredKeys) {
    // Holds one attribute for each outcome: plain text, a true and a not-true flag, a number, text
    // where a number is wanted, and the largest unsigned value.
    read("<a text=\"x\" on=\"1\" off=\"yes\" f=\"0.25\" bad=\"abc\" n=\"4294967295\"/>");
    {
        LogCapture capture;
        EXPECT_EQ(lib::value_by_key(m_reader, "a/@text", "d", true), "x");
        EXPECT_EQ(lib::value_by_key(m_reader, "a/@none", "d", false), "d");
        EXPECT_TRUE(lib::bool_by_key(m_reader, "a/@on", false));
        // A value that is present but is not "1" is false even with true as the default. The
        // default counts only when the attribute is missing.
        EXPECT_FALSE(lib::bool_by_key(m_reader, "a/@off", true));
        EXPECT_TRUE(lib::bool_by_key(m_reader, "a/@none", true));
        EXPECT_EQ(lib::float_by_key(m_reader, "a/@f", 3), 0.25f);
        EXPECT_EQ(lib::float_by_key(m_reader, "a/@none", 3), 3.0f);
        // This variant takes no default and gives 0 for a missing key.
        EXPECT_EQ(lib::float_by_key_string(m_reader, "a/@none"), 0.0f);
        // 2^32 - 1 does not fit a signed int, so this shows that the number is read in the
        // requested type.
        EXPECT_EQ(lib::attribute_by_key<unsigned>(m_reader, "a/@n", 0, true), 4294967295u);
        EXPECT_EQ(capture.text(), "");
    }
    LogCapture capture;
    // A missing required key is reported but still gives the default, so the caller can go on.
    EXPECT_EQ(lib::value_by_key(m_reader, "a/@none", "d", true), "d");
    EXPECT_TRUE(logged(capture, "EXPECT: Not exists value for: a/@none")) << capture.text();
    EXPECT_EQ(lib::attribute_by_key<bool>(m_reader, "a/@missing", true, true), true);
    EXPECT_TRUE(logged(capture, "EXPECT: Not exists value for: a/@missing")) << capture.text();
    // Text that is no number raises an error instead of falling back to the default. Getting past
    // the call without one is the failure.
    try {
        lib::float_by_key(m_reader, "a/@bad", 0);
        ADD_FAILURE() << "no error";
    } catch (const std::domain_error& error) {
        EXPECT_STREQ(error.what(), "Cannot convert value to float");
    }
}

TEST_F(KeyValuesTest, FloatAttributesReportMissingRequiredKeysAndRaiseOnText) {
    read("<a f=\"-1.5\" bad=\"abc\"/>");
    LogCapture capture;
    EXPECT_EQ(lib::float_attribute(m_reader, "a/@f", 7, true), -1.5f);
    EXPECT_EQ(lib::float_attribute(m_reader, "a/@none", 7, false), 7.0f);
    EXPECT_EQ(capture.text(), "");
    // A missing required attribute gives the default 7 together with a report, while the optional
    // one above stays silent.
    EXPECT_EQ(lib::float_attribute(m_reader, "k", 7, true), 7.0f);
    EXPECT_TRUE(logged(capture, "EXPECT: Not exists value for: k\n")) << capture.text();
    try {
        lib::float_attribute(m_reader, "a/@bad", 0, true);
        ADD_FAILURE() << "no error";
    } catch (const std::domain_error& error) {
        EXPECT_STREQ(error.what(), "Cannot convert value to float");
    }
}

TEST_F(KeyValuesTest, TimeValueKeysStopAtTheFirstIncompleteKeyAndTheWriterAppends) {
    // Reading counts up from key_0 and ends at the first number lacking a time or a value. In
    // "keys" key_2 has no value, so the complete key_3 is not reached. In "gap" there is no key_1,
    // so key_2 is not reached either.
    read("<keys><key_0 time=\"0\" value=\"1.5\"/><key_1 time=\"2\" value=\"-3\"/>"
         "<key_2 time=\"4\"/><key_3 time=\"5\" value=\"6\"/></keys>"
         "<gap><key_0 time=\"1\" value=\"1\"/><key_2 time=\"2\" value=\"2\"/></gap>"
         "<half><key_0 time=\"1\" value=\"1\"/><key_1 time=\"2\"/>"
         "<key_2 time=\"3\" value=\"3\"/></half>"
         "<bad><key_0 time=\"soon\" value=\"1\"/></bad>");
    // The entry already there must vanish: reading replaces the list and does not add to it.
    lib::TimeValueKeys keys{{9, 9}};
    EXPECT_TRUE(lib::read_time_value_keys(keys, m_reader, "keys"));
    EXPECT_EQ(keys, (lib::TimeValueKeys{{0, 1.5f}, {2, -3}}));
    EXPECT_TRUE(lib::read_time_value_keys(keys, m_reader, "gap"));
    EXPECT_EQ(keys.size(), 1u);
    EXPECT_TRUE(lib::read_time_value_keys(keys, m_reader, "half"));
    EXPECT_EQ(keys, (lib::TimeValueKeys{{1, 1}}));
    // A node that does not exist counts as success with no keys, so the result cannot be used to
    // tell whether it was there.
    EXPECT_TRUE(lib::read_time_value_keys(keys, m_reader, "none"));
    EXPECT_TRUE(keys.empty());
    EXPECT_THROW(lib::read_time_value_keys(keys, m_reader, "bad"), std::domain_error);

    zorva::lumo::xml::Node node;
    // A child from before, to show that the writer leaves it in place.
    zorva::lumo::xml::add_child(node, "other");
    // The times go down on purpose: keys are numbered in list order and are not sorted by time.
    lib::write_time_value_keys({{0.5f, 2.0f}, {0.1f, 1234567.0f}}, node);
    ASSERT_EQ(node.children.size(), 3u);
    EXPECT_EQ(node.children[0]->name, "other");
    EXPECT_EQ(node.children[1]->name, "key_0");
    EXPECT_EQ(node.children[2]->name, "key_1");
    EXPECT_EQ(node.children[1]->attributes.at("time"), L"0.5");
    EXPECT_EQ(node.children[1]->attributes.at("value"), L"2");
    EXPECT_EQ(node.children[2]->attributes.at("time"), L"0.1");
    // Numbers are written with six significant digits, so 1234567 comes out as 1.23457e+06 and
    // would read back as 1234570.
    EXPECT_EQ(node.children[2]->attributes.at("value"), L"1.23457e+06");

    // Writing again appends: the node then holds two of each key.
    lib::write_time_value_keys({{3.0f, 4.0f}}, node);
    ASSERT_EQ(node.children.size(), 4u);
    // Numbering starts at 0 on every call, so this second key_0 stands beside the first one.
    EXPECT_EQ(node.children[3]->name, "key_0");
    EXPECT_EQ(node.children[3]->attributes.at("time"), L"3");
}

TEST(NodeChildrenTest, FindChildTakesTheFirstOfTheName) {
    zorva::lumo::xml::Node node;
    zorva::lumo::xml::add_child(node, "other");
    const auto first = zorva::lumo::xml::add_child(node, "item");
    const auto second = zorva::lumo::xml::add_child(node, "item");
    EXPECT_EQ(lib::find_child(node, "item"), first);
    // Equal names still make two nodes, without which finding the first would prove nothing.
    EXPECT_NE(first, second);
    EXPECT_EQ(lib::first_child_named(node, "item"), first);
    // No match gives null, so callers have to check before using the child.
    EXPECT_EQ(lib::find_child(node, "none"), nullptr);
}

class SetChildAttributeTest : public lumo_test::LumoTest {
protected:
    zorva::lumo::xml::XmlNodeReader document(const std::string& text) {
        put("doc.xml", text);
        zorva::lumo::xml::XmlNodeReader doc;
        // Checked with EXPECT because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(doc.load("doc.xml"));
        return doc;
    }
};

TEST_F(SetChildAttributeTest, AMissingChildIsAddedToTheRoot) {
    auto doc = document("<config><sound volume=\"1\"/></config>");
    // The missing "screen" is created after the existing child, and the narrow value is stored as
    // wide text.
    lib::set_child_attribute(doc, "screen", "lx", "800");
    const auto& root = *doc.nodes().front();
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.children[1]->name, "screen");
    EXPECT_EQ(root.children[1]->attributes, (std::map<std::string, std::wstring>{{"lx", L"800"}}));
    // The second call finds the node made by the first and overwrites its attribute, so the number
    // of children stays at two.
    lib::set_child_attribute(doc, "screen", "lx", "1024");
    EXPECT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.children[1]->attributes.at("lx"), L"1024");
}

TEST_F(SetChildAttributeTest, APathReachesTheFirstChildAtEachLevel) {
    // Four candidates for the path: two nodes named a, the first of them with two named b. Only
    // the very first b may change.
    auto doc = document("<r><a><b x=\"1\"/><b x=\"2\"/></a><a><b x=\"3\"/></a></r>");
    const auto& root = *doc.nodes().front();
    const auto first_b = root.children[0]->children[0];
    lib::set_child_attribute(doc, "a/b", "x", "9");
    EXPECT_EQ(first_b->attributes.at("x"), L"9");
    // A backslash separates levels as a slash does. The byte E0 is converted from cp1251 and
    // becomes the letter U+0430.
    lib::set_child_attribute(doc, "a\\b", "y", "\xE0"); // cp1251
    EXPECT_EQ(first_b->attributes.at("y"), L"\u0430");
    EXPECT_EQ(root.children[0]->children[1]->attributes.at("x"), L"2");
    EXPECT_EQ(root.children[1]->children[0]->attributes.at("x"), L"3");
    EXPECT_EQ(root.children.size(), 2u);

    // Each missing level is a node of its own.
    lib::set_child_attribute(doc, "a/c/d", "z", "1");
    const auto c = lib::find_child(*root.children[0], "c");
    ASSERT_TRUE(c);
    ASSERT_TRUE(lib::find_child(*c, "d"));
    EXPECT_EQ(lib::find_child(*c, "d")->attributes.at("z"), L"1");
}

TEST(SetChildAttribute, ADocumentWithoutARootIsReported) {
    zorva::lumo::xml::XmlNodeReader empty;
    LogCapture capture;
    // With no root there is nothing to attach to. The call reports it and does not create a root.
    lib::set_child_attribute(empty, "screen", "lx", "800");
    EXPECT_TRUE(logged(capture, "EXPECT: node\n")) << capture.text();
    EXPECT_TRUE(empty.nodes().empty());
}

TEST(ValueAtTimeTest, IsLinearBetweenTheKeysAndClampedAtBothEnds) {
    const std::map<float, float> keys{{0, 0}, {1, 10}, {3, 4}};
    // Between two keys the value is in proportion to the time: at 2, halfway from (1, 10) to (3,
    // 4), it is 10 - 6 / 2 = 7. At -1 and 9 the nearest end key gives 0 and 4.
    const struct {
        float time;
        float value;
    } cases[] = {{0.5f, 5}, {-1, 0}, {0, 0}, {1, 10}, {2, 7}, {3, 4}, {9, 4}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(lib::value_at_time(keys, c.time), c.value) << c.time;
    // No keys at all give 0. A single key gives its value at any time, as there is no second key
    // to interpolate with.
    EXPECT_EQ(lib::value_at_time({}, 1), 0.0f);
    EXPECT_EQ(lib::value_at_time({{2, 6}}, -5), 6.0f);
    EXPECT_EQ(lib::value_at_time({{2, 6}}, 5), 6.0f);
}

} // namespace

#include "framework/app/app_fixture.h"
#include "framework/services/system/LiveConstants.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Record = Lumo::LiveConstants::ValueRecord;

// A site as a marked value leaves it in the program's data: the state, the record's address,
// the marker, then "file<separator>number,line". The files are relative to the sandbox's
// current folder; '#' is the separator, so it ends each file's name.
struct __attribute__((packed)) Site {
    std::uint8_t state;
    void* record;
    char marker[10];
    char text[48];
};
#define LIVE_SITE(name, text)                                                                      \
    Site name = {1, nullptr, {'L', 'U', 'M', 'O', 'M', 'O', 'D', 'V', 'A', 'L'}, text}

LIVE_SITE(g_pair_int, "live/pair.txt#1,2");
LIVE_SITE(g_pair_real, "live/pair.txt#2,2");
LIVE_SITE(g_start, "live/markers.txt#1,1");
LIVE_SITE(g_letter, "live/markers.txt#2,2");
LIVE_SITE(g_underscore, "live/markers.txt#3,3");
LIVE_SITE(g_digit, "live/markers.txt#4,4");
LIVE_SITE(g_numbered, "live/markers.txt#5,5");
LIVE_SITE(g_quoted, "live/markers.txt#6,6");
LIVE_SITE(g_commented, "live/markers.txt#7,7");
LIVE_SITE(g_block, "live/markers.txt#8,9");
LIVE_SITE(g_missing, "live/missing.txt#1,1");
LIVE_SITE(g_bad, "live/bad.txt#1,1");

std::uint8_t* bytes_(Site& site) {
    return reinterpret_cast<std::uint8_t*>(&site);
}

// The record a site points at once registered; null before.
Record* record_(Site& site) {
    // The scan writes the sites behind the compiler's back: an optimised build would read a site
    // no code writes as its initial value.
    asm volatile("" : : "r"(&site) : "memory");
    if (site.state != 0)
        return nullptr;
    Record* record = nullptr;
    std::memcpy(&record, bytes_(site) + Lumo::LiveConstants::k_address_offset, sizeof record);
    return record;
}

class LiveConstantsTest : public lumo_test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Lumo::LiveConstants::clear_tables();
    }
    void write(const std::string& name, const std::string& text) const {
        m_sandbox->write_file(m_sandbox->path("current/live/" + name), text);
    }
    static bool overridden(Site& site) {
        Record* record = record_(site);
        return record && record->overridden == 1;
    }
};

TEST_F(LiveConstantsTest, ReloadingWithNothingInUseWarnsWithNone) {
    EXPECT_FALSE(Lumo::LiveConstants::reparse());
    auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "MODVAL WARNING!");
    EXPECT_EQ(shown[0].text, "WARNING: No file changes detected.  Files parsed: \r\n  none");
    EXPECT_EQ(shown[0].type, win::MB_ICONWARNING);
}

TEST_F(LiveConstantsTest, TwoValuesOnALineReachTheirSitesInNumberOrderThenNoChangeIsWarned) {
    write("pair.txt#", "int a;\nfloat b = M(3) + M(2.5f);\n");
    Lumo::LiveConstants::register_file(bytes_(g_pair_int));
    EXPECT_TRUE(Lumo::LiveConstants::reparse());
    ASSERT_TRUE(overridden(g_pair_int));
    ASSERT_TRUE(overridden(g_pair_real));
    EXPECT_EQ(record_(g_pair_int)->integer, 3);
    EXPECT_EQ(record_(g_pair_int)->real, 0);
    EXPECT_DOUBLE_EQ(record_(g_pair_real)->real, 2.5);
    EXPECT_TRUE(boxes().empty());
    // Nothing newer: the second reload only warns, naming the file it read.
    EXPECT_FALSE(Lumo::LiveConstants::reparse());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text,
              "WARNING: No file changes detected.  Files parsed: \r\n  live/pair.txt#");
}

TEST_F(LiveConstantsTest, OnlyMarkersOutsideStringsAndCommentsCount) {
    write("markers.txt#", "M(5)\n"
                          "x = XM(5);\n"
                          "x = _M(5);\n"
                          "x = 3M(5);\n"
                          "x = M2(5);\n"
                          "s = \"a M(6) \\\" M(6)\";\n"
                          "t = 1; // M(7)\n"
                          "/* M(8)\n"
                          " M(8) */ y = M(\"q\\\"\");\n");
    Lumo::LiveConstants::register_file(bytes_(g_start));
    g_start.state = 1; // only its file needed to be in use
    EXPECT_TRUE(Lumo::LiveConstants::reparse());
    struct Row {
        const char* name;
        Site& site;
        bool reached;
    } rows[] = {
        {"line start", g_start, false},
        {"after a letter", g_letter, false},
        {"after _", g_underscore, true},
        {"after a digit", g_digit, true},
        {"M2", g_numbered, true},
        {"in a string", g_quoted, false},
        {"in a comment", g_commented, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(overridden(row.site), row.reached) << row.name;
    ASSERT_TRUE(overridden(g_block));
    EXPECT_EQ(record_(g_block)->text, "q\"");
    EXPECT_EQ(record_(g_underscore)->integer, 5);
}

TEST_F(LiveConstantsTest, AnUnreadableFileAndAnUnparsableValueAreErrors) {
    Lumo::LiveConstants::register_file(bytes_(g_missing));
    EXPECT_FALSE(Lumo::LiveConstants::reparse());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].caption, "MODVAL ERROR!");
    EXPECT_EQ(boxes()[0].text, "ERROR: Unable to open live/missing.txt# for reparsing.");
    EXPECT_EQ(boxes()[0].type, win::MB_ICONERROR);

    Lumo::LiveConstants::clear_tables();
    m_box_script->clear();
    write("bad.txt#", "v = M(-0x1F);\n");
    Lumo::LiveConstants::register_file(bytes_(g_bad));
    EXPECT_FALSE(Lumo::LiveConstants::reparse());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].caption, "MODVAL ERROR");
    EXPECT_EQ(boxes()[0].text, "ERROR in live/bad.txt# on line 1.  Parsing Error.");
}

TEST(LiveConstantLiterals, IntegersRealsAndStringsParseAsWritten) {
    struct Row {
        const char* text;
        bool ok;
        std::int32_t value;
    } integers[] = {{"0x1F)", true, 31}, {"-0x1F)", false, 0}, {"-7)", true, -7},
                    {"42 )", false, 0},  {"2.5f)", false, 0},  {"0XaB)", true, 0xAB}};
    for (const Row& row : integers) {
        std::int32_t value = 99;
        EXPECT_EQ(Lumo::LiveConstants::parse_integer(row.text, &value), row.ok) << row.text;
        EXPECT_EQ(value, row.value) << row.text;
    }
    double real = 0;
    EXPECT_TRUE(Lumo::LiveConstants::parse_real("2.5f)", &real));
    EXPECT_DOUBLE_EQ(real, 2.5);
    EXPECT_TRUE(Lumo::LiveConstants::parse_real("-1.25)", &real));
    EXPECT_DOUBLE_EQ(real, -1.25);
    EXPECT_FALSE(Lumo::LiveConstants::parse_real("1.5x)", &real));
    std::string text;
    EXPECT_TRUE(Lumo::LiveConstants::parse_string("\"a\\\"b\\n\\t\\\\\" )", &text));
    EXPECT_EQ(text, "a\"b\n\t\\");
    EXPECT_FALSE(Lumo::LiveConstants::parse_string("\"bad \\q\")", &text));
    EXPECT_FALSE(Lumo::LiveConstants::parse_string("\"open", &text));
    Lumo::LiveConstants::named_integers()["SPEED"] = 12;
    std::int32_t named = 0;
    EXPECT_TRUE(Lumo::LiveConstants::parse_integer("SPEED + 1)", &named));
    EXPECT_EQ(named, 12);
    EXPECT_FALSE(Lumo::LiveConstants::parse_integer("UNKNOWN)", &named));
    Lumo::LiveConstants::named_integers().clear();
}

TEST(LiveConstantSites, KeysSplitFromTheEnd) {
    struct Row {
        const char* text;
        bool ok;
        const char* key;
        int number;
        int line;
    } rows[] = {{"src/a.cpp#12,340", true, "src/a.cpp#", 12, 340},
                {"a,b#1,2", true, "a,b#", 1, 2},
                {"src/a.cpp#12,", false, "", 0, 0},
                {"12,34", false, "", 0, 0},
                {"x#12;34", false, "", 0, 0}};
    for (const Row& row : rows) {
        std::string key;
        int number = 0;
        int line = 0;
        EXPECT_EQ(Lumo::LiveConstants::split_site_text(row.text, &key, &number, &line), row.ok)
            << row.text;
        if (row.ok) {
            EXPECT_EQ(key, row.key);
            EXPECT_EQ(number, row.number);
            EXPECT_EQ(line, row.line);
        }
    }
}

} // namespace

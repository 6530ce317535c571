/*
 * Checks the loading of font descriptors, metrics files and shared images. A typical test writes a
 * small file through the fixture, loads it into a fresh FontData and then looks at m_initialized,
 * the messages collected by m_app, and the layers, defines and maps the commands filled in.
 * Commands act in file order, so the work done before a failure remains and can be checked. A true
 * result from load() does not mean that the descriptor was good; m_initialized tells that. The
 * metrics route, load_from_image(), does return false on failure.
 */
#include "font_fixture.h"

#include "framework/graphics/desc/DataElement.h"
#include "framework/graphics/fonts/FontData.h"

#include <fstream>
#include <iterator>
#include <string>

namespace lumo_test {
namespace {

using Lumo::CharData;
using Lumo::FontData;
using Lumo::FontLayer;
using Lumo::Rect;

std::wstring define_text(FontData& data, const std::wstring& name) {
    Lumo::DataElement* value = data.find_define(name);
    return value ? Lumo::DescParserW::element_to_text(value) : L"<none>";
}

// at() throws for an unknown name, which fails the test instead of adding an empty entry. Layers
// are filed under upper-case names, so Main is found as MAIN.
FontLayer& layer(FontData& data, const std::wstring& name) {
    return *data.m_font_layer_map.at(name);
}

// One row of the language table: a descriptor, whether it should load, the messages expected in
// order, and an optional look at the result. The look is taken after failed loads too.
struct DescriptorCase {
    const char* m_name;
    std::string m_text;
    bool m_initialized;
    std::vector<std::string> m_messages;
    std::function<void(FontData&)> m_check;
};

// Gives the descriptor tests a suite name of their own on top of the shared fixture.
class FontDescriptorTest : public FontFileTest {};

TEST_F(FontDescriptorTest, LanguageCases) {
    write_white_image("g.png", 24, 16);
    write_white_image("a;b.png", 4, 4);
    const std::string main = "CreateLayer Main;\n";
    // Message texts are compared exactly, spelling included. An undefined layer or word is
    // reported first by its cause and then again as a bad parameter of the same command. In the
    // span row the given width 99 is not used: each rectangle takes its width from the second list
    // and starts where the last one ended, at 5 and then at 5 + 3 = 8.
    const std::vector<DescriptorCase> cases = {
        {"command names ignore case",
         "Define X 1; define Y 2; DEFINE Z 3;",
         true,
         {},
         [](FontData& d) {
             // Defined names ignore case as well: X is found as x.
             EXPECT_EQ(define_text(d, L"x"), L"1");
             EXPECT_EQ(define_text(d, L"Z"), L"3");
         }},
        {"a longer name is unknown", "Definee X 1;", false, {"Unknown Command"}, nullptr},
        {"a quoted semicolon stays in the command",
         main + "LayerSetImage Main 'a;b.png';",
         true,
         {},
         [](FontData& d) {
             // Had the semicolon ended the command, the quoted name would have been cut. The size
             // is asserted first because begin() of an empty map must not be read.
             ASSERT_EQ(d.m_image_map.size(), 1u);
             EXPECT_NE(d.m_image_map.begin()->first.find("a;b.png"), std::string::npos);
         }},
        {"comments",
         "# head;\nSetDefaultPointSize 12; # tail ; SetDefaultPointSize 99\nDefine A b#c;",
         true,
         {},
         [](FontData& d) {
             // A comment runs to the end of its line, so the second SetDefaultPointSize inside it
             // never runs; a # within a word does not start one.
             EXPECT_EQ(d.m_default_point_size, 12);
             EXPECT_EQ(define_text(d, L"A"), L"b#c");
         }},
        {"integer 0x10",
         main + "LayerSetAscent Main 0x10;",
         true,
         {},
         [](FontData& d) { EXPECT_EQ(layer(d, L"MAIN").m_ascent, 16); }},
        {"integer 0X1f",
         main + "LayerSetAscent Main 0X1f;",
         true,
         {},
         [](FontData& d) { EXPECT_EQ(layer(d, L"MAIN").m_ascent, 31); }},
        {"integer +5",
         main + "LayerSetAscent Main +5;",
         false,
         {"Invalid Paramater Type"},
         nullptr},
        {"integer 1.5",
         main + "LayerSetAscent Main 1.5;",
         false,
         {"Invalid Paramater Type"},
         nullptr},
        {"integer as a defined name",
         "Define N 3;\n" + main + "LayerSetAscent Main N;",
         false,
         {"Invalid Paramater Type"},
         nullptr},
        {"define an immediate name", "Define 7up 1;", false, {"Invalid Paramater Type"}, nullptr},
        {"define with an undefined word stores the word",
         "Define X Y;",
         true,
         {},
         [](FontData& d) { EXPECT_EQ(define_text(d, L"X"), L"Y"); }},
        {"a failed redefinition leaves the name undefined",
         "Define L (1);\nDefine L (1 Q);",
         false,
         {"Unable to Dereference \"Q\""},
         [](FontData& d) { EXPECT_EQ(d.find_define(L"L"), nullptr); }},
        {"draw mode 2",
         main + "LayerSetDrawMode Main 2;",
         false,
         {"Invalid Paramater Type"},
         [](FontData& d) { EXPECT_EQ(layer(d, L"MAIN").m_draw_mode, -1); }},
        {"colour mult",
         main + "LayerSetColorMult Main (1 1 1 0.5);",
         true,
         {},
         [](FontData& d) {
             // 0.5 * 255 = 127.5 is cut to 127, not rounded up.
             EXPECT_EQ(layer(d, L"MAIN").m_color_mult, Lumo::Color(255, 255, 255, 127));
         }},
        {"colour mult is not limited",
         main + "LayerSetColorMult Main (2 0 0 1);",
         true,
         {},
         [](FontData& d) { EXPECT_EQ(layer(d, L"MAIN").m_color_mult.m_red, 510); }},
        {"a partial char map, then the file stops",
         "SetCharMap ('a' 'bc') ('x' 'y');\nSetDefaultPointSize 7;",
         false,
         {"Invalid Paramater Type"},
         [](FontData& d) {
             // Pairs are applied one by one: a is mapped before bc is refused for not being a
             // single character, b keeps mapping to itself, and the next command never runs.
             EXPECT_EQ(d.m_char_map[L'a'], 'x');
             EXPECT_EQ(d.m_char_map[L'b'], 'b');
             EXPECT_EQ(d.m_default_point_size, 0);
         }},
        {"kerning lists of unequal size",
         main + "LayerSetKerningPairs Main ('ab') (1 2);",
         false,
         {"List Size Mismatch"},
         nullptr},
        {"kerning without the first character's page",
         main + "LayerSetKerningPairs Main ('ab') (1);\nSetDefaultPointSize 7;",
         true,
         {},
         [](FontData& d) {
             // Nothing was set for a before, so its page does not exist. The pair is dropped
             // without a message and without making the page, and the file goes on.
             EXPECT_EQ(layer(d, L"MAIN").m_char_data[0], nullptr);
             EXPECT_EQ(d.m_default_point_size, 7);
         }},
        {"kerning stored in 8 bits",
         main + "LayerSetCharWidths Main ('a') (5);\nLayerSetKerningPairs Main ('ab') (200);",
         true,
         {},
         [](FontData& d) {
             // 200 does not fit a signed 8-bit value and wraps to 200 - 256 = -56. The widths
             // command comes first so that the page of a exists.
             EXPECT_EQ(layer(d, L"MAIN").m_char_data[0][L'a'].m_kerning_offsets.at('b'), -56);
         }},
        {"horizontal span rectangles",
         "CreateHorzSpanRectList R (5 2 99 10) (3 4);",
         true,
         {},
         [](FontData& d) { EXPECT_EQ(define_text(d, L"R"), L"((5, 2, 3, 10), (8, 2, 4, 10))"); }},
        {"a second layer of one name",
         main + main + "LayerSetAscent Main 4;",
         true,
         {"Layer Already Exists"},
         [](FontData& d) {
             // The second CreateLayer still adds a layer to the list, but the name goes on meaning
             // the first, so the ascent lands there. This message does not fail the load.
             EXPECT_EQ(d.m_font_layer_list.size(), 2u);
             EXPECT_EQ(&layer(d, L"MAIN"), &d.m_font_layer_list.front());
             EXPECT_EQ(d.m_font_layer_list.front().m_ascent, 4);
         }},
        {"a backslash joins outside quotes",
         "Define A a\\ b;",
         true,
         {},
         [](FontData& d) { EXPECT_EQ(define_text(d, L"A"), L"a b"); }},
        {"a bare undefined word in a list",
         main + "LayerRequireTags Main (shadow);",
         false,
         {"Unable to Dereference \"shadow\"", "Invalid Paramater Type"},
         nullptr},
        {"an undefined layer does not stop by itself",
         "LayerSetAscent Main 3;",
         false,
         {"Undefined Layer", "Invalid Paramater Type"},
         nullptr},
        {"layer names as written",
         main + "LayerSetAscent main 1; LayerSetAscent MAIN 2;",
         true,
         {},
         [](FontData& d) { EXPECT_EQ(layer(d, L"MAIN").m_ascent, 2); }},
        {"a quoted layer name is not found",
         main + "LayerSetAscent 'Main' 1;",
         false,
         {"Undefined Layer", "Invalid Paramater Type"},
         nullptr},
        {"count error",
         main + "LayerSetAscent Main;",
         false,
         {"Invalid Number of Parameters"},
         nullptr},
        {"colour add keeps negative values for drawing to limit",
         main + "LayerSetColorAdd Main (-1 0 0 0);",
         true,
         {},
         [](FontData& d) { EXPECT_EQ(layer(d, L"MAIN").m_color_add.m_red, -255); }},
    };
    for (const DescriptorCase& c : cases) {
        SCOPED_TRACE(c.m_name);
        // The app is shared by the rows, so messages left by the previous one must go first.
        m_app->m_errors.clear();
        write_file("case.txt", c.m_text);
        FontData data;
        // Expected of the failing rows too; the next line tells good from bad.
        EXPECT_TRUE(data.load(m_app.get(), path("case.txt")));
        EXPECT_EQ(data.m_initialized, c.m_initialized);
        EXPECT_EQ(messages("case.txt"), c.m_messages);
        // A row without a check holds an empty function, and calling that would throw.
        if (c.m_check)
            c.m_check(data);
    }
}

TEST_F(FontDescriptorTest, ErrorTextNamesTheFirstLineOfTheCommand) {
    write_file("d.txt", std::string(11, '\n') + "LayerSetAscent Main 3;");
    FontData data;
    data.load(m_app.get(), path("d.txt"));
    const std::string header = "Font Descriptor Error in " + path("d.txt") + "\r\n";
    // One command produces both errors. Only the first is compared in full: it quotes the command
    // without its semicolon.
    ASSERT_EQ(m_app->m_errors.size(), 2u);
    EXPECT_EQ(m_app->m_errors[0],
              header + "Undefined Layer on Line 12:\r\n\r\nLayerSetAscent Main 3");

    m_app->m_errors.clear();
    write_file("m.txt", "\n# note\n\nLayerSetAscent\n  Main\n  3;");
    FontData multi;
    multi.load(m_app.get(), path("m.txt"));
    ASSERT_FALSE(m_app->m_errors.empty());
    EXPECT_NE(m_app->m_errors[0].find("Undefined Layer on Line 4:\r\n\r\nLayerSetAscent"),
              std::string::npos);
}

TEST_F(FontDescriptorTest, EncodingsReadAlike) {
    const std::wstring text = L"Define C ('\u00e9' 'x');";
    // Holds the text in three forms: one byte per character without a mark, and 16-bit little and
    // big endian behind their byte order marks. The accented letter is 0xE9, which fits one byte
    // and so survives the first form.
    std::string bytes;
    std::string le = "\xFF\xFE";
    std::string be = "\xFE\xFF";
    for (wchar_t ch : text) {
        bytes += static_cast<char>(ch);
        le += static_cast<char>(ch & 0xFF);
        le += static_cast<char>(ch >> 8);
        be += static_cast<char>(ch >> 8);
        be += static_cast<char>(ch & 0xFF);
    }
    for (const std::string& file : {bytes, le, be}) {
        write_file("e.txt", file);
        FontData data;
        data.load(m_app.get(), path("e.txt"));
        EXPECT_TRUE(data.m_initialized);
        EXPECT_EQ(define_text(data, L"C"), L"(\u00e9, x)");
    }
}

TEST_F(FontDescriptorTest, ExampleDescriptor) {
    write_white_image("main.png", 24, 16);
    // The widths 9, 8 and 7 add up to the image width of 24, so the rectangles start at 0, 9 and
    // 17 and just fit. Shadow is made after Main has its image, map and kerning, since it starts
    // as a copy of them. The tag is quoted because a bare undefined word in a list is an error.
    write_file("font.txt", "Define Chars ('a' 'b' 'c');\n"
                           "Define Widths (9 8 7);\n"
                           "SetDefaultPointSize 12;\n"
                           "CreateHorzSpanRectList Rects (0 0 0 16) Widths;\n"
                           "CreateLayer Main;\n"
                           "LayerSetImage Main 'main.png';\n"
                           "LayerSetImageMap Main Chars Rects;\n"
                           "LayerSetCharWidths Main Chars (10 9 8);\n"
                           "LayerSetAscent Main 13;\n"
                           "LayerSetKerningPairs Main ('ab' 'bc') (-1 -2);\n"
                           "CreateLayerFrom Shadow Main;\n"
                           "LayerSetOffset Shadow (1 1);\n"
                           "LayerSetColorMult Shadow (0 0 0 0.5);\n"
                           "LayerSetBaseOrder Shadow -1;\n"
                           "LayerRequireTags Shadow ('shadow');\n");
    FontData data;
    data.load(m_app.get(), path("font.txt"));
    // Stops here on a bad load, as the lookups below would throw or read a missing page.
    ASSERT_TRUE(data.m_initialized);
    EXPECT_TRUE(m_app->m_errors.empty());
    FontLayer& main = layer(data, L"MAIN");
    EXPECT_EQ(main.m_char_data[0][L'a'].m_image_rect, Rect(0, 0, 9, 16));
    EXPECT_EQ(main.m_char_data[0][L'b'].m_image_rect, Rect(9, 0, 8, 16));
    EXPECT_EQ(main.m_char_data[0][L'c'].m_image_rect, Rect(17, 0, 7, 16));
    EXPECT_EQ(main.m_default_height, 16);
    EXPECT_EQ(main.m_char_data[0][L'b'].m_kerning_offsets.at('c'), -2);
    FontLayer& shadow = layer(data, L"SHADOW");
    EXPECT_EQ(shadow.m_color_mult, Lumo::Color(0, 0, 0, 127));
    // The tag was written in lower case and is stored in upper case.
    EXPECT_EQ(shadow.m_required_tags, std::vector<std::wstring>{L"SHADOW"});
    // The copied layer points to the same image object as its source.
    EXPECT_EQ(shadow.m_image.get(), main.m_image.get());

    // The copy's kerning is its own.
    shadow.m_char_data[0][L'a'].m_kerning_offsets[L'b'] = 5;
    EXPECT_EQ(main.m_char_data[0][L'a'].m_kerning_offsets.at('b'), -1);
}

TEST_F(FontDescriptorTest, Images) {
    write_white_image("g.png", 24, 16);
    write_file("twice.txt", "CreateLayer A; CreateLayer B;\n"
                            "LayerSetImage A 'g.png'; LayerSetImage B 'g.png';");
    FontData twice;
    twice.load(m_app.get(), path("twice.txt"));
    EXPECT_TRUE(twice.m_initialized);
    // Both layers name one file, so the map holds a single entry for it.
    EXPECT_EQ(twice.m_image_map.size(), 1u);
    EXPECT_EQ(layer(twice, L"A").m_image.get(), layer(twice, L"B").m_image.get());
    // Two null images would also compare equal, so this gives the line above its meaning.
    EXPECT_NE(layer(twice, L"A").m_image.get(), nullptr);

    struct Row {
        std::string m_text;
        std::string m_message;
    };
    const std::vector<Row> rows = {
        {"CreateLayer A; LayerSetImage A 'missing.png';", "Failed to Load Image"},
        {"CreateLayer A; LayerSetImageMap A ('a') ((0 0 1 1));", "Layer image not set"},
        {"CreateLayer A; LayerSetImage A 'g.png';\n"
         "LayerSetImageMap A ('a' 'b' 'c') ((0 0 4 4) (20 0 10 4) (0 0 1 1));",
         "Image rectangle out of bounds"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.m_text);
        m_app->m_errors.clear();
        write_file("bad.txt", row.m_text);
        FontData data;
        data.load(m_app.get(), path("bad.txt"));
        EXPECT_FALSE(data.m_initialized);
        EXPECT_EQ(messages("bad.txt"), std::vector<std::string>{row.m_message});
        // Rectangles are set in list order until one fails: a is stored, b would end at 20 + 10 =
        // 30 in an image 24 wide, and c is never reached and keeps the default rectangle.
        if (row.m_message == "Image rectangle out of bounds") {
            EXPECT_EQ(layer(data, L"A").m_char_data[0][L'a'].m_image_rect, Rect(0, 0, 4, 4));
            EXPECT_EQ(layer(data, L"A").m_char_data[0][L'c'].m_image_rect, Rect());
        }
    }
}

TEST_F(FontDescriptorTest, LoadOnceAndMissingFiles) {
    FontData missing;
    // A file that is not there causes neither a false result nor a message; it shows only in
    // m_initialized.
    EXPECT_TRUE(missing.load(m_app.get(), path("nothing.txt")));
    EXPECT_FALSE(missing.m_initialized);
    EXPECT_TRUE(m_app->m_errors.empty());

    write_file("ok.txt", "SetDefaultPointSize 3;");
    FontData data;
    EXPECT_TRUE(data.load(m_app.get(), path("ok.txt")));
    EXPECT_TRUE(data.m_initialized);
    // The missing file is not the reason for false, since a fresh object returned true for it
    // above: a loaded FontData refuses a second load and keeps its source.
    EXPECT_FALSE(data.load(m_app.get(), path("nothing.txt")));
    EXPECT_EQ(data.m_source_file, path("ok.txt"));
}

TEST_F(FontDescriptorTest, MetricsFile) {
    Lumo::MemoryImage image(m_app.get());
    image.Create(13, 40);
    // The text gives the space width, the ascent, then pairs of a character and its width. Here a
    // takes columns 0 to 5 and b columns 6 to 12, which fills the 13.
    write_file("m.txt", "4 10 a 6 b 7");
    FontData data;
    EXPECT_TRUE(data.load_from_image(&image, path("m.txt")));
    ASSERT_TRUE(data.m_initialized);
    FontLayer& only = layer(data, L"");
    const CharData* page = only.m_char_data[0];
    EXPECT_EQ(page[L' '].m_width, 4);
    EXPECT_EQ(only.m_ascent, 10);
    EXPECT_EQ(page[L'a'].m_image_rect, Rect(0, 0, 6, 40));
    EXPECT_EQ(page[L'a'].m_width, 6);
    EXPECT_EQ(page[L'b'].m_image_rect, Rect(6, 0, 7, 40));
    EXPECT_EQ(page[L'b'].m_width, 7);
    for (int code = 0; code < 256; ++code) {
        // A capital falls back on its lower-case glyph only where the file gives one: A and B map
        // to a and b, while C, with no c in the file, stays itself.
        const int expected = code == 'A' ? 'a' : code == 'B' ? 'b' : code;
        EXPECT_EQ(data.m_char_map[code], expected) << code;
    }

    FontData absent;
    // Unlike load(), this returns false when the file is missing.
    EXPECT_FALSE(absent.load_from_image(&image, path("none.txt")));
    EXPECT_FALSE(absent.m_initialized);
}

// Glyphs lie side by side in the strip: a width that is negative, or that runs past the strip's
// right edge (however large, the running position summed without overflow), fails the load. The
// space is bounded the same way: no wider than the strip. The fuzzer's metrics text set a space
// of 1777777711 pixels, whose text widths passed what an int holds.
TEST_F(FontDescriptorTest, MetricsFileGlyphsMustFitTheStrip) {
    Lumo::MemoryImage image(m_app.get());
    image.Create(13, 40);
    // Binary mode keeps the bytes unchanged, so the length check below holds on platforms that
    // translate line ends. A file that failed to open would read as empty and be caught there.
    std::ifstream in(std::string(LUMO_FIXTURES_DIR) + "/fonts/space_width_overflow.txt",
                     std::ios::binary);
    const std::string found{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(found.size(), 29u);
    // With 13 columns, 6 + 8 = 14 runs past the edge, as does a single glyph or a space of 14; -1
    // is refused for a glyph and for the space.
    const std::string refused[] = {"4 10 a 6 b 8", "4 10 a -1", "4 10 a 2147483647 b 2147483647",
                                   "4 10 a 14",    "14 10 a 6", "-1 10 a 6",
                                   found};
    for (const std::string& text : refused) {
        write_file("m.txt", text);
        FontData data;
        EXPECT_FALSE(data.load_from_image(&image, path("m.txt"))) << text;
        EXPECT_FALSE(data.m_initialized) << text;
        EXPECT_EQ(data.error_text(), L"Glyph Outside The Image") << text;
    }
    // The limits themselves are allowed: a space of 13, glyphs adding up to 6 + 7 = 13, and a c of
    // width zero that starts right at the edge.
    write_file("m.txt", "13 10 a 6 b 7 c 0");
    FontData exact;
    EXPECT_TRUE(exact.load_from_image(&image, path("m.txt")));
}

} // namespace
} // namespace lumo_test

namespace lumo_test {
namespace {

TEST_F(FontFileTest, SharedImagesLoadOncePerNameInAnyCase) {
    write_white_image("g.png", 5, 3);
    bool created = false;
    Lumo::SharedImageHandle first = m_app->get_shared_image(path("g.png"), "v", &created);
    EXPECT_TRUE(created);
    ASSERT_NE(first.get(), nullptr);
    EXPECT_EQ(first.get()->get_width(), 5);
    // Only the case of the second argument differs, and that must not count: the same image comes
    // back and created turns false.
    Lumo::SharedImageHandle second = m_app->get_shared_image(path("g.png"), "V", &created);
    EXPECT_FALSE(created);
    EXPECT_EQ(second.get(), first.get());

    // The test writes no file for this name, yet it yields an image of width 0, unlike a missing
    // file, whose handle holds null.
    Lumo::SharedImageHandle empty = m_app->get_shared_image("!blank", "", &created);
    EXPECT_TRUE(created);
    ASSERT_NE(empty.get(), nullptr);
    EXPECT_EQ(empty.get()->get_width(), 0);

    // The created flag is optional, so a null pointer is accepted for it.
    EXPECT_EQ(m_app->get_shared_image(path("missing.png"), "", nullptr).get(), nullptr);
}

} // namespace
} // namespace lumo_test

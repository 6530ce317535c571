// Reading resource manifests: the root and the groups, the error messages with their line and
// file, defaults, ids and paths, redefinition, and the attributes of each kind.
#include "framework/services/resources/resource_fixture.h"

#include "framework/services/text/strings.h"
#include "framework/services/xml/XMLParser.h"

namespace {

using Lumo::ImageAnimation;
using lumo_test::ResourceTest;

// Each test feeds small manifest texts to a ResourceManager, then looks up the resulting records
// by id or compares the recorded error text. A manager keeps its records, its defaults and its
// first error from one parse to the next, so the table-driven tests put a fresh one in m_manager
// for each row, while some others parse twice on one manager to show what carries over. The same
// m_host serves each replacement manager. An ASSERT guards most record lookups, because a missing
// id gives a null pointer that the following lines would dereference.
class ManifestTest : public ResourceTest {};

// Every message of a manifest read, each from a small manifest, with the line it names.
TEST_F(ManifestTest, EachFaultRecordsItsMessageWithLineAndFile) {
    struct Case {
        const char* name;
        const char* xml;
        const char* message;
        int line;
    } cases[] = {
        {"wrong root", "<Manifest>\n</Manifest>\n", "Expecting ResourceManifest tag", 1},
        {"no root", "<!-- nothing -->\n", "Expecting ResourceManifest tag", 2},
        {"group of another name", "<ResourceManifest>\n<Group id=\"a\"/>\n</ResourceManifest>",
         "Invalid Section 'Group'", 2},
        {"resource of another name",
         "<ResourceManifest>\n<Resources id=\"a\">\n<Picture path=\"p.png\"/>\n</Resources>\n"
         "</ResourceManifest>",
         "Invalid Section 'Picture'", 3},
        {"element names compare exactly",
         "<ResourceManifest>\n<Resources id=\"a\">\n<image path=\"p.png\"/>\n</Resources>\n"
         "</ResourceManifest>",
         "Invalid Section 'image'", 3},
        {"text in the root", "<ResourceManifest>\nloose words\n</ResourceManifest>",
         "Element Not Expected 'loose words'", 3},
        {"text in a group",
         "<ResourceManifest>\n<Resources id=\"a\">\nstray\n</Resources>\n</ResourceManifest>",
         "Element Not Expected 'stray'", 4},
        {"group without id", "<ResourceManifest>\n<Resources>\n</Resources>\n</ResourceManifest>",
         "No id specified.", 2},
        {"group with empty id",
         "<ResourceManifest>\n<Resources id=\"\">\n</Resources>\n</ResourceManifest>",
         "No id specified.", 2},
        {"resource that is not empty",
         "<ResourceManifest>\n<Resources id=\"a\">\n<Image path=\"p.png\">\n<Image "
         "path=\"q.png\"/>\n</Image>\n</Resources>\n</ResourceManifest>",
         "Unexpected element found.", 4},
        {"resource without path",
         "<ResourceManifest>\n<Resources id=\"a\">\n<Image id=\"x\"/>\n</Resources>\n"
         "</ResourceManifest>",
         "No path specified.", 3},
        {"resource with empty path",
         "<ResourceManifest>\n<Resources id=\"a\">\n<Sound path=\"\"/>\n</Resources>\n"
         "</ResourceManifest>",
         "No path specified.", 3},
        {"attribute names compare exactly",
         "<ResourceManifest>\n<Resources id=\"a\">\n<Font PATH=\"f.txt\"/>\n</Resources>\n"
         "</ResourceManifest>",
         "No path specified.", 3},
        {"same id twice",
         "<ResourceManifest>\n<Resources id=\"a\">\n<Image path=\"p.png\" id=\"P\"/>\n\n<Image "
         "path=\"q.png\" id=\"P\"/>\n</Resources>\n</ResourceManifest>",
         "Resource already defined.", 5},
        {"unknown animation",
         "<ResourceManifest>\n<Resources id=\"a\">\n<Image path=\"p.png\" anim=\"bounce\"/>\n"
         "</Resources>\n</ResourceManifest>",
         "Invalid animation type.", 3},
        {"system font without size",
         "<ResourceManifest>\n<Resources id=\"a\">\n<Font path=\"!sys:Arial\"/>\n</Resources>\n"
         "</ResourceManifest>",
         "SysFont needs point size", 3},
        {"system font of size 0",
         "<ResourceManifest>\n<Resources id=\"a\">\n<Font path=\"!sys:Arial\" size=\"0\"/>\n"
         "</Resources>\n</ResourceManifest>",
         "SysFont needs point size", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a new manager, every row after the first would be compared with the first row's
        // message, since a later fault does not replace a recorded one.
        m_manager = std::make_unique<Lumo::ResourceManager>(m_host.get());
        EXPECT_FALSE(parse(c.xml, "manifest.xml"));
        EXPECT_TRUE(manager().had_error());
        EXPECT_EQ(manager().get_error_text(), std::string(c.message) + " on Line " +
                                                  std::to_string(c.line) +
                                                  " in File 'manifest.xml'");
    }
}

// An XML fault is the parser's own text, with the manager's line and file after it.
TEST_F(ManifestTest, AnXmlFaultRecordsTheParsersText) {
    const std::string xml = "<ResourceManifest>\n<Resources id=\"a\">\n<Image path=\"p.png\"/>\n"
                            "</Wrong>\n</ResourceManifest>\n";
    write("broken.xml", xml);
    // A second, independent parser reads the same file first, so the expected text and line come
    // from the parser itself. Rewording a parser message therefore does not break this test.
    Lumo::XMLParser parser;
    ASSERT_TRUE(parser.open_file("broken.xml"));
    Lumo::XMLElement element;
    // The body is empty because only the stopping point matters. The loop also ends on a manifest
    // without faults, so the has_failed() check after it is what proves that the parser stopped on
    // the fault.
    while (parser.next_element(&element)) {
    }
    ASSERT_TRUE(parser.has_failed());
    // The parser reports wide text and the manager narrow text, so it is converted before the two
    // are compared.
    const std::string parser_text = Lumo::wstring_to_string(parser.get_error_text());
    ASSERT_FALSE(parser_text.empty());

    EXPECT_FALSE(manager().parse_resources_file("broken.xml"));
    // The line is asked of the parser after it has stopped, so it is the line of the fault. The
    // parser has to stay unmoved until this point.
    EXPECT_EQ(manager().get_error_text(), parser_text + " on Line " +
                                              std::to_string(parser.get_current_line()) +
                                              " in File 'broken.xml'");
    // What came before the fault is defined.
    EXPECT_EQ(manager().get_num_images(""), 1);
}

// Without a file the parser has neither line nor name: the message stands alone.
TEST_F(ManifestTest, AMissingFileIsNamedWithoutLineOrFile) {
    EXPECT_FALSE(manager().parse_resources_file("nowhere.xml"));
    EXPECT_EQ(manager().get_error_text(), "Resource file not found: nowhere.xml");
}

// A wrong root is recorded as an error but does not stop the reading: the group below it is still
// entered and both its resources are defined. A false result from parse() therefore does not mean
// that nothing was added.
TEST_F(ManifestTest, AnotherRootStillDefinesItsGroups) {
    EXPECT_FALSE(parse("<Manifest>\n<Resources id=\"Main\">\n<Image path=\"a.png\"/>\n"
                       "<Sound path=\"s.wav\"/>\n</Resources>\n</Manifest>\n"));
    // rfind(text, 0) can match only at position 0, so this is a "starts with" test. It leaves the
    // line and file suffix open.
    EXPECT_EQ(manager().get_error_text().rfind("Expecting ResourceManifest tag", 0), 0u);
    EXPECT_NE(image_res("a"), nullptr);
    EXPECT_NE(sound_res("s"), nullptr);
    EXPECT_EQ(manager().get_num_resources("Main"), 2);
}

// No bytes at all and nothing but white space, with both kinds of line ending and a tab, end in
// the same error as a wrong root. They are not accepted as manifests that happen to define
// nothing.
TEST_F(ManifestTest, EmptyAndBlankManifestsHaveNoRoot) {
    for (const char* xml : {"", "   \r\n\t\n  "}) {
        m_manager = std::make_unique<Lumo::ResourceManager>(m_host.get());
        EXPECT_FALSE(parse(xml));
        EXPECT_EQ(manager().get_error_text().rfind("Expecting ResourceManifest tag", 0), 0u)
            << manager().get_error_text();
    }
}

// An id that is not given is made from the path without its directories and extension, and the
// prefix goes before given ids as well: "images/Hero.png" becomes IMG_Hero and "Chart" becomes
// IMG_Chart. The default path loses its trailing backslash and is joined with a slash, giving
// gfx/images/Hero.png. Only the first group sets defaults, yet they also apply in the second.
TEST_F(ManifestTest, DefaultsCompletePathsAndIdsInLaterGroupsAndManifests) {
    EXPECT_TRUE(parse("<ResourceManifest>\n<Resources id=\"First\">\n"
                      "<SetDefaults path=\"gfx\\\" idprefix=\"IMG_\"/>\n"
                      "<Image path=\"images/Hero.png\"/>\n"
                      "<Image path=\"images/Map.jpg\" id=\"Chart\"/>\n"
                      "<Image path=\"!program\" id=\"Screen\"/>\n"
                      "<Image path=\"!scratch\"/>\n"
                      "</Resources>\n<Resources id=\"Second\">\n"
                      "<Sound path=\"sfx/click.ogg\"/>\n</Resources>\n</ResourceManifest>\n"));
    ASSERT_NE(image_res("IMG_Hero"), nullptr);
    EXPECT_EQ(image_res("IMG_Hero")->m_path, "gfx/images/Hero.png");
    EXPECT_EQ(image_res("IMG_Hero")->m_group, "First");
    ASSERT_NE(image_res("IMG_Chart"), nullptr);
    EXPECT_EQ(image_res("IMG_Chart")->m_path, "gfx/images/Map.jpg");
    // A path beginning with "!" is kept; only "!program" comes from the program.
    ASSERT_NE(image_res("IMG_Screen"), nullptr);
    EXPECT_EQ(image_res("IMG_Screen")->m_path, "!program");
    EXPECT_TRUE(image_res("IMG_Screen")->m_from_program);
    // With no id given, a path beginning with "!" still supplies one, mark included, and the
    // prefix goes in front of it.
    ASSERT_NE(image_res("IMG_!scratch"), nullptr);
    EXPECT_FALSE(image_res("IMG_!scratch")->m_from_program);
    ASSERT_NE(sound_res("IMG_click"), nullptr);
    EXPECT_EQ(sound_res("IMG_click")->m_path, "gfx/sfx/click.ogg");
    EXPECT_EQ(sound_res("IMG_click")->m_group, "Second");

    // This second manifest goes to the same manager and has no SetDefaults of its own, so the
    // prefix and path seen below can come only from the first manifest.
    EXPECT_TRUE(parse(group("<Font path=\"fonts/big.txt\"/>", "Third"), "more.xml"));
    ASSERT_NE(font_res("IMG_big"), nullptr);
    EXPECT_EQ(font_res("IMG_big")->m_path, "gfx/fonts/big.txt");
}

// Exactly one trailing slash or backslash is dropped, from the path and from the id prefix alike.
// The path is then joined with a slash, but the prefix is put directly before the id. So "gfx//"
// becomes "gfx/" and completes to gfx//a.png, while "IMG//" becomes "IMG/" and gives the id IMG/a.
TEST_F(ManifestTest, DefaultsLoseOneTrailingSlash) {
    struct Case {
        const char* path;
        const char* idprefix;
        const char* completed_path;
        const char* id;
    } cases[] = {
        {"gfx\\", "IMG_\\", "gfx/a.png", "IMG_a"},
        {"gfx/", "IMG_/", "gfx/a.png", "IMG_a"},
        {"gfx", "IMG_", "gfx/a.png", "IMG_a"},
        {"gfx//", "IMG//", "gfx//a.png", "IMG/a"},
        {"", "", "/a.png", "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Defaults outlive a parse and the first three rows all define IMG_a, so a shared manager
        // would report a redefinition from the second row on.
        m_manager = std::make_unique<Lumo::ResourceManager>(m_host.get());
        EXPECT_TRUE(parse(group(std::string("<SetDefaults path=\"") + c.path + "\" idprefix=\"" +
                                c.idprefix + "\"/>\n<Image path=\"a.png\"/>")));
        ASSERT_NE(image_res(c.id), nullptr);
        EXPECT_EQ(image_res(c.id)->m_path, c.completed_path);
    }
}

// parse() answers for the state of the manager and not only for the text just read: once an error
// is recorded, it returns false even for a manifest without faults. A caller that wants a fresh
// answer has to get the error cleared first.
TEST_F(ManifestTest, TheFirstErrorWinsUntilCleared) {
    EXPECT_FALSE(parse(group("<Image id=\"x\"/>")));
    const std::string first = manager().get_error_text();
    EXPECT_EQ(first.rfind("No path specified.", 0), 0u);
    EXPECT_FALSE(parse(group("<Image path=\"a.png\" anim=\"bounce\"/>", "Other"), "other.xml"));
    EXPECT_EQ(manager().get_error_text(), first);
    // A sound manifest still reports the old error: nothing cleared it.
    EXPECT_FALSE(parse(group("<Sound path=\"s.wav\"/>", "Fine"), "fine.xml"));
    // Starting to load a group is what clears the error here, both the flag and the text.
    manager().start_load_resources("Fine");
    EXPECT_FALSE(manager().had_error());
    EXPECT_EQ(manager().get_error_text(), "");
    // The group name "Fine" appears for the second time, and that is no redefinition; only
    // resource ids have to be unique. The sound has a new path so that its id differs from the
    // earlier one.
    EXPECT_TRUE(parse(group("<Sound path=\"t.wav\"/>", "Fine"), "fine2.xml"));
}

// The two manifests share the id "Pic" but differ in path, group and attributes, so each check can
// tell which definition a value came from. By default the second is refused and the old record
// keeps its path.
TEST_F(ManifestTest, ARedefinitionIsAnErrorUnlessPermitted) {
    const std::string first = group("<Image path=\"old.png\" id=\"Pic\" rows=\"2\"/>");
    const std::string second = group("<Image path=\"new.png\" id=\"Pic\" cols=\"3\"/>", "Later");

    EXPECT_TRUE(parse(first));
    Lumo::ResourceManager::ImageRes* record = image_res("Pic");
    EXPECT_FALSE(parse(second, "second.xml"));
    EXPECT_EQ(manager().get_error_text(),
              "Resource already defined. on Line 3 in File 'second.xml'");
    EXPECT_EQ(image_res("Pic")->m_path, "old.png");

    m_manager = std::make_unique<Lumo::ResourceManager>(m_host.get());
    // The flag has to be set before the second manifest is read, because the clash is judged while
    // reading.
    manager().m_allow_redefinition = true;
    EXPECT_TRUE(parse(first));
    record = image_res("Pic");
    EXPECT_TRUE(parse(second, "second.xml"));
    EXPECT_FALSE(manager().had_error());
    // The existing record is refilled in place and not replaced by a new object, so a pointer
    // taken before the redefinition still reaches the current data.
    EXPECT_EQ(image_res("Pic"), record);
    EXPECT_EQ(record->m_path, "new.png");
    // The new definition replaces the old one as a whole and is not merged with it. The attribute
    // rows="2" is gone, and m_rows is back at its default of 1 although the second manifest never
    // mentions rows.
    EXPECT_EQ(record->m_attributes.count(L"rows"), 0u);
    EXPECT_EQ(record->m_attributes.at(L"cols"), L"3");
    EXPECT_EQ(record->m_rows, 1);
    EXPECT_EQ(record->m_cols, 3);
    // It stays in its first group only.
    EXPECT_EQ(record->m_group, "Main");
    EXPECT_EQ(manager().get_num_images("Later"), 0);
    EXPECT_EQ(manager().get_num_images("Main"), 1);
}

// The first image shows the defaults and the second changes them. Two of the flags are negative:
// nopal and noalpha switch off m_palettize and m_look_for_alpha, which are otherwise true, while
// the other flags switch on members that start false.
TEST_F(ManifestTest, ImageFlagsAndTexts) {
    EXPECT_TRUE(parse(group(
        "<Image path=\"plain.png\"/>\n"
        "<Image path=\"flags.png\" nopal=\"no\" a4r4g4b4=\"\" a8r8g8b8=\"0\" ddsurface=\"x\" "
        "minsubdivide=\"1\" noalpha=\"false\" nobits=\"0\" variant=\"Dark\" alphaimage=\"a.png\" "
        "alphagrid=\"g.png\" zoom=\"2\"/>")));
    Lumo::ResourceManager::ImageRes* plain = image_res("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->m_palettize);
    EXPECT_TRUE(plain->m_look_for_alpha);
    EXPECT_FALSE(plain->m_a4r4g4b4 || plain->m_a8r8g8b8 || plain->m_ddsurface ||
                 plain->m_minsubdivide || plain->m_nobits);
    EXPECT_EQ(plain->m_alpha_image, "");
    EXPECT_EQ(plain->m_alpha_color, 0xFFFFFFu);
    EXPECT_EQ(plain->m_animation.m_type, ImageAnimation::k_none);

    // Flags count when present, whatever their value.
    Lumo::ResourceManager::ImageRes* flags = image_res("flags");
    ASSERT_NE(flags, nullptr);
    EXPECT_FALSE(flags->m_palettize);
    EXPECT_FALSE(flags->m_look_for_alpha);
    EXPECT_TRUE(flags->m_a4r4g4b4 && flags->m_a8r8g8b8 && flags->m_ddsurface &&
                flags->m_minsubdivide && flags->m_nobits);
    EXPECT_EQ(flags->m_variant, "Dark");
    EXPECT_EQ(flags->m_alpha_image, "a.png");
    EXPECT_EQ(flags->m_alpha_grid, "g.png");
    // Every attribute is kept, known or not.
    EXPECT_EQ(flags->m_attributes.at(L"zoom"), L"2");
    // The twelve are path, the seven flags, variant, alphaimage, alphagrid and the unknown zoom.
    // Attributes that also have a member of their own are counted, so adding one to the manifest
    // text above changes this number.
    EXPECT_EQ(flags->m_attributes.size(), 12u);
}

// nobits applies on either display, nobits3d only when the display is 3D and nobits2d only when it
// is not. An attribute for the other kind of display is ignored without an error.
TEST_F(ManifestTest, NoBitsFor3DAnd2DFollowTheDisplayWhenRead) {
    struct Case {
        bool accelerated;
        const char* attribute;
        bool nobits;
    } cases[] = {{true, "nobits3d", true},  {true, "nobits2d", false}, {false, "nobits3d", false},
                 {false, "nobits2d", true}, {false, "nobits", true},   {true, "nobits", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attribute) + (c.accelerated ? " 3D" : " 2D"));
        m_manager = std::make_unique<Lumo::ResourceManager>(m_host.get());
        // The display has to be set before parse(), since the choice is made during reading and
        // stored in the record.
        display().m_is_3d = c.accelerated;
        EXPECT_TRUE(parse(group(std::string("<Image path=\"a.png\" ") + c.attribute + " />")));
        // Resetting before the checks shows that m_nobits holds the value from reading time and
        // does not follow the display afterwards. It also keeps a failed ASSERT, which leaves the
        // test at once, from skipping the reset.
        display().m_is_3d = false;
        ASSERT_NE(image_res("a"), nullptr);
        EXPECT_EQ(image_res("a")->m_nobits, c.nobits);
    }
}

TEST_F(ManifestTest, AnimationKindsCompareWithoutCaseAndSetUpOverTheLargerCelCount) {
    // Unlike element and attribute names, which must match exactly, the value of anim is compared
    // without regard to case.
    struct Case {
        const char* anim;
        std::int32_t type;
    } cases[] = {{"none", ImageAnimation::k_none},
                 {"ONCE", ImageAnimation::k_once},
                 {"PingPong", ImageAnimation::k_ping_pong},
                 {"Loop", ImageAnimation::k_loop}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anim);
        m_manager = std::make_unique<Lumo::ResourceManager>(m_host.get());
        EXPECT_TRUE(parse(group(std::string("<Image path=\"a.png\" anim=\"") + c.anim + "\"/>")));
        EXPECT_EQ(image_res("a")->m_animation.m_type, c.type);
    }

    m_manager = std::make_unique<Lumo::ResourceManager>(m_host.get());
    // The cel count is the larger of rows and cols, not their product: 2 rows and 3 cols give 3
    // cels. There and back makes four frames, each with framedelay 2, then begindelay replaces the
    // first and enddelay the last. The delays are 5, 2, 2, 7, and the total is 16.
    EXPECT_TRUE(parse(
        group("<Image path=\"walk.png\" rows=\"2\" cols=\"3\" anim=\"pingpong\" framedelay=\"2\" "
              "begindelay=\"5\" enddelay=\"7\"/>\n"
              "<Image path=\"list.png\" cols=\"3\" anim=\"loop\" perframedelay=\"3,4,5\" "
              "framemap=\"2, 0,1\"/>\n"
              "<Image path=\"still.png\" rows=\"4\" framedelay=\"9\" perframedelay=\"1,2\"/>")));
    const ImageAnimation& walk = image_res("walk")->m_animation;
    // Three cels there and back: 0 1 2 1, the first and last frames held longer.
    EXPECT_EQ(walk.m_frame_map, (std::vector<std::int32_t>{0, 1, 2, 1}));
    EXPECT_EQ(walk.m_per_frame_delays, (std::vector<std::int32_t>{5, 2, 2, 7}));
    EXPECT_EQ(walk.m_total_time, 16);
    const ImageAnimation& list = image_res("list")->m_animation;
    EXPECT_EQ(list.m_per_frame_delays, (std::vector<std::int32_t>{3, 4, 5}));
    // Blanks after a comma in the list are accepted, and the order is kept as written.
    EXPECT_EQ(list.m_frame_map, (std::vector<std::int32_t>{2, 0, 1}));
    // perframedelay fills only the list of delays; the common delay keeps its default of 1 because
    // framedelay is absent.
    EXPECT_EQ(list.m_frame_delay, 1);
    // Without an animation its timing attributes are not read.
    const ImageAnimation& still = image_res("still")->m_animation;
    // The manifest says framedelay="9", but with no anim attribute the default of 1 stands and the
    // list of delays stays empty.
    EXPECT_EQ(still.m_frame_delay, 1);
    EXPECT_TRUE(still.m_per_frame_delays.empty());
}

TEST_F(ManifestTest, NumbersReadAsTheRuntimeReadsThem) {
    // Leading blanks and a plus sign are accepted, and reading stops at the first character that
    // is not a digit, so " 12ab" is 12. Text without digits, zero and negative numbers all give 1,
    // so neither count falls below one. A number too large for 32 bits gives 65535. Colours are
    // hexadecimal, in either case and with or without 0x, and unreadable text leaves the default
    // 0xFFFFFF.
    struct Case {
        const char* attributes;
        std::int32_t rows;
        std::int32_t cols;
        std::uint32_t color;
    } cases[] = {
        {"rows=\" 12ab\" cols=\"ab\"", 12, 1, 0xFFFFFF},
        {"rows=\"0\" cols=\"-3\"", 1, 1, 0xFFFFFF},
        {"rows=\"99999999999\" cols=\"+4\"", 65535, 4, 0xFFFFFF},
        {"alphacolor=\"FF8000\"", 1, 1, 0xFF8000},
        {"alphacolor=\"0x00ff00\"", 1, 1, 0x00FF00},
        {"alphacolor=\"zz\"", 1, 1, 0xFFFFFF},
        {"alphacolor=\"\"", 1, 1, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        m_manager = std::make_unique<Lumo::ResourceManager>(m_host.get());
        EXPECT_TRUE(parse(group(std::string("<Image path=\"a.png\" ") + c.attributes + "/>")));
        ASSERT_NE(image_res("a"), nullptr);
        EXPECT_EQ(image_res("a")->m_rows, c.rows);
        EXPECT_EQ(image_res("a")->m_cols, c.cols);
        EXPECT_EQ(image_res("a")->m_alpha_color, c.color);
    }
}

// A missing value and an unreadable one end alike, with volume -1 and pan 0, and neither is an
// error. Numbers may have blanks before them and other text after them: " 1e-1x" reads as 0.1,
// exponent included, and " 12ab" as 12.
TEST_F(ManifestTest, SoundVolumeAndPan) {
    EXPECT_TRUE(parse(group("<Sound path=\"a.wav\"/>\n"
                            "<Sound path=\"b.wav\" volume=\"0.5\" pan=\"-300\"/>\n"
                            "<Sound path=\"c.wav\" volume=\" 1e-1x\" pan=\" 12ab\"/>\n"
                            "<Sound path=\"d.wav\" volume=\"loud\" pan=\"left\"/>")));
    struct Case {
        const char* id;
        double volume;
        std::int32_t pan;
    } cases[] = {{"a", -1.0, 0}, {"b", 0.5, -300}, {"c", 0.1, 12}, {"d", -1.0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NE(sound_res(c.id), nullptr);
        EXPECT_DOUBLE_EQ(sound_res(c.id)->m_volume, c.volume);
        EXPECT_EQ(sound_res(c.id)->m_pan, c.pan);
        // Reading a manifest only describes the sound; m_sound_id stays at -1 in all four records.
        EXPECT_EQ(sound_res(c.id)->m_sound_id, -1);
    }
}

// The two special prefixes are treated differently. "!sys:" marks a system font and is cut off,
// leaving "Tahoma" as the path, while "!ref:" stays in the path and the record is not a system
// font. The size is given because a system font without one is an error.
TEST_F(ManifestTest, FontKindsAndFlags) {
    EXPECT_TRUE(parse(
        group("<Font path=\"fonts/title.txt\" image=\"fonts/title.png\" tags=\"Big, Red\"/>\n"
              "<Font path=\"!sys:Tahoma\" id=\"Sys\" size=\"12\" bold=\"\" underline=\"0\"/>\n"
              "<Font path=\"!ref:Sys\" id=\"Copy\"/>")));
    Lumo::ResourceManager::FontRes* title = font_res("title");
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(title->m_sys_font);
    EXPECT_EQ(title->m_image_path, "fonts/title.png");
    // The tags stay one string, with comma and blank as written; reading does not split them.
    EXPECT_EQ(title->m_tags, "Big, Red");
    Lumo::ResourceManager::FontRes* sys = font_res("Sys");
    ASSERT_NE(sys, nullptr);
    EXPECT_TRUE(sys->m_sys_font);
    EXPECT_EQ(sys->m_path, "Tahoma");
    EXPECT_EQ(sys->m_size, 12);
    // Font flags also count by presence: bold="" and underline="0" both switch their flag on,
    // while italic and shadow, which are absent, stay off.
    EXPECT_TRUE(sys->m_bold);
    EXPECT_FALSE(sys->m_italic);
    EXPECT_TRUE(sys->m_underline);
    EXPECT_FALSE(sys->m_shadow);
    ASSERT_NE(font_res("Copy"), nullptr);
    EXPECT_EQ(font_res("Copy")->m_path, "!ref:Sys");
    EXPECT_FALSE(font_res("Copy")->m_sys_font);
}

// The image path of a font is taken as written; the record's path gets the default.
TEST_F(ManifestTest, AFontImageGetsNoDefaultPath) {
    // The defaults set a path but no idprefix, so the font is found under its bare file name, f.
    EXPECT_TRUE(parse(group("<SetDefaults path=\"data\"/>\n"
                            "<Font path=\"f.txt\" image=\"f.png\"/>")));
    ASSERT_NE(font_res("f"), nullptr);
    EXPECT_EQ(font_res("f")->m_path, "data/f.txt");
    EXPECT_EQ(font_res("f")->m_image_path, "f.png");
}

} // namespace

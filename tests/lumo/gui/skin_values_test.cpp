// The skin's value table, its typed and registered reads, existence checks, the skin-wide
// settings and the resources by group and id.
#include "lumo/gui/skin_fixture.h"

#include "zorva/log_capture.h"

#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/images/Image.h"
#include "lumo/properties/LumoPropertyHolder.h"
#include "zorva/properties/property_manager_ids.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

using lumo_test::SkinTest;
using zorva::lumo::Skin;
using Point = zorva::math::Point2<int>;
using Size = zorva::math::Dimensions2<int>;

// The message of the runtime error the call raises; empty when it raises none.
template <class Call>
std::string raised(Call call) {
    try {
        call();
    } catch (const std::exception& error) {
        // Any standard exception counts, not just runtime errors, and one with an empty message
        // would look like no exception at all.
        return error.what();
    }
    return {};
}

TEST_F(SkinTest, TheValueTableKeysAttributesByParentPathAndTextsByElementPath) {
    Skin& skin = language_skin();
    // The raw text comes as the skin file has it, without the space that the typed reads put after
    // each semicolon when they register a value.
    EXPECT_EQ(skin.raw_value("menu/game/interface", "position", ""), "100;50");
    EXPECT_EQ(skin.values().count("menu/game/interface/@position"), 1u);
    // The root's own attributes hang below an empty parent path.
    EXPECT_EQ(skin.raw_value("/menu", "version", ""), "7");
    // Without the leading slash the key is a different one, so the default comes back instead of
    // 7.
    EXPECT_EQ(skin.raw_value("menu", "version", "none"), "none");
    ASSERT_EQ(skin.values().count("menu/title"), 1u);
    EXPECT_EQ(skin.values().at("menu/title"), L"Skin title");
    EXPECT_EQ(skin.position("/menu/game"), Point(0, 0)); // no such node
}

TEST_F(SkinTest, NumberListsNeedTheirCountOfIntegers) {
    Skin& skin = language_skin();
    struct Case {
        const char* path;
        Point expected;
    };
    // A pair that cannot be read gives (0, 0) as a whole: a lone number is not kept as x, and a
    // third one is refused, not cut off. A blank part does not spoil the pair; it reads as 0
    // beside the 100.
    for (const Case& c : {Case{"menu/cases/two", {100, 50}}, Case{"menu/cases/three", {0, 0}},
                          Case{"menu/cases/blank", {100, 0}}, Case{"menu/cases/comma", {7, 8}},
                          Case{"menu/cases/one", {0, 0}}, Case{"menu/cases/absent", {0, 0}}})
        EXPECT_EQ(skin.read_position(c.path), c.expected) << c.path;

    struct ColourCase {
        const char* path;
        Lumo::Color expected;
    };
    // Three numbers get an alpha of 255, and a list that cannot be read gives opaque black. Unlike
    // a position, a colour tolerates a surplus: the fifth number is dropped and the first four
    // stand.
    for (const ColourCase& c : {ColourCase{"menu/cases/rgb", {1, 2, 3, 255}},
                                ColourCase{"menu/cases/pair", {0, 0, 0, 255}},
                                ColourCase{"menu/cases/rgba", {10, 20, 30, 40}},
                                ColourCase{"menu/cases/five", {10, 20, 30, 40}},
                                ColourCase{"menu/cases/absent", {0, 0, 0, 255}}})
        EXPECT_EQ(skin.read_color(c.path), c.expected) << c.path;

    // These reads take only the node's path; each picks its own attribute on that node, and
    // offsets may be negative.
    EXPECT_EQ(skin.read_dimensions("menu/game/interface"), Size(64, 32));
    EXPECT_EQ(skin.read_offset("menu/game/interface"), Point(-3, 4));
}

TEST_F(SkinTest, NumbersConsumeTheWholeTextAndTruncateTowardZero) {
    Skin& skin = language_skin();
    const std::string cases = "menu/cases/number";
    // The float read below shows that this text is 2.9; the integer read cuts it to 2 where
    // rounding would give 3. The negative one is cut toward zero as well.
    EXPECT_EQ(skin.int_value(cases, "up"), 2);
    EXPECT_EQ(skin.int_value(cases, "down"), -2);
    EXPECT_FLOAT_EQ(skin.float_value(cases, "up"), 2.9f);
    for (const char* unconvertible : {"lead", "trail", "word"}) {
        // The raising read goes before the one with a default: a default may be registered, as the
        // float case below shows, and a plain read could then find it.
        EXPECT_EQ(raised([&] { skin.int_value(cases, unconvertible); }),
                  std::string("Attempt to read incorrect value of parameter '") + unconvertible +
                      "' on a path 'menu/cases/number'");
        EXPECT_EQ(skin.int_value_or_default(cases, unconvertible, 9), 9) << unconvertible;
    }
    // An absent parameter raises the same message as one that does not convert.
    EXPECT_EQ(raised([&] { skin.float_value(cases, "absent"); }),
              "Attempt to read incorrect value of parameter 'absent' on a path "
              "'menu/cases/number'");
    // A number beyond the range of int is clamped to the largest int, neither wrapped nor refused.
    EXPECT_EQ(skin.int_value(cases, "huge"), std::numeric_limits<int>::max());

    // The default is registered: the next read without default finds it.
    EXPECT_FLOAT_EQ(skin.float_value_or_default(cases, "later", 1.5f), 1.5f);
    // The default lands in the language manager as text, which is what lets the plain read after
    // it succeed.
    EXPECT_EQ(value(m_lang, cases, "later"), "1.5");
    EXPECT_FLOAT_EQ(skin.float_value(cases, "later"), 1.5f);
    // A stored text that is no number raises even with a default.
    put(m_lang, cases, "stored", "x");
    EXPECT_FALSE(raised([&] { skin.float_value_or_default(cases, "stored", 1); }).empty());
}

TEST_F(SkinTest, FlagsAreTrueOnlyForTrueInAnyCase) {
    Skin& skin = language_skin();
    const std::string cases = "menu/cases/flag";
    EXPECT_TRUE(skin.bool_value(cases, "caps", false));
    // Any text other than true counts as a given false, so the default of true is not used.
    EXPECT_FALSE(skin.bool_value(cases, "other", true));
    // An empty attribute in the skin file counts as not given: the default is returned and
    // registered.
    EXPECT_TRUE(skin.bool_value(cases, "empty", true));
    EXPECT_EQ(value(m_lang, cases, "empty"), "true");
    EXPECT_FALSE(skin.bool_value(cases, "absent", false));
    // An empty property already stored in the manager does count as given. It is not the word
    // true, so the result is false in spite of the default.
    put(m_lang, cases, "blank", "");
    EXPECT_FALSE(skin.bool_value(cases, "blank", true));
}

TEST_F(SkinTest, AStoredPropertyWinsOverTheSkinFileAndSurvivesASaveAndReload) {
    Skin& skin = language_skin();
    const std::string path = "menu/game/interface";
    EXPECT_EQ(skin.position(path), Point(100, 50));
    // The first read took the value from the skin file and registered it, written anew with a
    // space after the semicolon.
    ASSERT_EQ(value(m_lang, path, "position"), "100; 50");
    EXPECT_FALSE(value(m_common, path, "position"));
    // From here the two sources differ, the skin file with 100;50 and the manager with 5; 6, so
    // the next read shows which one wins.
    m_lang->find_properties(path)->own_property("position")->set_value("5; 6");
    EXPECT_EQ(skin.position(path), Point(5, 6));

    // Removing the manager writes its changes to its file, and registering it again reads them
    // back. The old pointer is dead after this line, hence the new value for m_lang; the same skin
    // reads on through the new manager.
    m_registry->remove(zorva::properties::lang_property_manager_id);
    m_lang = m_registry->register_manager(zorva::properties::lang_property_manager_id,
                                          "properties_en.xml");
    EXPECT_EQ(skin.position(path), Point(5, 6));

    // Every kind registers under its own attribute; the common skin in the common manager.
    skin.dimensions(path);
    skin.color(path);
    skin.string_value(path, "name", "none");
    EXPECT_EQ(value(m_lang, path, "dimensions"), "64; 32");
    // The registered colour is written with all four parts, alpha included.
    EXPECT_EQ(value(m_lang, path, "color"), "10; 20; 30; 255");
    EXPECT_EQ(value(m_lang, path, "name"), "none");
    EXPECT_EQ(common_skin().position("menu/game"), Point(1, 2));
    EXPECT_EQ(value(m_common, "menu/game", "position"), "1; 2");
}

TEST_F(SkinTest, ExistenceChecksFindStoredAndSkinValues) {
    Skin& skin = language_skin();
    // This check takes the attribute inside the path, as in node/@name; a path that names only a
    // node raises instead of answering false.
    EXPECT_EQ(raised([&] { skin.value_exist("menu/game/interface"); }),
              "Invalid path at attempt to check up existence of attribute");
    EXPECT_TRUE(skin.value_exist("menu/game/interface/@offset"));
    // Even an existence check registers what it finds, and it stores the raw text: -3;4, not the
    // spaced form a typed read would write.
    EXPECT_EQ(value(m_lang, "menu/game/interface", "offset"), "-3;4");
    EXPECT_FALSE(skin.attribute_exist("menu/game/interface", "absent"));
    // The skin file has no such attribute; a property held by the manager alone is enough.
    put(m_lang, "menu/game/interface", "stored", "yes");
    EXPECT_TRUE(skin.attribute_exist("menu/game/interface", "stored"));

    std::string out = "untouched";
    // A failed search leaves the output as it was, while an attribute that is present but empty
    // succeeds and overwrites it with an empty string.
    EXPECT_FALSE(skin.find_string_value("menu/text", "absent", out));
    EXPECT_EQ(out, "untouched");
    EXPECT_TRUE(skin.find_string_value("menu/text", "empty", out));
    EXPECT_EQ(out, "");
}

// A value read through both managers moves to the one that read it last; a run that leaves
// each manager as its file has it leaves both unmodified, so that a designer's run that changed
// nothing saves nothing.
TEST_F(SkinTest, ReadingAValueThroughBothManagersLeavesThemUnmodifiedWhenNothingChanged) {
    const std::string path = "menu/game"; // "position" in the common skin file only
    // The spaced form differs on purpose from the 1;2 that the skin's raw text registers, so the
    // value read later tells which source it came from.
    const std::string filed = "<menu><game position=\"1; 2\"/></menu>";
    const std::string other = "<other v=\"1\"/>"; // a file that holds something else
    struct Case {
        const char* name;
        bool filed_in_common, filed_in_language;
        // C: the common skin asks for it, l: the language skin does, L: a language control's
        // holder reads it, N: the common skin registers another value of the set, S: both
        // managers save what changed.
        const char* lookups;
        // False means that it ends in the language manager; in no case may both hold it at the
        // end.
        bool ends_in_common;
        bool common_modified, language_modified;
    };
    // Take CL with the value in the language file. C moves it to the common manager, and both now
    // differ from their files, as the case "moved once" expects. L moves it back, both match their
    // files again, and neither counts as modified. When neither file has it, C registers it from
    // the skin and L takes it over, so only the language manager has something new. When both
    // files have it, the common manager ends without its own copy and is the one modified.
    const Case cases[] = {
        {"the board asks, its tube's button reads", false, true, "CL", false, false, false},
        {"the button first, then the board", true, false, "LC", true, false, false},
        {"back and forth twice", false, true, "CLCL", false, false, false},
        {"the language skin asks, then the common", true, false, "lC", true, false, false},
        {"moved once", false, true, "C", true, true, true},
        {"moved once the other way", true, false, "CL", false, true, true},
        {"registered on a first run", false, false, "CL", false, false, true},
        {"a twin of the same text leaves the common file", true, true, "CL", false, true, false},
        {"a change between is saved", false, true, "CNL", false, true, false},
        {"back and forth after a save", false, false, "CLSCL", false, false, false},
    };
    // Both skins are made once and serve all the cases, although the managers below are replaced
    // each time.
    Skin& common = common_skin();
    Skin& language = language_skin();
    for (const Case& c : cases) {
        // The files are written before the managers are registered, since registering reads them;
        // rewriting both also keeps one case from leaking into the next.
        put("properties.xml", c.filed_in_common ? filed : other);
        put("properties_en.xml", c.filed_in_language ? filed : other);
        m_common = m_registry->register_manager(zorva::properties::common_property_manager_id,
                                                "properties.xml");
        m_lang = m_registry->register_manager(zorva::properties::lang_property_manager_id,
                                              "properties_en.xml");
        for (const char* lookup = c.lookups; *lookup; ++lookup) {
            if (*lookup == 'C')
                EXPECT_TRUE(common.attribute_exist(path, "position")) << c.name;
            else if (*lookup == 'l')
                EXPECT_TRUE(language.attribute_exist(path, "position")) << c.name;
            else if (*lookup == 'N')
                common.string_value(path, "added", "new");
            else if (*lookup == 'S')
                for (auto* manager : {m_common, m_lang}) {
                    // After a save the file matches the manager, so later moves are judged against
                    // the new state. The backup that the save leaves is deleted, because the check
                    // at the end counts backups as signs of a later save.
                    manager->save_if_modified();
                    std::filesystem::remove(native(manager->file_name() + ".bak"));
                }
            else
                EXPECT_EQ(
                    zorva::lumo::LumoPropertyHolder(path, false).get_value("position", "9; 9", {}),
                    c.filed_in_common || c.filed_in_language ? "1; 2" : "1;2")
                    << c.name;
        }
        EXPECT_EQ(value(m_common, path, "position").has_value(), c.ends_in_common) << c.name;
        EXPECT_EQ(value(m_lang, path, "position").has_value(), !c.ends_in_common) << c.name;
        // The flags have to be read before the managers are removed below, because these pointers
        // do not survive that.
        EXPECT_EQ(m_common->is_modified(), c.common_modified) << c.name;
        EXPECT_EQ(m_lang->is_modified(), c.language_modified) << c.name;
        // An unmodified manager keeps its file as it was: no save, no copy of the old one.
        m_registry->remove(zorva::properties::common_property_manager_id);
        m_registry->remove(zorva::properties::lang_property_manager_id);
        // In this case neither file held the value at first, so the raw form 1;2 in the file can
        // come only from the save in the middle; it must still be there after the second round of
        // moves.
        if (std::string(c.lookups).find('S') != std::string::npos) {
            EXPECT_NE(get("properties_en.xml").find("1;2"), std::string::npos) << c.name;
        }
        for (const auto& [file, modified] :
             {std::pair{"properties.xml.bak", c.common_modified},
              std::pair{"properties_en.xml.bak", c.language_modified}}) {
            // A modified manager is saved on removal and keeps the old file as a .bak, so a backup
            // exists exactly when something was written.
            EXPECT_EQ(has(file), modified) << c.name << " " << file;
            std::filesystem::remove(native(file));
        }
    }
}

TEST_F(SkinTest, SettingsKeepTheirDefaultsAndTheDataFolderItsSeparator) {
    // SetUp has already changed some settings, so they are reset before the defaults are checked.
    zorva::lumo::testing::reset_skin_settings();
    EXPECT_EQ(zorva::lumo::resources_file_path(), "properties/resources.xml");
    EXPECT_EQ(zorva::lumo::skin_data_folder(), "data/");
    EXPECT_EQ(zorva::lumo::screen_size(), Size(0, 0));
    // A separator is added only where there is none: data gains a slash, while a closing slash or
    // backslash is kept as given.
    for (auto [given, stored] :
         {std::pair{"data", "data/"}, std::pair{"Data/", "Data/"}, std::pair{"x\\", "x\\"}}) {
        zorva::lumo::set_skin_data_folder(given);
        EXPECT_EQ(zorva::lumo::skin_data_folder(), stored);
    }
    zorva::lumo::set_skin_data_folder("Data/");
    // The reset at the top also cleared the language and the skin file, and both are needed before
    // a skin can be made.
    zorva::lumo::set_skin_language("en");
    zorva::lumo::set_skin_file_path("skin_en.xml");
    // The result is the data folder followed by the node's path attribute, so a node without one
    // gives just the folder.
    EXPECT_EQ(language_skin().resource_path_at("menu/picture"), "Data/gfx/cels.png");
    EXPECT_EQ(zorva::lumo::skin().resource_path_at("menu/absent"), "Data/");
    // The registered property leaves the data folder out, so a change of folder does not make
    // stored paths stale.
    EXPECT_EQ(value(m_lang, "menu/picture", "path"), "gfx/cels.png");

    std::filesystem::create_directories(native("Data/fx"));
    std::filesystem::copy_file(std::string(LUMO_FIXTURES_DIR) + "/particles/sparks.psi",
                               native("Data/fx/sparks.psi"));
    // The stored path is relative to the data folder, which is why the file was copied below Data.
    put(m_lang, "menu/sparks", "psi", "fx/sparks.psi");
    EXPECT_EQ(zorva::lumo::skin().particle_at("menu/sparks").emission, 120);
    // A node that names no particle file yields an empty description instead of an error.
    EXPECT_EQ(zorva::lumo::skin().particle_at("menu/absent").emission, 0);
}

TEST_F(SkinTest, ResourcesComeFromTheManifestAndItsLanguageCounterpart) {
    // The font files must be in place before the Fonts group is loaded further down.
    copy_font();
    Skin& skin = language_skin();
    // Both manifests were parsed at construction.
    EXPECT_EQ(m_resources->m_images.count("IMG_cels"), 1u);
    EXPECT_EQ(m_resources->m_images.count("IMG_Local"), 1u);

    // The image is known from the manifest, yet asking for it raises until its group has been
    // loaded.
    EXPECT_EQ(raised([&] { skin.image("IMG_cels"); }), "Image resource not found: IMG_cels");
    skin.load_resources("Init");
    Lumo::Image* image = skin.image("IMG_cels");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->get_width(), 8);
    EXPECT_EQ(raised([&] { skin.font("FONT_Body"); }), "Font resource not found: FONT_Body");
    // The find variants answer null where the plain ones raise, so callers can probe for a
    // resource.
    EXPECT_EQ(skin.find_font("FONT_Body"), nullptr);
    skin.load_resources("Fonts");
    // The node holds only an id in its attribute, and the lookup ends at the very same font
    // object.
    EXPECT_EQ(skin.font_at("menu/font"), skin.font("FONT_Body"));
    EXPECT_EQ(skin.font_at("menu/nofont"), nullptr);
    EXPECT_EQ(value(m_lang, "menu/font", "id"), "FONT_Body");
    // A node without an id gives null, but one whose id matches no font raises: a wrong name is an
    // error, a missing one is not.
    put(m_lang, "menu/nofont", "id", "FONT_Unknown");
    EXPECT_EQ(raised([&] { skin.font_at("menu/nofont"); }),
              "Font resource not found: FONT_Unknown");

    skin.unload_resources("Init");
    // The group's images go with it, so the pointer taken above must not be used any more.
    EXPECT_EQ(skin.find_image("IMG_cels"), nullptr);
}

TEST_F(SkinTest, AFailingGroupLogsAndRaisesTheManagersError) {
    Skin& skin = language_skin();
    // The capture has to be in place before the load, or the message would be missed.
    zorva::testing::LogCapture log;
    const std::string error = raised([&] { skin.load_resources("Broken"); });
    // This must stop the test: an empty string is found in any log, so the last check would then
    // pass without proving anything.
    ASSERT_FALSE(error.empty());
    EXPECT_EQ(error, m_resources->get_error_text());
    EXPECT_NE(log.text().find(error), std::string::npos) << log.text();
}

TEST_F(SkinTest, LoadOnDemandLoadsNoGroupAndLoadsAnImageWhenAsked) {
    // Set before the skin is made; the reset in TearDown turns it off again for the next test.
    zorva::lumo::set_skin_load_on_demand(true);
    Skin& skin = language_skin();
    EXPECT_EQ(raised([&] { skin.load_resources("Broken"); }), "");
    // Even a name that no manifest has is accepted, since the call returns without loading a
    // group.
    EXPECT_EQ(raised([&] { skin.load_resources("no such group"); }), "");
    EXPECT_FALSE(m_resources->is_group_loaded("Init"));
    // No group was loaded, so the image is fetched by this call alone, where without the setting
    // it would raise.
    ASSERT_TRUE(skin.image("IMG_cels"));
}

} // namespace

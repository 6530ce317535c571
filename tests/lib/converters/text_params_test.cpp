// Text parameters read from a settings file and from a skin, and applied to a text spot.
#include "lumo/gui/skin_fixture.h"
#include "zorva/log_count.h"

#include "lib/converters/TextParams.h"
#include "lumo/spots/TextSpot.h"
#include "lumo/xml/XmlAttributesReader.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace lib = zorva::game::lib;
using zorva::testing::count_logged;
using zorva::testing::LogCapture;

// Puts a skin file in place with one entry that has both attributes and two that lack one each, so
// every kind of gap can be loaded by its path.
class TextParamsTest : public lumo_test::SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        lumo_test::LumoTest::put("skin_en.xml", "<menu><texts>"
                                                "<full font_id=\"FONT_Body\" color=\"10;20;30\"/>"
                                                "<nocolor font_id=\"FONT_Body\"/>"
                                                "<nofont color=\"1;2;3\"/>"
                                                "</texts></menu>");
    }
};

TEST_F(TextParamsTest, LoadFromAnAttributesFile) {
    lumo_test::LumoTest::put("text.xml", "<root>"
                                         "<title font_id=\"FONT_Title\" color=\"10;20;30\" "
                                         "position=\"5;6\" dimensions=\"100;20\"/>"
                                         "<plain font_id=\"FONT_Body\" position=\"1;2\" "
                                         "dimensions=\"3;4\"/>"
                                         "</root>");
    zorva::lumo::XmlAttributesReader reader;
    ASSERT_TRUE(reader.load("text.xml"));
    // Capturing starts after the file is read, so only what the parameter loads report is counted.
    LogCapture log;
    lib::TextParams params;
    params.load(reader, "title");
    EXPECT_EQ(params.font_id, "FONT_Title");
    // The three channels 10, 20, 30 become 0A, 14, 1E, and the alpha that the text leaves out
    // becomes 255.
    EXPECT_EQ(params.color.to_argb(), 0xFF0A141Eu);
    EXPECT_EQ(params.position, (lib::Vector2I{5, 6}));
    EXPECT_EQ(params.dimensions, (lib::Vector2I{100, 20}));
    EXPECT_EQ(log.text(), "");

    // The same object is loaded again on purpose: the missing colour must replace the title's
    // colour with the default and be reported once, not leave the old value standing.
    params.load(reader, "plain");
    EXPECT_EQ(params.color.to_argb(), 0xFF000000u); // opaque black
    EXPECT_EQ(params.position, (lib::Vector2I{1, 2}));
    EXPECT_EQ(count_logged(log, "EXPECT: Not exists value for: plain/@color\n"), 1u)
        << log.messages();

    // No element has this name, so both attributes are missing. The font id is emptied and each
    // gap gets its own message.
    params.load_font_and_color(reader, "none");
    EXPECT_EQ(params.font_id, "");
    EXPECT_EQ(count_logged(log, "EXPECT: Not exists value for: none/@font_id\n"), 1u);
    EXPECT_EQ(count_logged(log, "EXPECT: Not exists value for: none/@color\n"), 1u);
    EXPECT_EQ(params.position, (lib::Vector2I{1, 2})); // untouched by the font and colour
}

TEST_F(TextParamsTest, LoadFromTheSkinNeedsBothAttributesUnlessForced) {
    zorva::lumo::Skin& skin = language_skin();
    LogCapture log;
    lib::TextParams params;
    // Recognisable values, with an alpha that is not 255, make even a partial overwrite visible in
    // the loop below.
    params.set_font_and_color("kept", Lumo::Color(1, 2, 3, 4));
    // Without force the load is all or nothing: an entry with only a font, only a colour or
    // neither returns false, changes nothing and reports nothing.
    for (const char* path : {"menu/texts/nocolor", "menu/texts/nofont", "menu/texts/none"}) {
        EXPECT_FALSE(params.load_from_skin(skin, path, false)) << path;
        EXPECT_EQ(params.font_id, "kept");
        EXPECT_EQ(params.color.to_argb(), 0x04010203u);
    }
    EXPECT_EQ(log.text(), "");

    EXPECT_TRUE(params.load_from_skin(skin, "menu/texts/full", false));
    EXPECT_EQ(params.font_id, "FONT_Body");
    EXPECT_EQ(params.color.to_argb(), 0xFF0A141Eu);

    // Forced, a missing colour is filled in silently. The default here is white, while the
    // attributes file above falls back to black.
    EXPECT_TRUE(params.load_from_skin(skin, "menu/texts/nocolor", true));
    EXPECT_EQ(params.font_id, "FONT_Body");
    EXPECT_EQ(params.color.to_argb(), 0xFFFFFFFFu); // opaque white
    EXPECT_EQ(log.text(), "");

    // A forced load succeeds even without a font: the old id is cleared, not kept, the colour is
    // still taken, and the empty id is reported once.
    EXPECT_TRUE(params.load_from_skin(skin, "menu/texts/nofont", true));
    EXPECT_EQ(params.font_id, "");
    EXPECT_EQ(params.color.to_argb(), 0xFF010203u);
    EXPECT_EQ(count_logged(log, "EXPECT: !font_id.empty()\n"), 1u) << log.messages();
}

TEST_F(TextParamsTest, AppliedToATextSpot) {
    copy_font();
    zorva::lumo::Skin& skin = language_skin();
    // The skin must hold FONT_Body before the parameters are applied, since an id that it cannot
    // resolve throws, as the end of this test shows.
    skin.load_resources("Fonts");
    lib::TextParams params;
    params.set_font_and_color("FONT_Body", Lumo::Color(10, 20, 30, 40));
    params.position = {5, 6};
    params.dimensions = {100, 20};
    zorva::lumo::TextSpot spot;
    lib::apply_text_params(spot, params);
    EXPECT_EQ(spot.position(), (zorva::math::Point2<int>{5, 6}));
    EXPECT_EQ(spot.dimensions(), (zorva::math::Dimensions2<int>{100, 20}));
    // Here the alpha is given, so it is carried through: 40 is 0x28 in the top byte.
    EXPECT_EQ(spot.color().to_argb(), 0x280A141Eu);
    ASSERT_NE(spot.font(), nullptr);
    // Compared by pointer: the spot must use the skin's own font object, not an equal one.
    EXPECT_EQ(spot.font(), skin.font("FONT_Body"));
    // The spot ends up with this alignment although the test sets none in the parameters.
    EXPECT_EQ(spot.align(), 1);

    params.font_id = "FONT_Unknown";
    try {
        lib::apply_text_params(spot, params);
        // Reached only when nothing was thrown; without it a missing exception would let the test
        // pass.
        ADD_FAILURE() << "no error";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Font resource not found: FONT_Unknown");
    }
}

class SkinCommonVectorTest : public lumo_test::SkinTest {};

TEST_F(SkinCommonVectorTest, APairOfTheCommonSkinAndItsEmptyValueReported) {
    lumo_test::LumoTest::put("common_skin.xml",
                             "<menu><hud offset=\"3;-4\" single=\"7\" empty=\"\"/></menu>");
    // Called for its effect alone, and before the capture, so nothing it may log is counted below.
    common_skin();
    LogCapture log;
    EXPECT_EQ(lib::vector2i_from_skin_common("menu/hud", "offset"), (lib::Vector2I{3, -4}));
    EXPECT_EQ(log.text(), "");
    // One number is not enough for a pair: the first component is kept, the second becomes 0, and
    // the whole text is quoted in the report.
    EXPECT_EQ(lib::vector2i_from_skin_common("menu/hud", "single"), (lib::Vector2I{7, 0}));
    EXPECT_EQ(zorva::testing::soft_checks(log),
              std::vector<std::string>{"EXPECT: incorrect string for Vector2I: 7"});
    // A fresh capture keeps the message about the single number out of the next list.
    LogCapture empty;
    EXPECT_EQ(lib::vector2i_from_skin_common("menu/hud", "missing"), (lib::Vector2I{0, 0}));
    // A missing attribute is reported twice, in this order: first with its path and name, then by
    // the conversion, which is still run on the empty text and yields (0, 0).
    EXPECT_EQ(zorva::testing::soft_checks(empty),
              (std::vector<std::string>{"EXPECT: Empty value for Vector2I in skin_common. "
                                        "skin_path = menu/hud attr_name = missing",
                                        "EXPECT: incorrect string for Vector2I: "}));
}

} // namespace

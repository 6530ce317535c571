// The restore-places settings from their descriptions: the language path's value chooses the
// mode and with it which keys are required, the items box needs its position, every key is read
// with its type, and a value that is no number raises out of the load.
#include "minigames/restore_places/places_fixture.h"

#include "lumo/xml/XmlAttributesReader.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>

namespace places_test {
namespace {

using Settings = rp::RestorePlacesSettings;

// The tests state a description as literal XML text and check the values that come back. Where
// missing keys matter, a log capture is opened before load(), because the reports come out while
// the settings are being read.
class PlacesSettingsTest : public PlacesTest {
protected:
    // The description "p" with the attributes and children given.
    Settings load(const std::string& attributes, const std::string& children = "") {
        // The attributes are pasted in as they stand, so they must carry their own quotes; an
        // empty string still leaves a well-formed element.
        put("descriptions.xml",
            "<mini_games><p " + attributes + ">" + children + "</p></mini_games>");
        zorva::lumo::XmlAttributesReader values;
        // A fatal ASSERT needs a function returning void, so a failed read is only noted here and
        // the load goes on.
        EXPECT_TRUE(values.load(native("descriptions.xml")));
        Settings settings;
        settings.load(values, "p");
        return settings;
    }
};

TEST_F(PlacesSettingsTest, TheLanguagePathChoosesTheModeAndItsRequiredKeys) {
    // The mode's name is matched with its case: "Generate_Random" counts as an ordinary path, and
    // so does a missing attribute.
    const struct Row {
        const char* attribute; // the lang_xml_path attribute, or none
        Settings::ItemsSource mode;
        bool required; // iterations_success_need and items_dist_min reported when absent
    } rows[] = {
        {"lang_xml_path=\"generate_random\"", Settings::generate_random, true},
        {"lang_xml_path=\"Generate_Random\"", Settings::points_from_a3d, false},
        {"lang_xml_path=\"menu/places\"", Settings::points_from_a3d, false},
        {"", Settings::points_from_a3d, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attribute);
        // A new capture per row keeps the counts of one load apart from those of the next.
        zorva::testing::LogCapture log;
        const Settings s = load(row.attribute);
        EXPECT_EQ(s.m_items_source, row.mode);
        // No row gives these two keys, so the defaults 2 and 20 stand in both modes; the mode
        // decides only whether their absence is reported.
        EXPECT_EQ(s.m_iterations_success_need, 2);
        EXPECT_EQ(s.m_items_dist_min, 20.0f);
        for (const char* key : {"p/@iterations_success_need", "p/@items_dist_min"})
            EXPECT_EQ(log.count(std::string("EXPECT: Not exists value for: ") + key),
                      row.required ? 1u : 0u)
                << key << "\n"
                << log.messages();
        // The first character tells an empty attribute string from a given one: the last row alone
        // expects the report.
        EXPECT_EQ(log.count("Not exists value for: p/@lang_xml_path"), *row.attribute ? 0u : 1u);
        // Required in both modes.
        EXPECT_EQ(log.count("Not exists value for: p/@items_num"), 1u);
        EXPECT_EQ(log.count("Not exists value for: p/@graphics_dir"), 1u);
    }
}

TEST_F(PlacesSettingsTest, EveryKeyIsReadWithItsType) {
    zorva::testing::LogCapture log;
    // The numbers differ from the defaults (3 against 2, 12.5 against 20) and the strings from one
    // another, so a skipped key or two swapped ones would show.
    const Settings s =
        load("graphics_dir=\"data/places\" background_file_path=\"data/places/back\" "
             "lang_xml_path=\"generate_random\" state_show_items_cursor_id=\"wait\" "
             "state_user_input_cursor_id=\"aim\" state_iteration_complete_cursor_id=\"look\" "
             "state_game_complete_cursor_id=\"won\" iterations_success_need=\"3\" "
             "items_num=\"4\" items_positions_mask=\"data/places/mask\" items_dist_min=\"12.5\" "
             "permissible_error=\"7.5\" user_marks_showing_time=\"1.25\"",
             "<items_box position=\"10;20.5\" dimensions=\"300;200\"/><tries_text_params "
             "font_id=\"FONT_Body\" color=\"10;20;30\" position=\"5;6\" dimensions=\"70;80\"/>");
    EXPECT_EQ(log.count("EXPECT"), 0u) << log.messages();
    EXPECT_EQ(s.m_name, "p");
    EXPECT_EQ(s.m_graphics_dir, "data/places");
    EXPECT_EQ(s.m_background_file_path, "data/places/back");
    EXPECT_EQ(s.m_state_show_items_cursor_id, "wait");
    EXPECT_EQ(s.m_state_user_input_cursor_id, "aim");
    EXPECT_EQ(s.m_state_iteration_complete_cursor_id, "look");
    EXPECT_EQ(s.m_state_game_complete_cursor_id, "won");
    EXPECT_EQ(s.m_iterations_success_need, 3);
    EXPECT_EQ(s.m_items_num, 4);
    EXPECT_EQ(s.m_items_positions_mask, "data/places/mask");
    // The box holds two corners, not a corner and a size: 10 + 300 = 310 and 20.5 + 200 = 220.5.
    EXPECT_EQ(s.m_items_box, zorva::math::Box2<float>(10, 20.5f, 310, 220.5f));
    EXPECT_EQ(s.m_items_dist_min, 12.5f);
    EXPECT_EQ(s.m_permissible_error, 7.5f);
    EXPECT_EQ(s.m_user_marks_showing_time, 1.25f);
    EXPECT_EQ(s.m_tries_text_params.font_id, "FONT_Body");
    EXPECT_EQ(s.m_tries_text_params.color, Lumo::Color(10, 20, 30));
    EXPECT_EQ(s.m_tries_text_params.position.x, 5);
    EXPECT_EQ(s.m_tries_text_params.dimensions.y, 80);
}

TEST_F(PlacesSettingsTest, TheItemsBoxNeedsItsPosition) {
    {
        // The block ends this capture before the next one opens, so each count belongs to a single
        // load.
        zorva::testing::LogCapture log;
        const Settings s = load("", "<items_box dimensions=\"300;200\"/>");
        EXPECT_EQ(s.m_items_box, zorva::math::Box2<float>()) << "empty at (0, 0)";
        EXPECT_EQ(log.count("items_box"), 0u) << "the dimensions are not read";
        EXPECT_TRUE(s.m_items_positions_mask.empty());
    }
    zorva::testing::LogCapture log;
    const Settings s = load("", "<items_box position=\"40;50\"/>");
    // Missing dimensions count as zero, which puts the far corner on the position itself, and
    // unlike a missing position they are reported.
    EXPECT_EQ(s.m_items_box, zorva::math::Box2<float>(40, 50, 40, 50));
    EXPECT_EQ(log.count("EXPECT: Not exists value for: p/items_box/@dimensions"), 1u);
}

TEST_F(PlacesSettingsTest, AValueThatIsNoNumberRaisesAndANegativeCountReadsAsItIs) {
    // Read as an unsigned 32-bit number, -3 becomes 4294967293, and turning that into an int gives
    // -3 again.
    EXPECT_EQ(load("items_num=\"-3\"").m_items_num, -3) << "the unsigned reading wraps back";
    // Caught by hand rather than with EXPECT_THROW, because the message has to be looked at too.
    try {
        load("items_num=\"two\"");
        ADD_FAILURE() << "no error raised";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("Cannot convert value to UInt"), std::string::npos)
            << error.what();
    }
    EXPECT_THROW(load("permissible_error=\"far\""), std::exception);
}

} // namespace
} // namespace places_test

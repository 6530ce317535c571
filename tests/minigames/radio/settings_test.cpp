// The radio's settings from the descriptions fixture and the language skin, and the alphabet
// text's entries.
#include "radio_fixture.h"

#include "lumo/gui/Skin.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "zorva/text/text_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// Named: the folder's tests share one unit.
namespace radio_settings_test {
namespace {

using namespace radio_test;
using zorva::radio::AlphabetEntry;

// Loads one named element of the fixture's mini_games.xml into RadioSettings and checks the values
// together with what the log says about them. The alphabet, the message and the indicator's text
// come from the language skin instead, so a test that wants them sets them before calling loaded.
// Counting log lines separates keys that fall back silently from those that are reported. The
// alphabet parser is static and needs neither file nor skin, so its cases run as a plain test over
// a table.
class RadioSettingsTest : public RadioTest {
protected:
    std::shared_ptr<RadioSettings> loaded(const std::string& name) {
        zorva::lumo::XmlAttributesReader values;
        EXPECT_TRUE(
            values.load(std::string(LUMO_FIXTURES_DIR) + "/minigames/radio/mini_games.xml"));
        auto s = std::make_shared<RadioSettings>();
        s->load(values, name);
        return s;
    }
};

TEST_F(RadioSettingsTest, KeysWavesColoursAndTextsAreRead) {
    zorva::lumo::Skin& skin = zorva::lumo::skin();
    // Set before loaded is called, because load takes the texts from the skin at that moment.
    skin.set_text("menu/radio_test/alphabet", L"Aa.-B-...");
    skin.set_text("menu/radio_test/message", L"AB");
    skin.set_text("menu/radio_test/transmitting_indicator", L"On air");
    const auto s = loaded("radio_keys");
    EXPECT_EQ(s->graphics_dir, "data/radio");
    EXPECT_FLOAT_EQ(s->wave_dst_change_time_interval.x, 2.5f);
    EXPECT_FLOAT_EQ(s->wave_dst_change_time_interval.y, 4.0f);
    EXPECT_EQ(s->wave_matched_color, Lumo::Color(10, 20, 30, 255));
    EXPECT_EQ(s->alphabet_curr_char_color, Lumo::Color(4, 5, 0, 255)) << "a missing part is 0";
    EXPECT_EQ(s->background_1_pos, zorva::math::Point2<int>(5, -6));
    EXPECT_FLOAT_EQ(s->wave_dst_params.speed, 30.0f);
    EXPECT_EQ(s->wave_dst_params.out_box, zorva::math::Box2<int>(10, 20, 110, 70));
    EXPECT_EQ(s->wave_dst_params.color, Lumo::Color(255, 0, 0, 255));
    EXPECT_EQ(s->wave_user_params.speed, 0.0f) << "a wave without speed stands still";
    EXPECT_EQ(s->wave_user_params.color, Lumo::Color(0, 0, 0, 255)) << "black without colour";
    EXPECT_EQ(s->wave_user_params.length, 1.0f) << "a length of 0 would divide by zero";
    EXPECT_FLOAT_EQ(s->changing_amplitude.wave_dst_changing_speed, 3.0f);
    EXPECT_EQ(s->message_box, zorva::math::Box2<int>(100, 200, 400, 240));
    ASSERT_EQ(s->message_sent_complete_color_animation.keys.size(), 1u) << "key_1 is missing";
    EXPECT_EQ(s->alphabet_elements_num_in_col, 0);
    EXPECT_FLOAT_EQ(s->dot_and_dash_inputed_disappearing_time, 1.0f) << "its default";
    EXPECT_FLOAT_EQ(s->char_inputed_appearing_time, 1.0f);
    EXPECT_FLOAT_EQ(s->char_inputed_show_time, 0.5f);
    EXPECT_EQ(s->transmitting_indicator.text, L"On air");
    EXPECT_EQ(s->transmitting_indicator.font_id, "F5");
    EXPECT_EQ(s->message, L"AB");
    // "Aa.-B-..." gives two entries, not three: A and its second form a share the key a, and the
    // primary entry keeps it, so ch is the capital A.
    ASSERT_EQ(s->alphabet.size(), 2u);
    EXPECT_EQ(s->alphabet.at(L'a').ch, L'A');
    EXPECT_EQ(s->alphabet.at(L'b').code, "-...");
    // The total is 2 and the next two counts name both keys, so the wave's absent speed and colour
    // checked above are shown to be read without a report.
    EXPECT_EQ(m_log.count("Not exists value for: "), 2u) << m_log.messages(); // the two times
    EXPECT_EQ(m_log.count("disappearing_time"), 1u);
    EXPECT_EQ(m_log.count("char_inputed/@appearing_time"), 1u);
    EXPECT_EQ(m_log.count("wave_user_params has length 0"), 1u) << m_log.messages();
}

TEST_F(RadioSettingsTest, MissingKeysAndTextsAreReportedAndReadAsEmpty) {
    const auto s = loaded("radio_bare");
    EXPECT_EQ(s->click_short_time, 0.0f);
    EXPECT_EQ(s->dot_and_dash_inputed_show_time, 1.0f);
    // A reported key does not stop the load: the checks below find the later texts and the
    // animation reported as well.
    EXPECT_EQ(m_log.count("EXPECT: Not exists value for: radio_bare/@graphics_dir"), 1u);
    // The logged text is the source of the failed condition, so rewording that condition in the
    // settings code means changing the string here too.
    EXPECT_EQ(m_log.count("EXPECT: skin().text_exist(lang_xml_path + \"/alphabet\")"), 1u)
        << m_log.messages();
    EXPECT_EQ(m_log.count("EXPECT: skin().text_exist(lang_xml_path + \"/message\")"), 1u);
    EXPECT_EQ(m_log.count("EXPECT: !message_sent_complete_color_animation.keys.empty()"), 1u);
}

TEST(RadioAlphabetTest, EntriesOfTheText) {
    const struct {
        const wchar_t* text;
        // Keys are lower case. In the third case the second form U+0415 gets the key U+0435, and
        // its ch is lower case too, while the primary E keeps its capital. In the second case both
        // forms fall on one key and only the primary entry remains.
        std::vector<std::pair<wchar_t, AlphabetEntry>> entries;
    } cases[] = {
        {L"E.T-", {{L'e', {L'E', ".", true}}, {L't', {L'T', "-", true}}}},
        // A second form gives a secondary entry with the same code.
        {L"\x0416\x0436...-", {{L'\x0436', {L'\x0416', "...-", true}}}},
        {L"E\x0415.", {{L'e', {L'E', ".", true}}, {L'\x0435', {L'\x0435', ".", false}}}},
        // Upper and lower case share one key: the later entry replaces the earlier.
        {L"A.-a-", {{L'a', {L'a', "-", true}}}},
        // A letter at the very end: an empty code, its second key the character 0.
        {L"E.Q",
         {{L'\0', {L'\0', "", false}}, {L'e', {L'E', ".", true}}, {L'q', {L'Q', "", true}}}},
        {L"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << zorva::to_narrow_string(c.text));
        const auto entries = RadioSettings::parse_alphabet(c.text);
        // With equal sizes, finding each expected key below is enough to show that there is no
        // extra entry.
        ASSERT_EQ(entries.size(), c.entries.size());
        for (const auto& [key, entry] : c.entries) {
            // Stops the test before at(), which throws for a missing key.
            ASSERT_TRUE(entries.count(key)) << static_cast<int>(key);
            EXPECT_EQ(entries.at(key).ch, entry.ch);
            EXPECT_EQ(entries.at(key).code, entry.code);
            EXPECT_EQ(entries.at(key).primary, entry.primary);
        }
    }
}

} // namespace
} // namespace radio_settings_test

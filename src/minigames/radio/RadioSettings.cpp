/*
 * Loads the radio game's settings from XML attributes found under the game's name, and its texts
 * from the language skin. Small helpers each turn one attribute into a point, colour, number or
 * box, and a few larger ones combine them into a wave, a range or a text style. load() calls them
 * section by section and has to read the language path before it asks for a text. The alphabet
 * arrives as one packed string, which parse_alphabet() splits into a map that is looked up by
 * small letter. Doubtful values are mostly logged and kept, but a wave length that isn't positive
 * is replaced.
 */
#include "minigames/radio/RadioSettings.h"

#include "lib/converters/key_values.h"
#include "lib/drawing/color_from_ints.h"
#include "lumo/config/config_readers.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/Dimensions2.h"
#include "zorva/math/small_helpers.h"
#include "zorva/text/letter_case.h"

#include <cstdlib>
#include <ostream>

namespace zorva::radio {

namespace {

std::string required_text_(const lumo::XmlAttributesReader& values, const std::string& key) {
    return game::lib::value_by_key(values, key, "", true);
}

// "red;green;blue", each part as atoi reads it; a missing part is 0.
Lumo::Color radio_color_(const std::string& text) {
    // Parts that are never reached keep these zeros: "255;128" gives 255, 128 and 0.
    int channels[3] = {0, 0, 0};
    std::size_t start = 0;
    for (int& channel : channels) {
        if (start > text.size())
            break;
        // atoi stops at the semicolon by itself, so the part needn't be cut out first. A part that
        // doesn't start with a number gives 0.
        channel = std::atoi(text.c_str() + start);
        const std::size_t next = text.find(';', start);
        // One past the size means that no part is left and ends the loop on its next pass. A text
        // ending in a semicolon gives a start equal to the size instead, which is still valid and
        // reads as an empty part, 0.
        start = next == std::string::npos ? text.size() + 1 : next + 1;
    }
    return game::lib::color_from_ints(channels[0], channels[1], channels[2]);
}

math::Point2<int> required_point_(const lumo::XmlAttributesReader& values, const std::string& key) {
    return math::point2i_from_string(required_text_(values, key));
}

Lumo::Color required_color_(const lumo::XmlAttributesReader& values, const std::string& key) {
    return radio_color_(required_text_(values, key));
}

// The default is 0 unless the caller passes another; load() passes 1 for the times of the tapped
// symbol and the completed character.
float required_float_(const lumo::XmlAttributesReader& values, const std::string& key,
                      float default_value = 0.0f) {
    return game::lib::float_attribute(values, key, default_value, true);
}

// Both strings are parsed as points; the x and y of the second become the width and height.
math::Box2<int> box_(const std::string& position, const std::string& dimensions) {
    math::Box2<int> box;
    box.set_position(math::point2i_from_string(position));
    const math::Point2<int> size = math::point2i_from_string(dimensions);
    box.set_dimensions({size.x, size.y});
    return box;
}

WaveParams wave_(const lumo::XmlAttributesReader& values, const std::string& path) {
    WaveParams wave;
    wave.length = game::lib::float_by_key_string(values, path + "/@length");
    wave.amplitude = game::lib::float_by_key_string(values, path + "/@amplitude");
    wave.out_box = box_(lumo::config_string(values, path + "/out_box/@position"),
                        lumo::config_string(values, path + "/out_box/@dimensions"));
    wave.color = radio_color_(lumo::config_string(values, path + "/@color"));
    // The speed is optional: without the attribute the wave keeps the value that WaveParams starts
    // with.
    if (values.exist(path + "/@speed"))
        wave.speed = game::lib::float_by_key_string(values, path + "/@speed");
    // The phase and the drawing divide by the length.
    if (!(wave.length > 0.0f)) {
        // The test is written as a negation, so a length of NaN ends up here along with 0 and
        // negative ones.
        log_error.message("Radio: the wave ")
            << path << " has length " << wave.length << "; read as 1" << std::endl;
        wave.length = 1.0f;
    }
    return wave;
}

// Takes the numbers as they stand. Radio::create() later compares the range with both waves and
// with the step, and logs what doesn't fit.
ParamChanging changing_(const lumo::XmlAttributesReader& values, const std::string& path) {
    ParamChanging changing;
    changing.value_min = required_float_(values, path + "/@value_min");
    changing.value_max = required_float_(values, path + "/@value_max");
    changing.step_abs = required_float_(values, path + "/@step_abs");
    changing.wave_dst_changing_speed = required_float_(values, path + "/@wave_dst_changing_speed");
    return changing;
}

// Reads the style only and leaves the text as RadioText starts it. load() fills it afterwards for
// the indicator and the wrong-input caption, whose words come from the language skin.
RadioText radio_text_(const lumo::XmlAttributesReader& values, const std::string& path) {
    RadioText text;
    text.position = required_point_(values, path + "/@position");
    text.font_id = required_text_(values, path + "/@font_id");
    text.color = required_color_(values, path + "/@color");
    return text;
}

// These two characters also mark where an entry's letters end, so neither can be a second letter
// in the alphabet text.
bool is_code_symbol_(wchar_t ch) {
    return ch == L'.' || ch == L'-';
}

} // namespace

RadioSettings::~RadioSettings() = default;

// Splits entries of one or two letters followed by their code, with no separator between them.
// "AB.-C-" gives a with the character A and ".-" as primary, b with ".-" as not primary, and c
// with the character C and "-" as primary. An empty text gives an empty map.
std::map<wchar_t, AlphabetEntry> RadioSettings::parse_alphabet(const std::wstring& text) {
    std::map<wchar_t, AlphabetEntry> entries;
    std::size_t i = 0;
    while (i < text.size()) {
        const wchar_t ch = text[i];
        const wchar_t key = to_lower_cp1251_letter(ch);
        // Equal to the key means that there is no separate second letter. A pair such as "Aa" ends
        // the same way, since both have one small letter, and makes a single entry.
        wchar_t second = key;
        // Past the end reads as the character 0, which is no code symbol.
        const wchar_t next = i + 1 < text.size() ? text[i + 1] : L'\0';
        if (!is_code_symbol_(next)) {
            second = to_lower_cp1251_letter(next);
            ++i;
        }
        std::string code;
        // i stands on the entry's last letter, so the first increment moves to the code; the loop
        // leaves i on the next entry's letter or at the end. The narrowing cast loses nothing, as
        // only dots and dashes get this far.
        for (++i; i < text.size() && is_code_symbol_(text[i]); ++i)
            code += static_cast<char>(text[i]);
        // Assignment replaces an earlier entry for the same letter, so the last one in the text
        // wins. The character is kept as written for display, while the key is its small letter.
        entries[key] = {ch, code, true};
        // The second letter shares the code but is not primary, which keeps it out of the drawn
        // table while it can still be looked up by its own key.
        if (second != key)
            entries[second] = {second, code, false};
    }
    return entries;
}

void RadioSettings::load(const lumo::XmlAttributesReader& values, const std::string& name) {
    MiniGameSettingsBase::load(values, name);
    graphics_dir = required_text_(values, name + "/@graphics_dir");
    wave_dst_change_time_interval =
        math::point2f_from_string(required_text_(values, name + "/@wave_dst_change_time_interval"));
    wave_matched_effect_time = required_float_(values, name + "/@wave_matched_effect_time");
    wave_matched_color = required_color_(values, name + "/@wave_matched_color");
    wave_vibration_speed_initial = required_float_(values, name + "/@wave_vibration_speed_initial");
    wave_vibration_k = required_float_(values, name + "/@wave_vibration_k");
    wave_vibration_friction_k = required_float_(values, name + "/@wave_vibration_friction_k");
    background_1_pos = required_point_(values, name + "/@background_1_pos");
    background_1_appearing_time = required_float_(values, name + "/@background_1_appearing_time");
    wave_dst_params = wave_(values, name + "/wave_dst_params");
    wave_user_params = wave_(values, name + "/wave_user_params");
    changing_length = changing_(values, name + "/changing_length");
    changing_amplitude = changing_(values, name + "/changing_amplitude");
    click_short_time = required_float_(values, name + "/@click_short_time");

    // Prefix of every text key below, so it has to be read before the first call of
    // language_text().
    const std::string lang_xml_path = required_text_(values, name + "/@lang_xml_path");
    // Without a language skin every text is empty.
    const bool skin = lumo::skin_exists();
    // The check only adds a log line; the skin is asked for the text either way. The two captions
    // pass false, so a missing one is not logged here.
    const auto language_text = [&](const std::string& key, bool checked) {
        if (!skin)
            return std::wstring();
        if (checked && !lumo::skin().text_exist(lang_xml_path + key))
            log_error.message("EXPECT: skin().text_exist(lang_xml_path + \"")
                << key << "\")" << std::endl;
        return lumo::skin().text(lang_xml_path + key);
    };
    // Without a skin the text is empty and so is the alphabet, which leaves no table to draw and
    // no character to hint.
    alphabet = parse_alphabet(language_text("/alphabet", true));
    alphabet_font_id = required_text_(values, name + "/alphabet/@font_id");
    alphabet_color = required_color_(values, name + "/alphabet/@color");
    alphabet_curr_char_color = required_color_(values, name + "/alphabet/@curr_char_color");
    alphabet_pos = required_point_(values, name + "/alphabet/@pos");
    alphabet_elements_interval = required_point_(values, name + "/alphabet/@elements_interval");
    // May stay 0: the table's drawing raises anything below 1 to one line a column.
    alphabet_elements_num_in_col =
        lumo::config_int(values, name + "/alphabet/@elements_num_in_col", 0, true);

    message = language_text("/message", true);
    message_font_id = required_text_(values, name + "/message/@font_id");
    message_color = required_color_(values, name + "/message/@color");
    message_curr_char_color = required_color_(values, name + "/message/@curr_char_color");
    message_box = box_(required_text_(values, name + "/message/@position"),
                       required_text_(values, name + "/message/@dimensions"));

    message_sent_pos = required_point_(values, name + "/message_sent/@pos");
    message_sent_font_id = required_text_(values, name + "/message_sent/@font_id");
    message_sent_color = required_color_(values, name + "/message_sent/@color");
    message_sent_complete_color = required_color_(values, name + "/message_sent/@complete_color");
    game::lib::read_time_value_keys(message_sent_complete_color_animation.keys, values,
                                    name + "/message_sent/complete_color_animation");
    // Only reports the missing keys; the rest of the settings are still read.
    ZORVA_EXPECT_MSG(!message_sent_complete_color_animation.keys.empty(),
                     "!message_sent_complete_color_animation.keys.empty()");

    dots_and_dashes_curr_font_id = required_text_(values, name + "/dots_and_dashes_curr/@font_id");
    dots_and_dashes_curr_color = required_color_(values, name + "/dots_and_dashes_curr/@color");
    dots_and_dashes_curr_pos = required_point_(values, name + "/dots_and_dashes_curr/@pos");

    transmitting_indicator = radio_text_(values, name + "/transmitting_indicator");
    transmitting_indicator.text = language_text("/transmitting_indicator", false);
    const std::string symbol = name + "/dot_and_dash_inputed";
    // No text is set for this one or for char_inputed: what they show comes from the player's
    // taps, and only the style belongs to the settings.
    dot_and_dash_inputed = radio_text_(values, symbol);
    dot_and_dash_inputed_wrong_color = required_color_(values, symbol + "/@wrong_color");
    dot_and_dash_inputed_appearing_time = required_float_(values, symbol + "/@appearing_time", 1);
    dot_and_dash_inputed_show_time = required_float_(values, symbol + "/@show_time", 1);
    dot_and_dash_inputed_disappearing_time =
        required_float_(values, symbol + "/@disappearing_time", 1);
    char_inputed = radio_text_(values, name + "/char_inputed");
    char_inputed_appearing_time =
        required_float_(values, name + "/char_inputed/@appearing_time", 1);
    char_inputed_show_time = required_float_(values, name + "/char_inputed/@show_time", 1);
    message_wrong_input = radio_text_(values, name + "/message_wrong_input");
    message_wrong_input.text = language_text("/message_wrong_input", false);
}

} // namespace zorva::radio

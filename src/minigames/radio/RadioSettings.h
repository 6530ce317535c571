// The radio transmitter's settings (mini-game type 9), read from the mini-game descriptions under
// the mini-game's name: the two waves and the ranges of the player's changes, the matched effect,
// the dots-and-dashes alphabet and the message (both language texts), and the place, font,
// colour and timing of every text of the transmitting phase. A missing required key is reported
// and read as empty, 0 or black.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "lib/converters/time_value_keys.h"
#include "minigames/base/MiniGameSettingsBase.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"

#include <map>
#include <string>

namespace zorva::radio {

// One wave: pixels per period, pixels from crest to trough, its box, its colour and its speed
// along itself in pixels per second (0 without the key).
struct WaveParams {
    float length = 0;
    float amplitude = 0;
    math::Box2<int> out_box;
    Lumo::Color color;
    float speed = 0;
};

// One parameter the player changes in steps; the target wave drifts to its goal at the speed.
struct ParamChanging {
    float value_min = 0;
    float value_max = 0;
    float step_abs = 0;
    float wave_dst_changing_speed = 0;
};

// A letter of the alphabet table and its code of '.' and '-'; a secondary entry is another form
// of a primary letter, accepted in the message but not shown in the table.
struct AlphabetEntry {
    wchar_t ch = 0;
    std::string code;
    bool primary = true;
};

// A caption: its text, drawing point, font resource id and colour.
struct RadioText {
    std::wstring text;
    math::Point2<int> position;
    std::string font_id;
    Lumo::Color color;
};

// The complete-colour animation of the sent text.
struct ColorAnimation {
    game::lib::TimeValueKeys keys;
};

class RadioSettings : public game::lib::MiniGameSettingsBase {
public:
    ~RadioSettings() override;
    void load(const lumo::XmlAttributesReader& values, const std::string& name) override;

    // Entries in the order of the text; a letter followed directly by its code is one entry
    // under its small letter, a letter followed by a second form two entries.
    static std::map<wchar_t, AlphabetEntry> parse_alphabet(const std::wstring& text);

    std::string graphics_dir;
    math::Point2<float> wave_dst_change_time_interval; // seconds, min and max
    float wave_matched_effect_time = 0;
    Lumo::Color wave_matched_color;
    float wave_vibration_speed_initial = 0;
    float wave_vibration_k = 0;
    float wave_vibration_friction_k = 0;
    math::Point2<int> background_1_pos;
    float background_1_appearing_time = 0;
    WaveParams wave_dst_params;
    WaveParams wave_user_params;
    ParamChanging changing_length;
    ParamChanging changing_amplitude;
    float click_short_time = 0; // a hold up to this long is a dot

    std::map<wchar_t, AlphabetEntry> alphabet; // by small letter
    std::string alphabet_font_id;
    Lumo::Color alphabet_color;
    Lumo::Color alphabet_curr_char_color; // the hint's line
    math::Point2<int> alphabet_pos;
    math::Point2<int> alphabet_elements_interval; // column step, line step
    int alphabet_elements_num_in_col = 0;         // below 1 read as one column

    std::wstring message;
    std::string message_font_id;
    Lumo::Color message_color;
    Lumo::Color message_curr_char_color;
    math::Box2<int> message_box;

    math::Point2<int> message_sent_pos;
    std::string message_sent_font_id;
    Lumo::Color message_sent_color;
    Lumo::Color message_sent_complete_color;
    ColorAnimation message_sent_complete_color_animation;

    std::string dots_and_dashes_curr_font_id;
    Lumo::Color dots_and_dashes_curr_color;
    math::Point2<int> dots_and_dashes_curr_pos;

    RadioText transmitting_indicator;
    RadioText dot_and_dash_inputed; // its text is not used
    Lumo::Color dot_and_dash_inputed_wrong_color;
    float dot_and_dash_inputed_appearing_time = 1;
    float dot_and_dash_inputed_show_time = 1;
    float dot_and_dash_inputed_disappearing_time = 1;
    RadioText char_inputed; // its text is not used
    float char_inputed_appearing_time = 1;
    float char_inputed_show_time = 1;
    RadioText message_wrong_input;
};

} // namespace zorva::radio

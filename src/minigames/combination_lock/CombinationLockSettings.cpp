/*
 * Fills the lock's settings from attributes addressed by paths under the mini-game's name. The
 * base part is read first, then the drums' common values, the two submit animations, the colour
 * pulse and finally the drum positions, whose number decides how many drums there are. Missing or
 * unfit values do not stop the load; a row count of zero is replaced, because later code divides
 * by it.
 */
#include "minigames/combination_lock/CombinationLockSettings.h"

#include "lib/converters/key_values.h"
#include "lumo/config/config_readers.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/small_helpers.h"

#include <utility>

namespace zorva::combination_lock {

namespace {

math::Point2<int> point_at_(const lumo::XmlAttributesReader& values, const std::string& key) {
    const math::Point2<float> point =
        math::point2f_from_string(game::lib::value_by_key(values, key, "", false));
    // The cast drops the fraction towards zero: 12.7 becomes 12 and -3.5 becomes -3.
    return {static_cast<int>(point.x), static_cast<int>(point.y)};
}

std::string required_text_(const lumo::XmlAttributesReader& values, const std::string& key) {
    return game::lib::value_by_key(values, key, "", true);
}

} // namespace

void SubmitAnimationParams::load(const lumo::XmlAttributesReader& values, const std::string& key) {
    // The path is asked for as required, while the play time may be left out and is then 0.
    image_path = required_text_(values, key + "/@image_path");
    play_time = game::lib::float_attribute(values, key + "/@play_time", 0, false);
    position = point_at_(values, key + "/@position");
}

CombinationLockSettings::CombinationLockSettings() = default;

CombinationLockSettings::~CombinationLockSettings() = default;

// Kept apart from load, which does not touch the callback, so the host may set it before or after
// loading. Whoever calls it must check for an empty function first.
void CombinationLockSettings::set_test_button_visibility_callback(VisibilityCallback callback) {
    test_button_set_visibility = std::move(callback);
}

void CombinationLockSettings::load(const lumo::XmlAttributesReader& values,
                                   const std::string& name) {
    MiniGameSettingsBase::load(values, name);
    using game::lib::float_attribute;
    graphics_dir = required_text_(values, name + "/@graphics_dir");
    background = required_text_(values, name + "/@background");
    lang_xml_path = required_text_(values, name + "/@lang_xml_path");
    const std::string rollers = name + "/rollers";
    rollers_image_fname = required_text_(values, rollers + "/@image_fname");
    rollers_image_num_rows = lumo::config_unsigned(values, rollers + "/@image_num_rows", 0, true);
    // A picture of no rows would make a frame of no height out of a division by zero.
    ZORVA_EXPECT_MSG(rollers_image_num_rows > 0, "rollers_image_num_rows > 0");
    if (rollers_image_num_rows == 0)
        rollers_image_num_rows = 1;
    rollers_font_id = required_text_(values, rollers + "/@font_id");
    // These values are stored as read, without a range check here. The drum itself tests for a
    // positive radius and play time before it divides by them.
    rollers_rotation_time = float_attribute(values, rollers + "/@rotation_time", 0, true);
    rollers_radius = float_attribute(values, rollers + "/@radius", 0, true);
    rollers_symbol_ly_for_init_pos =
        float_attribute(values, rollers + "/@symbol_ly_for_init_pos", 0, true);
    rollers_symbol_drawing_num_rows =
        lumo::config_unsigned(values, rollers + "/@symbol_drawing_num_rows", 0, true);
    submit_success_animation.load(values, name + "/submit_success_animation");
    submit_unsuccess_animation.load(values, name + "/submit_unsuccess_animation");
    hide_test_button_when_submit_animation =
        lumo::config_bool(values, name + "/@hide_test_button_when_submit_animation", false, true);
    game::lib::read_time_value_keys(complete_animation.keys, values, name + "/complete_animation");
    ZORVA_EXPECT(!complete_animation.keys.empty());
    complete_animation_color =
        game::lib::rgb_from_string(required_text_(values, name + "/complete_animation/@color"));
    // Emptied first, so that loading a second time replaces the drums instead of adding to them.
    roller_positions.clear();
    for (int n = 0;; ++n) {
        const std::string key = rollers + "/roller" + std::to_string(n) + "/@position";
        // The numbering must start at 0 and have no gaps, since the first missing key ends the
        // list: with roller0, roller1 and roller3 present, two drums are made and roller3 is
        // ignored.
        if (!values.exist(key))
            break;
        roller_positions.push_back(point_at_(values, key));
    }
}

} // namespace zorva::combination_lock

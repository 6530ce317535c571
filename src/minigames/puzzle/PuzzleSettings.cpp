/*
 * Fills the settings from attributes under the given name, after the base class has read its own.
 * Values are stored as read, so their users deal with the odd cases, such as a glide without
 * speed.
 */
#include "minigames/puzzle/PuzzleSettings.h"

#include "lib/converters/key_values.h"
#include "lumo/config/config_readers.h"
#include "zorva/math/small_helpers.h"

namespace zorva::puzzle {

namespace {

// Goes through a float point, so fractions are accepted in the text and dropped in the result.
math::Point2<int> puzzle_point_(const lumo::XmlAttributesReader& values, const std::string& key) {
    return math::to_point2i(math::point2f_from_string(lumo::config_string(values, key)));
}

} // namespace

PuzzleSettings::~PuzzleSettings() = default;

void PuzzleSettings::load(const lumo::XmlAttributesReader& values, const std::string& name) {
    MiniGameSettingsBase::load(values, name);
    image_fname = lumo::config_string(values, name + "/@image_fname");
    mask_fname = lumo::config_string(values, name + "/@mask_fname");
    back_fname = lumo::config_string(values, name + "/@back_fname");
    screen_size = puzzle_point_(values, name + "/@screen_size");
    image_pos = puzzle_point_(values, name + "/@image_pos");
    shadow_shift = puzzle_point_(values, name + "/piece/shadow/@shift");
    shadow_alpha = lumo::config_unsigned(values, name + "/piece/shadow/@alpha", 0, false);
    attach_distance = lumo::config_unsigned(values, name + "/piece/attach/@distance", 0, false);
    // Progress runs from 0 to 1 whatever the distance: an initial speed of 0.5 without
    // acceleration takes 2 seconds from any drop point.
    attach_initial_speed =
        game::lib::float_by_key_string(values, name + "/piece/attach/@initial_speed");
    attach_acceleration =
        game::lib::float_by_key_string(values, name + "/piece/attach/@acceleration");
}

} // namespace zorva::puzzle

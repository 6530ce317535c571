/*
 * Fills the mini-game's settings from XML attributes, with keys built as paths under the
 * mini-game's name. The main load reads the board, consumption and line values, then asks each
 * element kind to load itself until one comes back without an id. Values that do not fit together
 * are reported through checks, but they stay loaded as they were read.
 */
#include "minigames/jumble/JumbleSettings.h"

#include "lib/converters/key_values.h"
#include "lumo/config/config_readers.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/small_helpers.h"

#include <string>
#include <utility>

namespace zorva::jumble {

namespace {

// "Надо чтоб: consume_dist_start + consume_dist_finish < element_size.", then the axis, then
// ", иначе возможен случай когда предыдущие не погасяться, а уже включ-ся новые, хотя сгорит
// только в одном случае".
const char k_distances_head[] = "\xCD\xE0\xE4\xEE \xF7\xF2\xEE\xE1: consume_dist_start + "
                                "consume_dist_finish < element_size.";
const char k_distances_tail[] =
    ", \xE8\xED\xE0\xF7\xE5 \xE2\xEE\xE7\xEC\xEE\xE6\xE5\xED \xF1\xEB\xF3\xF7\xE0\xE9 "
    "\xEA\xEE\xE3\xE4\xE0 \xEF\xF0\xE5\xE4\xFB\xE4\xF3\xF9\xE8\xE5 \xED\xE5 "
    "\xEF\xEE\xE3\xE0\xF1\xFF\xF2\xFC\xF1\xFF, \xE0 \xF3\xE6\xE5 \xE2\xEA\xEB\xFE\xF7-\xF1\xFF "
    "\xED\xEE\xE2\xFB\xE5, \xF5\xEE\xF2\xFF \xF1\xE3\xEE\xF0\xE8\xF2 \xF2\xEE\xEB\xFC\xEA\xEE "
    "\xE2 \xEE\xE4\xED\xEE\xEC \xF1\xEB\xF3\xF7\xE0\xE5";
// "Похоже в mini_games.xml нужно задать параметр: "
const char k_missing_shift[] = "\xCF\xEE\xF5\xEE\xE6\xE5 \xE2 mini_games.xml \xED\xF3\xE6\xED\xEE "
                               "\xE7\xE0\xE4\xE0\xF2\xFC \xEF\xE0\xF0\xE0\xEC\xE5\xF2\xF0: ";

math::Point2<float> float_point_(const lumo::XmlAttributesReader& values, const std::string& key) {
    return math::point2f_from_string(lumo::config_string(values, key));
}

// Parsed as a float point first and then converted, so both kinds of point accept the same text
// form.
math::Point2<int> int_point_(const lumo::XmlAttributesReader& values, const std::string& key) {
    return math::to_point2i(float_point_(values, key));
}

unsigned unsigned_(const lumo::XmlAttributesReader& values, const std::string& key) {
    return lumo::config_unsigned(values, key, 0, false);
}

float float_(const lumo::XmlAttributesReader& values, const std::string& key) {
    return game::lib::float_by_key(values, key, 0);
}

} // namespace

void JumbleElementSettings::load(const lumo::XmlAttributesReader& values,
                                 const std::string& prefix) {
    id = lumo::config_string(values, prefix + "/@id");
    // An empty id tells the caller that the list of kinds has ended, so the states are not read.
    if (id.empty())
        return;
    for (int s = 0; s < k_element_states; ++s) {
        // For the prefix "jumble/element0" the key starts with "jumble/element0/states/", followed
        // by the state's name, the same name that ends the picture's path.
        const std::string key = prefix + "/states/" + k_state_names[s];
        JumbleElementStateSettings& state = states[static_cast<std::size_t>(s)];
        state.pos_out_shift = float_point_(values, key + "/@pos_out_shift");
        state.rows_in_animation = unsigned_(values, key + "/@rows_in_animation");
        state.animation_time = float_(values, key + "/@animation_time");
        // A state animated by rows must have a shift. One non-zero coordinate is enough: (0, 5)
        // passes, while (0, 0) is reported with the full key.
        ZORVA_EXPECT_MSG(state.rows_in_animation == 0 ||
                             state.pos_out_shift != math::Point2<float>(0, 0),
                         k_missing_shift + key + "/@pos_out_shift");
    }
}

JumbleSettings::~JumbleSettings() = default;

void JumbleSettings::load(const lumo::XmlAttributesReader& values, const std::string& mini_game) {
    MiniGameSettingsBase::load(values, mini_game);
    // Stored before the reads below, which use it as the root of their keys.
    name = mini_game;
    cells_images_dir = lumo::config_string(values, name + "/@cells_images_dir");
    num_consume_for_complete = unsigned_(values, name + "/@num_consume_for_complete");
    board_pos = int_point_(values, name + "/board/@pos");
    rows_cols = int_point_(values, name + "/board/@rows_cols");
    consume_num = unsigned_(values, name + "/consume/@num");
    consume_dist_start = unsigned_(values, name + "/consume/@dist_start");
    consume_dist_finish = unsigned_(values, name + "/consume/@dist_finish");
    line_initial_speed = float_(values, name + "/line/@initial_speed");
    line_acceleration = float_(values, name + "/line/@acceleration");
    line_speed_max = float_(values, name + "/line/@speed_max");
    line_back_accel_path = float_(values, name + "/line/@back_accel_path");
    element_size = int_point_(values, name + "/elements/@element_size");
    // Holds the two ends of the random pause before normal1, the shorter in x: (4, 10) means four
    // to ten seconds.
    normal1_time_interval = float_point_(values, name + "/elements/states/normal1/@time_interval");

    // Loading again replaces the kinds; without this the new ones would be appended and the old
    // ones would keep the lower indices. The reserve is no upper limit.
    elements.clear();
    elements.reserve(8);
    // Numbers must run on from 0 without a gap: with element0, element1 and element3 given,
    // reading stops at 2 and element3 is ignored. The position in the list is the kind number the
    // board elements use, so reordering the entries changes the kinds.
    for (unsigned n = 0;; ++n) {
        JumbleElementSettings kind;
        kind.load(values, name + "/element" + std::to_string(n));
        if (kind.id.empty())
            break;
        elements.push_back(std::move(kind));
    }

    // Compared as the sum of two unsigned values against the signed size, in the signed type.
    const long long distances =
        static_cast<long long>(consume_dist_start) + static_cast<long long>(consume_dist_finish);
    // Each axis is checked by itself and equality already fails. Distances of 20 and 25 sum to 45,
    // so a size of (50, 40) passes for x and is reported for y. In the signed type a negative size
    // fails as well, where an unsigned comparison would turn it into a huge number and let it
    // pass.
    for (const auto& [axis, size] :
         {std::pair{"x", element_size.x}, std::pair{"y", element_size.y}})
        ZORVA_EXPECT_MSG(distances < size, std::string(k_distances_head) + axis + k_distances_tail);
}

} // namespace zorva::jumble

/*
 * Turns the keyed text values under one mini-game's name into the board's settings: the base
 * class's part first, then the paths and brush size, then the numbered lines, whose points are
 * parsed from text and cut to whole pixels.
 */
#include "minigames/board_recovery/BoardRecoverySettings.h"

#include "lib/converters/key_values.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "zorva/math/small_helpers.h"

namespace zorva::board_recovery {

namespace {

math::Point2<int> board_point_(const lumo::XmlAttributesReader& values, const std::string& key) {
    return math::to_point2i(
        math::point2f_from_string(game::lib::value_by_key(values, key, "", false)));
}

} // namespace

BoardRecoverySettings::~BoardRecoverySettings() = default;

void BoardRecoverySettings::load(const lumo::XmlAttributesReader& values, const std::string& name) {
    MiniGameSettingsBase::load(values, name);
    graphics_dir = game::lib::value_by_key(values, name + "/@graphics_dir", "", false);
    end_graphics_source =
        game::lib::value_by_key(values, name + "/@end_graphics_source", "", false);
    brush_size = game::lib::float_by_key_string(values, name + "/@brush_size");
    lines.clear();
    // The two end positions decide whether a line exists; its indicator does not. With line0,
    // line1 and line3 given, the loop stops at 2 and line3 is not read, so a line's place in the
    // vector equals its number.
    for (int n = 0;; ++n) {
        const std::string line = name + "/lines/line" + std::to_string(n);
        if (!values.exist(line + "/@end0_position") || !values.exist(line + "/@end1_position"))
            break;
        lines.push_back({board_point_(values, line + "/@end0_position"),
                         board_point_(values, line + "/@end1_position"),
                         board_point_(values, line + "/@indicator_pos")});
    }
}

} // namespace zorva::board_recovery

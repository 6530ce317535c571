/*
 * Fills the settings from the description's attributes, each key built from the mini-game's name;
 * the base class reads its own part first.
 */
#include "minigames/puzzle_rotation/PuzzleRotationSettings.h"

#include "lib/converters/key_values.h"
#include "lib/converters/vector_strings.h"
#include "lumo/xml/XmlAttributesReader.h"

namespace zorva::puzzle_rotation {

namespace {

// Carries the library's vector over into the point type the settings use; an absent key reaches
// the converter as an empty string.
math::Point2<int> tiles_point_(const lumo::XmlAttributesReader& values, const std::string& key) {
    const game::lib::Vector2I read =
        game::lib::vector2i_from_string(values.value_or_empty(key), false);
    return {read.x, read.y};
}

} // namespace

PuzzleRotationSettings::~PuzzleRotationSettings() = default;

void PuzzleRotationSettings::load(const lumo::XmlAttributesReader& values,
                                  const std::string& name) {
    MiniGameSettingsBase::load(values, name);
    graphics_dir = values.value_or_empty(name + "/@graphics_dir");
    board_pos = tiles_point_(values, name + "/@board_pos");
    // Here x counts rows and y columns, while in the points before and after it x runs across.
    board_rows_cols = tiles_point_(values, name + "/@board_rows_cols");
    cell_size = tiles_point_(values, name + "/@cell_size");
    time_up = game::lib::float_by_key_string(values, name + "/@time_up");
    time_down = game::lib::float_by_key_string(values, name + "/@time_down");
    rotation.load_from_xml(values, name + "/rotation");
}

} // namespace zorva::puzzle_rotation

/*
 * Reads one mini-game's settings in a single pass of load, building each key from the name it is
 * given. The language path is read before the items source because the source is derived from it,
 * and the source then decides whether two later keys are required. The box and the mask are
 * optional and are reset before they are looked for, so a second load into the same object keeps
 * neither from the first.
 */
#include "minigames/restore_places/RestorePlacesSettings.h"

#include "lib/converters/key_values.h"
#include "lumo/config/config_readers.h"
#include "zorva/math/small_helpers.h"

namespace zorva::restore_places {

namespace {

constexpr const char* k_generate_random = "generate_random";

} // namespace

RestorePlacesSettings::~RestorePlacesSettings() = default;

void RestorePlacesSettings::load(const lumo::XmlAttributesReader& values, const std::string& name) {
    using game::lib::float_attribute;
    using game::lib::value_by_key;
    MiniGameSettingsBase::load(values, name);
    m_name = name;
    m_graphics_dir = value_by_key(values, name + "/@graphics_dir", "", true);
    m_background_file_path = value_by_key(values, name + "/@background_file_path", "", true);
    m_lang_xml_path = value_by_key(values, name + "/@lang_xml_path", "", true);
    m_state_show_items_cursor_id =
        value_by_key(values, name + "/@state_show_items_cursor_id", "", false);
    m_state_user_input_cursor_id =
        value_by_key(values, name + "/@state_user_input_cursor_id", "", false);
    m_state_iteration_complete_cursor_id =
        value_by_key(values, name + "/@state_iteration_complete_cursor_id", "", false);
    m_state_game_complete_cursor_id =
        value_by_key(values, name + "/@state_game_complete_cursor_id", "", false);
    // Exact: any other spelling is a language path, and the places come from "complete.a3d".
    m_items_source = m_lang_xml_path == k_generate_random ? generate_random : points_from_a3d;
    // Doubles as the required flag below: outside random mode a missing iterations_success_need or
    // items_dist_min quietly becomes 2 or 20, while in random mode its absence is reported as
    // well.
    const bool random = m_items_source == generate_random;
    m_iterations_success_need =
        lumo::config_int(values, name + "/@iterations_success_need", 2, random);
    m_items_num = lumo::config_int(values, name + "/@items_num", 0, true);
    m_items_box = {};
    // The position key alone decides whether there is a box; once it is present, missing
    // dimensions are reported. Corner (100, 50) with size (300, 200) gives a box reaching to (400,
    // 250).
    if (game::lib::key_exists(values, name + "/items_box/@position", false)) {
        const math::Point2<float> corner = math::point2f_from_string(
            value_by_key(values, name + "/items_box/@position", "", false));
        const math::Point2<float> size = math::point2f_from_string(
            value_by_key(values, name + "/items_box/@dimensions", "", true));
        m_items_box = math::Box2<float>::from_corner_and_size(corner, size.x, size.y);
    }
    m_items_positions_mask.clear();
    if (game::lib::key_exists(values, name + "/@items_positions_mask", false))
        m_items_positions_mask = value_by_key(values, name + "/@items_positions_mask", "", false);
    m_items_dist_min = float_attribute(values, name + "/@items_dist_min", 20, random);
    m_permissible_error = float_attribute(values, name + "/@permissible_error", 0, true);
    m_user_marks_showing_time =
        float_attribute(values, name + "/@user_marks_showing_time", 0, true);
    m_tries_text_params.load(values, name + "/tries_text_params");
}

} // namespace zorva::restore_places

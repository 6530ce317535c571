/*
 * Reads the pipe assembly's settings from XML attributes into plain fields. load takes the base
 * class's settings first, then the game's own attributes under name, those of its element node,
 * and finally a numbered list of creation zones. Small helpers turn attribute text into points,
 * colours and floats. The precompute step later takes its picture paths and shadow alpha from the
 * loaded object.
 */
#include "minigames/pipe_move/PipeMoveSettings.h"

#include "lib/converters/key_values.h"
#include "lib/converters/vector_strings.h"
#include "lumo/config/config_readers.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/Box2.h"
#include "zorva/math/small_helpers.h"

#include <memory>

namespace zorva::pipe_move {

namespace {

// "x;y": x leads the text, y follows the first ';' (0 without one).
math::Point2<int> pipe_int_point_(const lumo::XmlAttributesReader& values, const std::string& key) {
    // "12;7" gives (12, 7) and "12" gives (12, 0). Anything after a second ';' has no effect on x
    // or y, since each number is read from the front of its part.
    const std::string text = lumo::config_string(values, key);
    const std::size_t semicolon = text.find(';');
    return {game::lib::leading_int(text), semicolon == std::string::npos
                                              ? 0
                                              : game::lib::leading_int(text.substr(semicolon + 1))};
}

// The text supplies only red, green and blue; alpha is fixed at 255, so these colours are opaque.
Lumo::Color pipe_color_(const lumo::XmlAttributesReader& values, const std::string& key) {
    const game::lib::Rgb rgb = game::lib::rgb_from_string(lumo::config_string(values, key));
    return Lumo::Color(rgb.red, rgb.green, rgb.blue, 255);
}

float pipe_float_(const lumo::XmlAttributesReader& values, const std::string& key) {
    return game::lib::float_attribute(values, key, 0.0f, false);
}

} // namespace

PipeMoveSettings::PipeMoveSettings() = default;

PipeMoveSettings::~PipeMoveSettings() = default;

// Every key is built from name, so the same code can read a node at another path. The base class
// must get the same name to read from the same node.
void PipeMoveSettings::load(const lumo::XmlAttributesReader& values, const std::string& name) {
    MiniGameSettingsBase::load(values, name);
    graphics_dir = lumo::config_string(values, name + "/@graphics_dir");
    visible_pixel_alpha = lumo::config_unsigned(values, name + "/@visible_pixel_alpha", 0, false);
    attach_radius = lumo::config_unsigned(values, name + "/@attach_radius", 0, false);
    attaching_time = pipe_float_(values, name + "/@attaching_time");
    attaching_animation_play_time = pipe_float_(values, name + "/@attaching_animation_play_time");
    attaching_animation_image_path =
        lumo::config_string(values, name + "/@attaching_animation_image_path");
    down_shadow_shift = pipe_int_point_(values, name + "/element/@down_shadow_shift");
    up_shadow_shift = pipe_int_point_(values, name + "/element/@up_shadow_shift");
    pipe_relative_path = lumo::config_string(values, name + "/@pipe_relative_path");
    cutting_mask_relative_path = lumo::config_string(values, name + "/@cutting_mask_relative_path");
    marking_mask_relative_path = lumo::config_string(values, name + "/@marking_mask_relative_path");
    element_shadow_alpha = lumo::config_int(values, name + "/@element_shadow_alpha", 0, false);
    leak_spots_per_sec = pipe_float_(values, name + "/@leak_spots_per_sec");
    leak_spot_play_time = pipe_float_(values, name + "/@leak_spot_play_time");
    // One attribute holds both ends of the interval, stored as the x and y of a point.
    leak_spot_speed_interval =
        math::point2f_from_string(lumo::config_string(values, name + "/@leak_spot_speed_interval"));
    leak_image_path = lumo::config_string(values, name + "/@leak_image_path");
    // The motion parameters read their own keys below this path.
    shift_mover_params.load_from_xml(values, name + "/element/shift_mover_params");
    detach_radius = lumo::config_int(values, name + "/element/@detach_radius", 0, false);
    up_scale = pipe_float_(values, name + "/element/@up_scale");
    color_change_time = pipe_float_(values, name + "/element/@color_change_time");
    not_attached_color = pipe_color_(values, name + "/element/@not_attached_color");
    connected_with_begin_color = pipe_color_(values, name + "/element/@connected_with_begin_color");
    connected_with_end_color = pipe_color_(values, name + "/element/@connected_with_end_color");
    connected_with_begin_and_end_color =
        pipe_color_(values, name + "/element/@connected_with_begin_and_end_color");
    // Starts from an empty compound, so loading again replaces the zones instead of adding to
    // them.
    elements_creation_zones = ZoneCompound();
    // Zones are numbered from 0 without gaps: reading stops at the first number lacking a position
    // or dimensions, so with zones 0, 1 and 3 the last is ignored.
    for (int n = 0;; ++n) {
        const std::string zone = name + "/elements_creation_zone_" + std::to_string(n);
        if (!values.exist(zone + "/@position") || !values.exist(zone + "/@dimensions"))
            break;
        const math::Point2<float> at =
            math::point2f_from_string(lumo::config_string(values, zone + "/@position"));
        const math::Point2<float> size =
            math::point2f_from_string(lumo::config_string(values, zone + "/@dimensions"));
        auto box = std::make_shared<ZoneBox>();
        // The file gives a corner and a size, the box takes two corners: position (100, 50) with
        // dimensions (200, 80) becomes 100, 50, 300, 130.
        box->set_box({at.x, at.y, at.x + size.x, at.y + size.y});
        elements_creation_zones.add(std::move(box));
    }
    // At least one complete zone is expected, which means zone 0 has to be present with both
    // attributes.
    ZORVA_EXPECT(!elements_creation_zones.zones().empty());
}

} // namespace zorva::pipe_move

/*
 * Turns one mini-game description into the plain fields of GearsSettings and answers the radii of
 * a gear kind from them. load reads the base settings first, then the single attributes, the two
 * numbered lists and the cover, and does not check indices such as start_gear against the lists.
 * Both lists are emptied before they are filled, so a second load replaces them. The radii work on
 * what load has stored; before it the list of kinds is empty and they are 0.
 */
#include "minigames/Gears/GearsSettings.h"

#include "lib/converters/key_values.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/small_helpers.h"

namespace zorva::gears {

namespace {

math::Point2<float> float_point_(const lumo::XmlAttributesReader& values, const std::string& key) {
    return math::point2f_from_string(game::lib::value_by_key(values, key, "", true));
}

math::Point2<int> int_point_(const lumo::XmlAttributesReader& values, const std::string& key) {
    return math::point2i_from_string(game::lib::value_by_key(values, key, "", true));
}

unsigned unsigned_(const lumo::XmlAttributesReader& values, const std::string& key) {
    return game::lib::attribute_by_key<unsigned>(values, key, 0u, false);
}

} // namespace

void CoverParams::load(const lumo::XmlAttributesReader& values, const std::string& key) {
    // Cleared first and set last, so a reload from a description without a cover switches an
    // earlier one off. The old positions stay in the fields then, so inited has to be tested
    // before they are used.
    inited = false;
    if (!game::lib::key_exists(values, key + "/@pos_src", false))
        return;
    pos_src = int_point_(values, key + "/@pos_src");
    pos_dst = int_point_(values, key + "/@pos_dst");
    move_params.load_from_xml(values, key + "/move_params");
    inited = true;
}

GearsSettings::~GearsSettings() = default;

void GearsSettings::load(const lumo::XmlAttributesReader& values, const std::string& name) {
    using game::lib::float_attribute;
    MiniGameSettingsBase::load(values, name);
    gears_images_dir = game::lib::value_by_key(values, name + "/@gears_images_dir", "", true);
    attach_distance = float_attribute(values, name + "/gear_attach/@distance", 0, true);
    initial_speed = float_attribute(values, name + "/gear_attach/@initial_speed", 0, true);
    speed_max = float_attribute(values, name + "/gear_attach/@speed_max", 0, true);
    acceleration = float_attribute(values, name + "/gear_attach/@acceleration", 0, true);
    back_acceleration = float_attribute(values, name + "/gear_attach/@back_acceleration", 0, true);
    shadow_shift_free = float_point_(values, name + "/gear_shadow_shift/@free");
    shadow_shift_attached = float_point_(values, name + "/gear_shadow_shift/@attached");
    alpha_min = float_attribute(values, name + "/gears/@alpha_min", 0, true);
    catch_gears_by_out_box =
        game::lib::attribute_by_key<bool>(values, name + "/@catch_gears_by_out_box", false, true);
    // The field is given by two corners, not by a corner and a size: min 10;20 and max 700;500
    // give the box 10, 20, 700, 500.
    const math::Point2<int> field_min = int_point_(values, name + "/game_field/@min");
    const math::Point2<int> field_max = int_point_(values, name + "/game_field/@max");
    game_field = {field_min.x, field_min.y, field_max.x, field_max.y};
    game_field_border = game::lib::value_by_key(values, name + "/@game_field_border", "", true);
    h = float_attribute(values, name + "/gears/tooth/@h", 0, false);
    l0 = float_attribute(values, name + "/gears/tooth/@l0", 0, false);
    l1 = float_attribute(values, name + "/gears/tooth/@l1", 0, false);
    d = float_attribute(values, name + "/gears/tooth/@d", 0, false);

    kinds.clear();
    kind_counts.clear();
    kinds.reserve(16);
    kind_counts.reserve(16);
    for (unsigned n = 0;; ++n) {
        const std::string key = name + "/gears/gear" + std::to_string(n);
        // The three attributes are needed together, and the first number lacking one of them ends
        // the list: with gear0, gear1 and gear3 described, gear3 is not read.
        if (!game::lib::key_exists(values, key + "/@image", false) ||
            !game::lib::key_exists(values, key + "/@n", false) ||
            !game::lib::key_exists(values, key + "/@num", false))
            break;
        GearKind kind{game::lib::value_by_key(values, key + "/@image", "", false),
                      unsigned_(values, key + "/@n")};
        // A toothless kind would divide by zero in the radii and the turn ratio.
        ZORVA_EXPECT_MSG(kind.teeth > 0, "n > 0");
        // Skipping before both push_back calls keeps kinds and kind_counts parallel, so one index
        // serves both.
        if (kind.teeth == 0)
            continue;
        kinds.push_back(std::move(kind));
        kind_counts.push_back(unsigned_(values, key + "/@num"));
    }

    points.clear();
    points.reserve(64);
    // No number is skipped here, so point5 becomes points[5]; the first gap ends the list.
    for (unsigned n = 0;; ++n) {
        const std::string key = name + "/points/@point" + std::to_string(n);
        if (!game::lib::key_exists(values, key, false))
            break;
        points.push_back(math::point2f_from_string(values.value_or_empty(key)));
    }

    start_point = unsigned_(values, name + "/ends/start/@point");
    start_gear = unsigned_(values, name + "/ends/start/@gear");
    start_speed = float_attribute(values, name + "/ends/start/@speed", 0, false);
    finish_point = unsigned_(values, name + "/ends/finish/@point");
    finish_gear = unsigned_(values, name + "/ends/finish/@gear");
    cover_params.load(values, name + "/cover");
}

// The teeth and gaps side by side make up the base circle's length, and dividing by a full turn
// gives its radius: 20 teeth with l0 9 and d 7 make 320, so about 50.9.
float GearsSettings::base_radius(unsigned kind) const {
    if (kind >= kinds.size())
        return 0;
    return static_cast<float>(kinds[kind].teeth) * (l0 + d) / k_full_turn;
}

float GearsSettings::outer_radius(unsigned kind) const {
    // The range is tested here too: base_radius answers 0 for an unknown kind, and adding h to
    // that would give h instead of 0.
    return kind < kinds.size() ? base_radius(kind) + h : 0;
}

std::string GearsSettings::cover_image_path() const {
    return gears_images_dir + "/cover";
}

} // namespace zorva::gears

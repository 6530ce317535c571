/*
 * Fills the walk's settings from the description's attributes and builds the paths of its files.
 * load runs the base's load first and then reads the walk's own keys under the given name. The
 * path functions join the folder with a fixed name at each call, so they give usable paths only
 * after load.
 */
#include "minigames/walk/settings.h"

#include "lib/converters/key_values.h"
#include "minigames/walk/walls.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/small_helpers.h"

#include <utility>

namespace zorva::walk {

namespace {

// Each attribute may be missing, silently: a person without them stands still.
PersonSpeedParams read_speed_params(const lumo::XmlAttributesReader& values,
                                    const std::string& key) {
    // The attribute is appended to the key: walk/hero_speed_params is read as
    // walk/hero_speed_params/@speed_max_abs and so on.
    PersonSpeedParams params;
    params.speed_max_abs = game::lib::float_by_key(values, key + "/@speed_max_abs", 0);
    params.acceleration_abs = game::lib::float_by_key(values, key + "/@acceleration_abs", 0);
    params.back_acceleration_abs =
        game::lib::float_by_key(values, key + "/@back_acceleration_abs", 0);
    params.rotation_speed_abs = game::lib::float_by_key(values, key + "/@rotation_speed_abs", 0);
    return params;
}

math::Point2<float> point_by_key(const lumo::XmlAttributesReader& values, const std::string& key) {
    return math::point2f_from_string(game::lib::value_by_key(values, key, "", true));
}

} // namespace

WalkSettings::WalkSettings() = default;

WalkSettings::~WalkSettings() = default;

void WalkSettings::set_loss_notify(Notifier notify) {
    // load does not touch the notifier, so the two may be called in either order.
    m_loss_notify = std::move(notify);
}

void WalkSettings::load(const lumo::XmlAttributesReader& values, const std::string& name) {
    using game::lib::float_attribute;
    // Values go straight into the members in this order, so a conversion that throws leaves the
    // earlier ones new and the later ones as they were.
    MiniGameSettingsBase::load(values, name);
    m_graphics_dir = game::lib::value_by_key(values, name + "/@graphics_dir", "", true);
    m_hero_speed_params = read_speed_params(values, name + "/hero_speed_params");
    m_enemy_speed_params = read_speed_params(values, name + "/enemy_speed_params");
    // The last argument tells whether the key is required. The start angle and the finish's play
    // time are not, and fall back to 0.
    m_turn_to_hero_radius = float_attribute(values, name + "/enemy/@turn_to_hero_radius", 0, true);
    m_turn_to_hero_speed = float_attribute(values, name + "/enemy/@turn_to_hero_speed", 0, true);
    m_hero_start_position = point_by_key(values, name + "/hero_start/@position");
    m_hero_start_angle = float_attribute(values, name + "/hero_start/@angle", 0, false);
    m_hero_finish_position = point_by_key(values, name + "/hero_finish/@position");
    m_hero_finish_radius = float_attribute(values, name + "/hero_finish/@radius", 0, true);
    m_hero_finish_animation_play_time =
        float_attribute(values, name + "/hero_finish/@animation_play_time", 0, false);
    game::lib::read_time_value_keys(m_enemy_vision_detection_animation, values,
                                    name + "/enemy/vision_detection_animation");
    // An empty list is reported but does not end the load, so code that reads the keys can still
    // meet one.
    ZORVA_EXPECT_MSG(!m_enemy_vision_detection_animation.empty(),
                     "!enemy_vision_detection_animation.keys.empty()");
    game::lib::read_time_value_keys(m_win_effect_hero_scaling_animation, values,
                                    name + "/win_effect/hero_scaling_animation");
    ZORVA_EXPECT_MSG(!m_win_effect_hero_scaling_animation.empty(),
                     "!win_effect_hero_scaling_animation.keys.empty()");
}

std::string WalkSettings::background_path() const {
    // The slash is added here, so the folder is expected without one at its end: walk/a gives
    // walk/a/background.
    return m_graphics_dir + "/background";
}

std::string WalkSettings::obstacles_path() const {
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // folder.
    return walk::obstacles_path(m_graphics_dir);
}

std::string WalkSettings::enemies_path() const {
    return m_graphics_dir + "/enemies.dat";
}

std::string WalkSettings::hero_image_path() const {
    return m_graphics_dir + "/hero";
}

std::string WalkSettings::enemy_image_path() const {
    return m_graphics_dir + "/enemy";
}

std::string WalkSettings::vision_sector_path() const {
    return m_graphics_dir + "/vision_sector";
}

std::string WalkSettings::finish_path() const {
    return m_graphics_dir + "/finish";
}

std::string WalkSettings::loss_path() const {
    return m_graphics_dir + "/loss";
}

} // namespace zorva::walk

/*
 * Copies the lock picking's description out of the XML attributes into the public fields, and
 * hands the picking's events on to the host's callbacks. load() composes each key from the
 * mini-game's name and lets the nested settings read their own branches. The iterations are
 * cleared before they are read, so loading again does not add to the old ones, and the callbacks
 * stay as they were set.
 */
#include "minigames/pick_lock/PickLockSettings.h"

#include "lib/converters/key_values.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/small_helpers.h"

#include <utility>

namespace zorva::pick_lock {

namespace {

math::Point2<float> float_point_(const lumo::XmlAttributesReader& values, const std::string& key) {
    return math::point2f_from_string(values.value_or_empty(key));
}

// Both kinds of point are read as floats; the whole-pixel ones are converted afterwards.
math::Point2<int> int_point_(const lumo::XmlAttributesReader& values, const std::string& key) {
    return math::to_point2i(float_point_(values, key));
}

} // namespace

PickLockSettings::~PickLockSettings() = default;

void PickLockSettings::load(const lumo::XmlAttributesReader& values, const std::string& name) {
    using game::lib::float_by_key_string;
    MiniGameSettingsBase::load(values, name);
    graphics_dir = values.value_or_empty(name + "/@graphics_dir");
    lang_xml_path = values.value_or_empty(name + "/@lang_xml_path");
    keyhole_pos = float_point_(values, name + "/@keyhole_pos");
    key_angle_initial = float_by_key_string(values, name + "/@key_angle_initial");
    key_depth_initial = float_by_key_string(values, name + "/@key_depth_initial");
    key_angle_interval = float_point_(values, name + "/@key_angle_interval");
    key_catch_dist = float_by_key_string(values, name + "/@key_catch_dist");
    background_1_pos = int_point_(values, name + "/@background_1_pos");
    foul_angle_return_params.load_from_xml(values, name + "/key/foul_angle_return_params");
    foul_depth_return_params.load_from_xml(values, name + "/key/foul_depth_return_params");

    const std::string handle = name + "/door_handle";
    DoorHandleParams& door = door_handle_params;
    door.position = int_point_(values, handle + "/@position");
    door.success_click_frames = values.get<unsigned>(handle + "/@success_click_frames", 0u);
    door.warning_click_frames = values.get<unsigned>(handle + "/@warning_click_frames", 0u);
    door.warning_click_movement[0].load_from_xml(values, handle + "/warning_click_movement_0");
    door.warning_click_movement[1].load_from_xml(values, handle + "/warning_click_movement_1");
    door.success_click_movement.load_from_xml(values, handle + "/success_click_movement");
    door.foul_movement_params.load_from_xml(values, handle + "/foul_movement_params");

    action_hint_image_position = int_point_(values, name + "/action_hint/image/@position");
    action_hint_text.load(values, name + "/action_hint/text");
    pick_lock_plane.load(values, name + "/pick_lock_plane");
    // The plane goes through the keyhole, so this needs the keyhole_pos read above; the plane's
    // own load() does not set its origin.
    pick_lock_plane.set_origin(keyhole_pos);

    const std::string iterations = name + "/PickIterations";
    angle_valid_threshold = float_by_key_string(values, iterations + "/@angle_valid_threshold");
    angle_warning_threshold = float_by_key_string(values, iterations + "/@angle_warning_threshold");
    angle_foul_threshold = float_by_key_string(values, iterations + "/@angle_foul_threshold");
    depth_valid_threshold = float_by_key_string(values, iterations + "/@depth_valid_threshold");
    depth_warning_threshold = float_by_key_string(values, iterations + "/@depth_warning_threshold");
    depth_foul_threshold = float_by_key_string(values, iterations + "/@depth_foul_threshold");
    pick_iterations.clear();
    // The numbering runs from 0 without a gap: with both keys for 0 and 1 but no depth_2, the list
    // gets two iterations, and anything numbered 3 is not looked at. Presence is asked before
    // reading because a missing key is the normal end of the list here.
    for (int n = 0;; ++n) {
        const std::string angle = iterations + "/@angle_xoy_" + std::to_string(n);
        const std::string depth = iterations + "/@depth_" + std::to_string(n);
        if (!values.exist(angle) || !values.exist(depth))
            break;
        pick_iterations.push_back(
            {float_by_key_string(values, angle), float_by_key_string(values, depth)});
    }
    // Equal values pass: a start depth of 10 meets a threshold of 10 but not one of 12. Both
    // fields have to be read before this.
    ZORVA_EXPECT_MSG(depth_foul_threshold <= key_depth_initial,
                     "key_depth_initial >= depth_foul_threshold");
}

// Replaces all four together, so an empty function given here switches that event off. Whatever
// the functions capture by reference has to live as long as they may still be called.
void PickLockSettings::set_pick_lock_callbacks(ActionNotifier notify_action,
                                               ActionNotifier notify_warning_click,
                                               Notifier notify_success_click,
                                               Notifier notify_foul) {
    m_notify_action = std::move(notify_action);
    m_notify_warning_click = std::move(notify_warning_click);
    m_notify_success_click = std::move(notify_success_click);
    m_notify_foul = std::move(notify_foul);
}

// Calling an empty std::function throws, so each notifier asks first. They are const, so code that
// holds the settings read-only can still report events.
void PickLockSettings::notify_action(PickLockKey::Action action) const {
    if (m_notify_action)
        m_notify_action(action);
}

void PickLockSettings::notify_warning_click(PickLockKey::Action action) const {
    if (m_notify_warning_click)
        m_notify_warning_click(action);
}

void PickLockSettings::notify_success_click() const {
    if (m_notify_success_click)
        m_notify_success_click();
}

void PickLockSettings::notify_foul() const {
    if (m_notify_foul)
        m_notify_foul();
}

} // namespace zorva::pick_lock

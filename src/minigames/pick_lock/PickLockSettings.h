// The lock picking's settings (mini-game type 12), read from the mini-game descriptions under the
// mini-game's name: the pictures' folder, the keyhole and the key's start, the iterations with
// their thresholds, the door handle's steps, the hint's layout and the keyhole plane, with the
// four callbacks through which the host hears the picking. Absent keys read as empty or 0, the
// required ones reported.
#pragma once

#include "lib/converters/TextParams.h"
#include "lib/motion/MotionParams.h"
#include "minigames/base/MiniGameSettingsBase.h"
#include "minigames/pick_lock/PickLockKey.h"
#include "minigames/pick_lock/PickLockPlane.h"
#include "zorva/math/Point2.h"

#include <functional>
#include <string>
#include <vector>

namespace zorva::pick_lock {

// One iteration: a turn to the angle, then a push by the depth (negative: a pull) from the depth
// the iterations before reached.
struct PickIteration {
    float angle_xoy = 0; // radians
    float depth = 0;     // pixels
};

// Frame numbers of the door handle's strip and the motions between them.
struct DoorHandleParams {
    math::Point2<int> position;
    unsigned success_click_frames = 0; // forward per success click
    unsigned warning_click_frames = 0; // back per warning click; the first rest frame
    game::lib::MotionParams warning_click_movement[2]; // back, then the return
    game::lib::MotionParams success_click_movement;
    game::lib::MotionParams foul_movement_params; // to the first rest frame
};

class PickLockSettings : public game::lib::MiniGameSettingsBase {
public:
    using ActionNotifier = std::function<void(PickLockKey::Action)>;
    using Notifier = std::function<void()>;

    ~PickLockSettings() override;
    // The iterations end at the first index lacking its angle or its depth.
    void load(const lumo::XmlAttributesReader& values, const std::string& name) override;

    void set_pick_lock_callbacks(ActionNotifier notify_action, ActionNotifier notify_warning_click,
                                 Notifier notify_success_click, Notifier notify_foul);
    // Each does nothing while unset.
    void notify_action(PickLockKey::Action action) const;
    void notify_warning_click(PickLockKey::Action action) const;
    void notify_success_click() const;
    void notify_foul() const;

    std::string graphics_dir;
    std::string lang_xml_path; // of the hint texts in the language skin
    math::Point2<float> keyhole_pos;
    float key_angle_initial = 0;            // radians
    float key_depth_initial = 0;            // pixels
    math::Point2<float> key_angle_interval; // the circular range of the key, minimum; maximum
    float key_catch_dist = 0;
    math::Point2<int> background_1_pos; // the part of the lock drawn over the key
    game::lib::MotionParams foul_angle_return_params;
    game::lib::MotionParams foul_depth_return_params;
    DoorHandleParams door_handle_params;
    math::Point2<int> action_hint_image_position;
    game::lib::TextParams action_hint_text;
    PickLockPlane pick_lock_plane;
    float angle_valid_threshold = 0;   // rotation: success within this of the target
    float angle_warning_threshold = 0; // pushing
    float angle_foul_threshold = 0;    // pushing
    float depth_valid_threshold = 0;   // pushing: success within this of the target
    float depth_warning_threshold = 0; // rotation
    float depth_foul_threshold = 0;    // rotation
    std::vector<PickIteration> pick_iterations;

private:
    ActionNotifier m_notify_action;        // a phase began
    ActionNotifier m_notify_warning_click; // a warning click returned
    Notifier m_notify_success_click;       // a success click finished
    Notifier m_notify_foul;                // the key is back after a foul
};

} // namespace zorva::pick_lock

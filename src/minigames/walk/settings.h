// The stealth walk's settings (mini-game type 6), read from the mini-game descriptions: where
// its pictures and data files lie, how the hero and the enemies move, where the hero starts and
// wins, how enemies turn to a hero near them, and the key lists of the loss and win effects. The
// game, its persons and its editor read them; nothing changes them after load but the loss
// notifier, which the host screen sets.
#pragma once

#include "lib/converters/time_value_keys.h"
#include "minigames/base/MiniGameSettingsBase.h"
#include "zorva/math/Point2.h"

#include <string>

namespace zorva::walk {

// How one kind of person moves. The two accelerations are read and copied but move nobody.
struct PersonSpeedParams {
    float speed_max_abs = 0;         // pixels per second
    float acceleration_abs = 0;      // pixels per second squared
    float back_acceleration_abs = 0; // braking, pixels per second squared
    float rotation_speed_abs = 0;    // radians per second

    bool operator==(const PersonSpeedParams&) const = default;
};

class WalkSettings : public game::lib::MiniGameSettingsBase {
public:
    WalkSettings();
    ~WalkSettings() override;

    // The base's load, then the walk's keys under the name. Missing required keys are reported
    // and take their defaults; a number that does not convert raises out of here.
    void load(const lumo::XmlAttributesReader& values, const std::string& name) override;

    // Called once a lost game has played its loss effect; may be empty.
    void set_loss_notify(Notifier notify);
    const Notifier& loss_notify() const { return m_loss_notify; }

    const std::string& graphics_dir() const { return m_graphics_dir; }
    const PersonSpeedParams& hero_speed_params() const { return m_hero_speed_params; }
    const PersonSpeedParams& enemy_speed_params() const { return m_enemy_speed_params; }
    const math::Point2<float>& hero_start_position() const { return m_hero_start_position; }
    float hero_start_angle() const { return m_hero_start_angle; }
    const math::Point2<float>& hero_finish_position() const { return m_hero_finish_position; }
    float hero_finish_radius() const { return m_hero_finish_radius; }
    float hero_finish_animation_play_time() const { return m_hero_finish_animation_play_time; }
    float turn_to_hero_radius() const { return m_turn_to_hero_radius; }
    float turn_to_hero_speed() const { return m_turn_to_hero_speed; }
    const game::lib::TimeValueKeys& enemy_vision_detection_animation() const {
        return m_enemy_vision_detection_animation;
    }
    const game::lib::TimeValueKeys& win_effect_hero_scaling_animation() const {
        return m_win_effect_hero_scaling_animation;
    }

    // The files of the graphics folder: graphics_dir followed by a fixed name.
    std::string background_path() const;
    std::string obstacles_path() const;
    std::string enemies_path() const;
    std::string hero_image_path() const;
    std::string enemy_image_path() const;
    std::string vision_sector_path() const;
    std::string finish_path() const;
    std::string loss_path() const;

private:
    Notifier m_loss_notify;                      // tells the host screen the loss effect ended
    std::string m_graphics_dir;                  // the folder of the walk's files
    PersonSpeedParams m_hero_speed_params;       // the hero's movement
    PersonSpeedParams m_enemy_speed_params;      // every enemy's movement
    math::Point2<float> m_hero_start_position;   // in pixels of the game's drawing area
    float m_hero_start_angle = 0;                // radians
    math::Point2<float> m_hero_finish_position;  // the finish's centre
    float m_hero_finish_radius = 0;              // the hero wins this near the centre
    float m_hero_finish_animation_play_time = 0; // the finish drawer's cycle, when above 0
    float m_turn_to_hero_radius = 0;             // an enemy nearer the hero turns to him
    float m_turn_to_hero_speed = 0;              // radians per second of that turn
    // The detecting enemy's vision fading, 0 to 1, in the loss effect's first phase.
    game::lib::TimeValueKeys m_enemy_vision_detection_animation;
    // The hero's scale over one cycle of the win effect.
    game::lib::TimeValueKeys m_win_effect_hero_scaling_animation;
};

} // namespace zorva::walk

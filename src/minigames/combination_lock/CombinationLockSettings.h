// The combination lock's settings (mini-game type 4), read from the mini-game descriptions: the
// pictures of the drums and of the two submit animations, the drums' font, timing and geometry,
// where each drum stands, the colour pulse after a win, and the host's callback that shows or
// hides its test button. Missing required keys are reported and take their defaults.
#pragma once

#include "lib/converters/time_value_keys.h"
#include "lib/converters/vector_strings.h"
#include "minigames/base/MiniGameSettingsBase.h"
#include "zorva/math/Point2.h"

#include <functional>
#include <string>
#include <vector>

namespace zorva::combination_lock {

// One of the two animations a submission plays.
struct SubmitAnimationParams {
    std::string image_path;
    float play_time = 0; // seconds
    math::Point2<int> position;

    // key + "/@image_path" (required), "/@play_time" and "/@position" (x;y, truncated).
    void load(const lumo::XmlAttributesReader& values, const std::string& key);
};

struct CompleteAnimation {
    game::lib::TimeValueKeys keys; // time in seconds, value 0 (white) to 1 (the colour)
};

struct CombinationLockSettings : public game::lib::MiniGameSettingsBase {
    using VisibilityCallback = std::function<void(bool)>;

    CombinationLockSettings();
    ~CombinationLockSettings() override;

    // The base's load, then the lock's keys under the name.
    void load(const lumo::XmlAttributesReader& values, const std::string& name) override;

    // The host's: shows (true) or hides its test button. May stay empty.
    void set_test_button_visibility_callback(VisibilityCallback callback);

    VisibilityCallback test_button_set_visibility;
    std::string graphics_dir; // the drums' shadow and reflex pictures
    std::string background;
    // In the language skin: the answer; + "/rollers/roller" + n the symbols of drum n.
    std::string lang_xml_path;
    std::string rollers_image_fname;
    unsigned rollers_image_num_rows = 1; // frames of a drum's turn; never 0
    std::string rollers_font_id;
    float rollers_rotation_time = 0; // seconds of one roll
    float rollers_radius = 0;        // pixels
    // The chord between two neighbouring symbols on the drum, in pixels.
    float rollers_symbol_ly_for_init_pos = 0;
    unsigned rollers_symbol_drawing_num_rows = 0; // slices per drawn symbol
    // The top-left corner of each drum's picture; one drum per point.
    std::vector<math::Point2<int>> roller_positions;
    SubmitAnimationParams submit_success_animation;
    SubmitAnimationParams submit_unsuccess_animation;
    bool hide_test_button_when_submit_animation = false;
    CompleteAnimation complete_animation;
    game::lib::Rgb complete_animation_color;
};

} // namespace zorva::combination_lock

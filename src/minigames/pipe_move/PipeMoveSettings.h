// The pipe assembly's settings (mini-game type 8), read from the mini-game descriptions under the
// mini-game's name: where its pictures are, how pieces attach, weld and come off, how they look
// while dragged and by what they are connected to, how leaks spray, and where loose pieces start.
// Nothing changes them after loading.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "lib/motion/MotionParams.h"
#include "minigames/base/MiniGameSettingsBase.h"
#include "minigames/pipe_move/Zone.h"
#include "zorva/math/Point2.h"

#include <cstdint>
#include <string>

namespace zorva::pipe_move {

class PipeMoveSettings : public game::lib::MiniGameSettingsBase {
public:
    PipeMoveSettings();
    ~PipeMoveSettings() override;

    // Absent keys read as empty, 0 or opaque black without a message, except the three motion
    // values, which are reported; a text that does not convert raises out of here. Creation zones
    // are read until the first one without its position or dimensions.
    void load(const lumo::XmlAttributesReader& values, const std::string& name) override;

    std::string background_path() const { return graphics_dir + "/background"; }
    std::string pipe_path() const { return graphics_dir + "/" + pipe_relative_path; }
    std::string cutting_mask_path() const {
        return graphics_dir + "/" + cutting_mask_relative_path;
    }
    std::string marking_mask_path() const {
        return graphics_dir + "/" + marking_mask_relative_path;
    }

    std::string graphics_dir;
    std::uint32_t attach_radius = 0;         // pixels from a target within which a piece slides in
    float attaching_time = 0;                // seconds a weld takes
    float attaching_animation_play_time = 0; // the looping spark's play time
    std::string attaching_animation_image_path;
    math::Point2<int> down_shadow_shift; // of a piece in the assembly
    math::Point2<int> up_shadow_shift;   // of a loose or held piece
    std::string pipe_relative_path;
    std::string cutting_mask_relative_path;
    std::string marking_mask_relative_path;
    std::uint32_t visible_pixel_alpha = 0; // from which a pixel counts in the overlap test
    int element_shadow_alpha = 0;          // 0 or less: pieces without shadows
    ZoneCompound elements_creation_zones;
    float leak_spots_per_sec = 0;
    float leak_spot_play_time = 0;
    math::Point2<float> leak_spot_speed_interval; // min; max, pixels per second
    std::string leak_image_path;
    game::lib::MotionParams shift_mover_params;
    int detach_radius = 0;       // pixels a placed piece is pulled before it comes off
    float up_scale = 1;          // of a held piece
    float color_change_time = 0; // seconds a tint channel takes over 0..255
    Lumo::Color not_attached_color;
    Lumo::Color connected_with_begin_color;
    Lumo::Color connected_with_end_color;
    Lumo::Color connected_with_begin_and_end_color;
};

} // namespace zorva::pipe_move

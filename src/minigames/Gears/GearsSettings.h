// What the gear-chain game reads from its mini-game description: the images folder, the tooth
// geometry, the gear kinds and how many free gears of each are laid out, the axis points with
// the start and finish ends, the play field, the attach move, shadows, transparency and the
// sliding cover. The two radii of a kind are answered here, for the chain and the gears alike.
#pragma once

#include "lib/motion/MotionParams.h"
#include "minigames/base/MiniGameSettingsBase.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"

#include <string>
#include <vector>

namespace zorva::gears {

// The angles of the chain, as floats.
inline constexpr float k_half_turn = 3.1415927f;
inline constexpr float k_full_turn = 6.2831855f;

struct GearKind {
    std::string image;  // file name below the images folder
    unsigned teeth = 0; // never 0: the reader drops such a kind
};

// The cover that slides once over the field at the start.
struct CoverParams {
    math::Point2<int> pos_src;
    math::Point2<int> pos_dst;
    game::lib::MotionParams move_params;
    bool inited = false; // a cover is configured

    // Off, with nothing else read, without key + "/@pos_src".
    void load(const lumo::XmlAttributesReader& values, const std::string& key);
};

struct GearsSettings : game::lib::MiniGameSettingsBase {
    ~GearsSettings() override;
    void load(const lumo::XmlAttributesReader& values, const std::string& name) override;

    // teeth * (l0 + d) / 2π, and that plus the tooth height; 0 for a kind outside the list.
    float base_radius(unsigned kind) const;
    float outer_radius(unsigned kind) const;
    std::string cover_image_path() const;

    std::string gears_images_dir;
    // Tooth height, widths at the base circle and at the tip, and the gap at the base circle.
    float h = 0, l0 = 0, l1 = 0, d = 0;
    std::vector<GearKind> kinds;
    std::vector<unsigned> kind_counts; // free gears per kind, parallel to kinds
    std::vector<math::Point2<float>> points;
    unsigned start_point = 0, start_gear = 0;
    float start_speed = 0; // radians per second
    unsigned finish_point = 0, finish_gear = 0;
    math::Box2<int> game_field; // where the free gears are laid out
    std::string game_field_border;
    // The attach move: speeds are fractions of the path per second.
    float attach_distance = 0, initial_speed = 0, speed_max = 0, acceleration = 0,
          back_acceleration = 0;
    math::Point2<float> shadow_shift_free;
    math::Point2<float> shadow_shift_attached;
    float alpha_min = 0; // a gear's alpha (0 to 255) right over a free axis
    CoverParams cover_params;
    bool catch_gears_by_out_box = false;
};

} // namespace zorva::gears

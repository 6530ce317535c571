// The jigsaw's settings (mini-game type 2), read from the mini-game descriptions under the
// mini-game's name: the picture cut into pieces, its cutting mask and the background whose size
// is the picture's frame, the area in which loose pieces start, where the picture lies, the loose
// pieces' shadow, and how near its place a dropped piece snaps and how it glides in. Nothing is
// validated: absent keys read as empty, 0 or (0, 0).
#pragma once

#include "minigames/base/MiniGameSettingsBase.h"
#include "zorva/math/Point2.h"

#include <cstdint>
#include <string>

namespace zorva::puzzle {

class PuzzleSettings : public game::lib::MiniGameSettingsBase {
public:
    ~PuzzleSettings() override;
    // Points are read as two numbers "x;y", each truncated toward zero ("100.9;-3.7" is
    // (100, -3)); a number that does not convert raises out of here.
    void load(const lumo::XmlAttributesReader& values, const std::string& name) override;
    // Whether an attached piece's glide ever reaches its place: not when neither the initial
    // speed nor the acceleration is above 0.
    bool glide_ends() const { return attach_initial_speed > 0 || attach_acceleration > 0; }

    std::string image_fname;           // resource path of the picture cut into pieces
    std::string mask_fname;            // its cutting mask, of the same size
    std::string back_fname;            // drawn under the pieces; its size is the picture's frame
    math::Point2<int> screen_size;     // width and height of the area loose pieces start in
    math::Point2<int> image_pos;       // the background's and the picture's top-left corner
    math::Point2<int> shadow_shift;    // a loose piece's shadow, off the piece
    std::uint32_t shadow_alpha = 0;    // 0 to 255, a factor over 256; 0: no shadows
    std::uint32_t attach_distance = 0; // pixels from its place within which a dropped piece snaps
    float attach_initial_speed = 0;    // of the glide at the snap, in progress per second
    float attach_acceleration = 0;     // of the glide, in progress per second squared
};

} // namespace zorva::puzzle

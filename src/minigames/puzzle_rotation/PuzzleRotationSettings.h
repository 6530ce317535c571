// The rotating tiles' settings (mini-game type 13), read from the mini-game descriptions under the
// mini-game's name: the pictures' folder, the board's place, size and cells, the times a tile
// takes to rise and to settle, and the motion of its turn. Absent keys read as empty or 0; the
// motion's parts are reported.
#pragma once

#include "lib/motion/MotionParams.h"
#include "minigames/base/MiniGameSettingsBase.h"
#include "zorva/math/Point2.h"

#include <string>

namespace zorva::puzzle_rotation {

class PuzzleRotationSettings : public game::lib::MiniGameSettingsBase {
public:
    ~PuzzleRotationSettings() override;
    void load(const lumo::XmlAttributesReader& values, const std::string& name) override;

    std::string graphics_dir;
    math::Point2<int> board_pos;       // the board's top-left corner
    math::Point2<int> board_rows_cols; // rows; columns
    math::Point2<int> cell_size;       // width; height
    float time_up = 0;                 // seconds of a tile's rise
    float time_down = 0;               // seconds of its fall
    game::lib::MotionParams rotation;  // radians per second squared and per second
};

} // namespace zorva::puzzle_rotation

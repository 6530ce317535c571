// The board recovery's settings (mini-game type 5), read from the mini-game descriptions under
// the mini-game's name: the folder of the board's pictures, the end markers' path prefix, the
// brush's diameter and the lines, each with its two ends and its indicator. Absent keys read as
// empty, 0 or (0, 0).
#pragma once

#include "minigames/base/MiniGameSettingsBase.h"
#include "zorva/math/Point2.h"

#include <string>
#include <vector>

namespace zorva::board_recovery {

class BoardRecoverySettings : public game::lib::MiniGameSettingsBase {
public:
    // One traceable line: the top-left corners of the pictures drawn there.
    struct Line {
        math::Point2<int> end0_position;
        math::Point2<int> end1_position;
        math::Point2<int> indicator_pos;
    };

    ~BoardRecoverySettings() override;
    // Lines are read from "/lines/line0" on and end at the first number lacking an end's
    // position; points are "x;y", each truncated toward zero.
    void load(const lumo::XmlAttributesReader& values, const std::string& name) override;

    std::string graphics_dir;        // the background, the lines' pictures and the indicators
    std::string end_graphics_source; // the end markers' path, before "-normal" and the like
    float brush_size = 0;            // the revealing brush's diameter in pixels
    std::vector<Line> lines;         // in the order of their numbers
};

} // namespace zorva::board_recovery

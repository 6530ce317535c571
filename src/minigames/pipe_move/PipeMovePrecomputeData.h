// What the pipe assembly computes before it starts: the background and the pieces cut out of the
// finished pipe's picture by the cutting mask (opaque white regions make none), each with the
// joints the marking mask's two-pixel bars draw along its edges. Faulty markings are reported to
// the designers in Russian. The host's screen data prepares it, possibly on a screen-data loader
// thread; there the step touches only this object, its own images cache and the settings, which
// it only reads. A game given none makes its own.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "minigames/base/MiniGamePrecomputeDataBase.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <vector>

namespace Lumo {
class MemoryImage;
}

namespace zorva::pipe_move {

// One joint of a piece: its one-pixel line on the piece (first end at the smaller coordinate,
// relative to the piece image), the way it faces out of the piece, and its marking colour.
struct JointData {
    math::Point2<int> first;
    math::Point2<int> second;
    math::Point2<int> direction; // (-1, 0), (1, 0), (0, -1) or (0, 1)
    Lumo::Color color;
};

struct ElementData {
    std::shared_ptr<Lumo::MemoryImage> image;  // the bounding box; other pixels transparent
    std::shared_ptr<Lumo::MemoryImage> shadow; // the same size; empty without shadow alpha
    math::Point2<int> position;                // the bounding box's corner in the pipe picture
    Lumo::Color color;                         // in the cutting mask
    std::vector<JointData> joints;
};

class PipeMovePrecomputeData : public game::lib::MiniGamePrecomputeDataBase {
public:
    ~PipeMovePrecomputeData() override;

    // Replaces the background and the pieces. Settings of another class give neither
    // ("settings"); without the pipe or one of its masks there are no pieces ("pipe &&
    // cutting_mask && marking_mask").
    void precompute(game::lib::MiniGameSettingsBase* settings) override;

    // Whether the pipe and both masks loaded: without them the game has nothing to assemble.
    bool pictures_loaded = false;
    std::shared_ptr<Lumo::MemoryImage> background; // none when it did not load
    std::vector<ElementData> pieces;               // in the cutter's order
};

// The joints of one piece, found from the marking mask over the cutting mask (both of the pipe
// picture's size); every joint region is traced once with the visited flags.
std::vector<JointData> find_element_joints(const Lumo::MemoryImage* element_image,
                                           const math::Point2<int>& position,
                                           const Lumo::MemoryImage* cutting_mask,
                                           std::uint32_t element_color,
                                           const Lumo::MemoryImage* marking_mask);

} // namespace zorva::pipe_move

// What the jigsaw computes before it starts: the background and the pieces cut out of the
// picture by its colour mask, in the cutter's order (column by column from the left, each column
// from the top, by a piece's first pixel). The host's screen data prepares it, possibly on a
// screen-data loader thread; there the step touches only this object, its own images cache (which
// the game takes over on the main thread) and the settings, which it only reads. A game given
// none makes its own.
#pragma once

#include "lib/images/ImageCutterByMask.h"
#include "minigames/base/MiniGamePrecomputeDataBase.h"

#include <memory>
#include <vector>

namespace Lumo {
class MemoryImage;
}

namespace zorva::puzzle {

class PuzzlePrecomputeData : public game::lib::MiniGamePrecomputeDataBase {
public:
    ~PuzzlePrecomputeData() override;

    // Replaces the background and the parts. Settings of another class give neither ("settings"
    // reported); a missing background is reported ("Could not load: " and the path) and the parts
    // are cut all the same; without the picture or the mask there are no parts ("image &&
    // cutting_mask" reported).
    void precompute(game::lib::MiniGameSettingsBase* settings) override;

    std::shared_ptr<Lumo::MemoryImage> background; // none when it did not load
    std::vector<game::lib::ImageCutterByMask::Part> parts;
};

} // namespace zorva::puzzle

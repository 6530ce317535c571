// The table of the effects' scenes: each effect's scenes live in a source file of their own in
// this folder and are named here, one declaration and one row each.
#include "fx_frames/stage.h"

namespace fx_frames {

// The scenes, one line each.
void purse_scene(Stage& stage);
void fairy_scene(Stage& stage);

const std::vector<Scene>& scenes() {
    static const std::vector<Scene> table = {
        // One row each: {"<name>", <name>_scene},
        {"purse", purse_scene},
        {"fairy", fairy_scene},
    };
    return table;
}

} // namespace fx_frames

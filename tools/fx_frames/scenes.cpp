// The table of the effects' scenes: each effect's scenes live in a source file of their own in
// this folder and are named here, one declaration and one row each.
#include "fx_frames/stage.h"

namespace fx_frames {

// The scenes, one line each.

const std::vector<Scene>& scenes() {
    static const std::vector<Scene> table = {
        // One row each: {"<name>", <name>_scene},
    };
    return table;
}

} // namespace fx_frames

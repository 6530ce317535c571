// The table of the effects' scenes: each effect's scenes live in a source file of their own in
// this folder and are named here, one declaration and one row each.
#include "fx_frames/stage.h"

namespace fx_frames {

// The scenes, one line each.
void rain_scene(Stage& stage);
void cyclic_scene(Stage& stage);
void torch_scene(Stage& stage);
void ghost_scene(Stage& stage);
void person_scene(Stage& stage);
void places_scene(Stage& stage);

const std::vector<Scene>& scenes() {
    static const std::vector<Scene> table = {
        // One row each: {"<name>", <name>_scene},
        {"rain", rain_scene},   {"cyclic", cyclic_scene}, {"torch", torch_scene},
        {"ghost", ghost_scene}, {"person", person_scene}, {"places", places_scene},
    };
    return table;
}

} // namespace fx_frames

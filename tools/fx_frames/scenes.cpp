// The table of the effects' scenes: each effect's scenes live in a source file of their own in
// this folder and are named here, one declaration and one row each.
#include "fx_frames/stage.h"

namespace fx_frames {

// The scenes, one line each.
void tooltip_scene(Stage& stage);
void task_pictures_scene(Stage& stage);
void items_panel_scene(Stage& stage);
void set_part_scene(Stage& stage);

const std::vector<Scene>& scenes() {
    static const std::vector<Scene> table = {
        // One row each: {"<name>", <name>_scene},
        {"tooltip", tooltip_scene},
        {"task_pictures", task_pictures_scene},
        {"items_panel", items_panel_scene},
        {"set_part", set_part_scene},
    };
    return table;
}

} // namespace fx_frames

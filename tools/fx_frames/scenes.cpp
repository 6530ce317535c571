// The table of the effects' scenes: each effect's scenes live in a source file of their own in
// this folder and are named here, one declaration and one row each.
#include "fx_frames/stage.h"

namespace fx_frames {

// The scenes, one line each.
void rain_scene(Stage& stage);
void cyclic_scene(Stage& stage);
void torch_scene(Stage& stage);
void take_brush_scene(Stage& stage);
void take_stars_scene(Stage& stage);
void open_obj_scene(Stage& stage);
void explosion_scene(Stage& stage);
void trophy_scene(Stage& stage);
void tooltip_scene(Stage& stage);
void task_pictures_scene(Stage& stage);
void ghost_scene(Stage& stage);
void take_away_scene(Stage& stage);
void blots_scene(Stage& stage);
void person_scene(Stage& stage);
void places_scene(Stage& stage);
void items_panel_scene(Stage& stage);
void set_part_scene(Stage& stage);
void purse_scene(Stage& stage);
void fairy_scene(Stage& stage);
void place_task_scene(Stage& stage);
void hint_stars_scene(Stage& stage);
void hint_loupe_scene(Stage& stage);
void group_panel_scene(Stage& stage);
void task_list_flight_scene(Stage& stage);
void push_brush_scene(Stage& stage);
void push_wave_scene(Stage& stage);
void dark_level_scene(Stage& stage);

const std::vector<Scene>& scenes() {
    static const std::vector<Scene> table = {
        // One row each: {"<name>", <name>_scene}, and a penalty's type for a penalty's scene.
        {"rain", rain_scene},
        {"cyclic", cyclic_scene},
        {"torch", torch_scene},
        {"take_brush", take_brush_scene},
        {"take_stars", take_stars_scene},
        {"open_obj", open_obj_scene},
        {"explosion", explosion_scene},
        {"trophy", trophy_scene},
        {"tooltip", tooltip_scene},
        {"task_pictures", task_pictures_scene},
        {"ghost", ghost_scene},
        {"take_away", take_away_scene, "cursor_take_away"},
        {"blots", blots_scene, "blot"},
        {"person", person_scene},
        {"places", places_scene},
        {"items_panel", items_panel_scene},
        {"set_part", set_part_scene},
        {"purse", purse_scene},
        {"fairy", fairy_scene},
        {"place_task", place_task_scene},
        {"hint_stars", hint_stars_scene},
        {"hint_loupe", hint_loupe_scene},
        {"group_panel", group_panel_scene},
        {"task_list_flight", task_list_flight_scene},
        {"push_brush", push_brush_scene},
        {"push_wave", push_wave_scene},
        {"dark_level", dark_level_scene},
    };
    return table;
}

} // namespace fx_frames

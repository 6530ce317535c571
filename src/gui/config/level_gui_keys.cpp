// The level gui's settings whose reading units are not built yet, those that a unit declares
// without reading them, and the log channels of the level gui's units: each registers here, so
// that a first start writes every key of the level gui with its default. The comment above a key
// names the units that read it (and those that only declare it); the first of them to be built
// takes the declaration over, with the same type and default. Built as an object of its own and
// linked into every program that links the library: a static library's member that nothing
// names would be dropped with its statics.
#include "lumo/config/ConfigValue.h"
#include "zorva/log/LogChannel.h"

#include <string>

namespace zorva::game::gui {

namespace {

using lumo::ConfigValueReadOnly;

// Read by TutorLesson_BadClicks.
ConfigValueReadOnly<float> g_bad_clicks_click_error("bad_clicks/@click_error", 2.0f);
// Read by presentation and object-view helpers; compound out-part drawer (CompoundOutPartDrawer);
// object fire drawer (ObjFireDrawer); rain drawer (RainDrawer); PresentationDrawerA3D.
ConfigValueReadOnly<std::string> g_data_objects_images_folder("data/@objects_images_folder",
                                                              "data\\Gui\\Objects");
// Read by brush push-screen transition (BrushPushScreenEffect).
ConfigValueReadOnly<bool>
    g_debug_brushpushscreeneffect_disable("debug/@BrushPushScreenEffect_disable", false);
// Read by bonus-task panel (BonusTaskInterface); task-list panel (TaskListInterface).
ConfigValueReadOnly<bool>
    g_debug_complete_task_element_by_click("debug/@complete_task_element_by_click", false);
// Read by game desktop, in-game part.
ConfigValueReadOnly<bool> g_debug_create_task_list_contours("debug/@create_task_list_contours",
                                                            false);
// Read by task-list panel (TaskListInterface); brush push-screen transition
// (BrushPushScreenEffect); game desktop, scene drawing; cursor take-away and blot penalties;
// object light-source drawer (ObjLightSourceDrawer); rain drawer (RainDrawer);
// PresentationDrawerA3D; TaskElementGroup_TakeObjRenderer; TaskElementInterface_TakeObjRenderer;
// TooltipRenderer; declared by task-list element (TaskElementInterface); renderer bases;
// SetCompoundPartRenderer.
ConfigValueReadOnly<bool> g_debug_debug_out("debug/@debug_out", false);
// Read by PlaceRenderer.
ConfigValueReadOnly<bool> g_debug_disable_draw_selected_obj_contour_in_editor(
    "debug/@disable_draw_selected_obj_contour_in_editor", false);
// Read by level screen (GameScreen).
ConfigValueReadOnly<bool> g_debug_disable_pause_if_lost_focus("debug/@disable_pause_if_lost_focus",
                                                              false);
// Read by ObjRenderer.
ConfigValueReadOnly<bool> g_debug_draw_contours("debug/@draw_contours", false);
// Read by task-list element (TaskElementInterface); bonus-task panel (BonusTaskInterface);
// task-list panel (TaskListInterface); brush push-screen transition (BrushPushScreenEffect);
// declared by HUD (Interface).
ConfigValueReadOnly<bool> g_debug_draw_control_rect("debug/@draw_control_rect", false);
// Read by game desktop, scene drawing.
ConfigValueReadOnly<bool> g_debug_draw_fps("debug/@draw_fps", false);
// Read by object drawer (ObjDrawer).
ConfigValueReadOnly<bool> g_debug_draw_image_visible_box("debug/@draw_image_visible_box", false);
// Read by game desktop, scene drawing.
ConfigValueReadOnly<bool> g_debug_draw_level_name("debug/@draw_level_name", false);
// Read by ObjRenderer.
ConfigValueReadOnly<bool> g_debug_draw_objs_map_bounds("debug/@draw_objs_map_bounds", false);
// Read by game desktop, scene drawing.
ConfigValueReadOnly<bool> g_debug_draw_shapes("debug/@draw_shapes", false);
// Read by game desktop, scene drawing.
ConfigValueReadOnly<bool>
    g_debug_draw_shapes_for_out_compound("debug/@draw_shapes_for_out_compound", false);
// Read by game desktop, scene drawing.
ConfigValueReadOnly<bool> g_debug_draw_shapes_for_out_cyclic("debug/@draw_shapes_for_out_cyclic",
                                                             false);
// Read by game desktop, scene drawing.
ConfigValueReadOnly<bool> g_debug_draw_shapes_rects("debug/@draw_shapes_rects", false);
// Read by game desktop, scene drawing.
ConfigValueReadOnly<bool> g_debug_draw_stats("debug/@draw_stats", false);
// Read by ObjRenderer.
ConfigValueReadOnly<bool> g_debug_draw_titles_keys("debug/@draw_titles_keys", false);
// Read by game desktop, scene drawing.
ConfigValueReadOnly<std::string> g_debug_fps_out_pos("debug/@fps_out_pos", "0;0");
// Read by object fire drawer (ObjFireDrawer).
ConfigValueReadOnly<bool> g_debug_obj_fire_drawer_debug_out("debug/@obj_fire_drawer_debug_out",
                                                            false);
// Read by object fire drawer (ObjFireDrawer).
ConfigValueReadOnly<bool>
    g_debug_obj_fire_drawer_disable_fire_draw("debug/@obj_fire_drawer_disable_fire_draw", false);
// Read by level-action runner.
ConfigValueReadOnly<bool> g_debug_play_all_game_actions("debug/@play_all_game_actions", false);
// Read by no unit; declared by level screen (GameScreen).
ConfigValueReadOnly<bool> g_debug_skip_checking_playlists("debug/@skip_checking_playlists", false);
// Read by no unit; declared by task-list panel (TaskListInterface).
ConfigValueReadOnly<bool>
    g_debug_skip_checking_task_element_image_fit("debug/@skip_checking_task_element_image_fit",
                                                 false);
// Read by level-action runner.
ConfigValueReadOnly<bool> g_debug_skip_dialogs("debug/@skip_dialogs", false);
// Read by level-action runner.
ConfigValueReadOnly<bool> g_debug_skip_level_game_actions("debug/@skip_level_game_actions", false);
// Read by level-action runner.
ConfigValueReadOnly<std::string> g_debug_start_level_id("debug/@start_level_id", "");
// Read by task-list element (TaskElementInterface).
ConfigValueReadOnly<bool>
    g_debug_task_list_elements_titles_editing("debug/@task_list_elements_titles_editing", false);
// Read by tutor manager.
ConfigValueReadOnly<bool> g_debug_tutor_disable("debug/@tutor_disable", false);
// Read by the open-object star emitter.
ConfigValueReadOnly<float> g_effect_open_obj_friction("effect_open_obj/@friction", 0.0f);
// Read by the open-object star emitter.
ConfigValueReadOnly<float> g_effect_open_obj_gravitation("effect_open_obj/@gravitation", 0.0f);
// Read by the open-object star emitter.
ConfigValueReadOnly<float> g_effect_open_obj_speed_dispersion("effect_open_obj/@speed_dispersion",
                                                              0.4f);
// Read by the open-object star emitter.
ConfigValueReadOnly<float>
    g_effect_open_obj_star_inside_life_time("effect_open_obj/@star_inside_life_time", 1.0f);
// Read by the open-object star emitter.
ConfigValueReadOnly<float> g_effect_open_obj_star_inside_life_time_dispersion(
    "effect_open_obj/@star_inside_life_time_dispersion", 0.1f);
// Read by the open-object star emitter.
ConfigValueReadOnly<float>
    g_effect_open_obj_star_inside_scale_dispersion("effect_open_obj/@star_inside_scale_dispersion",
                                                   0.1f);
// Read by the open-object star emitter.
ConfigValueReadOnly<float> g_effect_open_obj_star_life_time("effect_open_obj/@star_life_time",
                                                            1.0f);
// Read by the open-object star emitter.
ConfigValueReadOnly<float>
    g_effect_open_obj_star_life_time_dispersion("effect_open_obj/@star_life_time_dispersion", 0.1f);
// Read by the open-object star emitter.
ConfigValueReadOnly<float>
    g_effect_open_obj_star_scale_dispersion("effect_open_obj/@star_scale_dispersion", 0.1f);
// Read by the open-object star emitter.
ConfigValueReadOnly<float> g_effect_open_obj_star_speed("effect_open_obj/@star_speed", 50.0f);
// Read by the open-object star emitter.
ConfigValueReadOnly<float>
    g_effect_open_obj_stars_contour_time_creation("effect_open_obj/@stars_contour_time_creation",
                                                  0.0f);
// Read by the open-object star emitter.
ConfigValueReadOnly<float> g_effect_open_obj_stars_inside_rate("effect_open_obj/@stars_inside_rate",
                                                               0.01f);
// Read by the open-object star emitter.
ConfigValueReadOnly<float>
    g_effect_open_obj_stars_inside_time_creation("effect_open_obj/@stars_inside_time_creation",
                                                 0.0f);
// Read by the open-object star emitter.
ConfigValueReadOnly<float> g_effect_open_obj_stars_interval("effect_open_obj/@stars_interval",
                                                            1.0f);
// Read by the open-object star emitter.
ConfigValueReadOnly<unsigned int> g_effect_open_obj_stars_num_max("effect_open_obj/@stars_num_max",
                                                                  200u);
// Read by ObjDisappearanceByContourAndAlphaRenderer; declared by the unit of the take-object and
// trophy star emitters.
ConfigValueReadOnly<float> g_effect_take_obj_alpha_speed("effect_take_obj/@alpha_speed", 255.0f);
// Read by take-object and trophy star emitters; declared by
// ObjDisappearanceByContourAndAlphaRenderer.
ConfigValueReadOnly<float> g_effect_take_obj_star_life_time("effect_take_obj/@star_life_time",
                                                            1.0f);
// Read by take-object and trophy star emitters; declared by
// ObjDisappearanceByContourAndAlphaRenderer.
ConfigValueReadOnly<float> g_effect_take_obj_stars_interval("effect_take_obj/@stars_interval",
                                                            1.0f);
// Read by take-object and trophy star emitters; declared by
// ObjDisappearanceByContourAndAlphaRenderer.
ConfigValueReadOnly<unsigned int> g_effect_take_obj_stars_num_max("effect_take_obj/@stars_num_max",
                                                                  200u);
// Read by no unit; declared by TipStarsByContourRenderer.
ConfigValueReadOnly<float> g_effect_tip_speed_dispersion("effect_tip/@speed_dispersion", 0.4f);
// Read by tip star emitter.
ConfigValueReadOnly<float> g_effect_tip_star_life_time("effect_tip/@star_life_time", 1.0f);
// Read by no unit; declared by TipStarsByContourRenderer.
ConfigValueReadOnly<float> g_effect_tip_star_speed("effect_tip/@star_speed", 50.0f);
// Read by tip star emitter.
ConfigValueReadOnly<float> g_effect_tip_stars_interval("effect_tip/@stars_interval", 1.0f);
// Read by tip star emitter.
ConfigValueReadOnly<unsigned int> g_effect_tip_stars_num_max("effect_tip/@stars_num_max", 200u);
// Read by no unit; declared by FairyRenderer.
ConfigValueReadOnly<unsigned int> g_fairy_alpha_threshold("fairy/@alpha_threshold", 100u);
// Read by FairyRenderer.
ConfigValueReadOnly<float> g_fairy_disappear_interval_max("fairy/@disappear_interval_max", 30.0f);
// Read by FairyRenderer.
ConfigValueReadOnly<float> g_fairy_disappear_interval_min("fairy/@disappear_interval_min", 20.0f);
// Read by FairyRenderer.
ConfigValueReadOnly<float> g_fairy_tip_progress_inc("fairy/@tip_progress_inc", 0.25f);
// Read by no unit; declared by game desktop, in-game part.
ConfigValueReadOnly<float> g_game_foul_dtime("game/@foul_dtime", 30.0f);
// Read by GhostRenderer.
ConfigValueReadOnly<unsigned int> g_game_ghost_alpha_threshold("game/@ghost_alpha_threshold", 100u);
// Read by GhostRenderer.
ConfigValueReadOnly<float> g_game_ghost_click_damage("game/@ghost_click_damage", 0.1001f);
// Read by GhostRenderer.
ConfigValueReadOnly<float> g_game_ghost_damage_speed_k_max("game/@ghost_damage__speed_k_max", 2.0f);
// Read by GhostRenderer.
ConfigValueReadOnly<float> g_game_ghost_damage_time_accel("game/@ghost_damage__time_accel", 0.5f);
// Read by GhostRenderer.
ConfigValueReadOnly<float>
    g_game_ghost_damage_time_speed_k_max("game/@ghost_damage__time_speed_k_max", 1.0f);
// Read by ghost penalty (Ghost).
ConfigValueReadOnly<float> g_game_ghost_disappearing_time("game/@ghost_disappearing_time", 1.0f);
// Read by GhostRenderer.
ConfigValueReadOnly<float> g_game_ghost_time_k("game/@ghost_time_k", 3.0f);
// Read by HUD (Interface).
ConfigValueReadOnly<float> g_game_interface_clock_speed_max("game_interface/@clock_speed_max",
                                                            5.0f);

// The log channels of the level gui's units, one each, named after the unit's class: each unit
// takes its channel over as it comes to write to it.
const LogChannel k_level_gui_log_channels[] = {
    {"Game.ObjDrawer", 4, 0},
    {"Game.CompoundOutPartDrawer", 4, 0},
    {"Game::ObjFireDrawer", 4, 0},
    {"Game::ObjLightSourceDrawer", 4, 0},
    {"Game::ObjInterface", 4, 0},
    {"Game::ObjInterfaceByObj", 4, 0},
    {"Game::ObjInterfaceByPlace", 4, 0},
    {"Game.PresentationDrawer", 4, 0},
    {"Game.PresentationDrawerA3D", 4, 0},
    {"Game.PresentationDrawerCompound", 4, 0},
    {"Game.PresentationDrawerCyclic", 4, 0},
    {"Game.PresentationDrawerImage", 4, 0},
    {"Game.PresentationDrawerImageByMask", 4, 0},
    {"Game.PresentationDrawerRain", 4, 0},
    {"Game::GameInterface", 4, 0},
    {"Fortin.DisappearanceByBrushRenderer", 4, 0},
    {"Fortin.ObjDisappearanceBasicRenderer", 4, 0},
    {"Fortin.ObjDisappearanceByBrushWithContourRenderer", 4, 0},
    {"Game::CompoundObjItemsRenderer", 4, 0},
    {"Game::TaskElementGroupElementsRenderer", 4, 0},
    {"Game::TaskPlaceObjectRenderer", 4, 0},
    {"Fortin.TipLoupeRenderer", 4, 0},
    {"Fortin.AnimationRenderer", 4, 0},
    {"Fortin.BrushRenderer", 4, 0},
    {"Game::ObjRenderer", 4, 0},
    {"Fortin.PersonRenderer", 4, 0},
    {"Fortin.PlaceRenderer", 4, 0},
};

} // namespace

} // namespace zorva::game::gui

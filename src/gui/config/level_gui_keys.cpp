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
// object fire drawer (ObjFireDrawer); PresentationDrawerA3D.
ConfigValueReadOnly<std::string> g_data_objects_images_folder("data/@objects_images_folder",
                                                              "data\\Gui\\Objects");
// Read by bonus-task panel (BonusTaskInterface); task-list panel (TaskListInterface).
ConfigValueReadOnly<bool>
    g_debug_complete_task_element_by_click("debug/@complete_task_element_by_click", false);
// Read by task-list panel (TaskListInterface); brush push-screen transition
// (BrushPushScreenEffect); game desktop, scene drawing; cursor take-away and blot penalties;
// object light-source drawer (ObjLightSourceDrawer);
// PresentationDrawerA3D;
// declared by task-list element (TaskElementInterface); renderer bases; SetCompoundPartRenderer.
ConfigValueReadOnly<bool> g_debug_debug_out("debug/@debug_out", false);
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
// Read by no unit; declared by level screen (GameScreen).
ConfigValueReadOnly<bool> g_debug_skip_checking_playlists("debug/@skip_checking_playlists", false);
// Read by no unit; declared by task-list panel (TaskListInterface).
ConfigValueReadOnly<bool>
    g_debug_skip_checking_task_element_image_fit("debug/@skip_checking_task_element_image_fit",
                                                 false);
// Read by task-list element (TaskElementInterface).
ConfigValueReadOnly<bool>
    g_debug_task_list_elements_titles_editing("debug/@task_list_elements_titles_editing", false);
// Read by tutor manager.
ConfigValueReadOnly<bool> g_debug_tutor_disable("debug/@tutor_disable", false);
// Read by no unit; declared by game desktop, in-game part.
ConfigValueReadOnly<float> g_game_foul_dtime("game/@foul_dtime", 30.0f);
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
    {"Fortin.AnimationRenderer", 4, 0},
    {"Game::ObjRenderer", 4, 0},
};

} // namespace

} // namespace zorva::game::gui

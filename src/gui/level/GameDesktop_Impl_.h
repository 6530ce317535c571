// The private part of the level desktop: everything that lives for the level on the interface
// side, in the order the desktop builds it. The desktop's sources share it: its construction,
// frame step and level start (GameDesktop.cpp), the renderer list and the scene
// (GameDesktop_renderers.cpp) and the side the level game reaches (GameDesktop_game.cpp).
#pragma once

#include "gui/level/GameDesktop.h"

#include "Core/images/ShadowImagesCache.h"
#include "gui/dialogs/LevelCompleteScreen.h"
#include "gui/editor/EditorInterface.h"
#include "gui/effects/AmbientSoundSchedule.h"
#include "gui/effects/FoulBlot.h"
#include "gui/effects/FoulCursorTakeAway.h"
#include "gui/effects/Lighting.h"
#include "gui/level/SimpleGameCreator.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "gui/tasks/task_action_kinds.h"
#include "gui/tutor/TutorManager.h"
#include "logic/actions/GamePacketClient.h"
#include "logic/actions/action_kinds.h"
#include "logic/game/game/Game.h"
#include "logic/game/task_elements/task_element_actions.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class Font;
}
namespace zorva::lumo {
class BasicScreen;
class TextTooltip;
} // namespace zorva::lumo
namespace zorva::lumo::a3d {
class AnimationRender;
}
namespace zorva::game::logic {
struct CandleLighterObjName;
class Person;
struct TaskElementBase;
class TaskElementGroupElementsManager;
class TaskPlaceObjManager;
} // namespace zorva::game::logic
namespace zorva::game::core {
class CampaignPlayer;
class ObjsDataReader;
class Session;
} // namespace zorva::game::core
namespace zorva::game::logic {
class GameActionCreateTooltip;
class GameActionTakeObj;
class TooltipHideCallback;
} // namespace zorva::game::logic
namespace zorva::lumo {
class KeyPressEvent;
}

namespace zorva::game::gui {

class ChangeLocationManager;
class CompoundObjItemsRenderer;
class GhostRenderer;
class ObjRenderer;
class PersonRenderer;
class TaskElementGroupElementsRenderer;
class TaskPlaceObjectRenderer;
class ScreenDataBasic;
class SessionControllerBase;
class UpperControl;

// The game-action kinds the desktop sends or answers.
inline constexpr int k_desktop_free_animation = 0;
inline constexpr int k_desktop_light_source_change = 1;
inline constexpr int k_desktop_lighting_rebuild = 2;
inline constexpr int k_desktop_foul = 4;
inline constexpr int k_desktop_load_mini_game = 5;
inline constexpr int k_desktop_score_prize = 10;
inline constexpr int k_desktop_dyn_obj_unlock = 11;
inline constexpr int k_desktop_dyn_obj_change_state = 12;
inline constexpr int k_desktop_compound_obj_changed = 15;
inline constexpr int k_desktop_bad_click = 22;
inline constexpr int k_desktop_right_press = 24;
inline constexpr int k_desktop_release = 28;
inline constexpr int k_desktop_fairy = 29;
inline constexpr int k_desktop_confirm_take = 40;
inline constexpr int k_desktop_get_sender = 42;
inline constexpr int k_desktop_task_element_ready = 67;
inline constexpr int k_desktop_obj_tooltip = 70;
inline constexpr int k_desktop_level_set_up = 72;
inline constexpr int k_desktop_set_compound_part = 74;
inline constexpr int k_desktop_show_message = 79;
inline constexpr int k_desktop_level_started = 80;
inline constexpr int k_desktop_light_source_obj = 83;
// A true flag lowers the count that holds the tutorial lessons back, a false one raises it.
inline constexpr int k_desktop_block_tutor = 91;
inline constexpr int k_desktop_block_tooltips = 92;
inline constexpr int k_desktop_game_input = 93;

inline constexpr float k_never = std::numeric_limits<float>::infinity();

// The sounds of the game actions, played where the action is answered and preloaded with every
// level. The bad click and the two takes are sets of random variants.
inline constexpr const char* k_desktop_compound_obj_changed_sound =
    "data/sound/game/compound_obj_changed";
inline constexpr const char* k_desktop_light_source_changed_sound =
    "data/sound/game/light_source_changed";
inline constexpr const char* k_desktop_foul_sound = "data/sound/game/foul";
inline constexpr const char* k_desktop_take_sound = "data/sound/game/take_obj";
inline constexpr const char* k_desktop_take_to_inventory_sound =
    "data/sound/game/take_obj_to_inventory";
inline constexpr const char* k_desktop_dyn_obj_unlock_sound = "data/sound/game/dyn_obj_unlock";
inline constexpr const char* k_desktop_bad_click_sound = "data/sound/game/bad_click";
inline constexpr const char* k_desktop_hint_sound = "data/sound/game/tip";

// The desktop's box less the display's where the display spans a whole side: a display across
// the whole width cuts the top or the bottom edge that lies within its rows, then one down the
// whole height cuts the left or the right edge within its columns.
math::Box2<int> playfield_of(const math::Box2<int>& desktop, const math::Box2<int>& display);
// The score prize of an object in the group: the group's first bound plus win::rand() modulo the
// span, the second bound excluded. A group whose second bound is not above its first pays the
// first without a draw; a group the table lacks pays 0.
std::int32_t take_score_prize(const std::vector<math::Point2<int>>& groups, std::int32_t group);

struct GameDesktop::Impl_ {
    // When the next fairy comes; one per desktop.
    struct FairyScheduler {
        // Enabled unless the common skin's "menu/game/fairies-manager" says "enable" false.
        explicit FairyScheduler(GameDesktop& desktop);

        GameDesktop* m_desktop;
        bool m_enabled = true;
        float m_next_time = k_never; // game time; never while unscheduled
    };
    using BonusRow = LevelCompleteScreen::BonusRow;

    Impl_(GameDesktop& desktop, GameScreenData& screen_data);
    ~Impl_();
    Impl_(const Impl_&) = delete;
    Impl_& operator=(const Impl_&) = delete;

    // --- The frame step and the level start.
    // What calculate runs while the desktop is enabled.
    void step_();
    void fairy_step_();
    // The level's start dialog, once the level is set up and its screen pushed.
    void try_opening_dialog_();
    bool has_level_id_() const { return !m_level.level_action_id().empty(); }
    // The cursor-hide penalty: the system cursor hidden for that many seconds of game time,
    // more while it is hidden already.
    void hide_cursor_for_(float seconds);
    // While everything still lives: the autosave of a running level, the finish, the editor.
    void end_();
    void finish_();

    // --- The developers' overlay.
    struct OverlayLine {
        std::wstring text;
        int x;
        int y;
    };
    // The texts the switches turn on, where they go; the cursor speed's sample moves on.
    std::vector<OverlayLine> overlay_lines_(Lumo::Font* font, float fps, float min_fps);
    // The object shapes and boxes, in black.
    void draw_shapes_(Lumo::Graphics& g) const;

    // --- The end of the mission.
    // Every frame the level screen is on top with a mission of the state (2 completed, 3
    // failed; any other does nothing).
    void on_mission_end(int state);
    void complete_mission_();
    // The results, the bonuses, the record and the profiles, once per level.
    void record_results_();
    // Filled with the rows, the scores and the place and pushed; its continue pops it and hands
    // the level over.
    void push_level_complete_screen_();
    // Whether every listener of kind 32 lets the completion go on; asked on every frame.
    bool complete_allowed();
    // The level screen leaves the stack for the scaling screen, or what follows the level is
    // called.
    void hand_over();
    // Once, when no ghost flies any more.
    void fail_mission_();
    // The screen whose control holds the desktop, in the stack as it will be; null when none.
    const lumo::BasicScreen* own_screen_() const;

    // --- The level's saves (the player's autosave folder).
    void save_level_game(); // writes the saved level game, no running check
    bool load_level_game(); // reads it back; true when a game was loaded; no delete
    void take_restart_snapshot(const std::string& level_id);
    void restore_restart_snapshot(const std::string& level_id);
    // A saved game that did not read becomes "level_<id>.unreadable" (numbered after the first),
    // kept for the player's support; nothing reads it.
    void keep_unreadable_saved_game_();
    // The level's saved game and its blots' pictures, once the level it keeps has ended: it
    // completed or failed, or restarts.
    void delete_saved_level_game_();
    // The snapshot's player file read into the player only when it reads whole.
    static bool read_player_whole_(const std::string& path, core::CampaignPlayer& player);

    // --- The level's life cycle.
    // The renderers gone and the game reset, the start forgotten, the restart snapshot back
    // after a failed mission; the requests' use counts cleared and the screen data prepared
    // ahead released.
    void end_level();
    // Empties the renderer list, including what the departing renderers add.
    void drop_renderers_();
    // The level screen's data for a copy of the level, requested in the desktop's own set behind
    // the level loading screen, which hands it to on_level_data_loaded.
    void request_level_data_();
    // Kinds 5 and 6: a mini-game prepared ahead or run over the level.
    void on_load_mini_game_(logic::GameAction& action);
    void on_run_mini_game_(logic::GameAction& action);
    // Kinds 78 and 77: a dialog prepared ahead or shown over the level.
    void on_load_dialog_(logic::GameAction& action);
    void on_start_dialog_(logic::GameAction& action);

    // --- The level game's way in.
    // Creates the renderer of a new object by its class: a material object gets an object
    // renderer, a person, a place task and a group task theirs; anything else none.
    void on_obj_created(const std::weak_ptr<logic::Obj>& obj);
    // Drops every renderer bound to the object at that address and creates one again from the
    // last reference found; nothing when none is bound any more.
    void on_obj_recreated(logic::Obj* obj);
    // The renderers finish by themselves once their object is gone.
    void on_obj_removed(const std::weak_ptr<logic::Obj>& obj);
    // Once the level's objects exist: every object renderer takes the drawer the screen data
    // prepared for its object's current presentation and position, when there is one.
    void take_prepared_drawers(const GameScreenData& screen_data);
    // Kind 67: an entry of the display's panel has appeared; a compound-complete element whose
    // parts are drawn with it gets its items renderer.
    void on_compound_items_request(logic::GameAction& action);
    // The renderer of each class, appended to the list as it is, never finished when made; the
    // classes still to come make none yet.
    std::shared_ptr<ObjRenderer> create_obj_renderer(const std::weak_ptr<logic::MaterialObj>& obj);
    std::shared_ptr<PersonRenderer>
    create_person_renderer(const std::weak_ptr<logic::Person>& person);
    std::shared_ptr<TaskPlaceObjectRenderer>
    create_task_place_object_renderer(const std::weak_ptr<logic::TaskPlaceObjManager>& manager);
    std::shared_ptr<TaskElementGroupElementsRenderer> create_group_elements_renderer(
        const std::weak_ptr<logic::TaskElementGroupElementsManager>& manager);
    std::shared_ptr<CompoundObjItemsRenderer>
    create_compound_items_renderer(const std::shared_ptr<logic::TaskElementBase>& element);
    // Every listener of the session's sender hears the action first; then the desktop answers
    // the kinds it cares about. The desktop's own code sends through here as well.
    void on_game_action(const std::shared_ptr<logic::GameAction>& action);
    // Kind 0: a free-standing animation renderer for the payload, added to the list.
    void on_free_animation_(logic::GameAction& action);
    // The answers that other parts of the level bring; each stays as small as it is until then.
    void on_foul_(logic::GameAction& action);                // kind 4
    void on_obj_taken_(logic::GameAction& action);           // kind 9
    void on_dyn_obj_unlock_(logic::GameAction& action);      // kind 11
    void on_bad_click_(logic::GameAction& action);           // kind 22
    void on_bonus_task_complete_(logic::GameAction& action); // kind 38
    void on_bonus_task_failed_(logic::GameAction& action);   // kind 39
    void on_create_tooltip_(logic::GameAction& action);      // kind 69
    void on_set_compound_part_(logic::GameAction& action);   // kind 74
    // The reactions made whole here.
    void on_light_source_change_(logic::GameAction& action);  // kind 1
    void on_lighting_rebuild_();                              // kind 2
    void on_dyn_obj_change_state_(logic::GameAction& action); // kind 12
    void on_obj_tooltip_(logic::GameAction& action);          // kind 70
    void on_obj_placed_(logic::GameAction& action);           // kind 75
    void on_show_message_(logic::GameAction& action);         // kind 79
    void on_light_source_obj_(logic::GameAction& action);     // kind 83

    // --- The input of the scene.
    // A left press into the level game: kind 23, the ghosts, kind 25, the display's click
    // test, kind 27 and the game's click.
    void on_game_click();
    // Presses in edit mode: the editor's own handling first, else a selection, or the dynamic
    // objects under the mouse handed over.
    void on_editor_select_press();
    void on_editor_context_press();
    // The key table; true when the press is handled.
    bool on_key_press_(const lumo::KeyPressEvent& key);
    // Out of edit mode or into it, with the panel, the object data and the game's mode.
    void toggle_edit_mode_();
    // The language texts written, then the box that says how it went.
    void save_texts_();

    // --- Taking an object.
    // The flight to the object's task element, or else the disappearances the common skin
    // turns on; nothing for an object without renderer or picture.
    void start_take_effect(const logic::GameActionTakeObj& payload);

    // --- The per-frame steps, in the order the step calls them.
    // The members below back to their starting values, at every level set-up.
    void reset_frame_steps();
    void measure_cursor_speed(float dt);
    void update_need_item_hint();
    void update_scrolling(bool running, float dt);
    void update_cursor(bool running);
    // The application's cursor from before the desktop chose cursors, when one was saved.
    void reset_cursor();
    void drop_need_item_hint_();

    // --- The scene.
    struct DrawItem {
        std::int32_t layer;
        std::int32_t order;
        std::shared_ptr<BasicGameRenderer> renderer;
    };
    // One step of a scene's drawing, in the order the scene takes them.
    struct SceneStep {
        enum Kind {
            k_lighting,  // the level lighting
            k_interface, // the heads-up display
            k_darkening, // black over the desktop, behind the window object
            k_renderer,  // drawn by the scene
            k_upper,     // left to the upper control
        };
        Kind kind;
        std::shared_ptr<BasicGameRenderer> renderer; // for the last two
    };
    // The renderers the scene draws now, sorted stably: larger layers first, then smaller
    // orders, equal keys in list order.
    std::vector<DrawItem> draw_items_() const;
    // Where the lighting, the display and the darkening come among the renderers.
    std::vector<SceneStep> scene_steps_(bool with_lighting) const;
    // Black over the desktop at "draw/@dyn_obj_in_separate_window__dark_alpha".
    void draw_darkening_(Lumo::Graphics& g) const;

    GameDesktop* m_desktop; // the owner
    ScreenSystem* m_screen_system;
    const std::shared_ptr<SessionControllerBase>& m_session_controller; // the system's
    core::Session* m_session;
    std::shared_ptr<logic::ObjsDataManager> m_objs_data_manager; // empty until set up
    std::shared_ptr<core::ObjsDataReader> m_objs_data_reader;
    logic::GamePacketClient m_packet_client;
    std::unique_ptr<ScreenDataRequests> m_screen_data_requests;
    std::shared_ptr<Interface> m_interface;    // only for a level with a level id
    std::unique_ptr<EditorInterface> m_editor; // only with "debug/@cheating"
    EditorDialogLibrary m_editor_dialog;       // empty until the editor is bound
    Callback m_on_menu;
    Callback m_on_pause;
    bool m_level_started = false;
    float m_level_start_time = 0.0f; // game seconds
    bool m_locked_by_deactivation = false;
    logic::Game m_game;
    // The renderers holding game input off; outlives the renderer list, whose ghosts let go of
    // it as they go.
    std::int32_t m_game_input_holders = 0;
    float m_last_draw_time = -k_never; // game time of the previous draw
    SimpleGameCreator m_game_creator;
    Renderers m_renderers;                                           // in insertion order
    std::vector<std::weak_ptr<BasicGameRenderer>> m_upper_renderers; // of the last scene
    std::list<std::weak_ptr<GhostRenderer>> m_ghost_renderers;       // since the level was set up
    std::weak_ptr<CoinsDrawerRenderer> m_coins_drawer;               // the last one added
    Callback m_on_level_complete;
    Callback m_on_level_failed;
    Callback m_on_level_finished;
    // The four callbacks of the screen data as it gave them, for the restart's data.
    struct DataCallbacks {
        Callback on_level_complete;
        Callback on_level_failed;
        Callback on_level_finished;
        Callback on_campaign;
    } m_data_callbacks;
    bool m_opening_dialog_pending = false; // set by the level set-up
    bool m_pushed = false;                 // the level screen has been pushed
    Lighting m_lighting;
    LevelPathInfo m_level;
    bool m_pending_cursor = false;
    int m_pending_cursor_index = -1;
    bool m_game_input_enabled = true;
    bool m_complete_screen_shown = false;
    bool m_complete_dialog_started = false;
    bool m_failure_handled = false;
    bool m_results_recorded = false;
    bool m_locked_for_completion = false;
    std::vector<BonusRow> m_bonus_rows;
    std::int32_t m_score_before_bonuses = 0;
    std::int32_t m_results_place = 0;
    std::shared_ptr<lumo::a3d::AnimationRender> m_complete_effect;
    TutorManager m_tutor_manager;
    std::int32_t m_tutor_block_count = 0; // lessons wait while it is positive
    AmbientSoundSchedule m_ambient_sounds;
    float m_time_stamps[2] = {-k_never, -k_never}; // game times the renderers stamp
    core::ShadowImagesCache m_images_cache;
    FairyScheduler m_fairies;
    float m_cursor_hidden_until = k_never; // game time the hidden system cursor comes back
    FoulBlot m_foul_blot;
    FoulCursorTakeAway m_foul_cursor_take_away;
    std::shared_ptr<ChangeLocationManager> m_change_location_manager; // with a level id only
    // Prepared ahead by kinds 5 and 78 with their keep flag, in the application's requests.
    std::vector<std::shared_ptr<ScreenDataBasic>> m_preloaded_screen_data;
    float m_last_dialog_end_time = -k_never; // game time the last dialog over the level closed
    bool m_fresh_start = false;              // the level was set up without a saved game
    bool m_restore_on_end = false; // the mission failed: the snapshot returns when the level ends
    // Lives as long as the desktop: the screens over the level hold it weakly.
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
    std::shared_ptr<UpperControl> m_upper_control;

    // The frame steps' own.
    bool m_scroll_left_key = false; // the arrow keys held
    bool m_scroll_right_key = false;
    bool m_camera_moving = false;            // a camera move of the tip is pending
    float m_camera_remaining = 0.0f;         // of that move, pixels, signed
    float m_cursor_speed = 0.0f;             // pixels per second of game time
    math::Point2<int> m_last_mouse_position; // at the previous measurement
    std::string m_unknown_cursor;            // the cursor id last found missing, reported once
    int m_saved_cursor_id = 0; // the application's cursor before the desktop chose one
    bool m_cursor_saved = false;
    float m_last_ghost_kick_time = -k_never;             // game time
    std::shared_ptr<lumo::TextTooltip> m_need_item_hint; // a child of the desktop while shown
    std::shared_ptr<const logic::CandleLighterObjName> m_candle_names; // of this level
    bool m_candle_names_asked = false;
    std::int32_t m_tooltip_block_count = 0; // tooltip renderers hide while it is positive
    bool m_active = false;                  // the level screen is the active one
    // The tests' view of the targets each hint was asked for, before it shows them.
    std::function<void(const std::vector<logic::TaskElementAction>&)> m_on_use_hint;
    bool m_forced_completion = false; // the developer's key completed the mission
    // The tests' view of the take effects asked for, by the effect's name.
    std::function<void(const std::string&)> m_on_take_effect;
};

// The tests' way to the private part.
struct GameDesktopTestAccess {
    static GameDesktop::Impl_& impl(GameDesktop& desktop) { return *desktop.m; }
};

} // namespace zorva::game::gui

// The private part of the level desktop: everything that lives for the level on the interface
// side, in the order the desktop builds it, with the concerns it owns and wires (desktop/: the
// renderer list, the fouls, the saves, the mission's end and the input). Only the desktop's own
// sources include it: its construction, frame step and level start (GameDesktop.cpp), the scene
// (GameDesktop_draw.cpp), the side the level game reaches (GameDesktop_game.cpp) and the other
// GameDesktop_*.cpp; the tests reach it through GameDesktopTestAccess.
#pragma once

#include "gui/level/GameDesktop.h"

#include "Core/images/ShadowImagesCache.h"
#include "gui/editor/EditorDialogLibrary.h"
#include "gui/editor/EditorInterface.h"
#include "gui/effects/AmbientSoundSchedule.h"
#include "gui/effects/Lighting.h"
#include "gui/level/GameDesktop_take.h"
#include "gui/level/SimpleGameCreator.h"
#include "gui/level/desktop/DesktopFouls.h"
#include "gui/level/desktop/DesktopInput.h"
#include "gui/level/desktop/DesktopMission.h"
#include "gui/level/desktop/DesktopRenderers.h"
#include "gui/level/desktop/DesktopSaves.h"
#include "gui/level/desktop/game_time.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "gui/tutor/TutorManager.h"
#include "logic/actions/GamePacketClient.h"
#include "logic/actions/action_kinds.h"
#include "logic/game/game/Game.h"
#include "logic/game/task_elements/task_element_actions.h"

#include <cstdint>
#include <functional>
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
namespace zorva::game::logic {
struct CandleLighterObjName;
}
namespace zorva::game::core {
class ObjsDataReader;
class Session;
} // namespace zorva::game::core
namespace zorva::game::logic {
class GameActionCreateTooltip;
class GameActionTakeObj;
class TooltipHideCallback;
} // namespace zorva::game::logic

namespace zorva::game::gui {

class ChangeLocationManager;
class ScreenDataBasic;
class SessionControllerBase;
class UpperControl;

// The desktop's box less the display's where the display spans a whole side: a display across
// the whole width cuts the top or the bottom edge that lies within its rows, then one down the
// whole height cuts the left or the right edge within its columns.
math::Box2<int> playfield_of(const math::Box2<int>& desktop, const math::Box2<int>& display);

struct GameDesktop::Impl_ {
    // When the next fairy comes; one per desktop.
    struct FairyScheduler {
        // Enabled unless the common skin's "menu/game/fairies-manager" says "enable" false.
        explicit FairyScheduler(GameDesktop& desktop);

        GameDesktop* m_desktop;
        bool m_enabled = true;
        float m_next_time = k_never; // game time; never while unscheduled
    };
    using BonusRow = DesktopMission::BonusRow;

    // The sounds of the game actions, played where the action is answered (the path in that
    // unit) and preloaded with every level. The two takes are sets of random variants.
    static const char* const k_compound_obj_changed_sound; // GameDesktop_actions.cpp
    static const char* const k_light_source_changed_sound;
    static const char* const k_dyn_obj_unlock_sound;
    static const char* const k_take_sound; // GameDesktop_take.cpp
    static const char* const k_take_to_inventory_sound;
    static const char* const k_hint_sound; // GameDesktop_hint.cpp

    Impl_(GameDesktop& desktop, GameScreenData& screen_data);
    ~Impl_();
    Impl_(const Impl_&) = delete;
    Impl_& operator=(const Impl_&) = delete;

    // --- The frame step and the level start.
    // What calculate runs while the desktop is enabled.
    void step_();
    void fairy_step_();
    bool bad_click_counts_() const;
    // The level's start dialog, once the level is set up and its screen pushed.
    void try_opening_dialog_();
    bool has_level_id_() const { return !m_level.level_action_id().empty(); }
    // The fouls' cursor-hide penalty.
    void hide_cursor_for_(float seconds) { m_fouls.hide_cursor_for(seconds); }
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

    // --- The scene: the renderer list's steps, by their names here.
    using SceneStep = DesktopRenderers::SceneStep;
    std::vector<SceneStep> scene_steps_(bool with_lighting) const {
        return m_renderer_list.scene_steps(with_lighting);
    }

    // The screen whose control holds the desktop, in the stack as it will be; null when none.
    const lumo::BasicScreen* own_screen_() const { return m_mission.own_screen(); }

    // --- The level's saves (the player's autosave folder).
    // Those of the saves concern, by their names here.
    void save_level_game() { m_saves.save_level_game(); }
    bool load_level_game() { return m_saves.load_level_game(); }
    void take_restart_snapshot(const std::string& level_id) {
        m_saves.take_restart_snapshot(level_id);
    }
    void restore_restart_snapshot(const std::string& level_id) {
        m_saves.restore_restart_snapshot(level_id);
    }

    // --- The level's life cycle.
    // The renderers gone and the game reset, the start forgotten, the restart snapshot back
    // after a failed mission; the requests' use counts cleared and the screen data prepared
    // ahead released.
    void end_level();
    // The level screen's data for a copy of the level, requested in the desktop's own set behind
    // the level loading screen, which hands it to on_level_data_loaded.
    void request_level_data_();
    // k_load_mini_game and k_run_mini_game: a mini-game prepared ahead or run over the level.
    void on_load_mini_game_(logic::GameAction& action);
    void on_run_mini_game_(logic::GameAction& action);
    // k_load_dialog and k_start_dialog: a dialog prepared ahead or shown over the level.
    void on_load_dialog_(logic::GameAction& action);
    void on_start_dialog_(logic::GameAction& action);

    // --- The level game's way in.
    // The renderer list's, by their names here.
    void on_obj_created(const std::weak_ptr<logic::Obj>& obj) {
        m_renderer_list.on_obj_created(obj);
    }
    void on_obj_recreated(logic::Obj* obj) { m_renderer_list.on_obj_recreated(obj); }
    // Every listener of the session's sender hears the action first; then the desktop answers
    // the kinds it cares about. The desktop's own code sends through here as well.
    void on_game_action(const std::shared_ptr<logic::GameAction>& action);
    // k_obj_animation: a free-standing animation renderer for the payload, added to the list.
    void on_free_animation_(logic::GameAction& action);
    // The answers that other parts of the level bring; each stays as small as it is until then.
    void on_obj_taken_(logic::GameAction& action);         // k_take_obj
    void on_dyn_obj_unlock_(logic::GameAction& action);    // k_dyn_obj_unlock
    void on_create_tooltip_(logic::GameAction& action);    // k_create_tooltip
    void on_set_compound_part_(logic::GameAction& action); // k_set_compound_part
    // The reactions made whole here.
    void on_light_source_change_(logic::GameAction& action);  // k_light_source_change
    void on_lighting_rebuild_();                              // k_level_objs_created
    void on_dyn_obj_change_state_(logic::GameAction& action); // k_dyn_obj_change_state
    void on_obj_tooltip_(logic::GameAction& action);          // k_obj_tooltip
    void on_obj_placed_(logic::GameAction& action);           // k_obj_placed
    void on_show_message_(logic::GameAction& action);         // k_show_message
    void on_light_source_obj_(logic::GameAction& action);     // k_obj_state_set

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
    bool m_level_started = false;
    float m_level_start_time = 0.0f; // game seconds
    bool m_locked_by_deactivation = false;
    logic::Game m_game;
    // The renderers holding game input off; outlives the renderer list, whose ghosts let go of
    // it as they go.
    std::int32_t m_game_input_holders = 0;
    float m_last_draw_time = -k_never; // game time of the previous draw
    SimpleGameCreator m_game_creator;
    DesktopRenderers m_renderer_list;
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
    TutorManager m_tutor_manager;
    std::int32_t m_tutor_block_count = 0; // lessons wait while it is positive
    AmbientSoundSchedule m_ambient_sounds;
    float m_time_stamps[2] = {-k_never, -k_never}; // game times the renderers stamp
    core::ShadowImagesCache m_images_cache;
    FairyScheduler m_fairies;
    DesktopFouls m_fouls;
    DesktopSaves m_saves;
    DesktopMission m_mission;
    DesktopInput m_input;
    std::shared_ptr<ChangeLocationManager> m_change_location_manager; // with a level id only
    // Prepared ahead by k_load_mini_game and k_load_dialog with their keep flag, in the
    // application's requests.
    std::vector<std::shared_ptr<ScreenDataBasic>> m_preloaded_screen_data;
    float m_last_dialog_end_time = -k_never; // game time the last dialog over the level closed
    // Lives as long as the desktop: the screens over the level hold it weakly.
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
    std::shared_ptr<UpperControl> m_upper_control;

    // The frame steps' own.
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
    // The tests' view of the take effects asked for, by the effect's name.
    std::function<void(const std::string&)> m_on_take_effect;

    // The tests' names for the concerns' state.
    Renderers& m_renderers = m_renderer_list.renderers();
    DesktopRenderers::UpperRenderers& m_upper_renderers = m_renderer_list.upper_renderers();
    DesktopRenderers::Ghosts& m_ghost_renderers = m_renderer_list.ghosts();
    FoulBlot& m_foul_blot = m_fouls.blot();
    FoulCursorTakeAway& m_foul_cursor_take_away = m_fouls.cursor_take_away();
    float& m_cursor_hidden_until = m_fouls.cursor_hidden_until();
    bool& m_fresh_start = m_saves.fresh_start();
    bool& m_failure_handled = m_mission.failure_handled();
    bool& m_results_recorded = m_mission.results_recorded();
    bool& m_locked_for_completion = m_mission.locked_for_completion();
    std::vector<BonusRow>& m_bonus_rows = m_mission.bonus_rows();
    std::int32_t& m_score_before_bonuses = m_mission.score_before_bonuses();
    std::int32_t& m_results_place = m_mission.results_place();
    bool& m_scroll_left_key = m_input.scroll_left_key_state();
    bool& m_scroll_right_key = m_input.scroll_right_key_state();
    bool& m_forced_completion = m_input.forced_completion();
};

// The tests' way to the private part.
struct GameDesktopTestAccess {
    static GameDesktop::Impl_& impl(GameDesktop& desktop) { return *desktop.m; }
};

} // namespace zorva::game::gui

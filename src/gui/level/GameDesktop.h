// The playing field of one hidden-object level: the control the level screen installs, built from
// the level's prepared screen data. It owns, for the level's duration, the level game, the
// heads-up display, the level's images cache, the renderers that draw the scene, the lighting,
// the ambient sounds, the tutor, the penalties, the fairy and the control drawn above
// everything. Every game action of the level game arrives at on_game_action and is broadcast to
// the session's listeners before the desktop answers it. Main thread only.
#pragma once

#include "lumo/controls/Control.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <vector>

namespace Lumo {
class Graphics;
class MemoryImage;
} // namespace Lumo
namespace zorva {
class BasicStrDup;
}
namespace zorva::game::core {
class ObjsDataReader;
class Session;
class ShadowImagesCache;
} // namespace zorva::game::core
namespace zorva::game::lib {
class ImagesCache;
}
namespace zorva::game::logic {
class Game;
class GameAction;
class MaterialObj;
class Obj;
class ObjsDataManager;
class Shape;
struct TaskElementAction;
} // namespace zorva::game::logic

namespace zorva::game::gui {

class BasicGameRenderer;
class CoinsDrawerRenderer;
class EditorDialogLibrary;
class EditorInterface;
class GameScreenData;
class Interface;
class Lighting;
class LevelPathInfo;
class ScreenDataRequests;
class ScreenSystem;

class GameDesktop : public lumo::Control {
public:
    struct Impl_;
    using Renderers = std::list<std::shared_ptr<BasicGameRenderer>>;
    using Callback = std::function<void()>;

    // Joins the parent (none for null) once it is built; the screen data's screen system and
    // level are kept, its level objects are taken by set_up_level.
    GameDesktop(lumo::Control* parent, GameScreenData& screen_data);
    ~GameDesktop() override;

    // Pointer, buttons, wheel, characters and keys.
    bool accepts(const lumo::events::Event& event) override;
    // A press on the scene is a click of the level game while it runs.
    bool handle(const lumo::events::Event& event) override;

protected:
    // The scene while enabled, nothing while disabled; then the previous-draw time becomes the
    // game time.
    void on_draw(Lumo::Graphics& g) override;

public:
    // --- The level's parts.
    ScreenSystem& screen_system_of() const;
    core::Session& session_of() const;
    std::shared_ptr<logic::ObjsDataManager>& objs_data_manager();
    // The level's reader, or the session's while the level has none.
    core::ObjsDataReader& objs_data_reader();
    core::ShadowImagesCache& images_cache();
    ScreenDataRequests& screen_data_requests();
    logic::Game& game();
    const logic::Game& game() const;
    bool game_locked() const;
    float game_time() const;
    // The heads-up display; null for a level outside the campaign.
    Interface* interface() const;
    // Only while "debug/@cheating" was on when the desktop was built.
    EditorInterface* editor() const;
    // The bridge to the editor's dialog, loaded on its first show.
    EditorDialogLibrary& editor_dialog();
    Lighting& lighting();
    // The level action id's pooled text; empty for a level outside the campaign.
    const BasicStrDup& level_id() const;
    const LevelPathInfo& level_path_info() const;
    // The level id is not empty.
    bool has_level() const;
    // A level of the campaign, not in the level editor's mode.
    bool is_playing_level() const;
    bool level_started() const;
    // Pixels per second of game time, smoothed; for the debug overlay.
    float cursor_speed() const;
    // The topmost object of the scene whose pixel lies under the mouse; empty for none.
    std::shared_ptr<logic::MaterialObj> obj_under_cursor() const;
    // While the blocking counters stand at 0 or below.
    bool tooltips_allowed() const;
    bool tutor_allowed() const;
    // Set while the level screen is the active one; the twin cursor draws only then.
    bool is_active() const;
    // From a ghost renderer hit by a click: the kick cursor shows for "game/@ghost_kick_time".
    void note_ghost_kick();

    // Clicks on the scene need it; penalties, tips and the completion effect switch it off.
    // On while the switch is on and no renderer holds it off.
    bool game_input_enabled() const;
    void set_game_input_enabled(bool enabled);
    // Each holder keeps game input off until it releases it; the switch stays as it was.
    void hold_game_input_off();
    void release_game_input_off();
    void lock_game();
    void unlock_game();
    // Whether a ghost of the wrong-click penalty still flies.
    bool has_ghost() const;

    // --- The level screen's callbacks. The menu's and the leave button's go to the display too.
    void set_on_menu(Callback on_menu);
    void set_on_pause(Callback on_pause);
    void set_on_level_complete(Callback on_level_complete);
    void set_on_level_failed(Callback on_level_failed);
    void set_on_level_finished(Callback on_level_finished);
    // The display's leave button, which writes the autosave of a running level first; nothing
    // without a display.
    void set_hud_leave_callback(Callback on_leave);

    // --- Geometry and time.
    // The desktop's box less the display's where the display spans a whole side.
    math::Box2<int> playfield_rect() const;
    // The desktop's position and size as a box.
    math::Box2<int> rect() const;
    // Keeps the game time for the renderers.
    void stamp_game_time();

    // --- The level's course.
    // Hands the prepared data's updates of object records to the session's records
    // (GameScreenData::rejoin_level_objs), takes the level objects of the data, creates the
    // level game and starts the level.
    void set_up_level(GameScreenData& screen_data);
    // The loading screen's completion: the data's request leaves the desktop's set, then the
    // level is set up from it.
    void on_level_data_loaded(GameScreenData& screen_data);
    // The sounds the common skin names for every level to load ahead (the flights' start
    // sounds), none without a common skin; on the main thread, which reads the skin.
    static std::vector<std::string> skin_sounds_to_preload();
    // What every level's screen data loads ahead for the desktop: the sounds of the game
    // actions and the skin's sounds read for it, into the data's cache. On the preparing
    // thread, which reads no skin setting.
    static void preload_sounds(lib::ImagesCache& cache,
                               const std::vector<std::string>& skin_sounds);
    // Another level behind the level loading screen; nothing for the level shown.
    void change_level(const LevelPathInfo& level);
    // Called by set_up_level when it ends.
    void start_level();
    // The per-frame step, from the level screen.
    void calculate();
    // Whether the desktop's screen is the top of the stack once the queued commands have run.
    bool is_top_screen() const;
    void on_screen_activated();
    void on_screen_deactivated();
    void on_screen_popped();
    void on_screen_pushed();
    // The game cleared, the start forgotten, the requests cancelled, the resources released.
    void finish();
    // The level ends, the player's state comes back from the restart snapshot, and the level
    // is set up again on this desktop from fresh screen data behind the level loading screen;
    // the screens over the level screen leave the stack first.
    void restart_level();
    // After the completion: the level screen leaves the stack and the level-finished callback
    // runs.
    void hand_over();

    // --- The level game's way in.
    // Broadcast to the session's listeners first, then answered.
    void on_game_action(const std::shared_ptr<logic::GameAction>& action);
    // An action of the kind without payload, through on_game_action; for the level editor.
    void send_game_action(int kind);
    // The hit shape of an object: its renderer's. An object without one raises.
    std::shared_ptr<logic::Shape> obj_shape_function(const logic::MaterialObj& obj) const;

    // --- The display's hint and leave buttons.
    // The leave button's part, before its callback: the autosave of a running level.
    void campaign_request();
    // The hint not ready yet: a tooltip at the mouse, sent as k_create_tooltip.
    void show_tip_tooltip();
    // The targets the level game named for a hint, shown.
    void use_hint(const std::vector<logic::TaskElementAction>& task_elements);
    // A hint on each of the objects.
    void use_hint(const std::vector<std::shared_ptr<logic::MaterialObj>>& objs);
    // In list order each target's own tip, and the stars of the place that waits for a target
    // to be carried there; then the hint sound and the camera's move to the middle of the
    // targets' boxes. Nothing for an empty list; no move when no target shows a box.
    void show_hint(const std::vector<logic::TaskElementAction>& targets);
    // Writes the autosave of a level that has started and still runs.
    void save_level_game_if_running();

    // --- The renderers.
    // A renderer already finished is dropped at once; ghosts and the coins drawer are noted.
    void add_renderer(const std::shared_ptr<BasicGameRenderer>& renderer);
    // The first renderer of the list that shows the object; empty when none.
    std::shared_ptr<BasicGameRenderer> renderer_of(const logic::Obj* obj) const;
    // renderer_of for an object, empty for null.
    std::shared_ptr<BasicGameRenderer> renderer_or_empty(const logic::Obj* obj) const;
    // The list's own pointer of that renderer; empty when it is not listed.
    std::shared_ptr<BasicGameRenderer> shared_renderer(const BasicGameRenderer* renderer) const;
    // Drops the finished renderers and advances the others by dt seconds.
    void update_renderers(float dt);
    // Nothing until the level has started.
    void draw_scene(Lumo::Graphics& g, bool with_interface, bool with_lighting);
    // Drawn by the upper control: what the scene deferred, then the completion effect.
    void draw_upper(Lumo::Graphics& g);
    // The scene without the display, with the lighting, in a picture of the desktop's size.
    std::shared_ptr<Lumo::MemoryImage> snapshot();
    const Renderers& renderers() const;
    std::weak_ptr<CoinsDrawerRenderer> coins_drawer() const;

private:
    friend class SimpleGameCreator;
    friend struct GameDesktopTestAccess; // the tests' way to the members

    std::unique_ptr<Impl_> m;
};

// The mouse position of the control's screen system, in logical screen coordinates; (0, 0)
// when the control belongs to no game screen system.
math::Point2<int> mouse_position(const lumo::Control& control);
math::Point2<float> mouse_position_f(const lumo::Control& control);
// Moves the system cursor to the logical point; nothing outside a game screen system.
void set_mouse_position(const lumo::Control& control, const math::Point2<int>& point);

// The edge zones of the scene the mouse lies in.
struct ScrollZones {
    bool left = false;
    bool right = false;
};
// A zone is zone_width pixels inside the area's left or right edge; outside the area none.
ScrollZones scroll_zones_hit(const math::Box2<int>& area, const math::Point2<int>& mouse,
                             int zone_width);
// The cursor's alpha under the cursor-hiding foul: 255 without error, fading to 0 at the
// threshold and held there beyond it; a threshold of 0 or less fades at the first error.
int cursor_hide_alpha(float error, float error_for_foul);

} // namespace zorva::game::gui

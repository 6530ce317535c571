// The level desktop's input: the events of the scene in their order (keys, the mouse's moves,
// presses and releases), the road of a left press into the level game with the ghosts and the
// display served first, the level editor's presses, and the developer keys. It owns the menu's
// and the pause's callbacks, the arrow keys held for scrolling and whether the developer's key
// completed the mission. The desktop owns one and wires it. Main thread only.
#pragma once

#include <functional>
#include <memory>

namespace zorva::lumo {
class KeyPressEvent;
}
namespace zorva::lumo::events {
class Event;
}
namespace zorva::game::core {
class Session;
}
namespace zorva::game::logic {
class Game;
}

namespace zorva::game::gui {

class DesktopRenderers;
class DesktopSaves;
class EditorInterface;
class GameDesktop;
class Interface;
class ScreenSystem;

class DesktopInput {
public:
    using Callback = std::function<void()>;

    // The editor is the desktop's, empty without one; the display is null for a level outside
    // the campaign; the renderer list gives the ghosts a click may hit, the saves the developer
    // keys' save and load.
    DesktopInput(GameDesktop& desktop, ScreenSystem& screen_system, core::Session& session,
                 logic::Game& game, Interface* interface,
                 const std::unique_ptr<EditorInterface>& editor, const DesktopRenderers& renderers,
                 DesktopSaves& saves);
    DesktopInput(const DesktopInput&) = delete;
    DesktopInput& operator=(const DesktopInput&) = delete;

    // The desktop's handle: a press on the scene is a click of the level game while it runs.
    bool handle(const lumo::events::Event& event);

    // Escape calls the menu's, space the pause's.
    void set_on_menu(Callback on_menu) { m_on_menu = std::move(on_menu); }
    void set_on_pause(Callback on_pause) { m_on_pause = std::move(on_pause); }

    // The arrow keys held, which scroll the planes while the level runs.
    bool scroll_left_key() const { return m_scroll_left_key; }
    bool scroll_right_key() const { return m_scroll_right_key; }
    void release_scroll_keys();

    // The tests read these.
    bool& scroll_left_key_state() { return m_scroll_left_key; }
    bool& scroll_right_key_state() { return m_scroll_right_key; }
    bool& forced_completion() { return m_forced_completion; }

private:
    // A left press into the level game: k_scene_press, the ghosts, k_scene_click_allowed, the
    // display's click test, k_game_click and the game's click.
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

    GameDesktop* m_desktop;
    ScreenSystem* m_screen_system;
    core::Session* m_session;
    logic::Game& m_game;
    Interface* m_interface;
    const std::unique_ptr<EditorInterface>& m_editor;
    const DesktopRenderers& m_renderers;
    DesktopSaves& m_saves;
    Callback m_on_menu;
    Callback m_on_pause;
    bool m_scroll_left_key = false; // the arrow keys held
    bool m_scroll_right_key = false;
    bool m_forced_completion = false; // the developer's key completed the mission
};

} // namespace zorva::game::gui

/*
 * Gives a game screen its show effect, its music and its link to the session controller. The
 * constructors read the playlist from the common skin, and each activation marks it as waiting
 * again. The next draw hands it to the application, so the music starts when the screen is really
 * shown and not while it is being set up.
 */
#include "gui/screens/BasicScreen.h"

#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/effects/push_screen_effect.h"
#include "gui/screens/ScreenSystem.h"

#include "lumo/controls/Control.h"
#include "lumo/effects/ScreenEffect.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/log/LogChannel.h"

#include <ostream>

namespace zorva::game::gui {

BasicScreen::BasicScreen(ScreenSystem& system, const std::string& skin_path)
    : lumo::BasicScreen(system, skin_path) {
    // The derived constructor has not run yet, so the effect's creation can only rely on the part
    // of the screen that is built here.
    m_effect = create_push_screen_effect(*this, skin_path);
    read_playlist_();
}

BasicScreen::BasicScreen(ScreenSystem& system, const std::string& skin_path,
                         std::unique_ptr<lumo::Control> control)
    : lumo::BasicScreen(system, skin_path, std::move(control)) {
    m_effect = create_push_screen_effect(*this, skin_path);
    read_playlist_();
}

BasicScreen::~BasicScreen() = default;

void BasicScreen::read_playlist_() {
    const std::string& path = skin_path();
    // A screen without a skin path has nothing of its own in the skin.
    if (path.empty())
        return;
    lumo::Skin& common = lumo::skin_common();
    common.find_string_value(path, "playlist", m_playlist);
    m_playlist_random = common.attribute_exist(path, "playlist_random") &&
                        common.bool_value(path, "playlist_random", false);
    m_playlist_pending = !m_playlist.empty();
}

void BasicScreen::on_activated() {
    log_info.message("BasicScreen::on_activated(), skin_path = \"")
        << skin_path() << "\"" << std::endl;
    lumo::BasicScreen::on_activated();
    if (!m_playlist.empty())
        m_playlist_pending = true;
}

void BasicScreen::on_popped() {
    lumo::BasicScreen::on_popped();
    // Nothing sets this back, so the screen counts as popped for the rest of its life.
    m_popped = true;
}

void BasicScreen::on_screen_control_draw(Lumo::Graphics& g) {
    lumo::BasicScreen::on_screen_control_draw(g);
    if (!m_playlist_pending)
        return;
    // Cleared before the application is looked up, so without one the start is dropped until the
    // next activation and not retried at every draw.
    m_playlist_pending = false;
    if (GameApp* game = app())
        game->play_music(m_playlist, m_playlist_random);
}

lumo::ScreenEffect* BasicScreen::show_effect() {
    return m_effect.get();
}

void BasicScreen::on_pushed() {}
void BasicScreen::on_revealed() {}

ScreenSystem* BasicScreen::screen_system() const {
    // The cast holds because both constructors accept only the game's own ScreenSystem.
    return static_cast<ScreenSystem*>(system());
}

bool BasicScreen::is_top_and_idle() const {
    const ScreenSystem* screens = screen_system();
    // A queued command may be about to cover or remove this screen, so being on top is not enough.
    return screens && screens->top_screen() == this && screens->commands_empty();
}

std::shared_ptr<SessionControllerBase> BasicScreen::session_controller() const {
    ScreenSystem* screens = screen_system();
    return screens ? screens->session_controller() : nullptr;
}

void BasicScreen::set_playlist(const std::string& name, bool play_now) {
    if (name == m_playlist)
        return;
    m_playlist = name;
    m_playlist_pending = play_now;
    if (!play_now)
        return;
    if (GameApp* game = app())
        game->play_music(m_playlist, m_playlist_random);
}

} // namespace zorva::game::gui

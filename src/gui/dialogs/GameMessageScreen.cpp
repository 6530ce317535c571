/*
 * Shows one message over the level and closes through a flag instead of straight from the input
 * handlers. The constructor resolves the text and the picture; later input sets m_closing, and the
 * next on_calculate turns it into one pop. The "ok" button goes through request_close, the any-key
 * control through request_close_after_guard, which compares the game clock with the time stored by
 * on_activated.
 */
#include "gui/dialogs/GameMessageScreen.h"

#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/dialogs/DummyAnyKeyScreenControl.h"
#include "gui/level/GameDesktop.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/push_screen.h"
#include "logic/game/reactions/GameMessage.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/sound/sound_functions.h"

#include <string>

namespace zorva::game::gui {

namespace {

const std::string k_game_message_skin_path = "menu/GameMessageScreen";
const char* const k_game_message_start_sound = "data/sound/game/GameMessageScreen/start";
const wchar_t* const k_missing_text_marker = L"!!!ADD_TEXT!!!";

// With no application the clock stands at 0. Activation and key press then read the same time, so
// the guard does not run out and the "ok" button is the way to close.
float game_clock() {
    const GameApp* game = app();
    return game ? game->time_seconds() : 0.0f;
}

} // namespace

GameMessageScreen::GameMessageScreen(ScreenSystem& system, const logic::GameMessage& message,
                                     GameDesktop&)
    : ScreenWithTextAndButtons(system, k_game_message_skin_path),
      m_any_key(std::make_unique<DummyAnyKeyScreenControl>(&control())) {
    add_button(
        "ok", [this] { request_close(); }, false);
    lumo::Skin& skin = lumo::skin();
    // The marker has to be stored before the text is read below, so that the same lookup serves a
    // present and a missing text.
    if (!skin.text_exist(message.text_skin_path))
        skin.set_text(message.text_skin_path, k_missing_text_marker);
    set_text(skin.text(message.text_skin_path));
    // The picture of a level object needs the compound presentation's drawing into an image,
    // which the level's presentation drawers do not offer yet: such a message shows none.
    if (!message.image_file_path.empty())
        m_image = skin.shared_image(message.image_file_path);
    // An empty path leaves m_image null. The position is then not computed, and the draw tests
    // m_image before using it.
    if (m_image) {
        const math::Point2<int> centre = skin.position(k_game_message_skin_path + "/image");
        // The skin gives the picture's centre, while the draw needs its top-left corner. A 101 by
        // 60 picture centred at (400, 300) with a shift of (5, -10) gets x = 400 - 50 + 5 = 355
        // and y = 300 - 30 - 10 = 260; the integer division drops the odd half pixel.
        m_image_position = {centre.x - m_image->get_width() / 2 + message.image_shift.x,
                            centre.y - m_image->get_height() / 2 + message.image_shift.y};
    }
    m_any_key->set_position({0, 0});
    m_any_key->set_dimensions(control().dimensions());
    // The dialog owns the control that holds this handler, so the captured pointer lasts as long
    // as the handler does.
    m_any_key->set_handler([this] { request_close_after_guard(); });
}

GameMessageScreen::~GameMessageScreen() = default;

// False without a screen system, so a request made then is dropped and not kept for later.
bool GameMessageScreen::is_top_() const {
    const ScreenSystem* screens = screen_system();
    return screens && screens->top_screen() == this;
}

void GameMessageScreen::request_close() {
    if (is_top_())
        m_closing = true;
}

void GameMessageScreen::request_close_after_guard() {
    // The comparison is strict: after an activation at 10.0 a key at 12.0 is ignored and one at
    // 12.5 closes. Before the first activation the stored time is infinity, the difference is
    // minus infinity and no key gets through.
    if (is_top_() && game_clock() - m_activation_time > k_close_guard_seconds)
        m_closing = true;
}

void GameMessageScreen::on_activated() {
    ScreenWithTextAndButtons::on_activated();
    // Each activation starts the guard anew, not just the first.
    m_activation_time = game_clock();
}

void GameMessageScreen::start_screen_effect() {
    ScreenWithTextAndButtons::start_screen_effect();
    lumo::play_sound(k_game_message_start_sound, false, true);
}

void GameMessageScreen::on_calculate() {
    ScreenWithTextAndButtons::on_calculate();
    if (!m_closing)
        return;
    // One pop per request: the dialog stays in the stack until the pop has run.
    m_closing = false;
    pop_screen();
}

void GameMessageScreen::on_screen_control_draw(Lumo::Graphics& g) {
    ScreenWithTextAndButtons::on_screen_control_draw(g);
    if (m_image)
        g.draw_image(m_image.get(), m_image_position.x, m_image_position.y);
}

std::shared_ptr<GameMessageScreen> create_game_message_screen(ScreenSystem& system,
                                                              const logic::GameMessage& message,
                                                              GameDesktop& desktop) {
    return std::make_shared<GameMessageScreen>(system, message, desktop);
}

} // namespace zorva::game::gui

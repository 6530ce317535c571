#include "mini_game_players/radio.h"

#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "gui/minigame/RadioScreen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "minigames/radio/MessageTransmitter.h"
#include "minigames/radio/Radio.h"
#include "minigames/radio/RadioSettings.h"
#include "record_mini_game/mini_game_road.h"

#include <cmath>
#include <string>

namespace mini_game_players {

// Apart from the other players' names, which share the folder's unity batch.
namespace radio_player {
namespace {

namespace gui = zorva::game::gui;
using zorva::radio::Radio;

// Far more clicks than the widest range has steps, twice over.
constexpr int k_tune_clicks = 60;
// The effect and the panel's fade take a second of play; far more than that.
constexpr double k_panel_limit = 30.0;
// A click's step shows on the wave within this, or not at all (at the range's end).
constexpr double k_step_limit = 0.5;

gui::RadioScreen& panel_(mini_game_road::Road& road) {
    gui::MiniGameScreen* screen = road.mini_game_screen();
    gui::RadioScreen* panel = screen ? screen->radio_screen() : nullptr;
    if (!panel)
        throw mini_game_road::RoadError("the radio's screen has no radio panel");
    return *panel;
}

void play_(mini_game_road::Road& road) {
    road.wait_for_top<gui::MiniGameScreen>();
    road.note_frame();
    Radio& game = hosted_radio(road);
    tune_radio(road, game);
    if (!road.wait_until([&game] { return game.state() == Radio::state_transmitting; },
                         k_panel_limit))
        throw mini_game_road::RoadError(
            "the matched radio never began transmitting: state " + std::to_string(game.state()) +
            ", effect " + std::to_string(game.effect_progress()) + ", panel " +
            std::to_string(game.panel_alpha()) + (game.is_locked() ? ", locked" : ""));
    const std::wstring& message = game.settings()->message;
    const zorva::radio::MessageTransmitter& transmitter = game.transmitter();
    while (game.state() == Radio::state_transmitting) {
        const unsigned index = transmitter.message_char_index();
        if (index >= message.size())
            throw mini_game_road::RoadError("the radio's message is sent but the game goes on");
        const std::string code = transmitter.code_of(message[index]);
        if (code.empty())
            throw mini_game_road::RoadError("the radio waits on a character without code");
        const char symbol = code[static_cast<std::size_t>(transmitter.correct_count())];
        // The last frame noted: the recorder's end picture shows the panel before the win.
        if (index + 1 == message.size() &&
            static_cast<std::size_t>(transmitter.correct_count()) + 1 == code.size())
            road.note_frame();
        key_radio_symbol(road, game, symbol);
    }
    if (!game.complete())
        throw mini_game_road::RoadError("the radio with its message sent was never won");
    gui::MiniGameCompleteScreen& dialog = road.wait_for_top<gui::MiniGameCompleteScreen>();
    road.click_on(dialog.continue_button());
    road.wait_for_map_again();
}

} // namespace
} // namespace radio_player

void tune_radio(mini_game_road::Road& road, zorva::radio::Radio& game) {
    using namespace radio_player;
    gui::RadioScreen& panel = panel_(road);
    const zorva::radio::RadioSettings& s = *game.settings();
    for (int n = 0; n < k_tune_clicks && game.state() == Radio::state_tuning; ++n) {
        const float length = game.target_length() - game.user_wave().length;
        const float amplitude = game.target_amplitude() - game.user_wave().amplitude;
        const float length_before = game.user_wave().length;
        const float amplitude_before = game.user_wave().amplitude;
        if (std::fabs(length) >= 0.5f * s.changing_length.step_abs)
            road.click_on(length > 0 ? panel.inc_wave_user_length() : panel.dec_wave_user_length());
        else if (std::fabs(amplitude) >= 0.5f * s.changing_amplitude.step_abs)
            road.click_on(amplitude > 0 ? panel.inc_wave_user_amplitude()
                                        : panel.dec_wave_user_amplitude());
        else {
            road.wait(0.05);
            continue;
        }
        // A click may reach the wave a few updates later: the next one is judged by its step.
        road.wait_until(
            [&game, length_before, amplitude_before] {
                return game.state() != Radio::state_tuning ||
                       game.user_wave().length != length_before ||
                       game.user_wave().amplitude != amplitude_before;
            },
            k_step_limit);
    }
    if (game.state() == Radio::state_tuning)
        throw mini_game_road::RoadError(
            "the radio's wave was stepped to its goals but never matched");
}

void key_radio_symbol(mini_game_road::Road& road, zorva::radio::Radio& game, char symbol) {
    using namespace radio_player;
    const RadioPoint key = k_radio_key_point;
    // Held and paused by the game's own time played, which the transmitter judges by.
    const auto wait_played = [&](double seconds) {
        const double until = game.elapsed_time() + seconds;
        if (!road.wait_until([&] { return game.elapsed_time() >= until; }, 30.0))
            throw mini_game_road::RoadError("the radio's time stood still");
    };
    road.press(key.x, key.y);
    wait_played(symbol == '.' ? k_radio_dot_hold : k_radio_dash_hold);
    road.release(key.x, key.y);
    wait_played(k_radio_pause);
}

zorva::radio::Radio& hosted_radio(mini_game_road::Road& road) {
    auto* game = road.mini_game<zorva::radio::Radio>();
    if (!game || !game->settings())
        throw mini_game_road::RoadError("the level's mini-game is not a radio");
    return *game;
}

const MiniGamePlayer k_radio_player = {"radio", nullptr, nullptr, radio_player::play_};

} // namespace mini_game_players

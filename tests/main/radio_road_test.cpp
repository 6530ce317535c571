// The radio transmitter on the real road: the demo campaign's level "demo_radio" starts
// "radio_demo" in its host screen "Radio"; the player's wave stepped with the panel's buttons
// to the drawn goals matches on the next update, the effect plays and the transmitter panel
// fades in, the host shows the key, the message "TEA NET" keyed on it completes the game and the
// completion dialog's continue leads to the map, action 18 told once. The committed recording
// of the player's play replays to the same end.
#include "main/mini_game_road.h"

#include "common/memory_image_png.h"
#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "gui/minigame/RadioScreen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "mini_game_players/radio.h"
#include "minigames/radio/MessageTransmitter.h"
#include "minigames/radio/Radio.h"
#include "minigames/radio/RadioSettings.h"
#include "platform/ddraw/desktop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace radio_road {
namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
using zorva::radio::Radio;

constexpr int k_action_mini_game_20 = 20;
constexpr int k_action_mini_game_21 = 21;
const std::string k_recording = std::string(LUMO_FIXTURES_DIR) + "/main/radio_play.dmo";
const char k_stale[] =
    "The recording no longer replays the radio's play: the game behaves otherwise now. Remake it "
    "with \"record_mini_game data '0;11' radio tests/fixtures/main/radio_play.dmo\" and commit it.";
constexpr int k_replay_tick_limit = 20000;

// The demo's colours (tools/make_mini_game_demo/radio_data.cpp).
constexpr std::uint32_t k_console = 0x262E3Au, k_recess = 0x0C1410u, k_brass = 0xC4AA6Eu;

std::uint32_t at(const win::PresentedFrame& frame, mini_game_players::RadioPoint p) {
    return frame.pixels[static_cast<std::size_t>(p.y * frame.width + p.x)] & 0xFFFFFFu;
}

class RadioRoad : public main_test::MiniGameRoadTest {
protected:
    void SetUp() override {
        MiniGameRoadTest::SetUp();
        prepare(mini_game_players::k_radio_level_id);
    }

    int m_completions = 0;
    int m_actions_20 = 0;
    int m_actions_21 = 0;
};

TEST_F(RadioRoad, TunedWithThePanelKeyedOnTheKeyAndWon) {
    run([this] {
        gui::MiniGameScreen& screen = wait_for_top<gui::MiniGameScreen>();
        m_road.note_frame();
        Radio* game = mini_game<Radio>();
        ASSERT_TRUE(game) << "the level's game is not the radio";
        ASSERT_TRUE(screen.radio_screen());
        gui::RadioScreen& panel = *screen.radio_screen();
        count_actions(k_action_mini_game_complete, m_completions);
        count_actions(k_action_mini_game_20, m_actions_20);
        count_actions(k_action_mini_game_21, m_actions_21);
        EXPECT_TRUE(panel.inc_wave_user_length().visible());
        EXPECT_FALSE(panel.transmitter_switch().visible());
        EXPECT_FALSE(panel.submit_wave_user().visible());
        const zorva::radio::RadioSettings& s = *game->settings();
        // The goals are the target wave's at the start: more than a step from the player's.
        EXPECT_GT(std::fabs(game->target_length() - game->user_wave().length),
                  s.changing_length.step_abs);

        mini_game_players::tune_radio(m_road, *game);
        EXPECT_EQ(game->state(), Radio::state_matched);
        EXPECT_LT(std::fabs(game->target_length() - game->user_wave().length),
                  0.51f * s.changing_length.step_abs);
        EXPECT_GE(m_actions_20, 1);
        EXPECT_EQ(m_actions_21, 1);
        ASSERT_TRUE(m_road.wait_until([game] { return game->panel_alpha() > 0.0f; }, 30.0));
        wait(0.05);
        EXPECT_FALSE(panel.inc_wave_user_length().visible()) << "hidden as the panel fades in";
        ASSERT_TRUE(
            m_road.wait_until([game] { return game->state() == Radio::state_transmitting; }, 30.0));
        wait(0.05);
        EXPECT_TRUE(panel.transmitter_switch().visible());
        EXPECT_EQ(game->panel_alpha(), 255.0f);

        // A wrong first symbol starts the character over.
        mini_game_players::key_radio_symbol(m_road, *game, '.');
        EXPECT_EQ(game->transmitter().wrong_count(), 1);
        EXPECT_EQ(game->transmitter().correct_count(), 0);
        const std::wstring& message = s.message;
        ASSERT_EQ(message, L"TEA NET");
        while (game->state() == Radio::state_transmitting) {
            const zorva::radio::MessageTransmitter& t = game->transmitter();
            const std::string code = t.code_of(message[t.message_char_index()]);
            ASSERT_FALSE(code.empty());
            if (t.message_char_index() + 1 == message.size() &&
                static_cast<std::size_t>(t.correct_count()) + 1 == code.size())
                m_road.note_frame();
            mini_game_players::key_radio_symbol(m_road, *game,
                                                code[static_cast<std::size_t>(t.correct_count())]);
        }
        EXPECT_EQ(game->state(), Radio::state_complete);
        EXPECT_EQ(game->transmitter().message_sent(), L"TEA NET");
        gui::MiniGameCompleteScreen& dialog = wait_for_top<gui::MiniGameCompleteScreen>();
        EXPECT_FALSE(panel.transmitter_switch().enabled());
        EXPECT_EQ(m_completions, 1);
        click_on(dialog.continue_button());
        wait_for_map_again();
        EXPECT_EQ(mini_game<Radio>(), nullptr);
        EXPECT_EQ(m_completions, 1);
    });
    // The frames the recorder writes: the first and the last noted, as the player notes them.
    const std::vector<win::PresentedFrame>& noted = m_road.noted_frames();
    ASSERT_GE(noted.size(), 2u);
    const win::PresentedFrame& start = noted.front();
    const win::PresentedFrame& end = noted.back();
    ASSERT_EQ(start.width, 1024);
    using namespace mini_game_players;
    for (const RadioPoint& p : k_radio_button_points) {
        SCOPED_TRACE(p.x);
        const std::uint32_t plate = at(start, p);
        EXPECT_NE(plate, k_console) << std::hex << plate;
        EXPECT_EQ((plate >> 16) & 0xFF, (plate >> 8) & 0xFF) << "grey steel " << std::hex << plate;
    }
    EXPECT_EQ(at(start, k_radio_panel_point), k_console);
    EXPECT_EQ(at(start, k_radio_recess_point), k_recess);
    EXPECT_EQ(at(start, k_radio_background_point), k_console);
    EXPECT_EQ(at(end, k_radio_panel_point), k_brass) << std::hex << at(end, k_radio_panel_point);
    const std::uint32_t knob = at(end, k_radio_knob_point);
    EXPECT_LT((knob >> 16) & 0xFF, 0x30) << "the key's black knob " << std::hex << knob;
    EXPECT_EQ(at(end, k_radio_recess_point), k_recess);
    EXPECT_EQ(at(end, k_radio_background_point), k_console);
    fs::create_directories(LUMO_PICTURES_DIR);
    EXPECT_TRUE(lumo_tools::write_frame_png(LUMO_PICTURES_DIR "/radio_road_start.png", start));
    EXPECT_TRUE(lumo_tools::write_frame_png(LUMO_PICTURES_DIR "/radio_road_end.png", end));
}

using RadioReplay = RadioRoad;

TEST_F(RadioReplay, TheCommittedRecordingSendsTheMessageAndComesBackToTheMenu) {
    EXPECT_LT(fs::file_size(k_recording), 32u * 1024u) << k_stale;
    expect_replay_wins<Radio>(k_recording, k_replay_tick_limit, k_stale,
                              [](Radio& game) { return game.state() == Radio::state_complete; });
}

} // namespace
} // namespace radio_road

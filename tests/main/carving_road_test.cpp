// The carving on the real road: the demo campaign's level "demo_carving" starts "carving_1" in the
// host screen. The player picks the gouge by its button and cuts its two notches, picks the punch
// and cuts its two; the game is won, the completion dialog's continue leads to the menu and
// action 18 is told once. One mark too many is never taken back: the game stays open until the
// skip button, shown after the readiness time of play, ends it. The committed recording of the
// player's play replays to the same end, and the recorder's frames, drawn on the 3-D path, show
// the uncut plank beside the original at the start and the shaded notches at the end.
#include "main/mini_game_road.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "mini_game_players/carving.h"
#include "minigames/carving/Carving.h"
#include "minigames/carving/CarvingSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace carving_road {
namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
using zorva::carving::Carving;

constexpr int k_action_mini_game_complete = 18;
constexpr int k_action_mini_game_20 = 20;
const std::string k_recording = std::string(LUMO_FIXTURES_DIR) + "/main/carving_play.dmo";
const char k_stale[] =
    "The recording no longer replays the play: the game behaves otherwise now. Remake it with "
    "\"record_mini_game data '0;5' carving tests/fixtures/main/carving_play.dmo\" and commit it.";
constexpr int k_replay_tick_limit = 8000;
// The skip button's readiness time in the road's copy of the demo skin, shorter than the demo's
// own so that the wait for it stays short.
constexpr float k_readiness_time = 2.0f;

class CarvingRoad : public main_test::MiniGameRoadTest {
protected:
    void SetUp() override {
        MiniGameRoadTest::SetUp();
        prepare(mini_game_players::k_carving_level_id);
    }

    int m_completions = 0;
    int m_actions_20 = 0;
};

TEST_F(CarvingRoad, BothInstrumentsCutTheOriginalsNotchesAndTheDialogLeadsToTheMenu) {
    run([this] {
        wait_for_top<gui::MiniGameScreen>();
        Carving* game = mini_game<Carving>();
        ASSERT_TRUE(game && game->settings()) << "the level's game is not the carving";
        count_actions(k_action_mini_game_complete, m_completions);
        count_actions(k_action_mini_game_20, m_actions_20);
        ASSERT_EQ(game->buttons().size(), 2u);
        ASSERT_EQ(game->original_marks()[0].size(), 2u);
        ASSERT_EQ(game->original_marks()[1].size(), 2u);
        save_frame_png("carving_road_start.png");

        mini_game_players::carve_original_marks(m_road, *game, 0);
        EXPECT_FALSE(game->complete()) << "the punch's notches are still to be cut";
        mini_game_players::carve_original_marks(m_road, *game, 1);
        EXPECT_EQ(m_actions_20, 4) << "one per mark";
        EXPECT_TRUE(game->complete());
        gui::MiniGameCompleteScreen& dialog = wait_for_top<gui::MiniGameCompleteScreen>();
        save_frame_png("carving_road_won.png");
        EXPECT_EQ(m_completions, 1);
        click_on(dialog.continue_button());
        wait_for_map_again();
        EXPECT_EQ(mini_game<Carving>(), nullptr);
        EXPECT_EQ(m_completions, 1);
    });
}

TEST_F(CarvingRoad, OneMarkTooManyKeepsTheGameOpenUntilTheSkipButtonEndsIt) {
    const fs::path skin = data_copy() / "skin_en.xml";
    std::string text = m_sandbox->read_file(skin.string());
    const std::size_t carving = text.rfind("<Carving>");
    const std::string readiness = "readiness_time=\"";
    const std::size_t at = text.find(readiness, carving);
    ASSERT_TRUE(carving != std::string::npos && at != std::string::npos) << "the demo's skin";
    text.replace(at + readiness.size(),
                 text.find('"', at + readiness.size()) - at - readiness.size(),
                 std::to_string(static_cast<int>(k_readiness_time)));
    m_sandbox->write_file(skin.string(), text);
    run([this] {
        gui::MiniGameScreen& screen = wait_for_top<gui::MiniGameScreen>();
        Carving* game = mini_game<Carving>();
        ASSERT_TRUE(game && game->settings());
        count_actions(k_action_mini_game_complete, m_completions);
        mini_game_players::carve_original_marks(m_road, *game, 0);
        mini_game_players::carve_at(m_road, *game, 128, 96); // between the notches
        mini_game_players::carve_original_marks(m_road, *game, 1);
        EXPECT_FALSE(game->complete());
        EXPECT_TRUE(top_screen_is<gui::MiniGameScreen>());
        EXPECT_FALSE(screen.skip_button().visible());
        ASSERT_LT(game->elapsed_time(), k_readiness_time) << "the carving took that long";

        // The readiness counts the game's own play; the waits are on the program's clock, in
        // short pieces.
        constexpr int k_pieces = 30;
        for (int piece = 0; piece < k_pieces && !screen.skip_button().visible(); ++piece)
            m_road.wait_until([&] { return screen.skip_button().visible(); }, 1.0);
        ASSERT_TRUE(screen.skip_button().visible()) << "the skip button after the readiness time";
        EXPECT_GE(game->elapsed_time(), k_readiness_time);
        EXPECT_FALSE(game->complete());
        EXPECT_EQ(m_completions, 0);
        click_on(screen.skip_button());
        gui::MiniGameCompleteScreen& dialog = wait_for_top<gui::MiniGameCompleteScreen>();
        EXPECT_EQ(m_completions, 1);
        click_on(dialog.continue_button());
        wait_for_map_again();
    });
}

using CarvingReplay = CarvingRoad;

TEST_F(CarvingReplay, TheCommittedRecordingCarvesThePlankAndComesBackToTheMenu) {
    expect_replay_wins<Carving>(k_recording, k_replay_tick_limit, k_stale);
}

using CarvingRecorder = main_test::ProgramTest;

std::uint32_t pixel_of(const ImageLib::Image& picture, int x, int y) {
    return picture.m_bits[static_cast<std::size_t>(y * picture.m_width + x)] & 0xFFFFFFu;
}
int brightness(std::uint32_t p) {
    return static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
}

TEST_F(CarvingRecorder, TheFramesShowTheUncutPlankAtTheStartAndTheShadedNotchesAtTheEnd) {
    const fs::path folder = m_sandbox->temp_folder();
    const fs::path frames = folder / "frames";
    const std::string command = std::string("\"") + LUMO_RECORD_MINI_GAME + "\" \"" +
                                LUMO_DATA_DIR + "\" \"" + mini_game_players::k_carving_level_id +
                                "\" carving \"" + (folder / "carving.dmo").string() +
                                "\" --frames \"" + frames.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const auto start = ImageLib::read_png((frames / "start.png").string());
    const auto end = ImageLib::read_png((frames / "end.png").string());
    ASSERT_TRUE(start && end);
    // carving_1 (tools/make_mini_game_demo): the original at (150, 230), the layers at
    // (618, 230); the gouge's notches at (64, 70) and (192, 122), the punch's at (192, 70) and
    // (64, 122). A notch shows the light wood, the bark is dark; at the end the completion
    // dialog dims both pictures alike.
    const int notches[4][2] = {{64, 70}, {192, 122}, {192, 70}, {64, 122}};
    const auto original = [](const ImageLib::Image& frame, int x, int y) {
        return brightness(pixel_of(frame, 150 + x, 230 + y));
    };
    const auto layers = [](const ImageLib::Image& frame, int x, int y) {
        return brightness(pixel_of(frame, 618 + x, 230 + y));
    };
    for (const auto& notch : notches) {
        SCOPED_TRACE(testing::Message() << notch[0] << ", " << notch[1]);
        const int x = notch[0], y = notch[1];
        EXPECT_GT(original(*start, x, y), layers(*start, x, y) + 150) << "the plank uncut";
        EXPECT_GT(layers(*end, x, y), layers(*end, x, y + 20) + 100) << "cut at the end";
        // Shaded as the original: deepest under the upper-left rim.
        EXPECT_NEAR(layers(*end, x, y), original(*end, x, y), 24);
        EXPECT_NEAR(layers(*end, x - 3, y - 3), original(*end, x - 3, y - 3), 24);
        EXPECT_LT(layers(*end, x - 3, y - 3) + 20, layers(*end, x, y));
    }
}

} // namespace
} // namespace carving_road

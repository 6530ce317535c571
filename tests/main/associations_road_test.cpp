// The associations on the real road: the demo campaign's level "demo_assoc" starts "assoc_demo"
// in its host screen "Assoc"; scripted clicks lay each right answer on its question, a check
// during a glide does not count that answer, an answer laid on an occupied question swaps the
// two, and the host's test button completes the game once all lie settled; the completion
// dialog's continue leads to the map, action 18 told once. The committed recording of the
// player's play replays to the same end.
#include "main/mini_game_road.h"

#include "common/memory_image_png.h"
#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "mini_game_players/associations.h"
#include "minigames/associations/AssociationElement.h"
#include "minigames/associations/Associations.h"
#include "platform/ddraw/desktop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace associations_road {
namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
using zorva::associations::Associations;

const std::string k_recording = std::string(LUMO_FIXTURES_DIR) + "/main/assoc_play.dmo";
const char k_stale[] =
    "The recording no longer replays the associations' play: the game behaves otherwise now. "
    "Remake it with \"record_mini_game data '0;12' associations "
    "tests/fixtures/main/assoc_play.dmo\" "
    "and commit it.";
constexpr int k_replay_tick_limit = 20000;

// The demo's paper (tools/make_mini_game_demo/associations_data.cpp).
constexpr std::uint32_t k_paper = 0xECE0C4u;

int dark_in(const win::PresentedFrame& frame, const mini_game_players::AssocBox& box) {
    int count = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            count +=
                ((frame.pixels[static_cast<std::size_t>(y * frame.width + x)] >> 16) & 0xFF) < 150;
    return count;
}

class AssociationsRoad : public main_test::MiniGameRoadTest {
protected:
    void SetUp() override {
        MiniGameRoadTest::SetUp();
        prepare(mini_game_players::k_assoc_level_id);
    }

    int m_completions = 0;
};

TEST_F(AssociationsRoad, RightAnswersLaidAndCheckedWinAndTheDialogLeadsToTheMenu) {
    run([this] {
        gui::MiniGameScreen& screen = wait_for_top<gui::MiniGameScreen>();
        m_road.note_frame();
        Associations* game = mini_game<Associations>();
        ASSERT_TRUE(game) << "the level's game is not the associations";
        ASSERT_EQ(game->questions().size(), 3u);
        ASSERT_EQ(game->answers().size(), 4u);
        count_actions(k_action_mini_game_complete, m_completions);
        const auto questions = game->questions();
        const auto answers = game->answers();
        // Laid on an occupied question, an answer swaps with the one there.
        mini_game_players::click_assoc_card(m_road, *answers[1]);
        mini_game_players::click_assoc_card(m_road, *questions[0]);
        wait(1.0);
        mini_game_players::click_assoc_card(m_road, *questions[0]);
        mini_game_players::click_assoc_card(m_road, *answers[2]);
        EXPECT_EQ(answers[2]->question_index, 0);
        EXPECT_EQ(answers[1]->question_index, -1);
        // A check during the glide does not count that answer.
        click_on(screen.test_button());
        EXPECT_FALSE(game->complete());
        wait(1.0);
        EXPECT_EQ(answers[1]->position(), answers[1]->move_target());
        // Clicking empty space keeps the selection.
        mini_game_players::click_assoc_card(m_road, *answers[0]);
        click(60, 600);
        wait(mini_game_players::k_assoc_click_gap);
        EXPECT_TRUE(game->is_selected(*answers[0]));
        mini_game_players::click_assoc_card(m_road, *questions[1]);
        mini_game_players::lay_assoc_answers(m_road, *game);
        m_road.note_frame();
        click_on(screen.test_button());
        gui::MiniGameCompleteScreen& dialog = wait_for_top<gui::MiniGameCompleteScreen>();
        EXPECT_TRUE(game->complete());
        EXPECT_EQ(m_completions, 1);
        click_on(dialog.continue_button());
        wait_for_map_again();
        EXPECT_EQ(mini_game<Associations>(), nullptr);
    });
    const std::vector<win::PresentedFrame>& noted = m_road.noted_frames();
    ASSERT_GE(noted.size(), 2u);
    const win::PresentedFrame& start = noted.front();
    const win::PresentedFrame& end = noted.back();
    ASSERT_EQ(start.width, 1024);
    using namespace mini_game_players;
    for (const AssocBox& box : k_assoc_laid_boxes) {
        SCOPED_TRACE(box.top);
        EXPECT_EQ(dark_in(start, box), 0);
        EXPECT_GT(dark_in(end, box), 10) << "the answer's text lies there";
    }
    const AssocBox paper = k_assoc_background_point;
    for (const win::PresentedFrame* frame : {&start, &end})
        EXPECT_EQ(frame->pixels[static_cast<std::size_t>(paper.top * frame->width + paper.left)] &
                      0xFFFFFFu,
                  k_paper);
    fs::create_directories(LUMO_PICTURES_DIR);
    EXPECT_TRUE(lumo_tools::write_frame_png(LUMO_PICTURES_DIR "/assoc_road_start.png", start));
    EXPECT_TRUE(lumo_tools::write_frame_png(LUMO_PICTURES_DIR "/assoc_road_end.png", end));
}

using AssociationsReplay = AssociationsRoad;

TEST_F(AssociationsReplay, TheCommittedRecordingWinsAndComesBackToTheMenu) {
    EXPECT_LT(fs::file_size(k_recording), 32u * 1024u) << k_stale;
    expect_replay_wins<Associations>(k_recording, k_replay_tick_limit, k_stale,
                                     [](Associations& game) { return game.complete(); });
}

} // namespace
} // namespace associations_road

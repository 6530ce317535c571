// The restore-places game on the real road. "demo_places_a3d" (places_2): the player knows the
// five places of the final picture from the data, watches the coins show at two of them, clicks
// them once they are gone, and so on until the picture is whole; the final animation, the dialog
// and its continue lead to the menu, and action 18 is told once. "demo_places" (places_1, random
// places on the mask) is played from the places remembered while the coins show, one iteration
// wrong on purpose first. The committed recording replays to the same end.
#include "main/mini_game_road.h"

#include "Core/session/Session.h"
#include "gui/app/game_functions.h"
#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketSender.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/spots/TextSpot.h"
#include "mini_game_players/places.h"
#include "minigames/restore_places/RestorePlaces.h"
#include "minigames/restore_places/RestorePlacesObj.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace places_road {
namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
using Point = zorva::math::Point2<float>;
using zorva::restore_places::RestorePlaces;

constexpr int k_action_mini_game_complete = 18;
const std::string k_recording = std::string(LUMO_FIXTURES_DIR) + "/main/places_play.dmo";
// The path spelled out here names the file of k_recording, so the two change together.
const char k_stale[] =
    "The recording no longer replays the play: the game behaves otherwise now. Remake it with "
    "\"record_mini_game data 0;7 places tests/fixtures/main/places_play.dmo\" and commit it.";
constexpr int k_replay_tick_limit = 20000;

// Serves the played tests and, through the alias PlacesReplay, the replay as a suite of its own.
// GoogleTest builds a new fixture object for each test, so m_completions starts from 0 every time.
class PlacesRoad : public main_test::MiniGameRoadTest {
protected:
    // The current session is dereferenced unchecked, so call this only once the program runs; both
    // played tests do so after the game's screen is on top. The handler holds this fixture by
    // pointer.
    void count_actions(int kind) {
        zorva::game::current_session()->packet_sender().connect(
            kind, [this](zorva::game::logic::GameAction&) { ++m_completions; });
    }
    // A coin's gold at the point of the last frame.
    bool gold_at(const Point& place) const {
        // Asks about a list of one place, so a non-empty answer means gold at that very place.
        return !mini_game_players::coins_at(frame(), {place}).empty();
    }

    int m_completions = 0;
};

TEST_F(PlacesRoad, ThePlacesOfTheCoinsClickedIterationByIterationRestoreThePicture) {
    prepare(mini_game_players::k_places_a3d_level_id);
    // An ASSERT that fails in here leaves only the lambda, not the whole test body.
    run([this] {
        wait_for_top<gui::MiniGameScreen>();
        RestorePlaces* game = mini_game<RestorePlaces>();
        ASSERT_TRUE(game) << "the level's game is not the restore-places game";
        count_actions(k_action_mini_game_complete);
        const std::vector<Point> places = mini_game_players::demo_places();
        ASSERT_EQ(places.size(), 5u);
        // Vectors compare in order as well as by value. The game's list shrinks with each solved
        // iteration, so this has to come before the first clicks.
        EXPECT_EQ(places, game->points_from_a3d()) << "the player's knowledge is the game's";

        // Mirrors the places the game still holds: 5 at first, then 3, 1 and 0 as iterations of 2,
        // 2 and 1 coins are solved.
        std::vector<Point> left = places;
        std::vector<std::size_t> shown_counts;
        while (!left.empty()) {
            SCOPED_TRACE(shown_counts.size());
            const std::vector<Point> shown = mini_game_players::watch_coins(m_road, left);
            shown_counts.push_back(shown.size());
            ASSERT_EQ(game->items().size(), shown.size()) << "a coin for every item";
            wait(0.25);
            // Asserted rather than expected, so that a play out of step stops here instead of
            // clicking in another state.
            ASSERT_EQ(game->state(), RestorePlaces::user_input);
            mini_game_players::click_places(m_road, shown);
            // The count of this iteration is pushed already, so the size is its number from one: 1
            // after the first clicks, 3 after the last.
            EXPECT_EQ(game->iterations_success_num(), static_cast<int>(shown_counts.size()));
            // The erase needs the find to succeed, so shown may hold only places out of left, each
            // once and with exactly equal coordinates.
            for (const Point& place : shown)
                left.erase(std::find(left.begin(), left.end(), place));
            EXPECT_EQ(game->points_from_a3d().size(), left.size());
            // Compared after the erasing: with nothing left, the last iteration goes straight to
            // game_complete and iteration_complete is not expected.
            EXPECT_EQ(game->state(), left.empty() ? RestorePlaces::game_complete
                                                  : RestorePlaces::iteration_complete);
        }
        EXPECT_EQ(shown_counts, (std::vector<std::size_t>{2, 2, 1}));
        // What the player saw while the first coins showed (the recorder's start picture).
        ASSERT_EQ(m_road.noted_frames().size(), 3u);
        // A reference into the road's list of noted frames: finish with it before another frame is
        // noted, as growth may move the elements.
        const win::PresentedFrame& first_coins = m_road.noted_frames().front();
        main_test::save_frame(first_coins, "places_road_coins.png");
        EXPECT_EQ(mini_game_players::coins_at(first_coins, places).size(), 2u);
        EXPECT_EQ(game->iterations_num(), 3);
        EXPECT_EQ(game->kept_objects().size(), 5u);
        wait(0.2);
        save_frame_png("places_road_marks.png");
        EXPECT_EQ(game->objects().size(), 4u + 1u + 1u)
            << "the marks kept before, the last item and its mark";
        for (const Point& place : places)
            EXPECT_FALSE(gold_at(place)) << "a mark's clear middle, not yet the final coins";
        // The state is game_complete by now, yet the action is not told until later: the count is
        // 1 once the dialog is on top.
        EXPECT_EQ(m_completions, 0);
        mini_game_players::watch_final_picture(m_road, places);
        save_frame_png("places_road_final.png");
        EXPECT_TRUE(game->objects().empty()) << "the board cleared for the final picture";
        gui::MiniGameCompleteScreen& dialog = wait_for_top<gui::MiniGameCompleteScreen>();
        EXPECT_TRUE(game->complete());
        EXPECT_EQ(m_completions, 1);
        // Back on the map the game is gone, so neither the dialog nor the game pointer may be used
        // after this click.
        click_on(dialog.continue_button());
        wait_for_map_again();
        EXPECT_EQ(mini_game<RestorePlaces>(), nullptr);
        EXPECT_EQ(m_completions, 1);
    });
}

// A wrong iteration raises iterations_num but not iterations_success_num, so two right ones after
// it end the game with three played.
TEST_F(PlacesRoad, RandomPlacesRememberedWinAfterAWrongIteration) {
    prepare(mini_game_players::k_places_level_id);
    run([this] {
        wait_for_top<gui::MiniGameScreen>();
        RestorePlaces* game = mini_game<RestorePlaces>();
        ASSERT_TRUE(game) << "the level's game is not the restore-places game";
        count_actions(k_action_mini_game_complete);
        ASSERT_TRUE(game->mask()) << "places_1 draws its places from the mask";
        // What a player remembers while the coins show, then the marks once they are gone.
        const auto iteration = [&](const Point& off) {
            // A failed ASSERT leaves only this lambda, before any click; the test goes on to the
            // checks after the call.
            ASSERT_TRUE(m_road.wait_until(
                [game] { return game->state() == RestorePlaces::show_items; }, 10.0));
            std::vector<Point> remembered;
            // The positions are copied as values while the items show, before the wait for
            // user_input.
            for (const auto& item : game->items())
                remembered.push_back(item->position());
            ASSERT_EQ(remembered.size(), 2u);
            ASSERT_TRUE(m_road.wait_until(
                [game] { return game->state() == RestorePlaces::user_input; }, 10.0));
            for (Point& place : remembered)
                place = {place.x + off.x, place.y + off.y};
            mini_game_players::click_places(m_road, remembered);
        };
        // Both clicks land about 72 away from their coins (the root of 60² + 40²), which is a
        // miss.
        iteration({60, 40});
        EXPECT_EQ(game->state(), RestorePlaces::iteration_complete);
        EXPECT_EQ(game->iterations_num(), 1);
        EXPECT_EQ(game->iterations_success_num(), 0);
        wait(0.1);
        EXPECT_EQ(game->tries_text().text(), L"generate_random/tries")
            << "the path of the random mode's text, which no language text has";
        // Exactly 5 away (3, 4, 5), which still counts as a hit: a click need not be exact.
        iteration({3, -4});
        EXPECT_EQ(game->iterations_success_num(), 1);
        iteration({0, 0});
        EXPECT_EQ(game->iterations_num(), 3);
        EXPECT_EQ(game->state(), RestorePlaces::game_complete);
        gui::MiniGameCompleteScreen& dialog = wait_for_top<gui::MiniGameCompleteScreen>();
        EXPECT_EQ(m_completions, 1);
        click_on(dialog.continue_button());
        wait_for_map_again();
    });
}

using PlacesReplay = PlacesRoad;

TEST_F(PlacesReplay, TheCommittedRecordingRestoresThePictureAndComesBackToTheMenu) {
    prepare(mini_game_players::k_places_a3d_level_id);
    expect_replay_wins<RestorePlaces>(
        k_recording, k_replay_tick_limit, k_stale, [](RestorePlaces& game) {
            // Three successes match the played test's 2, 2 and 1 coins, and the empty list shows
            // that no place was left over.
            return game.complete() && game.points_from_a3d().empty() &&
                   game.iterations_success_num() == 3;
        });
}

} // namespace
} // namespace places_road

#include "mini_game_players/places.h"

#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/loader.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "minigames/restore_places/RestorePlaces.h"
#include "platform/ddraw/desktop.h"
#include "record_mini_game/mini_game_road.h"

#include <algorithm>
#include <memory>
#include <string>

namespace mini_game_players {

// Apart from the other players' names, which share the folder's unity batch.
namespace places_player {
namespace {

namespace gui = zorva::game::gui;
using Point = zorva::math::Point2<float>;

constexpr const char* k_final_picture = "data/Gui/MiniGames/Places1/complete.a3d";
// Frames looked at for the coins of one iteration, or for the final picture: more than the
// judged marks' time and the coins' second together.
constexpr int k_looks_limit = 600;
// The waits, in the game's seconds: into the coins' showing, where they are whole; after they
// are gone, until the game takes marks; between two clicks (a step); into the judged marks' time.
constexpr double k_into_coins = 0.2;
constexpr double k_after_coins = 0.25;
constexpr double k_between_clicks = 0.03;
constexpr double k_into_marks = 0.2;

// A coin's gold (its face is about 200, 160, 45 where it is whole) on the dark green baize.
bool gold_(std::uint32_t pixel) {
    const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return r > 120 && g > 90 && r > b + 60;
}

// Every place of the picture restored, as the coins show them.
void play_(mini_game_road::Road& road) {
    road.wait_for_top<gui::MiniGameScreen>();
    if (!road.mini_game<zorva::restore_places::RestorePlaces>())
        throw mini_game_road::RoadError("the level's mini-game is not the restore-places game");
    const std::vector<Point> places = demo_places();
    if (places.empty())
        throw mini_game_road::RoadError(std::string("no places in ") + k_final_picture);
    std::vector<Point> left = places;
    while (!left.empty()) {
        const std::vector<Point> shown = watch_coins(road, left);
        road.wait(k_after_coins);
        click_places(road, shown);
        for (const Point& place : shown)
            left.erase(std::find(left.begin(), left.end(), place));
    }
    // The restored places' marks, then the final picture over the cleared board.
    road.wait(k_into_marks);
    road.note_frame();
    watch_final_picture(road, places);
    road.wait(k_into_coins);
    road.note_frame();
    gui::MiniGameCompleteScreen& dialog = road.wait_for_top<gui::MiniGameCompleteScreen>();
    road.click_on(dialog.continue_button());
    road.wait_for_map_again();
}

} // namespace
} // namespace places_player

std::vector<zorva::math::Point2<float>>
coins_at(const win::PresentedFrame& frame, const std::vector<zorva::math::Point2<float>>& places) {
    using namespace places_player;
    std::vector<Point> found;
    for (const Point& place : places) {
        const int x = static_cast<int>(place.x), y = static_cast<int>(place.y);
        if (x >= 0 && y >= 0 && x < frame.width && y < frame.height &&
            gold_(frame.pixels[static_cast<std::size_t>(y * frame.width + x)]))
            found.push_back(place);
    }
    return found;
}

std::vector<zorva::math::Point2<float>> demo_places() {
    using namespace places_player;
    std::vector<Point> places;
    const std::shared_ptr<zorva::lumo::a3d::Animation> picture =
        zorva::lumo::a3d::load_animation(k_final_picture, 2);
    for (int n = 0; picture && picture->has_node("point_" + std::to_string(n)); ++n) {
        const zorva::math::Vector3<float> at =
            picture->object_transformation("point_" + std::to_string(n), 0).translation();
        places.push_back({at.x, at.y});
    }
    return places;
}

std::vector<zorva::math::Point2<float>>
watch_coins(mini_game_road::Road& road, const std::vector<zorva::math::Point2<float>>& places) {
    using namespace places_player;
    std::vector<Point> seen;
    for (int look = 0; look < k_looks_limit; ++look) {
        road.wait_for_frame();
        const std::vector<Point> now = coins_at(road.frame(), places);
        if (seen.empty() && !now.empty()) {
            // The coins of an iteration come together: once they are whole, one frame for the
            // recorder's pictures, and every coin that shows then.
            road.wait(k_into_coins);
            road.note_frame();
            seen = coins_at(road.frame(), places);
            continue;
        }
        if (!seen.empty() && now.empty())
            return seen;
    }
    throw mini_game_road::RoadError(seen.empty() ? "no coin showed at the places"
                                                 : "the coins did not go");
}

void watch_final_picture(mini_game_road::Road& road,
                         const std::vector<zorva::math::Point2<float>>& places) {
    using namespace places_player;
    for (int look = 0; look < k_looks_limit; ++look) {
        road.wait_for_frame();
        if (coins_at(road.frame(), places).size() == places.size())
            return;
    }
    throw mini_game_road::RoadError("the final picture never showed a coin at every place");
}

void click_places(mini_game_road::Road& road,
                  const std::vector<zorva::math::Point2<float>>& places) {
    using namespace places_player;
    for (const Point& place : places) {
        road.click(static_cast<int>(place.x), static_cast<int>(place.y));
        road.wait(k_between_clicks);
    }
}

const MiniGamePlayer k_places_player = {"places", nullptr, nullptr, places_player::play_};

} // namespace mini_game_players

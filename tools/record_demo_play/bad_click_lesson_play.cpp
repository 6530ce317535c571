/*
 * Records a play of demo01 in which two clicks into holes bring up the warning, a third lands
 * after it is closed, and six takes finish the level. The click places are read from the level's
 * places file and checked before the game runs. The road then plays into a demo file in the
 * sandbox's temp folder while handlers on the session's packet sender count what the game heard.
 * That file reaches the output only when the outcome, the warning and both counts are as planned.
 */
#include "record_demo_play/bad_click_lesson_play.h"

#include "Core/session/Session.h"
#include "gui/app/game_functions.h"
#include "gui/level/screen/GameScreen.h"
#include "gui/tutor/EmptyScreen.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketSender.h"
#include "logic/actions/action_kinds.h"
#include "make_demo_level/marking_places.h"
#include "platform/testing/Sandbox.h"
#include "record_demo_play/campaign_road.h"
#include "record_demo_play/demo_play.h"
#include "record_mini_game/mini_game_road.h"

#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

namespace demo_play {

namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using mini_game_road::Road;
using mini_game_road::RoadError;

// Paces the takes too. Between the bad clicks it has to stay short, as the error drains meanwhile:
// with the header's figures a pause of 1.5 s would leave 2 - 1.5 + 2 = 2.5, below the 3 that
// brings the warning.
constexpr double k_lesson_click_interval = 0.4;
// Until the warning comes up after the click that reached the threshold.
constexpr double k_lesson_warning_wait = 2.0;
// After the warning, until the error has drained below the threshold again.
constexpr double k_lesson_drained = 2.0;

struct LessonHeard {
    int takes = 0;
    int bad_clicks = 0;
    bool warned = false;
};

void play_lesson_(Road& road, const std::vector<demo_level::PlacePoint>& holes,
                  const std::vector<demo_level::PlacePoint>& takes, LessonHeard& heard) {
    play_to_level(road, "demo01");
    // Connected only now because the session may not exist before play_to_level has waited for it.
    zorva::game::current_session()->packet_sender().connect(
        logic::k_take_obj, [&heard](logic::GameAction&) { ++heard.takes; });
    zorva::game::current_session()->packet_sender().connect(
        logic::k_bad_click, [&heard](logic::GameAction&) { ++heard.bad_clicks; });
    for (int i = 0; i < k_bad_clicks_to_warning; ++i) {
        road.click(holes[static_cast<std::size_t>(i)].x, holes[static_cast<std::size_t>(i)].y);
        road.wait(k_lesson_click_interval);
    }
    heard.warned = road.wait_until([&road] { return road.top_screen_is<gui::EmptyScreen>(); },
                                   k_lesson_warning_wait);
    if (!heard.warned)
        throw RoadError("the bad-click warning never showed");
    road.wait(k_warning_closed_after);
    road.click(k_warning_close_x, k_warning_close_y);
    road.wait_for_top<gui::GameScreen>();
    road.wait(k_lesson_drained);
    // Index 2 is the third hole, one the first loop has not clicked; the caller has checked that
    // it exists.
    road.click(holes[k_bad_clicks_to_warning].x, holes[k_bad_clicks_to_warning].y);
    road.wait(k_lesson_drained);
    for (const demo_level::PlacePoint& at : takes) {
        road.click(at.x, at.y);
        road.wait(k_lesson_click_interval);
    }
    level_complete_to_map(road);
    map_to_end(road);
}

} // namespace

bool record_bad_click_lesson_play(const win::testing::Sandbox& sandbox, const fs::path& data,
                                  const fs::path& out, std::string& errors) {
    const fs::path places = data / "logic/levels/demo01.places";
    std::ostringstream read_errors;
    const std::optional<demo_level::PlacePoints> points =
        demo_level::read_place_points(places.string(), read_errors);
    if (!points) {
        errors += read_errors.str();
        return false;
    }
    std::vector<demo_level::PlacePoint> takes;
    for (const demo_level::PlacePoint& place : points->places)
        if (place.obj != "demo01_background")
            takes.push_back(place);
    // Exactly six takes, and at least three holes, since the play indexes holes 0 to 2.
    if (takes.size() != 6 || points->holes.size() <= k_bad_clicks_to_warning) {
        errors += places.string() + " does not hold the six places and three holes\n";
        return false;
    }
    const fs::path recorded = fs::path(sandbox.temp_folder()) / "bad_click_lesson_play.dmo";
    std::error_code error;
    // Without this a file left by an earlier run could be taken for this one's recording.
    fs::remove(recorded, error);
    // Played from no saves, as every replay starts.
    fs::remove_all(product_folder(sandbox) / "saves", error);
    // Declared before the road and so destroyed after it, because the handlers connected during
    // the play hold a reference to it.
    LessonHeard heard;
    Road road;
    const Road::Outcome outcome = road.run(
        [&](Road& played) { play_lesson_(played, points->holes, takes, heard); }, recorded);
    // A run that ended well is still refused if a click went unheard or was heard twice: it takes
    // 6 takes and 2 + 1 = 3 bad clicks.
    if (!outcome.ok() || !heard.warned || heard.takes != 6 ||
        heard.bad_clicks != k_bad_clicks_to_warning + 1) {
        errors += "the play did not go through: " + std::to_string(heard.takes) + " takes, " +
                  std::to_string(heard.bad_clicks) + " bad clicks, " +
                  (heard.warned ? "warned, " : "no warning, ") +
                  (outcome.failure.empty() ? std::string("no failure") : outcome.failure) +
                  ", exit status " + std::to_string(outcome.exit_status) + "\n";
        return false;
    }
    return keep_recording(recorded, out, errors);
}

} // namespace demo_play

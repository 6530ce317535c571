/*
 * Prepares a sandbox whose copied skin has the campaign map off, then records a scripted play of
 * two visits to the trophy room. The script runs as a Road script and reports through
 * RoomLessonSeen, which record_trophy_lesson_play reads once the run is over. The recording goes
 * to the sandbox's temp folder first and is handed on only if the run succeeded and the lesson
 * showed on the first visit alone. The sandbox must be prepared before the recording starts.
 */
#include "record_demo_play/trophy_lesson_play.h"

#include "Core/session/Session.h"
#include "gui/app/game_functions.h"
#include "gui/menus/ConfirmCloseGameScreen.h"
#include "gui/menus/GameBreakScreen.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/menus/TrophyScreen.h"
#include "gui/story/ComicsScreen.h"
#include "gui/tutor/EmptyScreen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "platform/testing/Sandbox.h"
#include "record_demo_play/demo_play.h"
#include "record_mini_game/mini_game_road.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace demo_play {

namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
using mini_game_road::Road;
using mini_game_road::RoadError;

constexpr double k_room_screen_wait = 30.0;
// The lesson comes at the room's first step; a moment more for the overlay's push.
constexpr double k_room_lesson_wait = 2.0;
// A comic's page read before its next button is pressed.
constexpr double k_room_comic_page_read = 1.5;
// Turns of the loop in play_into_room_, which the menu's questions use up as well as the comic's
// pages.
constexpr int k_room_comic_pages_limit = 16;

// Filled through a reference while the script runs, so the tally survives a script that ends by an
// exception.
struct RoomLessonSeen {
    int shown = 0; // overlays come up on top of the room
    bool on_top = false;
};

// Play from the main menu into the room (or its lesson over it): the game-mode and saved-game
// questions answered for the campaign as it stands, the opening comic paged through when the data
// has one.
void play_into_room_(Road& road) {
    road.click_on(road.wait_for_top<gui::MainMenuScreen>(k_room_screen_wait).play_button());
    // Each turn deals with whichever screen is on top, so the questions and the comic may come in
    // any order or not at all. A wait that runs out merely uses up a turn.
    for (int page = 0; page < k_room_comic_pages_limit; ++page) {
        road.wait_until(
            [&road] {
                return road.top_screen<gui::TrophyScreen>() ||
                       road.top_screen<gui::EmptyScreen>() ||
                       road.top_screen<gui::ComicsScreen>() ||
                       road.top_screen<gui::SelectGameModeScreen>() ||
                       road.top_screen<gui::ContinueSavedGameScreen>();
            },
            k_room_screen_wait);
        if (auto* mode = road.top_screen<gui::SelectGameModeScreen>()) {
            road.click_on(mode->campaign_button());
        } else if (auto* saved = road.top_screen<gui::ContinueSavedGameScreen>()) {
            road.click_on(saved->load_button());
        } else if (auto* comic = road.top_screen<gui::ComicsScreen>()) {
            road.wait(k_room_comic_page_read);
            // The comic may have gone during the read, so its pointer is compared with the top
            // screen before it is used. If the button is not ready, the next turn reads on for
            // another 1.5 s.
            if (road.top_screen<gui::ComicsScreen>() == comic && comic->next_button().visible() &&
                comic->next_button().enabled())
                road.click_on(comic->next_button());
        } else if (road.top_screen<gui::TrophyScreen>() || road.top_screen<gui::EmptyScreen>()) {
            return;
        }
    }
    throw RoadError("Play never led to the trophy room");
}

// Leaves only from the room itself, not from a lesson over it, and returns with the main menu on
// top, so that Play can follow at once.
void room_to_menu_(Road& road) {
    road.click_on(road.wait_for_top<gui::TrophyScreen>().menu_button());
    road.click_on(road.wait_for_top<gui::GameBreakScreen>().exit_button());
    road.wait_for_top<gui::MainMenuScreen>(k_room_screen_wait);
}

void play_room_lesson_(Road& road, RoomLessonSeen& seen) {
    road.wait_until(
        [&road] {
            // The menu alone is not enough: Road answers the new-player question on its own ticks,
            // and Play needs the session to have that player.
            const zorva::game::core::Session* session = zorva::game::current_session();
            return road.top_screen<gui::MainMenuScreen>() && session && session->has_player();
        },
        k_room_screen_wait);
    play_into_room_(road);
    // The first visit: the lesson at once.
    if (!road.wait_until([&road] { return road.top_screen_is<gui::EmptyScreen>(); },
                         k_room_lesson_wait))
        throw RoadError("the trophy room's lesson never showed");
    // Counted before the lesson is closed, so a failure further on still reports it as shown.
    ++seen.shown;
    road.wait(k_trophy_lesson_closed_after);
    road.click(k_trophy_lesson_close_x, k_trophy_lesson_close_y);
    road.wait_for_top<gui::TrophyScreen>();
    // After it no lesson comes while the room lives, nor on the second visit.
    const auto lesson_on_top = [&road, &seen] {
        // Returning false makes wait_until run its full time and call this on each tick that ran a
        // step. The flag only ever gets set, so a lesson seen on one such tick is still known at
        // the end.
        seen.on_top |= road.top_screen_is<gui::EmptyScreen>();
        return false;
    };
    road.wait_until(lesson_on_top, k_trophy_room_look_round);
    room_to_menu_(road);
    play_into_room_(road);
    // play_into_room_ also returns with a lesson on top, so the room itself is waited for here.
    road.wait_for_top<gui::TrophyScreen>();
    road.wait_until(lesson_on_top, k_trophy_room_look_round);
    room_to_menu_(road);
    road.click_on(road.wait_for_top<gui::MainMenuScreen>().exit_button());
    // Must come last, as click_to_end does not return: the game's end unwinds the script and
    // counts as its completion, while a game still running after the wait raises RoadError.
    road.click_to_end(road.wait_for_top<gui::ConfirmCloseGameScreen>().ok_button());
}

} // namespace

bool prepare_trophy_lesson_sandbox(const win::testing::Sandbox& sandbox, const fs::path& data,
                                   std::string& errors) {
    if (!prepare_sandbox(sandbox, data, errors))
        return false;
    // The sandbox's copy is edited; the data folder passed in keeps its campaign map.
    const fs::path skin = data_copy(sandbox) / "common_skin.xml";
    std::ifstream in(skin);
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // Matched as plain text, so the skin must spell the tag exactly so, spaces and quotes
    // included; the first match is the one replaced.
    const std::string on = "<campaign enable=\"true\">";
    const std::size_t at = xml.find(on);
    if (at == std::string::npos) {
        errors += skin.string() + " has no " + on + "\n";
        return false;
    }
    xml.replace(at, on.size(), "<campaign enable=\"false\">");
    std::ofstream out(skin);
    out << xml;
    // The flush pushes the buffered text out, so a failed open or write shows here rather than
    // passing unnoticed in the destructor.
    if (!out.flush()) {
        errors += "cannot write " + skin.string() + "\n";
        return false;
    }
    return true;
}

bool record_trophy_lesson_play(const win::testing::Sandbox& sandbox, const fs::path& out,
                               std::string& errors) {
    const fs::path recorded = fs::path(sandbox.temp_folder()) / "trophy_lesson_play.dmo";
    std::error_code error;
    // The error code overload keeps a missing file from throwing; the same goes for the saves
    // folder below.
    fs::remove(recorded, error);
    // Played from no saves, as every replay starts.
    fs::remove_all(product_folder(sandbox) / "saves", error);
    RoomLessonSeen seen;
    Road road;
    // run joins the script's thread before it returns, so seen can be read afterwards without a
    // lock.
    const Road::Outcome outcome =
        road.run([&](Road& played) { play_room_lesson_(played, seen); }, recorded);
    // A clean exit is not enough. With a second lesson the text reads "the lesson shown 1 time(s),
    // a lesson after the first, no failure, exit status 0".
    if (!outcome.ok() || seen.shown != 1 || seen.on_top) {
        errors += "the play did not go through: the lesson shown " + std::to_string(seen.shown) +
                  " time(s)" + (seen.on_top ? ", a lesson after the first, " : ", ") +
                  (outcome.failure.empty() ? std::string("no failure") : outcome.failure) +
                  ", exit status " + std::to_string(outcome.exit_status) + "\n";
        return false;
    }
    return keep_recording(recorded, out, errors);
}

} // namespace demo_play

#include "record_demo_play/campaign_road.h"

#include "Core/session/Session.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/dialogs/LevelCompleteScreen.h"
#include "gui/level/screen/GameScreen.h"
#include "gui/menus/BestResultsScreen.h"
#include "gui/menus/CampaignScreen.h"
#include "gui/menus/ConfirmCloseGameScreen.h"
#include "gui/menus/GameBreakScreen.h"
#include "gui/menus/LevelButton.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/story/DialogScreen.h"
#include "gui/tutor/EmptyScreen.h"
#include "gui/tutor/TutorTooltip.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketSender.h"
#include "logic/actions/action_kinds.h"
#include "lumo/controls/Buttons.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "make_demo_level/marking_places.h"
#include "make_mini_game_demo/mini_game_demo.h"
#include "mini_game_players/jigsaw.h"
#include "platform/testing/Sandbox.h"
#include "record_demo_play/demo_play.h"
#include "record_demo_play/gallery_steps.h"
#include "record_demo_play/painter_steps.h"
#include "record_demo_play/trophy_room_steps.h"
#include "record_mini_game/mini_game_road.h"

#include <optional>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

namespace demo_play {

namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
namespace lumo = zorva::lumo;
using mini_game_road::Road;
using mini_game_road::RoadError;

constexpr double k_click_interval = 0.4;
// The task list's lesson is due ten seconds into demo01.
constexpr double k_task_list_lesson_wait = 20.0;
constexpr double k_lesson_settled = 1.0;
// The level's and the mini-game's loading included.
constexpr double k_screen_wait = 30.0;

// The map's button of the level once it has faded in; RoadError when it never does.
const gui::LevelButton& faded_in_button_(Road& road, const std::string& name) {
    const gui::LevelButton* found = nullptr;
    const bool shown = road.wait_until(
        [&road, &name, &found] {
            gui::CampaignScreen* map = road.top_screen<gui::CampaignScreen>();
            if (!map)
                return false;
            for (const std::unique_ptr<gui::LevelButton>& button : map->level_buttons())
                if (button->name() == name && button->alpha() >= 255.0f)
                    found = button.get();
            return found != nullptr;
        },
        k_screen_wait);
    if (!shown)
        throw RoadError("the map's button \"" + name + "\" never faded in");
    return *found;
}

constexpr double k_lesson_delay = 0.5;
constexpr int k_lessons_limit = 8;

// A tutor's lesson shown over the screen is closed as a player closes it: a click on its first
// tooltip, on its text above its button, once it has been up for a while.
void close_lesson_(Road& road) {
    road.wait(k_lesson_closed_after);
    const gui::EmptyScreen* lesson = road.top_screen<gui::EmptyScreen>();
    if (!lesson)
        return;
    for (const std::shared_ptr<gui::TutorTooltip>& tooltip : lesson->tooltips())
        if (tooltip->visible() && !tooltip->closed()) {
            const auto at = tooltip->screen_position();
            const auto size = tooltip->dimensions();
            road.click(at.x + size.width / 2, at.y + size.height / 4);
            return;
        }
    throw RoadError("the tutor's lesson shows no tooltip");
}

// The screen of that type on top, the lessons shown on the way closed; RoadError when it never
// comes.
template <class T>
T& reach_(Road& road) {
    for (int lessons = 0; lessons < k_lessons_limit; ++lessons) {
        road.wait_until(
            [&road] { return road.top_screen<T>() || road.top_screen<gui::EmptyScreen>(); },
            k_screen_wait);
        // A lesson may come a moment after its screen.
        if (!road.top_screen<gui::EmptyScreen>())
            road.wait(k_lesson_delay);
        if (!road.top_screen<gui::EmptyScreen>())
            break;
        close_lesson_(road);
    }
    return road.wait_for_top<T>(k_screen_wait);
}

// demo01's start dialog read as a player reads it: next on each page once it has faded in, and
// on the last page, the keeper's question, the ok that answers it.
constexpr double k_page_read = 1.5;
constexpr int k_pages_limit = 8;

void read_start_dialog_(Road& road) {
    reach_<gui::DialogScreen>(road);
    for (int page = 0; page < k_pages_limit; ++page) {
        road.wait(k_page_read);
        gui::DialogScreen* dialog = road.top_screen<gui::DialogScreen>();
        if (!dialog)
            throw RoadError("the start dialog closed on its page " + std::to_string(page));
        const lumo::ImagePushButton& next = dialog->page().next_button();
        if (!next.visible() || !next.enabled()) {
            road.click_on(dialog->page().ok_button());
            return;
        }
        road.click_on(next);
    }
    throw RoadError("the start dialog never came to its last page");
}

// What the session's sender told during the road.
struct Heard {
    int takes = 0;
    int bad_clicks = 0;
};

} // namespace

void play_to_level(Road& road, const std::string& button) {
    // 1: the road answers the menu's question for a player.
    road.wait_until(
        [&road] {
            const zorva::game::core::Session* session = zorva::game::current_session();
            return road.top_screen<gui::MainMenuScreen>() && session && session->has_player();
        },
        k_screen_wait);
    gui::MainMenuScreen& menu = road.wait_for_top<gui::MainMenuScreen>();
    road.click_on(menu.play_button());
    reach_<gui::CampaignScreen>(road);
    road.click_on(faded_in_button_(road, button));
    // demo01 started anew opens with its start dialog.
    if (button == "demo01")
        read_start_dialog_(road);
    reach_<gui::GameScreen>(road);
}

void level_complete_to_map(Road& road) {
    road.click_on(reach_<gui::LevelCompleteScreen>(road).continue_button());
    reach_<gui::CampaignScreen>(road);
}

void map_to_end(Road& road) {
    road.click_on(reach_<gui::CampaignScreen>(road).back_button());
    road.click_on(road.wait_for_top<gui::GameBreakScreen>().exit_button());
    road.click_on(road.wait_for_top<gui::MainMenuScreen>().exit_button());
    road.click_to_end(reach_<gui::ConfirmCloseGameScreen>(road).ok_button());
}

namespace {

void play_road_(Road& road, const std::vector<demo_level::PlacePoint>& clicks, Heard& heard) {
    // 1 to 3: the new player, Play, the map, demo01 and its six takes.
    play_to_level(road, "demo01");
    // The task list's lesson comes a while into the level, before a take would teach it; the
    // scene is let settle after it before the first take.
    if (!road.wait_until([&road] { return road.top_screen_is<gui::EmptyScreen>(); },
                         k_task_list_lesson_wait))
        throw RoadError("the task list's lesson never showed");
    close_lesson_(road);
    road.wait_for_top<gui::GameScreen>();
    road.wait(k_lesson_settled);
    zorva::game::current_session()->packet_sender().connect(
        logic::k_take_obj, [&heard](logic::GameAction&) { ++heard.takes; });
    zorva::game::current_session()->packet_sender().connect(
        logic::k_bad_click, [&heard](logic::GameAction&) { ++heard.bad_clicks; });
    for (const demo_level::PlacePoint& at : clicks) {
        road.click(at.x, at.y);
        road.wait(k_click_interval);
    }
    level_complete_to_map(road);
    // 4: the jigsaw, played to the map again.
    road.click_on(faded_in_button_(road, mini_game_players::k_jigsaw_level_name));
    reach_<gui::MiniGameScreen>(road);
    mini_game_players::k_jigsaw_player.play(road);
    // 5: out through the map's dialog, the best results, and the menu's exit.
    road.click_on(reach_<gui::CampaignScreen>(road).back_button());
    road.click_on(road.wait_for_top<gui::GameBreakScreen>().exit_button());
    road.click_on(road.wait_for_top<gui::MainMenuScreen>().results_button());
    road.click_on(road.wait_for_top<gui::BestResultsScreen>().cancel_button());
    visit_trophy_room(road);
    visit_gallery(road);
    paint_on_board(road);
    road.click_on(road.wait_for_top<gui::MainMenuScreen>().exit_button());
}

} // namespace

bool prepare_campaign_sandbox(const win::testing::Sandbox& sandbox, const fs::path& data,
                              std::string& errors) {
    return prepare_sandbox(sandbox, data, errors) &&
           mini_game_demo::lay_in_mini_game_nodes(data_copy(sandbox), errors);
}

bool record_play(const win::testing::Sandbox& sandbox, const fs::path& data, const fs::path& out,
                 std::string& errors) {
    std::ostringstream read_errors;
    const std::optional<demo_level::PlacePoints> points =
        demo_level::read_place_points((data / "logic/levels/demo01.places").string(), read_errors);
    if (!points) {
        errors += read_errors.str();
        return false;
    }
    // The six in the file's order, and after the second take a click in the key's hole.
    std::vector<demo_level::PlacePoint> clicks;
    for (const demo_level::PlacePoint& place : points->places) {
        if (place.obj == "demo01_background")
            continue;
        clicks.push_back(place);
        if (clicks.size() == 2)
            for (const demo_level::PlacePoint& hole : points->holes)
                if (hole.obj == "key")
                    clicks.push_back(hole);
    }
    if (clicks.size() != 7) {
        errors += (data / "logic/levels/demo01.places").string() +
                  " does not hold the six places and the key's hole\n";
        return false;
    }
    const fs::path recorded = fs::path(sandbox.temp_folder()) / "campaign_road.dmo";
    std::error_code error;
    fs::remove(recorded, error);
    // Played from no saves, as every replay starts.
    fs::remove_all(product_folder(sandbox) / "saves", error);
    Heard heard;
    Road road;
    const Road::Outcome outcome = road.run(
        [&clicks, &heard](Road& played) {
            play_road_(played, clicks, heard);
            played.click_to_end(reach_<gui::ConfirmCloseGameScreen>(played).ok_button());
        },
        recorded);
    if (!outcome.ok() || heard.takes != 6 || heard.bad_clicks != 1) {
        errors += "the play did not go through: " + std::to_string(heard.takes) + " takes, " +
                  std::to_string(heard.bad_clicks) + " bad clicks, " +
                  (outcome.failure.empty() ? std::string("no failure") : outcome.failure) +
                  ", exit status " + std::to_string(outcome.exit_status) + "\n";
        return false;
    }
    return keep_recording(recorded, out, errors);
}

} // namespace demo_play

// The committed recording of the campaign road (a new player named in the main menu, Play, the
// opening comic read through, the map's demo01 button, the level's start dialog paged through,
// the task list's lesson closed with a click on its tooltip, the level, the map again, its
// demo_jigsaw button, the jigsaw assembled, the map again, its back button's exit, the best
// results, the menu's exit confirmed), replayed by the program itself ("-play") on the headless
// backend in a sandbox with the demo data: the six takes and the bad click happen again with their
// prizes, each taken object leaves the background showing, every jigsaw piece snaps, both levels
// complete and leave the map (demo01 filed), the profiles are written and the main menu comes back,
// without an error box; the comic's first page stands centred at its skin's height, the lesson
// dims the scene but for the panel until the click, and the player's record holds it. A replay
// keeps its saves in a folder of its own, from no saves on: the player's are left as they were,
// byte for byte. Played by the program on the SDL backend (its offscreen driver), the recording
// ends where the headless replay ends. A recording cut in the middle stops where it ends and leaves
// no half-written file; one with a wrong signature is refused before the game starts.
#include "main/demo_replay.h"
#include "main/folder_files.h"
#include "main/program_fixture.h"
#include "zorva/log_capture.h"

#include "Core/profiles/CampaignPlayer.h"
#include "Core/profiles/Profile.h"
#include "Core/profiles/ProfilesList.h"
#include "Core/progress/CampaignProgressBase.h"
#include "Core/results/PlayResults.h"
#include "Core/results/ResultsManager.h"
#include "Core/session/Session.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/Image.h"
#include "framework/services/archive/PakInterface.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/app/product_files.h"
#include "gui/dialogs/LevelCompleteScreen.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/interface/Interface.h"
#include "gui/level/screen/GameScreen.h"
#include "gui/menus/CampaignScreen.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/story/ComicsScreen.h"
#include "gui/story/DialogScreen.h"
#include "gui/tasks/TaskListInterface.h"
#include "gui/tutor/EmptyScreen.h"
#include "gui/tutor/TutorTooltip.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/Mission.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/sound/sound_functions.h"
#include "lumo/spots/TextSpotProp.h"
#include "make_demo_level/demo_level.h"
#include "make_demo_level/marking_places.h"
#include "mini_game_players/jigsaw.h"
#include "minigames/puzzle/Piece.h"
#include "minigames/puzzle/Puzzle.h"
#include "platform/core/process.h"
#include "platform/ddraw/desktop.h"
#include "platform/testing/ScriptedAnswers.h"
#include "record_demo_play/campaign_road.h"
#include "record_demo_play/demo_play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
namespace core = zorva::game::core;
using zorva::game::GameApp;

const std::string k_fixture = std::string(LUMO_FIXTURES_DIR) + "/main/campaign_road.dmo";
const char k_stale[] =
    "The recording no longer replays the play: the game behaves otherwise now. Remake it with "
    "\"record_demo_play data tests/fixtures/main/campaign_road.dmo\" and commit it.";
constexpr int k_replay_tick_limit = 20000;
// Half of the 0.6 s the found title's strike-through takes, in updates of 10 ms.
constexpr int k_half_cross_ticks = 30;
// The strike-through picture's colour where it is opaque.
constexpr std::uint32_t k_cross_colour = 0xFF961E1E;
constexpr int k_task_list_left = 340, k_task_list_right = 700, k_task_list_top = 700;
// Updates after a screen stands until its frame is surely presented.
constexpr int k_settled_ticks = 20;
// Points of the talkers' pictures (160 × 200) that show their backdrop, face and coat.
constexpr std::pair<int, int> k_talker_points[] = {{12, 12}, {80, 96}, {80, 180}, {148, 30}};
// The task list's lesson of a "by_title" level, and the tutor's dimming; the lesson's frames,
// in updates of 10 ms: 2 s after it came up (before the click that closes it at 2.5 s), half a
// second after it left.
constexpr std::size_t k_task_list_lesson_id = 1;
constexpr int k_fader_alpha = 150;
constexpr int k_lesson_looked_at = 200, k_lesson_closed_looked_at = 50;
// How far from the panel's middle the pointer tooltip may stand.
constexpr int k_pointer_reach = 60;
// Points of the scene away from the objects, the panel and the tooltip.
constexpr std::pair<int, int> k_scene_points[] = {{500, 100}, {100, 300}};
// Points of the opening comic's first page: its sky, the moon, the lit window, the hill.
constexpr std::pair<int, int> k_comic_page_points[] = {{20, 20}, {300, 50}, {210, 160}, {100, 210}};
// The player that the road names in the main menu's new-player dialog, in a replay's empty saves.
const char k_replay_player[] = "Tester";

// A rectangle on the screen.
struct ScreenBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool holds(int px, int py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

// What one replay saw.
struct Replay {
    int result = 1;
    int ticks = 0;
    std::vector<int> kinds;  // 9, 10 and 22, in order
    std::vector<int> prizes; // of each k_take_obj_score_prize
    std::vector<std::string> taken;
    int mission_state = 0;   // at the last tick with the level on top
    std::int32_t score = -1; // the player's level score then
    std::string level_id;
    std::string results_path;
    bool menu_after_level = false;
    bool menu_after_jigsaw = false;
    int loose_pieces = -1; // the jigsaw's, when it first showed
    // The session sender's trace of a few kinds, each told how often.
    std::map<int, int> told;
    int told_of(int kind) const {
        const auto found = told.find(kind);
        return found == told.end() ? 0 : found->second;
    }
    // The current player's open levels at the last tick with the map on top.
    std::vector<std::string> levels_active;
    // For each of the first five takes: the presented frame's pixel at the taken object's place
    // a few ticks later, and the background's there.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> taken_pixels;
    // The presented frame at the first take, and half the strike-through's time later.
    win::PresentedFrame at_first_take;
    win::PresentedFrame crossing_first;
    // The start dialog: its first and third pages once faded in, the level after it, and the
    // skin's place of the talker's picture.
    win::PresentedFrame dialog_first_page;
    win::PresentedFrame dialog_third_page;
    win::PresentedFrame after_dialog;
    int dialog_pages_seen = 0; // the highest page index shown, plus one
    // The question's page once faded in: the talker's name over it and the closing button's
    // caption.
    std::wstring question_talker, question_ok;
    int talker_x = -1, talker_y = -1;
    // The opening comic: its first page once faded in, with the skin's height of the page being
    // read; the screen after it; the pages it showed.
    win::PresentedFrame comic_first_page;
    win::PresentedFrame after_comic;
    int comic_position_y = -1;
    unsigned comic_pages_seen = 0;
    // The task list's lesson over demo01: the frame shortly before the click that closes it and
    // the one after, its tooltip's and its region's boxes, the task list's panel.
    win::PresentedFrame lesson_shown;
    win::PresentedFrame lesson_closed;
    int lessons_in_level = 0; // overlays that came over demo01
    ScreenBox lesson_tooltip;
    ScreenBox lesson_region;
    ScreenBox task_list_panel;
    // The player's record of the task list's lesson once demo01 was won.
    bool task_list_lesson_recorded = false;
};

class CampaignRoadReplayTest : public main_test::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        std::string errors;
        ASSERT_TRUE(demo_play::prepare_campaign_sandbox(*m_sandbox, LUMO_DATA_DIR, errors))
            << errors;
        std::ostringstream read_errors;
        const std::optional<demo_level::PlacePoints> places = demo_level::read_place_points(
            std::string(LUMO_DATA_DIR) + "/logic/levels/demo01.places", read_errors);
        ASSERT_TRUE(places) << read_errors.str();
        m_places = *places;
        m_background =
            ImageLib::read_png(std::string(LUMO_DATA_DIR) + "/Gui/Objects/demo01_background.png");
        ASSERT_TRUE(m_background);
    }
    void TearDown() override {
        demo_play::clear_demo_arguments();
        ProgramTest::TearDown();
    }

    // The player's own saves, which a replay never touches, and the replay's.
    fs::path player_saves() const { return demo_play::product_folder(*m_sandbox) / "saves"; }
    fs::path replay_profiles() const {
        return demo_play::replay_saves_folder(*m_sandbox) / "profiles.dat";
    }
    std::uint32_t background_at(int x, int y) const {
        return m_background->m_bits[static_cast<std::size_t>(y * m_background->m_width + x)];
    }
    const demo_level::PlacePoint* place_of(const std::string& obj) const {
        for (const demo_level::PlacePoint& place : m_places.places)
            if (place.obj == obj)
                return &place;
        return nullptr;
    }

    // WinMain playing the demo file; each tick the wait the recording had, then the extra step.
    Replay play(const std::string& demo_file,
                const std::function<void(GameApp&, int tick)>& extra = {}) {
        Replay seen;
        core::Session* listened = nullptr;
        bool level_seen = false;
        bool jigsaw_seen = false;
        std::map<int, std::string> checks; // tick → the object taken whose place is looked at
        int crossing_at = -1;
        // The tick at which each of the dialog's pages stood faded in, and the level came back.
        std::map<int, int> page_steady_at;
        int level_after_dialog_at = -1;
        // The tick the comic's first page stood faded in, and the one to look at the screen after
        // the comic; the ticks the lesson came on top and left.
        int comic_steady_at = -1;
        int after_comic_at = -1;
        int lesson_at = -1;
        int lesson_gone_at = -1;
        bool lesson_on_top = false;
        seen.result = main_test::replay_demo(demo_file, [&](GameApp& app) {
            const int tick = ++seen.ticks;
            if (core::Session* session = zorva::game::current_session(); session != listened) {
                listened = session;
                seen.results_path = session->results_manager().path();
                session->packet_sender().connect(logic::k_take_obj, [&seen, &checks, &crossing_at](
                                                                        logic::GameAction& action) {
                    seen.kinds.push_back(9);
                    auto take = action.data<logic::GameActionTakeObj>();
                    seen.taken.push_back(take && take->obj ? take->obj->obj_data_id().str() : "?");
                    if (seen.taken.size() == 1) {
                        seen.at_first_take = win::presented_frame();
                        crossing_at = seen.ticks + k_half_cross_ticks;
                    }
                    if (seen.taken.size() <= 5)
                        checks[seen.ticks + 4] = seen.taken.back();
                });
                session->packet_sender().connect(
                    logic::k_take_obj_score_prize, [&seen](logic::GameAction& action) {
                        seen.kinds.push_back(10);
                        if (auto prize = action.data<logic::GameActionData_TakeObjScorePrize>())
                            seen.prizes.push_back(prize->prize);
                    });
                session->packet_sender().connect(logic::k_bad_click, [&seen](logic::GameAction&) {
                    seen.kinds.push_back(logic::k_bad_click);
                });
                for (const int kind : {logic::k_player_set, logic::k_campaign_complete,
                                       logic::k_mini_game_second_notifier, logic::k_level_won})
                    session->packet_sender().connect(
                        kind, [&seen, kind](logic::GameAction&) { ++seen.told[kind]; });
            }
            gui::ScreenSystem* screens = app.game_screen_system();
            zorva::screens::Screen* top = screens ? screens->top_screen() : nullptr;
            if (auto* level = dynamic_cast<gui::GameScreen*>(top)) {
                level_seen = true;
                gui::GameDesktop& desktop = level->desktop();
                seen.level_id = desktop.level_id().str();
                if (const std::shared_ptr<logic::Mission>& mission = desktop.game().mission())
                    seen.mission_state = mission->state();
                if (const auto player = zorva::game::current_session()->player())
                    if (const auto campaign = zorva::game::campaign_player_of(*player))
                        seen.score = campaign->progress()->score(0);
            }
            if (auto* host = dynamic_cast<gui::MiniGameScreen*>(top))
                if (auto* jigsaw = dynamic_cast<zorva::puzzle::Puzzle*>(host->mini_game());
                    jigsaw && !jigsaw_seen) {
                    jigsaw_seen = true;
                    seen.loose_pieces = 0;
                    for (const auto& piece : jigsaw->pieces())
                        seen.loose_pieces += !piece->is_attached();
                }
            if (dynamic_cast<gui::CampaignScreen*>(top))
                if (const auto player = zorva::game::current_session()->player())
                    if (const auto campaign = zorva::game::campaign_player_of(*player)) {
                        seen.levels_active.clear();
                        for (const zorva::BasicStrDup& id : campaign->progress()->levels_active())
                            seen.levels_active.push_back(id.str());
                    }
            if (auto* dialog = dynamic_cast<gui::DialogScreen*>(top)) {
                const gui::DialogScreen::DialogPage& page = dialog->page();
                seen.dialog_pages_seen = std::max(seen.dialog_pages_seen, page.index() + 1);
                const bool steady =
                    page.change_state() == gui::DialogScreen::DialogPage::k_steady &&
                    page.text_alpha() >= 255.0f && page.talker_alpha() >= 255.0f;
                if (steady && !page_steady_at.count(page.index()))
                    page_steady_at[page.index()] = tick;
                if (!steady)
                    page_steady_at.erase(page.index());
                if (steady && page.index() == 4) {
                    seen.question_talker = page.talker_name_spot().spot().text();
                    seen.question_ok = page.ok_button().text();
                }
                // A few updates on: the display presents at its own pace.
                for (const auto& [index, frame] :
                     {std::pair{0, &seen.dialog_first_page}, std::pair{2, &seen.dialog_third_page}})
                    if (steady && page.index() == index && frame->pixels.empty() &&
                        tick == page_steady_at[index] + k_settled_ticks) {
                        *frame = win::presented_frame();
                        const auto at = zorva::lumo::skin().position("menu/quest_dialog/talker");
                        seen.talker_x = at.x;
                        seen.talker_y = at.y;
                    }
            } else if (level_seen && seen.dialog_pages_seen > 0 && level_after_dialog_at < 0 &&
                       dynamic_cast<gui::GameScreen*>(top)) {
                level_after_dialog_at = tick + k_settled_ticks;
            }
            if (tick == level_after_dialog_at)
                seen.after_dialog = win::presented_frame();
            if (auto* comic = dynamic_cast<gui::ComicsScreen*>(top)) {
                seen.comic_pages_seen = std::max(seen.comic_pages_seen, comic->current_page() + 1);
                if (comic_steady_at < 0 && comic->current_page() == 0 &&
                    comic->state() == gui::ComicsScreen::k_reading && comic->alpha() >= 255)
                    comic_steady_at = tick;
                if (tick == comic_steady_at + k_settled_ticks) {
                    seen.comic_first_page = win::presented_frame();
                    seen.comic_position_y =
                        zorva::lumo::skin_common().int_value("menu/comics", "position_y");
                }
            } else if (seen.comic_pages_seen > 0 && after_comic_at < 0 &&
                       dynamic_cast<gui::CampaignScreen*>(top)) {
                after_comic_at = tick + k_settled_ticks;
            }
            if (tick == after_comic_at)
                seen.after_comic = win::presented_frame();
            // The lessons over the level before the first take; the first one looked at.
            auto* lesson = dynamic_cast<gui::EmptyScreen*>(top);
            if (lesson && !lesson_on_top && level_seen && seen.taken.empty())
                ++seen.lessons_in_level;
            lesson_on_top = lesson != nullptr;
            if (lesson && level_seen && seen.taken.empty() && lesson_at < 0) {
                lesson_at = tick;
                if (!lesson->tooltips().empty()) {
                    const gui::TutorTooltip& tip = *lesson->tooltips().front();
                    seen.lesson_tooltip = {tip.screen_position().x, tip.screen_position().y,
                                           tip.dimensions().width, tip.dimensions().height};
                    if (const gui::TutorRegion& region = tip.region(); region.image)
                        seen.lesson_region = {region.position.x, region.position.y,
                                              region.image->get_width(),
                                              region.image->get_height()};
                }
                for (zorva::screens::Screen* below : screens->screens())
                    if (auto* level = dynamic_cast<gui::GameScreen*>(below))
                        if (const gui::Interface* hud = level->desktop().interface())
                            if (const gui::TaskListInterface* panel = hud->task_list()) {
                                const auto box = panel->box();
                                seen.task_list_panel = {box.left, box.top, box.width(),
                                                        box.dimensions().height};
                            }
            }
            if (lesson_at > 0 && tick == lesson_at + k_lesson_looked_at)
                seen.lesson_shown = win::presented_frame();
            if (lesson_at > 0 && lesson_gone_at < 0 && dynamic_cast<gui::GameScreen*>(top))
                lesson_gone_at = tick;
            if (lesson_gone_at > 0 && tick == lesson_gone_at + k_lesson_closed_looked_at)
                seen.lesson_closed = win::presented_frame();
            if (dynamic_cast<gui::LevelCompleteScreen*>(top))
                if (const auto player = zorva::game::current_session()->player())
                    if (const auto campaign = zorva::game::campaign_player_of(*player))
                        seen.task_list_lesson_recorded =
                            campaign->lesson_shown(k_task_list_lesson_id);
            if (level_seen && dynamic_cast<gui::MainMenuScreen*>(top))
                seen.menu_after_level = true;
            if (jigsaw_seen && dynamic_cast<gui::MainMenuScreen*>(top))
                seen.menu_after_jigsaw = true;
            if (const auto check = checks.find(tick); check != checks.end()) {
                const win::PresentedFrame frame = win::presented_frame();
                if (const demo_level::PlacePoint* place = place_of(check->second))
                    seen.taken_pixels.emplace_back(
                        frame.pixels[static_cast<std::size_t>(place->y * frame.width + place->x)],
                        background_at(place->x, place->y));
            }
            if (tick == crossing_at)
                seen.crossing_first = win::presented_frame();
            if (extra)
                extra(app, tick);
            if (tick > k_replay_tick_limit)
                app.do_exit(false);
        });
        return seen;
    }

    // Where a replay ended, as its saves tell: the level's records of the player that Start
    // made, that player's completion, the players of the list.
    struct EndState {
        int own_records = 0;
        std::int32_t score = -1;
        bool completed = false;
        std::size_t players = 0;
        std::string names; // of the list, each followed by a semicolon
        bool operator==(const EndState&) const = default;
    };
    EndState end_state(const std::string& level_id) const {
        EndState end;
        const fs::path saves = demo_play::replay_saves_folder(*m_sandbox);
        core::ResultsManager results((saves / "results.bin").string(),
                                     core::ResultsManager::k_no_limit);
        for (const auto& record : results.level_records(zorva::BasicStrDup(level_id), 20))
            if (record->player_name() == zorva::BasicStrDup(k_replay_player)) {
                ++end.own_records;
                end.score = record->score();
            }
        core::ProfilesList profiles;
        profiles.open(replay_profiles().string());
        end.players = profiles.count();
        for (std::size_t i = 0; i < profiles.count(); ++i)
            end.names += profiles.profile(i)->name() + ";";
        if (const std::shared_ptr<core::Profile> player = profiles.profile_by_name(k_replay_player))
            if (const auto campaign = zorva::game::campaign_player_of(*player))
                end.completed = campaign->carry_over();
        return end;
    }

    demo_level::PlacePoints m_places;
    std::unique_ptr<ImageLib::Image> m_background;
};

using main_test::folder_bytes;

std::uint32_t pixel_of(const win::PresentedFrame& frame, int x, int y) {
    return frame.pixels[static_cast<std::size_t>(y * frame.width + x)];
}

// The pixel under black at the alpha.
std::uint32_t dimmed(std::uint32_t pixel, int alpha) {
    std::uint32_t out = 0;
    for (int shift : {0, 8, 16})
        out |= (((pixel >> shift) & 0xFFu) * static_cast<std::uint32_t>(255 - alpha) / 255)
               << shift;
    return out;
}

bool near(std::uint32_t a, std::uint32_t b);

// The pixels near the colour in the HUD's task list, between its Map and Restart buttons.
int count_in_task_list(const win::PresentedFrame& frame, std::uint32_t colour) {
    int count = 0;
    for (int y = k_task_list_top; y < frame.height; ++y)
        for (int x = k_task_list_left; x < k_task_list_right; ++x)
            count += near(frame.pixels[static_cast<std::size_t>(y * frame.width + x)], colour);
    return count;
}

bool near(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16}) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > 8 || d < -8)
            return false;
    }
    return true;
}

TEST_F(CampaignRoadReplayTest, TheRecordedRoadPlaysBothLevelsToTheirEndAndComesBackToTheMenu) {
    const fs::path demo = fs::path(m_sandbox->temp_folder()) / "campaign_road.dmo";
    fs::copy_file(k_fixture, demo);
    const std::map<std::string, std::string> data_before =
        folder_bytes(demo_play::data_copy(*m_sandbox));
    win::testing::MessageBoxScript boxes;
    const Replay seen = play(demo.string());

    // A player's game writes nothing into its installation's data.
    for (const auto& [name, bytes] : folder_bytes(demo_play::data_copy(*m_sandbox))) {
        const auto before = data_before.find(name);
        if (before == data_before.end())
            ADD_FAILURE() << "the replay wrote " << name << " into the data folder";
        else if (before->second != bytes)
            ADD_FAILURE() << "the replay changed " << name << " in the data folder";
    }

    ASSERT_EQ(seen.taken.size(), 6u) << k_stale;
    EXPECT_EQ(seen.kinds,
              (std::vector<int>{logic::k_take_obj, logic::k_take_obj_score_prize, logic::k_take_obj,
                                logic::k_take_obj_score_prize, logic::k_bad_click,
                                logic::k_take_obj, logic::k_take_obj_score_prize, logic::k_take_obj,
                                logic::k_take_obj_score_prize, logic::k_take_obj,
                                logic::k_take_obj_score_prize, logic::k_take_obj,
                                logic::k_take_obj_score_prize}))
        << k_stale;
    EXPECT_EQ(seen.taken,
              (std::vector<std::string>{"key", "cup", "gear", "book", "ring", "clock"}));
    ASSERT_EQ(seen.prizes.size(), 6u);
    for (int prize : seen.prizes) {
        EXPECT_GE(prize, 10);
        EXPECT_LE(prize, 29);
    }
    EXPECT_EQ(seen.mission_state, logic::Mission::completed) << k_stale;
    EXPECT_TRUE(seen.menu_after_level) << k_stale;
    // The jigsaw: every loose piece snapped, one tell each.
    EXPECT_EQ(seen.loose_pieces, 8) << k_stale;
    EXPECT_EQ(seen.told_of(logic::k_mini_game_second_notifier), seen.loose_pieces) << k_stale;
    EXPECT_TRUE(seen.menu_after_jigsaw) << k_stale;
    // The player made once, the level won once; the campaign not finished, since the chapter's
    // other levels stay open.
    EXPECT_EQ(seen.told_of(logic::k_player_set), 1);
    EXPECT_EQ(seen.told_of(logic::k_level_won), 1) << k_stale;
    EXPECT_EQ(seen.told_of(logic::k_campaign_complete), 0);
    // Neither level is open any more.
    EXPECT_FALSE(seen.levels_active.empty());
    for (const std::string& left : {std::string(demo_level::k_demo01_level_id),
                                    std::string(mini_game_players::k_jigsaw_level_id)})
        EXPECT_EQ(std::count(seen.levels_active.begin(), seen.levels_active.end(), left), 0)
            << left;
    EXPECT_EQ(seen.result, 0);
    EXPECT_LT(seen.ticks, k_replay_tick_limit) << "the recording's exit ended the game";
    EXPECT_TRUE(boxes.requests().empty()) << boxes.requests().front().text;

    // The found title is struck through before it fades (the picture of the HUD below).
    main_test::save_frame(seen.crossing_first, "demo01_found_title_crossed.png");
    EXPECT_EQ(count_in_task_list(seen.at_first_take, k_cross_colour), 0);
    EXPECT_GT(count_in_task_list(seen.crossing_first, k_cross_colour), 20)
        << "the strike-through of the first found title";

    // demo01's start dialog, paged to its question: the keeper's picture at the skin's place of
    // the talker on the first page, the visitor's on the third, the level's background there
    // once the dialog has gone (the pictures of the three frames below).
    EXPECT_EQ(seen.dialog_pages_seen, 5) << k_stale;
    EXPECT_EQ(seen.question_talker, L"The keeper") << "the name of the phrase before: the keeper's";
    EXPECT_EQ(seen.question_ok, L"OK") << "the start of the level, not the exit's caption";
    ASSERT_FALSE(seen.dialog_first_page.pixels.empty()) << k_stale;
    ASSERT_FALSE(seen.dialog_third_page.pixels.empty()) << k_stale;
    ASSERT_FALSE(seen.after_dialog.pixels.empty()) << k_stale;
    main_test::save_frame(seen.dialog_first_page, "demo01_start_dialog_keeper.png");
    main_test::save_frame(seen.dialog_third_page, "demo01_start_dialog_visitor.png");
    main_test::save_frame(seen.after_dialog, "demo01_after_start_dialog.png");
    const auto keeper = ImageLib::read_png(std::string(LUMO_DATA_DIR) + "/Gui/talkers/keeper.png");
    const auto visitor = ImageLib::read_png(std::string(LUMO_DATA_DIR) + "/Gui/talkers/hero.png");
    ASSERT_TRUE(keeper && visitor);
    // Their backdrops tell the two apart.
    EXPECT_FALSE(near(keeper->m_bits[12 * 160 + 12], visitor->m_bits[12 * 160 + 12]));
    const auto shown = [&seen](const win::PresentedFrame& frame, int x, int y) {
        return frame.pixels[static_cast<std::size_t>((seen.talker_y + y) * frame.width +
                                                     seen.talker_x + x)];
    };
    for (const auto& [x, y] : k_talker_points) {
        SCOPED_TRACE(testing::Message() << "the talker's point (" << x << ", " << y << ")");
        const std::size_t at = static_cast<std::size_t>(y * keeper->m_width + x);
        EXPECT_TRUE(near(shown(seen.dialog_first_page, x, y), keeper->m_bits[at]))
            << std::hex << shown(seen.dialog_first_page, x, y);
        EXPECT_TRUE(near(shown(seen.dialog_third_page, x, y), visitor->m_bits[at]))
            << std::hex << shown(seen.dialog_third_page, x, y);
        EXPECT_TRUE(near(shown(seen.after_dialog, x, y),
                         background_at(seen.talker_x + x, seen.talker_y + y)))
            << std::hex << shown(seen.after_dialog, x, y);
    }

    // The opening comic, read through: its first page, faded in, centred at the skin's height
    // over black, then the map after the last next (the pictures of both frames below).
    EXPECT_EQ(seen.comic_pages_seen, 2u) << k_stale;
    ASSERT_FALSE(seen.comic_first_page.pixels.empty()) << k_stale;
    ASSERT_FALSE(seen.after_comic.pixels.empty()) << k_stale;
    main_test::save_frame(seen.comic_first_page, "opening_comic_first_page.png");
    main_test::save_frame(seen.after_comic, "after_opening_comic.png");
    const auto page =
        ImageLib::read_png(std::string(LUMO_DATA_DIR) + "/Gui/Comics/start/image0.png");
    ASSERT_TRUE(page);
    const int page_x = (seen.comic_first_page.width - page->m_width) / 2;
    const int page_y = seen.comic_position_y;
    for (const auto& [x, y] : k_comic_page_points) {
        SCOPED_TRACE(testing::Message() << "the page's point (" << x << ", " << y << ")");
        const std::uint32_t drawn = page->m_bits[static_cast<std::size_t>(y * page->m_width + x)];
        EXPECT_TRUE(near(pixel_of(seen.comic_first_page, page_x + x, page_y + y), drawn))
            << std::hex << pixel_of(seen.comic_first_page, page_x + x, page_y + y);
        EXPECT_FALSE(near(pixel_of(seen.after_comic, page_x + x, page_y + y), drawn))
            << "the page gone";
    }
    for (const auto& [x, y] :
         {std::pair{page_x - 2, page_y + 100}, std::pair{page_x + 100, page_y - 2},
          std::pair{page_x + page->m_width + 1, page_y + 100}})
        EXPECT_EQ(pixel_of(seen.comic_first_page, x, y) & 0xFFFFFFu, 0u) << x << ", " << y;
    const auto map = ImageLib::read_png(std::string(LUMO_DATA_DIR) + "/Gui/backgrounds/map0.png");
    ASSERT_TRUE(map);
    EXPECT_TRUE(
        near(pixel_of(seen.after_comic, page_x - 2, page_y + 100),
             map->m_bits[static_cast<std::size_t>((page_y + 100) * map->m_width + page_x - 2)]))
        << "the map's background";

    // The task list's lesson, the only one over demo01 before its first take: the scene under
    // black at the tutor's alpha but for the task list's panel, which shows as it does once the
    // lesson has gone, the pointer tooltip beside the panel; after the click on it the scene as
    // it was; the player's record holds the lesson (the pictures of both frames below).
    EXPECT_EQ(seen.lessons_in_level, 1) << k_stale;
    ASSERT_FALSE(seen.lesson_shown.pixels.empty()) << k_stale;
    ASSERT_FALSE(seen.lesson_closed.pixels.empty()) << k_stale;
    main_test::save_frame(seen.lesson_shown, "demo01_task_list_lesson.png");
    main_test::save_frame(seen.lesson_closed, "demo01_task_list_lesson_closed.png");
    const ScreenBox& tip = seen.lesson_tooltip;
    const ScreenBox& panel = seen.task_list_panel;
    ASSERT_GT(tip.width, 16);
    ASSERT_GT(panel.width, 16);
    EXPECT_TRUE(seen.lesson_region.holds(panel.x, panel.y) &&
                seen.lesson_region.holds(panel.x + panel.width - 1, panel.y + panel.height - 1))
        << "the region covers the panel";
    // Beside the panel: the tooltip's nearest point within a few dozen pixels of its middle.
    const int middle_x = panel.x + panel.width / 2, middle_y = panel.y + panel.height / 2;
    const int dx = std::max({tip.x - middle_x, 0, middle_x - (tip.x + tip.width - 1)});
    const int dy = std::max({tip.y - middle_y, 0, middle_y - (tip.y + tip.height - 1)});
    EXPECT_LT(dx * dx + dy * dy, k_pointer_reach * k_pointer_reach)
        << "the tooltip at " << tip.x << ", " << tip.y << " (" << tip.width << " x " << tip.height
        << ")";
    int panel_points = 0;
    for (const auto& [x, y] : {std::pair{middle_x, middle_y}, std::pair{panel.x + 8, panel.y + 8},
                               std::pair{panel.x + panel.width - 8, panel.y + panel.height - 8},
                               std::pair{panel.x + 8, panel.y + panel.height - 8},
                               std::pair{panel.x + panel.width - 8, panel.y + 8}}) {
        if (tip.holds(x, y))
            continue;
        ++panel_points;
        EXPECT_TRUE(near(pixel_of(seen.lesson_shown, x, y), pixel_of(seen.lesson_closed, x, y)))
            << "the panel undimmed at " << x << ", " << y << std::hex << ": "
            << pixel_of(seen.lesson_shown, x, y) << " for " << pixel_of(seen.lesson_closed, x, y);
    }
    EXPECT_GE(panel_points, 3);
    for (const auto& [x, y] : k_scene_points) {
        ASSERT_FALSE(tip.holds(x, y));
        const std::uint32_t scene = background_at(x, y);
        EXPECT_TRUE(near(pixel_of(seen.lesson_shown, x, y), dimmed(scene, k_fader_alpha)))
            << "dimmed at " << x << ", " << y << std::hex << ": "
            << pixel_of(seen.lesson_shown, x, y) << " for " << dimmed(scene, k_fader_alpha);
        EXPECT_TRUE(near(pixel_of(seen.lesson_closed, x, y), scene))
            << "undimmed at " << x << ", " << y;
    }
    const auto frame_picture =
        ImageLib::read_png(std::string(LUMO_DATA_DIR) + "/Gui/tooltips/tooltip_with_pointer.png");
    ASSERT_TRUE(frame_picture);
    // The frame's left border at its middle row, as the picture has it there.
    const std::uint32_t border = frame_picture->m_bits[static_cast<std::size_t>(
        frame_picture->m_height / 2 * frame_picture->m_width + 3)];
    EXPECT_TRUE(near(pixel_of(seen.lesson_shown, tip.x + 3, tip.y + tip.height / 2), border))
        << std::hex << pixel_of(seen.lesson_shown, tip.x + 3, tip.y + tip.height / 2);
    EXPECT_FALSE(near(pixel_of(seen.lesson_closed, tip.x + 3, tip.y + tip.height / 2), border))
        << "the tooltip gone";
    EXPECT_TRUE(seen.task_list_lesson_recorded) << "the player's record of the lesson";

    // Each of the first five takes left the background showing at the object's place.
    ASSERT_EQ(seen.taken_pixels.size(), 5u);
    for (std::size_t i = 0; i < seen.taken_pixels.size(); ++i)
        EXPECT_TRUE(near(seen.taken_pixels[i].first, seen.taken_pixels[i].second))
            << seen.taken[i] << std::hex << ": " << seen.taken_pixels[i].first << " shown, "
            << seen.taken_pixels[i].second << " behind";

    // The level filed once for the player, with the score it closed with, beside the ten
    // default best results of its first load; the player's completion written.
    ASSERT_FALSE(seen.level_id.empty());
    core::ResultsManager results(seen.results_path, core::ResultsManager::k_no_limit);
    const auto filed = results.level_records(zorva::BasicStrDup(seen.level_id), 20);
    ASSERT_EQ(filed.size(), 11u);
    const EndState end = end_state(seen.level_id);
    ASSERT_EQ(end.own_records, 1) << "the players: " << end.names;
    EXPECT_EQ(end.score, seen.score);
    EXPECT_TRUE(end.completed) << "the completed flag";
    EXPECT_EQ(end.players, 1u) << "the replay started from no saves";
}

// Cut in the middle, the recording replays its first part and then plays nothing more; the
// test ends the game itself. Nothing crashes, no box shows, and the profiles file is either the
// one the sandbox held or a whole new one.
TEST_F(CampaignRoadReplayTest, ARecordingCutInTheMiddleStopsWhereItEndsAndLeavesNoHalfWrittenFile) {
    const std::string bytes = main_test::file_bytes(k_fixture);
    ASSERT_GT(bytes.size(), 40u);
    const fs::path cut = fs::path(m_sandbox->temp_folder()) / "cut.dmo";
    m_sandbox->write_file(cut.string(), bytes.substr(0, bytes.size() / 2));
    const std::map<std::string, std::string> player_before = folder_bytes(player_saves());
    ASSERT_FALSE(player_before.empty());
    win::testing::MessageBoxScript boxes;
    constexpr int k_closed_at = 1500;
    const Replay seen = play(cut.string(), [](GameApp& app, int tick) {
        if (tick == k_closed_at)
            app.do_exit(false);
    });
    EXPECT_LT(seen.told_of(logic::k_mini_game_second_notifier), 8)
        << "the second half was not played";
    EXPECT_FALSE(seen.menu_after_jigsaw) << "the second half was not played";
    EXPECT_LE(seen.ticks, k_closed_at + 1) << "closed by the test";
    EXPECT_EQ(seen.result, 0);
    EXPECT_TRUE(boxes.requests().empty()) << boxes.requests().front().text;
    EXPECT_EQ(folder_bytes(player_saves()), player_before) << "the player's saves";
    if (fs::exists(replay_profiles())) {
        core::ProfilesList profiles;
        profiles.open(replay_profiles().string());
        EXPECT_TRUE(profiles.profile_by_name(k_replay_player)) << "a whole new file";
        EXPECT_FALSE(fs::exists(replay_profiles().string() + ".bad")) << "nothing damaged";
    }
}

// The player's own damaged profiles file stays where it is as it is: the replay reads its own
// saves from the start, so the player's file is never read, nor set aside as damaged.
TEST_F(CampaignRoadReplayTest, AReplayLeavesADamagedProfilesFileOfThePlayerAsItIs) {
    const fs::path profiles = player_saves() / "profiles.dat";
    ASSERT_TRUE(fs::exists(profiles));
    const std::string whole = main_test::file_bytes(profiles);
    ASSERT_GT(whole.size(), 8u);
    // Cut inside its first profile: read, it would be set aside beside itself.
    m_sandbox->write_file(profiles.string(), whole.substr(0, whole.size() / 2));
    const std::map<std::string, std::string> player_before = folder_bytes(player_saves());
    const fs::path demo = fs::path(m_sandbox->temp_folder()) / "campaign_road.dmo";
    fs::copy_file(k_fixture, demo);
    win::testing::MessageBoxScript boxes;
    constexpr int k_closed_at = 300;
    const Replay seen = play(demo.string(), [](GameApp& app, int tick) {
        if (tick == k_closed_at)
            app.do_exit(false);
    });
    EXPECT_EQ(seen.result, 0);
    EXPECT_TRUE(boxes.requests().empty()) << boxes.requests().front().text;
    EXPECT_EQ(folder_bytes(player_saves()), player_before) << "the player's saves";
}

// The program itself, started on the SDL backend under its offscreen driver with no sound, replays
// the recording to the end the headless replay reaches: the same level filed with the same
// score for the same player, completed, and the game ended by the recording's own exit. Its
// pace is the machine's, not the virtual clock's: the replay follows the recorded updates. Both
// replays leave the player's saves as they were, byte for byte, though the replay's own saves
// are written anew each time.
TEST_F(CampaignRoadReplayTest, OnTheSdlBackendTheRecordingEndsWhereTheHeadlessReplayEnds) {
    const fs::path demo = fs::path(m_sandbox->temp_folder()) / "campaign_road.dmo";
    fs::copy_file(k_fixture, demo);
    const std::map<std::string, std::string> player_before = folder_bytes(player_saves());
    ASSERT_FALSE(player_before.empty());

    win::testing::MessageBoxScript boxes;
    const Replay headless = play(demo.string());
    ASSERT_EQ(headless.taken.size(), 6u) << k_stale;
    ASSERT_EQ(headless.mission_state, logic::Mission::completed) << k_stale;
    const EndState headless_end = end_state(headless.level_id);
    EXPECT_EQ(headless_end.own_records, 1);
    EXPECT_EQ(folder_bytes(player_saves()), player_before) << "after the headless replay";

    // The program as a player starts it, beside the sandbox's data and configuration.
    const fs::path program = m_sandbox->program_folder();
    fs::copy_file(fs::path(LUMO_RUN_LOOSE_DIR) / "game", program / "game",
                  fs::copy_options::overwrite_existing);
    const fs::path output = fs::path(m_sandbox->temp_folder()) / "sdl_replay.txt";
    const std::string command = "cd \"" + program.string() +
                                "\" && LUMO_PLATFORM=sdl SDL_VIDEODRIVER=offscreen "
                                "SDL_AUDIODRIVER=dummy timeout -s KILL 600 ./game -play "
                                "\"-demofile=" +
                                demo.string() + "\" > \"" + output.string() + "\" 2>&1";
    const int status = std::system(command.c_str());
    // What the program printed, and its log, which tells how far the replay went.
    const std::string printed = main_test::file_bytes(output) + "\n--- game.log ---\n" +
                                main_test::file_bytes(program / "game.log");
    ASSERT_TRUE(WIFEXITED(status)) << printed;
    // A replay that went otherwise than the recording never meets its exit: cut off, it ends
    // with the deadline's status instead of holding the suite.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the recording's exit ends the game (137: it did not "
                                         "end within ten minutes)\n"
                                      << printed;
    EXPECT_EQ(end_state(headless.level_id), headless_end) << printed;
    EXPECT_EQ(folder_bytes(player_saves()), player_before) << "after the SDL replay";
}

// The framework refuses a file that is no demo of its own before anything of the game starts.
TEST_F(CampaignRoadReplayTest, ARecordingWithAWrongSignatureIsRefusedBeforeTheGameStarts) {
    std::string bytes = main_test::file_bytes(k_fixture);
    ASSERT_GT(bytes.size(), 4u);
    bytes[0] = static_cast<char>(bytes[0] ^ 0x01);
    const fs::path wrong = fs::path(m_sandbox->temp_folder()) / "wrong.dmo";
    m_sandbox->write_file(wrong.string(), bytes);
    EXPECT_EXIT(
        {
            win::set_message_box_sink([](const win::MessageBoxRequest& box) {
                std::fprintf(stderr, "[%s] %s\n", box.caption.c_str(), box.text.c_str());
                return win::IDOK;
            });
            play(wrong.string(), [](GameApp&, int tick) {
                if (tick == 1)
                    std::fprintf(stderr, "the game started\n");
            });
        },
        ::testing::ExitedWithCode(0), "^\\[FATAL ERROR\\] Invalid demo file\\.\n$");
}

// The recording tool, run twice as programs of their own, writes the same bytes, and those of
// the committed recording.
TEST_F(CampaignRoadReplayTest, TheToolRecordsThePlayTheSameWayEveryTime) {
    main_test::expect_recorded_alike(m_sandbox->temp_folder(), "", k_fixture, k_stale);
}

} // namespace

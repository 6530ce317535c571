// The demo level played from the main menu and back on the demo data and the headless backend:
// the main menu's runner starts the campaign's first game action behind the level loading
// screen, a loader thread prepares the level, the level screen is pushed and presents the
// scene, clicks take the six objects, and the completion records the results, writes the
// profiles and the results file, locks the game, shows the level-complete screen and, past its
// continue button, hands the screen back to the main menu.
#include "gui/level/road_fixture.h"

#include "Core/campaign/CampaignBase.h"
#include "Core/profiles/CampaignPlayer.h"
#include "Core/profiles/ProfilesList.h"
#include "Core/progress/CampaignProgressBase.h"
#include "Core/results/PlayResults.h"
#include "Core/results/ResultsManager.h"
#include "gui/dialogs/LevelCompleteScreen.h"
#include "gui/level/interface/Interface.h"
#include "gui/level/screen/GameScreen.h"
#include "gui/loading/CommonLoadingScreen.h"
#include "gui/menus/CampaignManager.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/screen_data/ScreenDataLoader.h"
#include "gui/screen_data/screen_data_fixture.h"
#include "gui/tasks/TaskListInterface.h"
#include "logic/actions/action_kinds.h"
#include "logic/tasks/Mission.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "platform/fs/path_resolver.h"
#include "platform/testing/ScriptedAnswers.h"
#include "zorva/errors/throw_hook.h"
#include "zorva/io/files/file_functions.h"
#include "zorva/io/streams/OStream.h"

#include "support/thread_wait.h"

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
namespace core = zorva::game::core;

class LevelRoadTest : public gui_test::RoadTest {
protected:
    void TearDown() override {
        set_config("debug/@fast_level_loading", "false");
        RoadTest::TearDown();
    }

    // The application gone and started again, at the main menu with the player "Tester".
    void start_again() {
        m_level.reset();
        m_road = nullptr;
        m_runner.reset(); // its level's data holds the application's pictures
        m_app.reset();
        at_main_menu();
        set_config("debug/@fast_level_loading", "true");
        session().set_player(session().profiles().profile_by_name("Tester"));
    }
};

// A file's bytes, or a word no file holds when it is absent.
std::string bytes_or_absent(const std::string& path) {
    if (!std::filesystem::exists(path))
        return "(absent)";
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(LevelRoadTest, TheDemoLevelPlaysFromTheMainMenuAndBack) {
    start();
    set_config("debug/@fast_level_loading", "true");
    std::string started_level;
    listen(logic::k_level_action_started, [&](logic::GameAction& action) {
        if (auto id = action.data<logic::GameActionData_Value<core::LevelActionID>>())
            started_level = id->value.level_id().str();
    });
    std::optional<gui_test::RecordedSounds> sounds(std::in_place);
    auto* menu = dynamic_cast<gui::MainMenuScreen*>(screens().top_screen());
    ASSERT_TRUE(menu);
    std::vector<std::thread::id> progress_threads;
    std::vector<float> progress;
    gui::testing::set_level_progress_observer([&](float value) {
        progress_threads.push_back(std::this_thread::get_id());
        progress.push_back(value);
    });

    // 1. The runner starts the level behind the level loading screen.
    m_runner = std::make_unique<zorva::game::CampaignManager>(*menu);
    zorva::game::CampaignManager& runner = *m_runner;
    ASSERT_TRUE(runner.start_first_level());
    step();
    EXPECT_TRUE(dynamic_cast<gui::CommonLoadingScreen*>(screens().top_screen()));
    const std::shared_ptr<gui::ScreenDataBasic> data = runner.last_data();
    ASSERT_TRUE(data);
    zorva::game::screen_data_loader()->start_next();
    gui_test::wait_until(
        [&] { return runner.requests().state(data) == gui::ScreenDataLoader::k_prepared; });
    gui::testing::set_level_progress_observer({});
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    for (const std::thread::id thread : progress_threads)
        EXPECT_NE(thread, std::this_thread::get_id()) << "prepared on a loader thread";
    for (int i = 0; i < 10 && !dynamic_cast<gui::GameScreen*>(screens().top_screen()); ++i)
        run_one_step();
    skip_start_dialog();
    m_level = std::dynamic_pointer_cast<gui::GameScreen>(
        controller().screens().empty() ? nullptr : controller().screens().back());
    ASSERT_TRUE(m_level);
    ASSERT_EQ(screens().top_screen(), m_level.get());
    m_road = &m_level->desktop();
    const std::string level_id = m_road->level_id().str();
    EXPECT_FALSE(level_id.empty());
    EXPECT_EQ(started_level, level_id);
    EXPECT_EQ(sounds->played("start_level"), 1);
    sounds.reset();

    // 2. The presented frame shows the scene.
    expect_scene_presented("level_road_frame.png");

    // 3. The takes; the task list's last entry fades before the level completes.
    take_every_object();
    ASSERT_TRUE(m_road->interface()->task_list());
    for (int waited = 0; waited < 1000 && m_road->game().mission() &&
                         m_road->game().mission()->state() != logic::Mission::completed;
         ++waited)
        run_one_step();

    // 4. The completion: results once, the files written, the lock, the menu on top again.
    auto player = zorva::game::campaign_player_of(*session().player());
    ASSERT_TRUE(player);
    ASSERT_TRUE(m_road->game().mission());
    EXPECT_EQ(m_road->game().mission()->state(), logic::Mission::completed);
    EXPECT_TRUE(player->carry_over()) << "the completed flag";
    const gui::GameDesktop::Impl_& d = Access::impl(*m_road);
    ASSERT_EQ(d.m_bonus_rows.size(), 1u);
    EXPECT_EQ(d.m_bonus_rows[0].text,
              zorva::lumo::skin().text("menu/LevelCompleteScreen/table_bonuses/level_complete"));
    EXPECT_EQ(d.m_bonus_rows[0].value, 100);
    const std::int32_t score = player->progress()->score(0);
    EXPECT_EQ(score, d.m_score_before_bonuses + 100);
    // The level-complete screen comes once the last coins have landed; its continue button
    // hands the level back.
    EXPECT_TRUE(lumo_test::wait_until(
        [this] {
            return dynamic_cast<gui::LevelCompleteScreen*>(screens().top_screen()) != nullptr;
        },
        [this] { run_one_step(); }))
        << "the level-complete screen";
    EXPECT_TRUE(m_road->game().is_locked());
    auto* complete = dynamic_cast<gui::LevelCompleteScreen*>(screens().top_screen());
    ASSERT_TRUE(complete);
    EXPECT_EQ(complete->total_score(), score);
    click_on(complete->continue_button());
    for (int i = 0; i < 10 && !dynamic_cast<gui::MainMenuScreen*>(screens().top_screen()); ++i)
        run_one_step();
    EXPECT_TRUE(dynamic_cast<gui::MainMenuScreen*>(screens().top_screen()));
    EXPECT_TRUE(m_level->is_popped());

    const std::string results_path = session().results_manager().path();
    const std::string profiles_path = session().profiles().path();
    ASSERT_TRUE(zorva::file_exists(results_path.c_str())) << results_path;
    ASSERT_TRUE(zorva::file_exists(profiles_path.c_str())) << profiles_path;
    core::ResultsManager results(results_path, core::ResultsManager::k_no_limit);
    std::vector<std::shared_ptr<core::ScoreLevelResult>> filed;
    for (const auto& result : results.level_records(m_road->level_id(), 20))
        if (result->player_name() == zorva::BasicStrDup("Tester"))
            filed.push_back(result);
    ASSERT_EQ(filed.size(), 1u) << "filed once, by the level action id";
    EXPECT_EQ(filed[0]->score(), score);
    EXPECT_EQ(results.level_records(m_road->level_id(), 20).size(), 11u)
        << "beside the level's ten default results";
    core::ProfilesList profiles;
    profiles.open(profiles_path);
    const std::shared_ptr<core::Profile> tester = profiles.profile_by_name("Tester");
    ASSERT_TRUE(tester);
    const auto read_back = zorva::game::campaign_player_of(*tester);
    ASSERT_TRUE(read_back);
    EXPECT_TRUE(read_back->carry_over());

    // 5. The game is not updated after the lock.
    const float game_time = m_road->game().game_time();
    run_one_step();
    run_one_step();
    EXPECT_EQ(m_road->game().game_time(), game_time);
}

// The player's whole saves folder as the disk holds it, by path below it.
std::map<std::string, std::string> saves_image(const std::filesystem::path& folder) {
    std::map<std::string, std::string> image;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            image[std::filesystem::relative(entry.path(), folder).string()] =
                bytes_or_absent(entry.path().string());
    return image;
}

// A level resumed from its saved game, then the process gone without the level left (a crash,
// a power loss, a kill): at the next start the level goes on from the same save.
TEST_F(LevelRoadTest, AResumedLevelWhoseProcessEndsBeforeTheLevelIsLeftGoesOnAtTheNextStart) {
    start();
    set_config("debug/@fast_level_loading", "true");
    ASSERT_NO_FATAL_FAILURE(enter_first_level());
    const gui_test::DemoPlace* taken = nullptr;
    for (const gui_test::DemoPlace& place : m_demo.places)
        if (place.obj != "demo01_background" && !taken)
            taken = &place;
    ASSERT_TRUE(taken);
    click_at(taken->x, taken->y);
    run_one_step();
    ASSERT_FALSE(obj_named(taken->obj)) << "taken";
    // The player leaves the running level: it is saved.
    m_road->save_level_game_if_running();
    const std::filesystem::path saved =
        win::resolve_path(session().saved_game_path(m_road->level_id()));
    ASSERT_TRUE(std::filesystem::exists(saved));

    start_again();
    ASSERT_NO_FATAL_FAILURE(enter_first_level());
    EXPECT_FALSE(obj_named(taken->obj)) << "resumed";
    // What the disk holds while the resumed level runs is what a crash now would leave.
    const std::filesystem::path folder = win::resolve_path(session().player_saves_folder());
    const std::map<std::string, std::string> at_the_crash = saves_image(folder);
    EXPECT_TRUE(std::filesystem::exists(saved)) << "the saved game stays while the level runs";

    m_level.reset();
    m_road = nullptr;
    m_runner.reset();
    m_app.reset();
    std::filesystem::remove_all(folder);
    for (const auto& [name, bytes] : at_the_crash)
        m_sandbox->write_file((folder / name).string(), bytes);

    start_again();
    ASSERT_NO_FATAL_FAILURE(enter_first_level());
    EXPECT_FALSE(Access::impl(*m_road).m_fresh_start) << "the level goes on";
    EXPECT_FALSE(obj_named(taken->obj));
}

// The player's saved game of the demo level replaced by one that holds the fuzzer's damaged game
// (an object of a class the program does not know in its object list), then by the same with an
// empty reference first in the list: the level is entered twice, and each time the damaged file
// is set aside, the level starts afresh and the process lives on.
TEST_F(LevelRoadTest, ASavedLevelWithANullInItsObjectListStartsAfreshAtEveryEntry) {
    start();
    set_config("debug/@fast_level_loading", "true");
    ASSERT_NO_FATAL_FAILURE(enter_first_level());
    m_road->save_level_game_if_running();
    std::stringbuf game;
    {
        zorva::io::OStream out(&game);
        m_road->game().write(out);
    }
    const std::filesystem::path saved =
        win::resolve_path(session().saved_game_path(m_road->level_id()));
    const std::string whole = bytes_or_absent(saved.string());
    const std::size_t at = whole.find(game.str());
    ASSERT_NE(at, std::string::npos);
    for (const bool empty_first : {false, true}) {
        SCOPED_TRACE(empty_first);
        const std::string damaged = whole.substr(0, at) +
                                    gui_test::damaged_saved_game(empty_first) +
                                    whole.substr(at + game.str().size());
        const char* copy = empty_first ? ".unreadable.1" : ".unreadable";
        start_again();
        m_sandbox->write_file(saved.string(), damaged);
        ASSERT_NO_FATAL_FAILURE(enter_first_level());
        EXPECT_TRUE(Access::impl(*m_road).m_fresh_start);
        EXPECT_TRUE(m_road->game().is_created());
        EXPECT_FALSE(m_road->game().objs().empty());
        EXPECT_EQ(bytes_or_absent(saved.string() + copy), damaged);
    }
}

// A copy of the demo level whose marking file is cut short: taking its screen data raises the
// marking's read error on the main thread, which leaves the application's step for the main
// loop's caller to report in the error box; nothing crashes and no player file is touched.
TEST_F(LevelRoadTest, ALevelWithItsMarkingCutShortIsReportedAndTouchesNoPlayerFile) {
    start();
    set_config("debug/@fast_level_loading", "true");
    const std::filesystem::path levels = program() / "data/logic/levels";
    std::filesystem::copy_file(levels / "demo01.xml", levels / "cut01.xml");
    std::filesystem::copy_file(levels / "demo01_objs.xml", levels / "cut01_objs.xml");
    const std::string marking = bytes_or_absent((levels / "demo01.dat").string());
    ASSERT_GT(marking.size(), 100u);
    m_sandbox->write_file((levels / "cut01.dat").string(), marking.substr(0, marking.size() / 2));
    const std::string results_path = session().results_manager().path();
    const std::string profiles_path = session().profiles().path();
    const std::string results_before = bytes_or_absent(results_path);
    const std::string profiles_before = bytes_or_absent(profiles_path);

    auto* menu = dynamic_cast<gui::MainMenuScreen*>(screens().top_screen());
    ASSERT_TRUE(menu);
    m_runner = std::make_unique<zorva::game::CampaignManager>(*menu);
    zorva::game::CampaignManager& runner = *m_runner;
    const std::vector<zorva::BasicStrDup> ids = session().campaign()->level_ids();
    ASSERT_FALSE(ids.empty());
    runner.run_game_action(core::LevelActionID(ids.front(), 0), "cut01");
    const std::shared_ptr<gui::ScreenDataBasic> data = runner.last_data();
    ASSERT_TRUE(data);
    zorva::game::screen_data_loader()->start_next();
    gui_test::wait_until(
        [&] { return runner.requests().state(data) == gui::ScreenDataLoader::k_prepared; });

    // The steps the main loop runs, until the failure leaves one of them as it leaves the loop.
    std::exception_ptr failure;
    std::thread::id raised_on;
    for (int i = 0; i < 10 && !failure; ++i) {
        try {
            run_one_step();
        } catch (const std::exception&) {
            failure = std::current_exception();
            raised_on = std::this_thread::get_id();
        }
    }
    ASSERT_TRUE(failure) << "the level was taken whole";
    EXPECT_EQ(raised_on, std::this_thread::get_id());
    EXPECT_FALSE(dynamic_cast<gui::GameScreen*>(screens().top_screen()));

    // The main loop's caller reports it in the error box, as the program's entry point does.
    win::testing::MessageBoxScript boxes;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        zorva::report_exception(error, 0, nullptr, nullptr);
    }
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_NE(boxes.requests()[0].text.find("The marking file cannot be read whole: "),
              std::string::npos)
        << boxes.requests()[0].text;
    EXPECT_NE(boxes.requests()[0].text.find("cut01.dat"), std::string::npos);

    EXPECT_EQ(bytes_or_absent(results_path), results_before);
    EXPECT_EQ(bytes_or_absent(profiles_path), profiles_before);
}

} // namespace

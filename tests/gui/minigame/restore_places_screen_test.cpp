// The restore-places game hosted over the demo's main menu: its screen data prepares the demo
// description on the loader thread (the mask and the final animations loaded there, into the
// precompute data's own cache) and the game takes them over without loading them again; a game
// without places says why once and still closes by the host's close button; settings that raise
// on the loader thread make no screen.
#include "gui/level/desktop_fixture.h"

#include "gui/minigame/MiniGameScreen.h"
#include "gui/screen_data/MiniGameBasicScreenData.h"
#include "gui/screen_data/ScreenDataLoader.h"
#include "gui/screen_data/mini_games_xml.h"
#include "lib/images/ImagesCache.h"
#include "lib/mask/MaskImage.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "minigames/restore_places/RestorePlaces.h"
#include "minigames/restore_places/RestorePlacesPrecomputeData.h"
#include "support/thread_wait.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Named: the folder's tests share one unit.
namespace places_screen_test {
namespace {

namespace gui = zorva::game::gui;
using zorva::restore_places::RestorePlaces;
using zorva::restore_places::RestorePlacesPrecomputeData;

constexpr int k_type_restore_places = 14;
constexpr int k_complete_action = 18;

// Which cache was asked what on which thread, from the images caches' test hook.
struct CacheCall {
    // Compared by address to tell one cache from another; the tests do not look inside it.
    const zorva::game::lib::ImagesCache* cache;
    // Copied from the hook's character pointer, so the record does not depend on that text after
    // the call.
    std::string operation;
    std::thread::id thread;
};
// The lock covers the hook's writes. The test clears and reads the calls without it, which holds
// because it does so before the loader starts and after it has been joined.
struct CacheCalls {
    std::mutex lock;
    std::vector<CacheCall> calls;
};
// The hook is a plain function with no room for a context, so the record has to be reachable from
// anywhere. It outlives a single test, and whoever counts calls must clear it first.
CacheCalls& cache_calls() {
    static CacheCalls calls;
    return calls;
}
// Runs on whichever thread uses a cache, and takes that thread's id itself; this is what later
// separates the loader's work from the main thread's.
void note_cache_call(const zorva::game::lib::ImagesCache& cache, const char* operation) {
    CacheCalls& calls = cache_calls();
    std::lock_guard<std::mutex> hold(calls.lock);
    calls.calls.push_back({&cache, operation, std::this_thread::get_id()});
}

class PlacesScreenTest : public gui_test::LevelScreensTest {
protected:
    // The tries text's font, which the demo's mini-game resources name; before the start.
    void SetUp() override {
        LevelScreensTest::SetUp();
        add_start_up_resource("<Font path=\"data/fonts/dejavu_sans_16.txt\" id=\"PlacesFont\"/>");
    }
    void TearDown() override {
        // Repeated here for a test that leaves early, for example by an exception while waiting
        // for the loader: the hook would otherwise stay set for the tests after it.
        zorva::game::lib::testing::set_images_cache_observer(nullptr);
        m_places_screen.reset();
        gui::testing::reset_mini_games_xml_values();
        LevelScreensTest::TearDown();
    }
    // The data of the description, prepared on the loader thread.
    std::shared_ptr<gui::MiniGameBasicScreenData> prepared_on_loader(const std::string& name) {
        auto data = gui::MiniGameBasicScreenData::create(&screens(), k_type_restore_places, name);
        gui::ScreenDataLoader loader;
        const int ticket = loader.add(data, true);
        loader.start_next();
        lumo_test::wait_for("the loader thread's preparation", [&] {
            return loader.state(ticket) == gui::ScreenDataLoader::k_prepared;
        });
        EXPECT_EQ(loader.take(ticket), data);
        // Once the thread is joined, the caller may read the data and the noted cache calls
        // without a lock.
        loader.join_all();
        return data;
    }
    // Gives null in two cases: the factory made no screen, or the screen hosts a game of another
    // type. Callers therefore assert on the result before using it. A second call replaces the
    // held screen, so the earlier one should be closed by then.
    RestorePlaces* pushed(gui::MiniGameBasicScreenData& data) {
        m_places_screen = gui::create_mini_game_screen(data);
        if (!m_places_screen)
            return nullptr;
        m_places_screen->set_on_close([this] { m_events.push_back("close"); });
        m_places_screen->set_on_complete([this] { m_events.push_back("complete"); });
        controller().push_modal_screen(m_places_screen);
        step();
        return dynamic_cast<RestorePlaces*>(m_places_screen->mini_game());
    }

    std::shared_ptr<gui::MiniGameScreen> m_places_screen;
    std::vector<std::string> m_events;
};

TEST_F(PlacesScreenTest, TheLoaderThreadPreparesWhatTheGameTakesOverWithoutLoadingAgain) {
    start();
    cache_calls().calls.clear();
    zorva::game::lib::testing::set_images_cache_observer(note_cache_call);
    const auto data = prepared_on_loader("places_1");
    // Taken off before the screen is made, so the record holds the preparation alone and not what
    // hosting the game does on this thread.
    zorva::game::lib::testing::set_images_cache_observer(nullptr);
    auto* precompute = dynamic_cast<RestorePlacesPrecomputeData*>(data->precompute_data().get());
    ASSERT_TRUE(precompute) << "the type's precompute data";
    ASSERT_TRUE(precompute->mask());
    EXPECT_FALSE(precompute->mask()->points_for_dist_min().empty()) << "thinned on the loader";
    std::vector<std::string> preloads;
    // Calls on other caches are passed over. The test body runs on the main thread, so an id that
    // differs from its own means the loader's thread.
    for (const CacheCall& call : cache_calls().calls)
        if (call.cache == &precompute->preload_cache()) {
            preloads.push_back(call.operation);
            EXPECT_NE(call.thread, std::this_thread::get_id()) << call.operation;
        }
    // The order counts as well as the number: the background is tried as an image and then as an
    // animation, and the two final animations follow, which makes one load_image and three
    // load_a3d.
    EXPECT_EQ(preloads,
              (std::vector<std::string>{"load_image", "load_a3d", "load_a3d", "load_a3d"}))
        << "the background both ways, complete.a3d and complete_1.a3d";

    // Gone from the disk: only the precompute data still has them.
    const std::filesystem::path folder = program() / "data/Gui/MiniGames/Places1";
    for (const char* file : {"complete.a3d", "complete_1.a3d", "mask.png", "background.png"})
        std::filesystem::remove(folder / file);
    zorva::testing::LogCapture log;
    RestorePlaces* game = pushed(*data);
    ASSERT_TRUE(game) << log.messages();
    // The same mask object, not an equal one: with mask.png removed above, the game could not have
    // read it a second time.
    EXPECT_EQ(game->mask(), precompute->mask());
    EXPECT_TRUE(game->complete_a3d().has_animation());
    EXPECT_TRUE(game->complete_1_a3d().has_animation());
    EXPECT_EQ(game->points_from_a3d().size(), 5u);
    EXPECT_EQ(game->items().size(), 2u);
    EXPECT_EQ(log.count("EXPECT"), 0u) << log.messages();
}

TEST_F(PlacesScreenTest, AGameWithoutPlacesSaysWhyOnceAndClosesByItsButton) {
    // Two different ways to end without places. In the first row the graphics folder is one
    // without complete.a3d, from which the points are taken; in the second the places are
    // generated at random, but zero of them are asked for. The reason is the tail of the expected
    // error line.
    const struct Row {
        const char* name;
        const char* description;
        const char* reason;
    } rows[] = {
        {"places_pointless",
         "<places_pointless graphics_dir=\"data/Gui/MiniGames/none\" "
         "background_file_path=\"data/Gui/MiniGames/Places1/background\" "
         "lang_xml_path=\"menu/mini_games/places_2\" items_num=\"2\" permissible_error=\"25\" "
         "user_marks_showing_time=\"1\"><tries_text_params font_id=\"PlacesFont\" "
         "color=\"255;255;255\" position=\"0;0\" dimensions=\"100;20\"/></places_pointless>",
         "data/Gui/MiniGames/none/complete.a3d did not load"},
        {"places_none",
         "<places_none graphics_dir=\"data/Gui/MiniGames/Places1\" "
         "background_file_path=\"data/Gui/MiniGames/Places1/background\" "
         "lang_xml_path=\"generate_random\" items_num=\"0\" iterations_success_need=\"2\" "
         "items_dist_min=\"20\" permissible_error=\"25\" user_marks_showing_time=\"1\">"
         "<tries_text_params font_id=\"PlacesFont\" color=\"255;255;255\" position=\"0;0\" "
         "dimensions=\"100;20\"/></places_none>",
         "items_num is 0"},
    };
    // Both descriptions go in before the start, so one running program serves both rows.
    for (const Row& row : rows)
        add_mini_game_description(row.description);
    start();
    note_kinds({k_complete_action});
    zorva::screens::Screen* menu = screens().top_screen();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one fixture, and the first row's "close" would otherwise still be in the
        // list when the second is compared.
        m_events.clear();
        auto data =
            gui::MiniGameBasicScreenData::create(&screens(), k_type_restore_places, row.name);
        data->prepare();
        zorva::testing::LogCapture log;
        RestorePlaces* game = pushed(*data);
        ASSERT_TRUE(game);
        // An error raised again at every step would be counted about twenty times below, so the
        // count of one shows it is said once and not per step.
        for (int n = 0; n < 20; ++n)
            step();
        EXPECT_EQ(log.count("error: restore_places " + std::string(row.name) +
                            ": no places to show, " + row.reason + "\n"),
                  1u)
            << log.messages();
        // The count above needs the exact line; this one catches a second message giving another
        // reason.
        EXPECT_EQ(log.count("no places to show"), 1u);
        EXPECT_EQ(game->state(), RestorePlaces::show_items);
        EXPECT_EQ(screens().top_screen(), m_places_screen.get()) << "it stays open";
        EXPECT_FALSE(m_places_screen->is_completed());
        // Checked before the click, since a disabled button would make the failure to close look
        // like a fault of the game.
        ASSERT_TRUE(m_places_screen->close_button().enabled());

        click_on(m_places_screen->close_button());
        step();
        // Also what the next row starts from: its screen is pushed over the menu again.
        EXPECT_EQ(screens().top_screen(), menu);
        EXPECT_EQ(m_events, std::vector<std::string>{"close"});
    }
    EXPECT_TRUE(std::find(m_kinds.begin(), m_kinds.end(), k_complete_action) == m_kinds.end());
}

TEST_F(PlacesScreenTest, SettingsThatRaiseOnTheLoaderThreadMakeNoScreen) {
    // The word "two" stands where an unsigned number is read, so building the settings raises.
    add_mini_game_description("<places_bad graphics_dir=\"data/Gui/MiniGames/Places1\" "
                              "lang_xml_path=\"menu/mini_games/places_2\" items_num=\"two\"/>");
    start();
    zorva::testing::LogCapture log;
    // An exception leaving a thread's function would end the whole process. That this call returns
    // shows the failure was caught on the loader and turned into the log line below.
    const auto data = prepared_on_loader("places_bad");
    EXPECT_FALSE(data->settings());
    EXPECT_FALSE(data->precompute_data());
    EXPECT_EQ(log.count("MiniGameBasicScreenData(places_bad): Cannot convert value to UInt\n"), 1u)
        << log.messages();
    // The factory reports the failure by a null pointer and a log line, not by throwing. Its line
    // starts differently from the loader's, so the two counts do not overlap.
    EXPECT_EQ(gui::create_mini_game_screen(*data), nullptr);
    EXPECT_EQ(log.count("Mini-game places_bad: Cannot convert value to UInt\n"), 1u)
        << log.messages();
    EXPECT_FALSE(dynamic_cast<gui::MiniGameScreen*>(screens().top_screen())) << "nothing pushed";
}

} // namespace
} // namespace places_screen_test

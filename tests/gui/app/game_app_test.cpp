// The game application's own operations: the quit test, the music, the clock, the sleep, the
// exit command and the sound-list key; its start-up order and the product files it reads.
#include "gui/app/game_app_fixture.h"

#include "gui/app/base_folder.h"
#include "gui/app/game_functions.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/ScreenWithImage.h"
#include "gui/screens/SingleSessionController.h"
#include "gui/screens/push_screen.h"
#include "lumo/a3d/animation_scenes.h"
#include "zorva/io/files/FStream.h"
#include "zorva/io/stream_bytes.h"
#include "zorva/log_capture.h"
#include "zorva/profile/fake_machine.h"

#include "Core/objdata/ObjsDataReader.h"
#include "Core/results/ResultEntry.h"
#include "Core/session/Session.h"
#include "framework/services/files/folders.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketSender.h"
#include "logic/actions/action_kinds.h"
#include "lumo/app/app_paths.h"
#include "lumo/gui/Skin.h"
#include "lumo/properties/property_managers.h"
#include "lumo/sound/MusicPlayer.h"
#include "platform/sys/clock.h"
#include "platform/sys/virtual_clock.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/win32/input/key_layout.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace logic = zorva::game::logic;

namespace fs = std::filesystem;
using gui_test::GameAppTest;
using gui_test::run_to_main_menu;
using zorva::game::GameApp;

// Opens in binary mode so that bytes come back unchanged, without line-end translation. A file
// that cannot be opened gives an empty string, since the iterators then start at the end.
std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One calculate of the game's screen stack, as a step of the tick runs it.
void step(GameApp& app) {
    // Goes straight to the stack instead of through UpdateApp, so a test can put its checks
    // between the queueing of a push or pop and the calculate that carries it out.
    app.game_screen_system()->calculate();
}

// One application is walked through its states in order, each check building on the one before.
// The stack is empty both before the controller starts and after the last pop. Only the second
// counts as the end, which is why controller_started() is checked in between.
TEST_F(GameAppTest, TheQuitTestWaitsForTheExitOrTheEndOfTheStartedStack) {
    GameApp& app = made();
    // made() runs only the constructor and the screen system comes with init(), so the quit test
    // has to cope with having none.
    EXPECT_FALSE(app.should_quit()) << "no screen system";
    app.init();
    zorva::game::gui::ScreenSystem& screens = *app.game_screen_system();
    EXPECT_TRUE(screens.empty());
    EXPECT_FALSE(app.should_quit()) << "an empty stack before the controller started";
    step(app); // the controller starts: the logo's push is queued
    EXPECT_TRUE(screens.controller_started());
    EXPECT_FALSE(app.should_quit()) << "a queued push";
    run_to_main_menu(app);
    EXPECT_FALSE(screens.empty());
    EXPECT_FALSE(app.should_quit()) << "the menu on the stack";
    // The pop only joins the queue here. The menu stays on the stack until the next step, so the
    // application must not quit yet.
    zorva::game::gui::pop_screen();
    EXPECT_FALSE(app.should_quit()) << "a queued pop";
    step(app);
    EXPECT_TRUE(screens.empty());
    EXPECT_TRUE(app.should_quit()) << "started, empty, nothing queued";
    zorva::game::gui::push_screen(zorva::game::gui::make_screen_with_image(nullptr, {}));
    EXPECT_FALSE(app.should_quit()) << "a queued push onto the empty stack";
    // The push from above is still queued, which alone would keep the application running. The
    // exit request outranks it.
    app.do_exit(false);
    EXPECT_TRUE(app.should_quit()) << "exit requested";
}

// A popped screen stays alive until the controller's next update has forgotten it.
TEST_F(GameAppTest, TheControllerKeepsAPushedScreenUntilItHasLeftTheStack) {
    GameApp& app = started();
    run_to_main_menu(app);
    auto picture = zorva::game::gui::make_screen_with_image(nullptr, {});
    // A weak pointer watches the screen without keeping it alive. The push below moves the test's
    // only strong pointer away, otherwise the final expired() could not become true.
    std::weak_ptr<zorva::game::gui::ScreenWithImage> watched = picture;
    zorva::game::gui::push_modal_screen(std::move(picture));
    step(app);
    ASSERT_FALSE(watched.expired());
    // The pointer from lock() is a temporary that dies with this statement, so the check does not
    // prolong the screen's life.
    EXPECT_TRUE(watched.lock()->is_modal());
    zorva::game::gui::pop_screen();
    EXPECT_FALSE(watched.expired()) << "the pop is only queued";
    // This single calculate both performs the queued pop and lets the controller drop its
    // reference.
    step(app);
    EXPECT_TRUE(watched.expired());
}

// Runs on an application that was made but not started: the music needs no init(). The calls share
// one player, so their order matters, as each relies on the playlist the previous one left.
TEST_F(GameAppTest, PlayMusicLoadsAPlaylistOnceAndKeepsItWhenAnotherIsMissing) {
    GameApp& app = made();
    m_sandbox->write_file((program() / "a.txt").string(), "data/music/one.ogg\n");
    // Captures from before the first call, because the counts at the end cover all four calls.
    zorva::testing::LogCapture log;
    app.play_music("a.txt", true);
    EXPECT_TRUE(app.music().is_started());
    EXPECT_EQ(app.music().playlist_path(), "a.txt");
    // The second argument shows up as the player's mode: 1 for true, 0 for false.
    EXPECT_EQ(app.music().mode(), 1);
    // The same name again: no second load (the file is gone, a load would fail and stop it).
    fs::remove(program() / "a.txt");
    app.play_music("a.txt", true);
    EXPECT_TRUE(app.music().is_started());
    EXPECT_EQ(app.music().mode(), 1);
    app.play_music("a.txt", false);
    EXPECT_EQ(app.music().mode(), 0) << "the loop flag follows on the same name";
    // A playlist that cannot be opened stops the music and keeps the name.
    app.play_music("missing.txt", false);
    EXPECT_FALSE(app.music().is_started());
    EXPECT_EQ(app.music().playlist_path(), "a.txt");
    // Three calls named a.txt, and only the first had a file to load. The line is logged per call,
    // whether or not a playlist is loaded, and the failing call is logged as well.
    EXPECT_EQ(log.count("GameApp::play_music(a.txt)"), 3u);
    EXPECT_EQ(log.count("GameApp::play_music(missing.txt)"), 1u);
}

TEST_F(GameAppTest, TheGameClockCountsMillisecondsFromCreation) {
    GameApp& app = made();
    // Exact equality holds because virtual time has not moved since the constructor took its
    // starting point.
    EXPECT_EQ(app.time_seconds(), 0.0f);
    win::headless::advance_virtual_time_ms(1500);
    EXPECT_FLOAT_EQ(app.time_seconds(), 1.5f);
    float last = app.time_seconds();
    for (int i = 0; i < 1000; ++i) {
        win::headless::advance_virtual_time_ms(1);
        const float now = app.time_seconds();
        // Each millisecond must be visible by itself. Between 2 and 4 a float has steps of about
        // 0.00000024 s, far below 0.001 s, so a standstill would mean that precision was lost
        // before the conversion to float.
        ASSERT_GT(now, last) << "after " << i + 1 << " ms more";
        last = now;
    }
    // 1.5 s from the first advance plus 1000 steps of 1 ms.
    EXPECT_FLOAT_EQ(last, 2.5f);
}

// ticks × 1000 would overflow 64 bits after about 70 days at 3 GHz.
TEST(GameClock, MillisecondsOfLargeTickCountsDoNotOverflow) {
    struct Case {
        std::uint64_t ticks, frequency, milliseconds;
    };
    // Results are rounded down: 2^62 ticks at 3 GHz are 1537228672809.13 ms and give
    // 1537228672809. The third row is 7.5 billion ticks at 3 billion per second, so 2.5 s or 2500
    // ms. A frequency of 0 gives 0 instead of a division by zero.
    const Case cases[] = {
        {0, 1000, 0},
        {1499, 1000, 1499},
        {3'000'000'000ull * 5 / 2, 3'000'000'000ull, 2500},
        {std::uint64_t(1) << 62, 3'000'000'000ull, 1537228672809ull},
        {~std::uint64_t(0), 1'000'000'000ull, 18446744073709ull},
        {123, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zorva::game::elapsed_milliseconds(c.ticks, c.frequency), c.milliseconds)
            << c.ticks << " at " << c.frequency;
}

TEST_F(GameAppTest, TheGameClockStaysRightAfterMonthsAtAFastCounter) {
    auto machine = std::make_shared<zorva::testing::FakeMachine>();
    machine->counter = 0;
    machine->frequency = 3'000'000'000;
    // Must be in place before made(), because the application takes its starting count on
    // creation. Here that is 0, so the later counter value is the whole elapsed time.
    zorva::testing::ScopedTickSources fake(machine);
    GameApp& app = made();
    {
        // The block releases the machine's lock before time_seconds() reads the counter below.
        std::lock_guard hold(machine->lock);
        machine->counter = std::int64_t(1) << 62;
    }
    // 2^62 ticks at 3 GHz are about 1537228672.8 s, some 48 years. Floats of this size lie 128 s
    // apart, so the check allows a relative error of one millionth, about 1537 s.
    EXPECT_NEAR(app.time_seconds(), 1537228672.8f, 1537228672.8f * 1e-6f);
}

TEST_F(GameAppTest, TheSleepFlagMakesEveryUpdateWaitTenMilliseconds) {
    GameApp& app = started();
    // An inactive window sleeps on its own; this one has the focus.
    app.m_active = true;
    // From the quit test, the last thing of the application layer's tick, to the end of the
    // update: what the game's own part of the update waited.
    std::uint64_t ticked_at = 0;
    // The observer refers to a local of this test. TearDown destroys the application and then
    // clears the observer through reset_().
    zorva::game::testing::set_tick_observer(
        [&](GameApp&) { ticked_at = win::headless::virtual_time_ns(); });
    auto own_wait_ms = [&] {
        // Cleared before each update, so that an update without a tick is noticed. A stale value
        // would count the time since an earlier update as waiting.
        ticked_at = 0;
        app.UpdateApp();
        EXPECT_NE(ticked_at, 0u) << "no tick in the update";
        return (win::headless::virtual_time_ns() - ticked_at) / 1'000'000;
    };
    EXPECT_EQ(own_wait_ms(), 0u);
    app.set_sleep(1);
    EXPECT_EQ(own_wait_ms(), 10u);
    // Asked twice because the flag stays set: it is a state, not a request for one pause.
    EXPECT_EQ(own_wait_ms(), 10u);
    app.set_sleep(0);
    EXPECT_EQ(own_wait_ms(), 0u);
}

TEST_F(GameAppTest, TheExitCommandLogsAndTellsTheSession) {
    GameApp& app = started();
    run_to_main_menu(app);
    zorva::game::core::Session* session = zorva::game::current_session();
    ASSERT_NE(session, nullptr);
    int exits = 0;
    // Connected before do_exit(), and the count is checked right after it with no step or update
    // between, so the action has to be sent within the call itself.
    session->packet_sender().connect(logic::k_application_exit,
                                     [&](zorva::game::logic::GameAction&) { ++exits; });
    zorva::testing::LogCapture log;
    app.do_exit(false);
    EXPECT_TRUE(app.exit_requested());
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(log.count("GameApp::do_exit()"), 1u);
}

// Each pass starts a new application over the same sandbox. Configuration and old output are
// therefore put in order before the start, and the application and paths are reset at the end of
// the pass.
TEST_F(GameAppTest, WithCheatingTheSKeyWritesTheLoadedSounds) {
    for (const bool cheating : {false, true}) {
        SCOPED_TRACE(cheating ? "cheating" : "not cheating");
        // Replaces the whole configuration, so every other setting falls back to its declared
        // default.
        m_sandbox->write_file((program() / "config/config.cfg.xml").string(),
                              std::string("<root><debug cheating=\"") +
                                  (cheating ? "true" : "false") + "\"/></root>");
        fs::remove(program() / "sounds.txt");
        GameApp& app = started();
        win::testing::ScriptedInput input(app.m_hwnd);
        app.UpdateApp();
        EXPECT_FALSE(fs::exists(program() / "sounds.txt")) << "the key is up";
        input.key_down(win::input::key::s);
        app.UpdateApp();
        // The same key press is expected to write the list in the pass with cheating and nothing
        // in the other.
        EXPECT_EQ(fs::exists(program() / "sounds.txt"), cheating);
        input.key_up(win::input::key::s);
        m_app.reset();
        zorva::lumo::testing::reset_paths();
    }
}

// The recorded start-up: what exists when the screen system is made and when the skins are
// announced.
class StartOrderApp : public GameApp {
public:
    // init() calls this override, which makes it a hook into the middle of the start-up. The base
    // version runs first, then the log records what exists at that moment.
    zorva::lumo::ScreenSystem* create_screen_system() override {
        zorva::lumo::ScreenSystem* screens = GameApp::create_screen_system();
        zorva::game::core::Session* read = zorva::game::current_session();
        m_log.push_back(std::string("screen system") + (skins_exist_() ? ", skins there" : "") +
                        (read && read->stats_map().count("stats") ? ", stats read" : ""));
        // Subscribing here is early enough to hear the announcement, since the skins are announced
        // later in the same init().
        if (zorva::game::core::Session* session = zorva::game::current_session())
            session->packet_sender().connect(
                logic::k_skins_loaded, [this](zorva::game::logic::GameAction&) {
                    m_log.push_back(std::string("skins loaded") +
                                    (skins_exist_() ? ", skins there" : ""));
                });
        return screens;
    }

    // One entry per event, in the order they happened. The suffixes tell what already existed, so
    // a single comparison checks both the order and the state.
    std::vector<std::string> m_log;

private:
    // True only when both the common and the language skin are there. The first has a query of its
    // own, while skin() reports absence by throwing, hence the catch.
    static bool skins_exist_() {
        if (!zorva::lumo::skin_common_exists())
            return false;
        try {
            zorva::lumo::skin();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
};

TEST_F(GameAppTest, TheScreenSystemComesBeforeTheSkinsAndTheSkinsBeforeTheirAnnouncement) {
    // A statistics file whose one key the session holds once the file was read.
    const std::string record(266, '\0');
    m_sandbox->write_file(
        m_sandbox->app_data_folder() + "/Zorvaline/Zorvaline Demo/Demo/saves/stats.dat",
        zorva::testing::Bytes().text("zorva::io::Stream").u32(2).str() + std::string(2, '\0') +
            record + zorva::testing::Bytes().u32(1).name("stats").str() + record);
    // Held locally, because the fixture's made() creates a plain GameApp. The fixture's m_app
    // stays empty throughout.
    auto app = std::make_unique<StartOrderApp>();
    app->init();
    // The missing ", skins there" in the first entry is what proves that the screen system comes
    // before the skins.
    EXPECT_EQ(app->m_log,
              (std::vector<std::string>{"screen system, stats read", "skins loaded, skins there"}));
    EXPECT_NE(zorva::game::current_session()->campaign(), nullptr);
    // The documents of the language "en" in the default data folder, its name lower-cased.
    EXPECT_EQ(zorva::game::base_folder(), "data/");
    // Each path is the base folder plus a fixed name, with the language code inserted where the
    // document depends on it: "data/" + "skin_" + "en" + ".xml".
    EXPECT_EQ(zorva::lumo::skin_file_path(), "data/skin_en.xml");
    EXPECT_EQ(zorva::lumo::language_text_file_path(), "data/en.xml");
    EXPECT_EQ(zorva::lumo::common_skin_file_path(), "data/common_skin.xml");
    EXPECT_EQ(zorva::lumo::resources_file_path(), "data/resources.xml");
    ASSERT_NE(zorva::lumo::lang_property_manager(), nullptr);
    EXPECT_EQ(zorva::lumo::lang_property_manager()->file_name(), "data/properties_en.xml");
    EXPECT_EQ(zorva::lumo::common_property_manager()->file_name(), "data/properties.xml");
    // The skins read them: the window's name and the main menu's resources are there.
    EXPECT_EQ(zorva::lumo::skin().text("menu/window_name"), L"Zorvaline");
    EXPECT_EQ(zorva::lumo::skin_common().int_value("menu/game", "score_initial"), 0);
    EXPECT_EQ(win::window_text(app->m_hwnd), L"Zorvaline");
}

// The common object data is read after the skins were announced: without one of its files the
// start-up fails there, after the announcement.
TEST_F(GameAppTest, TheCommonObjectDataIsReadAfterTheSkinsAreAnnounced) {
    fs::remove(program() / "data/Logic/Objects/Animated.xml");
    auto app = std::make_unique<StartOrderApp>();
    try {
        app->init();
        ADD_FAILURE() << "the missing object file went unnoticed";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("Animated.xml"), std::string::npos)
            << error.what();
    }
    // The application outlives the exception, so its log can still be read. No statistics file was
    // written in this test, hence no "stats read".
    EXPECT_EQ(app->m_log, (std::vector<std::string>{"screen system", "skins loaded, skins there"}));
}

// The end of the start-up loading fills an empty best-results table with the skin's defaults,
// and only an empty one.
TEST_F(GameAppTest, TheFinishedLoadingFillsAnEmptyResultsTableWithTheDefaults) {
    // The demo's default table, of two rows here.
    std::string skin = file_text(program() / "data/skin_en.xml");
    // The search for the table starts at the best-results element, so an earlier default element
    // is not hit. If either tag is absent the result is npos, which the next line catches.
    const std::size_t from = skin.find("<default>", skin.find("<best-results>"));
    ASSERT_NE(from, std::string::npos);
    const std::string end = "</default>";
    // The replaced length runs through the closing tag: with from at 100 and the tag found at 150,
    // 150 + 10 - 100 = 60 characters go.
    skin.replace(from, skin.find(end, from) + end.size() - from,
                 "<default><player1 score=\"300\"/><player2 score=\"200\"/></default>");
    m_sandbox->write_file((program() / "data/skin_en.xml").string(), skin);
    GameApp& app = started();
    zorva::game::core::Session& session = *zorva::game::current_session();
    EXPECT_TRUE(session.best_results(5).empty());
    run_to_main_menu(app); // the logo, then the loading counts as finished
    EXPECT_EQ(session.best_results(5).size(), 2u);
    // Called a second time by hand. A fill that did not look for existing results could add the
    // two rows again.
    app.on_loading_finished();
    EXPECT_EQ(session.best_results(5).size(), 2u) << "a table with results keeps them";
}

TEST_F(GameAppTest, TheChangeEffectIsInstalledExactlyWhenItsAnimationExists) {
    // This reference dies with m_app.reset() below and must not be used afterwards. The second
    // start has a reference of its own.
    GameApp& plain = started();
    EXPECT_EQ(plain.game_screen_system()->change_screen_effect(), nullptr);
    m_app.reset();
    zorva::lumo::testing::reset_paths();
    zorva::lumo::testing::reset_skin_settings();
    const fs::path folder = program() / "data/Gui/Effects/ChangeScreenEffect";
    fs::create_directories(folder);
    {
        // The block ends the stream's life before the second start looks for the animation.
        zorva::io::OFStream file;
        ASSERT_TRUE(file.open((folder / "animation.a3d").string().c_str(), 0x12, 13));
        a3d_test::animation_of_length(1.0f)->write(file);
    }
    GameApp& with_animation = started();
    EXPECT_NE(with_animation.game_screen_system()->change_screen_effect(), nullptr);
}

TEST_F(GameAppTest, TheMakerProductAndPublisherNameTheFolders) {
    GameApp& app = made();
    EXPECT_EQ(app.m_company_name, "Zorvaline");
    EXPECT_EQ(app.m_product_name, "Zorvaline Demo");
    EXPECT_EQ(app.m_product_version, "0.1");
    // Company and product joined by one backslash. The constructor has set all these names, as
    // init() is not called here.
    EXPECT_EQ(app.m_registry_key, "Zorvaline\\Zorvaline Demo");
    EXPECT_TRUE(app.m_want_3d);
    const std::string data = Lumo::get_user_data_path();
    EXPECT_EQ(data, m_sandbox->app_data_folder() + "\\Zorvaline\\Zorvaline Demo\\Demo\\");
    EXPECT_EQ(zorva::lumo::product_file_path("x"),
              m_sandbox->app_data_folder() + "/Zorvaline/Zorvaline Demo/Demo/x");
}

TEST_F(GameAppTest, WithoutThePublisherFileTheFolderPartIsEmptyAndStillUsed) {
    fs::remove(program() / "data/publisher.xml");
    started();
    // The empty publisher part still brings its separator, so the path ends in two backslashes.
    EXPECT_EQ(Lumo::get_user_data_path(),
              m_sandbox->app_data_folder() + "\\Zorvaline\\Zorvaline Demo\\\\");
    m_app.reset(); // the user configuration is saved below that folder
    // The file system treats the doubled separator as one, so the configuration lands directly
    // below the product folder.
    EXPECT_TRUE(fs::exists(fs::path(m_sandbox->app_data_folder()) /
                           "Zorvaline/Zorvaline Demo/config/config_user.cfg.xml"));
}

TEST_F(GameAppTest, AProductFileWithoutTheNameGivesAnEmptyProductPart) {
    m_sandbox->write_file((program() / "data/properties.xml").string(),
                          "<product><app ProductVersion=\"2\"/></product>");
    GameApp& app = made();
    EXPECT_EQ(app.m_product_name, "");
    EXPECT_EQ(app.m_product_version, "2");
    // The separator stays even when the product name is empty.
    EXPECT_EQ(app.m_registry_key, "Zorvaline\\");
}

TEST_F(GameAppTest, AMissingProductFileIsAHardErrorWithItsName) {
    fs::remove(program() / "data/properties.xml");
    // Both functions are called on the missing file in turn. The second has to fail just like the
    // first, with the same text.
    for (auto read : {&zorva::game::product_name, &zorva::game::product_version}) {
        try {
            read();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Cannot open data/properties.xml");
        }
    }
    // The constructor itself throws, before made() can assign m_app, so TearDown has no
    // application to destroy.
    EXPECT_THROW(made(), std::runtime_error);
}

TEST_F(GameAppTest, ThePublisherIsReadOnceAndAFailedReadIsTriedAgain) {
    EXPECT_EQ(zorva::game::publisher_folder(), "Demo");
    fs::remove(program() / "data/publisher.xml");
    EXPECT_EQ(zorva::game::publisher_folder(), "Demo") << "kept from the first read";

    zorva::game::testing::forget_product_files();
    // Unlike the product file, a missing publisher file is no error and gives an empty folder
    // name.
    EXPECT_EQ(zorva::game::publisher_folder(), "");
    m_sandbox->write_file((program() / "data/publisher.xml").string(),
                          "<publisher><path folder=\"Late\"/></publisher>");
    EXPECT_EQ(zorva::game::publisher_folder(), "Late") << "the failed read was not kept";
}

TEST_F(GameAppTest, WithoutTheLanguageFileTheLanguageFilesHaveNoCode) {
    fs::remove(program() / "data/language_id.xml");
    // The files of the empty language, so that the start can go on.
    fs::copy_file(program() / "data/skin_en.xml", program() / "data/skin_.xml");
    fs::copy_file(program() / "data/en.xml", program() / "data/.xml");
    started();
    EXPECT_EQ(zorva::game::language_id(), "");
    EXPECT_EQ(zorva::lumo::skin_file_path(), "data/skin_.xml");
    EXPECT_EQ(zorva::lumo::language_text_file_path(), "data/.xml");
    // No file of this name is made above: only the name that the empty code leads to is checked.
    EXPECT_EQ(zorva::lumo::lang_property_manager()->file_name(), "data/properties_.xml");
}

} // namespace

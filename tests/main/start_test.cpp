// The program's start: the run folder copied beside the sandbox's program, WinMain run in-process
// on the headless backend, the frames it presents read back and its input scripted tick by tick.
#include "lumo/a3d/animation_scenes.h"
#include "lumo/picture.h"
#include "main/folder_files.h"
#include "main/program_fixture.h"
#include "zorva/log_capture.h"

#include "Core/results/StatsRecord.h"
#include "Core/session/Session.h"
#include "common/game_start.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/rasterizer/rasterize_triangle_strip.h"
#include "framework/rasterizer/triangle_drawers.h"
#include "framework/services/archive/PakInterface.h"
#include "framework/services/files/folders.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/app/product_files.h"
#include "gui/dialogs/ConfirmLevelRestartScreen.h"
#include "gui/level/screen/GameScreen.h"
#include "gui/loading/CommonLoadingScreen.h"
#include "gui/menus/CampaignManager.h"
#include "gui/menus/CampaignScreen.h"
#include "gui/menus/ConfirmCloseGameScreen.h"
#include "gui/menus/GameBreakScreen.h"
#include "gui/menus/LevelButton.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/screen_data/GameScreenData.h"
#include "gui/screen_data/ScreenDataLoader.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/ScreenWithImage.h"
#include "gui/story/DialogScreen.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/controls/EditBox.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/controls/ListBox.h"
#include "lumo/controls/StaticControls.h"
#include "lumo/controls/Tooltip.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/properties/PropertyWindowPanel.h"
#include "lumo/sound/sound_functions.h"
#include "lumo/spots/TextSpot.h"
#include "lumo/spots/TextSpotProp.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "make_demo_pictures/demo_pictures.h"
#include "make_mini_game_demo/mini_game_demo.h"
#include "platform/core/process.h"
#include "platform/ddraw/desktop.h"
#include "platform/sys/kernel_object.h"
#include "platform/sys/mutex.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/win32/input/key_layout.h"
#include "platform/win32/window.h"
#include "record_demo_play/demo_play.h"
#include "zorva/io/files/FStream.h"
#include "zorva/log/LogChannel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using main_test::folder_bytes;
using zorva::game::GameApp;
using zorva::game::gui::ConfirmCloseGameScreen;
using zorva::game::gui::MainMenuScreen;

// The play button's place in the demo data, and a point on its plate away from the caption.
constexpr int k_button_x = 432, k_button_y = 300, k_button_height = 48;
constexpr int k_plate_x = 8;
// The welcome line's rectangle.
constexpr int k_welcome_x = 212, k_welcome_y = 230, k_welcome_width = 600, k_welcome_height = 40;
constexpr int k_tick_limit = 500;
// The picture offered before the program ends, in the sandbox's run folder.
constexpr int k_picture_width = 64, k_picture_height = 48;
constexpr std::uint32_t k_picture_colour = 0xFFC02080;
const char* const k_sound_states[] = {"activated", "deactivated", "selected", "deselected"};

std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t png_pixel(const std::string& relative, int x, int y) {
    auto image = ImageLib::read_png(std::string(LUMO_DATA_DIR) + "/" + relative);
    EXPECT_NE(image, nullptr) << relative;
    return image ? image->m_bits[static_cast<std::size_t>(y * image->m_width + x)] : 0;
}

zorva::lumo::BasicScreen* top_of(GameApp& app) {
    zorva::game::gui::ScreenSystem* screens = app.game_screen_system();
    return screens ? dynamic_cast<zorva::lumo::BasicScreen*>(screens->top_screen()) : nullptr;
}

// Until the map's runner has its level's data prepared: its loader thread started first, when
// the updates have not started it yet (the map's button may have been clicked at the tick
// before).
void wait_for_level_data(GameApp& app) {
    if (zorva::game::gui::ScreenDataLoader* loader = zorva::game::screen_data_loader())
        loader->start_next();
    demo_play::wait_for_level_data(app);
}

// The point in the middle of a control, in screen coordinates.
std::pair<int, int> middle_of(const zorva::lumo::Control& control) {
    const auto position = control.screen_position();
    const auto size = control.dimensions();
    return {position.x + size.width / 2, position.y + size.height / 2};
}

// On the map that Play opened, a click on the demo01 button once it has faded in: the road from
// Play into the demo level.
void click_demo01_on_map(GameApp& app, win::testing::ScriptedInput& input,
                         bool continue_saved = false) {
    // A player who left the level in an earlier run is asked about the saved game first: a new
    // game, so that every run takes the same road, unless the run is to continue it.
    if (auto* question = dynamic_cast<zorva::game::gui::ContinueSavedGameScreen*>(top_of(app));
        question && app.game_screen_system()->commands_empty()) {
        const auto [x, y] =
            middle_of(continue_saved ? question->load_button() : question->new_game_button());
        input.move(x, y);
        input.click(0, x, y);
        return;
    }
    auto* map = dynamic_cast<zorva::game::gui::CampaignScreen*>(top_of(app));
    if (!map || !app.game_screen_system()->commands_empty())
        return;
    for (const auto& button : map->level_buttons())
        if (button->name() == "demo01" && button->alpha() >= 1.0f) {
            const int x = button->screen_position().x + button->dimensions().width / 2;
            const int y = button->screen_position().y + button->dimensions().height / 2;
            input.move(x, y);
            input.click(0, x, y);
        }
}

// demo01 opens anew with its start dialog, which the roads of these tests skip at once; whether it
// has gone.
bool start_dialog_skipped(GameApp& app, win::testing::ScriptedInput& input, bool& skipped) {
    auto* dialog = dynamic_cast<zorva::game::gui::DialogScreen*>(top_of(app));
    if (!skipped && dialog && app.game_screen_system()->commands_empty() &&
        dialog->page().skip_button().visible()) {
        const auto [x, y] = middle_of(dialog->page().skip_button());
        input.move(x, y);
        input.click(0, x, y);
        skipped = true;
    }
    return skipped && !dialog;
}

// What one run saw on the way.
struct Seen {
    int result = 1;
    bool menu_reached = false;
    bool timed_out = false;
    win::PresentedFrame shown;   // a frame presented with the menu on top
    win::PresentedFrame clicked; // back at the menu after the level that Play led to
    bool level_reached = false;  // the demo level came on top
    win::PresentedFrame level;   // a frame presented with the level on top
    std::wstring title;
    std::wstring text_after_click; // the welcome line back at the menu
    std::wstring welcome;          // the welcome line at first
    bool change_effect = false;    // installed in the screen system
};

// One tick of a script: the application, the ticks since the menu was first presented on top,
// and the input to feed. Answers false once the script is over (the run then waits to end).
using Script = std::function<bool(GameApp&, int since_menu, win::testing::ScriptedInput&)>;

class StartTest : public main_test::ProgramTest {
protected:
    fs::path program() const { return m_sandbox->program_folder(); }
    // A returning player, so that the menu asks for none, unless the run is a new player's.
    void copy_run_folder(const char* folder, bool returning_player = true) const {
        fs::copy(folder, program(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::remove(program() / "game");
        if (!returning_player)
            return;
        ASSERT_TRUE(lumo_tools::seed_last_logged_player(
            program(),
            fs::path(m_sandbox->app_data_folder()) /
                "Zorvaline/Zorvaline Demo/Demo/saves/profiles.dat",
            "Tester"));
    }
    // The picture the language skin finds as "survival".
    void write_exit_picture() const {
        auto image = ImageLib::Image::create(k_picture_width, k_picture_height);
        ASSERT_NE(image, nullptr);
        for (int i = 0; i < k_picture_width * k_picture_height; ++i)
            image->m_bits[static_cast<std::size_t>(i)] = k_picture_colour;
        ASSERT_TRUE(ImageLib::write_png((program() / "survival.png").string(), *image));
    }

    // Runs WinMain and the script, once the menu is on top and presented; a run that never
    // gets there, or never ends, is ended after the tick limit.
    Seen run_program(const Script& script) {
        // What a process keeps from an earlier application of the test: its sounds, paths and
        // product files.
        zorva::lumo::testing::reset_sounds();
        zorva::lumo::testing::reset_paths();
        Lumo::reset_user_data_path();
        zorva::game::testing::forget_product_files();
        PakInterface archive; // the process's archive interface, as the game makes it
        Seen seen;
        // The frames presented before the menu was first seen on top show the screens before
        // it: the logo, the loading screen.
        std::int32_t presented_before = win::presented_frame_count();
        bool menu_seen = false;
        int tick = 0;
        int reached_at = -1;
        bool scripting = true;
        demo_play::ComicPressThrough comic(true);
        zorva::game::testing::set_tick_observer([&](GameApp& app) {
            ++tick;
            // A new player is named "Tester" when the menu asks for one; a new game's opening
            // comic is pressed through at once.
            demo_play::answer_new_player(app);
            comic.on_tick(app);
            win::testing::ScriptedInput input(app.m_hwnd);
            auto* menu = dynamic_cast<MainMenuScreen*>(top_of(app));
            if (menu && !menu_seen) {
                menu_seen = true;
                presented_before = win::presented_frame_count();
            }
            const bool presented = win::presented_frame_count() > presented_before;
            const zorva::game::core::Session* session = zorva::game::current_session();
            if (reached_at < 0 && menu && presented && session && session->has_player()) {
                reached_at = tick;
                seen.menu_reached = true;
                seen.title = win::window_text(app.m_hwnd);
                seen.welcome = menu->welcome().spot().text();
                seen.change_effect = app.game_screen_system()->change_screen_effect() != nullptr;
            }
            if (reached_at > 0 && scripting)
                scripting = script(app, tick - reached_at, input);
            if (tick > k_tick_limit) {
                seen.timed_out = true;
                app.do_exit(false);
            }
        });
        seen.result = WinMain(win::GetModuleHandleA(nullptr), nullptr, nullptr, win::SW_SHOWNORMAL);
        zorva::game::testing::set_tick_observer({});
        return seen;
    }

    // How many pixels of the rectangle are near the colour.
    static int count_near(const win::PresentedFrame& frame, int x0, int y0, int width, int height,
                          std::uint32_t colour) {
        int count = 0;
        for (int y = y0; y < y0 + height; ++y)
            for (int x = x0; x < x0 + width; ++x)
                count += lumo_test::near_pixel(
                    frame.pixels[static_cast<std::size_t>(y * frame.width + x)] | 0xFF000000u,
                    colour | 0xFF000000u, 12);
        return count;
    }
    // 0-255, weighted as the eye weighs the channels.
    static int luminance(std::uint32_t pixel) {
        const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
        return (r * 30 + g * 59 + b * 11) / 100;
    }
    static std::uint32_t at(const win::PresentedFrame& frame, int x, int y) {
        return frame.pixels[static_cast<std::size_t>(y * frame.width + x)] | 0xFF000000u;
    }
    static void save(const win::PresentedFrame& frame, const std::string& name) {
        main_test::save_frame(frame, name);
    }

    // The background, the captioned play button and the welcome line are on the frame.
    static void expect_main_menu(const win::PresentedFrame& frame) {
        ASSERT_EQ(frame.width, 1024);
        ASSERT_EQ(frame.height, 768);
        for (auto [x, y] : {std::pair{20, 20}, std::pair{300, 700}, std::pair{760, 500}})
            EXPECT_TRUE(
                lumo_test::near_pixel(at(frame, x, y), png_pixel("main/background.png", x, y), 8))
                << "background at " << x << "," << y;
        EXPECT_TRUE(lumo_test::near_pixel(
            at(frame, k_button_x + k_plate_x, k_button_y + k_button_height / 2),
            png_pixel("buttons/default/normal.png", k_plate_x, k_button_height / 2), 8))
            << "the button's plate";
        // The caption in the normal state's colour, the welcome line in its own.
        EXPECT_GT(count_near(frame, k_button_x, k_button_y, 160, k_button_height, 0xFAFAFF), 40);
        EXPECT_GT(count_near(frame, k_welcome_x, k_welcome_y, k_welcome_width, k_welcome_height,
                             0xFAF0C8),
                  40);
    }

    // Clicks Play, which opens the map, and the map's demo01 button; Escape in the level opens
    // the in-game menu, whose exit button leaves the level for the map, which Escape closes;
    // back at the main menu, off the button, the game ends.
    Script click_then_escape(Seen& seen) {
        auto phase = std::make_shared<int>(0);
        auto since_phase = std::make_shared<int>(0);
        auto dialog_skipped = std::make_shared<bool>(false);
        return [&seen, phase, since_phase, dialog_skipped, continue_saved = m_continue_saved_game](
                   GameApp& app, int since, win::testing::ScriptedInput& input) {
            zorva::lumo::BasicScreen* top = top_of(app);
            const bool idle = app.game_screen_system()->commands_empty();
            const auto next = [&] {
                ++*phase;
                *since_phase = since;
            };
            switch (*phase) {
            case 0:
                if (since == 5) {
                    // A few frames on, so that the screen's first draw is surely presented.
                    seen.shown = win::presented_frame();
                    input.move(k_button_x + 80, k_button_y + k_button_height / 2);
                    input.click(0, k_button_x + 80, k_button_y + k_button_height / 2);
                    next();
                }
                return true;
            case 1:
                click_demo01_on_map(app, input, continue_saved);
                // The level is prepared on a loader thread, at its own pace, which the updates
                // have started by now.
                if (since > *since_phase + 3 &&
                    dynamic_cast<zorva::game::gui::CommonLoadingScreen*>(top))
                    wait_for_level_data(app);
                // A resumed level has no start dialog, unless its save cannot be read and it
                // starts afresh.
                if (const bool dialog_gone = start_dialog_skipped(app, input, *dialog_skipped);
                    (dialog_gone || continue_saved) &&
                    dynamic_cast<zorva::game::gui::GameScreen*>(top) && idle)
                    next();
                return true;
            case 2:
                // A saved level that cannot be read starts afresh, with its start dialog.
                if (dynamic_cast<zorva::game::gui::DialogScreen*>(top)) {
                    start_dialog_skipped(app, input, *dialog_skipped);
                    *since_phase = since;
                    return true;
                }
                if (since == *since_phase + 20) {
                    seen.level_reached = true;
                    seen.level = win::presented_frame();
                    input.key(win::input::key::escape);
                    next();
                }
                return true;
            case 3:
                if (auto* menu = dynamic_cast<zorva::game::gui::GameBreakScreen*>(top);
                    menu && idle) {
                    const zorva::lumo::Control& exit = menu->exit_button();
                    const int x = exit.screen_position().x + exit.dimensions().width / 2;
                    const int y = exit.screen_position().y + exit.dimensions().height / 2;
                    input.move(x, y);
                    input.click(0, x, y);
                    next();
                }
                return true;
            case 4:
                if (dynamic_cast<zorva::game::gui::CampaignScreen*>(top) && idle) {
                    input.key(win::input::key::escape);
                    next();
                }
                return true;
            case 5:
                if (dynamic_cast<MainMenuScreen*>(top) && idle) {
                    // Off the button, so that its plate shows its normal state again.
                    input.move(5, 5);
                    next();
                }
                return true;
            default:
                if (since == *since_phase + 10) {
                    auto* menu = dynamic_cast<MainMenuScreen*>(top);
                    seen.clicked = win::presented_frame();
                    seen.text_after_click = menu ? menu->welcome().spot().text() : L"?";
                    app.do_exit(false);
                    return false;
                }
                return true;
            }
        };
    }
    // at_menu, when given, runs once on the first tick with the menu on top.
    Seen run_to_escape(const std::function<void(GameApp&)>& at_menu = {}) {
        Seen seen;
        Seen run = run_program([&, script = click_then_escape(seen)](
                                   GameApp& app, int since, win::testing::ScriptedInput& input) {
            if (since == 0 && at_menu)
                at_menu(app);
            return script(app, since, input);
        });
        run.shown = seen.shown;
        run.clicked = seen.clicked;
        run.text_after_click = seen.text_after_click;
        run.level_reached = seen.level_reached;
        run.level = seen.level;
        return run;
    }

    // The language file without the welcome line the menu asks for, and a configuration that
    // makes the skin create a missing text; the shortened file's bytes, empty when it had none.
    std::string lose_welcome_text() const {
        const fs::path texts = program() / "data/en.xml";
        std::string without = file_bytes(texts);
        const std::size_t pressed = without.find("    <welcome>");
        if (pressed == std::string::npos)
            return {};
        without.erase(pressed, without.find("\n", pressed) + 1 - pressed);
        m_sandbox->write_file(texts.string(), without);
        m_sandbox->write_file((program() / "config/config.cfg.xml").string(),
                              "<root><debug create_path_in_language_xml=\"true\"/></root>");
        return without;
    }

    // A designer's run: the developer switch on in the run folder's configuration, so that the
    // program writes back into its data what it registered and created.
    void make_designer_run() const {
        const fs::path config = program() / "config/config.cfg.xml";
        std::string text = file_bytes(config);
        const std::size_t end = text.rfind("</root>");
        ASSERT_NE(end, std::string::npos) << text;
        text.insert(end, "  <debug cheating=\"true\"/>\n");
        m_sandbox->write_file(config.string(), text);
    }

    // The saved-game question is answered with its continue, not a new game.
    bool m_continue_saved_game = false;

    fs::path app_data_product() const {
        return fs::path(m_sandbox->app_data_folder()) / "Zorvaline/Zorvaline Demo/Demo";
    }
};

// What scripts/play starts, as a new player meets it: no profile, the menu asks for a name.
TEST_F(StartTest, TheProgramReachesTheMainMenuPlaysTheDemoLevelThroughTheMapAndEnds) {
    copy_run_folder(LUMO_RUN_DIR, false);
    ASSERT_TRUE(fs::exists(program() / "main.pak"));
    ASSERT_FALSE(fs::exists(program() / "data/skin_en.xml")); // only in the archive
    ASSERT_FALSE(fs::exists(app_data_product() / "saves/profiles.dat"));
    const std::map<std::string, std::string> data = folder_bytes(program() / "data");

    // A statistics record the session keeps until the exit writes it.
    zorva::game::core::StatsRecord planted;
    planted.count = 3;
    planted.entries[0].text = "planted";
    Seen first = run_to_escape(
        [&](GameApp&) { zorva::game::current_session()->stats_map()["demo"] = planted; });
    ASSERT_TRUE(first.menu_reached) << "the main menu was never shown";
    EXPECT_FALSE(first.timed_out);
    EXPECT_EQ(first.result, 0);
    save(first.shown, "start_main_menu.png");
    save(first.clicked, "start_main_menu_clicked.png");
    expect_main_menu(first.shown);
    EXPECT_EQ(first.title, L"Zorvaline");
    EXPECT_EQ(first.welcome, L"Welcome, Tester!");
    EXPECT_FALSE(first.change_effect); // the demo has no change animation

    // Play led through the map to the demo level: its background was on the screen.
    ASSERT_TRUE(first.level_reached) << "the level never came on top";
    save(first.level, "start_demo_level.png");
    EXPECT_TRUE(lumo_test::near_pixel(at(first.level, 500, 100),
                                      png_pixel("Gui/Objects/demo01_background.png", 500, 100), 8));

    // Back at the menu, the player is greeted still.
    EXPECT_EQ(first.text_after_click, L"Welcome, Tester!");
    expect_main_menu(first.clicked);
    // A player's game leaves its installed data as it was: no silent placeholder for the
    // buttons' missing sounds, no property file or language text written back.
    EXPECT_EQ(folder_bytes(program() / "data"), data);

    // Every declared key stands in the application configuration once, the seeded values kept.
    const fs::path config = program() / "config/config.cfg.xml";
    zorva::lumo::ConfigStore& store = zorva::lumo::app_config();
    ASSERT_TRUE(store.load(config.string()));
    EXPECT_FALSE(store.sync_values()) << "a declared key was missing from the saved file";
    for (const auto& [name, section] : store.sections()) {
        std::set<std::string> seen_names;
        for (const zorva::lumo::ConfigEntry& entry : section)
            EXPECT_TRUE(seen_names.insert(entry.name).second) << name << "/@" << entry.name;
    }
    for (const char* key :
         {"user_config_defaults/@full_screen", "user_config_defaults/@custom_cursors"})
        EXPECT_EQ(store.get(key, std::string()), "false") << key;
    EXPECT_EQ(store.get("user_config_defaults/@acceleration_3d", std::string()), "true")
        << "the demo starts on the Direct3D path";
    for (const char* key : {"data/@path", "data/@music_playlist", "music/@fadein_speed",
                            "music/@fadeout_speed", "debug/@cheating", "screen/@lx"})
        EXPECT_TRUE(store.exists(key)) << key;
    // The player list and the user configuration lie in the product's folder.
    EXPECT_TRUE(fs::exists(app_data_product() / "saves/profiles.dat"));
    EXPECT_TRUE(fs::exists(app_data_product() / "config/config_user.cfg.xml"));
    // The user settings, as the exit wrote them over the demo's defaults, and the statistics.
    zorva::lumo::ConfigStore user;
    ASSERT_TRUE(user.load((app_data_product() / "config/config_user.cfg.xml").string()));
    for (const auto& [key, text] :
         {std::pair{"screen/@full_screen", "0"}, std::pair{"screen/@acceleration_3d", "1"},
          std::pair{"screen/@custom_cursors", "0"}, std::pair{"sound/@volume", "50"},
          std::pair{"music/@volume", "50"}})
        EXPECT_EQ(user.get(key, std::string("(none)")), text) << key;
    ASSERT_TRUE(fs::exists(app_data_product() / "saves/stats.dat"));

    // The next start reads the statistics back.
    zorva::game::core::StatsMap read_back;
    ASSERT_TRUE(run_to_escape([&](GameApp&) {
                    read_back = zorva::game::current_session()->stats_map();
                }).menu_reached);
    EXPECT_EQ(read_back, (zorva::game::core::StatsMap{{"demo", planted}}));
}

// A close message asks first: the question goes on top as a modal screen, a second close adds
// nothing, "cancel" goes back to the menu, and "ok" ends the program.
TEST_F(StartTest, ClosingTheWindowAsksFirst) {
    copy_run_folder(LUMO_RUN_DIR);
    int confirmations_seen = 0;
    bool modal = false;
    std::size_t stack_after_first_close = 0, stack_after_second_close = 0;
    bool menu_back_after_cancel = false;
    win::PresentedFrame question;
    int phase = 0;
    int phase_tick = 0;
    const Seen seen = run_program([&](GameApp& app, int since, win::testing::ScriptedInput& input) {
        auto* confirm = dynamic_cast<ConfirmCloseGameScreen*>(top_of(app));
        const std::size_t stack = app.game_screen_system()->screens().size();
        if (phase == 0 && since == 3) {
            input.close();
            phase = 1;
        } else if (phase == 1 && confirm) {
            ++confirmations_seen;
            modal = confirm->is_modal();
            stack_after_first_close = stack;
            input.close();
            phase = 2;
            phase_tick = since;
        } else if (phase == 2 && since == phase_tick + 5) {
            stack_after_second_close = stack;
            question = win::presented_frame();
            if (!confirm)
                return false;
            const auto [x, y] = middle_of(confirm->cancel_button());
            input.move(x, y);
            input.click(0, x, y);
            phase = 3;
            phase_tick = since;
        } else if (phase == 3 && since == phase_tick + 5) {
            menu_back_after_cancel = dynamic_cast<MainMenuScreen*>(top_of(app)) != nullptr;
            input.close();
            phase = 4;
        } else if (phase == 4 && confirm) {
            ++confirmations_seen;
            const auto [x, y] = middle_of(confirm->ok_button());
            input.move(x, y);
            input.click(0, x, y);
            return false;
        }
        return true;
    });
    ASSERT_TRUE(seen.menu_reached);
    EXPECT_FALSE(seen.timed_out);
    EXPECT_EQ(seen.result, 0);
    EXPECT_EQ(confirmations_seen, 2);
    EXPECT_TRUE(modal);
    EXPECT_EQ(stack_after_first_close, 2u);
    EXPECT_EQ(stack_after_second_close, 2u);
    EXPECT_TRUE(menu_back_after_cancel);
    // The question over the dimmed menu: its buttons' plates where the skin puts them.
    save(question, "start_close_question.png");
    ASSERT_EQ(question.width, 1024);
    for (const int x : {332, 532})
        EXPECT_TRUE(lumo_test::near_pixel(
            at(question, x + k_plate_x, 170 + k_button_height / 2),
            png_pixel("buttons/default/normal.png", k_plate_x, k_button_height / 2), 8))
            << "a plate at " << x;
    EXPECT_GT(count_near(question, 332, 170, 360, k_button_height, 0xFAFAFF), 80);
    EXPECT_GT(count_near(question, 437, 120, 300, 40, 0xFAFAFF), 20);
    // The menu behind is dimmed: its background is darker than it is drawn alone.
    const std::uint32_t behind = at(question, 20, 20);
    const std::uint32_t alone = png_pixel("main/background.png", 20, 20) | 0xFF000000u;
    EXPECT_LT(behind & 0xFF, alone & 0xFF);
}

// The level's Restart asks its question in words over the dimmed level, not only with its two
// buttons; the HUD's buttons, greyed under it, keep readable captions.
TEST_F(StartTest, TheRestartQuestionShowsItsTextOverTheGreyedHud) {
    copy_run_folder(LUMO_RUN_DIR);
    // The HUD's restart button and the question's text rectangle in the demo data.
    constexpr int k_restart_x = 700 + 80, k_restart_y = 712 + k_button_height / 2;
    constexpr int k_text_x = 212, k_text_y = 360, k_text_width = 600, k_text_height = 40;
    win::PresentedFrame question;
    bool asked = false;
    int phase = 0;
    int phase_tick = 0;
    bool dialog_skipped = false; // demo01's start dialog
    const Seen seen = run_program([&](GameApp& app, int since, win::testing::ScriptedInput& input) {
        zorva::lumo::BasicScreen* top = top_of(app);
        const bool idle = app.game_screen_system()->commands_empty();
        if (phase == 0 && since == 5) {
            input.move(k_button_x + 80, k_button_y + k_button_height / 2);
            input.click(0, k_button_x + 80, k_button_y + k_button_height / 2);
            phase = 1;
            phase_tick = since;
        } else if (phase == 1) {
            click_demo01_on_map(app, input);
            if (since > phase_tick + 3 && dynamic_cast<zorva::game::gui::CommonLoadingScreen*>(top))
                wait_for_level_data(app);
            if (start_dialog_skipped(app, input, dialog_skipped) &&
                dynamic_cast<zorva::game::gui::GameScreen*>(top) && idle) {
                phase = 2;
                phase_tick = since;
            }
        } else if (phase == 2 && since == phase_tick + 20) {
            input.move(k_restart_x, k_restart_y);
            input.click(0, k_restart_x, k_restart_y);
            phase = 3;
        } else if (phase == 3 && dynamic_cast<zorva::game::gui::ConfirmLevelRestartScreen*>(top) &&
                   idle) {
            asked = true;
            phase = 4;
            phase_tick = since;
        } else if (phase == 4 && since == phase_tick + 10) {
            question = win::presented_frame();
            app.do_exit(false);
            return false;
        }
        return true;
    });
    ASSERT_TRUE(seen.menu_reached);
    ASSERT_TRUE(asked) << "the restart question never came on top";
    save(question, "start_restart_question.png");
    ASSERT_EQ(question.width, 1024);
    // The text in the light colour, where the skin puts it, over the dimmed level.
    EXPECT_GT(count_near(question, k_text_x, k_text_y, k_text_width, k_text_height, 0xFAFAFF), 100);
    // Both buttons still carry their captions.
    EXPECT_GT(count_near(question, 332, 420, 360, k_button_height, 0xFAFAFF), 80);
    // The HUD's buttons are greyed under the question, their captions still read on their faces:
    // dimmed, the face is near 60 and a grey caption the face's own grey.
    for (const int x : {10, 180, 700, 864}) {
        const int face = luminance(at(question, x + 20, 712 + k_button_height / 2));
        int caption = 0;
        for (int y = 712 + 12; y < 712 + k_button_height - 12; ++y)
            for (int cx = x + 40; cx < x + 120; ++cx)
                caption += std::abs(luminance(at(question, cx, y)) - face) > 30;
        EXPECT_GT(caption, 30) << "the caption of the button at " << x;
    }
}

// The mouse resting on the HUD's Map button brings up its tooltip: the language's text in dark
// ink on the pale frame, above the point, drawn in the presented frame.
TEST_F(StartTest, TheMapButtonShowsItsTooltipWhenTheMouseRestsOnIt) {
    copy_run_folder(LUMO_RUN_DIR);
    constexpr int k_map_x = 180 + 80, k_map_y = 712 + k_button_height / 2;
    // Far beyond the rest the hover waits for, in updates.
    constexpr int k_rest_limit = 200;
    win::PresentedFrame shown;
    std::wstring text;
    struct {
        int m_x = 0, m_y = 0, m_width = 0, m_height = 0;
    } box;
    int phase = 0;
    int phase_tick = 0;
    bool dialog_skipped = false; // demo01's start dialog
    const Seen seen = run_program([&](GameApp& app, int since, win::testing::ScriptedInput& input) {
        zorva::lumo::BasicScreen* top = top_of(app);
        const bool idle = app.game_screen_system()->commands_empty();
        const auto next = [&] {
            ++phase;
            phase_tick = since;
        };
        if (phase == 0 && since == 5) {
            input.move(k_button_x + 80, k_button_y + k_button_height / 2);
            input.click(0, k_button_x + 80, k_button_y + k_button_height / 2);
            next();
        } else if (phase == 1) {
            click_demo01_on_map(app, input);
            if (since > phase_tick + 3 && dynamic_cast<zorva::game::gui::CommonLoadingScreen*>(top))
                wait_for_level_data(app);
            if (start_dialog_skipped(app, input, dialog_skipped) &&
                dynamic_cast<zorva::game::gui::GameScreen*>(top) && idle)
                next();
        } else if (phase == 2 && since == phase_tick + 20) {
            input.move(k_map_x, k_map_y);
            next();
        } else if (phase == 3) {
            if (const auto tip = std::dynamic_pointer_cast<zorva::lumo::TextTooltip>(
                    app.game_screen_system()->tooltip())) {
                text = tip->text();
                const auto at = tip->screen_position();
                box = {at.x, at.y, tip->dimensions().width, tip->dimensions().height};
                next();
            } else if (since > phase_tick + k_rest_limit) {
                app.do_exit(false);
                return false;
            }
        } else if (phase == 4 && since == phase_tick + 5) {
            shown = win::presented_frame();
            app.do_exit(false);
            return false;
        }
        return true;
    });
    ASSERT_TRUE(seen.menu_reached);
    ASSERT_EQ(phase, 4) << "no tooltip came up over the resting mouse (phase " << phase << ")";
    save(shown, "start_map_tooltip.png");
    EXPECT_EQ(text, L"Back to the campaign");
    // Above the point and around it, wholly on the screen.
    EXPECT_LE(box.m_y + box.m_height, k_map_y + 2);
    EXPECT_GE(box.m_y, 0);
    EXPECT_LE(box.m_x, k_map_x);
    EXPECT_GE(box.m_x + box.m_width, k_map_x);
    ASSERT_EQ(shown.width, 1024);
    // The frame's pale face fills the box inside its borders, the dark text lies on it.
    const int inside = (box.m_width - 16) * (box.m_height - 16);
    int pale = 0;
    for (int y = box.m_y + 8; y < box.m_y + box.m_height - 8; ++y)
        for (int x = box.m_x + 8; x < box.m_x + box.m_width - 8; ++x)
            pale += luminance(at(shown, x, y)) > 200;
    EXPECT_GT(pale, inside / 2);
    EXPECT_GT(count_near(shown, box.m_x, box.m_y, box.m_width, box.m_height, 0x1E1828), 40);
}

// F9 in the running game shows the built-in property window over it, a second F9 hides it.
TEST_F(StartTest, F9ShowsThePropertyPanelOverTheGameAndHidesIt) {
    copy_run_folder(LUMO_RUN_DIR);
    win::PresentedFrame shown;
    win::PresentedFrame hidden;
    const Seen seen = run_program([&](GameApp& app, int since, win::testing::ScriptedInput& input) {
        if (since == 5) {
            input.key(win::input::key::f9);
        } else if (since == 15) {
            shown = win::presented_frame();
            input.key(win::input::key::f9);
        } else if (since == 25) {
            hidden = win::presented_frame();
            app.do_exit(false);
            return false;
        }
        return true;
    });
    ASSERT_TRUE(seen.menu_reached);
    save(shown, "start_property_panel.png");
    ASSERT_EQ(shown.width, 1024);
    using Panel = zorva::lumo::PropertyWindowPanel;
    const int x = shown.width - Panel::k_width - 8;
    const int y = 8;
    constexpr std::uint32_t k_border = 0xFF404040;
    constexpr std::uint32_t k_title = 0xFF0A246A;
    EXPECT_EQ(at(shown, x, y + 200), k_border);
    EXPECT_EQ(at(shown, x + Panel::k_width - 1, y + 200), k_border);
    EXPECT_EQ(at(shown, x + 150, y + Panel::k_height - 1), k_border);
    EXPECT_EQ(at(shown, x + 250, y + 8), k_title);
    EXPECT_NE(at(hidden, x + 250, y + 8), k_title);
    EXPECT_NE(at(hidden, x, y + 200), k_border);
}

// With the exit picture: confirming shows it and the program goes on; a key on it ends the
// program, and so does a close message while it is on top.
TEST_F(StartTest, TheExitPictureIsShownBeforeTheProgramEnds) {
    copy_run_folder(LUMO_RUN_DIR);
    write_exit_picture();
    for (const bool by_key : {true, false}) {
        SCOPED_TRACE(by_key ? "a key on the picture" : "a close message over the picture");
        bool picture_on_top = false;
        win::PresentedFrame shown;
        int phase = 0, phase_tick = 0;
        const Seen seen = run_program([&](GameApp& app, int since,
                                          win::testing::ScriptedInput& input) {
            zorva::lumo::BasicScreen* top = top_of(app);
            const bool idle = app.game_screen_system()->commands_empty();
            if (phase == 0 && since == 3) {
                // The menu's exit, which asks first; the answer that leaves.
                auto* menu = dynamic_cast<MainMenuScreen*>(top);
                if (!menu)
                    return true;
                const auto [x, y] = middle_of(menu->exit_button());
                input.move(x, y);
                input.click(0, x, y);
                phase = 1;
            } else if (phase == 1 && idle) {
                if (auto* confirm = dynamic_cast<zorva::game::gui::ConfirmCloseGameScreen*>(top)) {
                    const auto [x, y] = middle_of(confirm->ok_button());
                    input.move(x, y);
                    input.click(0, x, y);
                    phase = 3;
                }
            } else if (phase == 3 && dynamic_cast<zorva::game::gui::ScreenWithImage*>(top)) {
                picture_on_top = true;
                phase = 2;
                phase_tick = since;
            } else if (phase == 2 && since == phase_tick + 5) {
                EXPECT_FALSE(app.exit_requested());
                shown = win::presented_frame();
                if (by_key)
                    input.key(win::input::key::space);
                else
                    input.close();
                return false;
            }
            return true;
        });
        EXPECT_TRUE(picture_on_top);
        EXPECT_FALSE(seen.timed_out);
        EXPECT_EQ(seen.result, 0);
        ASSERT_EQ(shown.width, 1024);
        if (by_key)
            save(shown, "start_exit_picture.png");
        EXPECT_EQ(count_near(shown, 0, 0, k_picture_width, k_picture_height, k_picture_colour),
                  k_picture_width * k_picture_height);
    }
}

// The link of "survival.xml" goes to the shell at exit, and only a web address.
// One run shows that the exit opens the link; the kinds of links are the function's table below.
TEST_F(StartTest, TheSurvivalLinkIsOpenedAtExitWhenItIsAWebAddress) {
    copy_run_folder(LUMO_RUN_DIR);
    m_sandbox->write_file((program() / "survival.xml").string(),
                          "<root><a link=\"https://example.invalid/\"/></root>");
    m_shell_script->clear();
    const Seen seen = run_program([](GameApp&, int since, win::testing::ScriptedInput& input) {
        if (since < 3)
            return true;
        input.key(win::input::key::escape);
        return false;
    });
    EXPECT_EQ(seen.result, 0);
    ASSERT_EQ(m_shell_script->requests().size(), 1u);
    EXPECT_EQ(m_shell_script->requests()[0].verb, "open");
    EXPECT_EQ(m_shell_script->requests()[0].file, "https://example.invalid/");
}

TEST_F(StartTest, OnlyAWebAddressOfTheSurvivalFileGoesToTheShell) {
    struct Case {
        const char* what;
        const char* file; // null: no file at all
        std::vector<std::string> opened;
        bool refused_logged;
    };
    const Case cases[] = {
        {"a web address",
         "<root><a link=\"https://example.invalid/\"/></root>",
         {"https://example.invalid/"},
         false},
        {"upper case",
         "<root><a link=\"HTTP://example.invalid/x\"/></root>",
         {"HTTP://example.invalid/x"},
         false},
        {"only the first child",
         "<root><a link=\"\"/><b link=\"https://example.invalid/\"/></root>",
         {},
         false},
        {"a root without children", "<root link=\"https://example.invalid/\"/>", {}, false},
        {"an empty link", "<root><a link=\"\"/></root>", {}, false},
        {"a broken file", "<root><a link=\"https://example.invalid/\"", {}, false},
        {"no file", nullptr, {}, false},
        {"a local program", "<root><a link=\"/bin/true\"/></root>", {}, true},
        {"a file address", "<root><a link=\"file:///bin/true\"/></root>", {}, true},
        {"a prefix alone", "<root><a link=\"http\"/></root>", {}, true},
    };
    zorva::master_log_levels().raise(7, std::numeric_limits<std::int32_t>::max());
    zorva::default_log_levels().raise(7, std::numeric_limits<std::int32_t>::max());
    const fs::path file = fs::path(m_sandbox->temp_folder()) / "survival.xml";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(file);
        if (c.file)
            m_sandbox->write_file(file.string(), c.file);
        m_shell_script->clear();
        zorva::testing::LogCapture log;
        zorva::game::open_survival_link(file.string());
        std::vector<std::string> opened;
        for (const win::ShellRequest& request : m_shell_script->requests()) {
            EXPECT_EQ(request.verb, "open");
            opened.push_back(request.file);
        }
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(log.count("survival link not opened"), c.refused_logged ? 1u : 0u);
    }
}

// Without "data/properties.xml" the program cannot name itself: the error box says why, the
// process ends with -1 and the language texts are not written.
TEST_F(StartTest, WithoutThePropertiesFileTheStartFailsWithItsReason) {
    copy_run_folder(LUMO_RUN_DIR);
    fs::remove(program() / "data/properties.xml");
    const std::string texts = file_bytes(program() / "data/en.xml");
    const Seen seen =
        run_program([](GameApp&, int, win::testing::ScriptedInput&) { return false; });
    EXPECT_FALSE(seen.menu_reached);
    EXPECT_EQ(seen.result, -1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].text.find("Cannot open data/properties.xml"), std::string::npos)
        << boxes()[0].text;
    EXPECT_EQ(file_bytes(program() / "data/en.xml"), texts);
}

// A failure after the main loop (here the save of the language texts) is reported too, and the
// process ends with -1 instead of leaving the entry point through an exception.
TEST_F(StartTest, AFailureAfterTheMainLoopIsReported) {
    struct FailingSave : zorva::lumo::TextsSaveListener {
        void on_texts_saving() override { throw std::runtime_error("the disk went away"); }
        void on_texts_saved() override {}
    };
    copy_run_folder(LUMO_RUN_DIR);
    ASSERT_FALSE(lose_welcome_text().empty());
    FailingSave failing;
    Seen seen;
    const Seen run = run_program([&](GameApp& app, int since, win::testing::ScriptedInput& input) {
        if (since == 1)
            zorva::lumo::skin().add_texts_save_listener(&failing);
        return click_then_escape(seen)(app, since, input);
    });
    EXPECT_TRUE(run.menu_reached);
    EXPECT_EQ(run.result, -1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].text.find("the disk went away"), std::string::npos) << boxes()[0].text;
}

// Initialisation fills the software rasterizer's table and installs its front end.
TEST_F(StartTest, InitialisationSetsUpTheTriangleRasterizer) {
    copy_run_folder(LUMO_RUN_DIR);
    for (auto& entry : Lumo::triangle_drawers)
        entry.store(nullptr);
    const Lumo::TriangleStripRasterizer previous = Lumo::set_triangle_strip_rasterizer(nullptr);
    Lumo::TriangleDrawer copy = nullptr, none_16 = nullptr;
    std::vector<std::uint32_t> drawn(8 * 8, 0);
    const Seen seen = run_program([&](GameApp&, int, win::testing::ScriptedInput& input) {
        copy = Lumo::triangle_drawers[16].load();
        none_16 = Lumo::triangle_drawers[96].load();
        Lumo::MemoryImage texture;
        const std::uint32_t texels[4] = {0xFF204060, 0xFF204060, 0xFF204060, 0xFF204060};
        texture.set_bits(texels, 2, 2, true);
        const Lumo::RasterVertex triangle[3] = {{0, 0, 0, 0, 0}, {8, 0, 1, 0, 0}, {0, 8, 0, 1, 0}};
        Lumo::rasterize_triangle_strip(triangle, 3, &texture, Lumo::Color(255, 255, 255, 255), 0,
                                       Lumo::Rect(0, 0, 8, 8), drawn.data(), 32, 0x8888, false,
                                       false);
        input.key(win::input::key::escape);
        return false;
    });
    Lumo::set_triangle_strip_rasterizer(previous);
    EXPECT_EQ(seen.result, 0);
    EXPECT_EQ(copy, Lumo::draw_tri_32_tex);
    EXPECT_EQ(none_16, Lumo::draw_tri_16_none);
    EXPECT_EQ(drawn[0], 0xFF204060u);
    EXPECT_EQ(drawn[6], 0xFF204060u);
    EXPECT_EQ(drawn[7], 0u);
}

// A resource of the group the start-up loading screen loads that cannot be loaded stops the
// program through the error report, with the resource manager's reason.
TEST_F(StartTest, AStartUpResourceThatFailsIsReported) {
    copy_run_folder(LUMO_RUN_LOOSE_DIR);
    const fs::path manifest = program() / "data/resources.xml";
    std::string text = file_bytes(manifest);
    const std::size_t end = text.rfind("</ResourceManifest>");
    ASSERT_NE(end, std::string::npos);
    text.insert(end, "<Resources id=\"Common\"><Image path=\"data/common/missing.png\" "
                     "id=\"common/missing\"/></Resources>");
    m_sandbox->write_file(manifest.string(), text);
    const Seen seen =
        run_program([](GameApp&, int, win::testing::ScriptedInput&) { return false; });
    EXPECT_FALSE(seen.menu_reached);
    EXPECT_FALSE(seen.timed_out);
    EXPECT_EQ(seen.result, -1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].text.find("Can't load resources"), std::string::npos) << boxes()[0].text;
    EXPECT_NE(boxes()[0].text.find("missing.png"), std::string::npos) << boxes()[0].text;
}

// Without its run folder the program cannot start: the error box says why, and the process ends
// with a failure status.
TEST_F(StartTest, AStartUpFailureIsReportedAndEndsWithAFailureStatus) {
    zorva::lumo::testing::reset_sounds();
    zorva::lumo::testing::reset_paths();
    const int result =
        WinMain(win::GetModuleHandleA(nullptr), nullptr, nullptr, win::SW_SHOWNORMAL);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(StartTest, TheChangeAnimationBesideTheDataInstallsTheScreenChangeEffect) {
    copy_run_folder(LUMO_RUN_DIR);
    const fs::path folder = program() / "data/Gui/Effects/ChangeScreenEffect";
    fs::create_directories(folder);
    {
        zorva::io::OFStream file;
        ASSERT_TRUE(file.open((folder / "animation.a3d").string().c_str(), 0x12, 13));
        a3d_test::animation_of_length(1.0f)->write(file);
    }
    const Seen seen = run_to_escape();
    ASSERT_TRUE(seen.menu_reached);
    EXPECT_TRUE(seen.change_effect);
    EXPECT_FALSE(seen.timed_out);
    EXPECT_EQ(seen.result, 0);
}

// A text the screen asked for and the language file lacked is written back at exit, where a
// translator finds it.
TEST_F(StartTest, ATextCreatedWhileRunningIsSavedIntoTheLanguageFile) {
    copy_run_folder(LUMO_RUN_DIR);
    const fs::path texts = program() / "data/en.xml";
    const std::string without = lose_welcome_text();
    ASSERT_FALSE(without.empty());
    const Seen seen = run_to_escape();
    ASSERT_TRUE(seen.menu_reached);
    EXPECT_EQ(seen.text_after_click, L"");
    const std::string saved = file_bytes(texts);
    EXPECT_NE(saved, without);
    EXPECT_NE(saved.find("<welcome"), std::string::npos);
    // The texts read from the file are written back beside the new one.
    const std::size_t play = saved.find("<play>");
    ASSERT_NE(play, std::string::npos) << saved;
    EXPECT_LT(saved.find("Play", play), saved.find("</play>", play)) << saved;
}

TEST_F(StartTest, PropertyFilesAreSavedOnlyWhenTheirManagerChanged) {
    copy_run_folder(LUMO_RUN_DIR);
    make_designer_run();
    const fs::path common = program() / "data/properties.xml";
    const fs::path language = program() / "data/properties_en.xml";
    const std::string shipped_common = file_bytes(common);
    const std::string shipped_language = file_bytes(language);
    ASSERT_TRUE(run_to_escape().menu_reached);
    // The first start registers the values the skin gave and writes both files, keeping the
    // shipped ones beside them.
    for (const auto& [file, shipped] :
         {std::pair{common, shipped_common}, std::pair{language, shipped_language}}) {
        fs::path backup = file;
        backup += ".bak";
        ASSERT_TRUE(fs::exists(backup)) << file;
        EXPECT_EQ(file_bytes(backup), shipped) << file;
        fs::remove(backup);
    }
    // The buttons' missing sounds got their silent placeholders, for the designer to replace.
    for (const char* state : k_sound_states)
        EXPECT_TRUE(
            fs::exists(program() / "data/sounds" / ("button_" + std::string(state) + ".wav")))
            << state;
    const std::string written_language = file_bytes(language);
    EXPECT_NE(written_language.find("position=\"432; 300\""), std::string::npos);
    // The product's name and version still read from the rewritten file.
    zorva::lumo::XmlAttributesReader product;
    ASSERT_TRUE(product.load(common.string()));
    EXPECT_EQ(product.value_or_empty("app/@ProdName"), "Zorvaline Demo");

    // The second run meets the saved-game question the first run's level left, whose values
    // register once.
    ASSERT_TRUE(run_to_escape().menu_reached);
    for (const fs::path& file : {common, language}) {
        fs::path backup = file;
        backup += ".bak";
        fs::remove(backup);
    }
    const std::string asked_common = file_bytes(common);
    const std::string asked_language = file_bytes(language);
    EXPECT_NE(asked_language.find("<continue-saved-game"), std::string::npos);

    // Nothing changed: nothing is saved.
    ASSERT_TRUE(run_to_escape().menu_reached);
    EXPECT_FALSE(fs::exists(program() / "data/properties.xml.bak"));
    EXPECT_FALSE(fs::exists(program() / "data/properties_en.xml.bak"));
    EXPECT_EQ(file_bytes(common), asked_common);
    EXPECT_EQ(file_bytes(language), asked_language);

    // A file that lost the button's set: the manager registers it again and saves, leaving .bak.
    std::string without = asked_language;
    std::size_t start = without.find("<play");
    // The button's element, not a "<player...".
    while (start != std::string::npos &&
           !std::isspace(static_cast<unsigned char>(without[start + 5])))
        start = without.find("<play", start + 1);
    ASSERT_NE(start, std::string::npos);
    without.erase(start, without.find("/>", start) + 2 - start);
    m_sandbox->write_file(language.string(), without);
    ASSERT_TRUE(run_to_escape().menu_reached);
    EXPECT_EQ(file_bytes(program() / "data/properties_en.xml.bak"), without);
    EXPECT_NE(file_bytes(language).find("<play"), std::string::npos);
}

// The text spots' holders under the common skin's prefix leave the language manager at exit,
// so its file is saved without them; the other holders stay.
TEST_F(StartTest, TheTextSpotHoldersLeaveTheLanguagePropertiesAtExit) {
    copy_run_folder(LUMO_RUN_LOOSE_DIR);
    make_designer_run();
    m_sandbox->write_file((program() / "data/common_skin.xml").string(),
                          "<menu><game score_initial=\"0\"/>"
                          "<textspotprop_path value=\"menu/main/we\"/></menu>");
    ASSERT_TRUE(run_to_escape().menu_reached);
    const std::string saved = file_bytes(program() / "data/properties_en.xml");
    EXPECT_EQ(saved.find("212; 230"), std::string::npos) << saved; // the welcome line's place
    EXPECT_NE(saved.find("<play"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<confirm-close-game"), std::string::npos) << saved;
}

TEST_F(StartTest, ThePackedAndTheLooseRunFolderShowTheSameScreen) {
    copy_run_folder(LUMO_RUN_DIR);
    const Seen packed = run_to_escape();
    ASSERT_TRUE(packed.menu_reached);

    fs::remove_all(program());
    fs::create_directories(program());
    copy_run_folder(LUMO_RUN_LOOSE_DIR);
    ASSERT_FALSE(fs::exists(program() / "main.pak"));
    ASSERT_TRUE(fs::exists(program() / "data/skin_en.xml"));
    const Seen loose = run_to_escape();
    ASSERT_TRUE(loose.menu_reached) << "the loose run folder never showed the menu";
    save(loose.shown, "start_main_menu_loose.png");
    EXPECT_EQ(loose.result, 0);
    expect_main_menu(loose.shown);
    EXPECT_EQ(loose.shown.pixels, packed.shown.pixels);
}

// The shipped game reads every file of data/ there is: the packed run folder's archive and the
// loose run folder hold each, the same bytes as data/ with the mini-games' nodes laid in. A file
// left out (the complete screen's panel was) shows in the headless tests, which read data/, and
// nowhere in the game a player starts; nodes left out lose the mini-games their buttons.
TEST_F(StartTest, BothRunFoldersHoldEveryFileOfTheData) {
    PakInterface archive;
    ASSERT_TRUE(archive.add_pak_file((fs::path(LUMO_RUN_DIR) / "main.pak").string()));
    const fs::path data = fs::path(m_sandbox->temp_folder()) / "data";
    fs::copy(LUMO_DATA_DIR, data, fs::copy_options::recursive);
    std::string errors;
    ASSERT_TRUE(mini_game_demo::lay_in_mini_game_nodes(data, errors)) << errors;
    int checked = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(data)) {
        const fs::path relative = fs::path("data") / fs::relative(entry.path(), data);
        // Notes for the developer, and the configuration, which goes to config/ instead.
        if (!entry.is_regular_file() || entry.path().filename() == "README.md" ||
            relative == "data/config/config.cfg.xml")
            continue;
        SCOPED_TRACE(relative.generic_string());
        const std::string bytes = file_bytes(entry.path());
        const fs::path loose = fs::path(LUMO_RUN_LOOSE_DIR) / relative;
        EXPECT_EQ(file_bytes(loose), bytes) << "the loose run folder";
        if (fs::exists(fs::path(LUMO_RUN_DIR) / relative))
            continue; // read before the archive opens, so beside it
        const std::string key = relative.generic_string();
        ASSERT_TRUE(archive.is_in_archive(key.c_str())) << "main.pak lacks it";
        PakFileHandle* file = archive.fopen(key.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        std::string packed(bytes.size() + 1, '\0');
        packed.resize(archive.fread(packed.data(), 1, packed.size(), file));
        archive.fclose(file);
        EXPECT_EQ(packed, bytes) << "main.pak";
        ++checked;
    }
    // The panel of the complete screen, the objects' shadows, the coins among them.
    EXPECT_GT(checked, 100);
}

// --- Problems the player is told of, each once, in a box or one line on the terminal.

// The program itself, started from the sandbox's run folder with the environment's changes
// before it: its status and everything it printed.
struct Printed {
    int status = -1;
    std::string output;
};

class ToldTest : public StartTest {
protected:
    Printed run_game(const std::string& environment) const {
        fs::copy_file(fs::path(LUMO_RUN_DIR) / "game", program() / "game",
                      fs::copy_options::overwrite_existing);
        const fs::path output = fs::path(m_sandbox->temp_folder()) / "printed.txt";
        const std::string command = "cd \"" + program().string() + "\" && env " + environment +
                                    " ./game > \"" + output.string() + "\" 2>&1";
        const int status = std::system(command.c_str());
        Printed printed;
        printed.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        printed.output = file_bytes(output);
        return printed;
    }
    static int lines_of(const std::string& text) {
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }
    // The level's saved game of the player below the product's folder; empty when none.
    fs::path saved_level_game() const {
        const fs::path autosave = app_data_product() / "saves/autosave";
        if (!fs::exists(autosave))
            return {};
        for (const auto& entry : fs::recursive_directory_iterator(autosave))
            if (entry.is_regular_file() &&
                entry.path().filename().string().rfind("level_", 0) == 0 &&
                entry.path().extension().empty())
                return entry.path();
        return {};
    }
};

TEST_F(ToldTest, WithoutADisplayTheProgramSaysSoInOneLineAndFails) {
    copy_run_folder(LUMO_RUN_DIR);
    const Printed printed =
        run_game("-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER LUMO_PLATFORM=sdl");
    EXPECT_NE(printed.status, 0);
    EXPECT_EQ(lines_of(printed.output), 1) << printed.output;
    EXPECT_NE(printed.output.find("no display"), std::string::npos) << printed.output;
}

TEST_F(ToldTest, ASecondCopySaysTheFirstRunsInOneLineAndFails) {
    copy_run_folder(LUMO_RUN_DIR);
    // The first copy's guard, as its start holds it.
    win::HANDLE first = win::CreateMutexA(nullptr, win::TRUE, "Zorvaline DemoMutex");
    ASSERT_NE(first, nullptr);
    const Printed printed = run_game("LUMO_PLATFORM=headless");
    win::CloseHandle(first);
    EXPECT_EQ(printed.status, 1);
    EXPECT_EQ(printed.output,
              "Zorvaline Demo is running already: its window comes to the front.\n");
}

// The saves folder read-only: the level plays and the program ends as always, and the first
// save that fails is told in one box, the later ones only logged.
TEST_F(ToldTest, ASaveThatFailsIsToldOnceAndTheGamePlaysOn) {
    copy_run_folder(LUMO_RUN_DIR);
    const fs::path saves = app_data_product() / "saves";
    fs::create_directories(saves);
    // The returning player's list, seeded before the run, is all the folder holds.
    const fs::path profiles = saves / "profiles.dat";
    const std::string seeded = file_bytes(profiles);
    m_sandbox->set_writable(saves.string(), false);
    const Seen seen = run_to_escape();
    m_sandbox->set_writable(saves.string(), true);
    EXPECT_TRUE(seen.level_reached);
    EXPECT_FALSE(seen.timed_out);
    EXPECT_EQ(seen.result, 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].text.find("could not save your progress: " + saves.string() + "/"),
              std::string::npos)
        << boxes()[0].text;
    std::vector<fs::path> held;
    for (const auto& entry : fs::directory_iterator(saves))
        held.push_back(entry.path());
    EXPECT_EQ(held, std::vector<fs::path>{profiles}) << "nothing was written";
    EXPECT_EQ(file_bytes(profiles), seeded);
}

// A saved level that does not read: the level starts afresh, the player is told so once it
// runs, and the file is kept beside it.
TEST_F(ToldTest, ADamagedSavedLevelIsToldToStartAfresh) {
    copy_run_folder(LUMO_RUN_DIR);
    // Left through the in-game menu, the level is saved.
    ASSERT_TRUE(run_to_escape().level_reached);
    EXPECT_TRUE(boxes().empty());
    const fs::path game = saved_level_game();
    ASSERT_FALSE(game.empty()) << "the level was not saved";
    const std::string bytes = file_bytes(game);
    m_sandbox->write_file(game.string(), bytes.substr(0, bytes.size() / 3));

    m_continue_saved_game = true;
    const Seen again = run_to_escape();
    EXPECT_TRUE(again.level_reached);
    EXPECT_EQ(again.result, 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].text.find("could not be read, so the level starts afresh"),
              std::string::npos)
        << boxes()[0].text;
    EXPECT_NE(boxes()[0].text.find(game.filename().string() + ".unreadable"), std::string::npos)
        << boxes()[0].text;
    EXPECT_TRUE(fs::exists(game.string() + ".unreadable"));
}

// A configuration that does not read: one line says so, the damaged file is kept, and the file
// made anew holds the shipped seeded defaults (a window, no 3-D, the system's cursors), not the
// built-in ones.
TEST_F(ToldTest, ADamagedConfigurationIsRebuiltFromTheSeededOne) {
    copy_run_folder(LUMO_RUN_DIR);
    const fs::path config = program() / "config/config.cfg.xml";
    m_sandbox->write_file(config.string(), "<?xml version=\"1.0\"?>\n<root><<<\n");
    ::testing::internal::CaptureStderr();
    const Seen seen = run_program([](GameApp&, int since, win::testing::ScriptedInput& input) {
        if (since == 5)
            input.key(win::input::key::escape);
        return since < 5;
    });
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(seen.menu_reached);
    EXPECT_EQ(seen.result, 0);
    EXPECT_EQ(lines_of(printed), 1) << printed;
    EXPECT_NE(printed.find("could not be read whole"), std::string::npos) << printed;
    EXPECT_TRUE(fs::exists(config.string() + ".broken"));

    zorva::lumo::ConfigStore seeded;
    ASSERT_TRUE(seeded.load(std::string(LUMO_DATA_DIR) + "/config/config.cfg.xml"));
    zorva::lumo::ConfigStore rebuilt;
    ASSERT_TRUE(rebuilt.load(config.string()));
    int compared = 0;
    for (const auto& [section, entries] : seeded.sections())
        for (const zorva::lumo::ConfigEntry& entry : entries) {
            const std::string key = section + "/@" + entry.name;
            EXPECT_EQ(rebuilt.get(key, std::string("(none)")), entry.value.text()) << key;
            ++compared;
        }
    EXPECT_GT(compared, 0);
}

TEST_F(StartTest, TheDemoPicturesAreRemadeUnchanged) {
    const fs::path remade = fs::path(m_sandbox->temp_folder()) / "data";
    ASSERT_TRUE(demo_pictures::write_pictures(remade));
    for (const std::string& file : demo_pictures::picture_files()) {
        const std::string committed = file_bytes(fs::path(LUMO_DATA_DIR) / file);
        ASSERT_FALSE(committed.empty()) << file;
        EXPECT_EQ(file_bytes(remade / file), committed) << file << " differs from what is drawn";
    }
}

} // namespace

namespace {

// "100 50" reads as (100, 0): every position, size, offset and colour of data/ is written with
// "; " between its numbers, as many as the kind has.
TEST(DemoData, EveryPointSizeAndColourIsWrittenWithSemicolons) {
    const std::regex attribute(R"re(\b(position|dimensions|offset|color)\s*=\s*"([^"]*)")re");
    const std::regex pair(R"(-?\d+; -?\d+)");
    const std::regex colour(R"(\d+; \d+; \d+(; \d+)?)");
    int values = 0;
    for (const auto& entry : fs::directory_iterator(LUMO_DATA_DIR)) {
        if (entry.path().extension() != ".xml")
            continue;
        const std::string text = file_bytes(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), attribute), end; it != end; ++it) {
            const std::string kind = (*it)[1];
            const std::string value = (*it)[2];
            EXPECT_TRUE(std::regex_match(value, kind == "color" ? colour : pair))
                << entry.path().filename() << ": " << kind << "=\"" << value << "\"";
            ++values;
        }
    }
    EXPECT_GT(values, 0) << "no position or colour found in " << LUMO_DATA_DIR;
}

} // namespace

// The game finds its files whatever their case, as its data was made for: two names in one folder
// that differ only by case would leave one of them unreachable (a folder "Images" beside
// "images" hid the software darkening of every dark level).
TEST(DemoData, NoTwoNamesInAFolderDifferOnlyByCase) {
    int folders = 0;
    for (const auto& entry : fs::recursive_directory_iterator(LUMO_DATA_DIR)) {
        if (!entry.is_directory())
            continue;
        ++folders;
        std::map<std::string, std::string> seen;
        for (const auto& child : fs::directory_iterator(entry.path())) {
            std::string name = child.path().filename().string();
            std::string folded = name;
            std::transform(folded.begin(), folded.end(), folded.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            const auto [at, added] = seen.emplace(folded, name);
            EXPECT_TRUE(added) << entry.path() << ": " << at->second << " and " << name;
        }
    }
    EXPECT_GT(folders, 10) << "the data folder's folders were walked";
}

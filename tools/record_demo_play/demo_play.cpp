/*
 * Prepares a sandbox for an in-process run of the game, resets the process state that an earlier
 * run leaves behind, and holds the helpers that act on the running game tick by tick. The helpers
 * look at the top screen, do nothing when it is not theirs, and otherwise type or click through
 * scripted input or wait for a loader thread. The input helpers act only when the screen system
 * has no command waiting, so a click does not land in the middle of a screen change. Their small
 * state keeps one page, dialog or loading screen from being handled twice, and so belongs to a
 * single run.
 */
#include "record_demo_play/demo_play.h"

#include "common/game_start.h"
#include "common/sandbox_data.h"

#include "Core/campaign/campaign_xml.h"
#include "Core/profiles/Profile.h"
#include "Core/profiles/ProfilesList.h"
#include "Core/session/Session.h"
#include "framework/services/archive/PakInterface.h"
#include "framework/services/files/folders.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/dialogs/LevelCompleteScreen.h"
#include "gui/level/screen/GameScreen.h"
#include "gui/loading/CommonLoadingScreen.h"
#include "gui/menus/CampaignManager.h"
#include "gui/menus/CampaignScreen.h"
#include "gui/menus/ConfirmCloseGameScreen.h"
#include "gui/menus/LevelButton.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/menus/SelectPlayerScreen.h"
#include "gui/screen_data/GameScreenData.h"
#include "gui/screen_data/ScreenDataLoader.h"
#include "gui/screen_data/ScreenDataRequests.h"
#include "gui/screen_data/mini_games_xml.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/story/ComicsScreen.h"
#include "gui/story/DialogScreen.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "lumo/controls/EditBox.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/controls/StaticControls.h"
#include "make_demo_level/marking_places.h"
#include "platform/core/process.h"
#include "platform/registry/registry.h"
#include "platform/sys/virtual_clock.h"
#include "platform/testing/Sandbox.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/win32/input/key_layout.h"
#include "support/thread_wait.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

namespace demo_play {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;

namespace {

namespace logic = zorva::game::logic;

// Both configuration strings go into the XML unescaped, so they must already be valid there, and
// debug_attributes must not repeat an attribute set here. With cheating="true" the debug element
// ends in fast_level_loading="true" cheating="true".
std::string config_text_(const SandboxConfig& config) {
    std::string debug = "skip_logo=\"true\" fast_level_loading=\"true\"";
    if (!config.start_level_id.empty())
        debug += " start_level_id=\"" + config.start_level_id + "\"";
    if (!config.debug_attributes.empty())
        debug += " " + config.debug_attributes;
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<!-- The recorded play: in a window, no logo, levels without the loading screen's "
           "wait. -->\n"
           "<root>\n"
           "  <user_config_defaults full_screen=\"false\" acceleration_3d=\"false\" "
           "custom_cursors=\"false\"/>\n"
           "  <debug " +
           debug + "/>\n</root>\n";
}

} // namespace

fs::path product_folder(const win::testing::Sandbox& sandbox) {
    return lumo_tools::demo_product_folder(sandbox);
}

// An existing file at out is overwritten, but its folder has to exist, as copy_file creates none.
bool keep_recording(const fs::path& recorded, const fs::path& out, std::string& errors) {
    std::error_code error;
    fs::copy_file(recorded, out, fs::copy_options::overwrite_existing, error);
    if (error) {
        errors += "cannot write " + out.string() + ": " + error.message() + "\n";
        return false;
    }
    return true;
}

fs::path replay_saves_folder(const win::testing::Sandbox& sandbox) {
    return product_folder(sandbox) / "replay/saves";
}

fs::path data_copy(const win::testing::Sandbox& sandbox) {
    return fs::path(sandbox.program_folder()) / "data";
}

bool set_acceleration_3d(const fs::path& data_copy, bool on, std::string& errors) {
    // The data copy is the program folder's "data", so its parent holds the configuration that
    // prepare_sandbox wrote; that has to run first.
    const fs::path file = data_copy.parent_path() / "config/config.cfg.xml";
    if (lumo_tools::set_acceleration_3d(file, on))
        return true;
    errors += "cannot set acceleration_3d in " + file.string() + "\n";
    return false;
}

// The order matters: old folders are cleared first, so nothing of an earlier run mixes with the
// new copy, then come the data, the configuration and the profiles. A failure returns at once and
// leaves the sandbox half prepared.
bool prepare_sandbox(const win::testing::Sandbox& sandbox, const fs::path& data,
                     std::string& errors, const SandboxConfig& sandbox_config) {
    const fs::path program = sandbox.program_folder();
    std::error_code error;
    // What an earlier run in the same sandbox left.
    fs::remove_all(program / "data", error);
    fs::remove_all(program / "config", error);
    fs::remove_all(product_folder(sandbox), error);
    try {
        lumo_tools::enter_data_copy(program, data);
    } catch (const fs::filesystem_error& error) {
        errors += std::string("cannot copy the data: ") + error.what() + "\n";
        return false;
    }
    // A file stream creates no folders, so program/config, removed above, has to be back after the
    // data copy; if it is not, the check below reports it.
    std::ofstream config(program / "config/config.cfg.xml", std::ios::binary | std::ios::trunc);
    config << config_text_(sandbox_config);
    // Closed before the check, so that a failure to flush the buffered text shows in the stream's
    // state as well.
    config.close();
    if (!config) {
        errors += "cannot write the configuration\n";
        return false;
    }
    const fs::path profiles = product_folder(sandbox) / "saves/profiles.dat";
    fs::create_directories(profiles.parent_path(), error);
    if (sandbox_config.seed_player &&
        !lumo_tools::seed_last_logged_player(program, profiles, "Tester")) {
        errors += "cannot write the player \"Tester\" into the sandbox\n";
        return false;
    }
    return true;
}

// Resets state that outlives a game within one process, so it belongs before the next game starts,
// not during a run.
void start_as_new_process() {
    win::headless::set_virtual_time(win::headless::k_virtual_clock_start_ns);
    win::clear_registry();
    zorva::game::core::testing::reset_campaign_xml();
    gui::testing::reset_mini_games_xml_values();
    gui::testing::forget_developer_quick_start_done();
    gui::testing::forget_map_start_level_taken();
    // A replay before this run left the user data path on its sandbox's "replay" folder.
    Lumo::reset_user_data_path();
}

void set_demo_arguments(bool record, const std::string& demo_file) {
    std::string program = "game";
    std::string mode = record ? "-record" : "-play";
    std::string file = "-demofile=" + demo_file;
    // The strings are named locals because argv needs writable, null-terminated characters, which
    // data() on a non-const string gives.
    char* argv[] = {program.data(), mode.data(), file.data()};
    win::set_process_arguments(3, argv);
}

void clear_demo_arguments() {
    win::set_process_arguments(0, nullptr);
}

void LoadingWait::on_tick(zorva::game::GameApp& app) {
    // The application's loading thread, once started, is waited for on the main thread's tick,
    // without the virtual clock going on, so that its end is seen at the same update.
    lumo_test::wait_for("the application's loading thread", [&] {
        // True at once while the thread has not started, so the ticks before it do not block.
        return !app.m_loading_thread_started || app.m_loading_thread_completed;
    });
    gui::ScreenSystem* screens = app.game_screen_system();
    if (!screens || !dynamic_cast<gui::CommonLoadingScreen*>(screens->top_screen())) {
        // Forgets the count, so that the next loading screen gets a first tick of its own.
        m_ticks_loading = 0;
        return;
    }
    // On the screen's first tick: its loader thread started, if the updates have not started it
    // yet, and waited for, however fast the machine prepares the level.
    if (++m_ticks_loading != 1)
        return;
    if (gui::ScreenDataLoader* loader = zorva::game::screen_data_loader())
        loader->start_next();
    // The screen's own data as well (a mini-game's pictures cut before it starts): prepared now,
    // as a demo's update prepares it, rather than raced by the updates on the virtual clock.
    if (auto* loading = dynamic_cast<gui::CommonLoadingScreen*>(screens->top_screen());
        loading->requests() && loading->data())
        loading->requests()->finish(loading->data());
    wait_for_level_data(app);
}

bool answer_new_player(zorva::game::GameApp& app) {
    gui::ScreenSystem* screens = app.game_screen_system();
    auto* dialog = screens ? dynamic_cast<gui::NewPlayerScreen*>(screens->top_screen()) : nullptr;
    // The keys typed reach the field at the next tick: typed once, into the empty field.
    if (!dialog || !screens->commands_empty() || !dialog->name_field().text().empty())
        return false;
    namespace key = win::input::key;
    win::testing::ScriptedInput input(app.m_hwnd);
    for (const char c : std::string(k_road_player)) {
        const bool capital = c >= 'A' && c <= 'Z';
        if (capital)
            input.key_down(key::left_shift);
        // Counts on the key codes of the letters being consecutive and on a name of Latin letters
        // alone: "T" is shift with key::a + 19, "e" is key::a + 4.
        input.key(key::a + (capital ? c - 'A' : c - 'a'));
        if (capital)
            input.key_up(key::left_shift);
    }
    input.key(key::enter);
    return true;
}

bool ComicPressThrough::on_tick(zorva::game::GameApp& app) {
    gui::ScreenSystem* screens = app.game_screen_system();
    auto* comic = screens ? dynamic_cast<gui::ComicsScreen*>(screens->top_screen()) : nullptr;
    if (!comic || !screens->commands_empty())
        return false;
    const zorva::lumo::StaticText& caption = comic->text();
    // A page counts as read only when the comic is in its reading state, fully opaque, and its
    // caption shows every character.
    const bool read = comic->state() == gui::ComicsScreen::k_reading && comic->alpha() >= 255 &&
                      caption.visible_chars() >= static_cast<int>(caption.text().size());
    if (!m_quick && !read && comic->state() != gui::ComicsScreen::k_finished)
        return false;
    // The state is part of the place, so the finished comic is a new place and gets its own click
    // even on the same page and caption.
    const Place place{comic, comic->current_page(), comic->current_caption(), comic->state()};
    // One click for each place: until the comic has moved on, further ticks must not click again
    // and skip something.
    if (place == m_clicked)
        return false;
    if (place != m_read) {
        m_read = place;
        m_read_ticks = 0;
    }
    // The count starts at 0 for a new place, so 29 ticks return here and the 30th clicks. A quick
    // player skips the count altogether.
    if (!m_quick && ++m_read_ticks < k_read_ticks)
        return false;
    m_clicked = place;
    const zorva::lumo::Control& next = comic->next_button();
    // The middle of the button: at x 100 with a width of 50 the click goes to 125.
    const int x = next.screen_position().x + next.dimensions().width / 2;
    const int y = next.screen_position().y + next.dimensions().height / 2;
    win::testing::ScriptedInput input(app.m_hwnd);
    input.move(x, y);
    input.click(0, x, y);
    return true;
}

bool StartDialogSkip::on_tick(zorva::game::GameApp& app) {
    gui::ScreenSystem* screens = app.game_screen_system();
    auto* dialog = screens ? dynamic_cast<gui::DialogScreen*>(screens->top_screen()) : nullptr;
    if (!dialog)
        return false;
    const zorva::lumo::Control& skip = dialog->page().skip_button();
    // The flag is never cleared, so each run needs a new object. A tick that finds the button
    // hidden or a command waiting leaves the click to a later one.
    if (!m_clicked && screens->commands_empty() && skip.visible()) {
        const int x = skip.screen_position().x + skip.dimensions().width / 2;
        const int y = skip.screen_position().y + skip.dimensions().height / 2;
        win::testing::ScriptedInput input(app.m_hwnd);
        input.move(x, y);
        input.click(0, x, y);
        m_clicked = true;
    }
    // Tells that the dialog is on top, not that a click was made: it stays true on the ticks after
    // the click until the dialog is gone.
    return true;
}

void wait_for_level_data(zorva::game::GameApp& app) {
    gui::ScreenSystem* screens = app.game_screen_system();
    if (!screens)
        return;
    // Searches the whole stack because the map need not be the top screen; LoadingWait calls this
    // with a loading screen above it. Only the first map found is considered.
    for (zorva::screens::Screen* screen : screens->screens())
        if (auto* map = dynamic_cast<gui::CampaignScreen*>(screen)) {
            zorva::game::CampaignManager& runner = map->runner();
            // The shared pointer is held here for the whole wait, so the data cannot be freed
            // while its state is being asked for.
            const std::shared_ptr<gui::ScreenDataBasic> data = runner.last_data();
            if (!data)
                return;
            lumo_test::wait_for("the level's preparation", [&] {
                // Any state other than preparing ends the wait, so returning does not by itself
                // mean that the data is ready.
                return runner.requests().state(data) != gui::ScreenDataLoader::k_preparing;
            });
            return;
        }
}

} // namespace demo_play
